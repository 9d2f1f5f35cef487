#!/usr/bin/env python3
"""krt.exe for the host runs: the DOS stand-in game's behaviour, driven by the
same words (name= score= medals= country= level= write=N|keep exit=N). It
continues the pilot in krt.cfg, or a fresh one, and writes krt.cfg at its end.
It marks its run in the shell's trace (KRT_TRACE), with a line "game", so
that the shell's steps can be placed against it."""

import os
import sys

# The record rule is the model's (the harness puts the repository on
# PYTHONPATH), so the host game and the model cannot part.
from tests.e2e.robust_model import game_record


def main(words: list[str]) -> int:
    args = dict(w.split("=", 1) for w in words if "=" in w)
    trace = os.environ.get("KRT_TRACE")
    if trace:
        with open(trace, "a", encoding="latin-1") as f:
            f.write("game\n")
    found = None
    if os.path.isfile("krt.cfg"):
        with open("krt.cfg", "rb") as f:
            found = f.read(128)
    written = game_record(found, args)
    if written is not None:
        with open("krt.cfg", "wb") as f:
            f.write(written)
    return int(args.get("exit", "0"))


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
