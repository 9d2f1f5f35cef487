"""Whole runs of the host builds of both programs (krtrun_host, krttop_host),
each in a fresh directory, with the file-service trace, a planned fault and
the text screen written out at the end (see runtime/host/faults.h).

A run has three directories: the program directory (a copy of the program,
named KRTRUN or KRTTOP, and its krt.sco), the current directory (krt.exe, the
stand-in game, krt.cfg and the slots) and one for standard input, standard
output, the trace and the screen, so that every file the program may touch
lies in the first two.
"""

from __future__ import annotations

import dataclasses
import os
import pathlib
import shutil
import subprocess
import tempfile

from bench import BUILD, Screen

HERE = pathlib.Path(__file__).resolve().parent
GAME = HERE / "standin_game.py"
PROGRAMS = {"KRTRUN": "krtrun_host", "KRTTOP": "krttop_host"}
TIMEOUT = 20


@dataclasses.dataclass
class Call:
    n: int
    op: str
    asked: int
    result: int
    target: str


@dataclasses.dataclass
class HostResult:
    status: int
    out: bytes
    err: str
    calls: list[Call]
    # The Ctrl-C steps (ends, held, keys_dropped) and the game's run
    # ("game"), in their order, each with the number of file calls made
    # before it.
    steps: list[tuple[int, str]]
    screen: Screen | None
    files: dict[str, bytes]  # "prog/NAME" and "cwd/NAME"


class Bench:
    """A scratch area for many runs of one program; each run starts afresh."""

    def __init__(self, program: str):
        self.program = program
        # No dot may stand in the program path: the base name is cut at the first.
        self.top = pathlib.Path(tempfile.mkdtemp(prefix="krtf", dir="/tmp"))
        assert "." not in str(self.top), self.top
        self.binary = BUILD / "tests" / PROGRAMS[program]

    def close(self) -> None:
        shutil.rmtree(self.top, ignore_errors=True)

    def sco_path(self) -> str:
        """The score file's path as the program names it."""
        return str(self.top / "prog" / "krt.sco").replace("/", "\\")

    def run(self, prog_files: dict[str, bytes], cwd_files: dict[str, bytes], stdin: bytes = b"",
            args: list[str] = (), fault: str = "", stdout: str | None = None) -> HostResult:
        prog, cwd, io = self.top / "prog", self.top / "cwd", self.top / "io"
        for sub in (cwd, io):
            shutil.rmtree(sub, ignore_errors=True)
            sub.mkdir()
        # The program stays from run to run; everything else starts afresh.
        prog.mkdir(exist_ok=True)
        for path in prog.iterdir():
            if path.name != self.program:
                path.unlink()
        if not (prog / self.program).exists():
            shutil.copy(self.binary, prog / self.program)
        for name, data in prog_files.items():
            (prog / name).write_bytes(data)
        for name, data in cwd_files.items():
            (cwd / name).write_bytes(data)
        if self.program == "KRTRUN":
            shutil.copy(GAME, cwd / "krt.exe")
        (io / "in").write_bytes(stdin)
        # PYTHONPATH: the stand-in game takes its record rule from the model.
        env = dict(os.environ, KRT_TRACE=str(io / "trace"), KRT_SCREEN=str(io / "screen"), KRT_FAULT=fault,
                   ASAN_OPTIONS="detect_leaks=0", PYTHONPATH=str(HERE.parents[1]))
        out_path = stdout or str(io / "out")
        with open(io / "in", "rb") as fin, open(out_path, "wb") as fout:
            proc = subprocess.run([str(prog / self.program), *args], cwd=cwd, env=env, stdin=fin, stdout=fout,
                                  stderr=subprocess.PIPE, timeout=TIMEOUT, check=False)
        out = (io / "out").read_bytes() if stdout is None else b""
        calls, steps = [], []
        if (io / "trace").exists():
            for line in (io / "trace").read_text("latin-1").splitlines():
                if line == "game":
                    steps.append((len(calls), "game"))
                    continue
                n, op, rest = line.split(" ", 2)
                if op == "ctrl_c":
                    steps.append((int(n), rest))
                    continue
                asked, result, target = rest.split(" ", 2)
                calls.append(Call(int(n), op, int(asked), int(result), target))
        screen = Screen.parse((io / "screen").read_bytes()) if (io / "screen").exists() else None
        files = {}
        for sub in ("prog", "cwd"):
            for path in (self.top / sub).iterdir():
                if path.is_file() and path.name not in (self.program, "krt.exe"):
                    files[f"{sub}/{path.name}"] = path.read_bytes()
        return HostResult(proc.returncode, out, proc.stderr.decode("latin-1"), calls, steps, screen, files)
