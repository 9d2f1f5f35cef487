"""The screen a player starts KRTRUN on, against the one the game leaves:
40 columns and 50 rows, 80x50, monochrome (mode 7), black-and-white text
(mode 2). The list of ten entries takes more than 25 rows in 40 columns,
so that the rows must scroll within the screen there is.

What must hold: after the game the screen is in the mode and width KRTRUN
started on, its height the one that mode gives when the game changed it
(a taller screen the player made is not made again), and the question, the
header and every row stand one after another on it, the new entry's row
alone in high intensity.
"""

from __future__ import annotations

import unittest

from bench import backends
from .base import DosTestCase, Scenario
from .fixtures import entry
from .robust_model import shown_rows
from .test_hostile_screen import FullScreen, expected_stream, list_on_screen

LIST = b"".join(entry(f"Pilot{i}", 1000 - 50 * i) for i in range(9))
# The game's 720 ranks seventh; the tenth entry is the last one shown.
ROWS = shown_rows(b"".join(entry(f"Pilot{i}", 1000 - 50 * i) for i in range(6)) + entry("Rookie", 720, lvl=1)
                  + b"".join(entry(f"Pilot{i}", 1000 - 50 * i) for i in range(6, 9)))
HIGHLIGHT = 7


class StartScreens(DosTestCase):
    CASES = [
        # (what, the batch line before KRTRUN, the game's words, the start's
        # mode, columns and rows)
        # Mode 1 set again gives 25 rows: KRTRUN once wrote down to row 49
        # still, the last line off the screen.
        ("started in 40x50, the game leaves 40x25", "TEXT8 01 50", "mode=1", (1, 40, 25)),
        ("started in 80x50, the game leaves 80x25", "TEXT8 03 50", "mode=3", (3, 80, 25)),
        # Sound today, kept as guards.
        ("started in 40x50, the game leaves it", "TEXT8 01 50", "", (1, 40, 50)),
        ("started in 40x25, the game leaves 80x50", "VIDEO mode=01", "rows=50", (1, 40, 25)),
        ("started in mode 7, the game leaves mode 3", "VIDEO mode=07", "mode=3", (7, 80, 25)),
        ("started in mode 2, the game leaves 13h", "VIDEO mode=02", "mode=19", (2, 80, 25)),
    ]

    @staticmethod
    def build(before: str, words: str) -> Scenario:
        return list_on_screen(LIST, 720, words, [before], ("TEXT8.EXE",))

    def test_the_list_on_the_start_screen(self):
        # 43 rows take a VGA BIOS with the 350-line text mode.
        self.on_each_case(self.CASES, lambda case: self.build(case[1], case[2]),
                          lambda r, case: self.check(r, case[3]), workers=3,
                          needs=lambda case: (backends.TEXT_43_ROWS,) if case[1].endswith(" 43") else ())

    def check(self, r, start: tuple[int, int, int]) -> None:
        self.assertEqual(r.status, {"krtrun": 0})
        s = FullScreen.parse(r.file("SCREEN.BIN"))
        # Everything above the cursor, which stands below the last row, less
        # the blank rows behind the list: the whole stream where the screen
        # has room for it, else its end, the question scrolled off the top.
        above = "".join(s.line(row) for row in range(min(s.cursor[0], s.rows)))
        while above and not above[-s.columns:].strip():
            above = above[:-s.columns]
        want, starts = expected_stream(s.columns, ROWS)
        shown = "\n".join(above[i:i + s.columns].rstrip() for i in range(0, len(above), s.columns))
        room = len(want) <= len(above) or s.cursor[0] < s.rows - 1
        if room:
            self.assertIn(want, above, shown)
            offset = above.rindex(want)
        else:
            self.assertEqual(above, want[-len(above):], shown)
            offset = len(above) - len(want)
        for i, begin in enumerate(starts):
            if offset + begin >= 0:
                attr = s.attr(offset + begin)
                self.assertEqual(bool(attr & 0x08), i + 1 == HIGHLIGHT, f"row {i + 1}: attribute {attr:02X}")
        self.assertLess(s.cursor[0], s.rows, "the cursor is off the screen")
        self.assertEqual((s.mode, s.columns, s.rows), start, "not the screen KRTRUN started on")


if __name__ == "__main__":
    unittest.main()
