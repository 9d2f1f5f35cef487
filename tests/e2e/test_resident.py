"""A game that stays resident (INT 21h AH=31h): its blocks then lie right
above the shell's, which cannot grow back over the memory it gave DOS
before the game. The run must still end as usual, and DOS's memory chain
must be whole afterwards, with the resident game in it; the next program
runs, and so does a second resident game. Each case is a session of its
own, as the games stay for good."""

from __future__ import annotations

import unittest

from . import robust_model as model
from .base import DosTestCase, Scenario
from .fixtures import entry, record
from .robust_model import HEADER

LIST = entry("Ace", 900) + entry("Bob", 300) + entry("Cid", 100)
CFG = record("Old", score=7)
GAME = {"score": "500", "resident": "64"}
KEPT = 64  # paragraphs, as resident=64 asks
HELPERS = ("MCBCHECK.EXE",)


def chain(text: str) -> tuple[str, list[tuple[str, str, int, str]]]:
    """MCBCHECK's verdict and its blocks (segment, signature, size, name)."""
    lines = text.strip().split("\r\n")
    blocks = []
    for line in lines[:-1]:
        seg, sig, _owner, size, *name = line.split(" ", 4)
        blocks.append((seg, sig, int(size, 16), name[0] if name else ""))
    return lines[-1], blocks


class ResidentGame(DosTestCase):
    CASES = [
        # (standard input, standard output, answer)
        ("file", "file", "y"),
        ("file", "file", "n"),
        ("console", "console", "y"),
        ("console", "console", "n"),
        ("console", "file", "y"),
        ("console", "file", "n"),
    ]

    def build(self, stdin: str, stdout: str, answer: str) -> Scenario:
        s = Scenario(programs=Scenario.programs + HELPERS, timeout=45)
        s.file("KRT.SCO", LIST).file("KRT.CFG", CFG).file("IN.TXT", f"ANNA\r\n{answer}")
        s.run("MCBCHECK C:\\BEFORE.TXT", "chain before")
        command = "KRTRUN " + model.command_words(GAME)
        if stdin == "file":
            command += " < IN.TXT"
        else:
            s.keys(f"ANNA~{answer}")
        if stdout == "file":
            command += " > OUT.TXT"
        s.line("CLS")
        s.run(command, "krtrun")
        s.screen("list")
        s.run("MCBCHECK C:\\AFTER.TXT", "chain after")
        s.run("KRTTOP > TOP.TXT", "krttop")
        # A second resident game, with the first still there, dropped.
        s.file("IN2.TXT", "BOB\r\nn")
        s.run("KRTRUN score=20 resident=64 < IN2.TXT > OUT2.TXT", "krtrun again")
        return s.run("MCBCHECK C:\\LAST.TXT", "chain last")

    def test_the_run_ends_as_usual_and_the_chain_is_whole(self):
        self.on_each_case(self.CASES, lambda case: self.build(*case), lambda r, case: self.check(r, *case[1:]),
                          workers=3, label=lambda case: "stdin {}, stdout {}, answer {}".format(*case))

    def check(self, r, stdout: str, answer: str) -> None:
        exp = model.shell({"cfg": CFG, "sco": LIST}, f"ANNA\r\n{answer}".encode(), model.standin_game(GAME))
        self.assertEqual(r.status, {"chain before": 0, "krtrun": 0, "chain after": 0, "krttop": 0,
                                    "krtrun again": 0, "chain last": 0})
        for name, games in (("AFTER.TXT", 1), ("LAST.TXT", 2)):
            verdict, blocks = chain(r.text(name))
            self.assertTrue(verdict.startswith("chain=ok"), f"{name}: {verdict}")
            # The games are still there, with the memory they asked to keep.
            self.assertEqual([size for _seg, _sig, size, owner in blocks if owner == "KRT"], [KEPT] * games, blocks)
        self.assertIsNotNone(r.game_log())
        self.assertEqual(r.file("KRT.SCO"), exp.files["sco"])
        self.assertEqual(r.file("ANNA"), exp.files.get("ANNA"))
        screen = r.screens["list"]
        for text, high in exp.rows:
            row = screen.find_row(text.rstrip())
            self.assertGreaterEqual(row, 0, f"list row {text!r} not on the screen")
            self.assertEqual(bool(screen.attr(row, 0) & 0x08), high, text)
        if stdout == "file":
            self.assertEqual(model.after_prompt(r.text("OUT.TXT")), exp.out)
        else:
            self.assertGreaterEqual(screen.find_row(HEADER.rstrip()), 0)
        self.assertIn("Ace", r.text("TOP.TXT"))
        self.assertIn(HEADER, r.text("OUT2.TXT"))
        self.assertIsNone(r.file("BOB"))


if __name__ == "__main__":
    unittest.main()
