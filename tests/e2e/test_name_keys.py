"""Keys at the name prompt that DOS's own line editing keeps out of a line,
at the console: DOSBox's console hands them over as typed. A function or
cursor key (0 and its scan code) is no part of the name, Esc starts the line
over, and Ctrl-C ends the run with nothing changed."""

from __future__ import annotations

import unittest

from bench import backends
from .base import DosTestCase, Scenario
from .fixtures import record

OLD = record("Old", score=7)
# (what is typed, as KEYS types it: #hh an extended key, ^X a control key,
# ~ Enter; the slot name it must give)
TYPED = [
    ("Up, then the name", "#48ANNA~y", "ANNA"),
    ("Left inside the name", "AN#4BNA~y", "ANNA"),
    ("F1 and Del", "#3BANN#53A~y", "ANNA"),
    ("Esc inside the name", "BOB^[ANNA~y", "ANNA"),
]


class NameKeys(DosTestCase):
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
        self.on_each_case(TYPED, lambda case: self.build(case[1]), check, workers=4,
                          needs=lambda case: (backends.RAW_CONSOLE,) if case[0] in ("Up, then the name", "Left inside the name") else ())

    def test_ctrl_c_at_the_prompt_ends_the_run(self):
        def check(r):
            self.assertEqual(r.status, {"run": 0})
            self.assertEqual(r.file("KRT.CFG"), OLD)
            self.assertIsNone(r.file("KRT.LOG"), "the game ran")
            self.assertIsNone(r.file("KRT.SCO"))
            self.assertEqual(sorted(n for n in r.files if "." not in n), [])

        self.on_each_backend(lambda: self.build("AN^CNA~y"), check, needs=(backends.RAW_CONSOLE,))


if __name__ == "__main__":
    unittest.main()
