"""Slot names DOS reads in surprising ways, beyond the robustness tables.

- Control characters (typed through redirected input, or as Ctrl-P, Tab,
  Esc at the console): the FAT rules for short names allow no byte below
  20h. DOSBox-X makes a slot whose name shows as another (the player sees
  ANNA, the slot is Ctrl-P ANNA), and on a FAT image ANNA and a Tab
  empties the slot ANNA itself. Such a name is refused with code 4 before
  anything is touched, on a FAT image as on a folder from the host.
  The message shows the name: a control character in it acts on the
  console (DOSBox 0.74's ANSI took Esc and the letter behind it, so the
  refused Esc ANNA showed as "Error opening/creating NNA save file."; a
  backspace erases the letter before it), so none may reach the output.
- Device names with an extension or a path (CON.TXT, \\DEV\\NUL and the
  like): refused as the bare names are (sound today, kept as a guard).
- A second drive letter on the programs' folder (SUBST D: C:\\BIN): both
  DOSes resolve D:KRT.SCO to D:\\KRT.SCO, which is not the list's
  C:\\BIN\\KRT.SCO by name, so the list is taken for a slot: its first 65
  bytes become the pilot, and a kept game without a score writes the record
  over them.
"""

from __future__ import annotations

import unittest

import bench
from bench import backends, fat
from . import robust_model as model
from .base import DosTestCase, Scenario
from .fixtures import entry, record
from .robust_batch import Batch, RobustCase, backend, tally

PROGRAMS = ("KRTRUN.EXE", "KRTTOP.EXE")
LIST = entry("Ace", 900) + entry("Bob", 300)
OLD = record("Old", score=7) + b"c" * 5
SLOT = record("Anna", score=40, medals=2) + b"s" * 35
START = {"KRT.SCO": LIST, "KRT.CFG": OLD, "ANNA": SLOT, "ALPHA.TXT": b"a" * 39}
GAME = "KRTRUN score=500 name=Kept"

CONTROL = ["\x10ANNA", "AN\x07NA", "\x1bANNA", "A\x08NNA", "ANNA\t", "\tANNA", "ANNA\x01", "AL\x0bPHA.TXT"]
DEVICES = ["CON.TXT", "LPT1.DAT", "NUL.EXE", "AUX.DAT", "PRN.", "CON.", "\\DEV\\NUL", "{drive}\\DEV\\CON"]


class RefusedNames(RobustCase):
    """One batch on a FAT image and one on a folder from the host; each name
    in a folder of its own, beside a slot, krt.cfg, the list and a short file."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.plans = {}
        for place in ("fat", "host"):
            b = Batch(disk=fat.Disk(kilobytes=2880) if place == "fat" else None)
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
    """KRTRUN and the list in C:\\BIN, the player in C:\\GAMES\\KRT, D: the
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
