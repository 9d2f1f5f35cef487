"""Every file-service call of a whole run made to fail, one at a time.

Each case runs the host build of a program once without faults, which gives
the trace of its file-service calls; then once more for every call in that
trace and every way it can fail (outright, and for reads and writes also by
moving fewer bytes). Each run is compared with the model of the programs
(tests/e2e/robust_model.py) given the same fault: exit status, standard
output, the text screen and the bytes of every file in the program directory
and the current directory. A failing call to standard input is an input that
ended there; one to standard output loses that piece of output and all
that would follow it, and nothing else.
"""

from __future__ import annotations

import dataclasses
import unittest

from tests.e2e import robust_model as model
from tests.e2e.fixtures import entry, record

from .host_run import Bench, Call, HostResult

KINDS = {"read": ("fail", "short"), "write": ("fail", "short")}
PROMPT = model.SLOT_PROMPT.encode()
# The model's files in a run's folders: krt.sco beside the program, krt.cfg
# and the slots in the current directory; names as the programs made them.
KEYS = model.FileKeys(cfg="cwd/krt.cfg", sco="prog/krt.sco", slots="cwd/", fold=False)


@dataclasses.dataclass
class Case:
    label: str
    stdin: bytes = b""
    words: dict[str, str] = dataclasses.field(default_factory=dict)
    cwd: dict[str, bytes] = dataclasses.field(default_factory=dict)  # krt.cfg and slots
    sco: bytes | None = None


def table(*scores: int) -> bytes:
    return b"".join(entry(f"P{i}", s, medals=i % 3, lvl=i % 5) for i, s in enumerate(scores))


SHELL_CASES = [
    Case("slot restored, game kept and ranked", b"ANNA\r\ny", {"score": "500", "name": "Anna", "medals": "2"},
         {"ANNA": record("Anna", score=10) + b"T" * 35, "krt.cfg": bytes(range(70))},
         table(900, 500, 100) + b"X" * 20),
    Case("new name, kept", b"BOB\r\nY", {"score": "300"}, {"krt.cfg": record("Old", score=1)}, table(200)),
    Case("slot restored, game dropped", b"ANNA\r\nn", {"score": "800"},
         {"ANNA": record("Anna", score=10)}, table(50)),
    Case("no name, full list", b"\r\n", {"score": "700", "name": "Cid"}, {"krt.cfg": record("Cid", score=5)},
         table(*range(1000, 0, -100)) + b"Z" * 30),
    Case("no name, score below zero", b"\r\n", {"score": "-3"}, {"krt.cfg": record("Dee")}, table(40, 30)),
    Case("no score file yet, new name", b"CAT\r\ny", {"score": "42"}),
]

VIEWER_CASES = [
    Case("four entries and a partial one", sco=table(400, 300, 200, 100) + b"Q" * 30),
    Case("empty score file", sco=b""),
    Case("no score file"),
]


def key_of(target: str) -> str:
    """The model's name for a file the trace names (as the program named it)."""
    lower = target.lower()
    if target in ("<stdin>", "<stdout>"):
        return target
    if lower.endswith("krt.sco"):
        return "sco"
    if lower == "krt.cfg":
        return "cfg"
    return target


def cut_short(out: bytes, full: bytes) -> bool:
    """True when out is the start of full, and not all of it."""
    return len(out) < len(full) and full.startswith(out)


class FaultCase(unittest.TestCase):
    maxDiff = None
    program = ""

    @classmethod
    def setUpClass(cls):
        cls.bench = Bench(cls.program)

    @classmethod
    def tearDownClass(cls):
        cls.bench.close()

    def run_case(self, case: Case, fault: str = "", stdout: str | None = None) -> HostResult:
        prog = {} if case.sco is None else {"krt.sco": case.sco}
        args = [f"{k}={v}" for k, v in case.words.items()]
        return self.bench.run(prog, case.cwd, case.stdin, args, fault, stdout)

    def model_files(self, case: Case) -> dict[str, bytes]:
        files = KEYS.to_model({f"cwd/{k}": v for k, v in case.cwd.items()})
        if case.sco is not None:
            files["sco"] = case.sco
        return files

    def actual_files(self, r: HostResult) -> dict[str, bytes]:
        return KEYS.to_model(r.files)

    def faults_of(self, calls: list[Call]):
        """(call, kind, occurrence of its operation on its file) for every way to fail."""
        seen: dict[tuple[str, str], int] = {}
        for call in calls:
            k = (call.op, key_of(call.target))
            seen[k] = seen.get(k, 0) + 1
            for kind in KINDS.get(call.op, ("fail",)):
                yield call, kind, seen[k]


class ShellFaults(FaultCase):
    program = "KRTRUN"

    def expect(self, case: Case, calls: list[Call], fault=None) -> model.Outcome:
        """The model's outcome for case with fault = (call, kind, occurrence)."""
        stdin = case.stdin
        faults = {}
        if fault is not None:
            call, kind, occurrence = fault
            key = key_of(call.target)
            if key == "<stdin>":
                # The input ends where the read failed: the line there, the
                # key there (a failed key is no letter).
                k = occurrence - 1
                in_line = not any(c.n < call.n and key_of(c.target) == "sco" for c in calls)
                stdin = stdin[:k] + (b"\n" if in_line else b"\0") + stdin[k:]
            elif key != "<stdout>":
                faults[(call.op, key, occurrence)] = kind
        return model.shell(self.model_files(case), stdin, model.standin_game(case.words), faults)

    def check(self, r: HostResult, exp: model.Outcome, prefix: bytes, what: str, out: bytes | None = None):
        self.assertEqual(r.err, "", what)
        self.assertEqual(r.status, exp.status, what)
        self.assertEqual(self.actual_files(r), exp.files, what)
        full = prefix + exp.out.encode("latin-1")
        if out is None:
            self.assertEqual(r.out, full, what)
        else:
            self.assertTrue(cut_short(r.out, out), f"{what}: {r.out[-120:]!r}")
        screen = model.Screen(fill=0).show(exp, attribute=0)
        cells = [r.screen.cells[2 * i] | r.screen.cells[2 * i + 1] << 8 for i in range(25 * 80)]
        self.assertEqual(cells, screen.cells, what)

    def test_each_call_failed_in_turn(self):
        tried = 0
        for case in SHELL_CASES:
            base = self.run_case(case)
            self.assertIn(PROMPT, base.out, case.label)
            prefix = base.out.split(PROMPT, 1)[0] + PROMPT
            self.assertTrue(prefix.startswith(b"\r\nKRTRUN "), prefix[:20])
            self.check(base, self.expect(case, base.calls), prefix, case.label)
            for call, kind, occurrence in self.faults_of(base.calls):
                what = f"{case.label}: call {call.n} ({call.op} {call.target}) {kind}"
                with self.subTest(what):
                    r = self.run_case(case, f"{call.n}:{kind}")
                    exp = self.expect(case, base.calls, (call, kind, occurrence))
                    gap = base.out if key_of(call.target) == "<stdout>" else None
                    self.check(r, exp, prefix, what, gap)
                    tried += 1
        print(f"\nshell: {tried} faulty runs over {len(SHELL_CASES)} cases")

    def test_standard_output_full_or_failing(self):
        """The first write to standard output fails (a full disk), or
        standard output is a full device: no other write to it is tried,
        and nothing else changes."""
        for case in SHELL_CASES:
            base = self.run_case(case)
            writes = [c.n for c in base.calls if c.target == "<stdout>" and c.op == "write"]
            exp = self.expect(case, base.calls)
            for how, r in [("the first write fails", self.run_case(case, f"{writes[0]}:fail")),
                           ("/dev/full", self.run_case(case, stdout="/dev/full"))]:
                what = f"{case.label}: {how}"
                self.assertEqual(r.err, "", what)
                self.assertEqual(r.status, exp.status, what)
                self.assertEqual(self.actual_files(r), exp.files, what)
                self.assertEqual(r.out, b"", what)
                tried = [c.n for c in r.calls if c.target == "<stdout>" and c.op == "write"]
                self.assertEqual(tried, writes[:1], what)

    def test_ctrl_c_held_before_the_game_is_stored(self):
        """From the game's end a Ctrl-C ends the run: the step comes before
        any file call after the game. From the answer on that keeps the
        game (the key read, or without a slot the list loaded) it is held,
        before any further call: the echo, the slot, the list; a no holds
        nothing and writes nothing. Those still waiting are dropped at the
        very end: after the list is shown, nothing but the end's flush of
        redirected output follows. Standard output to a file, and to a
        device, where nothing is held back until the end."""
        for case in SHELL_CASES:
            for output, stdout in (("a file", None), ("a device", "/dev/null")):
                with self.subTest(case.label, output=output):
                    r = self.run_case(case, stdout=stdout)
                    self.assertEqual(r.status, 0)
                    slot = case.stdin != b"\r\n"
                    answer = case.stdin.rstrip(b"\r\n")[-1:] if slot else b"y"
                    kept = answer in (b"y", b"Y")
                    self.assertEqual([step for _n, step in r.steps],
                                     ["game", "ends", "held", "keys_dropped"] if kept else
                                     ["game", "ends", "keys_dropped"])
                    # A step's number: the file calls made before it.
                    at = {step: n for n, step in r.steps}
                    self.assertEqual(at["ends"], at["game"], "a file call between the game's end and the step")
                    after = [c for c in r.calls if c.n > at["ends"]]
                    if kept:
                        # The key read at the question, or the list's read.
                        answered = next(c.n for c in after if c.op == "read" and
                                        key_of(c.target) == ("<stdin>" if slot else "sco"))
                        self.assertEqual(at["held"], answered, "a file call between the answer and the hold")
                    stores = [c.n for c in after if c.op == "write" and c.target != "<stdout>"]
                    # Without a slot only a score above 0 is stored (in the list).
                    if kept and (slot or int(case.words["score"]) > 0):
                        self.assertTrue(stores, "nothing stored")
                    elif not kept:
                        self.assertEqual(stores, [], "stored after a no")
                    last = [f"{c.op} {c.target}" for c in r.calls if c.n > at["keys_dropped"]]
                    self.assertEqual(last, [] if stdout else ["write <stdout>"], "calls after the keys were dropped")


class ViewerFaults(FaultCase):
    program = "KRTTOP"

    def check(self, r: HostResult, exp: model.Outcome, title: str | None, what: str):
        self.assertEqual(r.err, "", what)
        self.assertEqual(r.status, exp.status, what)
        self.assertEqual(self.actual_files(r), exp.files, what)
        self.assertEqual(r.out.decode("latin-1"), exp.out.replace("<title>", title or ""), what)

    def test_each_call_failed_in_turn(self):
        tried = 0
        title = None
        for case in VIEWER_CASES:
            base = self.run_case(case)
            # The title the first list showed, for every run after it.
            title = title or model.viewer_title(base.out.decode("latin-1"))
            self.check(base, model.viewer(self.model_files(case)), title, case.label)
            for call, kind, occurrence in self.faults_of(base.calls):
                what = f"{case.label}: call {call.n} ({call.op} {call.target}) {kind}"
                with self.subTest(what):
                    r = self.run_case(case, f"{call.n}:{kind}")
                    key = key_of(call.target)
                    if key == "<stdout>":
                        self.assertEqual(r.status, base.status, what)
                        self.assertTrue(cut_short(r.out, base.out), what)
                    else:
                        exp = model.viewer(self.model_files(case), {(call.op, key, occurrence): kind})
                        self.check(r, exp, title, what)
                    tried += 1
        self.assertIsNotNone(title)
        print(f"\nviewer: {tried} faulty runs over {len(VIEWER_CASES)} cases")


if __name__ == "__main__":
    unittest.main()
