"""What KRTRUN has to tell one floppy from another after the game: the
serial number, else the volume label and the entry of a file that no run
rewrites (the game's program, KRTRUN's own, else the slot) as it stood
before the game. On a disk a DOS before 4.0 formatted there are only the
entries, and only where the file was there before.

What must hold: nothing is written onto the game's second disk when the
player leaves it in the drive, where the first disk can be told from it
(a serial number, or the programs or the slot there before the game; the
list and the slot on two floppies); the second disk stays byte for byte as it
was. A disk that never left its drive costs no game unless the game
changed what tells it apart: the game is kept and the run ends with
status 0. (Two disks without serial number or label that hold neither the
programs nor the slot look alike: no case here.)

The disks are swapped and the keys typed as the texts stand on the
screen (screen actions), so only a backend with a monitor runs these.
"""

from __future__ import annotations

import unittest

import bench
from bench import backends, fat
from . import robust_model as model
from .base import DosTestCase, Scenario
from .fixtures import entry, ranked, record

LIST = entry("Ace", 900)
SLOT = record("Anna", score=40, medals=2)
KEPT = model.game_record(SLOT, {"score": "500"})
ASK = "Insert disk 2 and press a key"
SECOND = "SECOND.IMG"
OTHERS = {"README.TXT": b"The second disk of the game.\r\n" * 20}


def put_back(letter: str) -> str:
    return f"Put back the disk that was in drive {letter}: and press a key (Esc: keep nothing): "


def floppy(files: dict[str, bytes], boot_record: bool, programs: bool = True) -> fat.Disk:
    disk = fat.Disk(boot_record=boot_record)
    for name in ("KRTRUN.EXE", "KRT.EXE") if programs else ():
        disk.file(name, bench.program(name))
    for name, data in files.items():
        disk.file(name, data)
    return disk


def second_disk_left_in(s: Scenario, krtrun: str = "KRTRUN", letter: str = "B", words: str = " name=Anna",
                        ask_again: bool = True) -> Scenario:
    """The rest of the session: the game asks for its second disk, the
    player puts it into the drive and leaves it there; asked for the
    first, he puts it back and keeps the game."""
    s.on_screen("(your name): ", keys="ANNA~")
    s.on_screen(ASK, keys=" ", swap=(letter, SECOND))
    s.on_screen(put_back(letter), keys=" ", swap=(letter, f"DISK_{letter}.IMG"), label="question", optional=True)
    s.on_screen("Save this game (y/n): ", keys="y", optional=True, repeat=ask_again)
    s.run(f"{krtrun} score=500{words} ask={ASK.replace(' ', '_')} log=C:\\GAME.LOG", "krtrun")
    s.line("C:")
    return s.screen("end")


class SecondDiskCase(DosTestCase):
    """Keeps each case's second disk as it was made, to hold it against the
    disk after the run."""

    def setUp(self):
        self.second: dict[str, bytes] = {}

    def assertSecondUntouched(self, r, what: str) -> None:
        self.assertTrue(r.files[SECOND] == self.second[what], "the second disk was written")


# (what, the files on B: with the programs, whether B: has a serial number
# and label). The game asks for its second disk; the player puts it into
# B: and leaves it there; asked, he puts the first one back.
LEFT_IN = [
    ("no list yet, a new slot, a serial", {}, True),
    ("no list yet, the slot there, no serial", {"ANNA": SLOT}, False),
    ("the list there, a new slot, no serial", {"KRT.SCO": LIST}, False),
]


class TheSecondDiskLeftIn(SecondDiskCase):

    def test_nothing_goes_onto_the_second_disk(self):
        """Whatever witness the first disk offers, KRTRUN writes nothing
        onto the second disk: it asks for the first back and keeps the game
        there, status 0."""
        def build(case):
            what, files, boot_record = case
            s = Scenario(timeout=40)
            s.disk("B", floppy(files, boot_record)).image(SECOND, floppy(OTHERS, boot_record, programs=False))
            self.second[what] = s.files[SECOND]
            s.line("B:")
            s.line("CD \\")
            return second_disk_left_in(s)

        def check(r, case):
            what, files, _boot_record = case
            second = r.image(SECOND).files
            self.assertEqual(second, OTHERS, "files on the second disk")
            self.assertSecondUntouched(r, what)
            self.assertEqual(r.status, {"krtrun": 0}, r.screens["end"].lines())
            disk = r.disk("B").files
            self.assertIn("ANNA", disk, "the slot was not kept on the first disk")
            self.assertEqual(ranked(disk["KRT.SCO"])[-1][1], 500, "the list on the first disk")

        self.on_each_case(LEFT_IN, build, check, workers=4, needs=(backends.SCREEN_ACTIONS,))


# (what, the files on B:, the current directory, beside the game's krt.cfg;
# the programs and the list on C:)
CURRENT = [
    ("the slot there, no serial", {"ANNA": SLOT}),
]


class TheCurrentDirectoryOnAFloppy(SecondDiskCase):

    def test_nothing_goes_onto_the_second_disk(self):
        """KRTRUN and the list on C:, the current directory B:\ on a disk
        without serial number or label holding krt.cfg: the game's second
        disk left in B: gets nothing; KRTRUN asks for the first back and
        keeps the game on it, status 0."""
        def build(case):
            what, files = case
            s = Scenario(timeout=40)
            s.file("KRT.SCO", LIST)
            s.disk("B", floppy({"KRT.CFG": record("Old", score=7), **files}, False, programs=False))
            s.image(SECOND, floppy(OTHERS, False, programs=False))
            self.second[what] = s.files[SECOND]
            s.line("SET PATH=C:\\")
            s.line("B:")
            s.line("CD \\")
            return second_disk_left_in(s, krtrun="C:\\KRTRUN")

        def check(r, case):
            what, _files = case
            self.assertEqual(r.image(SECOND).files, OTHERS, "files on the second disk")
            self.assertSecondUntouched(r, what)
            self.assertEqual(r.status, {"krtrun": 0}, r.screens["end"].lines())
            self.assertIn("ANNA", r.disk("B").files, "the slot was not kept on the first disk")
            self.assertEqual(ranked(r.file("KRT.SCO"))[-1], ("Anna", 500), "the list")

        self.on_each_case(CURRENT, build, check, workers=2, needs=(backends.SCREEN_ACTIONS,))


# (what, the programs' disk in A: holds the list, the slot's disk in B:;
# which drive gets the second disk)
TWO_FLOPPIES = [
    ("the slot's disk swapped", "B"),
    ("the list's disk swapped", "A"),
]


class TheListAndTheSlotApart(SecondDiskCase):

    def test_each_disk_asked_for(self):
        """The list on A: with the programs, the slot on B:, disks without
        serial number or label: the one swapped in the game is asked for by
        its drive, nothing lands on the second disk, the game is kept on
        both, status 0."""
        def build(case):
            what, letter = case
            s = Scenario(timeout=40)
            s.disk("A", floppy({"KRT.SCO": LIST}, False))
            s.disk("B", floppy({"ANNA": SLOT}, False, programs=False))
            s.image(SECOND, floppy(OTHERS, False, programs=False))
            self.second[what] = s.files[SECOND]
            s.line("SET PATH=A:\\")
            s.line("B:")
            s.line("CD \\")
            return second_disk_left_in(s, krtrun="A:\\KRTRUN", letter=letter, words="", ask_again=False)

        def check(r, case):
            what, _letter = case
            self.assertSecondUntouched(r, what)
            self.assertIn("question", r.screens, "KRTRUN did not ask for the disk")
            self.assertEqual(r.status, {"krtrun": 0})
            self.assertEqual(r.disk("B").files["ANNA"], KEPT, "the slot")
            self.assertEqual(ranked(r.disk("A").files["KRT.SCO"]), [("Ace", 900), ("Anna", 500)], "the list")

        self.on_each_case(TWO_FLOPPIES, build, check, workers=2, needs=(backends.SCREEN_ACTIONS,))


# (what, the DIRDO words the game runs on B:, no serial or label there)
REWRITTEN = [
    ("the slot's entry touched", "del=B:\\ANNA"),
    # A KRTRUN run from inside the game rewrites the list.
    ("the list deleted", "del=B:\\KRT.SCO"),
    ("the list renamed and back", "ren=B:\\KRT.SCO,B:\\KRT.OLD ren=B:\\KRT.OLD,B:\\KRT.SCO"),
]
# What tells such a disk from another, changed by the game: taken for
# another disk, as the second disk of a game would be.
WITNESS_CHANGED = [
    ("the game's program deleted", "del=B:\\KRT.EXE"),
    ("a volume label written", "label=B:\\PILOTS"),
]


class TheGameTouchesTheWitness(DosTestCase):
    @staticmethod
    def build(case) -> Scenario:
        _what, words = case
        s = Scenario(timeout=40, programs=Scenario.programs + ("DIRDO.EXE",))
        s.disk("B", floppy({"KRT.SCO": LIST, "ANNA": SLOT}, False))
        s.file("DIRDO.TXT", words).file("IN.TXT", "ANNA\r\ny")
        s.line("B:")
        s.line("CD \\")
        s.run("KRTRUN score=500 log=C:\\GAME.LOG run=C:\\DIRDO.EXE < C:\\IN.TXT > C:\\OUT.TXT", "krtrun")
        return s.line("C:")

    def ran(self, r, case) -> str:
        if r.game_log("GAME.LOG")["run"] != "0":
            # The DOSBoxes make no volume label through a handle call.
            self.skipTest(f"this DOS refused the game's {case[1]}")
        return r.text("OUT.TXT")

    def test_no_disk_asked_for_that_never_left(self):
        """A game that deletes the slot or the list, or renames the list and
        back, on a disk without serial number or label, which never leaves
        its drive:
        KRTRUN does not take it for another disk; the game is kept, status
        0. Input is redirected and ends after the keep answer."""
        def check(r, case):
            out = self.ran(r, case)
            self.assertNotIn(put_back("B").strip(), out, "asked for a disk that never left")
            self.assertEqual(r.status, {"krtrun": 0}, out[-200:])
            self.assertEqual(r.disk("B").files.get("ANNA"), KEPT, "the slot")

        self.on_each_case(REWRITTEN, self.build, check, workers=2)

    def test_the_disk_changed_so_is_asked_for(self):
        """A game that deletes its own program or writes a volume label
        there: the disk is taken for another one, asked for, and with input
        at its end nothing is written: status 7, the slot as it was."""
        def check(r, case):
            out = self.ran(r, case)
            self.assertIn(put_back("B").strip(), out)
            self.assertIn("KRTRUN: Disk in drive B: changed, nothing kept.", out)
            self.assertEqual(r.status, {"krtrun": 7}, out[-200:])
            self.assertEqual(r.disk("B").files.get("ANNA"), SLOT, "the slot")

        self.on_each_case(WITNESS_CHANGED, self.build, check, workers=2)


# Bytes 36 to 61 of a boot sector that a DOS before 4.0 wrote: its boot code
# runs on where a later DOS keeps the serial number and the label, the same
# on every disk that DOS formatted.
OLD_BOOT_CODE = bytes.fromhex("FA33C08ED0BC007C1607BB780036C5371E561653BF3E7CB90B00")
assert len(OLD_BOOT_CODE) == 26


# (what, the files on B: beside the programs)
OLD_FORMAT = [
    ("the list and the slot there", {"KRT.SCO": LIST, "ANNA": SLOT}),
    ("the list there, a new slot", {"KRT.SCO": LIST}),
]


class DisksAnOldDosFormatted(SecondDiskCase):

    def test_nothing_goes_onto_the_second_disk(self):
        """Both disks from a DOS before 4.0, boot code where a serial number
        would stand, the same on both: the game's second disk left in B:
        gets nothing; KRTRUN asks for the first back and keeps the game on
        it, status 0."""
        def build(case):
            what, files = case
            s = Scenario(timeout=40)
            s.disk("B", floppy(files, True)).image(SECOND, floppy(OTHERS, True, programs=False))
            for name in ("DISK_B.IMG", SECOND):
                data = s.files[name]
                s.files[name] = data[:36] + OLD_BOOT_CODE + data[62:]
            self.second[what] = s.files[SECOND]
            s.line("B:")
            s.line("CD \\")
            return second_disk_left_in(s)

        def check(r, case):
            what, _files = case
            self.assertEqual(r.image(SECOND).files, OTHERS, "files on the second disk")
            self.assertSecondUntouched(r, what)
            self.assertIn("question", r.screens, "KRTRUN did not ask for the disk")
            self.assertEqual(r.status, {"krtrun": 0}, r.screens["end"].lines())
            self.assertEqual(ranked(r.disk("B").files["KRT.SCO"]), [("Ace", 900), ("Anna", 500)], "the list")

        self.on_each_case(OLD_FORMAT, build, check, workers=2, needs=(backends.SCREEN_ACTIONS,))


if __name__ == "__main__":
    unittest.main()
