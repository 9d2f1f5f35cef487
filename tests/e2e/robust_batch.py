"""Many runs of the real programs in one DOSBox session, for the robustness
tests: each case runs in a folder of its own (C:\\Cn), with its own copy of
the program, so that its score file, krt.cfg and slots are its alone; the
game is found along PATH. Standard input, output, the exit status, the
game's log and the screen dump of case n go to C:\\I, C:\\O, C:\\S, C:\\L and
C:\\D, so that the case folder holds only what the program left there.

Each case's lines stand in a batch file of their own that the main batch
CALLs: DOSBox's GOTO reads its batch file from the start, so one long batch
with a status ladder per run slows down with every run.
"""

from __future__ import annotations

import concurrent.futures
import dataclasses
import time
import unittest

import bench
from bench import Scenario, Screen, backends, cfg_seen, fat
from . import robust_model as model
from .fixtures import record

PROGRAMS = ("KRTRUN.EXE", "KRTTOP.EXE")
# The keys of the model's files in a case folder: krt.cfg and the score
# file beside the program, the slots by their own names.
FOLDER = model.FileKeys()


@dataclasses.dataclass
class Case:
    n: int
    what: str
    folder: str = ""
    status: int | None = None
    out: bytes | None = None
    files: dict[str, bytes] = dataclasses.field(default_factory=dict)  # the case folder's, by upper-case name
    screen: Screen | None = None
    log: dict[str, str] | None = None
    readonly: set[str] = dataclasses.field(default_factory=set)  # on a disk image: the files marked read-only
    attributes: dict[str, str] = dataclasses.field(default_factory=dict)  # on a disk image: each file's, as letters

    def text(self) -> str:
        assert self.out is not None, f"{self.what}: no output file"
        return self.out.decode("latin-1")


class Batch:
    """disk: the case folders lie on this FAT image, mounted as A:, instead
    of on C:; their files then come back with their DOS attributes."""

    def __init__(self, timeout: float = 240.0, disk: fat.Disk | None = None):
        self.scenario = Scenario(programs=("KRTRUN.EXE", "KRTTOP.EXE", "KRT.EXE", "SCRDUMP.EXE", "VIDEO.EXE",
                                           "ENVRUN.EXE"), timeout=timeout)
        self.disk = disk
        for d in ("I", "O", "S", "L", "D", "B"):
            self.scenario.dir(d)
        self.scenario.line("SET PATH=C:\\")
        self.cases: list[Case] = []

    @staticmethod
    def program(name: str) -> bytes:
        """A program or helper as built, to put where a case needs it."""
        data = bench.program(name)
        assert data is not None, f"{name} was not built"
        return data

    def add(self, what: str, command: str, files: dict[str, bytes] | None = None, stdin: bytes | None = b"",
            out: bool = True, screen: bool = False, programs: tuple[str, ...] = PROGRAMS, log: bool = True,
            before: list[str] = (), folder: str | None = None, redirect_first: bool = False,
            after: list[str] = ()) -> Case:
        """One run of command (KRTRUN or KRTTOP and its words) in its folder.
        stdin None leaves standard input on the console, out False leaves
        standard output there; with screen, the screen is cleared before the
        run and dumped after it. before: batch lines run first, in the folder.
        redirect_first puts the redirections right behind the program; after:
        batch lines run last, back on C:\\."""
        n = len(self.cases)
        case = Case(n, what)
        self.cases.append(case)
        folder = folder or f"C{n}"
        s = self.scenario
        place = self.disk or s
        for exe in programs:
            place.file(f"{folder}\\{exe}", self.program(exe))
        for name, data in (files or {}).items():
            place.file(f"{folder}\\{name}", data)
        place.dir(folder)
        if log and "KRTRUN" in command.split(" ", 1)[0].upper():
            command += f" log=C:\\L\\{n:04d}.LOG"
        redirect = ""
        if stdin is not None:
            s.file(f"I\\{n:04d}.TXT", stdin)
            redirect += f" < C:\\I\\{n:04d}.TXT"
        if out:
            redirect += f" > C:\\O\\{n:04d}.TXT"
        if redirect_first:
            # Before the words, where an unclosed quote cannot take it in.
            program, _, words = command.partition(" ")
            command = program + redirect + (" " + words if words else "")
        else:
            command += redirect
        lines = ["@ECHO OFF", *(["A:"] if self.disk else []), f"CD \\{folder}", *before]
        if screen:
            lines.append("CLS")
        lines.append(bench.Status(command, "S", f"C:\\S\\{n:04d}.TXT"))
        if screen:
            lines.append(f"C:\\SCRDUMP C:\\D\\{n:04d}.SCR")
        lines += ["C:", "CD \\", *after]
        s.script(f"B\\{n:04d}.BAT", lines)
        s.line(f"CALL C:\\B\\{n:04d}.BAT")
        case.folder = folder
        return case

    def run(self) -> list[Case]:
        start = time.monotonic()
        if self.disk is not None:
            self.scenario.disk("A", self.disk)
        files = self.result_files = run_scenario(self.scenario, backends.only())
        self.seconds = time.monotonic() - start
        for case in self.cases:
            case.status = bench.status_of(files.get(f"S/{case.n:04d}.TXT"))
            case.out = files.get(f"O/{case.n:04d}.TXT")
            dump = files.get(f"D/{case.n:04d}.SCR")
            case.screen = Screen.parse(dump) if dump else None
            case.log = bench.game_log(files.get(f"L/{case.n:04d}.LOG"))
            prefix = case.folder.upper().replace("\\", "/") + "/"
            case.files = {k[len(prefix):].upper(): v for k, v in files.items()
                          if k.upper().startswith(prefix) and k.upper().rsplit("/", 1)[-1] not in PROGRAMS}
        if self.disk is not None:
            self.contents = fat.read(files[self.scenario.drives["A"]])
            for case in self.cases:
                prefix = case.folder.upper() + "/"
                case.files = {k[len(prefix):]: v for k, v in self.contents.files.items() if k.startswith(prefix)}
                case.readonly = {k[len(prefix):] for k in self.contents.readonly() if k.startswith(prefix)}
                case.attributes = {k[len(prefix):]: v for k, v in self.contents.attributes.items()
                                   if k.startswith(prefix)}
        return self.cases


def model_files(files: dict[str, bytes]) -> dict[str, bytes]:
    """A case folder's files under the model's keys: cfg, sco and the slots."""
    return FOLDER.to_model(files)


def folder_files(files: dict[str, bytes]) -> dict[str, bytes]:
    """The model's files under the case folder's names."""
    return FOLDER.to_folder(files)


def tally(cases) -> str:
    """How many runs ended with each exit status, for the figures printed."""
    counts: dict = {}
    for c in cases:
        counts[c.status] = counts.get(c.status, 0) + 1
    return ", ".join(f"{counts[k]} x {k}" for k in sorted(counts, key=lambda k: (k is None, k)))


LEFT_BY_BENCH = {"T.BAT", "DONE.TXT"}


def backend() -> str:
    """The name of the one backend bulk runs take (KRT_BACKENDS)."""
    return backends.only().name


def run_scenario(scenario: Scenario, dos: backends.Backend) -> dict[str, bytes]:
    """Runs a batch's scenario: in each session its other lines (SET, MOUNT),
    then its next CALL lines, in as many sessions as the backend needs; the
    files left behind. A chain of sessions starts each one from the files
    the one before left."""
    per = dos.calls_per_session
    if per is None:
        return bench.run(scenario, dos.name).files
    calls = [line for line in scenario.lines if isinstance(line, str) and line.startswith("CALL ")]
    head = [line for line in scenario.lines if line not in calls]
    files = dict(scenario.files)
    for first in range(0, len(calls), per):
        part = Scenario(files=files, lines=head + calls[first:first + per], scripts=scenario.scripts,
                        readonly=scenario.readonly,
                        dirs=scenario.dirs, readonly_dirs=scenario.readonly_dirs, programs=scenario.programs,
                        timeout=scenario.timeout, drives=scenario.drives, floppies=scenario.floppies,
                        actions=scenario.actions)
        left = bench.run(part, dos.name).files
        files = {name: data for name, data in left.items() if name not in LEFT_BY_BENCH}
    return files


def run_all(batches: list[Batch], workers: int = 3) -> float:
    """Runs the batches, a few DOSBox sessions side by side; the seconds taken."""
    start = time.monotonic()
    with concurrent.futures.ThreadPoolExecutor(workers) as pool:
        list(pool.map(Batch.run, batches))
    return time.monotonic() - start


class RobustCase(unittest.TestCase):
    """Checks of a case against the model of the programs, on the one
    backend KRT_BACKENDS names."""

    maxDiff = None

    @classmethod
    def setUpClass(cls):
        backend()

    @staticmethod
    def lacking(*needs: str) -> str | None:
        """Why the backend cannot run cases that need these, or None."""
        return backends.only().missing(*needs)

    def share_of(self, cases: list, edge=lambda case: False) -> list:
        """The cases of a bulk run this backend takes: one in its bulk_share
        and every edge case (edge(case)); the others are reported left out."""
        dos = backends.only()
        taken = [case for k, case in enumerate(cases) if k % dos.bulk_share == 0 or edge(case)]
        if len(taken) < len(cases):
            self.left_out(f"{len(cases) - len(taken)} of {len(cases)} cases",
                          f"{dos.title} takes one case in {dos.bulk_share} of a bulk run, and those at its edges: "
                          f"a program run costs it some fifty times what it costs DOSBox")
        return taken

    def left_out(self, what: str, why: str) -> None:
        """Reports cases that did not run here, and why, as a skipped subtest."""
        with self.subTest(what):
            self.skipTest(why)

    def assertShell(self, case: Case, exp: model.Outcome, attribute: int = 0x07, keys: model.FileKeys = FOLDER,
                    out: bool = True) -> None:
        """Status, standard output behind the slot prompt (unless out is
        False: it went elsewhere), every file in the case folder (where keys
        says the model's files lie), the krt.cfg the game found and, when
        dumped, the screen (cleared to attribute before the run)."""
        what = case.what
        self.assertEqual(case.status, exp.status, what)
        if out:
            text = case.text()
            self.assertTrue(text.startswith("\r\nKRTRUN "), f"{what}: {text[:30]!r}")
            self.assertEqual(model.after_prompt(text), exp.out, what)
        self.assertEqual(case.files, keys.to_folder(exp.files), what)
        found = exp.game_found[:128] if isinstance(exp.game_found, bytes) else exp.game_found
        self.assertEqual(cfg_seen(case.log), found, what)
        if case.screen is not None:
            want = model.Screen(fill=attribute << 8 | 0x20).show(exp, attribute)
            cells = case.screen.cells
            got = [cells[2 * i] | cells[2 * i + 1] << 8 for i in range(25 * 80)]
            self.assertEqual(got, want.cells, f"{what}: screen")
            self.assertEqual(case.screen.cursor, (want.row, want.col), f"{what}: cursor")

    def assertViewer(self, case: Case, exp: model.Outcome) -> None:
        """Status and the whole of standard output; its title's words are free."""
        self.assertEqual(case.status, exp.status, case.what)
        out = case.text()
        self.assertEqual(out, model.with_title(exp.out, out), case.what)


__all__ = ["FOLDER", "Batch", "Case", "RobustCase", "backend", "cfg_seen", "model_files", "folder_files", "record", "run_all",
           "tally"]
