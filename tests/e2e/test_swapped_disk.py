"""After the game: the disk in the drive where the programs, the list and
the slot are. The game asks for its second disk, the player puts it in and
leaves it there; DOS does not notice a swapped floppy by itself, and writes
go through what it holds of the first disk onto the second one, whose
directory and files they destroy.

What must hold: after the game nothing is written to a floppy that is not
the one the files were on. KRTRUN asks for it by the drive, "Put back the
disk that was in drive B: and press a key (Esc: keep nothing): ", and
waits; with the first disk back the game is kept as ever. Esc, or the end
of redirected input, keeps nothing: status 7, and neither disk is
written. Both disks stay sound (fsck.fat finds nothing), the second one
byte for byte as it was. The same when the disks carry no serial number
and no label (a DOS before 4.0 formatted them), when the player changes
the disk at the keep question, and under a resident program that the game
leaves on INT 21h, which keeps calls from DOS: a disk that never left its
drive is not asked for, and one put back is taken as back, however long
the player takes to press the key. KRTRUN's output redirected to a file
on the floppy counts as one of its files there: nothing of it goes onto
the second disk, not even the file's directory entry as the game ends.

What tells one floppy from another: the serial number, else the volume
label and the entry of a file that no run rewrites (the game's program,
KRTRUN's own, else the slot) as it stood before the game; on a disk a DOS
before 4.0 formatted only the entries. A disk that never left its drive
costs no game unless the game changed what tells it apart: a game that
changes its root otherwise (a file made, deleted or renamed, a directory
made), or rewrites the run's own files there (the slot named krt.cfg, a
KRTRUN run from inside the game), keeps the game, status 0. (Two disks
without serial number or label that hold neither the programs nor the
slot look alike: no case here.) Ctrl-C or Ctrl-Break at the put-back
question is taken as Esc.

The disks are swapped and the keys typed as the texts stand on the screen
(screen actions), so only a backend with a monitor runs most of these.
"""

from __future__ import annotations

import re
import struct
import unittest

import bench
from bench import backends, fat
from . import robust_model as model
from .base import DosTestCase, Scenario
from .fixtures import ASK, KEPT, SECOND, SECOND_FILES, SLOT, changed, entry, put_back, ranked, record

LIST = entry("Ace", 900)


# (what, the drive, keys at the question to put the disk back: None for
# input redirected from a file that ends there, whether the first disk
# goes back in, and whether the disks have a boot record: see fat.Disk)
CASES = [
    ("B:, the disk put back", "B", " ", True, True),
    ("A:, the disk put back", "A", " ", True, True),
    ("B:, Esc at the question", "B", "^[", False, True),
    ("B:, redirected input ends at the question", "B", None, False, True),
    ("B:, disks without serial number or label, the disk put back", "B", " ", True, False),
]


class SwappedDisk(DosTestCase):
    def setUp(self):
        # The second disk as each case's run starts, by case.
        self.second: dict[str, bytes] = {}

    @staticmethod
    def disks(s: Scenario, letter: str, files: dict[str, bytes], boot_record: bool) -> None:
        """The first disk in drive letter, with the programs and files, and
        the game's second disk."""
        first = fat.Disk(boot_record=boot_record)
        for name in ("KRTRUN.EXE", "KRT.EXE"):
            first.file(name, s.program_files()[name])
        for name, data in files.items():
            first.file(name, data)
        other = fat.Disk(boot_record=boot_record)
        for name, data in SECOND_FILES.items():
            other.file(name, data)
        s.disk(letter, first).image(SECOND, other)

    def build(self, case) -> Scenario:
        _what, letter, answer, back, boot_record = case
        s = Scenario(timeout=30)
        self.disks(s, letter, {"KRT.SCO": LIST, "ANNA": SLOT}, boot_record)
        self.second[case[0]] = s.files[SECOND]
        home = s.drives[letter]
        s.line(f"{letter}:")
        s.line("CD \\")
        s.on_screen(ASK, keys=" ", swap=(letter, SECOND))
        words = f"score=500 ask={ASK.replace(' ', '_')} log=C:\\GAME.LOG"
        if answer is None:
            s.file("IN.TXT", "ANNA\r\n")
            s.run(f"KRTRUN {words} < C:\\IN.TXT > C:\\OUT.TXT", "krtrun")
        else:
            s.on_screen("(your name): ", keys="ANNA~")
            s.on_screen(put_back(letter), keys=answer, swap=(letter, home) if back else None, label="question",
                        optional=True)
            # What a player does if asked.
            s.on_screen("Save this game (y/n): ", keys="y", label="keep", optional=True)
            s.run(f"KRTRUN {words}", "krtrun")
        s.line("C:")
        return s.screen("end")

    def test_nothing_goes_onto_another_disk(self):
        def check(r, case):
            _what, letter, answer, back, boot_record = case
            home = f"DISK_{letter}.IMG"
            # The second disk first: it is what the fault destroys. fsck.fat
            # would rewrite a boot sector without a boot record.
            for name in (home, SECOND) if boot_record else ():
                sound, said = fat.check(r.files[name])
                self.assertTrue(sound, f"{name}: {said}")
            self.assertTrue(r.files[SECOND] == self.second[case[0]], "the second disk was written")
            disk = r.image(home).files
            self.assertEqual(disk["KRT.CFG"], KEPT, "the game's record")
            if back:
                self.assertEqual(r.status, {"krtrun": 0})
                question = r.screens.get("question")
                self.assertIsNotNone(question, "KRTRUN did not ask for the disk")
                row, col = question.cursor
                self.assertEqual(question.row_text(row), put_back(letter).rstrip())
                self.assertEqual(col, len(put_back(letter)))
                # The key is not echoed: the line ends, and the run goes on.
                self.assertIn("keep", r.screens, "no keep question")
                keep = r.screens["keep"]
                asked = keep.find_row(put_back(letter).rstrip())
                self.assertEqual(keep.row_text(asked), put_back(letter).rstrip())
                self.assertGreater(keep.cursor[0], asked)
                self.assertEqual(disk["ANNA"], KEPT)
                self.assertEqual(ranked(disk["KRT.SCO"]), [("Ace", 900), ("Anna", 500)])
            else:
                self.assertEqual(r.status, {"krtrun": 7})
                self.assertEqual((disk["ANNA"], disk["KRT.SCO"]), (SLOT, LIST), "the game was kept")
                if answer is None:
                    out = r.text("OUT.TXT")
                    self.assertIn("\r\n" + put_back(letter), out)
                    tail = out.rsplit(put_back(letter), 1)[1]
                    self.assertRegex(tail, r"\A(\r\n)?\r\n\r\n" + re.escape(changed(letter)) + r"\r\n\Z")
                else:
                    end = r.screens["end"]
                    asked = end.find_row(put_back(letter).rstrip())
                    self.assertGreaterEqual(asked, 0, "KRTRUN did not ask for the disk")
                    told = end.find_row(changed(letter))
                    self.assertGreater(told, asked)
                    self.assertEqual([end.row_text(k) for k in range(asked + 1, told)], [""] * (told - asked - 1))
            # Nothing else made or changed on the first disk.
            self.assertEqual({k: v for k, v in disk.items() if k not in ("KRT.CFG", "ANNA", "KRT.SCO")},
                             {name: bench.program(name) for name in ("KRTRUN.EXE", "KRT.EXE")})

        self.on_each_case(CASES, self.build, check, workers=4, needs=(backends.SCREEN_ACTIONS,))

    # (what, whether the disks have a boot record)
    AT_THE_QUESTION = [
        ("disks with serial numbers", True),
        ("disks without serial number or label", False),
    ]

    def test_a_disk_changed_at_the_keep_question(self):
        # The programs and the list on B:, the pilot on C:. The list is open
        # while the question waits; the player takes the game's second disk
        # for the first one then, answers y and, asked, puts the first back.
        def build(case):
            _what, boot_record = case
            s = Scenario(timeout=30)
            self.disks(s, "B", {"KRT.SCO": LIST}, boot_record)
            self.second[case[0]] = s.files[SECOND]
            s.file("PLAY\\ANNA", SLOT)
            s.line("SET PATH=B:\\")
            s.line("CD \\PLAY")
            s.on_screen("(your name): ", keys="ANNA~")
            s.on_screen("Save this game (y/n): ", keys="y", swap=("B", SECOND))
            s.on_screen(put_back("B"), keys=" ", swap=("B", "DISK_B.IMG"), label="question", optional=True)
            return s.run("B:\\KRTRUN score=500 log=C:\\GAME.LOG", "krtrun")

        def check(r, case):
            what, boot_record = case
            if boot_record:
                for name in ("DISK_B.IMG", SECOND):
                    sound, said = fat.check(r.files[name])
                    self.assertTrue(sound, f"{name}: {said}")
            self.assertTrue(r.files[SECOND] == self.second[what], "the second disk was written")
            self.assertIn("question", r.screens, "KRTRUN did not ask for the disk")
            self.assertEqual(r.status, {"krtrun": 0})
            self.assertEqual(r.file("PLAY\\ANNA"), KEPT)
            self.assertEqual(ranked(r.disk("B").files["KRT.SCO"]), [("Ace", 900), ("Anna", 500)])

        self.on_each_case(self.AT_THE_QUESTION, build, check, workers=2, needs=(backends.SCREEN_ACTIONS,))

    # (what, the call SPY21 keeps from DOS once the game has ended, whether
    # the game's second disk is left in the drive, the seconds the player
    # takes between putting the first disk back and the key)
    RESIDENT = [
        ("the disk left in its drive, AX=6900h failing", "serial", False, 0),
        ("the second disk left in, AH=0Dh not reaching DOS", "reset", True, 0),
        ("the second disk left in, AH=0Dh not reaching DOS, a key 3 s later", "reset", True, 3),
        ("the second disk left in, AH=0Dh not reaching DOS, a key 6 s later", "reset", True, 6),
    ]

    def test_under_a_resident_program(self):
        def build(case):
            what, call, swapped, pause = case
            s = Scenario(timeout=40, programs=Scenario.programs + ("SPY21.EXE",))
            self.disks(s, "B", {"KRT.SCO": LIST, "ANNA": SLOT}, True)
            self.second[what] = s.files[SECOND]
            s.line("SPY21")
            s.line(f"SPY21 after {call}")
            s.line("B:")
            s.line("CD \\")
            s.on_screen("(your name): ", keys="ANNA~")
            s.on_screen(ASK, keys=" ", swap=("B", SECOND) if swapped else None)
            # What a player does if asked: the first disk back in, or Esc
            # where it never left.
            s.on_screen(put_back("B"), keys=" " if swapped else "^[", swap=("B", "DISK_B.IMG") if swapped else None,
                        label="question", optional=True, pause=pause)
            s.on_screen("Save this game (y/n): ", keys="y", optional=True)
            s.run(f"KRTRUN score=500 ask={ASK.replace(' ', '_')} log=C:\\GAME.LOG", "krtrun")
            s.line("C:")
            return s.line("SPY21 after off")

        def check(r, case):
            what, _call, swapped, _pause = case
            self.assertTrue(r.files[SECOND] == self.second[what], "the second disk was written")
            self.assertEqual("question" in r.screens, swapped, "asked for the disk")
            self.assertEqual(r.status, {"krtrun": 0})
            disk = r.disk("B").files
            self.assertEqual(disk["ANNA"], KEPT)
            self.assertEqual(ranked(disk["KRT.SCO"]), [("Ace", 900), ("Anna", 500)])

        self.on_each_case(self.RESIDENT, build, check, workers=2, needs=(backends.SCREEN_ACTIONS,))

    # (what, whether KRTRUN's output goes to a file on the floppy, else its
    # input comes from one there, whether the game's second disk is left in
    # the drive)
    REDIRECTED_THERE = [
        ("the output there, the second disk left in", True, True),
        ("the output there, the disk never left", True, False),
        ("the input there, the second disk left in", False, True),
        ("the input there, the disk never left", False, False),
    ]

    def test_redirected_onto_the_floppy(self):
        # The list and the slot on C:, KRTRUN's output sent to a file on the
        # floppy the game asks to change, or its answers taken from one
        # there. Written after the game, the output would go through what
        # DOS holds of the first disk over the second one's directory; the
        # answers would be read from the second disk.
        def build(case):
            what, output, swapped = case
            s = Scenario(timeout=30)
            first = fat.Disk()
            answers = "ANNA\r\ny"
            if not output:
                first.file("IN.TXT", answers)
            s.disk("B", first)
            other = fat.Disk()
            for name, data in SECOND_FILES.items():
                other.file(name, data)
            s.image(SECOND, other)
            self.second[what] = s.files[SECOND]
            s.file("ANNA", SLOT).file("KRT.SCO", LIST)
            if output:
                s.file("IN.TXT", answers)
            s.on_screen(ASK, keys=" ", swap=("B", SECOND) if swapped else None)
            redirected = "< C:\\IN.TXT > B:\\OUT.TXT" if output else "< B:\\IN.TXT > C:\\OUT.TXT"
            return s.run(f"KRTRUN score=500 ask={ASK.replace(' ', '_')} log=C:\\GAME.LOG {redirected}", "krtrun")

        def check(r, case):
            what, output, swapped = case
            self.assertTrue(r.files[SECOND] == self.second[what], "the second disk was written")
            for name in ("DISK_B.IMG", SECOND):
                sound, said = fat.check(r.files[name])
                self.assertTrue(sound, f"{name}: {said}")
            out = (r.disk("B").files["OUT.TXT"] if output else r.file("OUT.TXT")).decode("latin-1")
            if swapped:
                self.assertEqual(r.status, {"krtrun": 7})
                self.assertEqual((r.file("ANNA"), ranked(r.file("KRT.SCO"))), (SLOT, [("Ace", 900)]))
                if output:
                    # Nothing more once the game began.
                    self.assertTrue(out.endswith("(your name): "), out[-80:])
                else:
                    # Asked for; the key comes from the disk in the drive.
                    self.assertIn(put_back("B"), out)
                    self.assertTrue(out.endswith(f"\r\n\r\n{changed('B')}\r\n"), out[-80:])
            else:
                self.assertEqual(r.status, {"krtrun": 0})
                self.assertEqual(r.file("ANNA"), KEPT)
                self.assertEqual(ranked(r.file("KRT.SCO")), [("Ace", 900), ("Anna", 500)])
                self.assertNotIn("Put back", out)
                self.assertIn("(y/n): y\r\n", out)

        self.on_each_case(self.REDIRECTED_THERE, build, check, workers=2, needs=(backends.SCREEN_ACTIONS,))

    def test_asked_again_until_the_disk_is_back(self):
        # At the question the player puts in a third disk, then leaves the
        # drive empty, then puts the first disk back.
        third = {"THIRD.TXT": b"A third disk.\r\n"}

        def build():
            s = Scenario(timeout=30)
            self.disks(s, "B", {"KRT.SCO": LIST, "ANNA": SLOT}, True)
            disk = fat.Disk()
            for name, data in third.items():
                disk.file(name, data)
            s.image("THIRD.IMG", disk)
            self.second["others"] = s.files[SECOND] + s.files["THIRD.IMG"]
            s.line("B:")
            s.line("CD \\")
            # The questions must not all land on the bottom row, where one
            # would not be told from the next.
            s.line("CLS")
            s.on_screen("(your name): ", keys="ANNA~")
            s.on_screen(ASK, keys=" ", swap=("B", SECOND))
            for image in ("THIRD.IMG", None, "DISK_B.IMG"):
                s.on_screen(put_back("B"), keys=" ", swap=("B", image))
            s.on_screen("Save this game (y/n): ", keys="y")
            s.run(f"KRTRUN score=500 ask={ASK.replace(' ', '_')} log=C:\\GAME.LOG", "krtrun")
            s.line("C:")
            return s.screen("end")

        def check(r):
            self.assertTrue(r.files[SECOND] + r.files["THIRD.IMG"] == self.second["others"], "another disk was written")
            self.assertEqual(r.status, {"krtrun": 0})
            self.assertEqual(sum(put_back("B").rstrip() == line for line in r.screens["end"].lines()), 3)
            disk = r.disk("B").files
            self.assertEqual(disk["ANNA"], KEPT)
            self.assertEqual(ranked(disk["KRT.SCO"]), [("Ace", 900), ("Anna", 500)])

        self.on_each_backend(build, check, needs=(backends.SCREEN_ACTIONS,))


def floppy(files: dict[str, bytes], boot_record: bool, programs: bool = True) -> fat.Disk:
    disk = fat.Disk(boot_record=boot_record)
    for name in ("KRTRUN.EXE", "KRT.EXE") if programs else ():
        disk.file(name, bench.program(name))
    for name, data in files.items():
        disk.file(name, data)
    return disk


# Bytes 36 to 61 of a boot sector that a DOS before 4.0 wrote: its boot code
# runs on where a later DOS keeps the serial number and the label, the same
# on every disk that DOS formatted.
OLD_BOOT_CODE = bytes.fromhex("FA33C08ED0BC007C1607BB780036C5371E561653BF3E7CB90B00")
assert len(OLD_BOOT_CODE) == 26


def old_dos_formatted(s: Scenario) -> None:
    for name in ("DISK_B.IMG", SECOND):
        data = s.files[name]
        s.files[name] = data[:36] + OLD_BOOT_CODE + data[62:]


# How the disks lie: (the disks by drive, each as (files, boot record,
# the programs there; C: is the bench's folder and takes only files); the PATH to KRTRUN, else the floppy in B:; the drive
# the game's second disk goes into; where the slot and the list end up;
# whether the disks are made old-format). The second disk has no programs
# and a boot record where the first has.
LEFT_IN = [
    # What tells one floppy from another: a serial number, else the
    # programs or the slot there before the game; no list yet, or one.
    ("no list yet, a new slot, a serial", {"B": ({}, True, True)}, "", "B", "B", "B", False),
    ("no list yet, the slot there, no serial", {"B": ({"ANNA": SLOT}, False, True)}, "", "B", "B", "B", False),
    ("the list there, a new slot, no serial", {"B": ({"KRT.SCO": LIST}, False, True)}, "", "B", "B", "B", False),
    # KRTRUN and the list on C:, B:\ current, krt.cfg and the slot there.
    ("the current directory on a floppy, the slot there, no serial",
     {"C": ({"KRT.SCO": LIST}, False, False), "B": ({"KRT.CFG": record("Old", score=7), "ANNA": SLOT}, False, False)},
     "C", "B", "B", "C", False),
    # The list on A: with the programs, the slot on B:; either swapped.
    ("the list and the slot apart, the slot's disk swapped",
     {"A": ({"KRT.SCO": LIST}, False, True), "B": ({"ANNA": SLOT}, False, False)}, "A", "B", "B", "A", False),
    ("the list and the slot apart, the list's disk swapped",
     {"A": ({"KRT.SCO": LIST}, False, True), "B": ({"ANNA": SLOT}, False, False)}, "A", "A", "B", "A", False),
    # Both from a DOS before 4.0: boot code where a serial number would stand.
    ("an old DOS formatted both, the list and the slot there",
     {"B": ({"KRT.SCO": LIST, "ANNA": SLOT}, True, True)}, "", "B", "B", "B", True),
    ("an old DOS formatted both, the list there, a new slot",
     {"B": ({"KRT.SCO": LIST}, True, True)}, "", "B", "B", "B", True),
]


class TheSecondDiskLeftIn(DosTestCase):

    def setUp(self):
        self.second: dict[str, bytes] = {}

    def test_nothing_goes_onto_the_second_disk(self):
        """The game asks for its second disk; the player puts it into the
        drive and leaves it there. Whatever witness the first disk offers,
        KRTRUN writes nothing onto the second disk, which stays byte for
        byte as it was: it asks for the first back by its drive and keeps
        the game there, status 0."""
        def build(case):
            what, disks, path, letter, _slot_at, _list_at, old = case
            s = Scenario(timeout=40)
            for drive, (files, boot_record, programs) in disks.items():
                if drive == "C":
                    for name, data in files.items():
                        s.file(name, data)
                else:
                    s.disk(drive, floppy(files, boot_record, programs))
            s.image(SECOND, floppy(SECOND_FILES, disks["B"][1], programs=False))
            if old:
                old_dos_formatted(s)
            self.second[what] = s.files[SECOND]
            krtrun = "KRTRUN"
            if path:
                s.line(f"SET PATH={path}:\\")
                krtrun = f"{path}:\\KRTRUN"
            s.line("B:")
            s.line("CD \\")
            s.on_screen("(your name): ", keys="ANNA~")
            s.on_screen(ASK, keys=" ", swap=(letter, SECOND))
            s.on_screen(put_back(letter), keys=" ", swap=(letter, f"DISK_{letter}.IMG"), label="question",
                        optional=True)
            # Asked again where the slot is not named on the command line.
            s.on_screen("Save this game (y/n): ", keys="y", optional=True, repeat=path != "A")
            words = "" if path == "A" else " name=Anna"
            s.run(f"{krtrun} score=500{words} ask={ASK.replace(' ', '_')} log=C:\\GAME.LOG", "krtrun")
            s.line("C:")
            return s.screen("end")

        def check(r, case):
            what, disks, _path, _letter, slot_at, list_at, _old = case
            # The image reads back paths with /.
            self.assertEqual({k.replace("/", "\\"): v for k, v in r.image(SECOND).files.items()}, SECOND_FILES,
                             "files on the second disk")
            self.assertTrue(r.files[SECOND] == self.second[what], "the second disk was written")
            self.assertIn("question", r.screens, "KRTRUN did not ask for the disk")
            self.assertEqual(r.status, {"krtrun": 0}, r.screens["end"].lines())
            files = {drive: r.files if drive == "C" else r.disk(drive).files for drive in disks}
            if "ANNA" in disks[slot_at][0]:
                self.assertEqual(files[slot_at].get("ANNA"), KEPT, "the slot")
            else:
                self.assertIn("ANNA", files[slot_at], "the slot was not kept")
            listed = any("KRT.SCO" in f for f, _b, _p in disks.values())
            self.assertEqual(ranked(files[list_at]["KRT.SCO"]), ([("Ace", 900)] if listed else []) + [("Anna", 500)],
                             "the list")

        self.on_each_case(LEFT_IN, build, check, workers=4, needs=(backends.SCREEN_ACTIONS,))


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
            self.assertNotIn(put_back().strip(), out, "asked for a disk that never left")
            self.assertEqual(r.status, {"krtrun": 0}, out[-200:])
            self.assertEqual(r.disk("B").files.get("ANNA"), KEPT, "the slot")

        self.on_each_case(REWRITTEN, self.build, check, workers=2)

    def test_the_disk_changed_so_is_asked_for(self):
        """A game that deletes its own program or writes a volume label
        there: the disk is taken for another one, asked for, and with input
        at its end nothing is written: status 7, the slot as it was."""
        def check(r, case):
            out = self.ran(r, case)
            self.assertIn(put_back().strip(), out)
            self.assertIn(changed(), out)
            self.assertEqual(r.status, {"krtrun": 7}, out[-200:])
            self.assertEqual(r.disk("B").files.get("ANNA"), SLOT, "the slot")

        self.on_each_case(WITNESS_CHANGED, self.build, check, workers=2)


OLD = record("Old", score=7)
BOB = record("Bob", score=300)


def root_entries(image: bytes) -> int:
    """The offset of the root directory in a FAT12/16 image."""
    sector, reserved, fats = struct.unpack_from("<H", image, 11)[0], struct.unpack_from("<H", image, 14)[0], image[16]
    per_fat = struct.unpack_from("<H", image, 22)[0]
    return (reserved + fats * per_fat) * sector


def deleted_first(image: bytes) -> bytes:
    """The image with its first root entry, an empty file, marked deleted,
    as DOS leaves a file it deleted."""
    at = root_entries(image)
    assert image[at + 28:at + 32] == bytes(4), "the first file is not empty"
    return image[:at] + b"\xE5" + image[at + 1:]


def full_floppy(first: dict[str, bytes] | None = None) -> fat.Disk:
    """The programs, the list, the last pilot's krt.cfg and Anna's slot,
    behind the files first: KRTRUN makes no new entry in the root before the
    game."""
    disk = fat.Disk()
    for name, data in (first or {}).items():
        disk.file(name, data)
    for name in ("KRTRUN.EXE", "KRT.EXE"):
        disk.file(name, bench.program(name))
    return disk.file("KRT.SCO", LIST).file("KRT.CFG", OLD).file("ANNA", SLOT)


# (what, files ahead of the programs in the root, whether the first one is
# then marked deleted, what the game does to B: through DIRDO)
ROOT_CHANGES = [
    ("a directory made", {}, False, "md=B:\\SAVES"),
    ("a file made", {}, False, "make=B:\\KRT.TMP"),
    ("a volume label written", {}, False, "label=B:\\PILOTS"),
    ("the first file deleted", {"KRT.TMP": b"left by the last game\r\n"}, False, "del=B:\\KRT.TMP"),
    ("the first file renamed", {"KRT.TMP": b"left by the last game\r\n"}, False, "ren=B:\\KRT.TMP,B:\\KRT.BAK"),
    ("a file made where a deleted one stood first", {"OLD.TMP": b""}, True, "make=B:\\KRT.TMP"),
    ("a directory made where a deleted one stood first", {"OLD.TMP": b""}, True, "md=B:\\SAVES"),
]


class TheGameChangesTheRoot(DosTestCase):
    """A disk that never left its drive is not asked for, whatever the game
    did to its root directory."""

    @staticmethod
    def build(case) -> Scenario:
        _what, first, deleted, words = case
        s = Scenario(timeout=40, programs=Scenario.programs + ("DIRDO.EXE",))
        s.disk("B", full_floppy(first))
        if deleted:
            s.files["DISK_B.IMG"] = deleted_first(s.files["DISK_B.IMG"])
        s.file("DIRDO.TXT", words).file("IN.TXT", "ANNA\r\ny")
        s.line("B:")
        s.line("CD \\")
        s.run("KRTRUN score=500 log=C:\\GAME.LOG run=C:\\DIRDO.EXE < C:\\IN.TXT > C:\\OUT.TXT", "krtrun")
        return s.line("C:")

    def test_no_false_alarm(self):
        def check(r, case):
            if r.game_log("GAME.LOG")["run"] != "0":
                # The DOSBoxes make no volume label through a handle call.
                self.skipTest(f"this DOS refused the game's {case[3]}")
            out = r.text("OUT.TXT")
            self.assertNotIn(put_back().strip(), out, "asked for a disk that never left")
            self.assertEqual(r.status, {"krtrun": 0})
            disk = r.disk("B").files
            self.assertEqual(disk["ANNA"], KEPT, "the slot")
            self.assertEqual(ranked(disk["KRT.SCO"]), [("Ace", 900), ("Anna", 500)], "the list")

        self.on_each_case(ROOT_CHANGES, self.build, check, workers=4)


def programs(disk: fat.Disk, names: tuple[str, ...]) -> fat.Disk:
    for name in names:
        disk.file(name, bench.program(name))
    return disk


# (what, whether B: has a serial number, the bytes of krt.cfg before the
# game, whether the game lies on B: beside it, the seconds the game is
# played before it writes krt.cfg; KRTRUN and the list on C:). A record of
# 65 bytes rewritten within the two seconds of its restore keeps its
# entry; a longer game takes a screen action to wait for.
SLOT_IS_CFG = [
    ("a serial, the game on C:", True, OLD, False, 0),
    ("no serial, the game on C:", False, OLD, False, 0),
    ("a serial, a record of 70 bytes, the game on B:", True, OLD + b"\x5A" * 5, True, 0),
    ("no serial, a record of 70 bytes, the game on B:", False, OLD + b"\x5A" * 5, True, 0),
    ("no serial, the game on C:, a record of 70 bytes", False, OLD + b"\x5A" * 5, False, 0),
    ("a serial, the game on B:, 3 s long", True, OLD, True, 3),
    ("no serial, the game on C:, 3 s long", False, OLD, False, 3),
]
# (what, whether the floppy has a serial number)
NESTED = [
    ("a serial", True),
    ("no serial", False),
]


class TheRunsOwnFilesRewritten(DosTestCase):
    """Files of the run that are rewritten while it waits for the game, on a
    floppy that never leaves its drive: the disk is not asked for."""

    def assertNotAsked(self, r, out: str) -> None:
        self.assertNotIn(put_back().strip(), out, "asked for a disk that never left")
        self.assertNotIn("changed, nothing kept", out)
        self.assertEqual(r.status, {"krtrun": 0}, out[-300:])

    def test_the_slot_named_krt_cfg(self):
        """The slot is krt.cfg itself, in B:\\, the current directory; the
        game rewrites it. Kept: the game's record there, the list on C:."""
        def build(case):
            _what, serial, before, game_on_b, seconds = case
            s = Scenario(timeout=40)
            s.file("KRT.SCO", LIST).file("IN.TXT", "KRT.CFG\r\ny")
            s.disk("B", programs(fat.Disk(boot_record=serial), ("KRT.EXE",) if game_on_b else ()).file("KRT.CFG", before))
            s.line("SET PATH=C:\\")
            s.line("B:")
            s.line("CD \\")
            ask = ""
            if seconds:
                s.on_screen("Playing", keys=" ", pause=seconds)
                ask = " wait=Playing"
            s.run(f"C:\\KRTRUN score=500 log=C:\\GAME.LOG{ask} < C:\\IN.TXT > C:\\OUT.TXT", "krtrun")
            return s.line("C:")

        def check(r, case):
            _what, _serial, _before, game_on_b, _seconds = case
            self.assertEqual(not r.game_log("GAME.LOG")["path"].upper().startswith("C:"), game_on_b, "the game that ran")
            self.assertNotAsked(r, r.text("OUT.TXT"))
            self.assertEqual(r.disk("B").files["KRT.CFG"], model.game_record(OLD, {"score": "500"}), "the slot")
            self.assertEqual(ranked(r.file("KRT.SCO")), [("Ace", 900), ("Old", 500)], "the list")

        self.on_each_case(SLOT_IS_CFG, build, check, workers=4,
                          needs=lambda case: (backends.SCREEN_ACTIONS,) if case[4] else ())

    def test_a_run_from_inside_the_game(self):
        """The programs, the list and the slots on one floppy, B:\\ current;
        the game runs KRTRUN, whose run ranks Bob's game and rewrites his
        slot; then the outer run keeps Anna's game beside it."""
        def build(case):
            _what, serial = case
            s = Scenario(timeout=60)
            s.file("IN.TXT", "ANNA\r\nBOB\r\nyy")
            disk = programs(fat.Disk(boot_record=serial), ("KRTRUN.EXE", "KRT.EXE"))
            s.disk("B", disk.file("KRT.SCO", LIST).file("KRT.CFG", OLD).file("ANNA", SLOT).file("BOB", BOB))
            s.line("B:")
            s.line("CD \\")
            s.run("KRTRUN score=500 log=C:\\GAME.LOG run=B:\\KRTRUN.EXE < C:\\IN.TXT > C:\\OUT.TXT", "krtrun")
            return s.line("C:")

        def check(r, case):
            out = r.text("OUT.TXT")
            self.assertEqual(r.game_log("GAME.LOG")["run"], "0", "the inner run's status")
            self.assertEqual(out.count("Save this game (y/n): y"), 2, out[-300:])
            self.assertNotAsked(r, out)
            disk = r.disk("B").files
            self.assertEqual(disk["ANNA"], KEPT, "the outer run's slot")
            self.assertEqual(disk["BOB"], model.game_record(BOB, {}), "the inner run's slot")
            self.assertEqual(ranked(disk["KRT.SCO"]), [("Ace", 900), ("Anna", 500), ("Bob", 300)], "the list")

        self.on_each_case(NESTED, build, check, workers=2)


# The list the put-back question's runs start with.
TWO_LIST = entry("Ace", 900) + entry("Bob", 300)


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
        def build(case):
            _what, at_keep, key, state = case
            s = Scenario(timeout=30)
            first = fat.Disk()
            for name in ("KRTRUN.EXE", "KRT.EXE"):
                first.file(name, bench.program(name))
            first.file("KRT.SCO", TWO_LIST).file("ANNA", SLOT)
            s.disk("B", first).image(SECOND, fat.Disk().file("README.TXT", "disk 2\r\n"))
            s.line(f"BREAK {state}")
            s.line("B:")
            s.line("CD \\")
            s.on_screen("(your name): ", keys="ANNA~")
            if at_keep:
                s.on_screen("Save this game (y/n): ", keys="y", swap=("B", SECOND))
            else:
                s.on_screen(ASK, keys=" ", swap=("B", SECOND))
            s.on_screen(put_back(), keys=key, label="question", optional=True)
            s.on_screen("Save this game (y/n): ", keys="y", optional=True)
            s.run(f"KRTRUN score=500{'' if at_keep else ' ask=' + ASK.replace(' ', '_')} log=C:\\GAME.LOG", "krtrun")
            s.line("C:")
            s.line("BREAK OFF")
            return s.screen("end")

        def check(r, _case):
            self.assertIn("question", r.screens, "KRTRUN did not ask for the disk")
            disk = r.disk("B").files
            self.assertEqual((disk["ANNA"], ranked(disk["KRT.SCO"])), (SLOT, [("Ace", 900), ("Bob", 300)]), "the game was kept")
            self.assertEqual(r.image(SECOND).files, {"README.TXT": b"disk 2\r\n"})
            self.assertGreaterEqual(r.screens["end"].find_row(changed()), 0)
            self.assertEqual(r.status, {"krtrun": 7})

        self.on_each_case(self.CASES, build, check, workers=2, needs=(backends.SCREEN_ACTIONS,))


if __name__ == "__main__":
    unittest.main()
