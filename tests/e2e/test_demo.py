"""The demo's scripted session: KRTRUN and the stand-in's sortie share one
redirected input, the kept pilot's record lands in its slot, the dropped one
leaves nothing, and the screens show what the README's pictures show."""

from __future__ import annotations

import struct
import unittest

from .base import DosTestCase
from tools.headless_demo import bright, session


class DemoSessionTest(DosTestCase):
    def test_one_pilot_kept_one_dropped_then_the_viewer(self):
        def check(r):
            self.assertEqual(set(r.status.values()), {0}, r.status)

            # Maverick's record as the sortie wrote it: name at 12, score
            # (int16 LE) at 44, medals at 48, country at 51, level at 52.
            slot = r.file("MAVERICK")
            self.assertEqual(len(slot), 65)
            self.assertEqual(slot[12:21], b"Maverick\0")
            self.assertEqual(struct.unpack_from("<h", slot, 44)[0], 1200)
            self.assertEqual((slot[48], slot[51], slot[52]), (1, 1, 2))
            self.assertIsNone(r.file("GOOSE"), "a dropped new pilot leaves no slot")

            kept = r.screens["kept"]
            for text in ("New Top Score!!", " 1. Maverick"):
                row = kept.find_row(text)
                self.assertGreaterEqual(row, 0, text)
                self.assertTrue(bright(kept, row), text)
            self.assertFalse(bright(kept, kept.find_row(" 2. Iceman")))

            dropped = r.screens["dropped"]
            self.assertIn("Goose, back from sortie 1", dropped.row_text(0))
            self.assertEqual(dropped.find_row(". Goose"), -1)
            self.assertFalse(any(bright(dropped, row) for row in range(25)))

            viewer = r.screens["viewer"].lines()
            rows = [line.split()[1] for line in viewer if line[2:4] == ". "]
            self.assertEqual(rows, ["Maverick", "Iceman", "Viper", "Jester", "Hollywood"])

        self.on_each_backend(session, check)


if __name__ == "__main__":
    unittest.main()
