"""Runner of DOSBox 0.74 from Debian, started headless as a process.

Each scenario gets its own directory, mounted as C:. Files that must be
unwritable need an unprivileged DOSBox: as root, permission bits stop
nothing, so DOSBox then runs as nobody, with the scenario's files handed to
that user and the read-only ones kept by root.
"""

from __future__ import annotations

import os
import pathlib
import shutil
import subprocess
import tempfile

from .scenario import Hang, Scenario, host_path

NOBODY = 65534


def run(scenario: Scenario, backend) -> dict[str, bytes]:
    as_root = os.geteuid() == 0
    with tempfile.TemporaryDirectory(prefix="krt-dosbox-") as tmp:
        top = pathlib.Path(tmp)
        drive = top / "c"
        home = top / "home"
        drive.mkdir()
        home.mkdir()
        scenario.stage(drive, backend)
        conf = top / "dosbox.conf"
        conf.write_text(backend.config + "[autoexec]\n")

        if as_root:
            for path in [top, home, drive, *drive.rglob("*")]:
                os.chown(path, NOBODY, NOBODY)
        for name in scenario.readonly:
            path = host_path(drive, name)
            path.chmod(0o444)
            if as_root:
                os.chown(path, 0, 0)
        for name in scenario.readonly_dirs:
            path = host_path(drive, name)
            path.chmod(0o555)
            if as_root:
                os.chown(path, 0, 0)

        command = [
            "dosbox", "-conf", str(conf),
            "-c", f"mount c {drive}", "-c", "c:", "-c", "T.BAT",
        ]
        if as_root:
            command = ["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups"] + command
        env = dict(os.environ, HOME=str(home), SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        try:
            subprocess.run(command, env=env, cwd=top, stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                           timeout=scenario.timeout, check=False)
        except subprocess.TimeoutExpired as exc:
            raise Hang(f"{backend.title} did not finish within {scenario.timeout} s") from exc

        files = {}
        for path in drive.rglob("*"):
            if path.is_file():
                rel = path.relative_to(drive).as_posix()
                files[rel] = path.read_bytes()
        # Leave nothing behind that the cleanup cannot remove.
        for path in [drive, *drive.rglob("*")]:
            if path.is_dir():
                path.chmod(0o755)
        return files


def missing() -> str | None:
    """Why this backend cannot run here, or None when it can."""
    return None if shutil.which("dosbox") is not None else "dosbox is not installed (Debian's dosbox)"

