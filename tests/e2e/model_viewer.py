"""A run of the viewer, and its title line."""

from __future__ import annotations

from .model_files import Outcome, FileRun
from .model_layout import ENTRY, LIST
from .model_rows import row_text
from .model_texts import HEADER, TITLE, VIEWER_ERROR, crlf

def viewer(files: dict[str, bytes], faults: dict | None = None, name: str = "KRTTOP") -> Outcome:
    """A run of the viewer over files["sco"], which it only reads (so no
    medium refuses it). Its title line is not modelled: out holds "<title>"
    in its place."""
    run = FileRun(files, faults, set())
    if not run.open("sco", False):
        return Outcome(3, crlf(f"\n\n{name}: " + VIEWER_ERROR), [], False, run.files)
    data = run.read("sco", ENTRY * LIST)
    count = 0 if data is None else len(data) // ENTRY
    if count == 0:
        return Outcome(0, crlf(f"\n{name}: No Scores found.\n"), [], False, run.files)
    rows = [(row_text(i + 1, data[i * ENTRY:(i + 1) * ENTRY]), False) for i in range(count)]
    out = "\n\t\t<title>\n\n" + HEADER + "\n\n" + "".join(r + "\n" for r, _ in rows) + "\n"
    return Outcome(0, crlf(out), rows, False, run.files)


def viewer_title(out: str) -> str | None:
    """The title line the viewer's output starts with, or None."""
    found = TITLE.match(out)
    return found.group(1) if found else None


def with_title(expected: str, out: str) -> str:
    """A viewer outcome's output with the title the program printed in out
    put in for "<title>"; unchanged when the outcome has no title. out must
    have one: a line of its own naming the Top Ten."""
    if "<title>" not in expected:
        return expected
    title = viewer_title(out)
    assert title is not None, f"no title line: {out[:60]!r}"
    return expected.replace("<title>", title)
