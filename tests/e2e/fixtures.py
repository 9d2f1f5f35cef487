"""Builders for the bytes the programs exchange, game records and score
entries, laid out as the model (robust_model.py) lays them out; and the run
with keys typed at the console that the prompts' tests share."""

from __future__ import annotations

import struct

from bench import Scenario
from . import robust_model as model


def record(name: bytes | str = b"Pilot", score: int = 0, medals: int = 0, country: int = 0,
           level: int = 0, filler: int = 0) -> bytes:
    """A 65-byte game record; filler marks the bytes the shell never reads."""
    if isinstance(name, str):
        name = name.encode("latin-1")
    rec = bytearray([filler] * model.RECORD)
    rec[model.CFG_NAME:model.CFG_NAME + model.CFG_NAME_LENGTH] = name[:model.CFG_NAME_LENGTH].ljust(
        model.CFG_NAME_LENGTH, b"\0")
    struct.pack_into("<h", rec, model.CFG_SCORE, score)
    rec[model.CFG_MEDALS] = medals
    rec[model.CFG_COUNTRY] = country
    rec[model.CFG_LEVEL] = level
    return bytes(rec)


def entry(name: str, score: int, medals: int = 0, lvl: int = 0, country: str = "Libya",
          level: str | None = None) -> bytes:
    """A 58-byte score entry as the shell writes it (zero bytes behind the
    texts); the level's text is the one of lvl unless given."""
    level = model.level_name(lvl) if level is None else level
    return model.pack_entry(name.encode("latin-1"), country.encode("latin-1"), level.encode("latin-1"),
                            medals, lvl, struct.pack("<h", score))


def entries(data: bytes) -> list[tuple[str, int, int, int]]:
    """(name, score, medals, lvl) of each whole entry in a score file."""
    out = []
    for i in range(0, len(data) - model.ENTRY + 1, model.ENTRY):
        e = data[i:i + model.ENTRY]
        name = e[:model.NAME_FIELD].split(b"\0")[0].decode("latin-1")
        out.append((name, model.score_of(e), e[model.ENTRY_MEDALS], e[model.ENTRY_LVL]))
    return out


def ranked(data: bytes) -> list[tuple[str, int]]:
    """(name, score) of each whole entry in a score file, in its order."""
    return [(name, score) for name, score, _medals, _lvl in entries(data)]


def with_score(rec: bytes, score: int) -> bytes:
    """rec as the stand-in game leaves it after score=N: only the score changed."""
    return rec[:44] + score.to_bytes(2, "little", signed=True) + rec[46:]


# Anna's slot, as most runs find it; KEPT is it after a game of score=500
# kept. SLOT_AND_MORE has bytes behind the record that a slot keeps.
SLOT = record("Anna", score=40, medals=2)
KEPT = model.game_record(SLOT, {"score": "500"})
SLOT_AND_MORE = SLOT + b"s" * 35

# The game asks for its second disk with ASK (ask=, spaces as _), which the
# bench keeps as SECOND.IMG.
ASK = "Insert disk 2 and press a key"
SECOND = "SECOND.IMG"
# The second disk's files: what a write through the first disk's directory
# would destroy.
SECOND_FILES = {"README.TXT": b"The second disk of the game.\r\n" * 20, "DATA\\LEVEL1.DAT": bytes(range(256)) * 12}


def put_back(letter: str = "B") -> str:
    """KRTRUN's question for the disk that was in drive letter."""
    return f"Put back the disk that was in drive {letter}: and press a key (Esc: keep nothing): "


def changed(letter: str = "B") -> str:
    """KRTRUN's message when that disk was not put back."""
    return f"KRTRUN: Disk in drive {letter}: changed, nothing kept."


# The files beside a run with keys typed at the console: a list, krt.cfg and
# Anna's slot.
TYPED_LIST = entry("Ace", 900) + entry("Bob", 300)
TYPED_SLOT = SLOT
TYPED_START = {"KRT.SCO": TYPED_LIST, "KRT.CFG": record("Old", score=7), "ANNA": TYPED_SLOT}


def typed_run(keys: str) -> Scenario:
    """KRTRUN score=500 beside TYPED_START, the keys (as KEYS types them)
    typed at the console; the screen dumped as "end" afterwards."""
    s = Scenario(timeout=30)
    for name, data in TYPED_START.items():
        s.file(name, data)
    s.line("CLS")
    s.keys(keys)
    s.run("KRTRUN score=500", "krtrun")
    return s.screen("end")


def typed_run_files(r) -> dict[str, bytes]:
    """The files a typed run's KRTRUN may have made or changed: all but the bench's own."""
    return {k: v for k, v in r.files.items() if k in TYPED_START or ("." not in k and k not in ("DONE.TXT",))}


def chain(text: str) -> tuple[str, list[tuple[str, str, int, str]]]:
    """MCBCHECK's verdict and its blocks (segment, signature, size, name,
    in capitals: a DOS may name a block after the program's name as its
    caller spelt it)."""
    lines = text.strip().split("\r\n")
    blocks = []
    for line in lines[:-1]:
        seg, sig, _owner, size, *name = line.split(" ", 4)
        blocks.append((seg, sig, int(size, 16), name[0].upper() if name else ""))
    return lines[-1], blocks
