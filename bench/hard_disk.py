"""A FAT16 hard-disk image made from a folder, for a DOS that boots in a
PC emulator and takes it as C:, and the folder read back from it (mkfs.fat
and mtools).

The disk has one primary partition of type 06h at sector 63, on a
geometry of 65 cylinders, 16 heads and 63 sectors, with CHS fields that
match it: a kernel that finds them wrong warns and cannot read the drive.
A kernel may need more of the volume (Layout).
"""

from __future__ import annotations

import dataclasses
import os
import pathlib
import struct
import subprocess

from . import fat_tree

CYLINDERS, HEADS, SECTORS = 65, 16, 63
TOTAL = CYLINDERS * HEADS * SECTORS
START = 63
# mtools reaches the partition through IMAGE@@offset.
OFFSET = START * 512
_ENV = dict(os.environ, MTOOLS_SKIP_CHECK="1")


@dataclasses.dataclass(frozen=True)
class Layout:
    """What a kernel needs of the volume beyond a sound FAT16: None leaves
    mkfs.fat's choice."""

    # Reserved sectors, and no alignment of the FATs and the root behind
    # them, for a kernel that assumes this many rather than reading it.
    reserved: int | None = None
    # The boot sector's OEM name (8 bytes), for a kernel that trusts the
    # boot sector's layout only behind certain names.
    oem: bytes | None = None


def _run(*args: str) -> str:
    done = subprocess.run(list(args), env=_ENV, stdin=subprocess.DEVNULL, capture_output=True, check=False)
    if done.returncode != 0:
        raise RuntimeError(f"{' '.join(args)}: {done.stderr.decode(errors='replace').strip()}")
    return done.stdout.decode("latin-1")


def _chs(lba: int) -> bytes:
    cylinder = lba // (HEADS * SECTORS)
    head = lba // SECTORS % HEADS
    sector = lba % SECTORS + 1
    return bytes([head, (cylinder >> 2 & 0xC0) | sector, cylinder & 0xFF])


def _part(img: pathlib.Path) -> str:
    return f"{img}@@{OFFSET}"


def make(img: pathlib.Path, folder: pathlib.Path, readonly: set[str], layout: Layout = Layout()) -> None:
    """Writes img: the files and folders of folder on one FAT16 partition
    laid out as layout says, the files named in readonly (DOS paths) with
    the read-only attribute."""
    with open(img, "wb") as f:
        f.truncate(TOTAL * 512)
    reserved = [] if layout.reserved is None else ["-R", str(layout.reserved), "-a"]
    _run("mkfs.fat", "-F", "16", *reserved, "--offset", str(START), "-h", str(START), "-g", f"{HEADS}/{SECTORS}",
         "-n", "KRTC", str(img), str((TOTAL - START) // 2))
    mbr = bytearray(512)
    mbr[446:462] = bytes([0x80]) + _chs(START) + bytes([0x06]) + _chs(TOTAL - 1) + struct.pack(
        "<II", START, TOTAL - START)
    mbr[510:512] = b"\x55\xaa"
    with open(img, "r+b") as f:
        f.write(mbr)
        if layout.oem is not None:
            assert len(layout.oem) == 8, layout.oem
            f.seek(OFFSET + 3)
            f.write(layout.oem)
    entries = sorted(str(p) for p in folder.iterdir())
    if entries:
        _run("mcopy", "-s", "-i", _part(img), *entries, "::/")
    if readonly:
        _run("mattrib", "-i", _part(img), "+r", *("::/" + n.replace("\\", "/") for n in sorted(readonly)))


def read(img: pathlib.Path) -> dict[str, bytes]:
    """Every file on the image, by its path below the root (SUB/FILE), as
    DOS names it (see fat_tree)."""
    return fat_tree.read(img.read_bytes(), OFFSET).files
