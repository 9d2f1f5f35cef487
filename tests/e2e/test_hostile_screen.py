"""The screen a game leaves behind, and one the player started in: a
graphics mode, 40 columns, 43 or 50 rows, another display page, the cursor
below the last row or hidden. KRTRUN reads the screen once, before the
game, and then asks its question and shows its list on whatever screen the
game left.

What must hold on any of them: the keep question, the header and the rows
stand one after another on the visible text screen, each row whole (in 40
columns a row takes two lines, as when KRTRUN starts in 40 columns), the
new entry's row in high intensity.
"""

from __future__ import annotations

import dataclasses
import unittest

from .base import DosTestCase, Scenario
from .fixtures import entry
from .robust_model import HEADER, shown_rows

LIST = entry("Ace", 900) + entry("Bob", 300)
# The game's pilot ranks between them: row 2 is the highlighted one.
ROWS = shown_rows(entry("Ace", 900) + entry("Rookie", 500, lvl=1) + entry("Bob", 300))
HIGHLIGHT = 2
QUESTION = "Save this game (y/n): y"


@dataclasses.dataclass
class FullScreen:
    """SCRROWS's dump: mode, columns, rows, cursor, page, cursor shape, cells."""

    mode: int
    columns: int
    rows: int
    cursor: tuple[int, int]
    page: int
    cells: bytes

    @classmethod
    def parse(cls, data: bytes) -> "FullScreen":
        return cls(data[0], data[1], data[2], (data[3], data[4]), data[5], data[8:])

    def line(self, row: int) -> str:
        start = 2 * row * self.columns
        return bytes(self.cells[start:start + 2 * self.columns:2]).decode("latin-1")

    def attr(self, index: int) -> int:
        return self.cells[2 * index + 1]


def expected_stream(columns: int, rows: list[str]) -> tuple[str, list[int]]:
    """The cells from the question's row on, up to the last list row, as
    DOS and KRTRUN write those lines on a screen this wide (a line as wide
    as the screen wraps, and its line end then takes a row of its own); and
    where each list row starts in them."""
    stream, starts = "", []
    for i, text in enumerate([QUESTION, "", HEADER, ""] + rows):
        if i >= 4:
            starts.append(len(stream))
        lines = len(text) // columns + 1
        stream += text.ljust(lines * columns)
    return stream, starts


def list_on_screen(listed: bytes, score: int, words: str, before: list[str], helpers=()) -> Scenario:
    """A kept game of this score ranked into the list on whatever screen the
    batch lines before it and the game's words leave, then the whole screen
    dumped to SCREEN.BIN."""
    s = Scenario(programs=Scenario.programs + ("SCRROWS.EXE",) + tuple(helpers), timeout=45)
    s.file("KRT.SCO", listed)
    s.line("CLS")
    for line in before:
        s.line(line)
    s.keys("ANNA~y")
    s.run(f"KRTRUN score={score} {words}", "krtrun")
    s.line("SCRROWS C:\\SCREEN.BIN")
    return s


class ScreenLeftBehind(DosTestCase):
    CASES = [
        # (what, the game's extra words, batch lines before KRTRUN)
        ("a graphics mode (13h)", "mode=19", []),
        ("CGA graphics (04h)", "mode=4", []),
        ("40 columns", "mode=1", []),
        ("50 rows, the cursor on row 40", "rows=50 cursor=40,0", []),
        ("43 rows, the cursor on row 38", "rows=43 cursor=38,0", []),
        ("the cursor below the last row", "cursor=30,0", []),
        # The player's own 50-row screen, left by a game run before KRTRUN.
        ("started in 50 rows", "", ["KRT write=keep log=NUL rows=50 cursor=40,0"]),
        # Sound today, kept as a guard.
        ("display page 1", "page=1", []),
        ("the cursor hidden, a blinking attribute", "paint=135 cursor=off", []),
    ]

    @staticmethod
    def build(words: str, before: list[str]) -> Scenario:
        return list_on_screen(LIST, 500, words, before)

    def test_question_and_list_stand_whole_on_the_screen(self):
        self.on_each_case(self.CASES, lambda case: self.build(*case[1:]), lambda r, _case: self.check(r), workers=4)

    def check(self, r) -> None:
        self.assertEqual(r.status, {"krtrun": 0})
        s = FullScreen.parse(r.file("SCREEN.BIN"))
        self.assertIn(s.mode, (0, 1, 2, 3, 7), "not a text mode")
        visible = [s.line(row) for row in range(s.rows)]
        where = [row for row, text in enumerate(visible) if text.startswith(QUESTION)]
        self.assertTrue(where, "the keep question is not on the screen:\n" + "\n".join(t.rstrip() for t in visible))
        top = where[-1]
        stream = "".join(visible[top:])
        want, starts = expected_stream(s.columns, ROWS)
        self.assertEqual(stream[:len(want)], want, "\n".join(t.rstrip() for t in visible))
        # Each row's first cell: only the new entry's in high intensity.
        for i, start in enumerate(starts):
            attr = s.attr(top * s.columns + start)
            self.assertEqual(bool(attr & 0x08), i + 1 == HIGHLIGHT, f"row {i + 1}: attribute {attr:02X}")


if __name__ == "__main__":
    unittest.main()
