"""Slot names on a FAT disk image, where DOS reads a name its own way: `*`
and `?` match other files even in an open, a name may resolve to one of the
system's own files (the programs, the score file), and a long name is cut
to 8.3. Each case runs in a folder of its own on the image, beside the
programs, the list, krt.cfg, a pilot's slot and unrelated files, and every
file there is read back afterwards, with its attributes.

A refused name ends the run with code 4 before anything is touched: every
file on the image as it was, the game never started."""

from __future__ import annotations

import unittest

from bench import backends, fat
from . import robust_model as model
from .fixtures import SLOT_AND_MORE, entry, record
from .robust_batch import Batch, RobustCase, model_files, run_all, tally

PROGRAMS = ("KRTRUN.EXE", "KRTTOP.EXE", "KRT.EXE")
OLD_CFG = record("Old", score=7) + b"c" * 5
SLOT = SLOT_AND_MORE
LIST = entry("Ace", 900) + entry("Bob", 300)
# Files a wildcard could reach: a 39-byte text (a short slot to the shell,
# which deletes it), a one-letter name, programs and a driver.
OTHERS = {"ANNA": SLOT, "ALPHA.TXT": b"a" * 39, "X": b"x" * 10, "GAME.COM": b"\xC3" * 20,
          "SETUP.BAT": b"@ECHO OFF\r\n", "DRIVER.SYS": b"d" * 30}
GAME = {"score": "500", "name": "Kept"}

# Names DOS would read as wildcards, names that resolve to the score file or
# to a program or driver, some of them new, and names that reach a file
# through a path no real DOS takes. {folder} is the case folder, {drive} its
# drive.
REFUSED = [
    "*.*", "*", "A*", "????", "AL*", "?", "A?NA", "KRT.*", "*.EXE", "?RT.SCO",
    "KRTRUN.EXE", "krtrun.exe", "KRTTOP.EXE", "Krttop.Exe", "KRT.EXE", "krt.exe", "KRT.SCO", "krt.sco",
    ".\\krt.exe", "KRT.EXE.", "KRT.EXEC", "KRT.SCOX", "{drive}\\{folder}\\KRT.SCO", "\\{folder}\\KRT.SCO",
    "..\\{folder}\\krt.sco", "{drive}krt.sco",
    "GAME.COM", "SETUP.BAT", "DRIVER.SYS", "NEW.COM", "NEW.BAT", "NEW.SYS", "NEW.EXE", "KRTRUNXYZ.EXE",
    # A file named as if it were a directory: a real DOS finds no such path,
    # but the FAT drivers of both DOSBoxes open the file itself.
    "KRT.EXE\\X", "KRTRUN.EXE\\X", "KRTTOP.EXE\\A.B", "KRT.SCO\\ANNA", "GAME.COM\\X", "ALPHA.TXT\\X", "X\\Y",
    "ANNA\\X",
]

# Names taken, and the file each gives on the image: DOS cuts a name to 8.3.
TAKEN = [
    ("ANNA", "ANNA"),
    ("anna", "ANNA"),
    ("KRT", "KRT"),
    ("EXE", "EXE"),
    ("KRT.SC", "KRT.SC"),
    ("GAME.CO", "GAME.CO"),
    ("SCO.KRT", "SCO.KRT"),
    ("ABCDEFGHIJ.KLMN", "ABCDEFGH.KLM"),
    ("ANNA.TOOLONG", "ANNA.TOO"),
]


def start_files() -> dict[str, bytes]:
    return {"KRT.SCO": LIST, "KRT.CFG": OLD_CFG, **OTHERS}


class FatNames(RobustCase):
    def test_wildcards_and_system_files_are_refused_and_long_names_cut(self):
        # Each case needs its own copy of the programs: 2.88 MB takes them
        # all, two 1.44 MB floppies share them where the DOS takes no larger.
        kilobytes = backends.only().largest_floppy
        batches = [Batch(disk=fat.Disk(kilobytes=kilobytes)) for _ in range(-(-2880 // kilobytes))]
        command = "KRTRUN " + model.command_words(GAME)
        plan = []
        for typed in REFUSED:
            b = batches[len(plan) % len(batches)]
            folder = f"F{len(b.cases)}"
            name = typed.format(folder=folder, drive="A:")
            case = b.add(repr(name), command, start_files(), stdin=f"{name}\r\ny".encode("latin-1"),
                         programs=PROGRAMS, folder=folder)
            plan.append((name, None, start_files(), case))
        for typed, target in TAKEN:
            for existing in (False, True):
                b = batches[len(plan) % len(batches)]
                files = start_files()
                files.pop(target, None)
                if existing:
                    files[target] = SLOT
                case = b.add(f"{typed!r}" + (", existing" if existing else ""), command, files,
                             stdin=f"{typed}\r\ny".encode("latin-1"), programs=PROGRAMS)
                plan.append((typed, target, files, case))
        seconds = run_all(batches)
        programs = {name: Batch.program(name) for name in PROGRAMS}
        for typed, target, files, case in plan:
            with self.subTest(case.what):
                start = model_files({**files, **programs})
                key = target or "refused"
                exp = model.shell(start, f"{typed}\r\ny".encode("latin-1"), model.standin_game(GAME),
                                  slot_key=lambda _, key=key: key, refuse={"refused"})
                self.assertShell(case, exp)
                self.assertEqual(case.readonly, set(), case.what)
        print(f"\nFAT names: {len(plan)} runs in {seconds:.1f} s; status {tally(p[-1] for p in plan)}")


if __name__ == "__main__":
    unittest.main()
