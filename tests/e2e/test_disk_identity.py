"""What the disk check takes for another disk. Before the game KRTRUN notes
each floppy that holds its files by its serial number, its label and the
first name in its root; after the game it asks for the disk back if one
differs.

What must hold: a game that changes the root of a disk that never left
its drive (a file made, deleted or renamed, a directory made, a volume
label written) costs no game: no put-back question, the slot and the list
hold the kept game, status 0. A copy of the disk left in the drive instead
leaves both disks sound, and no other pilot's record is kept for the
player's.
"""

from __future__ import annotations

import pathlib
import struct
import subprocess
import tempfile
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


def diskcopy(image: bytes, name: str, data: bytes) -> bytes:
    """A copy of the image, sector for sector (serial number and label
    too), with a file then written into its root."""
    with tempfile.TemporaryDirectory(prefix="krt-copy-") as tmp:
        img, host = pathlib.Path(tmp) / "COPY.IMG", pathlib.Path(tmp) / "x"
        img.write_bytes(image)
        host.write_bytes(data)
        subprocess.run(["mcopy", "-i", str(img), str(host), "::" + name], check=True,
                       env={"MTOOLS_SKIP_CHECK": "1", "PATH": "/usr/bin:/bin"})
        return img.read_bytes()


class ACopyOfTheDisk(DosTestCase):
    """The game's second disk is a DISKCOPY of the first that has since had
    a file written into its root; the player leaves it in the drive. Its
    serial number, label and first name are the first disk's, and a game
    may write such a file too: the check cannot tell them apart. What
    holds all the same: DOS writes through what it reads of the disk in
    the drive, so both disks stay sound; and the game kept is the one the
    player flew, whole (the slot and the list) on one disk, not the copy's
    krt.cfg; status 0."""

    def test_both_disks_stay_sound(self):
        def build():
            s = Scenario(timeout=30)
            s.disk("B", floppy())
            s.files["SECOND.IMG"] = diskcopy(s.files["DISK_B.IMG"], "LEVEL2.DAT", bytes(range(256)) * 8)
            s.floppies.add("SECOND.IMG")
            s.line("B:")
            s.line("CD \\")
            s.on_screen("(your name): ", keys="ANNA~")
            s.on_screen(ASK, keys=" ", swap=("B", "SECOND.IMG"))
            s.on_screen(PUT_BACK, keys=" ", swap=("B", "DISK_B.IMG"), optional=True)
            s.on_screen("Save this game (y/n): ", keys="y", optional=True)
            s.run(f"KRTRUN score=500 ask={ASK.replace(' ', '_')} log=C:\\GAME.LOG", "krtrun")
            return s.line("C:")

        def check(r):
            for name in ("DISK_B.IMG", "SECOND.IMG"):
                sound, said = fat.check(r.files[name])
                self.assertTrue(sound, f"{name}: {said}")
            self.assertEqual(r.status, {"krtrun": 0})
            held = {name: (r.image(name).files["ANNA"], ranked(r.image(name).files["KRT.SCO"]))
                    for name in ("DISK_B.IMG", "SECOND.IMG")}
            kept, before = (KEPT, [("Ace", 900), ("Anna", 500)]), (SLOT, [("Ace", 900)])
            # The copy's krt.cfg is the last pilot's, from before the run:
            # stored as Anna's slot and ranked, it would take her game's place.
            self.assertEqual(sorted(held.values()), sorted([kept, before]), "Anna's game whole on one disk")

        self.on_each_backend(build, check, needs=(backends.SCREEN_ACTIONS,))


if __name__ == "__main__":
    unittest.main()
