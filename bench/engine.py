"""Scripts of ours that drive the emulator engine of the npm package
emulators in Node (the DOSBox-X backend, the web page's visits). The engine
now and then crashes on its own, a WebAssembly runtime error: such a script
then ends with ENGINE_CRASH, and its run is worth starting again, a bounded
number of times, and reported if it keeps crashing."""

from __future__ import annotations

import pathlib
import subprocess
import sys
from typing import Callable, TypeVar

from .scenario import Hang

ENGINE_CRASH = 70
T = TypeVar("T")


class EngineCrash(RuntimeError):
    pass


class ScriptFailed(AssertionError):
    pass


def node(script: pathlib.Path, job: pathlib.Path, cwd: pathlib.Path, timeout: float, what: str) -> None:
    """Runs node script job, without standard input; raises Hang past
    timeout seconds, EngineCrash when the engine crashed, ScriptFailed for
    any other failure (with the script's standard error)."""
    try:
        done = subprocess.run(["node", str(script), str(job)], cwd=cwd, stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=timeout, check=False)
    except subprocess.TimeoutExpired as exc:
        raise Hang(f"{what} did not finish within {timeout} s") from exc
    error = done.stderr.decode(errors="replace").strip()
    if done.returncode == ENGINE_CRASH:
        raise EngineCrash(error)
    if done.returncode != 0:
        raise ScriptFailed(f"{script.name} failed ({done.returncode}):\n{error}")


def retried(attempt: Callable[[], T], attempts: int, what: str) -> T:
    """attempt()'s result, started again after each engine crash, at most
    attempts times in all; each lost run is told on standard error."""
    for n in range(1, attempts + 1):
        try:
            return attempt()
        except EngineCrash as crash:
            print(f"{what} {n} of {attempts} lost to an engine crash: {(crash.args[0].splitlines() or [''])[0]}",
                  file=sys.stderr)
            if n == attempts:
                raise
    raise AssertionError("unreachable")
