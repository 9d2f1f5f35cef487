"""A game record as a score entry, and an entry as the list row both
programs print."""

from __future__ import annotations

from .model_layout import (CFG_COUNTRY, CFG_LEVEL, CFG_MEDALS, CFG_NAME, CFG_NAME_LENGTH, CFG_SCORE, COUNTRY_FIELD,
                           ENTRY, ENTRY_MEDALS, LEVEL_FIELD, LIST, NAME_FIELD, pack_entry, score_of)
from .model_texts import COUNTRIES, LEVELS, UNKNOWN

def country_name(number: int) -> str:
    return COUNTRIES[number] if number < len(COUNTRIES) else UNKNOWN


def level_name(number: int) -> str:
    return LEVELS[number] if number < len(LEVELS) else UNKNOWN


def cstr(raw: bytes, width: int) -> bytes:
    """A text field as a row shows it: up to its first NUL, at most width,
    a control character shown as '?'."""
    return bytes(b if b >= 32 else ord("?") for b in raw[:width].split(b"\0")[0])


def row(i: int, name: str, country: str, level: str, score: int) -> str:
    """List row i as both programs lay it out (ROW_WIDTH columns), without
    its line end."""
    return f"{i:2d}. {name:<30} {country:<12}  {level:<9}   {score:5d} "


def row_text(i: int, entry: bytes) -> str:
    """Entry as list row i: each text up to its column's width."""
    name = cstr(entry[0:NAME_FIELD], 30).decode("latin-1")
    country = cstr(entry[NAME_FIELD:NAME_FIELD + COUNTRY_FIELD], 12).decode("latin-1")
    level = cstr(entry[NAME_FIELD + COUNTRY_FIELD:ENTRY_MEDALS], 9).decode("latin-1")
    return row(i, name, country, level, score_of(entry))


def shown_rows(data: bytes) -> list[str]:
    """The rows both programs show for a score file: its whole entries, at most ten."""
    return [row_text(i + 1, data[i * ENTRY:(i + 1) * ENTRY]) for i in range(min(len(data) // ENTRY, LIST))]


def convert(record: bytes) -> bytes:
    """The game record as a score entry."""
    name = record[CFG_NAME:CFG_NAME + CFG_NAME_LENGTH].split(b"\0")[0]
    lvl = record[CFG_LEVEL]
    return pack_entry(name, country_name(record[CFG_COUNTRY]).encode(), level_name(lvl).encode(),
                      record[CFG_MEDALS], lvl, record[CFG_SCORE:CFG_SCORE + 2])
