"""Screens that differ from the start in height alone: a game that loads
another font into the same text mode (the mode number stays, the rows
follow), one that changes only the BIOS's row count (0040:0084), a mode
set again without clearing (83h); and a player's own 43 or 50 rows that
the game leaves alone. And the screen when KRTRUN stops after the game
because its start directory is gone.

What must hold: the screen KRTRUN started on where the game left it so,
else the start's mode with the height that mode gives; the question, the
header and every row on it; and a stop after the game leaves no graphics
mode behind for the DOS prompt.
"""

from __future__ import annotations

import unittest

from bench import backends
from . import test_hostile_screen2 as screen2
from .base import DosTestCase, Scenario
from .fixtures import entry, record
from .test_hostile_screen import FullScreen


class HeightAlone(screen2.StartScreens):
    CASES = [
        # (what, the batch line before KRTRUN, the game's words, the mode,
        # columns and rows after)
        ("80x25, the game loads the 8x8 font", "VIDEO mode=03", "font=8", (3, 80, 25)),
        ("80x25, the game sets the BIOS's rows to 50", "VIDEO mode=03", "rowsbyte=50", (3, 80, 25)),
        ("80x25, the game sets the BIOS's rows to 20", "VIDEO mode=03", "rowsbyte=20", (3, 80, 25)),
        ("80x50, the game leaves it", "TEXT8 03 50", "", (3, 80, 50)),
        ("80x43, the game leaves it", "TEXT8 03 43", "", (3, 80, 43)),
        ("80x50, the game loads the 8x14 font", "TEXT8 03 50", "font=14", (3, 80, 25)),
        ("80x50, the game sets the BIOS's rows to 25", "TEXT8 03 50", "rowsbyte=25", (3, 80, 25)),
        ("40x50, the game loads the 8x16 font", "TEXT8 01 50", "font=16", (1, 40, 25)),
        ("40x50, the game sets mode 1 without clearing", "TEXT8 01 50", "mode=129", (1, 40, 25)),
    ]


OLD = record("Old", score=7)


class StopAfterTheGame(DosTestCase):
    def build(self) -> Scenario:
        s = Scenario(programs=Scenario.programs + ("DIRDO.EXE", "SCRROWS.EXE"))
        s.file("KRT.SCO", entry("Ace", 900)).file("PLAY\\KRT.CFG", OLD)
        s.file("DIRDO.TXT", "ren=C:\\PLAY,C:\\GONE cd=C:\\GONE")
        s.line("SET PATH=C:\\;Z:\\")
        s.line("CD \\PLAY")
        s.line("CLS")
        s.keys("ANNA~y")
        s.run("C:\\KRTRUN score=500 run=C:\\DIRDO.EXE cd=C:\\ mode=19", "krtrun")
        s.line("C:\\SCRROWS C:\\SCREEN.BIN")
        return s

    def test_the_start_directory_gone_and_a_graphics_mode(self):
        # Before the mend the message went out in mode 13h, and the DOS
        # prompt was left in it.
        def check(r):
            self.assertEqual(r.status, {"krtrun": 1})
            s = FullScreen.parse(r.file("SCREEN.BIN"))
            self.assertEqual((s.mode, s.columns), (3, 80), "not the text screen KRTRUN started on")
            shown = [s.line(row).rstrip() for row in range(s.rows)]
            self.assertIn("KRTRUN: Error opening/creating file KRT.CFG", shown)

        self.on_each_backend(self.build, check, needs=(backends.RENAME_CURRENT_DIR,))


if __name__ == "__main__":
    unittest.main()
