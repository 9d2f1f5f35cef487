"""Where the model finds things: the game record's fields the shell reads,
the score entry's fields, and files written over without being shortened."""

from __future__ import annotations

import struct

RECORD = 65
ENTRY = 58
LIST = 10

# The game record in krt.cfg: where the fields the shell reads lie.
CFG_NAME = 12  # the pilot's name, up to its NUL
CFG_NAME_LENGTH = 30  # at most this many bytes of it
CFG_SCORE = 44  # signed 16-bit, little-endian
CFG_MEDALS = 48
CFG_COUNTRY = 51
CFG_LEVEL = 52

# A score entry: three NUL-terminated texts in fields of these widths, then
# the medals, the level's number and the score (signed 16-bit).
NAME_FIELD, COUNTRY_FIELD, LEVEL_FIELD = 31, 13, 10
ENTRY_MEDALS, ENTRY_LVL, ENTRY_SCORE = 54, 55, 56


def score_of(entry: bytes) -> int:
    return struct.unpack_from("<h", entry, ENTRY_SCORE)[0]


def pack_entry(name: bytes, country: bytes, level: bytes, medals: int, lvl: int, score: bytes) -> bytes:
    """A score entry from its fields: the texts cut to their fields' widths
    and zeros behind them, score as its two bytes."""
    return (name[:NAME_FIELD].ljust(NAME_FIELD, b"\0") + country[:COUNTRY_FIELD].ljust(COUNTRY_FIELD, b"\0")
            + level[:LEVEL_FIELD].ljust(LEVEL_FIELD, b"\0") + bytes([medals, lvl]) + score)


def overwrite(old: bytes, at: int, data: bytes) -> bytes:
    """A file after data was written at offset at, never shortened."""
    old = old.ljust(at, b"\0")
    return old[:at] + data + old[at + len(data):]
