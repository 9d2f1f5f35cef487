"""The limits of the command line, the environment and the program path, in
bulk: command tails of every length around DOS's 126 characters and random
mixes of quotes, backslashes, tabs and blanks; environments from well under
to well past 8192 bytes (made to size by ENVRUN: DOSBox's own shell keeps
about 1 KiB of environment, however many SET lines run); program paths of
60 to 79 characters (DOSBox runs nothing longer) and paths with dots in
directory names."""

from __future__ import annotations

import random
import string
import unittest

from bench import backends
from . import robust_model as model
from .fixtures import entry
from .robust_batch import Batch, RobustCase, tally

WORD = string.ascii_letters + string.digits + "-_.,:;!#$&()+="
# The stand-in game under a name of KRTRUN's length, and the redirections
# of a run in bulk (robust_batch), which a batch line's length counts and
# the tail does not (the blanks before them stay in it).
GAME = "KRTGAM"
REDIRECTIONS = "< C:\\I\\0000.TXT" "> C:\\O\\0000.TXT"


def plain_body(rng: random.Random, length: int) -> str:
    """Words of random lengths making a text of exactly length characters."""
    body = ""
    while len(body) < length:
        body += ("" if not body else " ") + "".join(rng.choice(WORD) for _ in range(rng.randint(1, 20)))
    return body[:length].rstrip() + "x" * (length - len(body[:length].rstrip()))


def mixed_body(rng: random.Random) -> str:
    """Quotes (closed or not), backslash-quotes, empty quotes, tabs, runs of blanks."""
    pieces = ['"', '\\"', '""', "\t", "  ", " ", "a", "bc", "def", '"g h"', "\\", "x\\y"]
    return "".join(rng.choice(pieces) for _ in range(rng.randint(1, 40)))


def tail_of(case) -> str:
    return case.log["tail"][1:-1]


class CommandTails(RobustCase):
    def test_tails_reach_the_game_rejoined_and_cut_at_126(self):
        rng = random.Random(126)
        # The direct tail is " log=C:\L\Dnnnn.LOG " (21) and the body.
        bodies = [plain_body(rng, n) for n in range(80, 130)]
        bodies += [mixed_body(rng) for _ in range(60)]
        bodies += [plain_body(rng, 60) + "\t" + plain_body(rng, 40) + "\t\t" + plain_body(rng, 30)]
        # The edges: the bodies that make the longest tails DOS or a shell
        # hands over (21 characters of log= and blanks, and the body).
        bodies = self.share_of(bodies, lambda body: 100 <= len(body) <= 108)
        b = Batch()
        pairs = []
        for k, body in enumerate(bodies):
            # Log names of one length, so that both tails are as long.
            d, s = len(b.cases), len(b.cases) + 1
            # Redirected alike too: DOS counts them in the line it cuts. The
            # game under a name as long as KRTRUN's, for a shell that cuts
            # the line rather than the tail.
            direct = b.add(f"direct {k}", f"{GAME} log=C:\\L\\{d:04d}.LOG {body}", stdin=b"",
                           log=False, redirect_first=True, programs=(), folder=f"T{k}",
                           files={f"{GAME}.EXE": b.program("KRT.EXE")})
            shell = b.add(f"shell {k}: {body!r}", f"KRTRUN log=C:\\L\\{s:04d}.LOG {body}", stdin=b"\r\n",
                          log=False, redirect_first=True, folder=f"T{k}")
            pairs.append((direct, shell, f"\\{d:04d}.LOG", f"\\{s:04d}.LOG"))
        b.run()
        dos = backends.only()
        lengths = set()
        refused = 0
        for direct, shell, d_log, s_log in pairs:
            with self.subTest(shell.what):
                if direct.log is None and not dos.cuts_long_tails:
                    # Too long for this DOS's shell, which ran neither line.
                    self.assertIsNone(shell.log, "the shell ran one of two lines as long")
                    refused += 1
                    continue
                self.assertEqual(shell.status, 0)
                own = tail_of(direct).replace(d_log, s_log, 1)
                lengths.add(len(own))
                self.assertEqual(tail_of(shell), model.build_tail(model.split_arguments(own)))
        # DOS hands over at most 126 characters (its shell perhaps fewer, or
        # what its cut of the batch line leaves): the shell's own tail
        # reached that.
        longest = dos.longest_tail
        if dos.cuts_long_batch_lines:
            longest = min(longest, dos.longest_batch_line - len(GAME) - len(REDIRECTIONS))
        self.assertEqual(max(lengths), longest)
        if refused:
            self.left_out(f"{refused} tails longer than {dos.longest_tail} characters",
                          f"{dos.title}'s shell runs no line with a longer tail")
        print(f"\ncommand tails: {len(bodies)} tails, {2 * len(bodies)} runs in {b.seconds:.1f} s; status "
              f"{tally(s for _, s, _, _ in pairs)}")


class Environments(RobustCase):
    SIZES = [400, 1000, 4096, 8000] + list(range(8185, 8200)) + [8300, 9000, 16384, 32000]

    def test_environment_of_8192_bytes_or_more_is_launch_error_8(self):
        b = Batch()
        cases = []
        for size in self.SIZES:
            folder = f"E{size}"
            case = b.add(f"environment of {size} bytes",
                         f"ENVRUN {size} C:\\{folder}\\KRTRUN.EXE log=C:\\L\\{len(b.cases):04d}.LOG", stdin=b"\r\n",
                         log=False, programs=("KRTRUN.EXE",), folder=folder)
            cases.append((size, case))
        b.run()
        for size, case in cases:
            with self.subTest(size=size):
                if size >= 8192:
                    self.assertEqual(case.status, 6)
                    self.assertTrue(case.text().endswith("(your name): \r\n\r\nKRTRUN: Not enough memory to run "
                                                         "KRT.EXE\r\n"), case.text()[-80:])
                    self.assertIsNone(case.log, "the game was started")
                    self.assertEqual(case.files, {})
                else:
                    self.assertEqual(case.status, 0)
                    # The game got the environment as it was, in full.
                    self.assertEqual(int(case.log["envsize"]), size)
                    self.assertEqual(set(case.files), {"KRT.CFG", "KRT.SCO"})
        print(f"\nenvironments: {len(cases)} runs in {b.seconds:.1f} s; status {tally(b.cases)}")


def deep_path(folder: str, length: int, exe: str) -> str:
    """C:\\folder\\DDDD...\\exe of exactly length characters."""
    head = f"C:\\{folder}\\"
    room = length - len(head) - len(exe)  # for "comp\\" pieces
    comps = []
    while room > 0:
        take = min(8, room - 1)
        if room - (take + 1) == 1:
            take -= 1
        comps.append("D" * take)
        room -= take + 1
    path = head + "".join(c + "\\" for c in comps) + exe
    assert len(path) == length, (length, path)
    return path


class ProgramPaths(RobustCase):
    DOTTED = ["GAMES.OLD\\{exe}", "A.B\\C.D\\{exe}", "V1.0\\{exe}", "LONGNAME.X\\{exe}", "SUB\\{exe}",
              "SUB\\PLAY.EXE", "SUB\\EIGHTCHR.EXE"]

    def test_score_file_and_base_name_from_the_program_path(self):
        """Each path: KRTTOP with no score file anywhere (the message shows the
        base name), KRTTOP with an empty score file in its directory and a list
        in the current one (which one it read), KRTRUN ranking a game (where
        the score file lands)."""
        b = Batch()
        plan = []
        paths = [(exe, length) for length in range(60, 80) for exe in ("KRTTOP.EXE", "KRTRUN.EXE")]
        paths += [(exe, p) for p in self.DOTTED for exe in ("KRTTOP.EXE", "KRTRUN.EXE")]
        listed = entry("Cwd", 77)
        for k, (exe, how) in enumerate(paths):
            binary = b.program(exe)

            def place(folder: str) -> tuple[str, str, str, str]:
                """The path in folder; its directory and base name; the
                score file where it should be, relative to folder."""
                path = deep_path(folder, how, exe) if isinstance(how, int) else \
                    f"C:\\{folder}\\" + how.format(exe=exe)
                directory, base = model.location(path, exe[:6])
                head = f"C:\\{folder}\\"
                return path, directory, base, (directory[len(head):] if directory else "") + "KRT.SCO"

            if exe == "KRTTOP.EXE":
                path, directory, base, sco = place(f"P{k}A")
                missing = b.add(f"{path}: no score file", path, {path[3:].split("\\", 1)[1]: binary}, stdin=None,
                                programs=(), folder=f"P{k}A")
                path, directory, base, sco = place(f"P{k}B")
                files = {path[3:].split("\\", 1)[1]: binary, "KRT.SCO": listed}
                if directory:
                    files[sco] = b""
                read = b.add(f"{path}: which score file", path, files, stdin=None, programs=(), folder=f"P{k}B")
                plan.append((exe, path, directory, base, missing, read))
            else:
                path, directory, base, sco = place(f"P{k}")
                # No more words than needed: with its redirections, the line
                # of the longest path is 121 characters, and a shell may cut
                # a batch line after 127.
                run = b.add(f"{path}: ranking", f"{path} score=100",
                            {path[3:].split("\\", 1)[1]: binary}, stdin=b"\r\n", programs=(), log=False,
                            folder=f"P{k}")
                plan.append((exe, path, directory, base, run, sco))
        b.run()
        for exe, path, directory, base, *rest in plan:
            with self.subTest(path=path, length=len(path)):
                if exe == "KRTTOP.EXE":
                    missing, read = rest
                    self.assertEqual(missing.status, 3)
                    self.assertEqual(missing.text(), f"\r\n\r\n{base}: Error opening scores file KRT.SCO\r\n")
                    self.assertEqual([k for k in missing.files if k.endswith("KRT.SCO")], [], "a score file was made")
                    self.assertEqual(read.status, 0)
                    if directory:
                        self.assertEqual(read.text(), f"\r\n{base}: No Scores found.\r\n")
                    else:
                        self.assertIn(" 1. Cwd ", read.text())
                else:
                    run, sco_here = rest
                    self.assertEqual(run.status, 0, run.text()[-80:])
                    scores = {k: v for k, v in run.files.items() if k.endswith("KRT.SCO")}
                    self.assertEqual(list(scores), [sco_here.replace("\\", "/")])
                    self.assertEqual(model.score_of(scores[sco_here.replace("\\", "/")]), 100)
        print(f"\nprogram paths: {len(paths)} paths, {len(b.cases)} runs in {b.seconds:.1f} s; status {tally(b.cases)}")


if __name__ == "__main__":
    unittest.main()
