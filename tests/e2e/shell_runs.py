"""Helpers for the tests that run the shell and the viewer: a run in a
directory of its own, the list on the text screen and in redirected output,
and a failed run's message and status."""

from __future__ import annotations

import bench
from bench import Scenario, Screen
from . import robust_model as model
from .base import DosTestCase
from .model_texts import HEADER, NEW_BEST, ROW_WIDTH

# The keep question as it follows the slot prompt's line on standard output.
KEEP_PROMPT = "\r\n" + model.KEEP_QUESTION


def in_dir(s: Scenario, folder: str, command: str, label: str, files: dict[str, bytes] | None = None,
           screen: bool = False) -> Scenario:
    """Runs command with folder as the current directory and its own copy of
    the shell, so the score file, krt.cfg and the slots are the folder's alone.
    The game is found along PATH. With screen, the screen is cleared first and
    dumped under label afterwards."""
    s.file(f"{folder}\\KRTRUN.EXE", bench.program("KRTRUN.EXE"))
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


def after_prompt(out: str) -> str:
    """What the shell wrote to standard output after the keep question's answer
    (or after the slot prompt, when no question was asked)."""
    if KEEP_PROMPT in out:
        return out.split(KEEP_PROMPT, 1)[1].split("\r\n", 1)[1]
    return model.after_prompt(out)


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


def message(text: str, base: str = "KRTRUN") -> str:
    """A failure's message as it ends standard output."""
    return f"\r\n\r\n{base}: {text}\r\n"


class FailureCase(ShellCase):
    def assertFailed(self, r, code: int, text: str, out: str = "OUT.TXT", label: str = "run1") -> None:
        """The run ended with code and the message text, the only one on its output."""
        output = r.text(out)
        self.assertTrue(output.endswith(message(text)), output[-100:])
        self.assertEqual(output.count("\r\n\r\nKRTRUN: "), 1)
        self.assertEqual(r.status[label], code)
