"""Both programs started by a relative path with "." or ".." in it, from a
directory below theirs: the list is the one beside the programs. MS-DOS
4.00 records the program's path as it was typed (`..\\KRTTOP.EXE`), the
other DOSes a full one; before the mend the first dot of `..` was taken for
the extension's, so the list was looked for, and made, in the current
directory there."""

from __future__ import annotations

import unittest

import bench
from .base import DosTestCase, Scenario
from .fixtures import entry, ranked

LISTED = entry("Parent", 900)

# (the command typed in C:\GAMES\SUB, the programs living in C:\GAMES)
PATHS = [
    ("..\\KRTTOP.EXE",),
    ("..\\krttop",),
    ("C:..\\KRTTOP",),
    (".\\..\\KRTTOP",),
    ("..\\..\\GAMES\\KRTTOP",),
    ("C:\\GAMES\\..\\GAMES\\KRTTOP",),
    ("..\\KRTRUN",),
    ("C:..\\krtrun",),
    ("C:\\GAMES\\SUB\\..\\KRTRUN",),
]


class RelativeProgramPaths(DosTestCase):
    @staticmethod
    def build(case) -> Scenario:
        (command,) = case
        s = Scenario(programs=(), timeout=45)
        for name in ("KRTRUN.EXE", "KRTTOP.EXE"):
            s.file(f"GAMES\\{name}", bench.program(name))
        s.file("GAMES\\KRT.SCO", LISTED)
        s.file("GAMES\\SUB\\KRT.EXE", bench.program("KRT.EXE"))
        s.file("GAMES\\SUB\\IN.TXT", "\r\n")
        s.line("CD \\GAMES\\SUB")
        s.run(f"{command} score=100 < IN.TXT > C:\\OUT.TXT", "run")
        s.line("CD \\")
        return s

    def test_the_list_beside_the_programs(self):
        """KRTTOP shows the list beside it; KRTRUN ranks the kept game into
        that list. No list appears in the current directory."""
        def check(r, case):
            out = r.text("OUT.TXT")
            self.assertEqual(r.status["run"], 0, out[-200:])
            self.assertIsNone(r.file("GAMES/SUB/KRT.SCO"), "a list made in the current directory")
            if "KRTTOP" in case[0].upper():
                self.assertIn(" 1. Parent ", out)
                self.assertEqual(r.file("GAMES/KRT.SCO"), LISTED)
            else:
                self.assertEqual([score for _name, score in ranked(r.file("GAMES/KRT.SCO"))], [900, 100], out[-300:])

        self.on_each_case(PATHS, self.build, check, workers=3)


if __name__ == "__main__":
    unittest.main()
