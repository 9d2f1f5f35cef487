"""KRTTOP in DOSBox: the list from the score file in its own directory, the
no-scores message, the missing file, the shell's own list, damaged bytes,
output to a device that does not answer."""

from __future__ import annotations

import random
import time
import unittest

import bench
from bench import backends
from .base import Scenario
from .fixtures import entry
from .model_rows import shown_rows
from .model_texts import HEADER
from .model_viewer import viewer_title
from .shell_runs import ShellCase, in_dir

NO_SCORES = "\r\nKRTTOP: No Scores found.\r\n"
MISSING = "\r\n\r\nKRTTOP: Error opening scores file KRT.SCO\r\n"
ONE = entry("Alpha", 900, 2, 3, "Vietnam")
TWELVE = [entry(f"Pilot{k:02d}", 1300 - 100 * k, k, k % 5) for k in range(1, 13)]


class ViewerCase(ShellCase):
    def assertListed(self, out: str, rows: list[str]) -> None:
        """The title line, the header, the rows and a closing line feed, each
        line in CR LF; the title's words are the program's own."""
        self.assertCrLf(out)
        title = viewer_title(out)
        self.assertIsNotNone(title, out[:40])
        body = "".join(text + "\r\n" for text in rows)
        self.assertEqual(out, f"\r\n\t\t{title}\r\n\r\n" + HEADER + "\r\n\r\n" + body + "\r\n")


def viewer_in(folder: str, files: dict[str, bytes], readonly: set[str] = frozenset()) -> Scenario:
    s = Scenario(programs=("SCRDUMP.EXE", "VIDEO.EXE"))
    s.file(f"{folder}\\KRTTOP.EXE", bench.program("KRTTOP.EXE"))
    for name, data in files.items():
        s.file(f"{folder}\\{name}", data, readonly=name in readonly)
    return s


class NoList(ViewerCase):
    def test_missing_score_file_beside_the_viewer(self):
        def build():
            # A score file in the current directory is not the viewer's.
            s = viewer_in("GAMES", {}).file("KRT.SCO", ONE)
            return s.run("GAMES\\KRTTOP > OUT.TXT")

        def check(r):
            self.assertEqual(r.text("OUT.TXT"), MISSING)
            self.assertEqual(r.status["run1"], 3)
            self.assertIsNone(r.file("GAMES/KRT.SCO"))

        self.on_each_backend(build, check)

    def test_no_whole_entry_gives_the_no_scores_message(self):
        for size in (0, 57):
            with self.subTest(size=size):
                def build(size=size):
                    return viewer_in("GAMES", {"KRT.SCO": ONE[:size]}).run("GAMES\\KRTTOP > OUT.TXT")

                def check(r, size=size):
                    self.assertEqual(r.text("OUT.TXT"), NO_SCORES)
                    self.assertEqual(r.status["run1"], 0)
                    self.assertEqual(r.file("GAMES/KRT.SCO"), ONE[:size])

                self.on_each_backend(build, check)


class Lists(ViewerCase):
    CASES = [
        # (what, score file, read-only, rows shown)
        ("100 bytes", ONE + b"\x41" * 42, False, shown_rows(ONE)),
        ("700 bytes", b"".join(TWELVE) + b"\xff" * 4, False, shown_rows(b"".join(TWELVE[:10]))),
        ("read-only file", ONE + TWELVE[0], True, shown_rows(ONE + TWELVE[0])),
    ]

    def test_rows_of_the_whole_entries(self):
        for what, sco, ro, rows in self.CASES:
            with self.subTest(what):
                def build(sco=sco, ro=ro):
                    s = viewer_in("GAMES", {"KRT.SCO": sco}, {"KRT.SCO"} if ro else set())
                    return s.run("GAMES\\KRTTOP > OUT.TXT")

                def check(r, sco=sco, rows=rows):
                    self.assertListed(r.text("OUT.TXT"), rows)
                    self.assertEqual(r.status["run1"], 0)
                    self.assertEqual(r.file("GAMES/KRT.SCO"), sco)

                self.on_each_backend(build, check)

    def test_arguments_change_nothing(self):
        def build():
            s = viewer_in("GAMES", {"KRT.SCO": ONE})
            s.run("GAMES\\KRTTOP > PLAIN.TXT", "plain")
            return s.run('GAMES\\KRTTOP /? -x "two words" krt.sco > ARGS.TXT', "args")

        def check(r):
            self.assertListed(r.text("PLAIN.TXT"), shown_rows(ONE))
            self.assertEqual(r.text("ARGS.TXT"), r.text("PLAIN.TXT"))
            self.assertEqual(r.status, {"plain": 0, "args": 0})

        self.on_each_backend(build, check)


class ShellsList(ViewerCase):
    def test_same_rows_as_the_shell_and_no_colours_of_its_own(self):
        games = ["name=Anna score=500 country=1 level=2", "name=Bob score=900 level=4",
                 "name=Cat score=700 country=2 level=0"]

        def build():
            s = Scenario()
            for n, words in enumerate(games):
                in_dir(s, "GAMES", f"KRTRUN {words} < IN.TXT > OUT{n}.TXT", f"game{n}", {"IN.TXT": b"\r\n"},
                       screen=True)
            s.file("GAMES\\KRTTOP.EXE", bench.program("KRTTOP.EXE"))
            s.run("GAMES\\KRTTOP > TOP.TXT", "file")
            s.line("VIDEO fill=17")
            s.run("GAMES\\KRTTOP", "console")
            return s.screen("viewer")

        def check(r):
            shell = r.screens[f"game{len(games) - 1}"]
            rows = [shell.row_text(k) for k in range(3)]
            self.assertEqual([row.split()[1] for row in rows], ["Bob", "Cat", "Anna"])
            self.assertEqual(rows, [t.rstrip() for t in shown_rows(r.file("GAMES/KRT.SCO"))])
            self.assertListed(r.text("TOP.TXT"), shown_rows(r.file("GAMES/KRT.SCO")))
            viewer = r.screens["viewer"]
            lines = viewer.lines()
            self.assertEqual(lines[3:9], [HEADER, ""] + rows + [""])
            self.assertIn("Top Ten", lines[1])
            # Nothing highlighted and no attribute set: the screen keeps its fill.
            self.assertEqual({viewer.attr(row, c) for row in range(25) for c in range(80)}, {0x17})
            self.assertEqual(r.status, {"game0": 0, "game1": 0, "game2": 0, "file": 0, "console": 0})

        self.on_each_backend(build, check)


class Damaged(ViewerCase):
    """Bytes no shell wrote: shown as the entries they form, each field at most
    its column's width, without a crash or a hang."""

    NO_ZERO = b"N" * 31 + b"C" * 13 + b"L" * 10 + b"\x01\x02" + (-5).to_bytes(2, "little", signed=True)
    CASES = [
        ("fields without a zero byte", NO_ZERO + ONE),
        ("random bytes", random.Random(1994).randbytes(700)),
        ("more random bytes", random.Random(2026).randbytes(580)),
    ]

    def test_damaged_file_keeps_the_columns(self):
        for what, sco in self.CASES:
            with self.subTest(what):
                def build(sco=sco):
                    s = viewer_in("GAMES", {"KRT.SCO": sco})
                    s.timeout = 20.0
                    return s.run("GAMES\\KRTTOP > OUT.TXT")

                def check(r, sco=sco):
                    out = r.text("OUT.TXT")
                    rows = shown_rows(sco)
                    self.assertEqual(len(rows), 10 if len(sco) >= 580 else len(sco) // 58)
                    # Standard output is in text mode: a line feed byte inside a
                    # field goes out as CR LF like any other.
                    title = viewer_title(out)
                    self.assertIsNotNone(title, out[:40])
                    body = "".join(text + "\n" for text in rows).replace("\n", "\r\n")
                    self.assertEqual(out, f"\r\n\t\t{title}\r\n\r\n{HEADER}\r\n\r\n{body}\r\n")
                    self.assertEqual(r.status["run1"], 0)

                self.on_each_backend(build, check)


class DeviceThatDoesNotAnswer(ViewerCase):
    """KRTTOP > AUX where AUX is a serial port with nothing behind it: each
    write fails only after the port's time-out. The first failed write
    drops the rest of the output, so the whole list costs one time-out,
    not one for each write; the status stays 0."""

    BOUND = 8.0  # seconds, DOS's start included; one time-out is about one

    def test_the_list_costs_one_time_out(self):
        def build():
            # Stopped long before the minutes a time-out for each write takes.
            s = viewer_in("GAMES", {"KRT.SCO": b"".join(TWELVE[:10])})
            s.timeout = 40
            return s.run("GAMES\\KRTTOP > AUX")

        def check(r):
            self.assertEqual(r.status["run1"], 0)

        for backend in bench.backend_names():
            with self.subTest(backend=backend):
                self.skip_lacking(backend, (backends.SILENT_DEVICE,))
                start = time.monotonic()
                try:
                    r = bench.run(build(), backend)
                except bench.Hang as hang:
                    self.fail(f"still writing after {time.monotonic() - start:.0f} s: {hang}")
                took = time.monotonic() - start
                check(r)
                self.assertLess(took, self.BOUND)


if __name__ == "__main__":
    unittest.main()
