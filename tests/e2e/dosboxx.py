"""Backend: DOSBox-X, compiled to WebAssembly (npm package emulators), run
headless in Node by dosboxx_run.js.

C: is an in-memory drive that the session fills from a staging directory
and copies back once the batch has written its marker. Read-only files get
the DOS read-only attribute, which this DOS keeps and enforces. The engine
now and then crashes on its own (a WebAssembly runtime error after some
dozens of program runs): such a session is started again, a bounded number
of times, and reported if it keeps crashing.
"""

from __future__ import annotations

import pathlib
import shutil
import subprocess
import sys
import tempfile

from .bench import ROOT, Result, Scenario
from .dosbox import Hang

RUNNER = pathlib.Path(__file__).with_name("dosboxx_run.js")
LIBRARY = ROOT / "node_modules" / "emulators" / "dist"
MARKER = "DONE.TXT"
ENGINE_CRASH = 70
ATTEMPTS = 5

CONFIG = """\
[dosbox]
machine=svga_s3
memsize=16
startbanner=false
[cpu]
core=normal
cputype=auto
cycles=max
[mixer]
nosound=true
[speaker]
pcspeaker=false
tandy=off
[sblaster]
sbtype=none
[gus]
gus=false
[midi]
mpu401=none
[dos]
xms=true
ems=true
umb=true
[autoexec]
"""


class EngineCrash(RuntimeError):
    pass


def _dos(name: str) -> str:
    return name.replace("/", "\\")


def _host_path(root: pathlib.Path, dos_name: str) -> pathlib.Path:
    return root.joinpath(*dos_name.replace("\\", "/").split("/"))


def _folders(name: str) -> list[str]:
    """The folders that hold name, outermost first."""
    parts = name.replace("\\", "/").upper().split("/")
    return ["/".join(parts[:i]) for i in range(1, len(parts))]


def _autoexec(scenario: Scenario) -> list[str]:
    lines = ["mount c .", "c:"]
    # Files bring their folders along; empty folders are made here, parents first.
    made = {f for name in scenario.files for f in _folders(name)}
    wanted = {f for name in scenario.dirs | scenario.readonly_dirs for f in _folders(name + "/-")}
    lines += [f"md {_dos(d)}" for d in sorted(wanted - made, key=lambda d: d.count("/"))]
    lines += [f"attrib +r {_dos(name)} > NUL" for name in sorted(scenario.readonly)]
    lines.append("T.BAT")
    return lines


def _session(scenario: Scenario, top: pathlib.Path) -> dict[str, bytes]:
    drive, out = top / "c", top / "out"
    shutil.rmtree(out, ignore_errors=True)
    out.mkdir()
    command = ["node", str(RUNNER), str(top / "dosbox.conf"), str(drive), str(out), MARKER]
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
        for name, data in scenario.program_files().items():
            _host_path(drive, name).write_bytes(data)
        for name, data in scenario.files.items():
            path = _host_path(drive, name)
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_bytes(data)
        # EXIT would leave the emulator running: the runner stops it at the marker.
        (drive / "T.BAT").write_bytes(scenario.batch(finish="REM"))
        (top / "dosbox.conf").write_text(CONFIG + "\n".join(_autoexec(scenario)) + "\n")
        for attempt in range(1, ATTEMPTS + 1):
            try:
                files = _session(scenario, top)
                break
            except EngineCrash as crash:
                print(f"dosboxx: session {attempt} of {ATTEMPTS} lost to an engine crash: "
                      f"{crash.args[0]}", file=sys.stderr)
                if attempt == ATTEMPTS:
                    raise
        return scenario.collect(files, "dosboxx")


def available() -> bool:
    return shutil.which("node") is not None and (LIBRARY / "emulators.js").exists()
