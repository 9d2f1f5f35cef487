"""The game's environment and memory when KRTRUN starts it.

KRTRUN gives its own environment block back before the game where DOS may
put the game's copy in its place, so the game must get the same strings as
from the prompt, whole, and the memory KRTRUN keeps must stay within its
bound: 9456 bytes, its one block and that block's memory control block.
Environments of several sizes (made exactly by ENVRUN), and a game whose
longer path makes its copy larger than KRTRUN's block."""

from __future__ import annotations

import unittest

import bench
from .base import DosTestCase, Scenario
from .fixtures import chain

FOOTPRINT_BOUND = 9456

# (what, environment bytes, the directory the game lies in)
CASES = [
    ("300 bytes", 300, ""),
    ("4096 bytes", 4096, ""),
    ("8000 bytes", 8000, ""),
    ("300 bytes, the game's path longer", 300, "GAMES\\FLIGHT\\SIMULATE\\KRT"),
]


class GameEnvironment(DosTestCase):
    @staticmethod
    def build(case) -> Scenario:
        _what, size, folder = case
        s = Scenario(programs=("KRTRUN.EXE", "ENVRUN.EXE", "MCBCHECK.EXE"), timeout=45)
        game = bench.program("KRT.EXE")
        where = f"C:\\{folder}\\KRT.EXE" if folder else "C:\\KRT.EXE"
        s.file(where[3:], game)
        s.file("IN.TXT", "\r\n")
        if folder:
            s.line(f"SET PATH=C:\\{folder}")
        s.run(f"ENVRUN {size} {where} log=C:\\PROMPT.LOG", "prompt")
        s.run(f"ENVRUN {size} C:\\KRTRUN.EXE log=C:\\SHELL.LOG < IN.TXT > OUT.TXT", "shell")
        return s.run("MCBCHECK C:\\AFTER.TXT", "chain after")

    def test_the_game_gets_the_whole_environment(self):
        def check(r, case):
            self.assertEqual(r.status, {"prompt": 0, "shell": 0, "chain after": 0}, r.text("OUT.TXT"))
            prompt, shell = r.game_log("PROMPT.LOG"), r.game_log("SHELL.LOG")
            self.assertIsNotNone(prompt, "the game did not run from the prompt")
            self.assertIsNotNone(shell, "KRTRUN did not run the game")
            for key in ("envsize", "envhash"):
                self.assertEqual(shell[key], prompt[key], key)
            kept = int(prompt["free"]) - int(shell["free"])
            self.assertLessEqual(kept, FOOTPRINT_BOUND, "bytes KRTRUN keeps while the game runs")
            verdict, _blocks = chain(r.text("AFTER.TXT"))
            self.assertTrue(verdict.startswith("chain=ok"), verdict)

        self.on_each_case(CASES, self.build, check, workers=2)


if __name__ == "__main__":
    unittest.main()
