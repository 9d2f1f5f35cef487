"""Unwritable files and media, and standard input and output in odd places,
in bulk. DOSBox runs as nobody here (see dosbox.py), so that files and
folders kept by root are read-only to DOS.

- Every combination of a read-only slot, krt.cfg, score file, program
  directory and current directory, for a game without a name, with a new
  name, and with a slot that is kept or dropped.
- CD-ROM drives (mounted with -t cdrom): the programs and the score file on
  one, the current directory on one, or both. DOSBox would open a file on a
  CD-ROM for writing and then write nothing, but the files carry the
  read-only attribute, so the programs refuse to open them for writing, as
  DOS does with MSCDEX.
- Standard input that ends anywhere in the slot name or the keep question,
  or brings Ctrl-Z, Esc or Ctrl-C there, and standard input from NUL.
- Standard output to NUL, into a read-only folder, onto a read-only file,
  onto a CD-ROM.

Every run is compared with the model of the programs given what the places
refuse: status, output, the krt.cfg the game found, every file."""

from __future__ import annotations

import itertools
import unittest

from bench import backends
from . import robust_model as model
from .fixtures import entry, record
from .robust_batch import Batch, RobustCase, run_all, tally

CFG = record("Old", score=7) + b"c" * 5
SLOT = record("Slot", score=40, medals=2) + b"s" * 35
LIST = entry("Ace", 900) + entry("Bob", 300) + b"x" * 10
GAME = {"score": "500", "name": "Kept"}
WORDS = model.command_words(GAME)
TYPED = [("no name", b"\r\n"), ("new name", b"NEW\r\ny"), ("slot kept", b"SLOT\r\nY"), ("slot dropped", b"SLOT\r\nn")]
PLACES = ["slot", "cfg", "sco", "prog", "cwd"]


# The score file lies in PROG, beside the program.
KEYS = model.FileKeys(sco="PROG\\KRT.SCO")


def mount() -> str:
    """The DOS's own MOUNT."""
    return backends.only().mount


def folders_lacking() -> str | None:
    """Why folders cannot be made unwritable here, or None."""
    return backends.only().missing(backends.READONLY_DIRS)


def media_for(readonly: set[str]) -> model.Media:
    """What DOS refuses when these are read-only: a read-only file cannot be
    opened for writing; in a read-only folder nothing is created or deleted."""
    refuse = {k for k, place in (("SLOT", "slot"), ("cfg", "cfg"), ("sco", "sco")) if place in readonly}
    in_cwd = {"SLOT", "NEW", "cfg"} if "cwd" in readonly else set()
    in_prog = {"sco"} if "prog" in readonly else set()
    # On DOS's own FAT the attribute keeps a file from being deleted too; a
    # host folder's permission bits stop only its writes.
    undeletable = refuse if backends.only().fat_c else set()
    return model.Media(refuse=frozenset(refuse), create=frozenset(in_cwd | in_prog),
                       delete=frozenset(in_cwd | in_prog | undeletable))


def start_files(sco: bool = True) -> dict[str, bytes]:
    files = {"KRT.CFG": CFG, "SLOT": SLOT}
    if sco:
        files["PROG\\KRT.SCO"] = LIST
    return files


class MediaCase(RobustCase):
    def add_shell(self, b: Batch, what: str, files: dict[str, bytes], stdin: bytes | None,
                  readonly: set[str] = frozenset(), out: bool = True, redirect: str = "") -> object:
        """KRTRUN from PROG, run in the case folder; readonly names places of PLACES."""
        folder = f"M{len(b.cases)}"
        case = b.add(what, f"PROG\\KRTRUN {WORDS}" + redirect, files, stdin=stdin, out=out,
                     programs=(), folder=folder)
        b.scenario.file(f"{folder}\\PROG\\KRTRUN.EXE", b.program("KRTRUN.EXE"))
        for place, name in (("slot", "SLOT"), ("cfg", "KRT.CFG"), ("sco", "PROG\\KRT.SCO")):
            if place in readonly and name in files:
                b.scenario.readonly.add(f"{folder}\\{name}")
        if "prog" in readonly:
            b.scenario.readonly_dirs.add(f"{folder}\\PROG")
        if "cwd" in readonly:
            b.scenario.readonly_dirs.add(folder)
        return case

    def assertMatches(self, case, exp: model.Outcome, out: bool = True) -> None:
        """As assertShell, with the score file in PROG."""
        self.assertShell(case, exp, keys=KEYS, out=out)


class ReadOnly(MediaCase):
    def test_every_combination_of_read_only_files_and_folders(self):
        batches = [Batch() for _ in range(3)]
        plan = []
        left_out = 0
        for n in range(len(PLACES) + 1):
            for readonly in itertools.combinations(PLACES, n):
                if folders_lacking() and {"prog", "cwd"} & set(readonly):
                    left_out += 1
                    continue
                for what, typed in TYPED:
                    for sco in (True, False) if "sco" not in readonly else (True,):
                        b = batches[len(plan) % len(batches)]
                        files = start_files(sco)
                        label = f"read-only {'+'.join(readonly) or 'nothing'}, {what}" + ("" if sco else ", no list")
                        case = self.add_shell(b, label, files, typed, set(readonly))
                        plan.append((files, typed, set(readonly), case))
        seconds = run_all(batches)
        for files, typed, readonly, case in plan:
            with self.subTest(case.what):
                media = media_for(readonly)
                exp = model.shell(KEYS.to_model(files), typed, model.standin_game(GAME, media), media=media,
                                  slot_key=lambda t: t.decode())
                self.assertMatches(case, exp)
        print(f"\nread-only files and folders: {len(plan)} runs in {seconds:.1f} s; status "
              f"{tally(p[-1] for p in plan)}")
        if left_out:
            self.left_out(f"{left_out} combinations with a read-only folder", folders_lacking())

    def test_viewer_reads_read_only_files_and_folders(self):
        b = Batch()
        cases = []
        kinds = [(), ("sco",)] + ([] if folders_lacking() else [("prog",), ("sco", "prog")])
        for readonly in kinds:
            for sco in (True, False):
                folder = f"V{len(b.cases)}"
                files = {"PROG\\KRTTOP.EXE": b.program("KRTTOP.EXE")}
                if sco:
                    files["PROG\\KRT.SCO"] = LIST
                case = b.add(f"viewer, read-only {readonly}, list {sco}", "PROG\\KRTTOP", files, stdin=None,
                             programs=(), folder=folder)
                if "sco" in readonly and sco:
                    b.scenario.readonly.add(f"{folder}\\PROG\\KRT.SCO")
                if "prog" in readonly:
                    b.scenario.readonly_dirs.add(f"{folder}\\PROG")
                cases.append((sco, case))
        b.run()
        for sco, case in cases:
            with self.subTest(case.what):
                self.assertViewer(case, model.viewer({"sco": LIST} if sco else {}))
                self.assertEqual(case.files.get("PROG/KRT.SCO"), LIST if sco else None)
        if folders_lacking():
            self.left_out("a read-only program folder", folders_lacking())


class CdRom(MediaCase):
    """D: is a CD-ROM drive, mounted on a folder of C: for each case."""

    LAYOUTS = ["programs on the CD", "current directory on the CD", "both on the CD"]

    def test_programs_and_current_directory_on_a_cd(self):
        backends.only().require(backends.HOST_MOUNT)
        b = Batch()
        plan = []
        # DOSBox takes a few CD-ROM drives at a time: each case mounts D: and
        # lets it go again.
        letter = "D"
        for layout in self.LAYOUTS:
            for what, typed in TYPED:
                n = len(b.cases)
                cd = f"CD{n}"
                prog_cd = layout != "current directory on the CD"
                cwd_cd = layout != "programs on the CD"
                prog = f"{letter}:\\" if prog_cd else f"C:\\P{n}\\"
                cwd = f"{letter}:\\" if cwd_cd else f"C:\\W{n}\\"
                place = lambda path: cd + "\\" + path[3:] if path.startswith(letter) else path[3:]
                s = b.scenario
                s.file(place(prog + "KRTRUN.EXE"), b.program("KRTRUN.EXE"))
                s.file(place(prog + "KRT.SCO"), LIST)
                s.file(place(cwd + "KRT.CFG"), CFG)
                s.file(place(cwd + "SLOT"), SLOT)
                s.dir(cd)
                if not cwd_cd:
                    s.dir(f"W{n}")
                case = b.add(f"{layout}, {what}", f"{prog}KRTRUN {WORDS}", stdin=typed, programs=(), folder=cd,
                             before=[f"{mount()} {letter} c/{cd} -t cdrom > NUL", cwd[:2], f"CD {cwd[2:]}"],
                             after=[f"{mount()} -u {letter} > NUL"])
                plan.append((prog_cd, cwd_cd, typed, cd, prog, cwd, case))
        b.run()
        files_all = b.result_files
        for prog_cd, cwd_cd, typed, cd, prog, cwd, case in plan:
            with self.subTest(case.what):
                read_only = set()
                if prog_cd:
                    read_only |= {"sco"}
                if cwd_cd:
                    read_only |= {"cfg", "SLOT", "NEW"}
                # Files on a CD-ROM carry the read-only attribute, which the
                # programs honour; nothing can be made or deleted there.
                media = model.Media(refuse=frozenset(read_only), create=frozenset(read_only),
                                    delete=frozenset(read_only), write=frozenset(read_only))
                exp = model.shell({"cfg": CFG, "SLOT": SLOT, "sco": LIST}, typed, model.standin_game(GAME, media),
                                  media=media, slot_key=lambda t: t.decode())
                self.assertEqual(case.status, exp.status, case.what)
                self.assertEqual(model.after_prompt(case.text()), exp.out, case.what)
                where = {"sco": prog, "cfg": cwd, "SLOT": cwd, "NEW": cwd}
                names = {"sco": "KRT.SCO", "cfg": "KRT.CFG"}
                for key in ("sco", "cfg", "SLOT", "NEW"):
                    path = where[key] + names.get(key, key)
                    host = (cd + "/" + path[3:]) if path[0] != "C" else path[3:]
                    self.assertEqual(files_all.get(host.replace("\\", "/").upper()), exp.files.get(key),
                                     f"{case.what}: {path}")
        print(f"\nCD-ROM: {len(plan)} runs in {b.seconds:.1f} s; status {tally(b.cases)}")


class StandardStreams(MediaCase):
    INPUTS = [b"SLOT\r\ny"[:k] for k in range(8)] + [b"NEW\r\nY"[:k] for k in range(7)] + [
        b"\r", b"SLOT\x1a", b"SLOT\r\n\x1a", b"SLOT\r\n\x1b", b"SLOT\r\n\x03", b"NEW\r\n\x1b", b"SLOT\r\n\x00;",
        b"SLOT\r\n\r\n", b"SLOT\nq", b"\x1aSLOT\r\ny"]

    def test_input_that_ends_anywhere(self):
        b = Batch()
        cases = [(typed, self.add_shell(b, f"input {typed!r}", start_files(), typed)) for typed in self.INPUTS]
        nul = self.add_shell(b, "input from NUL", start_files(), None, redirect=" < NUL")
        b.run()
        for typed, case in cases:
            with self.subTest(case.what):
                exp = model.shell(KEYS.to_model(start_files()), typed, model.standin_game(GAME),
                                  slot_key=lambda t: t.decode())
                self.assertMatches(case, exp)
        # DOSBox's NUL reads as zero bytes, which end the name at once: no
        # slot, as input that ends at once.
        with self.subTest("input from NUL"):
            exp = model.shell(KEYS.to_model(start_files()), b"", model.standin_game(GAME), slot_key=lambda t: t.decode())
            self.assertMatches(nul, exp)
        print(f"\nstandard input: {len(cases) + 1} runs in {b.seconds:.1f} s; status {tally(b.cases)}")

    def test_output_to_nul_and_unwritable_places(self):
        b = Batch()
        places = ["NUL"]
        if not backends.only().missing(backends.OUTPUT_REFUSED):
            b.scenario.file("ROFILE.TXT", b"kept", readonly=True)
            places.append("C:\\ROFILE.TXT")
        if not folders_lacking():
            b.scenario.dir("RO", readonly=True)
            places.append("C:\\RO\\OUT.TXT")
        if not backends.only().missing(backends.HOST_MOUNT):
            b.scenario.dir("CDY")
            b.scenario.line(f"{mount()} Y c/CDY -t cdrom > NUL")
            places.append("Y:\\OUT.TXT")
        plan = []
        for place in places:
            for what, typed in TYPED:
                case = self.add_shell(b, f"output to {place}, {what}", start_files(), typed, out=False,
                                      redirect=f" > {place}")
                plan.append((typed, case))
            viewer = b.add(f"viewer output to {place}", f"PROG\\KRTTOP > {place}",
                           {"PROG\\KRTTOP.EXE": b.program("KRTTOP.EXE"), "PROG\\KRT.SCO": LIST}, stdin=None,
                           out=False, programs=(), folder=f"V{len(b.cases)}")
            plan.append((None, viewer))
        b.run()
        for typed, case in plan:
            with self.subTest(case.what):
                if typed is None:
                    self.assertEqual(case.status, 0)
                    self.assertEqual(case.files, {"PROG/KRT.SCO": LIST})
                    continue
                exp = model.shell(KEYS.to_model(start_files()), typed, model.standin_game(GAME),
                                  slot_key=lambda t: t.decode())
                self.assertMatches(case, exp, out=False)
        if "C:\\ROFILE.TXT" in places:
            self.assertEqual(b.result_files.get("ROFILE.TXT"), b"kept")
        self.assertEqual([k for k in b.result_files if k.startswith(("RO/", "CDY/"))], [])
        print(f"\nstandard output: {len(plan)} runs in {b.seconds:.1f} s; status {tally(b.cases)}")
        why = backends.only().missing(backends.OUTPUT_REFUSED, backends.READONLY_DIRS, backends.HOST_MOUNT)
        if why:
            self.left_out("output onto a read-only file, into a read-only folder or onto a CD-ROM", why)


if __name__ == "__main__":
    unittest.main()
