"""Builders for the bytes the programs exchange: game records and score entries."""

from __future__ import annotations

import struct

RECORD_SIZE = 65
ENTRY_SIZE = 58

COUNTRIES = {0: "Libya", 1: "Vietnam", 2: "East Germany"}
LEVELS = {0: "Very Easy", 1: "Easy", 2: "Medium", 3: "Hard", 4: "Very Hard"}

HEADER = "    Name                           Country       Level       Score"


def record(name: bytes | str = b"Pilot", score: int = 0, medals: int = 0, country: int = 0,
           level: int = 0, filler: int = 0) -> bytes:
    """A 65-byte game record; filler marks the bytes the shell never reads."""
    if isinstance(name, str):
        name = name.encode("latin-1")
    rec = bytearray([filler] * RECORD_SIZE)
    rec[12:42] = name[:30].ljust(30, b"\0")
    rec[44:46] = struct.pack("<h", score)
    rec[48] = medals
    rec[51] = country
    rec[52] = level
    return bytes(rec)


def entry(name: str, score: int, medals: int = 0, lvl: int = 0, country: str = "Libya",
          level: str | None = None) -> bytes:
    """A 58-byte score entry as the shell writes it (zero bytes behind the texts)."""
    level = LEVELS.get(lvl, "Unknown") if level is None else level
    return (name.encode("latin-1").ljust(31, b"\0")[:31]
            + country.encode("latin-1").ljust(13, b"\0")[:13]
            + level.encode("latin-1").ljust(10, b"\0")[:10]
            + bytes([medals, lvl]) + struct.pack("<h", score))


def entries(data: bytes) -> list[tuple[str, int, int, int]]:
    """(name, score, medals, lvl) of each whole entry in a score file."""
    out = []
    for i in range(0, len(data) - ENTRY_SIZE + 1, ENTRY_SIZE):
        e = data[i:i + ENTRY_SIZE]
        name = e[:31].split(b"\0")[0].decode("latin-1")
        out.append((name, struct.unpack("<h", e[56:58])[0], e[54], e[55]))
    return out


def row(i: int, name: str, country: str, level: str, score: int) -> str:
    """A list row as both programs lay it out, without its line end."""
    return f"{i:2d}. {name:<30} {country:<12}  {level:<9}   {score:5d} "


def shown_rows(data: bytes) -> list[str]:
    """The rows both programs show for a score file: its whole entries, at most
    ten; a text field up to its first zero byte and at most its column's width,
    a control character shown as '?'."""
    def field(raw: bytes, width: int) -> str:
        text = raw[:width].split(b"\0")[0].decode("latin-1")
        return "".join("?" if ord(c) < 32 else c for c in text)

    out = []
    for i in range(min(len(data) // ENTRY_SIZE, 10)):
        e = data[i * ENTRY_SIZE:(i + 1) * ENTRY_SIZE]
        out.append(row(i + 1, field(e[:31], 30), field(e[31:44], 12), field(e[44:54], 9),
                       struct.unpack("<h", e[56:58])[0]))
    return out
