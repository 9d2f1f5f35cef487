"""Ctrl-C typed ahead at the end of the game, left in the keyboard behind
or instead of the keep answer, with BREAK ON and OFF: DOS notices it at
KRTRUN's next console call, and with BREAK ON at its next call of any kind.

What must hold: the slot and the list change together or not at all. A
yes kept is kept in both; without a slot (the name left empty) there is
no question and the game goes into the list, Ctrl-C or not. A no, or a
Ctrl-C before any answer, keeps nothing. Status 0 throughout; no message.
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
WITH_GAME = [("Ace", 900), ("Pilot", 500), ("Bob", 300)]
AS_BEFORE = [("Ace", 900), ("Bob", 300)]

# (what, the name typed, the keys the game leaves, Anna's slot and the list
# afterwards; without a name the game flies a fresh pilot, Pilot)
CASES = [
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

        cases = [(c, state) for c in CASES for state in ("OFF", "ON")]

        # A lone Ctrl-C with BREAK ON is noticed as the game ends.
        def needs(case):
            return (backends.CTRL_C_AT_CHILD_END,) if case[0][1:3] == ("ANNA", "^c") and case[1] == "ON" else ()

        self.on_each_case(cases, self.build, check, workers=4, label=lambda c: f"{c[0][0]}, BREAK {c[1]}",
                          needs=needs)


PUT_BACK = "Put back the disk that was in drive B: and press a key (Esc: keep nothing): "
ASK = "Insert disk 2 and press a key"


class CtrlCAtThePutBackQuestion(DosTestCase):
    """Ctrl-C or Ctrl-Break at the question for the disk, before the keep
    question and after a yes: either is taken as Esc. Nothing is kept on
    either disk, the run tells "Disk in drive B: changed, nothing kept."
    and ends with status 7."""

    # (what, whether the disk is swapped at the keep question instead of in
    # the game, the key typed at the question (^! is Ctrl-Break), BREAK)
    CASES = [(f"{key_name} {when}, BREAK {state}", at_keep, key, state)
             for when, at_keep in (("asked after the game", False), ("asked after the yes", True))
             for key_name, key, states in (("Ctrl-C", "^c", ("OFF",)), ("Ctrl-Break", "^!", ("OFF", "ON")))
             for state in states]

    def test_taken_as_esc(self):
        from bench import fat
        import bench

        def build(case):
            _what, at_keep, key, state = case
            s = Scenario(timeout=30)
            first = fat.Disk()
            for name in ("KRTRUN.EXE", "KRT.EXE"):
                first.file(name, bench.program(name))
            first.file("KRT.SCO", LIST).file("ANNA", SLOT)
            s.disk("B", first).image("SECOND.IMG", fat.Disk().file("README.TXT", "disk 2\r\n"))
            s.line(f"BREAK {state}")
            s.line("B:")
            s.line("CD \\")
            s.on_screen("(your name): ", keys="ANNA~")
            if at_keep:
                s.on_screen("Save this game (y/n): ", keys="y", swap=("B", "SECOND.IMG"))
            else:
                s.on_screen(ASK, keys=" ", swap=("B", "SECOND.IMG"))
            s.on_screen(PUT_BACK, keys=key, label="question", optional=True)
            s.on_screen("Save this game (y/n): ", keys="y", optional=True)
            s.run(f"KRTRUN score=500{'' if at_keep else ' ask=' + ASK.replace(' ', '_')} log=C:\\GAME.LOG", "krtrun")
            s.line("C:")
            s.line("BREAK OFF")
            return s.screen("end")

        def check(r, _case):
            self.assertIn("question", r.screens, "KRTRUN did not ask for the disk")
            disk = r.disk("B").files
            self.assertEqual((disk["ANNA"], ranked(disk["KRT.SCO"])), (SLOT, AS_BEFORE), "the game was kept")
            self.assertEqual(r.image("SECOND.IMG").files, {"README.TXT": b"disk 2\r\n"})
            self.assertGreaterEqual(r.screens["end"].find_row("KRTRUN: Disk in drive B: changed, nothing kept."), 0)
            self.assertEqual(r.status, {"krtrun": 7})

        self.on_each_case(self.CASES, build, check, workers=2, needs=(backends.SCREEN_ACTIONS,))


if __name__ == "__main__":
    unittest.main()
