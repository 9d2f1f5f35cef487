"""The distribution archive: what it holds, and that DOS and the FreeDOS
package tools can take it as it is."""

from __future__ import annotations

import os
import pathlib
import re
import unittest
import zipfile

ROOT = pathlib.Path(__file__).resolve().parents[2]
BUILD = pathlib.Path(os.environ.get("KRT_BUILD", ROOT / "build"))
VERSION, MONTH = ROOT.joinpath("VERSION").read_text().splitlines()[:2]

MEMBERS = {
    "APPINFO/KRTRUN.LSM",
    "BIN/KRTRUN.EXE",
    "BIN/KRTTOP.EXE",
    "DOC/KRTRUN/KRTRUN.TXT",
    "DOC/KRTRUN/FILE_ID.DIZ",
}

# Every message the programs can print, by program: the pieces the program
# builds it from, each of which must be in the program, and the message as
# the manual shows it (NAME is the manual's word for the slot name).
MESSAGES = {
    "KRTRUN.EXE": [
        (("Error ", "opening/creating ", "file KRT.CFG"), "Error opening/creating file KRT.CFG"),
        (("Error ", "opening/creating ", "file KRT.SCO scores file."),
         "Error opening/creating file KRT.SCO scores file."),
        (("Error ", "writing ", "file KRT.SCO scores file."), "Error writing file KRT.SCO scores file."),
        (("Error ", "opening/creating ", " save file."), "Error opening/creating NAME save file."),
        (("Error ", "reading/writing ", " save file."), "Error reading/writing NAME save file."),
        (("Error ", "finding ", "KRT.EXE"), "Error finding KRT.EXE"),
        (("Not enough memory to run ", "KRT.EXE"), "Not enough memory to run KRT.EXE"),
        (("Error ", "attempting to execute ", "KRT.EXE"), "Error attempting to execute KRT.EXE"),
        ((" needs an 80386 or later processor.",), "KRTRUN needs an 80386 or later processor."),
        ((" needs DOS 3.0 or later.",), "KRTRUN needs DOS 3.0 or later."),
        (("Disk in drive %c: changed, nothing kept.",), "Disk in drive A: changed, nothing kept."),
        (("Put back the disk that was in drive ?: and press a key (Esc: keep nothing): ",),
         "Put back the disk that was in drive A: and press a key (Esc: keep nothing):"),
        (("Enter save filename (your name): ",), "Enter save filename (your name):"),
        (("Save this game (y/n): ",), "Save this game (y/n):"),
        (("New Top Score!!",), "New Top Score!!"),
    ],
    "KRTTOP.EXE": [
        (("Error opening scores file KRT.SCO",), "Error opening scores file KRT.SCO"),
        (("%s: No Scores found.",), "KRTTOP: No Scores found."),
        ((" needs an 80386 or later processor.",), "KRTTOP needs an 80386 or later processor."),
        ((" needs DOS 3.0 or later.",), "KRTTOP needs DOS 3.0 or later."),
    ],
}

# Info-ZIP's stored and deflated; the FreeDOS tools also take LZMA (14).
METHODS = {zipfile.ZIP_STORED, zipfile.ZIP_DEFLATED}
DOS_NAME = re.compile(r"^[A-Z0-9_!#$%&'()\-@^`{}~]{1,8}(\.[A-Z0-9_!#$%&'()\-@^`{}~]{1,3})?$")


def dos_lines(test: unittest.TestCase, data: bytes, name: str) -> list[str]:
    """The lines of a DOS text file, after checking it is ASCII with CR LF ends."""
    text = data.decode("ascii")  # fails on anything beyond ASCII
    test.assertTrue(text.endswith("\r\n"), f"{name}: the last line has no line end")
    test.assertEqual(text.count("\n"), text.count("\r\n"), f"{name}: a line feed without carriage return")
    test.assertEqual(text.count("\r"), text.count("\r\n"), f"{name}: a carriage return without line feed")
    return text[:-2].split("\r\n")


class PackageTest(unittest.TestCase):
    maxDiff = None

    @classmethod
    def setUpClass(cls):
        cls.path = BUILD / f"krtrun-{VERSION}.zip"
        if not cls.path.exists():
            raise AssertionError(f"{cls.path} was not built")
        cls.zip = zipfile.ZipFile(cls.path)
        cls.addClassCleanup(cls.zip.close)

    def member(self, name: str) -> bytes:
        return self.zip.read(name)

    def test_holds_the_freedos_layout_in_dos_names(self):
        self.assertEqual({i.filename for i in self.zip.infolist()}, MEMBERS)
        for info in self.zip.infolist():
            with self.subTest(member=info.filename):
                for part in info.filename.split("/"):
                    self.assertRegex(part, DOS_NAME)
                self.assertIn(info.compress_type, METHODS)
                self.assertFalse(info.flag_bits & 1, "encrypted")
        self.assertIsNone(self.zip.testzip())

    def test_programs_are_the_ones_built(self):
        for name in ("KRTRUN.EXE", "KRTTOP.EXE"):
            with self.subTest(program=name):
                self.assertEqual(self.member(f"BIN/{name}"), (BUILD / "dist" / name).read_bytes())

    def test_manual_is_plain_dos_text_of_79_columns(self):
        lines = dos_lines(self, self.member("DOC/KRTRUN/KRTRUN.TXT"), "KRTRUN.TXT")
        for number, line in enumerate(lines, 1):
            with self.subTest(line=number):
                self.assertLessEqual(len(line), 79, line)
                self.assertNotIn("\t", line)
                self.assertNotIn("@", line, "a placeholder left unfilled")
        self.assertEqual(lines[0], f"KRTRUN {VERSION} - save slots and a top-ten list for KRT.EXE")
        self.assertIn(MONTH, lines[1])

    def test_manual_lists_every_message_and_exit_status(self):
        manual = self.member("DOC/KRTRUN/KRTRUN.TXT").decode("ascii")
        for program, messages in MESSAGES.items():
            binary = (BUILD / "dist" / program).read_bytes()
            for pieces, in_manual in messages:
                with self.subTest(program=program, message=in_manual):
                    for piece in pieces:
                        self.assertIn(piece.encode("ascii"), binary)
                    self.assertIn(in_manual, manual)
        start = manual.index("7. MESSAGES AND EXIT STATUSES")
        shell, viewer = manual[start:manual.index("8. LIMITS AND FINE POINTS")].split("\r\nKRTTOP\r\n")
        for program, part, statuses in (("KRTRUN", shell, "01234567"), ("KRTTOP", viewer, "023")):
            with self.subTest(status_table=program):
                self.assertEqual(set(re.findall(r"^  ([0-9]) {3,}", part, re.MULTILINE)), set(statuses))

    def test_file_id_diz_fits_ten_lines_of_45(self):
        lines = dos_lines(self, self.member("DOC/KRTRUN/FILE_ID.DIZ"), "FILE_ID.DIZ")
        self.assertLessEqual(len(lines), 10)
        for line in lines:
            self.assertLessEqual(len(line), 45, line)
        self.assertIn(f"KRTRUN {VERSION}", lines[0])

    def test_lsm_describes_this_release(self):
        lines = dos_lines(self, self.member("APPINFO/KRTRUN.LSM"), "KRTRUN.LSM")
        self.assertEqual((lines[0], lines[-1]), ("Begin3", "End"))
        fields = {}
        for line in lines[1:-1]:
            if line[:1].isspace():
                continue  # a continuation of the field above
            key, sep, value = line.partition(":")
            self.assertTrue(sep, f"not a field: {line!r}")
            fields[key] = value.strip()
        for key in ("Title", "Version", "Entered-date", "Description", "Keywords", "Author",
                    "Maintained-by", "Platforms", "Copying-policy"):
            with self.subTest(field=key):
                self.assertTrue(fields.get(key), f"{key} is missing or empty")
        self.assertEqual(fields["Title"], "KRTRUN")
        self.assertEqual(fields["Version"], VERSION)
        month, year = MONTH.split()
        months = ["January", "February", "March", "April", "May", "June", "July", "August",
                  "September", "October", "November", "December"]
        self.assertEqual(fields["Entered-date"], f"{year}-{months.index(month) + 1:02d}-01")


if __name__ == "__main__":
    unittest.main()
