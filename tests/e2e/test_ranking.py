"""The kept game as it reaches krt.sco: the conversion of the game record,
the ranking at equal scores, a full list and the overflow, the file's length,
scores that are never ranked, and a score file that cannot be opened or
created (code 3). Each run has a score file of its own."""

from __future__ import annotations

import unittest

import bench
from bench import backends
from .base import Scenario
from .fixtures import entry, record
from .model_layout import ENTRY
from .model_rows import shown_rows
from .shell_runs import KEEP_PROMPT, FailureCase, ShellCase, in_dir

NO_NAME = b"\r\n"


def pilot(name: str, score: int, medals: int = 0, level: int = 1) -> tuple[str, bytes]:
    """The stand-in game's words for a fresh pilot, and the entry it becomes."""
    words = f"name={name} score={score} medals={medals} level={level}"
    return words, entry(name, score, medals, level)


class Conversion(ShellCase):
    """krt.cfg as the game left it, byte for byte, and the entry it gives."""

    CASES = [
        ("country 1, level 1",
         record("Maverick", score=4200, medals=3, country=1, level=1, filler=0xEE),
         entry("Maverick", 4200, 3, 1, "Vietnam", "Easy")),
        ("name without NUL, longest texts",
         record("X" * 30, score=1, country=2, level=0, filler=ord("Y")),
         entry("X" * 30, 1, 0, 0, "East Germany", "Very Easy")),
        ("text behind the name's NUL",
         record(b"AB\0CDEF", score=32767, medals=255, country=0, level=4),
         entry("AB", 32767, 255, 4, "Libya", "Very Hard")),
        ("unknown country and level",
         record("Ghost", score=2, country=3, level=5, filler=0x01),
         entry("Ghost", 2, 0, 5, "Unknown", "Unknown")),
        ("empty name, numbers 255",
         record(b"", score=3, medals=7, country=255, level=255, filler=0xFF),
         entry("", 3, 7, 255, "Unknown", "Unknown")),
    ]

    def test_game_record_becomes_the_score_entry(self):
        def build():
            s = Scenario()
            for n, (_, rec, _) in enumerate(self.CASES):
                in_dir(s, f"C{n}", "KRTRUN write=keep < IN.TXT > OUT.TXT", f"c{n}",
                       {"KRT.CFG": rec, "IN.TXT": NO_NAME})
            return s

        def check(r):
            for n, (what, _, want) in enumerate(self.CASES):
                with self.subTest(what):
                    self.assertEqual(r.status[f"c{n}"], 0)
                    self.assertEqual(r.file(f"C{n}/KRT.SCO"), want)

        self.on_each_backend(build, check)


A900 = entry("Alpha", 900)
B800 = entry("Bravo", 800)
C700 = entry("Charlie", 700)
FULL = [entry(f"Pilot{k}", 1100 - 100 * k) for k in range(1, 11)]  # 1000 down to 100


class Ranking(ShellCase):
    """Real runs ranking one kept game into a given score file."""

    CASES = [
        # (what, score file, game, list afterwards (None: the game's entry), position)
        ("same name at the tie stays out",
         A900 + B800 + C700, pilot("Bravo", 800, 5, 4), [A900, B800, C700], 11),
        ("more medals stay above",
         A900 + entry("Bravo", 800, 5, 1), pilot("Dan", 800, 3, 4),
         [A900, entry("Bravo", 800, 5, 1), None], 3),
        ("a higher level stays above despite fewer medals",
         entry("Bravo", 800, 2, 4), pilot("Dan", 800, 5, 1), [entry("Bravo", 800, 2, 4), None], 2),
        ("a same name further down the tie is not looked at",
         entry("Alpha", 800, 1, 4) + entry("Bravo", 800, 5, 0), pilot("Bravo", 800, 3, 4),
         [None, entry("Alpha", 800, 1, 4), entry("Bravo", 800, 5, 0)], 1),
        ("full tie with a name differing in case goes above",
         entry("Anna", 800, 1, 1), pilot("ANNA", 800, 1, 1), [None, entry("Anna", 800, 1, 1)], 1),
        ("new best on a full list",
         b"".join(FULL), pilot("Zed", 2000), [None] + FULL[:9], 1),
        ("middle of a full list",
         b"".join(FULL), pilot("Zed", 550), FULL[:5] + [None] + FULL[5:9], 6),
        ("below a full list",
         b"".join(FULL), pilot("Zed", 50), FULL, 11),
        ("no score file",
         None, pilot("Zed", 500), [None], 1),
        ("100-byte file",
         A900 + b"\x55" * 42, pilot("Zed", 100), [A900, None], 2),
        # The partial entry's last byte is the low byte of its score.
        ("115-byte file with a stray score byte",
         A900 + b"J" * 56 + b"\xff", pilot("Zed", 100), [A900, None], 2),
    ]

    def test_kept_game_is_ranked_into_the_list(self):
        for what, sco, (words, current), after, pos in self.CASES:
            with self.subTest(what):
                def build(sco=sco, words=words):
                    files = {"IN.TXT": NO_NAME} if sco is None else {"IN.TXT": NO_NAME, "KRT.SCO": sco}
                    return in_dir(Scenario(), "P", f"KRTRUN {words} < IN.TXT > OUT.TXT", "rank", files,
                                  screen=True)

                def check(r, current=current, after=after, pos=pos):
                    self.assertEqual(r.status["rank"], 0)
                    want = b"".join(current if e is None else e for e in after)
                    self.assertEqual(r.file("P/KRT.SCO"), want)
                    screen = r.screens["rank"]
                    top = self.assertNewBest(screen, 0, pos == 1)
                    self.assertListOnScreen(screen, top, shown_rows(want), pos)
                    self.assertEqual(screen.row_text(top + len(after)), "")
                    self.assertRedirectedList(r.text("P/OUT.TXT"), True)

                self.on_each_backend(build, check)

    def test_write_back_never_shortens_the_file(self):
        tail = bytes(range(200, 220))
        sco = b"".join(FULL) + tail
        words, current = pilot("Zed", 650)

        def build():
            return in_dir(Scenario(), "P", f"KRTRUN {words} < IN.TXT > OUT.TXT", "rank",
                          {"IN.TXT": NO_NAME, "KRT.SCO": sco})

        def check(r):
            self.assertEqual(r.file("P/KRT.SCO"), b"".join(FULL[:4] + [current] + FULL[4:9]) + tail)

        self.on_each_backend(build, check)


class NotRanked(ShellCase):
    """A kept game with a score of 0 or below: stored in the slot, not ranked,
    the score file left as it was."""

    CASES = [
        # (score, score file)
        (0, A900 + B800),
        (-1, A900 + B800),
        (-32768, A900 + B800),
        (0, b""),
    ]

    def test_score_not_above_zero_is_stored_but_not_ranked(self):
        for score, sco in self.CASES:
            with self.subTest(score=score, entries=len(sco) // ENTRY):
                def build(score=score, sco=sco):
                    files = {"KRT.SCO": sco, "ANNA": record("Anna", 300), "IN.TXT": b"ANNA\r\ny"}
                    return in_dir(Scenario(), "P", f"KRTRUN score={score} < IN.TXT > OUT.TXT", "run",
                                  files, screen=True)

                def check(r, score=score, sco=sco):
                    self.assertEqual(r.status["run"], 0)
                    self.assertEqual(r.file("P/ANNA"), record("Anna", score))
                    self.assertEqual(r.file("P/KRT.SCO"), sco)
                    screen = r.screens["run"]
                    self.assertNewBest(screen, 0, False)
                    self.assertListOnScreen(screen, 0, shown_rows(sco), 0)
                    rows = len(sco) // ENTRY
                    self.assertEqual(screen.lines()[rows:], [""] * (25 - rows))
                    self.assertRedirectedList(r.text("P/OUT.TXT"), rows > 0)

                self.on_each_backend(build, check)


SLOT = record("Anna", score=120, medals=2)


class ScoreFileUnusable(FailureCase):
    """The score file is loaded before the keep question: when it cannot be
    opened or created, nothing of the game is stored or ranked."""

    CASES = [
        # (what, slot name, score file read-only, program directory read-only)
        ("read-only score file, restored slot", "ANNA", True, False),
        ("read-only score file, new name", "BOB", True, False),
        ("score file cannot be created", "ANNA", False, True),
    ]

    def test_code_3_ends_the_run_before_the_keep_question(self):
        for what, name, ro_file, ro_dir in self.CASES:
            with self.subTest(what):
                def build(name=name, ro_file=ro_file, ro_dir=ro_dir):
                    s = Scenario(programs=("KRT.EXE",))
                    s.file("GAMES\\KRTRUN.EXE", bench.program("KRTRUN.EXE"))
                    if ro_file:
                        s.file("GAMES\\KRT.SCO", A900, readonly=True)
                    s.dir("GAMES", readonly=ro_dir)
                    s.file("ANNA", SLOT).file("IN.TXT", f"{name}\r\ny")
                    return s.run("GAMES\\KRTRUN score=777 < IN.TXT > OUT.TXT")

                def check(r, name=name, ro_file=ro_file):
                    self.assertFailed(r, 3, "Error opening/creating file KRT.SCO scores file.")
                    out = r.text("OUT.TXT")
                    self.assertNotIn(KEEP_PROMPT.strip(), out)
                    self.assertEqual(r.file("ANNA"), SLOT)
                    if name == "BOB":
                        self.assertIsNone(r.file("BOB"))
                    # The game's outcome stays in krt.cfg, and only there.
                    self.assertEqual(r.file("KRT.CFG")[44:46], (777).to_bytes(2, "little"))
                    self.assertEqual(r.file("GAMES/KRT.SCO"), A900 if ro_file else None)

                self.on_each_backend(build, check, needs=(backends.READONLY_DIRS,) if ro_dir else ())


if __name__ == "__main__":
    unittest.main()
