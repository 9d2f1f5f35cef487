"""Long runs of keys at the name prompt at the console, more than one read
of the shell's (130 bytes) takes: DOSBox's console hands over what is typed
up to a full buffer, so a line, a key or a line end can fall on the seam
between two reads. KEYFILE puts any number of keys in the BIOS buffer.

What must hold however the keys fall: function and cursor keys (0 and a
scan code) are no part of the name, however many come and wherever the
read cuts them; Enter ends the name, also as the last byte of a full read;
Esc starts the name over, Ctrl-C ends the run with nothing changed.
"""

from __future__ import annotations

import struct
import unittest

from bench import backends
from .base import DosTestCase, Scenario
from .fixtures import record

OLD = record("Old", score=7)
ESC, CTRL_C = "\x1b", "\x03"
UP, DOWN = 0x48, 0x50


def keys(*parts: str | int) -> bytes:
    """KEYFILE's words: a text types its characters (CR as Enter), an int
    is an extended key by scan code (character 0)."""
    words = []
    for part in parts:
        if isinstance(part, int):
            words.append(part << 8)
        else:
            words += [(0x1C if c == "\r" else 0x02) << 8 | ord(c) for c in part]
    return struct.pack(f"<{len(words)}H", *words)


# (what, the keys, the slot the kept game must be in; None: the run ends at
# once and changes nothing). 125 X, Esc and ANN are 129 bytes: the next key
# is the 130th, the last of the first read.
TYPED = [
    # Fail today: 65 arrow keys fill a read with zeros and scan codes
    # alone, which the prompt takes for the end of input: the name is empty
    # and the game plays the pilot in krt.cfg, unasked.
    ("a held arrow key, then the name", keys(*[DOWN] * 65, "ANNA\r", "y"), "ANNA"),
    # Fail today: the read ends on the 0 of Up, and its scan code (H) opens
    # the next read, where it is taken for a letter: the slot is ANNH.
    ("a cursor key cut by the read", keys("X" * 125, ESC, "ANN", UP, "\r", "y"), "ANN"),
    # Fail today: Enter is the 130th byte, without its line feed, and the
    # prompt reads on: the next player's keys join the name (ANNY).
    ("Enter as the last byte of a read", keys("X" * 125, ESC, "ANN\r", "y\r", "y"), "ANN"),
    # Sound today, kept as guards.
    ("a name of 200 characters", keys("Z" * 200, "\r", "y"), "ZZZZZZZZ"),
    ("Esc past the 64 characters kept", keys("A" * 140, ESC, "BOB\r", "y"), "BOB"),
    ("Ctrl-C after Esc in a long line", keys("A" * 140, ESC, "BO", CTRL_C, "B\r", "y"), None),
]


class LongTyping(DosTestCase):
    @staticmethod
    def build(typed: bytes) -> Scenario:
        s = Scenario(programs=Scenario.programs + ("KEYFILE.EXE",))
        s.file("KRT.CFG", OLD).file("KEYS.BIN", typed)
        s.run("KEYFILE C:\\KEYS.BIN", "keys")
        return s.run("KRTRUN score=500", "run")

    def test_keys_across_reads(self):
        def check(r, case):
            _what, _typed, slot = case
            self.assertEqual(r.status, {"keys": 0, "run": 0})
            slots = sorted(n for n in r.files if "." not in n)
            if slot is None:
                self.assertEqual(slots, [])
                self.assertEqual(r.file("KRT.CFG"), OLD)
                self.assertIsNone(r.file("KRT.LOG"), "the game ran")
                self.assertIsNone(r.file("KRT.SCO"))
            else:
                self.assertEqual(slots, [slot], "the kept game is not in the slot typed")
                self.assertEqual(len(r.file(slot)), 65)

        self.on_each_case(TYPED, lambda case: self.build(case[1]), check, workers=3, needs=(backends.RAW_CONSOLE,))


if __name__ == "__main__":
    unittest.main()
