"""A PATH longer than 255 characters, which a batch file can set and DOS's
own shell searches to its end: the game in the directory that ends it is
found. KRTRUN runs from its own directory, the current one holds no game."""

from __future__ import annotations

import unittest

import bench
from bench import backends
from .base import DosTestCase, Scenario

GAME_DIR = "C:\\GAME"


def path_of(length: int) -> str:
    """A PATH value of exactly length characters: directories that do not
    exist, the first one widened to make the length, then GAME_DIR."""
    tail = ";" + GAME_DIR
    entries = ["C:\\X000"]
    while len(";".join(entries)) + len(";C:\\X000") + len(tail) <= length:
        entries.append(f"C:\\X{len(entries):03d}")
    entries[0] += "Y" * (length - len(";".join(entries)) - len(tail))
    return ";".join(entries) + tail


class LongPath(DosTestCase):
    PATHS = [(f"{n} characters", path_of(n)) for n in (254, 255, 256, 300, 600)] + [
        ("one entry of 250 characters first", "C:\\" + "Y" * 247 + ";" + GAME_DIR),
        ("empty entries, a closing backslash", ";;" + path_of(280) + "\\;;"),
    ]

    def test_the_game_at_the_end_of_a_long_path_is_found(self):
        def build(paths):
            s = Scenario(programs=("KRTRUN.EXE",))
            s.file("GAME\\KRT.EXE", bench.program("KRT.EXE")).dir("W")
            s.line("CD \\W")
            for k, (what, value) in enumerate(paths):
                s.line(f"SET PATH={value}")
                s.line(f"SET > C:\\ENV{k}.TXT")
                s.run(f"C:\\KRTRUN log=C:\\LOG{k}.TXT < NUL > C:\\OUT{k}.TXT", what)
            return s

        def check(r, paths):
            for k, (what, value) in enumerate(paths):
                with self.subTest(what):
                    # The shell really holds the whole value.
                    self.assertIn(f"PATH={value}\r\n", r.text(f"ENV{k}.TXT"))
                    self.assertNotIn("Error", r.text(f"OUT{k}.TXT"))
                    self.assertEqual(r.status[what], 0)
                    self.assertEqual(r.game_log(f"LOG{k}.TXT")["path"], GAME_DIR + "\\KRT.EXE")

        for backend in bench.backend_names():
            # A shell that reads shorter batch lines cannot set such a PATH.
            longest = backends.get(backend).longest_batch_line
            paths = [p for p in self.PATHS if longest is None or len("SET PATH=" + p[1]) <= longest]
            for what, _value in self.PATHS:
                if (what, _value) not in paths:
                    with self.subTest(what, backend=backend):
                        self.skipTest(f"{backends.get(backend).title} reads no batch line over {longest} characters")
            if paths:
                with self.subTest(backend=backend):
                    check(bench.run(build(paths), backend), paths)

if __name__ == "__main__":
    unittest.main()
