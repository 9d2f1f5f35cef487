"""Slot names as typed: the 64 characters kept and the rest cut, Ctrl-Z
ending the name, a slot that cannot be opened or created, device names
(bare, with an extension or a path), control characters, and the list
reached through a second drive letter. What DOS makes of names that are a
wildcard, the system's own files, another file's alias or a directory:
test_slot_names_wildcards and test_slot_names_aliases; every kind of name
in bulk: test_robust_names."""

from __future__ import annotations

import unittest

import bench
from bench import backends, cfg_seen, fat
from . import robust_model as model
from .base import DosTestCase, Scenario
from .fixtures import SLOT_AND_MORE, entry, record, with_score
from .robust_batch import Batch, RobustCase, backend, tally
from .shell_runs import KEEP_PROMPT, FailureCase, ShellCase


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


if __name__ == "__main__":
    unittest.main()
