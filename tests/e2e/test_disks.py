"""Disks as a real DOS meets them: a full floppy and read-only files on
FAT disk images, where DOS itself answers (a write moves only what fits on
the disk, and the read-only attribute is DOS's own: on a folder mounted
from the host it is lost); a write-protected floppy and one whose closes
fail; the critical-error handler (INT 24h) both programs put in, and
DOS's own, answered each way, where the game meets a disk error.

On the images each case runs in a folder of its own, KRTRUN beside its
list, the game along PATH on C:; every file on the image is read back
afterwards, with its attributes, and compared with the model of the
programs. The disk swapped in the drive after the game: test_swapped_disk;
read-only files, folders and CD-ROMs in bulk: test_robust_media."""

from __future__ import annotations

import concurrent.futures
import re
import unittest

import bench
from bench import backends, fat
from . import robust_model as model
from .base import DosTestCase, Scenario
from .fixtures import SLOT_AND_MORE, entry, ranked, record
from .robust_batch import FOLDER, Batch, RobustCase, model_files, run_all, tally


CFG = record("Old", score=7) + b"c" * 5
# A pilot who has just scored 1000: a new best in any of these lists.
CFG_KEPT = record("Kept", score=1000) + b"k" * 5
SLOT = SLOT_AND_MORE
GAME = {"score": "1000", "name": "Kept"}
# A 1.44 MB floppy has one 512-byte sector a cluster.
CLUSTER = 512
SCORE_WRITE = "\r\n\r\nKRTRUN: Error writing file KRT.SCO scores file.\r\n"
KEEP = {"write": "keep"}


def scores(n: int) -> bytes:
    return b"".join(entry(f"Pilot {i}", 900 - 50 * i, medals=i % 3) for i in range(n))


class FullDisk(RobustCase):
    """The game mostly leaves krt.cfg alone (write=keep): the record it ranks
    is the one krt.cfg or the slot holds. DOSBox 0.74's FAT driver loses a
    file's clusters when a program creates it anew over the old one (which the
    programs never do, but the game would), and reports a write into a file
    that has no cluster yet as whole while it writes nothing: the cases that
    need such a write to fail run only on a DOS whose FAT driver reports a
    full disk as DOS does (Backend.fat_full_disk)."""

    CASES = [
        # (what, files in the folder, standard input, the game's words, runs on every DOS)
        ("8 entries, a new best kept", {"KRT.SCO": scores(8), "KRT.CFG": CFG_KEPT}, b"\r\n", KEEP, True),
        ("9 entries, a new best kept", {"KRT.SCO": scores(9), "KRT.CFG": CFG_KEPT}, b"\r\n", KEEP, True),
        ("10 entries, a new best kept", {"KRT.SCO": scores(10), "KRT.CFG": CFG_KEPT}, b"\r\n", KEEP, True),
        ("8 entries, a new best dropped", {"KRT.SCO": scores(8), "KRT.CFG": CFG_KEPT, "ANNA": SLOT},
         b"ANNA\r\nn", KEEP, True),
        ("a slot kept", {"KRT.SCO": scores(3), "KRT.CFG": CFG_KEPT, "ANNA": SLOT}, b"ANNA\r\ny", KEEP, True),
        ("a new name kept", {"KRT.SCO": scores(3), "KRT.CFG": CFG_KEPT}, b"NEW\r\ny", KEEP, True),
        ("no list yet", {"KRT.CFG": CFG_KEPT}, b"\r\n", KEEP, False),
        ("a slot restored, no krt.cfg", {"KRT.SCO": scores(3), "ANNA": SLOT}, b"ANNA\r\ny", KEEP, False),
        ("a new name kept, the game writing", {"KRT.SCO": scores(3), "KRT.CFG": CFG_KEPT}, b"NEW\r\ny",
         {"score": "1000"}, False),
    ]

    def test_a_full_floppy(self):
        # One image each, every cluster taken once the case's files are on it.
        plan = []
        left_out = []
        for what, files, typed, words, everywhere in self.CASES:
            if not (everywhere or backends.only().fat_full_disk):
                left_out.append(what)
                continue
            b = Batch(disk=fat.Disk(free=0))
            command = "KRTRUN " + model.command_words(words)
            plan.append((files, typed, words, b, b.add(what, command, files, stdin=typed, screen=True,
                                                        programs=("KRTRUN.EXE",))))
        seconds = run_all([p[3] for p in plan])
        for files, typed, words, b, case in plan:
            with self.subTest(case.what):
                start = model_files({**files, "KRTRUN.EXE": b.program("KRTRUN.EXE")})
                media = model.Media(cluster=CLUSTER, whole_writes=not backends.only().full_disk_writes_what_fits)
                exp = model.shell(start, typed, model.standin_game(words), media=media,
                                  slot_key=lambda t: t.decode())
                self.assertShell(case, exp)
                self.assertEqual(b.contents.files[fat.FILLER], b.disk.filler(), case.what)
        # The case the disk was full for: the list shown, then the failure.
        files, typed, words, b, case = plan[0]
        self.assertEqual(case.status, 3)
        self.assertTrue(case.text().endswith("\r\n" + SCORE_WRITE), case.text()[-120:])
        self.assertTrue(case.screen.find_row("New Top Score!!") >= 0)
        # The list's write-back filled its cluster, or moved nothing.
        kept = CLUSTER if backends.only().full_disk_writes_what_fits else len(files["KRT.SCO"])
        self.assertEqual(len(case.files["KRT.SCO"]), kept)
        print(f"\nfull floppy: {len(plan)} runs in {seconds:.1f} s; status {tally(p[-1] for p in plan)}")
        if left_out:
            self.left_out(f"{len(left_out)} cases: {'; '.join(left_out)}",
                          f"{backends.only().title} does not report a write to a full FAT disk as DOS does")


class ReadOnly(RobustCase):
    """The DOS read-only attribute on the slot, krt.cfg, the list or the
    programs: what a real DOS refuses to open for writing. The game leaves
    a read-only krt.cfg alone (write=keep): both DOSBoxes let a program
    create a file anew over a read-only one, which a real DOS refuses."""

    LIST = scores(3)
    CASES = [
        # (what, files in the folder, the read-only ones, standard input, the game's words)
        ("read-only slot, kept", {"ANNA": SLOT}, {"ANNA"}, b"ANNA\r\ny", GAME),
        ("read-only slot, dropped", {"ANNA": SLOT}, {"ANNA"}, b"ANNA\r\nn", GAME),
        ("read-only krt.cfg, a slot restored", {"ANNA": SLOT}, {"KRT.CFG"}, b"ANNA\r\ny", GAME),
        ("read-only krt.cfg, no name", {}, {"KRT.CFG"}, b"\r\n", KEEP),
        ("read-only list, kept", {}, {"KRT.SCO"}, b"NEW\r\ny", GAME),
        ("read-only list, dropped", {}, {"KRT.SCO"}, b"NEW\r\nn", GAME),
        ("read-only programs", {"ANNA": SLOT}, {"KRTRUN.EXE", "KRTTOP.EXE"}, b"ANNA\r\ny", GAME),
    ]

    def test_the_dos_read_only_attribute(self):
        b = Batch(disk=fat.Disk())
        programs = ("KRTRUN.EXE", "KRTTOP.EXE")
        plan = []
        for what, extra, readonly, typed, words in self.CASES:
            files = {"KRT.CFG": CFG, "KRT.SCO": self.LIST, **extra}
            command = "KRTRUN " + model.command_words(words)
            case = b.add(what, command, files, stdin=typed, programs=programs)
            b.disk.readonly |= {f"{case.folder}\\{name}" for name in readonly}
            plan.append((files, readonly, typed, words, case))
        viewer = b.add("KRTTOP, read-only list", "KRTTOP", {"KRT.SCO": self.LIST}, stdin=None,
                       programs=("KRTTOP.EXE",))
        b.disk.readonly.add(f"{viewer.folder}\\KRT.SCO")
        b.run()
        for files, readonly, typed, words, case in plan:
            with self.subTest(case.what):
                start = model_files({**files, **{name: b.program(name) for name in programs}})
                media = model.Media(refuse=frozenset(map(FOLDER.key, readonly)))
                exp = model.shell(start, typed, model.standin_game(words, media), media=media,
                                  slot_key=lambda t: t.decode())
                self.assertShell(case, exp)
                self.assertEqual(case.readonly, readonly, case.what)
        with self.subTest(viewer.what):
            self.assertViewer(viewer, model.viewer({"sco": self.LIST}))
            self.assertEqual(viewer.files, {"KRTTOP.EXE": b.program("KRTTOP.EXE"), "KRT.SCO": self.LIST})
            self.assertEqual(viewer.readonly, {"KRT.SCO"})
        print(f"\nread-only attribute: {len(b.cases)} runs in {b.seconds:.1f} s; status {tally(b.cases)}")


HELPERS = ("CRITERR.EXE", "VECTORS.EXE", "SPY21.EXE")
# AH as DOS sets it: bit 3 Fail allowed, bit 4 Retry, bit 5 Ignore; bit 0 a
# write, bits 1 and 2 the disk area, bit 7 not a disk error.
KINDS = (0x00, 0x01, 0x06, 0x80)
AH_VALUES = [allowed | kind for allowed in range(0, 0x40, 0x08) for kind in KINDS]
FAIL, IGNORE = 3, 0
CWD = model.FileKeys()


def answer(ah: int) -> int:
    """Fail where DOS allows it, else Ignore where it allows that, else Fail."""
    if ah & 0x08:
        return FAIL
    return IGNORE if ah & 0x20 else FAIL


def vector(text: str, name: str = "24") -> tuple[int, int]:
    found = re.search(rf"^{name}=([0-9A-F]{{4}}):([0-9A-F]{{4}})\r?$", text, re.M)
    assert found, text
    return int(found.group(1), 16), int(found.group(2), 16)


def spy_notes(text: str) -> list[tuple[str, int, int, int, tuple[int, int]]]:
    """("call" or "error", AH, AL, the caller's CS, the INT 24h vector) of
    each note SPY21 made."""
    notes = []
    for line in text.strip().split("\r\n") if text.strip() else []:
        m = re.fullmatch(r"(call|error) AH=(\w\w) AL=(\w\w) CS=(\w{4}) 24=(\w{4}):(\w{4})", line)
        assert m, line
        ah, al, cs, seg, off = (int(g, 16) for g in m.groups()[1:])
        notes.append((m.group(1), ah, al, cs, (seg, off)))
    return notes


class CriticalErrorHandler(DosTestCase):
    """Both programs put in their own critical-error handler, which fails
    the call that met a disk error, so that no "Abort, Retry, Ignore,
    Fail?" waits at the console; the game gets the handler the prompt had,
    and DOS's is back once each program has ended. Neither DOS here raises
    critical errors, so the handler's answers are checked by calling it as
    DOS would (CRITERR), and what each program keeps in the vector while it
    runs is watched from a resident INT 21h hook (SPY21) at the calls that
    start and end programs."""

    def test_answers_fail_where_allowed_else_ignore(self):
        def build():
            s = Scenario(programs=HELPERS)
            return s.run("CRITERR C:\\CE.TXT " + " ".join(f"{ah:02X}" for ah in AH_VALUES), "criterr")

        def check(r):
            self.assertEqual(r.status["criterr"], 0)
            text = r.text("CE.TXT")
            got = dict(re.findall(r"^AH=(\w\w) AL=(\w\w)\r$", text, re.M))
            self.assertEqual({int(k, 16): int(v, 16) for k, v in got.items()},
                             {ah: answer(ah) for ah in AH_VALUES})
            # Ours lies in the program itself; DOS's is put back as it was.
            psp = int(re.search(r"^psp=(\w{4})\r$", text, re.M).group(1), 16)
            self.assertEqual(vector(text, "ours")[0], psp)
            self.assertNotEqual(vector(text, "ours"), vector(text, "before"))
            self.assertEqual(vector(text, "after"), vector(text, "before"))

        self.on_each_backend(build, check)

    def test_each_program_keeps_its_own_and_the_game_gets_the_prompts(self):
        def build():
            s = Scenario(programs=("KRTRUN.EXE", "KRTTOP.EXE", "KRT.EXE") + HELPERS)
            s.file("KRT.SCO", entry("Ace", 900)).file("IN.TXT", "ANNA\r\ny").file("BAD.TXT", "*.*\r\ny")
            s.line("SPY21")
            s.run("VECTORS C:\\PROMPT.TXT", "prompt")
            s.run("KRTRUN score=500 < IN.TXT > OUT.TXT", "krtrun")
            s.run("VECTORS C:\\AFTERRUN.TXT", "after krtrun")
            s.run("KRTTOP > TOP.TXT", "krttop")
            s.run("VECTORS C:\\AFTERTOP.TXT", "after krttop")
            # Ended by a failure: a refused name, a missing list.
            s.run("KRTRUN < BAD.TXT > BAD.OUT", "krtrun refused")
            s.run("KRTTOP NOSUCH\\ > TOP2.TXT", "krttop")
            s.run("VECTORS C:\\AFTERBAD.TXT", "after failures")
            return s.line("SPY21 dump C:\\SPY.TXT")

        def check(r):
            self.assertEqual(r.status["krtrun"], 0)
            prompt = vector(r.text("PROMPT.TXT"))
            # DOS's again after each program, and the game was given it.
            for name in ("AFTERRUN.TXT", "AFTERTOP.TXT", "AFTERBAD.TXT"):
                self.assertEqual(vector(r.text(name)), prompt, name)
            self.assertEqual(tuple(int(x, 16) for x in r.game_log()["int24"].split(":")), prompt)
            # What was in force as each program started the next or ended:
            # the prompt's ("dos"), or the program's own, in its own segment.
            seen = []
            for _kind, ah, _al, cs, vec in spy_notes(r.text("SPY.TXT")):
                # Both DOSes' own shells run programs from the BIOS segment.
                if cs >= 0xA000:
                    continue
                self.assertIn(vec, (prompt, (cs, vec[1])), f"AH={ah:02X} CS={cs:04X}")
                seen.append((ah, "dos" if vec == prompt else "own"))
            self.assertEqual(seen, [
                (0x31, "dos"),  # SPY21 itself
                (0x4C, "dos"),  # VECTORS
                (0x4B, "dos"),  # KRTRUN starts the game
                (0x4C, "dos"),  # the game
                (0x4C, "own"),  # KRTRUN
                (0x4C, "dos"),  # VECTORS
                (0x4C, "own"),  # KRTTOP
                (0x4C, "dos"),  # VECTORS
                (0x4C, "own"),  # KRTRUN, refused name
                (0x4C, "own"),  # KRTTOP, no list
                (0x4C, "dos"),  # VECTORS
            ])
            self.assertEqual(r.status["krtrun refused"], 4)

        self.on_each_backend(build, check)


class FailingDisk(DosTestCase):
    """A: fails as a write-protected floppy does on a real DOS, or as one
    whose buffers fail to go out at the close (SPY21 stages it): KRTRUN's
    handler fails the call, which comes back to the step that made it and is
    reported with its code; what the game meets there is answered by the
    prompt's handler. The programs and the list are on A:, in a folder per
    case; krt.cfg and the slots in the current directory, on C: unless the
    case puts it on A: too."""

    LIST = entry("Ace", 900) + entry("Bob", 300)
    CFG = record("Old", score=7)
    SLOT = record("Anna", score=40)
    GAME = {"score": "1000"}
    CASES = [
        # (what, how A: fails, the list, the current directory on A:, files there, input, faults the model gets)
        ("write-protected, a best kept", "write", LIST, False, {"KRT.CFG": CFG}, b"\r\n",
         {("write", "sco", 1): "fail"}),
        ("write-protected, a slot dropped", "write", LIST, False, {"KRT.CFG": CFG, "ANNA": SLOT}, b"ANNA\r\nn", {}),
        ("write-protected, no list yet", "write", None, False, {"KRT.CFG": CFG}, b"\r\n",
         {("open_rw", "sco", 1): "fail"}),
        ("the close fails, a best kept", "close", LIST, False, {"KRT.CFG": CFG}, b"\r\n",
         {("close", "sco", 1): "fail"}),
        ("the close fails, a slot restored", "close", LIST, True, {"KRT.CFG": CFG, "ANNA": SLOT}, b"ANNA\r\ny",
         {("close", "cfg", 1): "fail"}),
    ]

    def test_failures_come_back_to_the_step_that_met_them(self):
        def build(dos):
            disk = fat.Disk()
            s = Scenario(programs=("KRTRUN.EXE", "KRTTOP.EXE", "KRT.EXE", "SPY21.EXE", "VECTORS.EXE"))
            exe = s.program_files()
            s.line("SET PATH=C:\\")
            s.line("SPY21")
            s.run("VECTORS C:\\PROMPT.TXT", "prompt")
            for k, (what, how, sco, on_a, files, typed, _faults) in enumerate(self.CASES):
                disk.file(f"P{k}\\KRTRUN.EXE", exe["KRTRUN.EXE"])
                if sco is not None:
                    disk.file(f"P{k}\\KRT.SCO", sco)
                place = disk if on_a else s
                for name, data in files.items():
                    place.file(f"W{k}\\{name}", data)
                s.file(f"I{k}.TXT", typed)
                s.line(f"{'A' if on_a else 'C'}:")
                s.line(f"CD \\W{k}")
                s.line(f"C:\\SPY21 fail A: {how}")
                # The game logs onto A: as well, to meet the failure itself.
                s.run(f"A:\\P{k}\\KRTRUN score=1000 log=A:\\P{k}\\GAME.LOG < C:\\I{k}.TXT > C:\\O{k}.TXT", what)
                s.line("C:\\SPY21 fail off")
                s.line(f"C:\\SPY21 dump C:\\N{k}.TXT")
                s.line("C:")
            # Where the prompt's handler asks, as a real DOS's shell does, the
            # player ignores the error, as DOSBox's own handler does unasked.
            if dos.critical_question:
                s.on_screen(dos.critical_question, keys="i", repeat=True)
            disk.file("TOP\\KRTTOP.EXE", exe["KRTTOP.EXE"]).file("TOP\\KRT.SCO", self.LIST)
            s.line("SPY21 fail A: write")
            s.run("A:\\TOP\\KRTTOP > C:\\TOP.TXT", "krttop")
            s.line("SPY21 fail off")
            return s.disk("A", disk)

        def check(r):
            prompt = vector(r.text("PROMPT.TXT"))
            a = r.disk("A")
            for k, (what, how, sco, on_a, files, typed, faults) in enumerate(self.CASES):
                with self.subTest(what):
                    # The list on A:, the rest in the current directory.
                    start = {**CWD.to_model(files), **({"sco": sco} if sco is not None else {})}
                    exp = model.shell(start, typed, model.standin_game(self.GAME), faults=faults,
                                      slot_key=lambda t: t.decode())
                    self.assertEqual(r.status[what], exp.status)
                    self.assertEqual(model.after_prompt(r.text(f"O{k}.TXT")), exp.out)
                    here = a.under(f"W{k}") if on_a else {n.split("/", 1)[1]: v for n, v in r.files.items()
                                                         if n.startswith(f"W{k}/")}
                    self.assertEqual(here, CWD.to_folder({n: v for n, v in exp.files.items() if n != "sco"}))
                    # What a write-protected disk refused is not on it; a close
                    # fails only after the write went through.
                    self.assertEqual(a.files.get(f"P{k}/KRT.SCO"), exp.files.get("sco") if how == "close" else sco)
                    notes = [n for n in spy_notes(r.text(f"N{k}.TXT")) if n[0] == "error"]
                    for _kind, ah, al, cs, vec in notes:
                        # The prompt's handler answers the game (DOSBox's own
                        # ignores everything); ours, in its own segment, fails.
                        self.assertIn((vec, al), [(prompt, 0), ((cs, vec[1]), 3)], f"AH={ah:02X}")
                    # Our handler was asked exactly where the model has a failure.
                    self.assertEqual(3 in [al for _k, _ah, al, _cs, _v in notes], bool(faults))
            self.assertEqual(r.status["krttop"], 0)
            self.assertIn("Ace", r.text("TOP.TXT"))

        self.on_each_backend(build, check, with_dos=True)


class WriteProtectedFloppy(DosTestCase):
    """A: is a floppy with its tab open, write-protected in the drive, as a
    real DOS meets it (its write may fail only at the close). Each run has a
    folder of its own: the list's write-back on A:, a list to be made on
    A:, a slot on A:, the current directory (krt.cfg) on A:, KRTTOP there.

    What must hold: the step that writes to A: fails with its message and
    status, and what is kept elsewhere is what the manual says: the slot
    stored before a list that cannot be written back, nothing else."""

    SLOT = record("Anna", score=40)
    CFG = record("Old", score=7)
    LIST = entry("Ace", 900)
    KEPT = model.game_record(SLOT, {"score": "500"})
    # (what, KRTRUN's folder, the current directory, the name typed, the
    # status, the message, the slot and the list on C: afterwards: None where
    # that file is on A:)
    CASES = [
        ("the list's write-back", "A:\\P0", "C:\\W0", "ANNA", 3, "Error writing file KRT.SCO scores file.",
         KEPT, None),
        ("no list yet", "A:\\P1", "C:\\W1", "ANNA", 3, "Error opening/creating file KRT.SCO scores file.",
         SLOT, None),
        ("the slot's store", "C:\\P2", "C:\\W2", "A:\\S2\\ANNA", 5, "Error reading/writing A:\\S2\\ANNA save file.",
         None, LIST),
        ("the restore", "C:\\P3", "A:\\W3", "ANNA", 5, "Error reading/writing ANNA save file.", None, LIST),
    ]

    def test_the_step_that_writes_fails(self):
        def build(dos):
            s = Scenario(timeout=60, programs=("KRTRUN.EXE", "KRTTOP.EXE", "KRT.EXE"))
            exe = s.program_files()
            disk = fat.Disk()
            s.line("SET PATH=C:\\")
            for k, (what, home, cwd, typed, _status, _message, _slot, _list) in enumerate(self.CASES):
                for folder, place in ((home, "program"), (cwd, "pilot")):
                    put = disk.file if folder.startswith("A:") else s.file
                    path = folder[3:]
                    if place == "program":
                        put(f"{path}\\KRTRUN.EXE", exe["KRTRUN.EXE"])
                        if what != "no list yet":
                            put(f"{path}\\KRT.SCO", self.LIST)
                    else:
                        put(f"{path}\\KRT.CFG", self.CFG)
                        if not typed.startswith("A:"):
                            put(f"{path}\\ANNA", self.SLOT)
                if typed.startswith("A:"):
                    disk.file(typed[3:], self.SLOT)
                s.file(f"I{k}.TXT", f"{typed}\r\ny")
                s.line(cwd[:2])
                s.line(f"CD {cwd[2:]}")
                s.run(f"{home}\\KRTRUN score=500 log=C:\\L{k}.LOG < C:\\I{k}.TXT > C:\\O{k}.TXT", what)
            disk.file("TOP\\KRTTOP.EXE", exe["KRTTOP.EXE"]).file("TOP\\KRT.SCO", self.LIST)
            s.run("A:\\TOP\\KRTTOP > C:\\TOP.TXT", "krttop")
            s.line("C:")
            # Where DOS's own handler asks (the game's writes), the player fails the call.
            if dos.critical_fail:
                s.on_screen(dos.critical_fail, keys="f", repeat=True)
            return s.disk("A", disk, protected=True)

        def check(r):
            for k, (what, home, cwd, typed, status, message, slot, listed) in enumerate(self.CASES):
                with self.subTest(what):
                    self.assertEqual(r.status[what], status)
                    self.assertTrue(r.text(f"O{k}.TXT").endswith(f"\r\n\r\nKRTRUN: {message}\r\n"),
                                    r.text(f"O{k}.TXT")[-80:])
                    if slot is not None:
                        self.assertEqual(r.file(f"{cwd[3:]}\\ANNA"), slot)
                    if listed is not None:
                        self.assertEqual(r.file(f"{home[3:]}\\KRT.SCO"), listed)
            self.assertEqual(r.status["krttop"], 0)
            self.assertIn(" 1. Ace ", r.text("TOP.TXT"))

        self.on_each_backend(build, check, needs=(backends.WRITE_PROTECT,), with_dos=True)


class GameMeetsAWriteProtectedDisk(DosTestCase):
    """The game writes krt.cfg onto a write-protected floppy and DOS's own
    handler asks the player: whatever the answer, the game ends and KRTRUN
    goes on from there. With no name the pilot left in krt.cfg, unchanged,
    is kept and ranked; the floppy is never written."""

    # (what, the keys typed at DOS's question in turn, the last one each
    # time it asks again). MS-DOS 4.00 offers no Ignore for a write-protected
    # disk and asks again after an i.
    CASES = [
        ("Abort", "a"),
        ("Retry, then Fail", "rf"),
        ("Ignore, then Fail", "if"),
    ]
    LIST = entry("Ace", 900)

    def test_krtrun_goes_on_after_each_answer(self):
        def build(case, dos):
            _what, answers = case
            s = Scenario(timeout=40, programs=("KRTRUN.EXE", "KRTTOP.EXE", "KRT.EXE", "SCRDUMP.EXE"))
            s.file("KRT.SCO", self.LIST)
            s.line("SET PATH=C:\\")
            s.line("A:")
            s.on_screen("(your name): ", keys="~")
            for k, key in enumerate(answers):
                s.on_screen(dos.critical_fail, keys=key, repeat=k == len(answers) - 1)
            s.run("C:\\KRTRUN score=500 log=C:\\GAME.LOG", "krtrun")
            s.line("C:")
            s.run("KRTTOP > C:\\TOP.TXT", "krttop")
            return s.disk("A", fat.Disk().file("KRT.CFG", SLOT), protected=True)

        def check(r, _case):
            self.assertEqual(r.status, {"krtrun": 0, "krttop": 0})
            self.assertEqual(r.disk("A").files, {"KRT.CFG": SLOT})
            self.assertIsNotNone(r.file("GAME.LOG"), "the game did not run")
            self.assertEqual(ranked(r.file("KRT.SCO")), [("Ace", 900), ("Anna", 40)])
            self.assertIn(" 2. Anna ", r.text("TOP.TXT"))

        # DOS's question differs by DOS, so each backend builds its own.
        for backend in bench.backend_names():
            with self.subTest(backend=backend):
                self.skip_lacking(backend, (backends.WRITE_PROTECT, backends.SCREEN_ACTIONS))
                dos = backends.get(backend)
                with concurrent.futures.ThreadPoolExecutor(3) as pool:
                    runs = [pool.submit(bench.run, build(case, dos), backend) for case in self.CASES]
                    for case, run in zip(self.CASES, runs):
                        with self.subTest(case=case[0]):
                            check(run.result(), case)

if __name__ == "__main__":
    unittest.main()
