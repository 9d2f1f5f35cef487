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

The disks are swapped and the keys typed as the texts stand on the screen
(screen actions), so only a backend with a monitor runs these.
"""

from __future__ import annotations

import re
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
OTHERS = {"README.TXT": b"The second disk of the game.\r\n" * 20, "DATA\\LEVEL1.DAT": bytes(range(256)) * 12}


def put_back(letter: str) -> str:
    return f"Put back the disk that was in drive {letter}: and press a key (Esc: keep nothing): "


def changed(letter: str) -> str:
    return f"KRTRUN: Disk in drive {letter}: changed, nothing kept."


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
        for name, data in OTHERS.items():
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
            for name, data in OTHERS.items():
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


if __name__ == "__main__":
    unittest.main()
