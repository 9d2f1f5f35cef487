"""The .EXE files as DOS loads them: the MZ header our linker script writes,
and the processor check that must run on an 8086."""

from __future__ import annotations

import re
import struct
import subprocess
import unittest

from .bench import BUILD, DIST

PROGRAMS = {"KRTRUN.EXE": "krtrun.elf", "KRTTOP.EXE": "krttop.elf"}


def header(data: bytes) -> dict[str, int]:
    names = ["magic", "last_page", "pages", "relocs", "header_paras", "min_alloc", "max_alloc",
             "ss", "sp", "checksum", "ip", "cs", "reloc_offset", "overlay"]
    return dict(zip(names, struct.unpack("<14H", data[:28])))


class MzHeader(unittest.TestCase):
    def test_header_describes_one_segment_based_at_the_psp(self):
        for exe in PROGRAMS:
            with self.subTest(exe=exe):
                data = (DIST / exe).read_bytes()
                h = header(data)
                self.assertEqual(h["magic"], 0x5A4D)
                self.assertEqual(h["relocs"], 0)
                self.assertEqual(h["header_paras"], 2)
                pages_size = (h["pages"] - 1) * 512 + (h["last_page"] or 512)
                self.assertEqual(pages_size, len(data))
                self.assertEqual((h["cs"], h["ip"]), (0xFFF0, 0x100))
                self.assertEqual(h["ss"], 0xFFF0)
                # The image (linked at 100h), then BSS and the 4096-byte stack.
                image_top = 0x100 + len(data) - 32
                self.assertGreaterEqual(h["sp"], image_top + 4096)
                self.assertLessEqual(h["sp"], 0xFFF0)
                self.assertGreaterEqual(image_top + h["min_alloc"] * 16, h["sp"])


class ProcessorCheck(unittest.TestCase):
    """Everything from the entry point to the jump past the check must be
    8086 code: no 32-bit prefix, register or instruction."""

    def test_entry_code_is_8086_only(self):
        for exe, elf in PROGRAMS.items():
            with self.subTest(exe=exe):
                symbols = subprocess.run(["nm", str(BUILD / elf)], capture_output=True, text=True,
                                         check=True).stdout
                address = {m.group(2): int(m.group(1), 16)
                           for m in re.finditer(r"^([0-9a-f]+) \w (\S+)$", symbols, re.M)}
                start, ok = address["_start"], address["cpu_ok"]
                self.assertEqual(start, 0x100, "the check is the first code DOS runs")
                listing = subprocess.run(
                    ["objdump", "-D", "-b", "binary", "-m", "i8086",
                     f"--adjust-vma={0x100 - 32}", f"--start-address={start}", f"--stop-address={ok}",
                     str(DIST / exe)],
                    capture_output=True, text=True, check=True).stdout
                code = [line for line in listing.splitlines() if re.match(r"^\s+[0-9a-f]+:\t", line)]
                self.assertGreater(len(code), 20)
                text = "\n".join(code)
                self.assertNotRegex(text, r"\t(66|67|0f) ", "a 386 prefix or opcode before the check passed")
                self.assertNotRegex(text, r"%e[a-d]x|%e[sd]i|%e[sb]p|%[fg]s|\(bad\)")
                # The old-processor path prints a line and ends with a status.
                self.assertIn("int    $0x21", text)
                data = (DIST / exe).read_bytes()
                self.assertIn(b" needs an 80386 or later processor.\r\n$", data)


if __name__ == "__main__":
    unittest.main()
