"""The game's environment when KRTRUN has given its own block back, under
each of DOS's allocation strategies (set by STRAT: first, best or last
fit), with a hole left low in memory ahead of KRTRUN's load, and with a
game that stays resident.

What must hold: the game gets the strings it gets from the prompt, whole
(the same size and hash); DOS's memory chain is whole afterwards, and,
with a game that ends as usual, holds the same blocks as before KRTRUN
ran: nothing leaked. A resident game's blocks stay, KRTRUN's do not."""

from __future__ import annotations

import unittest

import bench
from .base import DosTestCase, Scenario

# (what, strategy, STRAT's hole in paragraphs (0: none), environment bytes
# (0: the shell's own), paragraphs the game keeps resident (None: it ends))
CASES = [
    ("first fit", 0, 0, 0, None),
    ("best fit", 1, 0, 0, None),
    ("last fit", 2, 0, 0, None),
    ("best fit, 4096 bytes", 1, 0, 4096, None),
    ("last fit, 4096 bytes", 2, 0, 4096, None),
    ("last fit, 8000 bytes", 2, 0, 8000, None),
    ("first fit, a 40-paragraph hole", 0, 40, 300, None),
    ("best fit, a 40-paragraph hole", 1, 40, 300, None),
    ("last fit, a 40-paragraph hole", 2, 40, 300, None),
    ("best fit, a 300-paragraph hole, 4096 bytes", 1, 300, 4096, None),
    ("first fit, resident", 0, 0, 0, 64),
    ("best fit, resident", 1, 0, 0, 64),
    ("last fit, resident", 2, 0, 0, 64),
    ("last fit, 4096 bytes, resident", 2, 0, 4096, 64),
]


def blocks(r, name):
    """MCBCHECK's verdict and the blocks in use: (segment, size, owner,
    name, in capitals as in fixtures.chain); a free block keeps the name
    of its last owner."""
    lines = r.text(name).strip().split("\r\n")
    used = []
    for line in lines[:-1]:
        seg, _sig, owner, size, *rest = line.split(" ", 4)
        if owner != "0000":
            used.append((seg, int(size, 16), owner, rest[0].upper() if rest else ""))
    return lines[-1], used


def programs(used, name):
    """The PSPs of the programs of that name among the blocks (MS-DOS 4.00
    names a block as the program was given, krt.exe as krt)."""
    return {owner for seg, _size, owner, named in used
            if named.upper() == name and int(seg, 16) + 1 == int(owner, 16)}


class EnvironmentUnderStrategies(DosTestCase):
    @staticmethod
    def build(case) -> Scenario:
        _what, strategy, hole, size, resident = case
        s = Scenario(programs=("KRTRUN.EXE", "KRT.EXE", "ENVRUN.EXE", "MCBCHECK.EXE", "STRAT.EXE"), timeout=45)
        s.file("IN.TXT", "\r\n")
        words = "score=500" + ("" if resident is None else f" resident={resident}")
        envrun = f"C:\\ENVRUN.EXE {size} " if size else ""
        s.run(f"{envrun}C:\\KRT.EXE log=C:\\PROMPT.LOG", "prompt")
        s.run("MCBCHECK C:\\BEFORE.TXT", "chain before")
        held = f" hole={hole}" if hole else ""
        s.run(f"STRAT {strategy}{held} {envrun}C:\\KRTRUN.EXE {words} log=C:\\SHELL.LOG < IN.TXT > OUT.TXT", "shell")
        s.run("MCBCHECK C:\\AFTER.TXT", "chain after")
        return s

    def test_whole_environment_and_chain(self):
        def check(r, case):
            _what, _strategy, _hole, _size, resident = case
            self.assertEqual(r.status, {"prompt": 0, "chain before": 0, "shell": 0, "chain after": 0},
                             r.text("OUT.TXT")[-300:])
            prompt, shell = r.game_log("PROMPT.LOG"), r.game_log("SHELL.LOG")
            self.assertIsNotNone(shell, "KRTRUN did not run the game")
            for key in ("envsize", "envhash"):
                self.assertEqual(shell[key], prompt[key], f"{key}; the game's block at {shell['envblock']}")
            before, after = blocks(r, "BEFORE.TXT"), blocks(r, "AFTER.TXT")
            self.assertTrue(after[0].startswith("chain=ok"), after[0])
            if resident is None:
                self.assertEqual(after[1], before[1], "the blocks in use after KRTRUN")
            else:
                # Owned by what owned blocks before, or by the game's PSP.
                games = programs(after[1], "KRT")
                self.assertEqual(len(games), 1, after[1])
                owners = {b[2] for b in before[1]} | games | programs(after[1], "MCBCHECK")
                self.assertEqual([b for b in after[1] if b[2] not in owners], [], "blocks of a program that ended")

        self.on_each_case(CASES, self.build, check, workers=3)


# (what, strategy, the folders on PATH before the game's, whether the game
# runs KRTRUN again, whose game then logs into C:\KRT.LOG)
FAR = [
    ("first fit, eight folders before the game's", 0, 8, False),
    ("last fit, eight folders before the game's", 2, 8, False),
    ("first fit, KRTRUN run from the game", 0, 0, True),
    ("last fit, KRTRUN run from the game", 2, 0, True),
    ("best fit, KRTRUN run from the game", 1, 0, True),
]


class FarAndNested(DosTestCase):
    @staticmethod
    def build(case) -> Scenario:
        _what, strategy, folders, nested = case
        s = Scenario(programs=("KRTRUN.EXE", "ENVRUN.EXE", "MCBCHECK.EXE", "STRAT.EXE"), timeout=45)
        home = "GAMES\\FLIGHT\\KRT" if folders else ""
        s.file(f"{home}\\KRT.EXE" if home else "KRT.EXE", bench.program("KRT.EXE"))
        s.file("IN.TXT", "\r\n\r\n")
        if folders:
            # A line every DOS's shell reads whole (MS-DOS 4.00's cuts one
            # after 127 characters, and hangs on a longer %PATH%).
            s.line("SET PATH=" + ";".join(f"C:\\NONE{k}" for k in range(folders)) + f";C:\\{home}")
        game = f"C:\\{home}\\KRT.EXE" if home else "C:\\KRT.EXE"
        s.run(f"ENVRUN 1024 {game} log=C:\\PROMPT.LOG", "prompt")
        s.run("MCBCHECK C:\\BEFORE.TXT", "chain before")
        inner = " run=C:\\KRTRUN.EXE" if nested else ""
        s.run(f"STRAT {strategy} C:\\ENVRUN.EXE 1024 C:\\KRTRUN.EXE score=500 log=C:\\SHELL.LOG{inner} < IN.TXT > OUT.TXT",
              "shell")
        s.run("MCBCHECK C:\\AFTER.TXT", "chain after")
        return s

    def test_whole_environment_and_chain(self):
        """The game far along PATH, and a game that runs KRTRUN, whose game
        runs in turn: each game gets the prompt's strings, the chain is
        whole with the same blocks in use as before."""
        def check(r, case):
            _what, _strategy, _folders, nested = case
            self.assertEqual(r.status, {"prompt": 0, "chain before": 0, "shell": 0, "chain after": 0},
                             r.text("OUT.TXT")[-300:])
            prompt = r.game_log("PROMPT.LOG")
            for log in ("SHELL.LOG", "KRT.LOG") if nested else ("SHELL.LOG",):
                seen = r.game_log(log)
                self.assertIsNotNone(seen, f"no game wrote {log}")
                for key in ("envsize", "envhash"):
                    self.assertEqual(seen[key], prompt[key], f"{log}: {key}")
            if nested:
                self.assertEqual(r.game_log("SHELL.LOG")["run"], "0", "the inner KRTRUN's status")
            before, after = blocks(r, "BEFORE.TXT"), blocks(r, "AFTER.TXT")
            self.assertTrue(after[0].startswith("chain=ok"), after[0])
            self.assertEqual(after[1], before[1], "the blocks in use after KRTRUN")

        self.on_each_case(FAR, self.build, check, workers=3)


# (what, strategy, STRAT's hole in paragraphs (0: none)). STRAT leaves
# 1300 paragraphs free: KRTRUN loads in about 1150 to 1215 of them (its
# environment of 400 bytes is up to 90 on DOSBox-X), but the game finds too
# little even after the block has moved and shrunk to 593, as it needs
# about 1030: DOS's EXEC fails after the move.
SHORT = [
    ("first fit", 0, 0),
    ("best fit", 1, 0),
    ("last fit", 2, 0),
    ("last fit, a 40-paragraph hole", 2, 40),
]


class ShortOfMemory(DosTestCase):
    @staticmethod
    def build(case) -> Scenario:
        _what, strategy, hole = case
        held = f" hole={hole}" if hole else ""
        s = Scenario(programs=("KRTRUN.EXE", "KRT.EXE", "ENVRUN.EXE", "MCBCHECK.EXE", "STRAT.EXE"), timeout=45)
        s.file("IN.TXT", "\r\n")
        s.run("MCBCHECK C:\\BEFORE.TXT", "chain before")
        s.run(f"ENVRUN 400 C:\\STRAT.EXE {strategy}{held} leave=1300 C:\\KRTRUN.EXE score=500 log=C:\\SHELL.LOG"
              " < IN.TXT > OUT.TXT", "shell")
        s.run("MCBCHECK C:\\AFTER.TXT", "chain after")
        return s

    def test_message_and_the_chain(self):
        """Memory left for KRTRUN but not for the game: status 6 and the
        message, nothing kept; the chain whole with the blocks in use as
        before, and the batch's next program runs."""
        def check(r, case):
            out = r.text("OUT.TXT")
            self.assertEqual(r.status, {"chain before": 0, "shell": 6, "chain after": 0}, out[-300:])
            self.assertIsNone(r.game_log("SHELL.LOG"))
            self.assertTrue(out.endswith("\r\nKRTRUN: Not enough memory to run KRT.EXE\r\n"), out[-100:])
            self.assertIsNone(r.file("KRT.SCO"))
            self.assertIsNone(r.file("KRT.CFG"))
            before, after = blocks(r, "BEFORE.TXT"), blocks(r, "AFTER.TXT")
            self.assertTrue(after[0].startswith("chain=ok"), after[0])
            self.assertEqual(after[1], before[1], "the blocks in use after KRTRUN")

        self.on_each_case(SHORT, self.build, check, workers=3)


if __name__ == "__main__":
    unittest.main()
