"""How the game ends and what it leaves in memory: a game that stays
resident (INT 21h AH=31h), with or without INT 21h, 10h, 28h and 24h
hooked; one that ends by INT 20h, by INT 21h AH=00h or through DOS's Ctrl-C
handler; one that leaves over a hundred files open; one that runs KRTRUN
itself. Each run ends as usual, and DOS's memory chain is whole afterwards.
Each case is a session of its own, as resident games stay for good."""

from __future__ import annotations

import concurrent.futures
import unittest

import bench
from . import robust_model as model
from .base import DosTestCase, Scenario
from .fixtures import SLOT_AND_MORE, chain, entry, ranked, record
from .model_texts import HEADER


LIST = entry("Ace", 900) + entry("Bob", 300)
LIST_OF_THREE = LIST + entry("Cid", 100)
OLD = record("Old", score=7) + b"c" * 5
SLOT = SLOT_AND_MORE
CFG = record("Old", score=7)
GAME = {"score": "500", "resident": "64"}
KEPT = 64  # paragraphs, as resident=64 asks
HELPERS = ("MCBCHECK.EXE",)


class ResidentGame(DosTestCase):
    """A game that stays resident: its blocks then lie right above the
    shell's, which cannot grow back over the memory it gave DOS before the
    game. The run must still end as usual, and DOS's memory chain must be
    whole afterwards, with the resident game in it; the next program runs,
    and so does a second resident game."""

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
        s.file("KRT.SCO", LIST_OF_THREE).file("KRT.CFG", CFG).file("IN.TXT", f"ANNA\r\n{answer}")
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
        exp = model.shell({"cfg": CFG, "sco": LIST_OF_THREE}, f"ANNA\r\n{answer}".encode(), model.standin_game(GAME))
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


class GameEndings(DosTestCase):
    """What the shell sees after these games is the same as after AH=4Ch.
    One session each, as resident games stay."""

    INPUT = b"ANNA\r\ny"
    CASES = [
        # (what, the game's extra words, the DOSes that can run it)
        ("INT 20h", "end=int20", ("dosbox", "dosboxx")),
        ("INT 21h AH=00h", "end=ah00", ("dosbox", "dosboxx")),
        # DOSBox 0.74 hangs at an INT 23h of any program, at its own prompt too.
        ("DOS's Ctrl-C handler", "end=int23", ("dosboxx",)),
        ("resident, INT 21h, 10h, 28h and 24h hooked", "hook=21,10,28,24 resident=1024", ("dosbox", "dosboxx")),
        # Files it never closed: DOS closes them as it ends, unless it stays.
        ("250 files asked for and left open", "files=250", ("dosbox", "dosboxx")),
        ("resident, 100 files left open", "files=100 resident=64", ("dosbox", "dosboxx")),
    ]
    HOOKED = ("21", "10", "28")

    def build(self, words: str) -> Scenario:
        s = Scenario(programs=Scenario.programs + ("MCBCHECK.EXE", "VECTORS.EXE"), timeout=45)
        s.file("KRT.SCO", LIST).file("KRT.CFG", OLD).file("ANNA", SLOT).file("IN.TXT", self.INPUT)
        s.run("MCBCHECK C:\\BEFORE.TXT", "chain before")
        s.run("VECTORS C:\\V0.TXT " + " ".join(self.HOOKED), "vectors before")
        s.run(f"KRTRUN score=500 log=C:\\GAME.LOG {words} < IN.TXT > OUT.TXT", "krtrun")
        s.run("VECTORS C:\\V1.TXT " + " ".join(self.HOOKED), "vectors after")
        s.run("MCBCHECK C:\\AFTER.TXT", "chain after")
        return s.run("KRTTOP > TOP.TXT", "krttop")

    def test_the_run_ends_as_usual_and_the_chain_is_whole(self):
        for name in bench.backend_names():
            cases = [c for c in self.CASES if name in c[2]]
            for what, _words, on in self.CASES:
                if name not in on:
                    with self.subTest(backend=name, game=what):
                        self.skipTest(f"this game ending is run on {', '.join(on)} alone")
            with concurrent.futures.ThreadPoolExecutor(4) as pool:
                runs = [pool.submit(bench.run, self.build(words), name) for _what, words, _on in cases]
                for (what, words, _on), run in zip(cases, runs):
                    with self.subTest(backend=name, game=what):
                        self.check(run.result(), words)

    def check(self, r, words: str) -> None:
        exp = model.shell({"cfg": OLD, "sco": LIST, "ANNA": SLOT}, self.INPUT, model.standin_game({"score": "500"}))
        self.assertEqual(set(r.status.values()), {0}, r.status)
        self.assertEqual(r.text("OUT.TXT").split("(your name): ", 1)[1], exp.out)
        self.assertEqual(r.file("ANNA"), exp.files["ANNA"])
        self.assertEqual(r.file("KRT.SCO"), exp.files["sco"])
        verdict, blocks = chain(r.text("AFTER.TXT"))
        self.assertTrue(verdict.startswith("chain=ok"), verdict)
        self.assertIn("Anna", r.text("TOP.TXT"))
        if "files=" in words:
            # It held files open: over a hundred, as many as DOS would give.
            held = int(r.game_log("GAME.LOG")["files"])
            self.assertGreaterEqual(held, 100)
        if "hook=" in words:
            # The hooks are in place, in the game's block, which stayed.
            kept = [seg for seg, _sig, _size, owner in blocks if owner == "KRT"]
            self.assertEqual(len(kept), 1, blocks)
            before, after = (dict(line.split("=") for line in r.text(n).split()) for n in ("V0.TXT", "V1.TXT"))
            for n in self.HOOKED:
                self.assertNotEqual(after[n], before[n], f"INT {n}h not hooked")
                self.assertEqual(int(after[n][:4], 16), int(kept[0], 16) + 1, f"INT {n}h")


class KrtrunFromTheGame(DosTestCase):
    """The game runs KRTRUN (a shell-out), which runs the game again. The inner run takes the next name and answer from
    the same input; its new slot is made and kept; the outer run keeps its
    own pilot; the memory chain is whole afterwards."""

    INPUT = b"ANNA\r\nBOB\r\nyy"

    def build(self) -> Scenario:
        s = Scenario(programs=Scenario.programs + ("MCBCHECK.EXE",), timeout=45)
        s.file("KRT.SCO", LIST).file("KRT.CFG", OLD).file("ANNA", SLOT).file("IN.TXT", self.INPUT)
        s.run("KRTRUN score=500 log=C:\\OUTER.LOG run=C:\\KRTRUN.EXE < IN.TXT > OUT.TXT", "krtrun")
        return s.run("MCBCHECK C:\\AFTER.TXT", "chain after")

    def test_nested_runs_keep_their_own_pilots(self):
        def check(r):
            self.assertEqual(r.status, {"krtrun": 0, "chain after": 0})
            # The inner run ended with status 0 and its game with it.
            self.assertIn("run=0\r\n", r.text("OUTER.LOG"))
            out = r.text("OUT.TXT")
            self.assertEqual(out.count("Save this game (y/n): y"), 2, out)
            self.assertEqual(r.file("BOB"), model.game_record(None, {}))
            anna = model.game_record(SLOT[:model.RECORD], {"score": "500"})
            self.assertEqual(r.file("ANNA"), anna + SLOT[model.RECORD:])
            self.assertEqual(ranked(r.file("KRT.SCO")),
                             [("Ace", 900), ("Anna", 500), ("Bob", 300)])
            self.assertTrue(chain(r.text("AFTER.TXT"))[0].startswith("chain=ok"))

        self.on_each_backend(self.build, check)


if __name__ == "__main__":
    unittest.main()
