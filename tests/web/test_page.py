"""The web page in headless Chromium, played as a person plays it.

The page's own server (web/serve.py) serves the assembled page; visits.js
plays a game with real key events, comes back with the same browser profile,
then forgets, and reports what it read. Here that is held against DOS itself:
the canvas against the screen dump SCRDUMP wrote on C: at the same moment,
the files the page kept against those the DOSBox bench leaves after the same
keys. An engine crash (the page says so) starts the visits again in a fresh
profile, a bounded number of times; anything else is a failure.
"""

from __future__ import annotations

import base64
import json
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import threading
import unittest

from tests.e2e import bench, fixtures
from tests.e2e.bench import Scenario, Screen

ROOT = pathlib.Path(__file__).resolve().parents[2]
HERE = pathlib.Path(__file__).resolve().parent
WEB = bench.BUILD / "web"
ENGINE_CRASH = 70
ATTEMPTS = 5
VISITS_TIMEOUT = 300

# The game played, as in the demo: a new pilot, theatre Vietnam, difficulty
# Medium, three right moves (1200 points), kept.
GAME = {"slot": "Maverick", "pilot": "Maverick", "theatre": "1", "level": "2", "moves": "gee", "answer": "y"}
KEPT = {"MAVERICK", "KRT.CFG", "KRT.SCO"}
NEW_ROW = fixtures.row(1, "Maverick", "Vietnam", "Medium", 1200)


class EngineCrash(RuntimeError):
    pass


def bench_files() -> dict[str, bytes]:
    """The files the DOSBox bench leaves after the same keys, typed from a file."""
    g = GAME
    s = Scenario(programs=("KRTRUN.EXE", "KRTTOP.EXE", "KRT.EXE"))
    s.file("GAME.TXT", f"{g['slot']}\r\n{g['pilot']}\r\n{g['theatre']}{g['level']}{g['moves']} {g['answer']}")
    s.run("KRTRUN PLAY < GAME.TXT", "game")
    result = bench.run(s, "dosbox")
    assert result.status["game"] == 0, result.status
    return {name: result.file(name) for name in KEPT}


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
            raise RuntimeError(f"the server did not start: {self.process.stderr.read() if not line else line}")
        return line[0].strip().rstrip("/")

    def __exit__(self, *exc) -> None:
        self.process.terminate()
        self.process.communicate(timeout=10)


def play_visits(origin: str, top: pathlib.Path, screenshot: pathlib.Path | None = None) -> dict:
    profile = top / "profile"
    shutil.rmtree(profile, ignore_errors=True)
    profile.mkdir()
    job = {
        "origin": origin, "profile": str(profile), "game": GAME,
        "wasm": str(WEB / "engine" / "wdosbox.wasm"), "scrdump": str(bench.TESTBIN / "SCRDUMP.EXE"),
        "out": str(top / "findings.json"), "screenshot": str(screenshot) if screenshot else None,
    }
    (top / "job.json").write_text(json.dumps(job))
    try:
        done = subprocess.run(["node", str(HERE / "visits.js"), str(top / "job.json")], cwd=ROOT,
                              stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              timeout=VISITS_TIMEOUT, check=False)
    except subprocess.TimeoutExpired as exc:
        raise AssertionError(f"the visits did not end within {VISITS_TIMEOUT} s") from exc
    error = done.stderr.decode(errors="replace").strip()
    if done.returncode == ENGINE_CRASH:
        raise EngineCrash(error)
    if done.returncode != 0:
        raise AssertionError(f"visits.js failed ({done.returncode}):\n{error}")
    return json.loads((top / "findings.json").read_text())


def play_until_no_crash(origin: str, top: pathlib.Path, screenshot: pathlib.Path | None = None) -> dict:
    for attempt in range(1, ATTEMPTS + 1):
        try:
            return play_visits(origin, top, screenshot)
        except EngineCrash as crash:
            print(f"web: visits {attempt} of {ATTEMPTS} lost to an engine crash: {crash.args[0].splitlines()[0]}",
                  file=sys.stderr)
            if attempt == ATTEMPTS:
                raise
    raise AssertionError("unreachable")


def decoded(files: dict[str, str]) -> dict[str, bytes]:
    return {name.upper(): base64.b64decode(data) for name, data in files.items()}


def canvas_row(cells: dict, row: int) -> tuple[str, list[int]]:
    """A row of the canvas as read: its text and its attributes."""
    start, end = row * cells["columns"], (row + 1) * cells["columns"]
    text = "".join("\ufffd" if c < 0 else chr(c) for c in cells["codes"][start:end])
    return text, cells["attrs"][start:end]


def bright_rows(texts: list[str], attrs: list[list[int]]) -> list[str]:
    """The rows with a visible character in high intensity, as text."""
    return [t.rstrip() for t, a in zip(texts, attrs)
            if any(ch != " " and at & 0x08 for ch, at in zip(t, a))]


@unittest.skipUnless(shutil.which("node"), "Node.js is missing: run script/bootstrap")
class WebPageTest(unittest.TestCase):
    maxDiff = None

    @classmethod
    def setUpClass(cls):
        cls.expected = bench_files()
        cls.tmp = tempfile.TemporaryDirectory(prefix="krt-web-")
        with Server() as origin:
            cls.found = play_until_no_crash(origin, pathlib.Path(cls.tmp.name))
        cls.first, cls.second = cls.found["first"], cls.found["second"]
        cls.kept = decoded(cls.first["files"])

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def test_the_game_leaves_the_files_the_bench_leaves(self):
        self.assertEqual(self.first["status"]["saves"], 1, self.first["status"])
        # The page keeps what the game left on C:, and the test's own dump.
        self.assertEqual(set(self.kept), KEPT | {"LIST.SCR"})
        for name in sorted(KEPT):
            self.assertEqual(self.kept[name], self.expected[name], name)

    def test_the_canvas_shows_what_dos_holds(self):
        dump = Screen.parse(self.kept["LIST.SCR"])
        cells = self.first["cells"]
        self.assertEqual((cells["columns"], cells["rows"]), (dump.columns, 25))
        self.assertEqual(cells["unmatched"], 0, "cells the engine's font does not draw")
        # Every row the dump holds text in, character for character and
        # colour for colour (the batch writes only below them afterwards).
        rows = [r for r in range(25) if dump.row_text(r)]
        self.assertIn("Save this game (y/n): y", [dump.row_text(r) for r in rows])
        texts, attrs = [], []
        for r in rows:
            text, attr = canvas_row(cells, r)
            self.assertEqual(text.rstrip(), dump.row_text(r), f"row {r}")
            for c, ch in enumerate(text):
                want = dump.attr(r, c)
                # A blank shows only its background.
                mask = 0x70 if ch == " " else 0x7F
                self.assertEqual(attr[c] & mask, want & mask, f"row {r} column {c}")
            texts.append(text)
            attrs.append(attr)
        # What a player sees: the new pilot's row stands out, and only it and
        # the announcement do.
        self.assertEqual(bright_rows(texts, attrs), ["New Top Score!!", NEW_ROW.rstrip()])
        self.assertEqual(bright_rows([dump.row_text(r) for r in rows],
                                     [[dump.attr(r, c) for c in range(dump.columns)] for r in rows]),
                         ["New Top Score!!", NEW_ROW.rstrip()])

    def test_a_second_visit_finds_the_pilot_and_the_list(self):
        self.assertEqual(decoded(self.second["files"]), self.kept)
        self.assertIn(NEW_ROW.rstrip(), self.second["list"])
        self.assertIn("  Welcome back, Maverick.", self.second["pilot"])

    def test_forget_from_the_keyboard_leaves_nothing(self):
        self.assertEqual(self.second["focused"], "forget")
        self.assertEqual(self.second["forgotten"], {})
        self.assertTrue(any("Enter save filename" in line for line in self.second["fresh"]))
        self.assertFalse(any("Maverick" in line for line in self.second["fresh"]), "the list is still shown")
        self.assertIn("  New pilot.  Your name:", self.second["after"])

    def test_an_engine_crash_is_told_and_start_again_recovers(self):
        self.assertEqual(self.second["crash"]["state"], "crashed")
        self.assertIn("stopped unexpectedly", self.second["crash"]["text"])
        self.assertEqual(self.second["restart"], "restart")
        self.assertTrue(any("Enter save filename" in line for line in self.second["restarted"]))

    def test_no_request_leaves_the_page_server(self):
        self.assertEqual(self.found["outside"], [])


if __name__ == "__main__":
    unittest.main()
