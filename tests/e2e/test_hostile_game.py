"""Games that end in ways the shell does not expect.

- A game that leaves another current directory or drive behind. DOS keeps
  one current directory per drive for the whole machine, so the shell after
  the game finds itself wherever the game went. Its files must still be
  those of the directory it started in: krt.cfg as the game left it there,
  the slot there, the list beside the shell; nothing made or changed where
  the game went, however that place looks (another pilot's krt.cfg, an
  empty directory, another drive).
- A game that ends by INT 20h, by INT 21h AH=00h or through DOS's Ctrl-C
  handler, one that stays resident with INT 21h, 10h, 28h and 24h hooked,
  one that leaves over a hundred files open (resident or not), and one
  that runs KRTRUN itself: each run ends as usual, with DOS's memory chain
  whole afterwards.
"""

from __future__ import annotations

import concurrent.futures
import unittest

import bench
from bench import fat
from . import robust_model as model
from .base import DosTestCase, Scenario
from .fixtures import entry, ranked, record
from .robust_batch import Batch, RobustCase, model_files, tally
from .test_resident import chain

LIST = entry("Ace", 900) + entry("Bob", 300)
OLD = record("Old", score=7) + b"c" * 5
SLOT = record("Anna", score=40, medals=2) + b"s" * 35
# Another pilot's record where the game goes: never to be taken for the game's.
STRANGER = record("Stranger", score=3000, medals=9)
GAME = {"score": "500", "name": "Kept"}


class GameLeavesAnotherDirectory(RobustCase):
    """Each case in its own folder on C:, with DATA (another pilot's krt.cfg)
    and EMPTY below it; drive B: has a folder of the same name for each case,
    holding another pilot's krt.cfg, made B:'s current directory first."""

    CASES = [
        # (what, where the game goes, standard input)
        ("a slot kept, the game in DATA", "cd=DATA", b"ANNA\r\ny"),
        ("a new name kept, the game in DATA", "cd=DATA", b"NEW\r\ny"),
        ("no name, the game in DATA", "cd=DATA", b"\r\n"),
        ("a slot kept, the game in an empty directory", "cd=EMPTY", b"ANNA\r\ny"),
        ("no name, the game in an empty directory", "cd=EMPTY", b"\r\n"),
        ("a slot kept, the game on drive B", "drive=B", b"ANNA\r\ny"),
        ("no name, the game on drive B", "drive=B", b"\r\n"),
        ("a slot dropped, the game in DATA", "cd=DATA", b"ANNA\r\nn"),
    ]

    def test_the_shell_keeps_to_its_own_directory(self):
        b = Batch()
        other = fat.Disk()
        plan = []
        for what, where, typed in self.CASES:
            folder = f"C{len(b.cases)}"
            files = {"KRT.SCO": LIST, "KRT.CFG": OLD, "ANNA": SLOT}
            other.file(f"{folder}\\KRT.CFG", STRANGER)
            b.scenario.dir(f"{folder}\\EMPTY")
            command = "KRTRUN " + " ".join(f"{k}={v}" for k, v in GAME.items()) + " " + where
            case = b.add(what, command, {**files, "DATA\\KRT.CFG": STRANGER}, stdin=typed,
                         before=[f"CD B:\\{folder}"], folder=folder)
            plan.append((files, typed, case))
        b.scenario.disk("B", other)
        b.run()
        drive_b = fat.read(b.result_files["DISK_B.IMG"])
        for files, typed, case in plan:
            with self.subTest(case.what):
                exp = model.shell(model_files(files), typed, model.standin_game(GAME),
                                  slot_key=lambda t: t.decode())
                exp.files["DATA/KRT.CFG"] = STRANGER
                self.assertShell(case, exp)
                self.assertEqual(drive_b.under(case.folder), {"KRT.CFG": STRANGER}, case.what)
        print(f"\ngame leaves another directory: {len(plan)} runs in {b.seconds:.1f} s; status {tally(b.cases)}")


class GameEndings(DosTestCase):
    """Sound today, kept as a guard: what the shell sees after these games
    is the same as after AH=4Ch. One session each, as resident games stay."""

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
    """Sound today, kept as a guard: the game runs KRTRUN (a shell-out), which
    runs the game again. The inner run takes the next name and answer from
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
