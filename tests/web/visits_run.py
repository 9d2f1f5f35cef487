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

import bench
from bench import engine

ROOT = pathlib.Path(__file__).resolve().parents[2]
HERE = pathlib.Path(__file__).resolve().parent
WEB = bench.BUILD / "web"
ATTEMPTS = 5
TIMEOUT = 300

# The game played, as in the demo: a new pilot, theatre Vietnam, difficulty
# Medium, three right moves (1200 points), kept.
GAME = {"slot": "Maverick", "pilot": "Maverick", "theatre": "1", "level": "2", "moves": "gee", "answer": "y"}
# On a German keyboard: y and z where a US keyboard has z and y, = as Shift
# and 0; kept by y.
LAYOUT_GAME = {"slot": "Zoey", "pilot": "Zoey=1", "theatre": "0", "level": "1", "moves": "fge", "answer": "y"}
# On a phone, the slot's name typed with a typo taken back; three wrong
# moves score nothing (the same threats as GAME's, which "gee" answers).
PHONE_GAME = {"slot": "Phone", "slotTypo": "Phonw", "pilot": "Maverick", "theatre": "1", "level": "2",
              "moves": "fgg", "answer": "y"}

# Windows (width, height, display pixels to the CSS pixel) and the least
# number of display pixels to a DOS pixel each has room for, whole.
DENSE_SCREENS = [(1536, 864, 1.25, 2), (1280, 720, 1.5, 2), (1745, 982, 1.1, 2), (1440, 900, 2, 3),
                 (2560, 1440, 1, 3)]

# Names and sizes of files to load, and whether each can be one of the
# visitor's files on C: (the page ships KRTRUN.EXE and PLAY.BAT).
NAME_CASES = [
    ("ANNA", 65, True), ("anna", 100, True), ("ANNA", 64, False), ("SESSION.END", 65, True),
    ("KRT.CFG", 65, True), ("KRT.CFG", 64, False), ("KRT.SCO", 0, True), ("KRT.SCO", 100, True),
    ("KRT.SCO", 580, True), ("KRT.SCO", 581, False), ("ANNA", 2 << 20, False),
    ("LONGNAME1", 65, False), ("A.TEXT", 65, False), ("A B", 65, False), ("A.B.C", 65, False), ("", 65, False),
    ("\u00c4RGER", 65, False), ("CON", 65, False), ("nul.txt", 65, False), ("LPT1", 65, False),
    ("EMMXXXX0", 65, False), ("emmxxxx0.sco", 65, False),
    ("KRTRUN.EXE", 65, False), ("play.bat", 65, False), ("GAME.COM", 65, False), ("HIMEM.SYS", 65, False),
    ("SAVES/ANNA", 65, False), ("SAVES\\ANNA", 65, False), ("SAVES/", 0, False),
]


# What a screen reader is told when a screen changes: (rows before, rows
# now, each (text, high intensity?), what is said).
CHANGE_CASES = [
    ([], [("KRTRUN 1.0", False), ("", False), ("Enter save filename (your name):", False)],
     ["KRTRUN 1.0", "Enter save filename (your name):"]),
    # A letter typed at the prompt: only it.
    ([("A", False), ("Your name:", False)], [("A", False), ("Your name: Ma", False)], ["Ma"]),
    # Scrolled up a row, a new row at the bottom: only it.
    ([("one", False), ("two", False), ("three", False)], [("two", False), ("three", False), ("four", False)],
     ["four"]),
    # The list's new entry, and a row that only turns bright.
    ([("x", False), ("Top", False)], [("x", False), ("Top", True), (" 1. Anna  500", True)],
     ["Highlighted: Top", "Highlighted:  1. Anna  500"]),
    # Cleared: nothing to say.
    ([("one", False), ("two", False)], [("", False), ("", False)], []),
    # A screen all in high intensity (the stand-in game's) has no row
    # brighter than the rest: a letter typed there, or a new row, is only itself.
    ([("Your name:", True)], [("Your name: M", True)], ["M"]),
    ([("Theatre:", True), ("", False)], [("Theatre:", True), ("1  Vietnam", True)], ["1  Vietnam"]),
]
# A row of cells (character, attribute) and the text it is: code page 437,
# blanks at the end dropped, bright when a character that shows is.
CELL_CASES = [
    ([(0x41, 0x07), (0x00, 0x0F), (0x82, 0x07), (0xC4, 0x07), (0x20, 0x0F)], ("A é─", False)),
    ([(0x20, 0x0F), (0x4E, 0x0F), (0x20, 0x07)], (" N", True)),
    ([(0xFF, 0x0F), (0x00, 0x0F)], ("", False)),
]


class Server:
    """web/serve.py serving folder (the assembled page unless told) on a
    free port of this machine, for as long as the with-block runs; with a
    tally of its answers in the file tally where one is named. The with
    gives the page's origin; the process is the server's."""

    def __init__(self, folder: pathlib.Path = WEB, tally: pathlib.Path | None = None):
        self.folder = folder
        self.tally = tally

    def __enter__(self) -> str:
        tally = ["--tally", str(self.tally)] if self.tally is not None else []
        self.process = subprocess.Popen(
            [sys.executable, str(ROOT / "web" / "serve.py"), "--dir", str(self.folder), "--port", "0", "--quiet",
             *tally],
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
        # A test may have stopped it already (the network gone).
        if self.process.poll() is None:
            self.process.terminate()
        self.process.communicate(timeout=10)


def _visits(origin: str, top: pathlib.Path, screenshot: pathlib.Path | None) -> dict:
    folders = {name: top / name for name in ("profile", "rough", "layouts", "phone", "files")}
    for folder in folders.values():
        shutil.rmtree(folder, ignore_errors=True)
        folder.mkdir()
    job = {
        **{name: str(folder) for name, folder in folders.items()},
        "origin": origin, "web": str(WEB), "game": GAME, "layoutGame": LAYOUT_GAME, "phoneGame": PHONE_GAME,
        "nameCases": [[name, size] for name, size, _ in NAME_CASES],
        "screenTextCases": {"changes": [{"before": before, "now": now} for before, now, _ in CHANGE_CASES],
                            "cells": [cells for cells, _ in CELL_CASES]},
        "denseScreens": [[width, height, ratio] for width, height, ratio, _ in DENSE_SCREENS],
        "wasm": str(WEB / "engine" / "wdosbox.wasm"), "scrdump": str(bench.BENCHBIN / "SCRDUMP.EXE"),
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
