"""The critical-error handler (INT 24h). Both programs put in their own,
which fails the call that met a disk error, so that no "Abort, Retry,
Ignore, Fail?" waits at the console; the game gets the handler the prompt
had, and DOS's is back once each program has ended. Neither DOS here raises
critical errors, so the handler's answers are checked by calling it as DOS
would (CRITERR), and what each program keeps in the vector while it runs is
watched from a resident INT 21h hook (SPY21) at the calls that start and end
programs."""

from __future__ import annotations

import re
import unittest

from .base import DosTestCase, Scenario
from .fixtures import entry
from .shell_runs import game_log

HELPERS = ("CRITERR.EXE", "VECTORS.EXE", "SPY21.EXE")
# AH as DOS sets it: bit 3 Fail allowed, bit 4 Retry, bit 5 Ignore; bit 0 a
# write, bits 1 and 2 the disk area, bit 7 not a disk error.
KINDS = (0x00, 0x01, 0x06, 0x80)
AH_VALUES = [allowed | kind for allowed in range(0, 0x40, 0x08) for kind in KINDS]
FAIL, IGNORE = 3, 0


def answer(ah: int) -> int:
    """Fail where DOS allows it, else Ignore where it allows that, else Fail."""
    if ah & 0x08:
        return FAIL
    return IGNORE if ah & 0x20 else FAIL


def vector(text: str, name: str = "24") -> tuple[int, int]:
    found = re.search(rf"^{name}=([0-9A-F]{{4}}):([0-9A-F]{{4}})\r?$", text, re.M)
    assert found, text
    return int(found.group(1), 16), int(found.group(2), 16)


def spy_calls(text: str) -> list[tuple[int, int, tuple[int, int]]]:
    """(AH, the caller's CS, the INT 24h vector) of each call SPY21 saw."""
    calls = []
    for line in text.strip().split("\r\n"):
        m = re.fullmatch(r"AH=(\w\w) AL=\w\w CS=(\w{4}) 24=(\w{4}):(\w{4})", line)
        assert m, line
        calls.append((int(m.group(1), 16), int(m.group(2), 16), (int(m.group(3), 16), int(m.group(4), 16))))
    return calls


class CriticalErrorHandler(DosTestCase):
    def test_answers_fail_where_allowed_else_ignore(self):
        def build():
            s = Scenario(programs=HELPERS)
            return s.run("CRITERR C:\\CE.TXT " + " ".join(f"{ah:02X}" for ah in AH_VALUES), "criterr")

        def check(r):
            self.assertEqual(r.status["criterr"], 0)
            text = r.text("CE.TXT")
            got = dict(re.findall(r"^AH=(\w\w) AL=(\w\w)\r$", text, re.M))
            self.assertEqual({int(k, 16): int(v, 16) for k, v in got.items()},
                             {ah: answer(ah) for ah in AH_VALUES})
            # Ours lies in the program itself; DOS's is put back as it was.
            psp = int(re.search(r"^psp=(\w{4})\r$", text, re.M).group(1), 16)
            self.assertEqual(vector(text, "ours")[0], psp)
            self.assertNotEqual(vector(text, "ours"), vector(text, "before"))
            self.assertEqual(vector(text, "after"), vector(text, "before"))

        self.on_each_backend(build, check)

    def test_each_program_keeps_its_own_and_the_game_gets_the_prompts(self):
        def build():
            s = Scenario(programs=("KRTRUN.EXE", "KRTTOP.EXE", "KRT.EXE") + HELPERS)
            s.file("KRT.SCO", entry("Ace", 900)).file("IN.TXT", "ANNA\r\ny").file("BAD.TXT", "*.*\r\ny")
            s.line("SPY21")
            s.run("VECTORS C:\\PROMPT.TXT", "prompt")
            s.run("KRTRUN score=500 < IN.TXT > OUT.TXT", "krtrun")
            s.run("VECTORS C:\\AFTERRUN.TXT", "after krtrun")
            s.run("KRTTOP > TOP.TXT", "krttop")
            s.run("VECTORS C:\\AFTERTOP.TXT", "after krttop")
            # Ended by a failure: a refused name, a missing list.
            s.run("KRTRUN < BAD.TXT > BAD.OUT", "krtrun refused")
            s.run("KRTTOP NOSUCH\\ > TOP2.TXT", "krttop")
            s.run("VECTORS C:\\AFTERBAD.TXT", "after failures")
            return s.line("SPY21 dump C:\\SPY.TXT")

        def check(r):
            self.assertEqual(r.status["krtrun"], 0)
            prompt = vector(r.text("PROMPT.TXT"))
            # DOS's again after each program, and the game was given it.
            for name in ("AFTERRUN.TXT", "AFTERTOP.TXT", "AFTERBAD.TXT"):
                self.assertEqual(vector(r.text(name)), prompt, name)
            self.assertEqual(tuple(int(x, 16) for x in game_log(r)["int24"].split(":")), prompt)
            # What was in force as each program started the next or ended:
            # the prompt's ("dos"), or the program's own, in its own segment.
            seen = []
            for ah, cs, vec in spy_calls(r.text("SPY.TXT")):
                # Both DOSes' own shells run programs from the BIOS segment.
                if cs >= 0xA000:
                    continue
                self.assertIn(vec, (prompt, (cs, vec[1])), f"AH={ah:02X} CS={cs:04X}")
                seen.append((ah, "dos" if vec == prompt else "own"))
            self.assertEqual(seen, [
                (0x31, "dos"),  # SPY21 itself
                (0x4C, "dos"),  # VECTORS
                (0x4B, "dos"),  # KRTRUN starts the game
                (0x4C, "dos"),  # the game
                (0x4C, "own"),  # KRTRUN
                (0x4C, "dos"),  # VECTORS
                (0x4C, "own"),  # KRTTOP
                (0x4C, "dos"),  # VECTORS
                (0x4C, "own"),  # KRTRUN, refused name
                (0x4C, "own"),  # KRTTOP, no list
                (0x4C, "dos"),  # VECTORS
            ])
            self.assertEqual(r.status["krtrun refused"], 4)

        self.on_each_backend(build, check)


if __name__ == "__main__":
    unittest.main()
