"""Helpers for the tests that run the shell and the viewer: a run in a
directory of its own, the stand-in game's log, the list on the text screen."""

from __future__ import annotations

from .base import DosTestCase
from .bench import Result, Scenario, Screen
from .fixtures import HEADER

ROW_WIDTH = 67
NEW_BEST = "New Top Score!!"
KEEP_PROMPT = "\r\nSave this game (y/n): "


def in_dir(s: Scenario, folder: str, command: str, label: str, files: dict[str, bytes] | None = None,
           screen: bool = False) -> Scenario:
    """Runs command with folder as the current directory and its own copy of
    the shell, so the score file, krt.cfg and the slots are the folder's alone.
    The game is found along PATH. With screen, the screen is cleared first and
    dumped under label afterwards."""
    s.file(f"{folder}\\KRTRUN.EXE", s.program_files()["KRTRUN.EXE"])
    for name, data in (files or {}).items():
        s.file(f"{folder}\\{name}", data)
    s.line("SET PATH=C:\\")
    s.line(f"CD \\{folder}")
    if screen:
        s.line("CLS")
    s.run(command, label)
    if screen:
        s.screen(label)
    return s.line("CD \\")


def game_log(result: Result, name: str = "KRT.LOG") -> dict[str, str] | None:
    """The key=value lines the stand-in game logged, or None if it never ran."""
    data = result.file(name)
    if data is None:
        return None
    text = data.decode("latin-1")
    return dict(line.split("=", 1) for line in text.split("\r\n") if "=" in line)


def cfg_seen(log: dict[str, str]) -> bytes | None:
    """The krt.cfg the game found as it started, or None when there was none."""
    value = log["cfg"]
    if value == "missing":
        return None
    count, hex_bytes = value.split(":")
    data = bytes.fromhex(hex_bytes)
    assert len(data) == int(count)
    return data


def after_prompt(out: str) -> str:
    """What the shell wrote to standard output after the keep question's answer
    (or after the slot prompt, when no question was asked)."""
    if KEEP_PROMPT in out:
        return out.split(KEEP_PROMPT, 1)[1].split("\r\n", 1)[1]
    return out.split("(your name): ", 1)[1]


class ShellCase(DosTestCase):
    def assertListOnScreen(self, screen: Screen, top: int, rows: list[str], highlight: int,
                           normal: int = 0x07) -> None:
        """rows stand on the screen from row top on, each in its 67 columns in
        the normal attribute, only the row at position highlight in high
        intensity; nothing of the row's attribute past its last column."""
        for i, text in enumerate(rows, start=1):
            r = top + i - 1
            self.assertEqual(screen.row_text(r), text.rstrip(), f"screen row {r}")
            want = normal | 0x08 if i == highlight else normal
            attrs = {screen.attr(r, c) for c in range(ROW_WIDTH)}
            self.assertEqual(attrs, {want}, f"attribute of list row {i}")

    def assertNewBest(self, screen: Screen, top: int, shown: bool, normal: int = 0x07) -> int:
        """Checks the new-best line, which comes as CR LF, the line, CR LF,
        starting at row top; returns the row where the list rows begin."""
        if not shown:
            self.assertEqual(screen.find_row(NEW_BEST), -1, "a new-best line without a new best")
            return top
        self.assertEqual(screen.row_text(top), "")
        self.assertEqual(screen.row_text(top + 1), NEW_BEST)
        self.assertEqual({screen.attr(top + 1, c) for c in range(len(NEW_BEST))}, {normal | 0x08})
        return top + 2

    def assertRedirectedList(self, out: str, shown: bool) -> None:
        """With standard output redirected, the list leaves only the header line
        and the closing line feed in the file, or nothing for an empty list."""
        self.assertCrLf(out)
        tail = after_prompt(out)
        self.assertEqual(tail, "\r\n" + HEADER + "\r\n\r\n\r\n" if shown else "")
