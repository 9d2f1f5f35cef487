"""The ranking, as the fuzzer checks it: the one rule in
tests/oracles/rank_rule.h, loaded from the build (KRT_BUILD) through ctypes,
so that the Python model and the fuzzer cannot drift apart."""

from __future__ import annotations

import ctypes
import functools
import os
import pathlib

from .model_layout import ENTRY, LIST

_ROOT = pathlib.Path(__file__).resolve().parents[2]


@functools.cache
def _library() -> ctypes.CDLL:
    build = pathlib.Path(os.environ.get("KRT_BUILD", _ROOT / "build"))
    path = build / "oracles" / "librank_rule.so"
    if not path.exists():
        raise FileNotFoundError(f"{path} is missing: run script/build")
    lib = ctypes.CDLL(str(path))
    lib.rank_rule_rank.restype = ctypes.c_int
    lib.rank_rule_rank.argtypes = [ctypes.c_char_p, ctypes.POINTER(ctypes.c_int), ctypes.c_char_p]
    return lib


def rank(table: list[bytes], count: int, current: bytes) -> tuple[int, list[bytes], int]:
    """Ranks current (score above zero) into table (entries 1 to count valid,
    entry 0 unused); returns the position (11: not entered), the table with
    current as entry 0 and the list in entries 1 to 10, and the count."""
    buffer = ctypes.create_string_buffer(b"".join(table[1:count + 1]).ljust(ENTRY * LIST, b"\0"), ENTRY * LIST)
    n = ctypes.c_int(count)
    position = _library().rank_rule_rank(buffer, ctypes.byref(n), current[:ENTRY])
    raw = buffer.raw
    entries = [raw[k * ENTRY:(k + 1) * ENTRY] for k in range(LIST)]
    return position, [current] + entries + [bytes(ENTRY)], n.value
