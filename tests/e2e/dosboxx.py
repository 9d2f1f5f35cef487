"""Backend: DOSBox-X, compiled to WebAssembly (npm package emulators), run
headless in Node by dosboxx_run.js.

C: is an in-memory drive that the session fills from a staging directory
and copies back once the batch has written its marker. Read-only files and
folders are made unwritable in that file system, which then checks
permission bits: the same as DOSBox 0.74 run by an ordinary user. The
engine now and then crashes on its own, a WebAssembly runtime error whose
odds grow with the programs a session runs: such a session is started
again, a bounded number of times, and reported if it keeps crashing.
"""

from __future__ import annotations

import json
import pathlib
import shutil
import subprocess
import sys
import tempfile

from .bench import MACHINE_CONFIG, ROOT, Result, Scenario, host_path
from .dosbox import Hang

RUNNER = pathlib.Path(__file__).with_name("dosboxx_run.js")
LIBRARY = ROOT / "node_modules" / "emulators" / "dist"
MARKER = "DONE.TXT"
# The folder of the session's file system that is C:, named as in the DOSBox
# backend, so that a batch's MOUNT of c/NAME finds the same folder.
ROOT_DIR = "c"
# The runner writes it once C: is ready: the batch waits for it.
START = "BENCH.GO"
ENGINE_CRASH = 70
# Sessions of a few program runs are lost now and then, long ones often (see
# dosboxx_run.js): ten tries make a lost scenario rare.
ATTEMPTS = 10

# A parallel port: without one this DOS has no PRN or LPT1 device, which
# every DOS PC has, and a name such as PRN would be an ordinary file.
CONFIG = MACHINE_CONFIG + "[parallel]\nparallel1=file\n[autoexec]\n"


class EngineCrash(RuntimeError):
    pass


def _autoexec() -> list[str]:
    return [f"mount c {ROOT_DIR}", "c:", ":wait", f"if not exist {START} goto wait", f"del {START}", "T.BAT"]


def _session(scenario: Scenario, top: pathlib.Path) -> dict[str, bytes]:
    out = top / "out"
    shutil.rmtree(out, ignore_errors=True)
    out.mkdir()
    command = ["node", str(RUNNER), str(top / "job.json")]
    try:
        done = subprocess.run(command, cwd=top, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                              stderr=subprocess.PIPE, timeout=scenario.timeout, check=False)
    except subprocess.TimeoutExpired as exc:
        raise Hang(f"DOSBox-X did not finish within {scenario.timeout} s") from exc
    error = done.stderr.decode(errors="replace").strip()
    if done.returncode == ENGINE_CRASH:
        raise EngineCrash(error)
    if done.returncode != 0:
        raise RuntimeError(f"dosboxx_run.js failed ({done.returncode}): {error}")
    return {p.relative_to(out).as_posix(): p.read_bytes() for p in out.rglob("*") if p.is_file()}


def run(scenario: Scenario) -> Result:
    with tempfile.TemporaryDirectory(prefix="krt-dosboxx-") as tmp:
        top = pathlib.Path(tmp)
        drive = top / "c"
        drive.mkdir()
        # EXIT would leave the emulator running: the runner stops it at the marker.
        scenario.stage(drive, finish="REM")
        job = {
            "conf": CONFIG + "\n".join(_autoexec()) + "\n",
            "drive": str(drive),
            "root": ROOT_DIR,
            "readonly": sorted(n.replace("\\", "/") for n in scenario.readonly | scenario.readonly_dirs),
            "start": START,
            "marker": MARKER,
            "out": str(top / "out"),
        }
        (top / "job.json").write_text(json.dumps(job))
        for attempt in range(1, ATTEMPTS + 1):
            try:
                files = _session(scenario, top)
                break
            except EngineCrash as crash:
                print(f"dosboxx: session {attempt} of {ATTEMPTS} lost to an engine crash: "
                      f"{crash.args[0].splitlines()[0]}", file=sys.stderr)
                if attempt == ATTEMPTS:
                    raise
        return scenario.collect(files, "dosboxx")


def available() -> bool:
    return shutil.which("node") is not None and (LIBRARY / "emulators.js").exists()
