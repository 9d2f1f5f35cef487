"""More Ctrl-Cs than the write-back has calls: the game leaves a yes and a
row of Ctrl-Cs in the keyboard, so that some are still there once KRTRUN
has put DOS's handler back; with output redirected and at the console,
BREAK ON and OFF, a game that ends as usual or stays resident.

What must hold: the slot and the list change together or not at all;
status 0; redirected output is whole: behind the keep question stands what
a run without the Ctrl-Cs writes there, or nothing but what a Ctrl-C
leaves; DOS's INT 23h vector is back after KRTRUN ends; the batch goes on.
"""

from __future__ import annotations

import unittest

from bench import backends
from . import robust_model as model
from .base import DosTestCase, Scenario
from .fixtures import entry, ranked, record

SLOT = record("Anna", score=40, medals=2)
KEPT = model.game_record(SLOT, {"score": "500"})
LIST = entry("Ace", 900) + entry("Bob", 300)
WITH_ANNA = [("Ace", 900), ("Anna", 500), ("Bob", 300)]
AS_BEFORE = [("Ace", 900), ("Bob", 300)]
QUESTION = "Save this game (y/n): "

# (what, the keys the game leaves, more words for the game, output
# redirected); the BIOS keeps 15 keys.
CASES = [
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

        cases = [(c, state) for c in CASES for state in ("OFF", "ON")]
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
