"""Keys at the slot prompt that DOS does not hand over as plain characters,
typed at the console.

- A function or cursor key comes as a 0 and its scan code, both DOSes put
  them into the line. KRTRUN takes the 0 for the end of the name, so a key
  typed before the name turns the name into no name at all (the question
  is skipped, krt.cfg's pilot played and kept) and one typed inside it
  cuts the name there (another slot). DOS's line editing keys are no part
  of a name: the name is what was typed around them, as at the keep
  question, where such a key is read whole and dropped.
- A control key (Ctrl-P, Tab, Esc) goes into the line on these DOSes. The
  FAT rules for short names allow no byte below 20h: such a name is
  refused before anything is touched (DOSBox 0.74 refuses the file itself;
  DOSBox-X makes it).
- Alt and the numeric keypad give a character without a scan code: at the
  keep question it counts as that character (sound today, kept as a guard).
"""

from __future__ import annotations

import unittest

from bench import backends
from . import robust_model as model
from .base import DosTestCase, Scenario
from .fixtures import entry, ranked, record

LIST = entry("Ace", 900) + entry("Bob", 300)
OLD = record("Old", score=7)
SLOT = record("Anna", score=40, medals=2)
START = {"KRT.SCO": LIST, "KRT.CFG": OLD, "ANNA": SLOT}


def scenario(keys: str) -> Scenario:
    s = Scenario(timeout=30)
    for name, data in START.items():
        s.file(name, data)
    s.line("CLS")
    s.keys(keys)
    s.run("KRTRUN score=500", "krtrun")
    return s.screen("end")


def slots(r) -> dict[str, bytes]:
    """The files KRTRUN may have made or changed: all but the bench's own."""
    return {k: v for k, v in r.files.items() if k in START or ("." not in k and k not in ("DONE.TXT",))}


class ExtendedKeysInTheName(DosTestCase):
    CASES = [
        ("Up, then the name", "#48ANNA~y"),
        ("F1, then the name", "#3BANNA~y"),
        ("F3, then the name", "#3DANNA~y"),
        ("F6, then the name", "#40ANNA~y"),
        ("Left inside the name", "AN#4BNA~y"),
        ("Del inside the name", "AN#53NA~y"),
        # Sound today: a key behind the name ends it where it ends anyway.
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
            kept = model.game_record(SLOT, {"score": "500"})
            self.assertEqual({k: v for k, v in slots(r).items() if k != "KRT.SCO"}, {"KRT.CFG": kept, "ANNA": kept})
            self.assertEqual(ranked(r.file("KRT.SCO")),
                             [("Ace", 900), ("Anna", 500), ("Bob", 300)])

        self.on_each_case(self.CASES, lambda case: scenario(case[1]), check, workers=4,
                          needs=lambda case: (backends.RAW_CONSOLE,) if case[0] in self.EDITED else ())


class ControlKeysInTheName(DosTestCase):
    CASES = [
        ("Ctrl-P first", "^PANNA~y"),
        ("Tab inside", "A^INNA~y"),
        # Esc starts the line over (test_name_keys).
    ]

    def test_refused_and_nothing_touched(self):
        def check(r, _case):
            self.assertEqual(r.status, {"krtrun": 4})
            self.assertEqual(slots(r), START)
            self.assertIsNone(r.file("KRT.LOG"), "the game ran")

        self.on_each_case(self.CASES, lambda case: scenario(case[1]), check, workers=4)


class AltNumpadAtTheQuestion(DosTestCase):
    CASES = [
        # (what, keys, kept: y stores and shows the list, Ctrl-C ends at once)
        ("Alt+121, a y", "ANNA~@0079", True),
        ("Alt+3, a Ctrl-C", "ANNA~@0003", False),
    ]

    def test_counts_as_its_character(self):
        def check(r, case):
            kept = case[2]
            self.assertEqual(r.status, {"krtrun": 0})
            self.assertEqual(r.screens["end"].find_row("    Name") >= 0, kept, "the list shown")
            self.assertEqual(r.file("ANNA"), model.game_record(SLOT, {"score": "500"}) if kept else SLOT)
            self.assertEqual(r.file("KRT.SCO") != LIST, kept, "the list ranked")

        # A Ctrl-C typed ahead is DOS's before it is the question's.
        self.on_each_case(self.CASES, lambda case: scenario(case[1]), check, workers=4,
                          needs=lambda case: () if case[2] else (backends.RAW_CONSOLE,))


if __name__ == "__main__":
    unittest.main()
