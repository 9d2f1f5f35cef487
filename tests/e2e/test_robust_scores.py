"""Damaged score files in bulk: one of every length from 0 to 700 bytes, of
mixed entries (as the shell writes them, negative scores, text fields
without a zero byte, control bytes in the texts, random bytes), sorted or
not, with a partial entry of random bytes behind. For each, KRTTOP prints
it, then KRTRUN ranks a random kept game into it (tied with a listed entry
now and then) and shows the list; both are compared with the model of the
programs: status, output, screen and every byte of every file."""

from __future__ import annotations

import random
import unittest

from . import robust_model as model
from .robust_batch import Batch, RobustCase, model_files, run_all, tally
from .robust_cases import current_record, score_file

LENGTHS = range(0, 701)
SESSIONS = 4


def edge(length: int) -> bool:
    """A length where a whole entry, the list's ten or one read's 580 bytes
    end or begin."""
    return length % model.ENTRY in (0, 1, model.ENTRY - 1) or 575 <= length <= 585 or length < 4


def build(lengths) -> tuple[list[Batch], list[tuple]]:
    batches = [Batch() for _ in range(SESSIONS)]
    plan = []
    for length in lengths:
        rng = random.Random(length)
        data = score_file(rng, length)
        rec = current_record(rng, data)
        files = {"KRT.SCO": data, "KRT.CFG": rec}
        b = batches[length % SESSIONS]
        folder = f"L{length}"
        viewer = b.add(f"KRTTOP, {length}-byte score file", "KRTTOP", files, stdin=None, folder=folder)
        shell = b.add(f"KRTRUN, {length}-byte score file", "KRTRUN write=keep", files, stdin=b"\r\n",
                      screen=True, folder=folder)
        plan.append((length, files, viewer, shell))
    return batches, plan


class ScoreFilesOfEveryLength(RobustCase):
    def test_both_programs_on_every_length_from_0_to_700(self):
        batches, plan = build(self.share_of(list(LENGTHS), edge))
        seconds = run_all(batches)
        for length, files, viewer, shell in plan:
            with self.subTest(length=length):
                start = model_files(files)
                self.assertViewer(viewer, model.viewer(start))
                self.assertShell(shell, model.shell(start, b"\r\n", model.standin_game({"write": "keep"})))
        runs = sum(len(b.cases) for b in batches)
        print(f"\nscore files: {len(plan)} lengths, {runs} runs in {seconds:.1f} s; status "
              f"{tally(c for b in batches for c in b.cases)}")


if __name__ == "__main__":
    unittest.main()
