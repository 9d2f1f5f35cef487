"""The stand-in game: its command words and what it writes to krt.cfg."""

from __future__ import annotations

import struct

from .model_files import Media
from .model_layout import CFG_COUNTRY, CFG_LEVEL, CFG_MEDALS, CFG_NAME, CFG_NAME_LENGTH, CFG_SCORE, RECORD

def command_words(words: dict[str, str]) -> str:
    """The stand-in game's command words (key=value) for standin_game's words."""
    return " ".join(f"{k}={v}" for k, v in words.items())


def game_record(found: bytes | None, words: dict[str, str]) -> bytes | None:
    """The bytes the stand-in game writes to krt.cfg for its command words:
    the pilot it found (or a fresh one) with the fields given set, write=N
    bytes of it (65 unless told, at most 80); None for write=keep."""
    record = bytearray(80)
    if found is None:
        record[CFG_NAME:CFG_NAME + 6] = b"Rookie"
        record[CFG_LEVEL] = 1
    else:
        record[:min(len(found), RECORD)] = found[:RECORD]
    for key, value in words.items():
        if key == "name":
            text = value.replace("_", " ").encode("latin-1")
            record[CFG_NAME:CFG_NAME + CFG_NAME_LENGTH] = text[:CFG_NAME_LENGTH].ljust(CFG_NAME_LENGTH, b"\0")
        elif key == "score":
            struct.pack_into("<H", record, CFG_SCORE, int(value) & 0xFFFF)
        elif key in ("medals", "country", "level"):
            record[{"medals": CFG_MEDALS, "country": CFG_COUNTRY, "level": CFG_LEVEL}[key]] = int(value) & 0xFF
    write = words.get("write", str(RECORD))
    return None if write == "keep" else bytes(record[:min(int(write), 80)])


def standin_game(words: dict[str, str], media: Media = Media()):
    """The stand-in game's effect on the files, for the same words as its
    command tail: continues krt.cfg (or a fresh pilot), sets the fields given,
    writes write=N bytes of its record (65 unless told), or nothing for keep
    or when media refuses it the file (it creates the file anew each time)."""

    def play(files: dict[str, bytes], refused: set[str] = frozenset()) -> None:
        written = game_record(files.get("cfg"), words)
        blocked = ("cfg" in refused or "cfg" in media.write) if "cfg" in files else "cfg" in media.create
        if written is not None and not blocked:
            files["cfg"] = written

    return play
