"""What the disk check takes for another disk. Before the game KRTRUN notes
each floppy that holds its files by its serial number, else its label and
the entry of a program or the slot on it; after the game it asks for the
disk back if one differs.

What must hold: a game that changes the root of a disk that never left
its drive (a file made, deleted or renamed, a directory made, a volume
label written) costs no game: no put-back question, the slot and the list
hold the kept game, status 0. The same where the run's own files there are
rewritten while it waits: the slot named krt.cfg, which the game rewrites,
and a KRTRUN run from inside the game, which ranks into the same list;
with and without a serial number.
"""

from __future__ import annotations

import struct
import unittest

import bench
from bench import backends, fat
from . import robust_model as model
from .base import DosTestCase, Scenario
from .fixtures import entry, ranked, record

LIST = entry("Ace", 900)
OLD = record("Old", score=7)
SLOT = record("Anna", score=40, medals=2)
KEPT = model.game_record(SLOT, {"score": "500"})
BOB = record("Bob", score=300)
ASK = "Insert disk 2 and press a key"
PUT_BACK = "Put back the disk that was in drive B: and press a key (Esc: keep nothing): "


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


def floppy(first: dict[str, bytes] | None = None) -> fat.Disk:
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
CASES = [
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
        s.disk("B", floppy(first))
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
            self.assertNotIn(PUT_BACK.strip(), out, "asked for a disk that never left")
            self.assertEqual(r.status, {"krtrun": 0})
            disk = r.disk("B").files
            self.assertEqual(disk["ANNA"], KEPT, "the slot")
            self.assertEqual(ranked(disk["KRT.SCO"]), [("Ace", 900), ("Anna", 500)], "the list")

        self.on_each_case(CASES, self.build, check, workers=4)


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
        self.assertNotIn(PUT_BACK.strip(), out, "asked for a disk that never left")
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


if __name__ == "__main__":
    unittest.main()
