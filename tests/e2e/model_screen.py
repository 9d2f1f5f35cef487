"""The text screen as the shell's direct console output leaves it."""

from __future__ import annotations

from .model_files import Outcome
from .model_texts import NEW_BEST

class Screen:
    """The text screen as the shell's direct console output leaves it:
    CR to column 0, LF down a row, wrap at the last column, scroll at row 24."""

    def __init__(self, fill: int = 0x0720, rows: int = 25, columns: int = 80):
        self.rows, self.columns = rows, columns
        self.cells = [fill] * (rows * columns)
        self.row = self.col = 0

    def put(self, text: str, attribute: int) -> None:
        for ch in text:
            down = False
            if ch == "\r":
                self.col = 0
            elif ch == "\n":
                down = True
            else:
                self.cells[self.row * self.columns + self.col] = attribute << 8 | ord(ch)
                self.col += 1
                if self.col == self.columns:
                    self.col, down = 0, True
            if down:
                if self.row == self.rows - 1:
                    self.cells = self.cells[self.columns:] + [attribute << 8 | 0x20] * self.columns
                else:
                    self.row += 1

    def show(self, outcome: Outcome, attribute: int) -> "Screen":
        """Writes the list rows of a shell outcome as the shell does."""
        normal, high = attribute & 0xF7, attribute | 0x08
        if outcome.new_best:
            self.put("\r\n" + NEW_BEST + "\r\n", high)
        for text, bright in outcome.rows:
            self.put(text + "\r\n", high if bright else normal)
        return self
