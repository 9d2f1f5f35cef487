"""Game records of every length: krt.cfg as the game leaves it, missing or of
0 to 70 bytes, after a game without a slot name, with a new name that is
kept and with a slot that is dropped; and slot files of 0 to 70 bytes before
the game. Each run is compared with the model of the programs: status,
output, what the game found, and every byte of every file."""

from __future__ import annotations

import random
import unittest

from . import robust_model as model
from .fixtures import entry, record
from .robust_batch import Batch, RobustCase, model_files, run_all, tally

LIST = entry("Ace", 900) + entry("Bob", 300)
AFTER = [None] + list(range(0, 71))  # None: the game leaves no krt.cfg
TYPED = [("no name", b"\r\n"), ("new name, kept", b"PILOT\r\ny"), ("slot, dropped", b"SLOT\r\nn")]


def noise(rng: random.Random, n: int) -> bytes:
    return bytes(rng.randrange(256) for _ in range(n))


class GameRecords(RobustCase):
    def test_krt_cfg_of_every_length_after_the_game(self):
        batches = [Batch() for _ in range(2)]
        plan = []
        # The edges: no krt.cfg, none of it, and around its 65 bytes.
        edge = lambda length: length is None or length == 0 or 63 <= length <= 67
        for length in self.share_of(AFTER, edge):
            rng = random.Random(1000 + (length or 0))
            for what, typed in TYPED:
                files = {"KRT.SCO": LIST, "SLOT": record("Slot", score=20) + noise(rng, 10)}
                if length is None:
                    # No krt.cfg, and a game that writes none.
                    words = {"write": "keep"}
                else:
                    files["KRT.CFG"] = noise(rng, 70)
                    words = {"write": str(length), "score": str(rng.randint(1, 999)), "name": "Rec"}
                b = batches[len(plan) % len(batches)]
                case = b.add(f"krt.cfg {length} bytes after the game, {what}",
                             "KRTRUN " + model.command_words(words), files, stdin=typed,
                             folder=f"R{len(plan)}")
                plan.append((files, typed, words, case))
        for length in self.share_of(list(range(0, 71)), edge):
            rng = random.Random(2000 + length)
            files = {"KRT.SCO": LIST, "KRT.CFG": noise(rng, 65), "SLOT": noise(rng, length)}
            words = {"score": str(rng.randint(-5, 999))}
            b = batches[len(plan) % len(batches)]
            case = b.add(f"slot of {length} bytes before the game, kept", f"KRTRUN score={words['score']}", files,
                         stdin=b"SLOT\r\ny", folder=f"R{len(plan)}")
            plan.append((files, b"SLOT\r\ny", words, case))
        seconds = run_all(batches)
        for files, typed, words, case in plan:
            with self.subTest(case.what):
                exp = model.shell(model_files(files), typed, model.standin_game(words))
                self.assertShell(case, exp)
        print(f"\ngame records: {len(plan)} runs in {seconds:.1f} s; status {tally(p[-1] for p in plan)}")


if __name__ == "__main__":
    unittest.main()
