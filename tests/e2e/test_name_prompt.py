"""The name prompt: keys typed at the console that DOS does not hand over
as plain characters (function and cursor keys, control keys, Esc, Ctrl-C),
long runs of keys that fill more than one of the shell's reads, keys where
a read ends, and the bytes of redirected input that end a line or a name."""

from __future__ import annotations

import struct
import unittest

from bench import backends
from . import robust_model as model
from .base import DosTestCase, Scenario
from .fixtures import TYPED_SLOT, TYPED_START, entries, ranked, record, typed_run, typed_run_files


OLD = record("Old", score=7)


# (what is typed, as KEYS types it: #hh an extended key, ^X a control key,
# ~ Enter; the slot name it must give)
EDITING_KEYS = [
    ("Up, then the name", "#48ANNA~y", "ANNA"),
    ("Left inside the name", "AN#4BNA~y", "ANNA"),
    ("F1 and Del", "#3BANN#53A~y", "ANNA"),
    ("Esc inside the name", "BOB^[ANNA~y", "ANNA"),
]


class NameKeys(DosTestCase):
    """Keys that DOS's own line editing keeps out of a line, at the
    console: DOSBox's console hands them over as typed. A function or
    cursor key (0 and its scan code) is no part of the name, Esc starts the
    line over, and Ctrl-C ends the run with nothing changed."""

    @staticmethod
    def build(keys: str) -> Scenario:
        s = Scenario().file("KRT.CFG", OLD)
        s.keys(keys)
        return s.run("KRTRUN score=500", "run")

    def test_editing_keys_are_no_part_of_the_name(self):
        def check(r, case):
            _what, _keys, slot = case
            self.assertEqual(r.status, {"run": 0})
            # The kept game is in the slot of the name typed, and no other
            # slot was made.
            self.assertEqual(len(r.file(slot) or b""), 65)
            self.assertEqual(sorted(n for n in r.files if "." not in n), [slot])

        # Up and Left are keys of DOS's own line editing where it edits the line.
        self.on_each_case(EDITING_KEYS, lambda case: self.build(case[1]), check, workers=4,
                          needs=lambda case: (backends.RAW_CONSOLE,) if case[0] in ("Up, then the name", "Left inside the name") else ())

    def test_ctrl_c_at_the_prompt_ends_the_run(self):
        def check(r):
            self.assertEqual(r.status, {"run": 0})
            self.assertEqual(r.file("KRT.CFG"), OLD)
            self.assertIsNone(r.file("KRT.LOG"), "the game ran")
            self.assertIsNone(r.file("KRT.SCO"))
            self.assertEqual(sorted(n for n in r.files if "." not in n), [])

        self.on_each_backend(lambda: self.build("AN^CNA~y"), check, needs=(backends.RAW_CONSOLE,))


class ExtendedKeysInTheName(DosTestCase):
    """A function or cursor key comes as a 0 and its scan code, which both
    DOSes put into the line. Were the 0 taken for the end of the name, a key
    typed before the name would make it no name at all (the question
    skipped, krt.cfg's pilot played and kept) and one typed inside it would
    cut the name there (another slot). Such keys, and DOS's line editing
    keys, are no part of a name: the name is what was typed around them, as
    at the keep question, where such a key is read whole and dropped."""

    CASES = [
        ("Up, then the name", "#48ANNA~y"),
        ("F1, then the name", "#3BANNA~y"),
        ("F3, then the name", "#3DANNA~y"),
        ("F6, then the name", "#40ANNA~y"),
        ("Left inside the name", "AN#4BNA~y"),
        ("Del inside the name", "AN#53NA~y"),
        # A key behind the name ends it where it ends anyway.
        ("Right behind the name", "ANNA#4D~y"),
    ]

    # Keys a DOS that edits the line at the console acts on itself (Up and F3
    # bring back the last line, F6 is a Ctrl-Z, Left takes a character back).
    EDITED = {"Up, then the name", "F3, then the name", "F6, then the name", "Left inside the name"}

    def test_the_name_is_what_was_typed_around_the_key(self):
        def check(r, _case):
            self.assertEqual(r.status, {"krtrun": 0})
            screen = r.screens["end"]
            self.assertGreaterEqual(screen.find_row("Save this game (y/n): y"), 0,
                                    "no keep question:\n" + "\n".join(screen.lines()))
            # Anna's pilot played on and kept in her slot; no other slot.
            kept = model.game_record(TYPED_SLOT, {"score": "500"})
            self.assertEqual({k: v for k, v in typed_run_files(r).items() if k != "KRT.SCO"},
                             {"KRT.CFG": kept, "ANNA": kept})
            self.assertEqual(ranked(r.file("KRT.SCO")),
                             [("Ace", 900), ("Anna", 500), ("Bob", 300)])

        self.on_each_case(self.CASES, lambda case: typed_run(case[1]), check, workers=4,
                          needs=lambda case: (backends.RAW_CONSOLE,) if case[0] in self.EDITED else ())


class ControlKeysInTheName(DosTestCase):
    """A control key (Ctrl-P, Tab, Esc) goes into the line on these DOSes.
    The FAT rules for short names allow no byte below 20h: such a name is
    refused before anything is touched (DOSBox 0.74 refuses the file
    itself; DOSBox-X makes it)."""

    CASES = [
        ("Ctrl-P first", "^PANNA~y"),
        ("Tab inside", "A^INNA~y"),
        # Esc starts the line over (NameKeys).
    ]

    def test_refused_and_nothing_touched(self):
        def check(r, _case):
            self.assertEqual(r.status, {"krtrun": 4})
            self.assertEqual(typed_run_files(r), TYPED_START)
            self.assertIsNone(r.file("KRT.LOG"), "the game ran")

        self.on_each_case(self.CASES, lambda case: typed_run(case[1]), check, workers=4,
                          needs=lambda case: (backends.CTRL_P_IN_LINE,) if "^P" in case[1] else ())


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
LONG_RUNS = [
    # 65 arrow keys fill a read with zeros and scan codes alone, which are
    # no end of input: the name is not empty, and the pilot in krt.cfg is
    # not played unasked.
    ("a held arrow key, then the name", keys(*[DOWN] * 65, "ANNA\r", "y"), "ANNA"),
    # The read ends on the 0 of Up, and its scan code (H) opens the next
    # read, where it is no letter: the slot is not ANNH.
    ("a cursor key cut by the read", keys("X" * 125, ESC, "ANN", UP, "\r", "y"), "ANN"),
    # Enter is the 130th byte, without its line feed: the prompt reads no
    # further, and the next player's keys do not join the name (ANNY).
    ("Enter as the last byte of a read", keys("X" * 125, ESC, "ANN\r", "y\r", "y"), "ANN"),
    # Long names, and Esc and Ctrl-C past the 64 characters kept.
    ("a name of 200 characters", keys("Z" * 200, "\r", "y"), "ZZZZZZZZ"),
    ("Esc past the 64 characters kept", keys("A" * 140, ESC, "BOB\r", "y"), "BOB"),
    ("Ctrl-C after Esc in a long line", keys("A" * 140, ESC, "BO", CTRL_C, "B\r", "y"), None),
]


class LongTyping(DosTestCase):
    """Long runs of keys at the console, more than one read of the shell's
    (130 bytes) takes: DOSBox's console hands over what is typed up to a
    full buffer, so a line, a key or a line end can fall on the seam between
    two reads. KEYFILE puts any number of keys in the BIOS buffer.

    What must hold however the keys fall: function and cursor keys (0 and a
    scan code) are no part of the name, however many come and wherever the
    read cuts them; Enter ends the name, also as the last byte of a full
    read; Esc starts the name over, Ctrl-C ends the run with nothing
    changed."""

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

        self.on_each_case(LONG_RUNS, lambda case: self.build(case[1]), check, workers=3, needs=(backends.RAW_CONSOLE,))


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
WHERE_READS_END = [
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
    """Keys at the console where a read of the shell's ends or where DOS's
    console edits what it hands over (KEYFILE puts the keys in the BIOS
    buffer): DOSBox's console hands over up to 130 bytes a read, and an
    extended key (0 and its scan code) whose 0 ends a read has its scan
    code open the next one. What must hold: function and cursor keys are no
    part of the name wherever they fall, Enter ends it, Esc starts it over,
    Ctrl-C ends the run with nothing changed; whatever is typed after the
    key is the name."""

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
        self.on_each_case(WHERE_READS_END, lambda case: self.build(case[1]), check, workers=3,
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
    """Bytes in redirected input that are no line end of DOS's, read a byte
    at a time: a line ends at LF, CR is dropped, a Ctrl-Z ends the name and
    the byte behind it is the keep answer."""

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
