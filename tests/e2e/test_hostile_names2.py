"""Slot names that DOS reads as a file they do not spell: blanks inside the
list's or a program's name (DOS drops them), dots and blanks behind it, a
path that climbs back into the same directory; and names that are only a
directory: the root (\\, B:\\, B:\\., ..\\ from one level down), a drive
letter alone. Each on a FAT image, where DOS's own file system answers,
and on a host folder.

What must hold: each is refused with code 4 and its name as typed, before
the game runs, and the disk holds afterwards exactly what it held: no
file changed, none made, in the directory or the root.
"""

from __future__ import annotations

import unittest

from . import fat
from .base import DosTestCase, Scenario
from .fixtures import entry, record

OLD = record("Old", score=7) + b"c" * 5
SLOT = record("Anna", score=40, medals=2) + b"s" * 35
LIST = entry("Ace", 900)
GAME = b"MZ" + b"g" * 98
FOLDER = {"KRT.CFG": OLD, "ANNA": SLOT, "KRT.SCO": LIST, "GAME.COM": GAME}

NAMES = [
    # Sound today, kept as guards: aliases of the list and of a program.
    "KRT .SCO", "KRT.SC O", " KRT.SCO", "K RT.SCO", "KRT. SCO", "KRT.SCO .", "GAME .COM", "GAME.CO M",
    "..\\N0\\KRT.SCO", "N0\\..\\..\\N0\\GAME.COM",
    # A drive alone, and directories that are not the root: sound today.
    "B:", "B:.", "SUB\\",
    # Fail today on DOSBox 0.74's FAT images: the root as a slot name
    # leaves a file with a garbage name in the root (status 4 all the same).
    "\\", "B:\\", "B:\\.", "..\\",
]


class NamesDosReadsOtherwise(DosTestCase):
    NAMES = NAMES
    # Names a session: DOSBox-X's engine crashes in long sessions, the more
    # often the busier the machine.
    GROUP = 6

    @staticmethod
    def typed(name: str, i: int, on_image: bool) -> str:
        """The name as typed in case i: {i} is the case's number, and the
        drive letter is the case's own drive."""
        name = name.replace("{i}", str(i))
        return name if on_image else name.replace("B:", "C:")

    def groups(self) -> list[tuple[str, bool, list[int]]]:
        """(label, on a FAT image, the numbers of its names) for each session."""
        numbers = list(range(len(self.NAMES)))
        return [(f"{'image' if on_image else 'folder'} {k}-{k + self.GROUP - 1}", on_image,
                 numbers[k:k + self.GROUP])
                for on_image in (True, False) for k in range(0, len(numbers), self.GROUP)]

    def build(self, group) -> Scenario:
        _label, on_image, numbers = group
        s = Scenario(timeout=60)
        s.line("SET PATH=C:\\;Z:\\")
        disk = fat.Disk()
        top = "B:" if on_image else "C:"
        for i in numbers:
            folder = f"N{i}"
            for file, data in FOLDER.items():
                (disk.file if on_image else s.file)(f"{folder}\\{file}", data)
            (disk.dir if on_image else s.dir)(f"{folder}\\SUB")
            s.file(f"IN{i}.TXT", self.typed(self.NAMES[i], i, on_image).encode("latin-1") + b"\r\ny")
            s.line(top)
            s.line(f"CD \\{folder}")
            s.run(f"C:\\KRTRUN score=500 log=C:\\L{i}.LOG < C:\\IN{i}.TXT > C:\\O{i}.TXT", f"{i}")
        s.line("C:")
        if on_image:
            s.disk("B", disk)
        return s

    def test_refused_and_nothing_made(self):
        def check(r, group):
            _label, on_image, numbers = group
            disk = r.disk("B") if on_image else None
            files = disk.files if on_image else {k: v for k, v in r.files.items() if k.startswith("N")}
            for i in numbers:
                typed = self.typed(self.NAMES[i], i, on_image)
                with self.subTest(name=typed, image=on_image):
                    self.assertEqual(r.status[str(i)], 4, r.text(f"O{i}.TXT")[-80:])
                    self.assertTrue(r.text(f"O{i}.TXT").endswith(f"Error opening/creating {typed} save file.\r\n"))
                    self.assertIsNone(r.file(f"L{i}.LOG"), "the game ran")
                    self.assertEqual({k.split("/", 1)[1]: v for k, v in files.items() if k.startswith(f"N{i}/")},
                                     FOLDER)
            if on_image:
                self.assertEqual(sorted(k for k in disk.files if "/" not in k), [], "a file made in the root")
                self.assertEqual(disk.dirs, {f"N{i}" for i in numbers} | {f"N{i}/SUB" for i in numbers})

        self.on_each_case(self.groups(), self.build, check, workers=4)


if __name__ == "__main__":
    unittest.main()
