"""Runner of DOSBox-X, compiled to WebAssembly (npm package emulators), run
headless in Node by dosboxx_run.js.

C: is an in-memory drive that the session fills from a staging directory
and copies back once the batch has written its marker. Read-only files and
folders are made unwritable in that file system, which then checks
permission bits: the same as DOSBox 0.74 run by an ordinary user. A session
lost to an engine crash (see engine.py) is started again.
"""

from __future__ import annotations

import json
import pathlib
import shutil
import tempfile

from . import engine
from .scenario import ROOT, Scenario

RUNNER = pathlib.Path(__file__).with_name("dosboxx_run.js")
LIBRARY = ROOT / "node_modules" / "emulators" / "dist"
MARKER = "DONE.TXT"
# The folder of the session's file system that is C:, named as in the DOSBox
# backend, so that a batch's MOUNT of c/NAME finds the same folder.
ROOT_DIR = "c"
# The runner writes it once C: is ready: the batch waits for it.
START = "BENCH.GO"
# Sessions of a few program runs are lost now and then, long ones often (see
# dosboxx_run.js), and far more often on a machine short of cores: on two
# cores kept busy by other work, 73 sessions of one suite were lost and three
# scenarios lost ten tries in a row. A lost try costs only its own session,
# so a scenario gets 25.
ATTEMPTS = 25


def _autoexec() -> list[str]:
    return [f"mount c {ROOT_DIR}", "c:", ":wait", f"if not exist {START} goto wait", f"del {START}", "T.BAT"]


def _session(scenario: Scenario, top: pathlib.Path, title: str) -> dict[str, bytes]:
    out = top / "out"
    shutil.rmtree(out, ignore_errors=True)
    out.mkdir()
    engine.node(RUNNER, top / "job.json", top, scenario.timeout, title)
    return {p.relative_to(out).as_posix(): p.read_bytes() for p in out.rglob("*") if p.is_file()}


def run(scenario: Scenario, backend) -> dict[str, bytes]:
    with tempfile.TemporaryDirectory(prefix="krt-dosboxx-") as tmp:
        top = pathlib.Path(tmp)
        drive = top / "c"
        drive.mkdir()
        scenario.stage(drive, backend)
        job = {
            "conf": backend.config + "[autoexec]\n" + "\n".join(_autoexec()) + "\n",
            "drive": str(drive),
            "root": ROOT_DIR,
            "readonly": sorted(n.replace("\\", "/") for n in scenario.readonly | scenario.readonly_dirs),
            "start": START,
            "marker": MARKER,
            "out": str(top / "out"),
        }
        (top / "job.json").write_text(json.dumps(job))
        return engine.retried(lambda: _session(scenario, top, backend.title), ATTEMPTS, f"{backend.name}: session")


def missing() -> str | None:
    """Why this backend cannot run here, or None when it can."""
    if shutil.which("node") is None:
        return "node is not installed"
    if not (LIBRARY / "emulators.js").exists():
        return f"the npm package emulators is not in {LIBRARY} (script/bootstrap installs it)"
    return None

