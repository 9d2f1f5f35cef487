"""The shell's list on the screen: columns, the highlighted row, the new-best
line, redirected standard output, the start attribute, a graphics screen,
the bottom row and fields without a zero byte."""

from __future__ import annotations

import unittest

from bench import backends
from .base import Scenario
from .fixtures import entry
from .model_rows import row, shown_rows
from .model_texts import HEADER, NEW_BEST, ROW_WIDTH
from .shell_runs import KEEP_PROMPT, ShellCase

A900 = entry("Alpha", 900)
B800 = entry("Bravo", 800)
WIDE = entry("ABCDEFGHIJKLMNOPQRSTUVWXYZ1234", 7, 1, 4, "East Germany")
# Eight pilots, the widest texts and one more: a new best puts WIDE on row 10.
FULL = [entry(f"Pilot{k}", 1100 - 100 * k) for k in range(1, 9)] + [WIDE, entry("Last", 5)]
ZED = entry("Zed", 5000, 0, 1)
AFTER_BEST = ZED + b"".join(FULL[:9])


class Columns(ShellCase):
    """Both programs lay a row out in the same columns, under the header's
    words: the widest texts and a score of 7, on row 10, shift nothing. The
    row model every other comparison here uses is held to the same."""

    WIDEST = "10. ABCDEFGHIJKLMNOPQRSTUVWXYZ1234 East Germany  Very Hard       7 "

    def test_rows_fill_their_columns(self):
        def build():
            s = Scenario().file("KRT.SCO", b"".join(FULL)).file("IN.TXT", "\r\n")
            s.line("CLS")
            s.run("KRTRUN name=Zed score=5000 < IN.TXT > OUT.TXT", "shell")
            s.screen("shell")
            return s.run("KRTTOP > TOP.TXT", "viewer")

        def check(r):
            self.assertEqual(r.status, {"shell": 0, "viewer": 0})
            screen = r.screens["shell"]
            at = screen.find_row("10. ")
            self.assertGreaterEqual(at, 0, "\n".join(screen.lines()))
            on_screen = "".join(screen.char(at, c) for c in range(ROW_WIDTH))
            listed = [line for line in r.text("TOP.TXT").split("\r\n") if line.startswith("10. ")]
            self.assertEqual(listed, [self.WIDEST])
            for text in (on_screen, listed[0]):
                self.assertEqual((text[:4], text[4:34], text[34], text[35:47]),
                                 ("10. ", "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234", " ", "East Germany"))
                self.assertEqual((text[47:49], text[49:58], text[58:61], text[61:66], text[66]),
                                 ("  ", "Very Hard", "   ", "    7", " "))
            # Nothing of the row past its last column.
            self.assertEqual(screen.row_text(at), self.WIDEST.rstrip())
            self.assertEqual(shown_rows(AFTER_BEST)[9], self.WIDEST)
            for out in (r.text("OUT.TXT"), r.text("TOP.TXT")):
                self.assertIn("\r\n" + HEADER + "\r\n", out)
            for word, col in (("Name", 4), ("Country", 35), ("Level", 49), ("Score", 61)):
                self.assertEqual(HEADER.index(word), col)

        self.on_each_backend(build, check)


class OnTheConsole(ShellCase):
    """Standard output on the screen too: the answer, the new-best line, the
    header, the rows, the closing line feed, then the cursor."""

    QUESTION = "Save this game (y/n): y"
    CASES = [
        # (what, the list before, the game's words, the list after, the new
        #  entry's position, whether the list reaches the bottom row)
        ("the list follows the keep question", A900 + B800, "name=Dan score=850",
         A900 + entry("Dan", 850, 0, 1) + B800, 2, False),
        ("a new best on a full list scrolls the screen", b"".join(FULL), "name=Zed score=5000", AFTER_BEST, 1, True),
    ]

    def test_list_after_the_answer(self):
        def build(case):
            _what, before, words, *_ = case
            s = Scenario().file("KRT.SCO", before)
            s.line("CLS")
            s.keys("ANNA~y")
            s.run(f"KRTRUN {words}", "krtrun")
            return s.screen("end")

        def check(r, case):
            _what, _before, _words, after, position, bottom = case
            self.assertEqual(r.status["krtrun"], 0)
            self.assertEqual(r.file("KRT.SCO"), after)
            screen = r.screens["end"]
            q = screen.find_row(self.QUESTION)
            self.assertGreater(q, 0)
            best = [NEW_BEST, ""] if position == 1 else []
            rows = shown_rows(after)
            lines = [self.QUESTION, ""] + best + [HEADER, ""] + [t.rstrip() for t in rows] + [""]
            self.assertEqual(screen.lines()[q:q + len(lines)], lines)
            self.assertNewBest(screen, q + 1, position == 1)
            self.assertListOnScreen(screen, q + 4 + len(best), rows, position)
            # The closing line feed, then the cursor below it: on the bottom
            # row when the list pushed everything up to it.
            self.assertEqual(screen.cursor, (q + len(lines), 0))
            self.assertEqual(screen.row_text(q + len(lines)), "")
            self.assertEqual(q + len(lines) == 24, bottom)

        self.on_each_case(self.CASES, build, check)


class Redirected(ShellCase):
    def test_file_gets_header_and_line_feed_and_the_screen_the_rows(self):
        def build():
            s = Scenario().file("KRT.SCO", b"".join(FULL)).file("IN.TXT", "ANNA\r\ny")
            s.line("CLS")
            s.run("KRTRUN name=Zed score=5000 < IN.TXT > OUT.TXT")
            return s.screen("end")

        def check(r):
            out = r.text("OUT.TXT")
            self.assertTrue(out.endswith(KEEP_PROMPT + "y\r\n" + "\r\n" + HEADER + "\r\n\r\n" + "\r\n"), out[-120:])
            self.assertRedirectedList(out, True)
            self.assertNotIn(NEW_BEST, out)
            self.assertEqual(r.file("KRT.SCO"), AFTER_BEST)
            screen = r.screens["end"]
            top = self.assertNewBest(screen, 0, True)
            self.assertListOnScreen(screen, top, shown_rows(AFTER_BEST), 1)
            self.assertEqual(screen.lines()[top + 10:], [""] * (25 - top - 10))
            self.assertEqual(screen.cursor, (top + 10, 0))

        self.on_each_backend(build, check)


class ScreenAtStart(ShellCase):
    """The attribute under the cursor at start, blink cleared, gives the rows'
    colours, only the intensity changes, whatever the game leaves; a graphics
    screen is switched to text first; a row on the bottom row scrolls the
    screen. Redirected output: the screen holds only the new-best line and
    the rows."""

    CASES = [
        # (what, VIDEO words, the game's words, the list before, the list after,
        #  its first row on the screen, the normal attribute, the highlighted position,
        #  rows wholly in an attribute of their own)
        ("blue", "fill=17", "name=Zed score=1000", A900 + B800, entry("Zed", 1000, 0, 1) + A900 + B800,
         0, 0x17, 1, {}),
        ("bright blue", "fill=1F", "name=Zed score=1000", A900 + B800, entry("Zed", 1000, 0, 1) + A900 + B800,
         0, 0x17, 1, {}),
        ("blinking grey", "fill=87", "name=Zed score=1000", A900 + B800, entry("Zed", 1000, 0, 1) + A900 + B800,
         0, 0x07, 1, {}),
        ("the cursor's cell, not the screen's", "fill=07 at=3,0 put=9E", "name=Zed score=1000", A900 + B800,
         entry("Zed", 1000, 0, 1) + A900 + B800, 3, 0x16, 1, {}),
        # The game clears the screen in yellow on red (0x4E) and leaves it so.
        ("the game's colours are not taken", "fill=17", "name=Zed score=1000 paint=78", A900 + B800,
         entry("Zed", 1000, 0, 1) + A900 + B800, 0, 0x17, 1, {24: 0x4E}),
        ("a graphics screen", "mode=13", "name=Dan score=850", A900 + B800, A900 + entry("Dan", 850, 0, 1) + B800,
         0, 0x07, 2, {}),
        # Alpha is written on row 23, Dan on row 24; Dan's line feed scrolls
        # and frees a row in Dan's attribute.
        ("the bottom row", "fill=17 at=23,0", "name=Dan score=850", A900, A900 + entry("Dan", 850, 0, 1),
         22, 0x17, 2, {24: 0x1F, 21: 0x17}),
    ]

    def test_rows_keep_the_start_colours(self):
        def build(case):
            _what, video, words, before, *_ = case
            s = Scenario().file("KRT.SCO", before).file("IN.TXT", "\r\n")
            s.line(f"VIDEO {video}")
            s.run(f"KRTRUN {words} < IN.TXT > OUT.TXT", "krtrun")
            return s.screen("end")

        def check(r, case):
            _what, _video, _words, _before, after, top, normal, position, own = case
            self.assertEqual(r.status["krtrun"], 0)
            self.assertEqual(r.file("KRT.SCO"), after)
            screen = r.screens["end"]
            self.assertEqual((screen.mode, screen.columns), (3, 80))
            first = self.assertNewBest(screen, top, position == 1, normal)
            rows = shown_rows(after)
            self.assertListOnScreen(screen, first, rows, position, normal)
            shown = set(range(top, first + len(rows)))
            self.assertEqual([screen.row_text(k) for k in range(25) if k not in shown], [""] * (25 - len(shown)))
            self.assertEqual(screen.cursor, (min(first + len(rows), 24), 0))
            for k, attribute in own.items():
                self.assertEqual({screen.attr(k, c) for c in range(80)}, {attribute}, f"row {k}")

        # Not every DOS's shell survives a graphics screen at the prompt.
        self.on_each_case(self.CASES, build, check, workers=2,
                          needs=lambda case: (backends.GRAPHICS_AT_PROMPT,) if case[1] == "mode=13" else ())


class DamagedFields(ShellCase):
    def test_fields_without_zero_byte_keep_the_columns(self):
        damaged = b"N" * 31 + b"C" * 13 + b"L" * 10 + b"\x41\x42" + (300).to_bytes(2, "little")

        def build():
            s = Scenario().file("KRT.SCO", damaged + A900).file("IN.TXT", "\r\n")
            s.line("CLS")
            # Not ranked, so the list is shown as the file holds it.
            s.run("KRTRUN score=0 < IN.TXT > OUT.TXT")
            return s.screen("end")

        def check(r):
            rows = [row(1, "N" * 30, "C" * 12, "L" * 9, 300), row(2, "Alpha", "Libya", "Very Easy", 900)]
            self.assertEqual(shown_rows(damaged + A900), rows)
            self.assertListOnScreen(r.screens["end"], 0, rows, 0)
            self.assertEqual(r.file("KRT.SCO"), damaged + A900)
            self.assertEqual(r.status["run1"], 0)

        self.on_each_backend(build, check)


if __name__ == "__main__":
    unittest.main()
