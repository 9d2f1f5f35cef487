"""The Python model held to the shared tables: every slot name as the table
says, and the ranking (the shared rule) on the cases the rule spells out."""

from __future__ import annotations

import struct
import unittest

from tests.e2e import model_slot_names
from tests.e2e.model_layout import ENTRY
from tests.e2e.model_ranking import rank


class SlotNames(unittest.TestCase):
    def test_model_agrees_with_the_table(self):
        # The table's files: a slot ANNA and a directory SAVES.
        is_file = lambda prefix: prefix.upper() == "ANNA"
        rows = model_slot_names.table("tmp/case")
        self.assertTrue(rows)
        for name, taken, why in rows:
            with self.subTest(name=name, why=why):
                self.assertEqual(model_slot_names.slot_refused(name.encode("latin-1"), is_file), not taken)


def entry(name: str, score: int, medals: int = 0, lvl: int = 0) -> bytes:
    return name.encode().ljust(54, b"\0") + bytes([medals, lvl]) + struct.pack("<h", score)


class Ranking(unittest.TestCase):
    def test_cases_of_the_rule(self):
        a9, b8, c7 = entry("A", 900), entry("B", 800), entry("C", 700)
        cases = [
            # (what, list, current, position, list afterwards)
            ("first into an empty list", [], entry("X", 500), 1, ["X"]),
            ("below ten higher scores", [entry(f"H{k}", 1000 - k) for k in range(10)], entry("X", 5), 11,
             [f"H{k}" for k in range(10)]),
            ("tied with the same name", [a9, b8, c7], entry("B", 800), 11, ["A", "B", "C"]),
            ("the same name comes before the medals", [entry("B", 800, 5, 0)], entry("B", 800, 3, 0), 11, ["B"]),
            ("more medals stay above", [a9, entry("B", 800, 5, 1)], entry("D", 800, 3, 4), 3, ["A", "B", "D"]),
            ("a higher level stays above", [entry("B", 800, 2, 4)], entry("D", 800, 5, 1), 2, ["B", "D"]),
            ("the name test only where the scan stops", [entry("A", 800, 1, 4), entry("B", 800, 5, 0)],
             entry("B", 800, 3, 4), 1, ["B", "A", "B"]),
            ("a full tie goes above", [entry("B", 800, 2, 2)], entry("D", 800, 2, 2), 1, ["D", "B"]),
            ("a new best pushes the tenth off", [entry(f"H{k}", 900 - k) for k in range(10)], entry("X", 950), 1,
             ["X"] + [f"H{k}" for k in range(9)]),
            # A file in no order: the scan stops at the first lower score,
            # and a tie run ends at the first other score.
            ("unsorted, stops at a lower one", [a9, c7, b8], entry("X", 800), 2, ["A", "X", "C", "B"]),
            ("unsorted, a tie run ends", [entry("B", 800, 5, 0), a9], entry("D", 800, 3, 0), 2, ["B", "D", "A"]),
        ]
        for what, listed, current, position, after in cases:
            with self.subTest(what):
                table = [bytes(ENTRY)] + listed + [bytes(ENTRY)] * (11 - len(listed))
                got, table, count = rank(table, len(listed), current)
                self.assertEqual(got, position)
                self.assertEqual([e[:31].split(b"\0")[0].decode() for e in table[1:count + 1]], after)
                if position <= 10:
                    self.assertEqual(table[position], current)


if __name__ == "__main__":
    unittest.main()
