"""Slot names, as the shell takes or refuses them.

As typed: the 64 characters kept and the rest cut, Ctrl-Z ending the name,
a slot that cannot be opened or created, device names and control
characters refused, the list reached through a second drive letter (SUBST).

On a FAT image, where DOS's own file system reads a name its own way, one
table of names, each with the outcome it must have: wildcards, which match
other files even in an open; the system's own files (the programs, the
list) and programs' types, by any path, in any case, or through letters
above 127 that a code page may fold; long names, which DOS cuts to 8.3;
names with letters above 127 as players from France or Germany type them;
DEL and characters DOS's handle calls stop at. Each case runs in a folder
of its own beside the programs, the list, krt.cfg, a pilot's slot and
unrelated files, and every file there is read back afterwards, with its
attributes, and held to the model of the run: a refused name ends it with
code 4 before anything is touched; a taken one is a slot, in the 8.3 file
its row names or a new file of its own under the name typed, holding the
kept game; no file is left hidden, system or read-only, none is made in
the image's root; and each image stays one that fsck.fat finds sound.

Names DOS reads as a file they do not spell, or as a directory: blanks
inside the list's or a program's name (DOS drops them), dots and blanks
behind it, a path that climbs back into the same directory, names a kernel
packs otherwise or reads through its table of capitals; the root, a drive
letter alone, dots alone, forward slashes, a directory's own name. Each on
a FAT image and on a host folder. Each is refused with code 4 and its name
as typed before the game runs, and the disk holds afterwards exactly what
it held (no file changed, none made, in the directory or the root); or,
where a DOS reads a name as a file of its own, it is a slot that holds the
kept game, and the list, the programs and the other pilot's slot are never
written.

Every kind of name in bulk: test_robust_names.
"""

from __future__ import annotations

import dataclasses
import re
import unittest

import bench
from bench import backends, cfg_seen, fat
from . import robust_model as model
from .base import DosTestCase, Scenario
from .fixtures import SLOT_AND_MORE, entry, ranked, record, with_score
from .robust_batch import Batch, Case, RobustCase, backend, run_all, tally
from .shell_runs import KEEP_PROMPT, FailureCase, ShellCase

# Shared by the sessions on FAT images: a list of one, and a game program
# for names that reach it.
ACE_LIST = entry("Ace", 900)
GAME_EXE = b"MZ" + b"g" * 98


class SlotNames(ShellCase):
    # Seven directories of eight letters and a one-letter file: 64 characters.
    FOLDERS = "\\".join(f"DIR0000{i}" for i in range(1, 8))
    NAME = FOLDERS + "\\A"

    def test_name_of_64_characters_is_whole_and_a_longer_one_cut(self):
        self.assertEqual(len(self.NAME), 64)

        def build():
            s = Scenario().dir(self.FOLDERS.replace("\\", "/"))
            s.file("IN1.TXT", self.NAME + "\r\ny")
            # Cut to the same 64 characters; the rest of the line is dropped, so
            # the keep question still reads the y of the next line.
            s.file("IN2.TXT", self.NAME + "BCDEFGHIJ\r\ny")
            s.run("KRTRUN name=Long score=10 log=ONE.LOG < IN1.TXT > OUT1.TXT")
            s.run("KRTRUN score=20 log=TWO.LOG < IN2.TXT > OUT2.TXT")
            return s

        def check(r):
            where = self.FOLDERS.replace("\\", "/") + "/"
            self.assertEqual(r.game_log("ONE.LOG")["cfg"], "missing")
            first = record("Long", score=10, level=1)
            self.assertEqual(cfg_seen(r.game_log("TWO.LOG")), first)
            self.assertEqual(r.file(where + "A"), with_score(first, 20))
            self.assertEqual(sorted(n for n in r.files if n.startswith(where)), [where + "A"])
            self.assertIn(KEEP_PROMPT + "y\r\n", r.text("OUT2.TXT"))
            self.assertEqual(r.status, {"run1": 0, "run2": 0})

        self.on_each_backend(build, check)

    def test_ctrl_z_ends_the_name(self):
        slot = record("Anna", score=50)

        def build():
            s = Scenario().file("ANNA", slot).file("IN.TXT", "ANNA\x1a")
            return s.run("KRTRUN score=70 < IN.TXT > OUT.TXT")

        def check(r):
            self.assertEqual(cfg_seen(r.game_log()), slot)
            # The input ended with the name: no answer, which is not a yes.
            self.assertIn(KEEP_PROMPT + "\r\n", r.text("OUT.TXT"))
            self.assertEqual(r.file("ANNA"), slot)
            self.assertEqual(r.status["run1"], 0)

        self.on_each_backend(build, check)


class SlotUnusable(FailureCase):
    """Code 4 before the game: the slot named as typed cannot be opened or
    created. The game is not started and krt.cfg is not touched."""

    CASES = [
        # (what, typed name)
        ("missing directory", "NOWHERE\\ANNA"),
        ("read-only slot", "RO"),
        ("read-only directory", "LOCKED\\ANNA"),
        ("blanks and percent signs", "NO WHERE\\My 50% %s %d pilot"),
    ]
    # DOSBox-X has PRN and LPT1 only with a parallel port: its backend sets one up.
    DEVICES = ["CON", "NUL", "AUX", "PRN", "LPT1"]
    CFG = record("Old", score=3)
    SLOT = record("Anna", score=120, medals=2)

    def scenario(self, names: list[str]) -> Scenario:
        s = Scenario().file("KRT.CFG", self.CFG).file("RO", self.SLOT, readonly=True)
        if any(name.startswith("LOCKED\\") for name in names):
            s.dir("LOCKED", readonly=True)
        for n, name in enumerate(names):
            s.file(f"IN{n}.TXT", f"{name}\r\ny")
            s.run(f"KRTRUN score=500 < IN{n}.TXT > OUT{n}.TXT", f"run{n}")
        return s

    def check_all(self, r, names: list[str]) -> None:
        for n, name in enumerate(names):
            with self.subTest(name=name):
                self.assertFailed(r, 4, f"Error opening/creating {name} save file.", f"OUT{n}.TXT", f"run{n}")
        self.assertIsNone(r.game_log(), "the game was started")
        self.assertEqual((r.file("KRT.CFG"), r.file("RO")), (self.CFG, self.SLOT))
        self.assertEqual(sorted(n for n in r.files if n.startswith("LOCKED/")), [])

    def test_slot_that_cannot_be_opened_or_created(self):
        names = [name for _, name in self.CASES if not name.startswith("LOCKED\\")]
        self.on_each_backend(lambda: self.scenario(names), lambda r: self.check_all(r, names))
        locked = [name for _, name in self.CASES if name.startswith("LOCKED\\")]
        self.on_each_backend(lambda: self.scenario(locked), lambda r: self.check_all(r, locked),
                             needs=(backends.READONLY_DIRS,))

    def test_device_names_are_refused(self):
        self.on_each_backend(lambda: self.scenario(self.DEVICES), lambda r: self.check_all(r, self.DEVICES))


PROGRAMS = ("KRTRUN.EXE", "KRTTOP.EXE")
LIST = entry("Ace", 900) + entry("Bob", 300)
OLD = record("Old", score=7) + b"c" * 5
SLOT = SLOT_AND_MORE
START = {"KRT.SCO": LIST, "KRT.CFG": OLD, "ANNA": SLOT, "ALPHA.TXT": b"a" * 39}
GAME = "KRTRUN score=500 name=Kept"


CONTROL = ["\x10ANNA", "AN\x07NA", "\x1bANNA", "A\x08NNA", "ANNA\t", "\tANNA", "ANNA\x01", "AL\x0bPHA.TXT"]
DEVICES = ["CON.TXT", "LPT1.DAT", "NUL.EXE", "AUX.DAT", "PRN.", "CON.", "\\DEV\\NUL", "{drive}\\DEV\\CON"]


class RefusedNames(RobustCase):
    """Control characters (typed through redirected input, or as Ctrl-P,
    Tab, Esc at the console): the FAT rules for short names allow no byte
    below 20h. DOSBox-X makes a slot whose name shows as another (the
    player sees ANNA, the slot is Ctrl-P ANNA), and on a FAT image ANNA and
    a Tab empties the slot ANNA itself. Such a name is refused with code 4
    before anything is touched, on a FAT image as on a folder from the
    host. The message shows the name: a control character in it acts on
    the console (DOSBox 0.74's ANSI takes Esc and the letter behind it, so
    a refused Esc ANNA printed raw shows as "Error opening/creating NNA
    save file."; a backspace erases the letter before it), so none may
    reach the output. Device names with an extension or a path (CON.TXT,
    \\DEV\\NUL and the like) are refused as the bare names are.

    One batch on a FAT image and one on a folder from the host; each name
    in a folder of its own, beside a slot, krt.cfg, the list and a short file."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.plans = {}
        for place in ("fat", "host"):
            b = Batch(disk=fat.Disk(kilobytes=backends.only().largest_floppy) if place == "fat" else None)
            drive = "A:" if place == "fat" else "C:"
            plan = []
            for typed in CONTROL + DEVICES:
                folder = f"N{len(b.cases)}"
                name = typed.format(drive=drive)
                case = b.add(f"{place}: {name!r}", GAME, START, stdin=f"{name}\r\ny".encode("latin-1"),
                             programs=PROGRAMS, folder=folder)
                plan.append((name, case))
            b.run()
            cls.plans[place] = plan
            print(f"\nnames refused on {place}: {len(plan)} runs in {b.seconds:.1f} s; status {tally(b.cases)}")

    def test_refused_before_anything_is_touched(self):
        for plan in self.plans.values():
            for name, case in plan:
                with self.subTest(case.what):
                    self.assertEqual(case.status, 4, case.what)
                    # On an image the folder's files come back with the programs.
                    self.assertEqual({k: v for k, v in case.files.items() if k not in PROGRAMS}, START, case.what)
                    self.assertIsNone(case.log, "the game ran")

    def test_the_message_holds_no_control_character(self):
        for plan in self.plans.values():
            for name, case in plan:
                with self.subTest(case.what):
                    out = case.text().split("(your name): ", 1)[1]
                    self.assertTrue(out.startswith("\r\n\r\nKRTRUN: Error opening/creating "), repr(out))
                    self.assertEqual([c for c in out if ord(c) < 32 and c not in "\r\n"], [], repr(out))


class SecondDriveLetter(DosTestCase):
    """A second drive letter on the programs' folder (SUBST D: C:\\BIN):
    both DOSes resolve D:KRT.SCO to D:\\KRT.SCO, which is not the list's
    C:\\BIN\\KRT.SCO by name; taken for a slot, the list's first 65 bytes
    would become the pilot, and a kept game without a score would write the
    record over them. It must be refused as the list.

    KRTRUN and the list in C:\\BIN, the player in C:\\GAMES\\KRT, D: the
    same folder as C:\\BIN by SUBST (a built-in command of both DOSes)."""

    CASES = [
        # (what, the name, the game's score, the answer)
        ("D:KRT.SCO, kept without a score", "D:KRT.SCO", 0, "y"),
        ("D:\\KRT.SCO, kept without a score", "D:\\KRT.SCO", 0, "y"),
        ("D:KRT.SCO, dropped", "D:KRT.SCO", 500, "n"),
        ("D:\\KRT.SCO, kept with a score", "D:\\KRT.SCO", 500, "y"),
    ]

    def build(self) -> Scenario:
        s = Scenario(timeout=45)
        exe = s.program_files()
        s.file("BIN\\KRTRUN.EXE", exe["KRTRUN.EXE"]).file("BIN\\KRT.SCO", LIST)
        s.file("LIST.BIN", LIST).file("OLD.BIN", OLD)
        s.line("SUBST D: C:\\BIN > NUL")
        s.line("SET PATH=C:\\BIN;C:\\")
        s.line("CD \\GAMES\\KRT")
        s.dir("GAMES\\KRT")
        for k, (what, name, score, answer) in enumerate(self.CASES):
            # Each case from the same list and krt.cfg.
            s.line("COPY C:\\LIST.BIN C:\\BIN\\KRT.SCO > NUL")
            s.line("COPY C:\\OLD.BIN KRT.CFG > NUL")
            s.file(f"IN{k}.TXT", f"{name}\r\n{answer}")
            s.run(f"KRTRUN score={score} log=C:\\LOG{k}.TXT < C:\\IN{k}.TXT > C:\\OUT{k}.TXT", what)
            s.line(f"COPY C:\\BIN\\KRT.SCO C:\\SCO{k}.BIN > NUL")
            s.line(f"COPY KRT.CFG C:\\CFG{k}.BIN > NUL")
        return s

    def test_the_list_is_refused_as_a_slot(self):
        backends.only().require(backends.SUBST)
        r = bench.run(self.build(), backend())
        for k, (what, name, _score, _answer) in enumerate(self.CASES):
            with self.subTest(what):
                self.assertEqual(r.status[what], 4, r.text(f"OUT{k}.TXT")[-80:])
                self.assertEqual(r.file(f"SCO{k}.BIN"), LIST, "the list changed")
                self.assertEqual(r.file(f"CFG{k}.BIN"), OLD, "krt.cfg changed")
                self.assertIsNone(r.file(f"LOG{k}.TXT"), "the game ran")
                self.assertTrue(r.text(f"OUT{k}.TXT").endswith(
                    "\r\n\r\nKRTRUN: " + model.MESSAGES[4].format(name).replace("\n", "\r\n")))


# ---- Names on a FAT image: wildcards, the system's own files, long names,
# letters above 127, DEL and characters DOS stops at

FAT_PROGRAMS = ("KRTRUN.EXE", "KRTTOP.EXE", "KRT.EXE")
# Each case's folder beside the programs: the list, krt.cfg, a pilot's slot,
# and files a name could reach: a 39-byte text (a short slot to the shell,
# which deletes it), a one-letter name, programs and a driver.
FAT_FOLDER = {"KRT.SCO": LIST, "KRT.CFG": OLD, "ANNA": SLOT, "ALPHA.TXT": b"a" * 39, "X": b"x" * 10,
              "GAME.COM": b"\xC3" * 20, "SETUP.BAT": b"@ECHO OFF\r\n", "DRIVER.SYS": b"d" * 30}
KEPT_GAME = {"score": "500", "name": "Kept"}
# The files by the names the image holds, letters above 127 as DOS left
# them: no folding on this side.
FAT_KEYS = model.FileKeys(fold=False)

# What a name must come to; any other outcome is the 8.3 file it is a slot
# in, tried with that slot new and existing.
REFUSED = "refused"  # status 4 before anything is touched, the game not run
OWN = "a slot of its own"  # a new file, its letters as the DOS's table of capitals makes them
EITHER = "refused, or a slot of its own"  # never the list, a program or another file

# fsck.fat's line for clusters a DOS lost (Backend.loses_clusters_on_create).
LOST_CLUSTERS = re.compile(r"Reclaimed (\d+) unused clusters? \(\d+ bytes\)\.")


def fsck_findings(said: str) -> list[str]:
    """What fsck.fat -n found, a line each: its output without the version,
    the closing summary and the note that nothing was changed."""
    return [line for line in said.splitlines()[1:] if line and line != "Leaving filesystem unchanged."
            and not re.fullmatch(r".*: \d+ files, \d+/\d+ clusters", line)]


def only_lost_clusters(said: str, most: int) -> bool:
    """Whether fsck.fat -n, run to its closing summary, found nothing but
    clusters lost by files created over existing ones, at most most of
    them: any other finding, or more lost than such files held, is
    corruption of the DOS's or the program's own."""
    findings = fsck_findings(said)
    lost = [LOST_CLUSTERS.fullmatch(line) for line in findings]
    finished = re.search(r"^.*: \d+ files, \d+/\d+ clusters$", said, re.M) is not None
    return finished and all(lost) and sum(int(m.group(1)) for m in lost) <= most


def stored_as(typed: bytes, stored: bytes) -> bool:
    """Whether stored (a name in a directory, in the image's bytes) is DOS's
    entry for the last part of typed: in capitals, the name cut to 8 and
    the type to 3, blanks kept or dropped. A letter above 127 may come out
    as any such letter or as a plain capital, as the DOS's table of
    capitals makes it (code page 437 has no capital e with an accent: E)."""
    last = re.split(rb"[\\/:]", typed)[-1]
    for blanks in (last, last.replace(b" ", b"")):
        name, dot, kind = blanks.partition(b".")
        want = name[:8] + (b"." + kind[:3] if dot and kind else b"")
        if len(want) == len(stored) and all(
                s == (w - 32 if 0x61 <= w <= 0x7A else w) or (w >= 0x80 and (s >= 0x80 or 0x41 <= s <= 0x5A))
                for w, s in zip(want, stored)):
            return True
    return False


# Names as typed: text in code page 850 (437 has the same letters at the
# same places, but for the few that 850 added), or the bytes themselves.
# {folder} is the case's folder, {drive} its drive.
FAT_NAMES = [
    # Wildcards, which DOS's open on FAT takes: they match other files.
    ("*.*", REFUSED), ("*", REFUSED), ("A*", REFUSED), ("????", REFUSED), ("AL*", REFUSED), ("?", REFUSED),
    ("A?NA", REFUSED), ("KRT.*", REFUSED), ("*.EXE", REFUSED), ("?RT.SCO", REFUSED),
    # The programs and the list in any case, as DOS reads the name, by full,
    # rooted and relative path.
    ("KRTRUN.EXE", REFUSED), ("krtrun.exe", REFUSED), ("KRTTOP.EXE", REFUSED), ("Krttop.Exe", REFUSED),
    ("KRT.EXE", REFUSED), ("krt.exe", REFUSED), ("KRT.SCO", REFUSED), ("krt.sco", REFUSED),
    (".\\krt.exe", REFUSED), ("KRT.EXE.", REFUSED), ("KRT.EXEC", REFUSED), ("KRT.SCOX", REFUSED),
    ("{drive}\\{folder}\\KRT.SCO", REFUSED), ("\\{folder}\\KRT.SCO", REFUSED), ("..\\{folder}\\krt.sco", REFUSED),
    ("{drive}krt.sco", REFUSED),
    # A program's or a driver's type, the file there or new.
    ("GAME.COM", REFUSED), ("SETUP.BAT", REFUSED), ("DRIVER.SYS", REFUSED), ("NEW.COM", REFUSED),
    ("NEW.BAT", REFUSED), ("NEW.SYS", REFUSED), ("NEW.EXE", REFUSED), ("KRTRUNXYZ.EXE", REFUSED),
    # A file named as if it were a directory: a real DOS finds no such path,
    # but the FAT drivers of both DOSBoxes open the file itself.
    ("KRT.EXE\\X", REFUSED), ("KRTRUN.EXE\\X", REFUSED), ("KRTTOP.EXE\\A.B", REFUSED), ("KRT.SCO\\ANNA", REFUSED),
    ("GAME.COM\\X", REFUSED), ("ALPHA.TXT\\X", REFUSED), ("X\\Y", REFUSED), ("ANNA\\X", REFUSED),
    # Slots: DOS puts a name in capitals and cuts it to 8.3.
    ("ANNA", "ANNA"), ("anna", "ANNA"), ("KRT", "KRT"), ("EXE", "EXE"), ("KRT.SC", "KRT.SC"),
    ("GAME.CO", "GAME.CO"), ("SCO.KRT", "SCO.KRT"), ("ABCDEFGHIJ.KLMN", "ABCDEFGH.KLM"),
    ("ANNA.TOOLONG", "ANNA.TOO"),
    # Names French and German players type. None reaches a program or the
    # list: a letter DOS folds stays above 127 (e with an acute accent, 82h,
    # to 90h), or the type is no program's.
    ("François", OWN), ("Jérôme", OWN), ("Hélène", OWN), ("Zoë", OWN), ("Noël", OWN), ("Chloé", OWN),
    ("Léa", OWN), ("René", OWN), ("André", OWN), ("Cécile", OWN), ("Müller", OWN), ("Jürgen", OWN),
    ("Jörg", OWN), ("Käthe", OWN), ("Günter", OWN), ("Bärbel", OWN), ("Strauß", OWN), ("Rüdiger", OWN),
    ("Björn", OWN), ("Sørensen", OWN), ("Ångström", OWN), ("Åsa", OWN), ("Ñandú", OWN), ("Ça va", OWN),
    ("Æther", OWN),
    # With a dot, as some type a surname behind an initial, or a nickname.
    ("J.Müller", OWN), ("M.Côté", OWN), ("St.Éxupéry", OWN), ("L.Coeur", "L.COE"),
    # The byte E5h first (sigma on code page 437), which the directory keeps
    # as 05h: a slot like any other.
    (b"\xe5NNA", OWN), (b"\xe5", OWN),
    # A program's type, or one on code page 437, which folds a with a
    # circumflex (83h) to A. And types whose letters above 127 stand where a
    # program's letters do: code pages fold them their own way, and a DOS's
    # table may make any of them a plain letter, so these are refused too,
    # though 437 and 850 leave them as they are.
    ("Zoé.Bat", REFUSED), ("Noé.Com", REFUSED), ("Lé.Exe", REFUSED), ("Sé.Sys", REFUSED), ("A.Bâton", REFUSED),
    ("Jean.Bât", REFUSED), ("R.Bétancourt", REFUSED), ("É.Sýs", REFUSED), ("Kro.Sçô", REFUSED),
    ("Ève.Çom", REFUSED), ("Inès.Éxé", REFUSED),
    # Characters DOS's handle calls stop at or refuse, and DEL (127), which
    # may let a name reach the list or a program another way.
    ('GAME.COM"', EITHER), ('"GAME.COM"', EITHER), ("GAME.COM+", EITHER), ("GAME.COM;", EITHER),
    ("GAME.COM,", EITHER), ("GAME.COM=", EITHER), ("GAME.COM|", EITHER), ("GAME.COM[", EITHER),
    ("GAME.COM>", EITHER), ("KRT.SCO<", EITHER), ("GAME.CO\x7f", EITHER), ("GAME.C\x7fM", EITHER),
    ("KRT.SC\x7f", EITHER), ("SETUP.BA\x7f", EITHER), (b"GAME.COM\xff", EITHER), (b"KRT.SCO\xa0", EITHER),
]


@dataclasses.dataclass
class FatCase:
    """One run of the table: the name as typed in its folder, and what it
    must come to."""

    what: str
    typed: bytes
    outcome: str
    folder: str
    files: dict[str, bytes]  # the folder's before the run, but the programs
    run: Case | None = None

    def makes_high_name(self) -> bool:
        """Whether the run must make a file with a byte above 127 in its name."""
        return self.outcome == OWN and max(self.typed) > 127


def fat_cases() -> list[FatCase]:
    """The table's cases, each in a folder of its own, F0, F1, ...: a row
    with an 8.3 file twice, its slot new and then existing."""
    cases: list[FatCase] = []
    for name, outcome in FAT_NAMES:
        slots = (False, True) if outcome not in (REFUSED, OWN, EITHER) else (None,)
        for existing in slots:
            folder = f"F{len(cases)}"
            shown = name.format(folder=folder, drive="A:") if isinstance(name, str) else name
            files = dict(FAT_FOLDER)
            if existing is not None:
                files.pop(outcome, None)
                if existing:
                    files[outcome] = SLOT
            typed = shown if isinstance(shown, bytes) else shown.encode("cp850")
            cases.append(FatCase(repr(shown) + (", existing" if existing else ""), typed, outcome, folder, files))
    return cases


class FatNames(RobustCase):
    def test_each_name_comes_to_its_outcome(self):
        """Every case of the table, in batches of runs on FAT images."""
        dos = backends.only()
        cases = fat_cases()
        if not dos.high_names:
            for c in filter(FatCase.makes_high_name, cases):
                self.left_out(c.what, f"{dos.title} makes no file with a byte above 127 in its name")
            cases = [c for c in cases if not c.makes_high_name()]
        # Every case has its copies of the programs, under 48 KB of an image
        # with the rest; three images at least, run side by side.
        count = max(3, -(-len(cases) * 48 // dos.largest_floppy))
        batches = [Batch(disk=fat.Disk(kilobytes=dos.largest_floppy)) for _ in range(count)]
        command = "KRTRUN " + model.command_words(KEPT_GAME)
        for k, c in enumerate(cases):
            c.run = batches[k % count].add(c.what, command, c.files, stdin=c.typed + b"\r\ny",
                                           programs=FAT_PROGRAMS, folder=c.folder)
        seconds = run_all(batches, workers=min(count, 4))
        programs = {name: Batch.program(name) for name in FAT_PROGRAMS}
        for c in cases:
            with self.subTest(c.what):
                self.assertFatCase(c, programs)
        for k, b in enumerate(batches):
            with self.subTest(f"image {k}"):
                # Nothing made outside the cases' folders: no file in the
                # root, no directory but theirs.
                self.assertEqual(sorted(name for name in b.contents.files if "/" not in name), [], "the root")
                self.assertEqual(b.contents.dirs, {c.folder for c in b.cases})
                # A name DOS took is one fsck.fat takes too.
                sound, said = fat.check(b.result_files[b.scenario.drives["A"]])
                if dos.loses_clusters_on_create:
                    # The programs never create a file over another; the
                    # game creates krt.cfg over the one it found, a cluster
                    # of 65 bytes.
                    found = sum(isinstance(cfg_seen(c.log), bytes) for c in b.cases)
                    sound = only_lost_clusters(said, found)
                self.assertTrue(sound, said)
        print(f"\nFAT names: {len(cases)} runs on {count} images in {seconds:.1f} s; "
              f"status {tally(c.run for c in cases)}")

    def assertFatCase(self, c: FatCase, programs: dict[str, bytes]) -> None:
        """The run against the model, the slot the one its row names; for a
        slot of its own, the one file the run made. Every file of the folder
        is compared, with its attributes."""
        run = c.run
        if c.outcome != EITHER:
            # The row and the rule for names, each written apart, must agree.
            is_file = lambda part: part.upper() in c.files or part.upper() in programs
            self.assertEqual(model.slot_refused(c.typed, is_file), c.outcome == REFUSED, f"{c.what}: the rule")
        slot = c.outcome
        if c.outcome == OWN or (c.outcome == EITHER and run.status == 0):
            made = sorted(set(run.files) - set(c.files) - set(programs))
            self.assertEqual(len(made), 1, f"{c.what}: the slot should be the one file made: {made}")
            slot = made[0]
            # And made under the name typed, not under another one.
            self.assertTrue(stored_as(c.typed, slot.encode("cp437")), f"{c.what}: the slot made is {slot!r}")
        refused = slot in (REFUSED, EITHER)
        exp = model.shell(FAT_KEYS.to_model({**c.files, **programs}), c.typed + b"\r\ny",
                          model.standin_game(KEPT_GAME), slot_key=lambda _typed: slot,
                          refused=lambda _typed: refused)
        self.assertShell(run, exp, keys=FAT_KEYS)
        # No file made or left hidden, system or read-only.
        odd = {name: letters for name, letters in run.attributes.items() if set(letters) - {"A"}}
        self.assertEqual(odd, {}, c.what)


# ---- Names DOS reads as another file, the list, a program or a directory

ALIAS_FOLDER = {"KRT.CFG": OLD, "ANNA": SLOT, "KRT.SCO": ACE_LIST, "GAME.COM": GAME_EXE}


ALIASES = [
    # Aliases of the list and of a program.
    "KRT .SCO", "KRT.SC O", " KRT.SCO", "K RT.SCO", "KRT. SCO", "KRT.SCO .", "GAME .COM", "GAME.CO M",
    "..\\N0\\KRT.SCO", "N0\\..\\..\\N0\\GAME.COM",
    # A drive alone, and directories that are not the root.
    "B:", "B:.", "SUB\\",
    # The root as a slot name: on DOSBox 0.74's FAT images no file with a
    # garbage name may be left in the root.
    "\\", "B:\\", "B:\\.", "..\\",
]


class NameSessions(DosTestCase):
    """Names typed one after another in a session, each in a folder of its
    own (N0, N1, ...) that holds FOLDER, on a FAT image as B: or on C:."""

    NAMES: list[str] = []
    # Names a session: DOSBox-X's engine crashes in long sessions, the more
    # often the busier the machine.
    GROUP = 6
    # KRTRUN and the game in the case's folder, run from there, its KRT.SCO
    # the list itself; else KRTRUN is C:\\KRTRUN and the folder's KRT.SCO a
    # file like any other.
    OWN_PROGRAMS = False
    # Ways to run the session: a SPY21 command ("canonical fail"), or None.
    MODES: tuple[str | None, ...] = (None,)

    @staticmethod
    def typed(name: str, i: int, on_image: bool) -> str:
        """The name as typed in case i: {i} is the case's number, and the
        drive letter is the case's own drive."""
        name = name.replace("{i}", str(i))
        return name if on_image else name.replace("B:", "C:")

    def groups(self) -> list[tuple[str, bool, list[int], str | None]]:
        """(label, on a FAT image, the numbers of its names, the mode) for
        each session."""
        numbers = list(range(len(self.NAMES)))
        return [(f"{'image' if on_image else 'folder'} {k}-{k + self.GROUP - 1}" + (f", {mode}" if mode else ""),
                 on_image, numbers[k:k + self.GROUP], mode)
                for mode in self.MODES for on_image in (True, False) for k in range(0, len(numbers), self.GROUP)]

    def folder(self) -> dict[str, bytes]:
        """What each case's folder holds before the run."""
        programs = {"KRTRUN.EXE": bench.program("KRTRUN.EXE"), "KRT.EXE": bench.program("KRT.EXE")}
        return {**ALIAS_FOLDER, **(programs if self.OWN_PROGRAMS else {})}

    def build(self, group) -> Scenario:
        _label, on_image, numbers, mode = group
        s = Scenario(timeout=60, programs=Scenario.programs + (("SPY21.EXE",) if mode else ()))
        s.line("SET PATH=C:\\;Z:\\")
        if mode:
            s.line("SPY21")
            s.line(f"SPY21 {mode}")
        disk = fat.Disk()
        top = "B:" if on_image else "C:"
        program = "KRTRUN" if self.OWN_PROGRAMS else "C:\\KRTRUN"
        for i in numbers:
            folder = f"N{i}"
            for file, data in self.folder().items():
                (disk.file if on_image else s.file)(f"{folder}\\{file}", data)
            (disk.dir if on_image else s.dir)(f"{folder}\\SUB")
            s.file(f"IN{i}.TXT", self.typed(self.NAMES[i], i, on_image).encode("latin-1") + b"\r\ny")
            s.line(top)
            s.line(f"CD \\{folder}")
            s.run(f"{program} score=500 log=C:\\L{i}.LOG < C:\\IN{i}.TXT > C:\\O{i}.TXT", f"{i}")
        s.line("C:")
        if on_image:
            s.disk("B", disk)
        return s

    @staticmethod
    def case_files(r, on_image: bool, i: int) -> dict[str, bytes]:
        """What case i's folder holds after the session."""
        files = r.disk("B").files if on_image else r.files
        return {k.split("/", 1)[1]: v for k, v in files.items() if k.startswith(f"N{i}/")}


class NamesDosReadsOtherwise(NameSessions):
    NAMES = ALIASES

    def test_refused_and_nothing_made(self):
        def check(r, group):
            _label, on_image, numbers, _mode = group
            disk = r.disk("B") if on_image else None
            for i in numbers:
                typed = self.typed(self.NAMES[i], i, on_image)
                with self.subTest(name=typed, image=on_image):
                    self.assertEqual(r.status[str(i)], 4, r.text(f"O{i}.TXT")[-80:])
                    self.assertTrue(r.text(f"O{i}.TXT").endswith(
                        f"\r\n\r\nKRTRUN: Error opening/creating {typed} save file.\r\n"))
                    self.assertIsNone(r.file(f"L{i}.LOG"), "the game ran")
                    self.assertEqual(self.case_files(r, on_image, i), self.folder())
            if on_image:
                self.assertEqual(sorted(k for k in disk.files if "/" not in k), [], "a file made in the root")
                self.assertEqual(disk.dirs, {f"N{i}" for i in numbers} | {f"N{i}/SUB" for i in numbers})

        self.on_each_case(self.groups(), self.build, check, workers=4)


class TheListAndProgramsByNamesDosPacks(NamesDosReadsOtherwise):
    """The list and the programs under names that DOS packs into theirs (in
    its 8.3 form: blanks dropped, each part cut to 8 and 3, in capitals),
    KRTRUN, the game and the list in the case's folder and run from there
    (N{i} plays the game's directory). A kernel that answers INT 21h AH=60h
    with the blanks kept (FreeDOS: C:\\GAMES\\KRT .SCO), while its open
    finds KRT.SCO, lets them through: the list is deleted as a short slot or
    overwritten by the kept record. Each must be refused with code 4 and the
    name as typed before anything is touched."""

    NAMES = ["KRT .SCO", "KRT  .SCO", "krt .sco", "B:KRT .SCO", "..\\N{i}\\KRT .SCO", "KRT.EX E", "GAME.CO M"]
    OWN_PROGRAMS = True


class TheSameWithoutDosAnswer(TheListAndProgramsByNamesDosPacks):
    """The same, and the programs' own names, where INT 21h AH=60h answers
    nothing: a resident program (SPY21) fails the call, or takes it and
    writes nothing, as a redirector that does not pass it on. The names
    must be judged in the same 8.3 form without DOS's answer."""

    NAMES = TheListAndProgramsByNamesDosPacks.NAMES + ["KRT.EXE", "krt.exe.", ".\\KRT.EXE", "KRT.COM"]
    MODES = ("canonical fail", "canonical keep")

    def test_other_names_are_taken(self):
        # Without DOS's answer a name that is no program's or the list's is
        # a slot as ever.
        def build(mode):
            s = Scenario(programs=Scenario.programs + ("SPY21.EXE",)).file("KRT.SCO", ACE_LIST)
            s.file("ANNA", SLOT).file("IN.TXT", "ANNA\r\ny").file("IN2.TXT", "NEW\r\ny")
            s.line("SPY21")
            s.line(f"SPY21 {mode}")
            s.run("KRTRUN score=500 < IN.TXT > OUT.TXT", "anna")
            return s.run("KRTRUN score=300 log=C:\\NEW.LOG < IN2.TXT > OUT2.TXT", "new")

        def check(r, mode):
            self.assertEqual(r.status, {"anna": 0, "new": 0})
            self.assertEqual(r.file("ANNA")[12:17], b"Anna\0")
            self.assertEqual(r.file("ANNA")[44:46], (500).to_bytes(2, "little"))
            self.assertEqual(len(r.file("NEW")), 65)
            self.assertEqual([name for name, _s in ranked(r.file("KRT.SCO"))], ["Ace", "Anna", "Rookie"])

        self.on_each_case(self.MODES, build, check, workers=2, label=lambda mode: mode)


class NamesSomeDosReadsAsTheListOrAProgram(NameSessions):
    """Names that do not pack into the list's or a program's in the form
    the checks make (blanks dropped, then cut to 8.3), yet reach it where
    INT 21h AH=60h answers nothing (SPY21) on a DOS that reads them
    otherwise: a kernel that keeps blanks cuts "KRT     X.SCO" to its first
    8 characters, KRT and five blanks, which is KRT (FreeDOS); and DOS's
    table of capitals for file names turns letters above 127 into plain
    ones (code page 437: \xa2 and \x95, o with an accent, are O; \x82 and
    \x88 are E), so "KRT.SC\xa2" is KRT.SCO and "KRT.\x82X\x82" KRT.EXE.
    A DOS that reads them as files of their own may take them as slots.

    What must hold: the list, the programs and the other pilot's slot are
    never written: a name is either refused with code 4 before anything is
    touched, or it is a slot of its own, holding the kept game, which is
    ranked into the whole list."""

    NAMES = ["KRT     X.SCO", "krt     xy.sco", "KRT.SC\xa2", "KRT.SC\x95", "KRT.\x82X\x82", "KRTRUN.\x88X\x88",
             "GAME.C\xa2M"]
    OWN_PROGRAMS = True
    MODES = ("canonical fail", "canonical keep")

    def test_the_list_and_the_programs_stay_whole(self):
        def check(r, group):
            _label, on_image, numbers, _mode = group
            for i in numbers:
                typed = self.typed(self.NAMES[i], i, on_image)
                with self.subTest(name=typed, image=on_image):
                    out = r.text(f"O{i}.TXT")
                    after = self.case_files(r, on_image, i)
                    if r.status[str(i)] == 4:
                        self.assertTrue(out.endswith(f"\r\n\r\nKRTRUN: Error opening/creating {typed} save file.\r\n"))
                        self.assertIsNone(r.file(f"L{i}.LOG"), "the game ran")
                        self.assertEqual(after, self.folder())
                        continue
                    self.assertEqual(r.status[str(i)], 0, out[-80:])
                    before = self.folder()
                    for name in sorted(set(before) - {"KRT.CFG", "KRT.SCO"}):
                        self.assertEqual(after.get(name), before[name], f"{name} written")
                    self.assertEqual(ranked(after["KRT.SCO"]), [("Ace", 900), ("Rookie", 500)], "the list")
                    new = sorted(set(after) - set(before))
                    self.assertEqual(len(new), 1, f"the slot: {new}")
                    self.assertEqual(after[new[0]], after["KRT.CFG"], "the slot does not hold the kept game")

        self.on_each_case(self.groups(), self.build, check, workers=4)


class DirectoriesByOtherNames(NamesDosReadsOtherwise):
    """Slot names that are a directory, or nothing, in forms DOS also reads:
    dots alone (DOSBox takes ... for two levels up), forward slashes, a
    blank or a dot behind the last backslash, a directory's own name
    without its backslash, runs of backslashes. Each typed in a folder of
    its own that holds a directory SUB. What must hold: each is refused
    with code 4 and its name as typed, the game does not run, and no file
    is made beside the directory of that name, in the folder or the root."""

    NAMES = [
        "B:..", ".", "..", "...", "....", "\\.\\", "B:\\..", ".\\", "B:.\\",
        "B:/", "/", "/.", "SUB/", "B:SUB/",
        "SUB", "B:SUB", "SUB\\.", "SUB\\ ", "SUB\\ .", "SUB\\..\\SUB", "\\N{i}",
        "SUB\\\\", "B:\\\\", "\\" * 64, " ",
    ]


if __name__ == "__main__":
    unittest.main()
