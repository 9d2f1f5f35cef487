"""A game that leaves the shell's directories in a state it cannot simply
go back from.

- The game renames the directory KRTRUN started in (INT 21h AH=56h renames
  directories too) and leaves the root current. KRTRUN cannot go back; it
  must not take what it finds where the game left it (another pilot's
  krt.cfg in the root) for the player's game, nor make a slot there.
- A slot named by a drive and no directory (B:ANNA) counts from that
  drive's current directory, which is the machine's, not the shell's: the
  game may change it without changing the drive. The slot read before the
  game and the one written after it must be the same file.
- Sound today, kept as a guard: KRTRUN started in a directory at DOS's
  limit (63 characters after C:\\) comes back to it.
"""

from __future__ import annotations

import unittest

from bench import fat
from . import robust_model as model
from .base import DosTestCase, Scenario
from .fixtures import entries, entry, ranked, record

LIST = entry("Ace", 900)
OLD = record("Old", score=7) + b"c" * 5
SLOT = record("Anna", score=40, medals=2) + b"s" * 35
# Another pilot's records where the game goes: never the player's.
STRANGER = record("Stranger", score=3000, medals=9)
OTHER_SLOT = record("Other", score=11) + b"o" * 7
KEPT = model.game_record(SLOT[:model.RECORD], {"score": "500"}) + SLOT[model.RECORD:]
# Six parts of 8 and one of 5.3: 63 characters, DOS's most below C:\.
LONG = "\\".join(["ABCDEFGH"] * 6 + ["ABCDE.FGH"])


def from_play(dirdo: str) -> Scenario:
    """KRTRUN started in C:\\PLAY with Anna's slot there; the game runs
    DIRDO with these words, then writes its record and leaves the root
    current."""
    s = Scenario(programs=Scenario.programs + ("DIRDO.EXE",))
    s.file("KRT.SCO", LIST).file("PLAY\\KRT.CFG", OLD).file("PLAY\\ANNA", SLOT).file("IN.TXT", b"ANNA\r\ny")
    s.file("DIRDO.TXT", dirdo)
    s.line("SET PATH=C:\\;Z:\\")
    s.line("CD \\PLAY")
    return s.run("C:\\KRTRUN score=500 log=C:\\GAME.LOG run=C:\\DIRDO.EXE cd=C:\\ < C:\\IN.TXT > C:\\OUT.TXT",
                 "krtrun")


class LeftInAPlaceItCannotLeave(DosTestCase):
    @staticmethod
    def renamed() -> Scenario:
        # Into the root, the start renamed, back into it under its new name
        # to write the record; the stranger's krt.cfg waits in the root.
        return from_play("cd=C:\\ ren=C:\\PLAY,C:\\GONE cd=C:\\GONE").file("KRT.CFG", STRANGER)

    def test_a_renamed_start_directory(self):
        # Fails today on both DOSes: status 0, the stranger's krt.cfg stored
        # as a new slot C:\ANNA and ranked first (3000).
        def check(r):
            self.assertEqual(r.game_log("GAME.LOG")["run"], "0")
            self.assertEqual(r.file("GONE\\KRT.CFG")[:model.RECORD], KEPT[:model.RECORD], "the game wrote no record")
            self.assertEqual(r.file("KRT.CFG"), STRANGER)
            self.assertIsNone(r.file("ANNA"), "a slot made where the game left off")
            self.assertNotIn("Stranger", [n for n, _s, _m, _l in entries(r.file("KRT.SCO"))],
                             "another pilot's record ranked as the player's game")

        self.on_each_backend(self.renamed, check)

    def drive_relative(self) -> Scenario:
        s = Scenario()
        s.disk("B", fat.Disk().file("ANNA", SLOT).file("SUB\\ANNA", OTHER_SLOT))
        s.file("KRT.SCO", LIST).file("KRT.CFG", OLD).file("IN.TXT", b"B:ANNA\r\ny")
        return s.run("KRTRUN score=500 cd=B:\\SUB < IN.TXT > OUT.TXT", "krtrun")

    def test_a_drive_relative_slot(self):
        # Fails today on both DOSes: B:\ANNA keeps the old pilot and the kept
        # game lands on B:\SUB\ANNA, another pilot's slot.
        def check(r):
            self.assertEqual(r.status, {"krtrun": 0})
            b = r.disk("B")
            self.assertEqual(b.files.get("SUB/ANNA"), OTHER_SLOT, "another pilot's slot written")
            self.assertEqual(b.files.get("ANNA"), KEPT, "the player's slot not kept")

        self.on_each_backend(self.drive_relative, check)

    def long_start(self) -> Scenario:
        s = Scenario()
        s.file("KRT.SCO", LIST).file("KRT.CFG", STRANGER)
        s.file(f"{LONG}\\KRT.CFG", OLD).file(f"{LONG}\\ANNA", SLOT).file("IN.TXT", b"ANNA\r\ny")
        s.line("SET PATH=C:\\;Z:\\")
        s.line(f"CD \\{LONG}")
        return s.run("C:\\KRTRUN score=500 log=C:\\GAME.LOG cd=C:\\ < C:\\IN.TXT > C:\\OUT.TXT", "krtrun")

    def test_a_start_directory_at_the_limit(self):
        def check(r):
            self.assertEqual(r.status, {"krtrun": 0})
            self.assertEqual(r.file(f"{LONG}\\ANNA"), KEPT)
            self.assertEqual(r.file("KRT.CFG"), STRANGER)
            self.assertIsNone(r.file("ANNA"))
            self.assertEqual(ranked(r.file("KRT.SCO")), [("Ace", 900), ("Anna", 500)])

        self.on_each_backend(self.long_start, check)


if __name__ == "__main__":
    unittest.main()
