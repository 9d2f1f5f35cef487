"""The .EXE files as DOS loads them: the MZ header our linker script writes,
the start-up code given back before the game, and the processor check that
must run on an 8086. Read from the build; no DOS runs here."""

from __future__ import annotations

import re
import struct
import subprocess
import unittest

from bench import BUILD, DIST, symbols

PROGRAMS = {"KRTRUN.EXE": "krtrun.elf", "KRTTOP.EXE": "krttop.elf"}


def header(data: bytes) -> dict[str, int]:
    names = ["magic", "last_page", "pages", "relocs", "header_paras", "min_alloc", "max_alloc",
             "ss", "sp", "checksum", "ip", "cs", "reloc_offset", "overlay"]
    return dict(zip(names, struct.unpack("<14H", data[:28])))


class MzHeader(unittest.TestCase):
    def test_header_describes_one_segment_based_at_the_psp(self):
        for exe, elf in PROGRAMS.items():
            with self.subTest(exe=exe):
                data = (DIST / exe).read_bytes()
                h = header(data)
                sym = symbols(elf)
                self.assertEqual(h["magic"], 0x5A4D)
                self.assertEqual(h["relocs"], 0)
                self.assertEqual(h["header_paras"], 2)
                pages_size = (h["pages"] - 1) * 512 + (h["last_page"] or 512)
                self.assertEqual(pages_size, len(data))
                self.assertEqual((h["cs"], h["ip"]), (0xFFF0, 0x100))
                self.assertEqual(h["ss"], 0xFFF0)
                # Resident code and data from 100h, BSS, then the 4096-byte stack.
                self.assertGreaterEqual(sym["__stack_top"] - (sym["__bss_end"] + 15) // 16 * 16, 4096)
                # DOS starts us with the stack at the top of our memory, clear
                # of the image as loaded, which may reach into the stack's place.
                self.assertEqual(h["sp"], sym["__memory_top"])
                self.assertLessEqual(0x100 + len(data) - 32 + 64, h["sp"])
                # The loaded image takes in the start-up part; the allocation
                # reaches up to where it is moved, within the segment.
                loaded_top = 0x100 + len(data) - 32
                self.assertEqual(loaded_top, sym["__image_end"] + sym["__startup_end"] - sym["__startup_start"])
                self.assertGreaterEqual(loaded_top + h["min_alloc"] * 16, sym["__memory_top"])
                self.assertLessEqual(sym["__memory_top"], 0xFFF0)


class StartupCode(unittest.TestCase):
    """KRTRUN gives its start-up code back to DOS before the game is loaded,
    so resident code may call into it only from the steps before the game."""

    ALLOWED = {
        ("cpu_ok", "check_dos_version"),
        ("start_program", "keep_own_memory"),
        ("start_program", "read_arguments"),
        ("main", "before_game"),
        # The start-up part's last act: it gives itself back, and the
        # resident part goes on from where that leaves it.
        ("run_prepared", "release_startup_memory"),
    }

    @staticmethod
    def plain(name: str) -> str:
        """A demangled name without namespace, parameters or clone suffix."""
        return name.replace("(anonymous namespace)::", "").split("(")[0].split("::")[-1].split(".")[0]

    def test_resident_code_calls_start_up_code_only_before_the_game(self):
        sym = symbols("krtrun.elf")
        start, end = sym["__startup_start"], sym["__startup_end"]
        listing = subprocess.run(["objdump", "-d", "-C", "-m", "i8086", str(BUILD / "krtrun.elf")],
                                 capture_output=True, text=True, check=True).stdout
        calls = set()
        caller, caller_address = None, 0
        for line in listing.splitlines():
            label = re.match(r"^([0-9a-f]+) <(.+)>:$", line)
            if label:
                caller, caller_address = self.plain(label.group(2)), int(label.group(1), 16)
                continue
            branch = re.search(r"\t(call|jmp)\w*\s+([0-9a-f]+) <(.+?)(\+0x[0-9a-f]+)?>$", line)
            if branch and caller_address < start:
                target = int(branch.group(2), 16)
                if start <= target < end:
                    calls.add((caller, self.plain(branch.group(3))))
        self.assertTrue(calls, "no call into the start-up code found: the check lost its way")
        self.assertLessEqual(calls, self.ALLOWED)


class CallingConvention(unittest.TestCase):
    """The routines written by hand take their arguments in EAX, EDX and ECX
    (runtime/dos/abi.h): the compiler, with the DOS programs' flags, must
    pass them so, and read none from the stack."""

    def test_three_arguments_come_in_registers(self):
        listing = subprocess.run(["objdump", "-d", "-m", "i8086", "--no-show-raw-insn",
                                  str(BUILD / "tests" / "abi_probe.elf")],
                                 capture_output=True, text=True, check=True).stdout
        body = listing.split("<abi_probe>:\n", 1)[1].split("\n\n", 1)[0]
        self.assertRegex(body, r"%e?dx")
        self.assertRegex(body, r"%e?cx")
        self.assertNotRegex(body, r"\(%e?sp\)|\(%e?bp\)", "an argument read from the stack")
        self.assertIn("retl", body)


class ProcessorCheck(unittest.TestCase):
    """Everything from the entry point to the jump past the check must be
    8086 code: no 32-bit prefix, register or instruction."""

    def test_entry_code_is_8086_only(self):
        for exe, elf in PROGRAMS.items():
            with self.subTest(exe=exe):
                address = symbols(elf)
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
