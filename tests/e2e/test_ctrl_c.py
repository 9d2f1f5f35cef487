"""Ctrl-C during the write-back after the game, with BREAK ON: DOS acts on
a Ctrl-C in the keyboard at the next call a program makes, whatever it is.
SPY21 puts one there once the game has ended, at the slot's close after
the store or at the list's rewind. Ending the run there would store the
slot without the list, and end with 3, the status of a list that failed.

What must hold: from the keep answer to the end of the write-back Ctrl-C
is held off, so that the slot and the list change together: both hold the
kept game, status 0."""

from __future__ import annotations

import re
import unittest

from bench import backends
from . import robust_model as model
from .base import DosTestCase, Scenario
from .fixtures import entry, ranked, record

SLOT = record("Anna", score=40, medals=2)
KEPT = model.game_record(SLOT, {"score": "500"})
LIST = entry("Ace", 900) + entry("Bob", 300)
# Where SPY21 puts the Ctrl-C, and the call it is put in before.
CASES = [
    ("at the slot's close", "close", 0x3E),
    ("at the list's rewind", "seek", 0x42),
]


class CtrlCInTheWriteBack(DosTestCase):
    @staticmethod
    def build(case) -> Scenario:
        _what, where, _ah = case
        s = Scenario(programs=("KRTRUN.EXE", "KRT.EXE", "SPY21.EXE"))
        s.file("ANNA", SLOT).file("KRT.SCO", LIST).file("IN.TXT", "ANNA\r\ny")
        s.line("BREAK ON")
        s.line("SPY21")
        s.line(f"SPY21 break {where}")
        s.run("KRTRUN score=500 < IN.TXT > OUT.TXT", "krtrun")
        s.line("SPY21 break off")
        s.line("BREAK OFF")
        return s.line("SPY21 dump C:\\SPY.TXT")

    def test_the_slot_and_the_list_change_together(self):
        def check(r, case):
            _what, _where, ah = case
            # The Ctrl-C was there, before the call named.
            self.assertRegex(r.text("SPY.TXT"), rf"(?m)^break AH={ah:02X} ")
            self.assertEqual(r.file("ANNA"), KEPT, "the slot")
            self.assertEqual(ranked(r.file("KRT.SCO")), [("Ace", 900), ("Anna", 500), ("Bob", 300)], "the list")
            self.assertEqual(r.status, {"krtrun": 0})
            out = r.text("OUT.TXT")
            self.assertIsNone(re.search(r"KRTRUN: ", out), out[-120:])

        self.on_each_case(CASES, self.build, check, workers=2, needs=(backends.BREAK_CHECKS,))


class CtrlCBehindTheKeepAnswer(DosTestCase):
    """A y and then a Ctrl-C typed ahead of the keep question: the game ends
    with both in the keyboard. The y is the answer; DOS notices the Ctrl-C
    at KRTRUN's next call that looks (the echo of the y at the console,
    with BREAK OFF as with it ON).

    What must hold: once the y is read, Ctrl-C waits until the game is
    stored: the slot and the list both hold it, status 0."""

    CASES = ["OFF", "ON"]

    @staticmethod
    def build(state) -> Scenario:
        s = Scenario(programs=("KRTRUN.EXE", "KRT.EXE", "KEYS.EXE"))
        s.file("ANNA", SLOT).file("KRT.SCO", LIST)
        s.line(f"BREAK {state}")
        s.keys("ANNA~")
        s.run("KRTRUN score=500 keys=y^c", "krtrun")
        return s.line("BREAK OFF")

    def test_the_game_is_kept(self):
        def check(r, _state):
            self.assertEqual(r.file("ANNA"), KEPT, "the slot")
            self.assertEqual(ranked(r.file("KRT.SCO")), [("Ace", 900), ("Anna", 500), ("Bob", 300)], "the list")
            self.assertEqual(r.status, {"krtrun": 0})

        self.on_each_case(self.CASES, self.build, check, workers=2, label=lambda state: f"BREAK {state}",
                          needs=(backends.BREAK_CHECKS,))


if __name__ == "__main__":
    unittest.main()
