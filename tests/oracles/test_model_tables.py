"""The Python model held to the tables the unit tests read too: every slot
name, and every ranking case (through the shared rule)."""

from __future__ import annotations

import pathlib
import struct
import unittest

from tests.e2e import model_slot_names
from tests.e2e.model_layout import ENTRY
from tests.e2e.model_ranking import rank

ORACLES = pathlib.Path(__file__).resolve().parent


class SlotNames(unittest.TestCase):
    def test_model_agrees_with_the_table(self):
        # The table's files: a slot ANNA and a directory SAVES.
        is_file = lambda prefix: prefix.upper() == "ANNA"
        rows = model_slot_names.table("tmp/case")
        self.assertTrue(rows)
        for name, taken, why in rows:
            with self.subTest(name=name, why=why):
                self.assertEqual(model_slot_names.slot_refused(name.encode("latin-1"), is_file), not taken)


def entry(text: str) -> bytes:
    """An entry of the ranking table: name/score[/medals/level number]."""
    name, score, *rest = text.split("/")
    medals, lvl = (int(rest[0]), int(rest[1])) if rest else (0, 0)
    return name.encode().ljust(54, b"\0") + bytes([medals, lvl]) + struct.pack("<h", int(score))


class Ranking(unittest.TestCase):
    def test_model_agrees_with_the_table(self):
        lines = (ORACLES / "ranking_cases.tsv").read_text().splitlines()
        rows = [line.split("\t") for line in lines if line and not line.startswith("#")]
        self.assertTrue(rows)
        for what, listed, current, position, after in rows:
            with self.subTest(what):
                entries = [entry(w) for w in listed.split()]
                table = [bytes(ENTRY)] + entries + [bytes(ENTRY)] * (11 - len(entries))
                got, table, count = rank(table, len(entries), entry(current))
                self.assertEqual(got, int(position))
                self.assertEqual([e[:31].split(b"\0")[0].decode() for e in table[1:count + 1]], after.split())
                if got <= 10:
                    self.assertEqual(table[got], entry(current))


if __name__ == "__main__":
    unittest.main()
