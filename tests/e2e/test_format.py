"""The formatter in DOS, written by hand in 16-bit code, against the
portable one that the host tests check: the same table of cases, formatted
by FORMAT.EXE in DOS and by its host build, must come out byte for byte the
same."""

from __future__ import annotations

import subprocess
import unittest

from .base import DosTestCase, Scenario
from .bench import BUILD


class Formatter(DosTestCase):
    def test_dos_formatter_does_what_the_portable_one_does(self):
        host = subprocess.run([str(BUILD / "tests" / "format_cases_host")], capture_output=True,
                              check=True, timeout=30).stdout
        lines = host.split(b"\r\n")
        # The table really ran: every case, and the programs' own row among them.
        self.assertGreater(len(lines), 250)
        row = (b"10. Maverick                       Vietnam       Medium       1200 \r\n\n\nKRTRUN: "
               b"Error opening/creating 100% s save file.\n\nKRTTOP: No Scores found.\n|")
        self.assertTrue(host.endswith(row + b"\r\n"), host[-len(row) - 2:])

        def check(result):
            dos = result.file("FORMAT.TXT")
            self.assertIsNotNone(dos, "FORMAT.EXE wrote nothing")
            for k, (want, got) in enumerate(zip(lines, dos.split(b"\r\n"))):
                self.assertEqual(got, want, f"case {k + 1}")
            self.assertEqual(dos, host)

        self.on_each_backend(
            lambda: Scenario(programs=("FORMAT.EXE",)).run("FORMAT C:\\FORMAT.TXT", "format"), check)


if __name__ == "__main__":
    unittest.main()
