"""Keys at the name prompt where a read of the shell's ends or where DOS's
console edits what it hands over, and bytes in redirected input that are
no line end of DOS's.

At the console (KEYFILE puts the keys in the BIOS buffer): DOSBox's console
hands over up to 130 bytes a read, and an extended key (0 and its scan
code) whose 0 ends a read has its scan code open the next one. What must
hold: function and cursor keys are no part of the name wherever they fall,
Enter ends it, Esc starts it over, Ctrl-C ends the run with nothing
changed; whatever is typed after the key is the name.

Redirected from a file, read a byte at a time: a line ends at LF, CR is
dropped, a Ctrl-Z ends the name and the byte behind it is the keep answer.
"""

from __future__ import annotations

import struct
import unittest

from bench import backends
from .base import DosTestCase, Scenario
from .fixtures import entries, record
from .test_hostile_keys2 import CTRL_C, ESC, UP, keys

OLD = record("Old", score=7)
BS = "\x08"
F1 = 0x3B
# An enhanced keyboard's grey Up: character E0h, as INT 16h AH=10h gives it.
GREY_UP = struct.pack("<H", 0x48E0)
# 125 X, Esc and ANN are 129 bytes: the next byte is the 130th, the last of
# the first read.
FULL = ("X" * 125, ESC, "ANN")


def slots_left(r) -> list[str]:
    """The files on C: that are none of the bench's or the programs'."""
    ours = {"KRT.CFG", "KRT.LOG", "KRT.SCO", "KEYS.BIN", "IN.TXT", "OUT.TXT", "DONE.TXT", "T.BAT", "AFTER.SCR"}
    return sorted(n for n in r.files if n not in ours and not n.endswith(".EXE") and not n.startswith("ST_"))


# (what, the keys, the slot the kept game must be in; None: the run ends at
# once and changes nothing).
TYPED = [
    ("Up cut by the read, then Esc", keys(*FULL, UP, ESC, "BOB\r", "y"), "BOB"),
    ("Up cut by the read, then Ctrl-C", keys(*FULL, UP, CTRL_C, "B\r", "y"), None),
    ("F1 cut by the read, then more letters", keys(*FULL, F1, "A\r", "y"), "ANNA"),
    ("Up whole as the 129th and 130th bytes, then Enter", keys("X" * 125, ESC, "AN", UP, "\r", "y"), "AN"),
    ("grey Up (E0 and its scan code) cut by the read", keys(*FULL) + GREY_UP + keys("\r", "y"), "ANN"),
    # Scan codes that are the bytes of Ctrl-C and Ctrl-Z (Ctrl-2, Alt-[),
    # inside a read and cut by it.
    ("Ctrl-2 and Alt-[ in the name", keys("AN", 0x03, 0x1A, "NA\r", "y"), "ANNA"),
    ("Ctrl-2 cut by the read", keys(*FULL, 0x03, "A\r", "y"), "ANNA"),
    ("zeros and scan codes filling two reads", keys(*[UP, F1] * 66, "ANNA\r", "y"), "ANNA"),
    # The cut at 64 counts the name's characters, not the keys.
    ("Up before the 64th character", keys("A" * 60, UP, ".TXT\r", "y"), "AAAAAAAA.TXT"),
    ("Up at the 64th character", keys("A" * 63, UP, "B.TXT\r", "y"), "AAAAAAAA"),
    # Backspace after a letter: the console takes the letter back. (After
    # a cursor key it takes back the scan code alone, and the 0 and the
    # next letter are the very bytes of a function key: not told apart.)
    ("Backspace after a letter", keys("ABX", BS, "C\r", "y"), "ABC"),
]


class KeysWhereReadsEnd(DosTestCase):
    @staticmethod
    def build(typed: bytes) -> Scenario:
        s = Scenario(programs=Scenario.programs + ("KEYFILE.EXE",))
        s.file("KRT.CFG", OLD).file("KEYS.BIN", typed)
        s.line("CLS")
        s.run("KEYFILE C:\\KEYS.BIN", "keys")
        s.run("KRTRUN score=500", "run")
        return s.screen("after")

    def test_keys_at_the_console(self):
        def check(r, case):
            _what, _typed, slot = case
            self.assertEqual(r.status, {"keys": 0, "run": 0})
            slots = slots_left(r)
            prompt = r.screens["after"].find_row("(your name):")
            shown = r.screens["after"].row_text(prompt) if prompt >= 0 else ""
            if slot is None:
                self.assertEqual(slots, [])
                self.assertEqual(r.file("KRT.CFG"), OLD)
                self.assertIsNone(r.file("KRT.LOG"), "the game ran")
            else:
                self.assertEqual(slots, [slot], f"the kept game is not in the slot typed; the prompt: {shown!r}")
                self.assertEqual(len(r.file(slot)), 65)

        # A DOS that edits the line at the console gives the program none of
        # these keys; a backspace after a letter it takes back all the same.
        self.on_each_case(TYPED, lambda case: self.build(case[1]), check, workers=3,
                          needs=lambda case: () if case[0] == "Backspace after a letter" else (backends.RAW_CONSOLE,))


# (what, the redirected input, the slot the kept game must be in, or None:
# no slot, and the game not kept).
PIPED = [
    ("a lone LF", b"ANNA\ny", "ANNA"),
    ("CR CR LF", b"ANNA\r\r\ny", "ANNA"),
    ("a 0 byte in the name", b"AN\0NA\r\ny", "AN"),
    # Ctrl-Z ends the name; the keep question reads the next byte, as
    # DOS's own character input from a file does.
    ("Ctrl-Z and a line end after the name", b"ANNA\x1a\r\ny", None),
    ("Ctrl-Z and y after the name", b"ANNA\x1ay", "ANNA"),
]


class BytesInRedirectedInput(DosTestCase):
    @staticmethod
    def build(data: bytes) -> Scenario:
        s = Scenario()
        s.file("KRT.CFG", OLD).file("IN.TXT", data)
        return s.run("KRTRUN score=500 < IN.TXT > OUT.TXT", "run")

    def test_line_ends_and_the_keep_answer(self):
        def check(r, case):
            _what, _data, slot = case
            self.assertEqual(r.status, {"run": 0})
            self.assertIsNotNone(r.file("KRT.LOG"), "the game did not run")
            slots = slots_left(r)
            ranked = [n for n, _s, _m, _l in entries(r.file("KRT.SCO"))]
            if slot is None:
                self.assertEqual(slots, [], "a slot kept")
                self.assertEqual(ranked, [], "the game was ranked")
            else:
                self.assertEqual(slots, [slot])
                self.assertEqual(len(r.file(slot)), 65)
                self.assertEqual(ranked, ["Rookie"])

        self.on_each_case(PIPED, lambda case: self.build(case[1]), check, workers=3)


if __name__ == "__main__":
    unittest.main()
