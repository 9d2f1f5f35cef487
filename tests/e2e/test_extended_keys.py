"""Function and cursor keys at the keep question, at the console. DOS hands
such a key over in two parts, a 0 and then its scan code: the key counts as
no and is not echoed, and none of it is left over for the next program, so
that the next player's name comes through as typed."""

from __future__ import annotations

import unittest

from .base import DosTestCase, Scenario
from .fixtures import entry, ranked

LIST = entry("Ace", 900) + entry("Bob", 300)
# (key, as KEYS types it: #hh an extended key by its scan code, which DOS
# would leave behind after the 0; @hhcc scan code and character)
KEYS = [("F1", "#3B"), ("Up", "#48"), ("Del", "#53"), ("Alt-Y", "#15"), ("grey Up", "@48E0"), ("grey Del", "@53E0")]


class ExtendedKeyAtTheQuestion(DosTestCase):
    def build(self, scan: str) -> Scenario:
        s = Scenario().file("KRT.SCO", LIST)
        s.line("CLS")
        s.keys(f"ANNA~{scan}")
        s.run("KRTRUN score=500", "with the key")
        s.screen("first")
        s.line("CLS")
        s.keys("ANNA~y")
        s.run("KRTRUN score=600", "next player")
        return s.screen("second")

    def test_counts_as_no_and_leaves_nothing_behind(self):
        self.on_each_case(KEYS, lambda key: self.build(key[1]), lambda r, _key: self.check(r), workers=4)

    def check(self, r) -> None:
        self.assertEqual(r.status, {"with the key": 0, "next player": 0})
        first = r.screens["first"]
        question = first.find_row("Save this game (y/n):")
        self.assertGreaterEqual(question, 0)
        # Nothing echoed behind the question, and the list shown unranked.
        self.assertEqual(first.row_text(question), "Save this game (y/n):")
        self.assertEqual(first.find_row("New Top Score!!"), -1)
        second = r.screens["second"]
        self.assertGreaterEqual(second.find_row("(your name): ANNA"), 0, "\n".join(second.lines()))
        self.assertEqual(second.row_text(second.find_row("(your name):")), "Enter save filename (your name): ANNA")
        # Only the second game was kept, in the slot of the name typed.
        self.assertEqual(ranked(r.file("KRT.SCO")),
                         [("Ace", 900), ("Rookie", 600), ("Bob", 300)])
        self.assertIsNotNone(r.file("ANNA"))
        self.assertEqual(sorted(n for n in r.files if "." not in n), ["ANNA"])


if __name__ == "__main__":
    unittest.main()
