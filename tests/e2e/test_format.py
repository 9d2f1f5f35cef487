"""The formatter in DOS, written by hand in 16-bit code, against the
portable one that the host tests check: the same table of cases, and
thousands of cases built as the formatter's fuzz target builds them,
formatted by FORMAT.EXE in DOS and by its host build, must come out byte for
byte the same."""

from __future__ import annotations

import pathlib
import subprocess
import tempfile
import unittest

from .base import DosTestCase, Scenario
from bench import BUILD


# Generated cases, each of at most 400 bytes of output.
CASES = 3000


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

    def test_generated_cases_come_out_as_on_the_host(self):
        with tempfile.TemporaryDirectory(prefix="krt-format-") as tmp:
            cases, model = pathlib.Path(tmp, "CASES.DAT"), pathlib.Path(tmp, "MODEL.TXT")
            subprocess.run([str(BUILD / "tests" / "format_case_writer"), "1", str(CASES), str(cases), str(model)],
                           check=True, timeout=60)
            data, expected = cases.read_bytes(), model.read_bytes()
            host = subprocess.run([str(BUILD / "tests" / "format_cases_host"), str(pathlib.Path(tmp, "OUT.TXT")),
                                   str(cases)], check=True, timeout=60)
            self.assertEqual(host.returncode, 0)
            host_out = pathlib.Path(tmp, "OUT.TXT").read_bytes()
        # The portable formatter does what the model says, case for case.
        self.assertEqual(host_out.count(b"|\r\n"), CASES)
        self.assertEqual(host_out, expected)

        def check(result):
            self.assertEqual(result.status["format"], 0)
            dos = result.file("FORMAT.TXT")
            self.assertIsNotNone(dos, "FORMAT.EXE wrote nothing")
            for k, (want, got) in enumerate(zip(expected.split(b"|\r\n"), dos.split(b"|\r\n"))):
                self.assertEqual(got, want, f"generated case {k + 1}")
            self.assertEqual(dos, expected)

        self.on_each_backend(
            lambda: Scenario(programs=("FORMAT.EXE",), timeout=300).file("CASES.DAT", data)
            .run("FORMAT C:\\FORMAT.TXT C:\\CASES.DAT", "format"), check)


if __name__ == "__main__":
    unittest.main()
