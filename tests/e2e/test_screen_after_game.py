"""After the game: the screen. The one a game leaves behind (a graphics
mode, 40 columns, 43 or 50 rows, another display page, the cursor below the
last row or hidden, another font, the BIOS's row count changed alone), the
one the player started KRTRUN on, and the screen when KRTRUN stops after the
game because its start directory is gone.

What must hold: after the game the screen is the one KRTRUN started on
where the game left it so, else the start's mode and width with the height
that mode gives (a taller screen the player made is not made again); the
keep question, the header and every row stand one after another on the
visible text screen, each row whole (in 40 columns a row takes two lines),
the new entry's row alone in high intensity; and a stop after the game
leaves no graphics mode behind for the DOS prompt."""

from __future__ import annotations

import dataclasses
import unittest

from bench import backends
from .base import DosTestCase, Scenario
from .fixtures import entry, record
from .model_rows import shown_rows
from .model_texts import HEADER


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
    """The screen a game leaves behind. KRTRUN reads the screen before the
    game; after it, its question and its list stand whole on the visible
    text screen, whatever the game left."""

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


LONG_LIST = b"".join(entry(f"Pilot{i}", 1000 - 50 * i) for i in range(9))
# The game's 720 ranks seventh; the tenth entry is the last one shown.
LONG_ROWS = shown_rows(b"".join(entry(f"Pilot{i}", 1000 - 50 * i) for i in range(6)) + entry("Rookie", 720, lvl=1)
                  + b"".join(entry(f"Pilot{i}", 1000 - 50 * i) for i in range(6, 9)))
LONG_HIGHLIGHT = 7


class StartScreens(DosTestCase):
    """The screen a player starts KRTRUN on, against the one the game
    leaves: 40 columns and 50 rows, 80x50, monochrome (mode 7),
    black-and-white text (mode 2). The list of ten entries takes more than
    25 rows in 40 columns, so that the rows must scroll within the screen
    there is."""

    CASES = [
        # (what, the batch line before KRTRUN, the game's words, the start's
        # mode, columns and rows)
        # Mode 1 set again gives 25 rows: nothing may be written below them,
        # down to the 50 rows of the start.
        ("started in 40x50, the game leaves 40x25", "TEXT8 01 50", "mode=1", (1, 40, 25)),
        ("started in 80x50, the game leaves 80x25", "TEXT8 03 50", "mode=3", (3, 80, 25)),
        ("started in 40x50, the game leaves it", "TEXT8 01 50", "", (1, 40, 50)),
        ("started in 40x25, the game leaves 80x50", "VIDEO mode=01", "rows=50", (1, 40, 25)),
        ("started in mode 7, the game leaves mode 3", "VIDEO mode=07", "mode=3", (7, 80, 25)),
        ("started in mode 2, the game leaves 13h", "VIDEO mode=02", "mode=19", (2, 80, 25)),
    ]

    @staticmethod
    def build(before: str, words: str) -> Scenario:
        return list_on_screen(LONG_LIST, 720, words, [before], ("TEXT8.EXE",))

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
        want, starts = expected_stream(s.columns, LONG_ROWS)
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
                self.assertEqual(bool(attr & 0x08), i + 1 == LONG_HIGHLIGHT, f"row {i + 1}: attribute {attr:02X}")
        self.assertLess(s.cursor[0], s.rows, "the cursor is off the screen")
        self.assertEqual((s.mode, s.columns, s.rows), start, "not the screen KRTRUN started on")


class HeightAlone(StartScreens):
    """Screens that differ from the start in height alone: a game that
    loads another font into the same text mode (the mode number stays, the
    rows follow), one that changes only the BIOS's row count (0040:0084), a
    mode set again without clearing (81h); and a player's own 43 or 50 rows
    that the game leaves alone."""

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
        # The message goes out on the start's text screen, and the DOS
        # prompt is left there, not in mode 13h.
        def check(r):
            self.assertEqual(r.status, {"krtrun": 1})
            s = FullScreen.parse(r.file("SCREEN.BIN"))
            self.assertEqual((s.mode, s.columns), (3, 80), "not the text screen KRTRUN started on")
            shown = [s.line(row).rstrip() for row in range(s.rows)]
            self.assertIn("KRTRUN: Error opening/creating file KRT.CFG", shown)

        self.on_each_backend(self.build, check, needs=(backends.RENAME_CURRENT_DIR,))


if __name__ == "__main__":
    unittest.main()
