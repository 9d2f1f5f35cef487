"""The game's environment and memory when KRTRUN starts it.

KRTRUN gives its own environment block back before the game where DOS may
put the game's copy in its place, so the game must get the same strings as
from the prompt, whole, and the memory KRTRUN keeps must stay within its
bound: 9440 bytes, its one block and that block's memory control block.
Environments of several sizes (made exactly by ENVRUN), a game whose
longer path makes its copy larger than KRTRUN's block, and each of DOS's
allocation strategies, set by STRAT around both runs (so that DOS's own
shell never runs under them: MS-DOS 4.00's hangs under last fit). Under
last fit DOS loads KRTRUN at the top of free memory, where what it gives
back would lie above it, out of the game's reach."""

from __future__ import annotations

import unittest

import bench
from .base import DosTestCase, Scenario
from .fixtures import chain
from .model_texts import HEADER

FOOTPRINT_BOUND = 9440

FAR = "GAMES\\FLIGHT\\SIMULATE\\KRT"
FARTHER = "GAMES\\FLIGHT\\SIMULATE\\COMBAT\\PILOTS\\SEASON\\KRT"

# (what, environment bytes, the directory the game lies in, on PATH, and
# the allocation strategy: 0 first, 1 best, 2 last fit)
CASES = [
    ("300 bytes", 300, "", 0),
    ("4096 bytes", 4096, "", 0),
    ("8000 bytes", 8000, "", 0),
    ("300 bytes, the game far along PATH", 300, FAR, 0),
    ("300 bytes, the game farther along PATH", 300, FARTHER, 0),
    ("4096 bytes, the game farther along PATH", 4096, FARTHER, 0),
    ("best fit, 300 bytes", 300, "", 1),
    ("best fit, the game farther along PATH", 300, FARTHER, 1),
    ("last fit, 300 bytes", 300, "", 2),
    ("last fit, 4096 bytes", 4096, "", 2),
    ("last fit, 8000 bytes", 8000, "", 2),
    ("last fit, the game farther along PATH", 300, FARTHER, 2),
]


class GameEnvironment(DosTestCase):
    @staticmethod
    def build(case) -> Scenario:
        _what, size, folder, strategy = case
        s = Scenario(programs=("KRTRUN.EXE", "ENVRUN.EXE", "MCBCHECK.EXE", "STRAT.EXE"), timeout=45)
        game = bench.program("KRT.EXE")
        where = f"C:\\{folder}\\KRT.EXE" if folder else "C:\\KRT.EXE"
        s.file(where[3:], game)
        s.file("IN.TXT", "\r\n")
        if folder:
            s.line(f"SET PATH=C:\\{folder}")
        envrun = f"STRAT {strategy} C:\\ENVRUN.EXE" if strategy else "ENVRUN"
        s.run(f"{envrun} {size} {where} log=C:\\PROMPT.LOG", "prompt")
        s.run(f"{envrun} {size} C:\\KRTRUN.EXE score=500 log=C:\\SHELL.LOG < IN.TXT > OUT.TXT", "shell")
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
            # Redirected output after the game, whether its buffer came back
            # or it went out a byte at a time: the list's header and its end
            # (its rows go to the screen).
            self.assertTrue(r.text("OUT.TXT").endswith(f"{HEADER}\r\n\r\n\r\n"), r.text("OUT.TXT")[-200:])
            verdict, _blocks = chain(r.text("AFTER.TXT"))
            self.assertTrue(verdict.startswith("chain=ok"), verdict)

        self.on_each_case(CASES, self.build, check, workers=2)


if __name__ == "__main__":
    unittest.main()
