"""Runs visits.js against the assembled page, served by web/serve.py: the
test's visits, or the first game alone for the README's picture. An engine
crash (the page says so) starts the visits again in a fresh browser profile,
a bounded number of times; any other failure is reported at once."""

from __future__ import annotations

import json
import pathlib
import shutil
import subprocess
import sys
import threading

from tests.e2e import bench, engine

ROOT = pathlib.Path(__file__).resolve().parents[2]
HERE = pathlib.Path(__file__).resolve().parent
WEB = bench.BUILD / "web"
ATTEMPTS = 5
TIMEOUT = 300

# The game played, as in the demo: a new pilot, theatre Vietnam, difficulty
# Medium, three right moves (1200 points), kept.
GAME = {"slot": "Maverick", "pilot": "Maverick", "theatre": "1", "level": "2", "moves": "gee", "answer": "y"}


class Server:
    """web/serve.py on a free port of this machine, for as long as the with-block runs."""

    def __enter__(self) -> str:
        self.process = subprocess.Popen(
            [sys.executable, str(ROOT / "web" / "serve.py"), "--dir", str(WEB), "--port", "0", "--quiet"],
            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        line = []
        reader = threading.Thread(target=lambda: line.append(self.process.stdout.readline()), daemon=True)
        reader.start()
        reader.join(20)
        if not line or not line[0].startswith("http://"):
            self.process.kill()
            _, error = self.process.communicate(timeout=10)
            raise RuntimeError(f"the page's server did not start: {error.strip()}")
        return line[0].strip().rstrip("/")

    def __exit__(self, *exc) -> None:
        self.process.terminate()
        self.process.communicate(timeout=10)


def _visits(origin: str, top: pathlib.Path, screenshot: pathlib.Path | None) -> dict:
    profile, rough = top / "profile", top / "rough"
    for folder in (profile, rough):
        shutil.rmtree(folder, ignore_errors=True)
        folder.mkdir()
    job = {
        "origin": origin, "profile": str(profile), "rough": str(rough), "web": str(WEB), "game": GAME,
        "wasm": str(WEB / "engine" / "wdosbox.wasm"), "scrdump": str(bench.TESTBIN / "SCRDUMP.EXE"),
        "out": str(top / "findings.json"), "screenshot": str(screenshot) if screenshot else None,
    }
    (top / "job.json").write_text(json.dumps(job))
    engine.node(HERE / "visits.js", top / "job.json", ROOT, TIMEOUT, "the visits")
    return json.loads((top / "findings.json").read_text())


def run(top: pathlib.Path, screenshot: pathlib.Path | None = None) -> dict:
    """Serves the page and plays the visits in top (a scratch folder); with
    screenshot, only the first game, with a picture of the page after it."""
    if not (WEB / "index.html").exists():
        raise AssertionError(f"{WEB} holds no page: run script/build")
    with Server() as origin:
        return engine.retried(lambda: _visits(origin, top, screenshot), ATTEMPTS, "web: visits")
