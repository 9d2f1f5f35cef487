"""Directories a game leaves behind, against the ones KRTRUN goes back to
after it: the start directory, and the current directory of a slot's drive
where the slot is named by a drive alone (B:ANNA). The slot's drive is B:,
a FAT image, or D:, SUBST for a folder of C:; KRTRUN and the list are in
C:\\. DIRDO, run by the game, changes the slot drive's directories; the
game's own cd= and drive= act as it ends.

What must hold: a slot whose directory is still there when the game ends
gets the kept game, wherever the game left the current directories; a slot
named with its whole path (B:\\ANNA) does not hang on B:'s current
directory, so the game may remove or rename that one; a start directory or
a drive-relative slot's directory that is gone stops KRTRUN (1 or 4) with
nothing kept.
"""

from __future__ import annotations

import unittest

from bench import backends, fat
from . import robust_model as model
from .base import DosTestCase, Scenario
from .fixtures import entries, ranked, record
from .test_hostile_game2 import KEPT, LIST, LONG, OLD, SLOT, from_play

OTHER = record("Other", score=11)

# (what, the slot typed, the slot's file: "B:PATH" on the FAT image, "D:PATH"
# on D:, SUBST for C:\DD (DOSBox 0.74 renames no directory on an image),
# "C:PATH"; KRTRUN's start directory on C:, DIRDO's words before KRTRUN,
# the game's DIRDO words, the game's own words, the status; and where the
# kept game must be, None for nowhere: every slot and the list as they were).
CASES = [
    # The slot has its whole path: the drive's current directory is none
    # of its business (before the mend, KRTRUN stopped with 4 there).
    ("B:\\ANNA, B:'s directory removed", "B:\\ANNA", "B:ANNA", "", "cd=B:\\SUB", "cd=B:\\ rd=B:\\SUB", "", 0,
     "B:ANNA"),
    ("D:\\ANNA, D:'s directory renamed", "D:\\ANNA", "D:ANNA", "", "cd=D:\\SUB", "cd=D:\\ ren=D:\\SUB,D:\\GONE", "",
     0, "D:ANNA"),
    # Sound today, kept as guards.
    ("C:ANNA from C:\\PLAY, the game in the root", "C:ANNA", "C:PLAY\\ANNA", "PLAY", "", "", "cd=C:\\", 0,
     "C:PLAY\\ANNA"),
    ("C:ANNA from C:\\PLAY renamed", "C:ANNA", "C:PLAY\\ANNA", "PLAY", "", "ren=C:\\PLAY,C:\\GONE cd=C:\\GONE",
     "cd=C:\\", 1, None),
    ("b:anna in lower case, B:'s directory changed", "b:anna", "B:SUB\\ANNA", "", "cd=B:\\SUB", "cd=B:\\", "", 0,
     "B:SUB\\ANNA"),
    ("D:ANNA, D:'s directory renamed", "D:ANNA", "D:SUB\\ANNA", "", "cd=D:\\SUB", "ren=D:\\SUB,D:\\GONE", "", 4,
     None),
    ("B:ANNA 63 characters deep on B:", "B:ANNA", f"B:{LONG}\\ANNA", "", f"cd=B:\\{LONG}", "cd=B:\\", "", 0,
     f"B:{LONG}\\ANNA"),
    ("B:ANNA, the game on a drive that is not there", "B:ANNA", "B:SUB\\ANNA", "PLAY", "cd=B:\\SUB",
     "cd=B:\\", "drive=Q cd=C:\\", 0, "B:SUB\\ANNA"),
]


# What the cases need of a DOS: D: is SUBST; and a game may rename or
# remove a drive's current directory only where DOS lets it.
NEEDS = {
    "D:\\ANNA, D:'s directory renamed": (backends.SUBST,),
    "C:ANNA from C:\\PLAY renamed": (backends.RENAME_CURRENT_DIR,),
    "D:ANNA, D:'s directory renamed": (backends.SUBST, backends.RENAME_CURRENT_DIR),
}


def slot_files(r, where: str) -> dict[str, bytes]:
    """The files of the slot's drive, by path (SUB/FILE)."""
    if where == "B":
        return r.disk("B").files
    prefix = "DD/" if where == "D" else ""
    return {k[len(prefix):]: v for k, v in r.files.items() if k.startswith(prefix)}


class DirectoriesAfterTheGame(DosTestCase):
    @staticmethod
    def build(case) -> Scenario:
        _what, typed, slot, start, before, dirdo, words, _status, _kept = case
        s = Scenario(programs=Scenario.programs + ("DIRDO.EXE",))
        disk = fat.Disk().dir("SUB").file("OTHER", OTHER)
        where, path = slot.split(":", 1)
        if where == "B":
            disk.file(path, SLOT)
        else:
            s.file(("DD\\" if where == "D" else "") + path, SLOT)
        s.disk("B", disk).dir("DD\\SUB")
        s.line("SUBST D: C:\\DD > NUL")
        home = f"{start}\\" if start else ""
        s.file("KRT.SCO", LIST).file(f"{home}KRT.CFG", OLD).file("IN.TXT", f"{typed}\r\ny")
        s.file("DIRDO.TXT", dirdo or "cd=C:\\NONE")
        s.line("SET PATH=C:\\;Z:\\")
        if before:
            s.run(f"C:\\DIRDO {before}", "before")
        s.line(f"CD \\{start}")
        s.run(f"C:\\KRTRUN score=500 log=C:\\GAME.LOG run=C:\\DIRDO.EXE {words} < C:\\IN.TXT > C:\\OUT.TXT", "krtrun")
        return s

    def test_the_slot_after_the_game(self):
        def check(r, case):
            _what, _typed, slot, start, before, dirdo, _words, status, kept = case
            self.assertEqual(r.status, {"krtrun": status, **({"before": 0} if before else {})}, r.text("OUT.TXT"))
            self.assertEqual(r.game_log("GAME.LOG")["run"], "0" if dirdo else "1")
            where, path = slot.split(":", 1)
            files = slot_files(r, where)
            home = f"{start}\\" if start else ""
            listed = ranked(r.file("KRT.SCO"))
            if kept is None:
                every = [v for w in "BCD" for v in slot_files(r, w).values()]
                self.assertNotIn(KEPT, every, "the game kept")
                self.assertIn(SLOT, every, "the slot lost")
                self.assertEqual(listed, [("Ace", 900)])
            else:
                self.assertEqual(files.get(path.replace("\\", "/")), KEPT, "the kept game is not in the slot")
                self.assertEqual(listed, [("Ace", 900), ("Anna", 500)])
                self.assertEqual(len(r.file(f"{home}KRT.CFG")), model.RECORD)

        self.on_each_case(CASES, self.build, check, workers=4, needs=lambda case: NEEDS.get(case[0], ()))


class StartDirectoryMadeAgain(DosTestCase):
    """The game renames the start directory and makes a new, empty one of
    the same name: KRTRUN goes back into it, where no record of the game
    is. It may stop or keep nothing, but must not rank or store what it
    does not have, nor touch the renamed directory."""

    @staticmethod
    def build() -> Scenario:
        return from_play("ren=C:\\PLAY,C:\\GONE md=C:\\PLAY cd=C:\\GONE")

    def test_nothing_taken_from_the_new_directory(self):
        def check(r):
            self.assertEqual(r.game_log("GAME.LOG")["run"], "0")
            self.assertNotEqual(r.status["krtrun"], 0, r.text("OUT.TXT"))
            self.assertEqual(r.file("GONE\\ANNA"), SLOT)
            self.assertEqual(r.file("GONE\\KRT.CFG"), KEPT[:model.RECORD])
            self.assertIsNone(r.file("PLAY\\ANNA"))
            self.assertEqual(entries(r.file("KRT.SCO")), entries(LIST))

        self.on_each_backend(self.build, check, needs=(backends.RENAME_CURRENT_DIR,))


if __name__ == "__main__":
    unittest.main()
