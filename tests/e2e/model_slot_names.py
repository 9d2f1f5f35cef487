"""Which slot names the shell refuses, written from the rule in the manual
(package/KRTRUN.TXT, section 4), and the table of names that holds the
unit tests and this model to the same outcomes (tests/oracles/slot_names.tsv)."""

from __future__ import annotations

import pathlib
import re
from typing import Callable

TABLE = pathlib.Path(__file__).resolve().parents[1] / "oracles" / "slot_names.tsv"
PROGRAM_TYPES = ("EXE", "COM", "BAT", "SYS")
SEPARATORS = "\\/"


def _may_be(part: str, wanted: str) -> bool:
    """Whether a packed part may be wanted: a code page may fold a byte above
    127 to any letter."""
    return len(part) == len(wanted) and all(p == w or ord(p) > 127 for p, w in zip(part, wanted))


def _packings(last: str) -> list[tuple[str, str, str]]:
    """(name, first type, last type) as DOSes pack the last part of a name
    into 8.3: blanks dropped before the cut, or the cut made with them and
    the blanks then dropped as padding. The type is behind the first dot up
    to the next; some DOSes take the one behind the last dot."""
    stem, _, rest = last.partition(".")
    types = [t for t in rest.split(".")] if rest else [""]
    first, final = types[0], types[-1]
    drop = lambda s: s.replace(" ", "")
    return [(drop(stem)[:8], drop(first)[:3], drop(final)[:3]),
            (drop(stem[:8]), drop(first[:3]), drop(final[:3]))]


def slot_refused(typed: bytes, is_file: Callable[[str], bool] | None = None) -> bool:
    """Whether the shell refuses a typed slot name before it touches a file:
    a wildcard, a control character, DEL, or a colon but a drive's; a name
    that goes through a file as through a directory (is_file says whether a
    leading part of the name is a file); and, as DOS reads the last part of
    the name (in capitals, blanks dropped, cut to 8 and 3), no file at all
    (a drive or a root), the list KRT.SCO in any directory, or a program or
    driver."""
    text = typed.decode("latin-1")
    if any(c in "*?\x7f" or ord(c) < 32 for c in text):
        return True
    if ":" in text[:1] + text[2:]:
        return True
    if is_file is not None:
        for k, c in enumerate(text):
            if c in SEPARATORS and k > 0 and is_file(text[:k]):
                return True
    last = re.split(r"[\\/:]", text.upper())[-1]
    for name, first, final in _packings(last):
        if not name and not first:
            return True
        if _may_be(name, "KRT") and _may_be(first, "SCO"):
            return True
        if any(_may_be(t, p) for t in (first, final) for p in PROGRAM_TYPES):
            return True
    return False


def _unescape(text: str, here: str) -> str:
    return re.sub(r"<([0-9A-Fa-f]{2})>", lambda m: chr(int(m.group(1), 16)), text).replace("{here}", here)


def table(here: str = "HERE") -> list[tuple[str, bool, str]]:
    """The table's names with whether each is taken and why; here stands for
    the directory of the names that carry {here}."""
    rows = []
    for line in TABLE.read_text(encoding="latin-1").splitlines():
        if line and not line.startswith("#"):
            name, outcome, why = line.split("\t")
            assert outcome in ("taken", "refused"), line
            rows.append((_unescape(name, here), outcome == "taken", why))
    return rows
