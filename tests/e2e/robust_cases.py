"""Generators of damaged and odd input for the robustness tests: score files
of any length, game records, names. Every generator takes a random.Random,
so that a case is rebuilt from its seed."""

from __future__ import annotations

import random
import string
import struct

from . import robust_model as model
from .model_layout import ENTRY, RECORD

NAME_CHARS = string.ascii_letters + string.digits + " "
CONTROL = bytes([0x07, 0x08, 0x09, 0x0A, 0x0D, 0x1A, 0x1B, 0xFF])


def _text(rng: random.Random, width: int, alphabet: str = NAME_CHARS) -> bytes:
    """A NUL-terminated text of at most width - 1 characters, zeros behind."""
    n = rng.randint(0, width - 1)
    return "".join(rng.choice(alphabet) for _ in range(n)).encode("latin-1").ljust(width, b"\0")


def _score(rng: random.Random) -> int:
    return rng.choice([rng.randint(-32768, 32767), rng.randint(1, 2000), rng.randint(-50, 0), 32767, -32768, 0])


def entry_of(rng: random.Random, kind: str) -> bytes:
    """One 58-byte entry of a kind: sane (as the shell writes them, any score),
    negative, nonul (text fields without a zero byte), control (control bytes
    in the texts) or random."""
    if kind == "random":
        return bytes(rng.randrange(256) for _ in range(ENTRY))
    if kind == "nonul":
        return bytes(rng.randint(0x20, 0xFE) for _ in range(model.ENTRY_MEDALS)) + bytes(
            [rng.randrange(256), rng.randrange(256)]) + struct.pack("<h", _score(rng))
    name = _text(rng, model.NAME_FIELD)
    if kind == "control":
        name = bytearray(name)
        for _ in range(rng.randint(1, 3)):
            name[rng.randrange(30)] = rng.choice(CONTROL)
        name = bytes(name)
    country = rng.choice(model.COUNTRIES + [model.UNKNOWN]).encode()
    lvl = rng.randrange(6)
    value = -rng.randint(1, 32768) if kind == "negative" else _score(rng)
    return model.pack_entry(name, country, model.level_name(lvl).encode(), rng.randrange(256), lvl,
                            struct.pack("<h", value))


KINDS = ["sane", "sane", "negative", "nonul", "control", "random"]


def score_file(rng: random.Random, length: int) -> bytes:
    """A score file of exactly length bytes: whole entries of mixed kinds,
    sorted or not, and a partial one of random bytes behind them."""
    entries = [entry_of(rng, rng.choice(KINDS)) for _ in range(length // ENTRY)]
    if rng.random() < 0.5:
        entries.sort(key=lambda e: -model.score_of(e))
    tail = bytes(rng.randrange(256) for _ in range(length % ENTRY))
    return b"".join(entries) + tail


def current_record(rng: random.Random, listed: bytes) -> bytes:
    """A game record to rank into the list listed: any bytes in its fields,
    a score that is often tied with a listed entry (and then now and then
    its medals, level number and name too), above zero or not."""
    rec = bytearray(rng.randrange(256) for _ in range(RECORD))
    name = slice(model.CFG_NAME, model.CFG_NAME + model.CFG_NAME_LENGTH)
    score = slice(model.CFG_SCORE, model.CFG_SCORE + 2)
    if rng.random() < 0.5:
        rec[name] = _text(rng, model.CFG_NAME_LENGTH + 1)[:model.CFG_NAME_LENGTH]
    whole = [listed[k:k + ENTRY] for k in range(0, min(len(listed), 580) - ENTRY + 1, ENTRY)]
    pick = rng.random()
    if whole and pick < 0.4:
        e = rng.choice(whole)
        rec[score] = e[model.ENTRY_SCORE:]
        if rng.random() < 0.5:
            rec[model.CFG_MEDALS], rec[model.CFG_LEVEL] = e[model.ENTRY_MEDALS], e[model.ENTRY_LVL]
        if rng.random() < 0.3:
            rec[name] = e[:model.CFG_NAME_LENGTH]
    elif pick < 0.8:
        rec[score] = struct.pack("<h", rng.randint(1, 32767))
    return bytes(rec)
