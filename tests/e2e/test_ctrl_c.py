"""Ctrl-C after the game, with BREAK ON and OFF: typed ahead behind or
instead of the keep answer, typed at the keep question, put in the
keyboard by SPY21 during the write-back, or more of them than the
write-back has calls. DOS notices one at KRTRUN's next console call, and
with BREAK ON at its next call of any kind.

What must hold: from the keep answer to the end of the write-back Ctrl-C
is held off, so that the slot and the list change together or not at all
(ending in between would store the slot without the list, status 3). A
yes kept is kept in both; without a slot (the name left empty) there is
no question and the game goes into the list, Ctrl-C or not. A no, or a
Ctrl-C before any answer, keeps nothing. Status 0 throughout, no message;
redirected output is whole: behind the keep question stands what a run
without the Ctrl-Cs writes there, or nothing but what a Ctrl-C leaves;
DOS's INT 23h vector is back after KRTRUN ends; the batch goes on.
"""

from __future__ import annotations

import re
import unittest

from bench import backends
from .base import DosTestCase, Scenario
from .fixtures import KEPT, SLOT, entry, ranked

LIST = entry("Ace", 900) + entry("Bob", 300)
WITH_ANNA = [("Ace", 900), ("Anna", 500), ("Bob", 300)]
WITH_GAME = [("Ace", 900), ("Pilot", 500), ("Bob", 300)]
AS_BEFORE = [("Ace", 900), ("Bob", 300)]
QUESTION = "Save this game (y/n): "

# Where SPY21 puts the Ctrl-C, and the call it is put in before.
WRITE_BACK = [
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

        self.on_each_case(WRITE_BACK, self.build, check, workers=2, needs=(backends.BREAK_CHECKS,))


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


# (what, the name typed, the keys the game leaves, Anna's slot and the list
# afterwards; without a name the game flies a fresh pilot, Pilot)
TYPED_AHEAD = [
    ("y, Ctrl-C, Ctrl-C", "ANNA", "y^c^c", KEPT, WITH_ANNA),
    ("n, Ctrl-C", "ANNA", "n^c", SLOT, AS_BEFORE),
    # Alone: a key behind it would answer the shell's "Terminate batch
    # file" for the player.
    ("Ctrl-C", "ANNA", "^c", SLOT, AS_BEFORE),
    ("no slot, Ctrl-C", "", "^c", SLOT, WITH_GAME),
    ("no slot, Ctrl-C, Ctrl-C", "", "^c^c", SLOT, WITH_GAME),
]


class CtrlCAfterTheGame(DosTestCase):
    @staticmethod
    def build(case) -> Scenario:
        (_what, name, keys, _slot, _list), state = case
        s = Scenario(programs=("KRTRUN.EXE", "KRT.EXE", "KEYS.EXE"))
        s.file("ANNA", SLOT).file("KRT.SCO", LIST)
        s.line(f"BREAK {state}")
        s.keys(f"{name}~")
        fresh = "" if name else " name=Pilot"
        s.run(f"KRTRUN score=500{fresh} keys={keys} > OUT.TXT", "krtrun")
        return s.line("BREAK OFF")

    def test_both_or_neither(self):
        def check(r, case):
            (what, name, _keys, slot, after), state = case
            self.assertEqual(r.file("ANNA"), slot, "the slot")
            self.assertEqual(ranked(r.file("KRT.SCO")), after, "the list")
            behind = r.text("OUT.TXT").rpartition("(y/n): ")[2]
            self.assertEqual(r.status, {"krtrun": 0}, f"after the question: {behind!r}")
            self.assertNotIn("KRTRUN: ", behind)

        cases = [(c, state) for c in TYPED_AHEAD for state in ("OFF", "ON")]

        # A lone Ctrl-C with BREAK ON is noticed as the game ends.
        def needs(case):
            return (backends.CTRL_C_AT_CHILD_END,) if case[0][1:3] == ("ANNA", "^c") and case[1] == "ON" else ()

        self.on_each_case(cases, self.build, check, workers=4, label=lambda c: f"{c[0][0]}, BREAK {c[1]}",
                          needs=needs)


# (what, the keys the game leaves, more words for the game, output
# redirected); the BIOS keeps 15 keys.
MANY = [
    ("y alone, redirected", "y", "", True),
    ("y, 14 Ctrl-C, redirected", "y" + "^c" * 14, "", True),
    ("y, 6 Ctrl-C, redirected", "y" + "^c" * 6, "", True),
    ("y, 14 Ctrl-C, at the console", "y" + "^c" * 14, "", False),
    ("n, 14 Ctrl-C, redirected", "n" + "^c" * 14, "", True),
    ("y, 14 Ctrl-C, resident, redirected", "y" + "^c" * 14, " resident=64", True),
    ("y, 14 Ctrl-C, resident, at the console", "y" + "^c" * 14, " resident=64", False),
]


class ManyCtrlCsAfterTheGame(DosTestCase):
    @staticmethod
    def build(case) -> Scenario:
        (_what, keys, words, redirected), state = case
        s = Scenario(programs=("KRTRUN.EXE", "KRT.EXE", "KEYS.EXE", "VECTORS.EXE", "SCRDUMP.EXE"), timeout=40)
        s.file("ANNA", SLOT).file("KRT.SCO", LIST)
        s.run("VECTORS C:\\BEFORE.TXT 23", "vectors before")
        s.line(f"BREAK {state}")
        s.keys("ANNA~")
        out = " > OUT.TXT" if redirected else ""
        s.run(f"KRTRUN score=500 keys={keys}{words}{out}", "krtrun")
        s.line("BREAK OFF")
        s.run("VECTORS C:\\AFTER.TXT 23", "vectors after")
        return s.screen("end")

    def test_both_or_neither_and_the_output_whole(self):
        behind_y = {}

        def check(r, case):
            (what, keys, _words, redirected), state = case
            kept = keys.startswith("y")
            self.assertEqual((r.file("ANNA"), ranked(r.file("KRT.SCO"))),
                             (KEPT, WITH_ANNA) if kept else (SLOT, AS_BEFORE), "the slot and the list")
            self.assertEqual(r.status, {"vectors before": 0, "krtrun": 0, "vectors after": 0})
            self.assertEqual(r.text("AFTER.TXT"), r.text("BEFORE.TXT"), "INT 23h after KRTRUN")
            if redirected:
                behind = r.text("OUT.TXT").rpartition(QUESTION)[2]
                self.assertNotIn("KRTRUN: ", behind)
                if keys == "y":
                    behind_y[state] = behind
                elif kept and state in behind_y:
                    # DOS's echo of a Ctrl-C, with the line end some DOSes give it.
                    self.assertIn(behind.replace("^C\r\n", "").replace("^C", "").rstrip("\r\n"),
                                  ("", behind_y[state].rstrip("\r\n")), "the output behind the yes")

        cases = [(c, state) for c in MANY for state in ("OFF", "ON")]
        self.on_each_case(cases, self.build, check, workers=4, label=lambda c: f"{c[0][0]}, BREAK {c[1]}")


# (what, the keys typed at the keep question, more words for the game,
# whether the game is kept)
AT_THE_QUESTION = [
    ("Ctrl-C", "^c", "", False),
    ("y, Ctrl-C", "y^c", "", True),
    ("Ctrl-C, resident", "^c", " resident=64", False),
    ("y, Ctrl-C, resident", "y^c", " resident=64", True),
]


class CtrlCTypedAtTheQuestion(DosTestCase):
    def test_both_or_neither(self):
        """Keys typed as the keep question waits at the console: a Ctrl-C
        keeps nothing, a yes before it keeps both; status 0, DOS's INT 23h
        back, the batch goes on."""
        def build(case):
            (_what, keys, words, _kept), state = case
            s = Scenario(programs=("KRTRUN.EXE", "KRT.EXE", "VECTORS.EXE", "SCRDUMP.EXE"), timeout=40)
            s.file("ANNA", SLOT).file("KRT.SCO", LIST)
            s.run("VECTORS C:\\BEFORE.TXT 23", "vectors before")
            s.line(f"BREAK {state}")
            s.on_screen("(your name): ", keys="ANNA~")
            s.on_screen(QUESTION, keys=keys)
            s.run(f"KRTRUN score=500{words}", "krtrun")
            s.line("BREAK OFF")
            s.run("VECTORS C:\\AFTER.TXT 23", "vectors after")
            return s.screen("end")

        def check(r, case):
            (_what, _keys, _words, kept), _state = case
            self.assertEqual((r.file("ANNA"), ranked(r.file("KRT.SCO"))),
                             (KEPT, WITH_ANNA) if kept else (SLOT, AS_BEFORE), "the slot and the list")
            self.assertEqual(r.status, {"vectors before": 0, "krtrun": 0, "vectors after": 0},
                             r.screens["end"].lines())
            self.assertEqual(r.text("AFTER.TXT"), r.text("BEFORE.TXT"), "INT 23h after KRTRUN")

        cases = [(c, state) for c in AT_THE_QUESTION for state in ("OFF", "ON")]

        # A Ctrl-C behind a yes, BREAK ON, may reach the shell after KRTRUN
        # has taken those waiting as it ends.
        def needs(case):
            late = case[0][1] == "y^c" and case[1] == "ON"
            return (backends.SCREEN_ACTIONS,) + ((backends.CTRL_C_AT_CHILD_END,) if late else ())

        self.on_each_case(cases, build, check, workers=4, label=lambda c: f"{c[0][0]}, BREAK {c[1]}",
                          needs=needs)


if __name__ == "__main__":
    unittest.main()
