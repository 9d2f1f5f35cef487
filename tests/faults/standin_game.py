#!/usr/bin/env python3
"""krt.exe for the host runs: the DOS stand-in game's behaviour, driven by the
same words (name= score= medals= country= level= write=N|keep exit=N). It
continues the pilot in krt.cfg, or a fresh one, and writes krt.cfg at its end."""

import os
import struct
import sys

RECORD = 65


def main(words: list[str]) -> int:
    args = dict(w.split("=", 1) for w in words if "=" in w)
    record = bytearray(80)
    if os.path.isfile("krt.cfg"):
        with open("krt.cfg", "rb") as f:
            found = f.read(128)
        record[:min(len(found), RECORD)] = found[:RECORD]
    else:
        record[12:18] = b"Rookie"
        record[52] = 1
    for key, value in args.items():
        if key == "name":
            record[12:42] = value.replace("_", " ").encode("latin-1")[:30].ljust(30, b"\0")
        elif key == "score":
            record[44:46] = struct.pack("<H", int(value) & 0xFFFF)
        elif key in ("medals", "country", "level"):
            record[{"medals": 48, "country": 51, "level": 52}[key]] = int(value) & 0xFF
    write = args.get("write", str(RECORD))
    if write != "keep":
        with open("krt.cfg", "wb") as f:
            f.write(record[:min(int(write), 80)])
    return int(args.get("exit", "0"))


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
