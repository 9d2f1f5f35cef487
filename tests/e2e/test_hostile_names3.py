"""Slot names that are a directory, or nothing, in forms DOS also reads:
dots alone (DOSBox takes ... for two levels up), forward slashes, a blank
or a dot behind the last backslash, a directory's own name without its
backslash, runs of backslashes. Each typed in a folder of its own that holds
a directory SUB, on a FAT image (DOS's own file system answers) and on a
host folder.

What must hold: each is refused with code 4 and its name as typed, the game
does not run, and the disk holds exactly what it held: no file made beside
the directory of that name, in the folder or the root.
"""

from __future__ import annotations

import unittest

from . import fat
from .base import DosTestCase, Scenario
from .test_hostile_names2 import FOLDER

NAMES = [
    "B:..", ".", "..", "...", "....", "\\.\\", "B:\\..", ".\\", "B:.\\",
    "B:/", "/", "/.", "SUB/", "B:SUB/",
    "SUB", "B:SUB", "SUB\\.", "SUB\\ ", "SUB\\ .", "SUB\\..\\SUB", "\\N{i}",
    "SUB\\\\", "B:\\\\", "\\" * 64, " ",
]


class DirectoriesByOtherNames(DosTestCase):
    @staticmethod
    def typed(name: str, i: int, on_image: bool) -> str:
        name = name.replace("{i}", str(i))
        return name if on_image else name.replace("B:", "C:")

    def build(self, on_image: bool) -> Scenario:
        s = Scenario(timeout=90)
        s.line("SET PATH=C:\\;Z:\\")
        disk = fat.Disk()
        top = "B:" if on_image else "C:"
        for i, name in enumerate(NAMES):
            folder = f"N{i}"
            for file, data in FOLDER.items():
                (disk.file if on_image else s.file)(f"{folder}\\{file}", data)
            (disk.dir if on_image else s.dir)(f"{folder}\\SUB")
            s.file(f"IN{i}.TXT", self.typed(name, i, on_image).encode("latin-1") + b"\r\ny")
            s.line(top)
            s.line(f"CD \\{folder}")
            s.run(f"C:\\KRTRUN score=500 log=C:\\L{i}.LOG < C:\\IN{i}.TXT > C:\\O{i}.TXT", f"{i}")
        s.line("C:")
        if on_image:
            s.disk("B", disk)
        return s

    def test_refused_and_nothing_made(self):
        for on_image in (True, False):
            def check(r):
                disk = r.disk("B") if on_image else None
                files = disk.files if on_image else {k: v for k, v in r.files.items() if k.startswith("N")}
                for i, name in enumerate(NAMES):
                    typed = self.typed(name, i, on_image)
                    with self.subTest(name=typed, image=on_image):
                        self.assertEqual(r.status[str(i)], 4, r.text(f"O{i}.TXT")[-80:])
                        self.assertTrue(r.text(f"O{i}.TXT").endswith(f"Error opening/creating {typed} save file.\r\n"))
                        self.assertIsNone(r.file(f"L{i}.LOG"), "the game ran")
                        self.assertEqual({k.split("/", 1)[1]: v for k, v in files.items() if k.startswith(f"N{i}/")},
                                         FOLDER)
                if on_image:
                    self.assertEqual(sorted(k for k in disk.files if "/" not in k), [], "a file made in the root")
                    self.assertEqual(disk.dirs, {f"N{i}" for i in range(len(NAMES))}
                                     | {f"N{i}/SUB" for i in range(len(NAMES))})

            self.on_each_backend(lambda: self.build(on_image), check)


if __name__ == "__main__":
    unittest.main()
