"""The shell's list on the screen: columns, the highlighted row, the new-best
line, redirected standard output, the start attribute, a graphics screen,
the bottom row and fields without a zero byte."""

from __future__ import annotations

import unittest

from .base import Scenario
from .fixtures import HEADER, entry, row, shown_rows
from .shell_runs import KEEP_PROMPT, NEW_BEST, ROW_WIDTH, ShellCase

A900 = entry("Alpha", 900)
B800 = entry("Bravo", 800)
WIDE = entry("ABCDEFGHIJKLMNOPQRSTUVWXYZ1234", 7, 1, 4, "East Germany")
# Eight pilots, the widest texts and one more: a new best puts WIDE on row 10.
FULL = [entry(f"Pilot{k}", 1100 - 100 * k) for k in range(1, 9)] + [WIDE, entry("Last", 5)]
ZED = entry("Zed", 5000, 0, 1)
AFTER_BEST = ZED + b"".join(FULL[:9])


class Columns(ShellCase):
    """The row model that every screen and file comparison here uses, pinned
    to its columns; the DOS runs below show this row 10 on the screen."""

    def test_rows_fill_their_columns(self):
        # The widest texts and a score of 7, on row 10: nothing shifts.
        text = shown_rows(AFTER_BEST)[9]
        self.assertEqual(text, row(10, "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234", "East Germany", "Very Hard", 7))
        self.assertEqual(len(text), ROW_WIDTH)
        self.assertEqual((text[:4], text[4:34], text[34], text[35:47]),
                         ("10. ", "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234", " ", "East Germany"))
        self.assertEqual((text[47:49], text[49:58], text[58:61], text[61:66], text[66]),
                         ("  ", "Very Hard", "   ", "    7", " "))
        for word, col in (("Name", 4), ("Country", 35), ("Level", 49), ("Score", 61)):
            self.assertEqual(HEADER.index(word), col)


class OnTheConsole(ShellCase):
    """Standard output on the screen too: prompt, header, rows, closing line feed."""

    def test_list_follows_the_keep_question(self):
        def build():
            s = Scenario().file("KRT.SCO", A900 + B800)
            s.line("CLS")
            s.keys("ANNA~y")
            s.run("KRTRUN name=Dan score=850")
            return s.screen("end")

        def check(r):
            screen = r.screens["end"]
            q = screen.find_row("Save this game (y/n): y")
            self.assertGreater(q, 0)
            self.assertEqual(screen.lines()[q:q + 4], ["Save this game (y/n): y", "", HEADER, ""])
            rows = shown_rows(A900 + entry("Dan", 850, 0, 1) + B800)
            self.assertListOnScreen(screen, q + 4, rows, 2)
            self.assertNewBest(screen, 0, False)
            # The closing line feed, then the cursor below it.
            self.assertEqual(screen.row_text(q + 7), "")
            self.assertEqual(screen.cursor, (q + 8, 0))
            self.assertEqual(r.status["run1"], 0)

        self.on_each_backend(build, check)

    def test_new_best_on_a_full_list_scrolls_the_screen(self):
        def build():
            s = Scenario().file("KRT.SCO", b"".join(FULL))
            s.line("CLS")
            s.keys("ANNA~y")
            s.run("KRTRUN name=Zed score=5000")
            return s.screen("end")

        def check(r):
            screen = r.screens["end"]
            n = screen.find_row(NEW_BEST)
            self.assertGreater(n, 0)
            self.assertEqual(screen.lines()[n - 2:n + 4],
                             ["Save this game (y/n): y", "", NEW_BEST, "", HEADER, ""])
            self.assertNewBest(screen, n - 1, True)
            self.assertListOnScreen(screen, n + 4, shown_rows(AFTER_BEST), 1)
            # The rows and the closing line feed pushed everything up to the bottom.
            self.assertEqual(n + 4 + 9, 22)
            self.assertEqual(screen.lines()[23:], ["", ""])
            self.assertEqual(screen.cursor, (24, 0))

        self.on_each_backend(build, check)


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


class StartAttribute(ShellCase):
    """The attribute under the cursor at start, blink cleared, gives the rows'
    colours; only the intensity changes."""

    CASES = [
        # (VIDEO words, first row of the output, normal, high)
        ("fill=17", 0, 0x17, 0x1F),
        ("fill=1F", 0, 0x17, 0x1F),
        ("fill=87", 0, 0x07, 0x0F),
        ("fill=07 at=3,0 put=9E", 3, 0x16, 0x1E),
    ]

    def test_rows_keep_the_start_colours(self):
        for words, top, normal, high in self.CASES:
            with self.subTest(words):
                def build(words=words):
                    s = Scenario().file("KRT.SCO", A900 + B800).file("IN.TXT", "\r\n")
                    s.line(f"VIDEO {words}")
                    s.run("KRTRUN name=Zed score=1000 < IN.TXT > OUT.TXT")
                    return s.screen("end")

                def check(r, top=top, normal=normal):
                    screen = r.screens["end"]
                    first = self.assertNewBest(screen, top, True, normal)
                    rows = shown_rows(entry("Zed", 1000, 0, 1) + A900 + B800)
                    self.assertListOnScreen(screen, first, rows, 1, normal)

                self.on_each_backend(build, check)

    def test_colours_the_game_leaves_are_not_taken(self):
        def build():
            s = Scenario().file("KRT.SCO", A900 + B800).file("IN.TXT", "\r\n")
            s.line("VIDEO fill=17")
            # The game clears the screen in yellow on red (0x4E) and leaves it so.
            s.run("KRTRUN name=Zed score=1000 paint=78 < IN.TXT > OUT.TXT")
            return s.screen("end")

        def check(r):
            screen = r.screens["end"]
            first = self.assertNewBest(screen, 0, True, 0x17)
            self.assertListOnScreen(screen, first, shown_rows(entry("Zed", 1000, 0, 1) + A900 + B800), 1, 0x17)
            self.assertEqual(screen.attr(24, 0), 0x4E, "the game did not paint the screen")

        self.on_each_backend(build, check)

    def test_graphics_screen_is_switched_to_text(self):
        def build():
            s = Scenario().file("KRT.SCO", A900 + B800).file("IN.TXT", "\r\n")
            s.line("VIDEO mode=13")
            s.run("KRTRUN name=Dan score=850 < IN.TXT > OUT.TXT")
            return s.screen("end")

        def check(r):
            screen = r.screens["end"]
            self.assertEqual((screen.mode, screen.columns), (3, 80))
            self.assertListOnScreen(screen, 0, shown_rows(A900 + entry("Dan", 850, 0, 1) + B800), 2)
            self.assertEqual(screen.lines()[3:], [""] * 22)
            self.assertEqual(r.status["run1"], 0)

        self.on_each_backend(build, check)


class BottomRow(ShellCase):
    def test_row_on_the_bottom_row_scrolls_and_frees_a_row_in_its_attribute(self):
        def build():
            s = Scenario().file("KRT.SCO", A900).file("IN.TXT", "\r\n")
            s.line("VIDEO fill=17 at=23,0")
            s.run("KRTRUN name=Dan score=850 < IN.TXT > OUT.TXT")
            return s.screen("end")

        def check(r):
            screen = r.screens["end"]
            # Alpha was written on row 23, Dan on row 24; Dan's line feed scrolled.
            self.assertListOnScreen(screen, 22, shown_rows(A900 + entry("Dan", 850, 0, 1)), 2, 0x17)
            self.assertEqual(screen.row_text(24), "")
            self.assertEqual({screen.attr(24, c) for c in range(80)}, {0x1F})
            self.assertEqual({screen.attr(21, c) for c in range(80)}, {0x17})
            self.assertEqual(screen.cursor, (24, 0))

        self.on_each_backend(build, check)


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
