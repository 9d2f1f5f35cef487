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

from . import test_hostile_names2 as names2


class DirectoriesByOtherNames(names2.NamesDosReadsOtherwise):
    NAMES = [
        "B:..", ".", "..", "...", "....", "\\.\\", "B:\\..", ".\\", "B:.\\",
        "B:/", "/", "/.", "SUB/", "B:SUB/",
        "SUB", "B:SUB", "SUB\\.", "SUB\\ ", "SUB\\ .", "SUB\\..\\SUB", "\\N{i}",
        "SUB\\\\", "B:\\\\", "\\" * 64, " ",
    ]


if __name__ == "__main__":
    unittest.main()
