"""FAT disk images for the bench: made with mkfs.fat and mtools, mounted in
DOS with IMGMOUNT, read back straight from their bytes afterwards.

A folder mounted from the host hides what a FAT drive does: there names are
taken literally, the read-only attribute is lost and the disk is never full.
On an image DOS's own file system answers: wildcards in names, the DOS
attributes, a disk that runs out of space.

Names on an image are 8.3 in capitals, so that mtools writes no long-name
entries: DOS sees exactly the names given.
"""

from __future__ import annotations

import dataclasses
import os
import pathlib
import re
import struct
import subprocess
import tempfile

from . import fat_tree

# mtools refuses images whose geometry it does not know without this.
_ENV = dict(os.environ, MTOOLS_SKIP_CHECK="1")
_NAME = re.compile(r"[A-Z0-9_$~!#%&'@^`{}()-]{1,8}(\.[A-Z0-9_$~!#%&'@^`{}()-]{1,3})?")
# Floppy sizes IMGMOUNT takes with -t floppy, in KiB.
FLOPPIES = (160, 180, 320, 360, 720, 1200, 1440, 2880)
# The file that fills a disk to the free space asked for.
FILLER = "FILL.DAT"
# Where a FAT12 or FAT16 boot sector holds its extended boot record: the
# drive number, its signature (29h), the serial number, label and type.
BOOT_RECORD, BOOT_RECORD_END = 36, 62


def _mtools(*args: str, cwd: pathlib.Path | None = None) -> str:
    done = subprocess.run(list(args), env=_ENV, cwd=cwd, stdin=subprocess.DEVNULL, capture_output=True, check=False)
    if done.returncode != 0:
        raise RuntimeError(f"{' '.join(args)}: {done.stderr.decode(errors='replace').strip()}")
    return done.stdout.decode("latin-1")


def holds(path: str) -> bool:
    """Whether a FAT directory holds path (SUB\\FILE or SUB/FILE) as an 8.3
    name in capitals: no wildcard, no character FAT refuses."""
    return all(_NAME.fullmatch(part) for part in path.replace("/", "\\").split("\\"))


def _check_name(path: str) -> None:
    if not holds(path):
        raise ValueError(f"{path!r}: not an 8.3 name in capitals")


@dataclasses.dataclass
class Disk:
    """What an image holds when it is made. Paths are DOS paths below its
    root (SUB\\FILE). free: bytes left free, in whole clusters (rounded up),
    the rest taken by FILLER; None leaves the disk as empty as it comes.
    Without a boot record, the disk is one a DOS before 4.0 formatted: its
    boot sector holds no serial number and no label, and where they would
    stand lie boot code bytes, the same on every such disk."""

    files: dict[str, bytes] = dataclasses.field(default_factory=dict)
    readonly: set[str] = dataclasses.field(default_factory=set)
    dirs: set[str] = dataclasses.field(default_factory=set)
    kilobytes: int = 1440
    free: int | None = None
    boot_record: bool = True

    def file(self, name: str, data: bytes | str, readonly: bool = False) -> "Disk":
        if isinstance(data, str):
            data = data.encode("latin-1")
        _check_name(name)
        self.files[name] = data
        if readonly:
            self.readonly.add(name)
        return self

    def dir(self, name: str) -> "Disk":
        _check_name(name)
        self.dirs.add(name)
        return self

    filler_size = 0

    def filler(self) -> bytes:
        """FILLER as the last image made holds it."""
        return b"\xF6" * self.filler_size

    def image(self) -> bytes:
        if self.kilobytes not in FLOPPIES:
            raise ValueError(f"no floppy of {self.kilobytes} KiB")
        with tempfile.TemporaryDirectory(prefix="krt-fat-") as tmp:
            top = pathlib.Path(tmp)
            img = top / "DISK.IMG"
            subprocess.run(["mkfs.fat", "-C", str(img), str(self.kilobytes)], env=_ENV, check=True,
                           stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
            for name in sorted(self.dirs | {d for f in self.files for d in _parents(f)}, key=len):
                _mtools("mmd", "-i", str(img), "::" + name.replace("\\", "/"))
            host = top / "f"
            host.mkdir()
            # In the order given, so that directory order is the scenario's.
            for name, data in self.files.items():
                (host / "x").write_bytes(data)
                _mtools("mcopy", "-i", str(img), str(host / "x"), "::" + name.replace("\\", "/"))
            if self.readonly:
                _mtools("mattrib", "-i", str(img), "+r", *("::" + n.replace("\\", "/") for n in sorted(self.readonly)))
            if self.free is not None:
                cluster = cluster_size(img.read_bytes())
                left = free_bytes(img)
                keep = -(-self.free // cluster) * cluster
                if keep > left:
                    raise ValueError(f"{self.free} bytes to leave free, {left} free")
                self.filler_size = left - keep
                (host / "x").write_bytes(self.filler())
                _mtools("mcopy", "-i", str(img), str(host / "x"), "::" + FILLER)
                assert free_bytes(img) == keep
            data = img.read_bytes()
            if not self.boot_record:
                data = data[:BOOT_RECORD] + bytes(BOOT_RECORD_END - BOOT_RECORD) + data[BOOT_RECORD_END:]
            return data


def _parents(path: str) -> list[str]:
    parts = path.split("\\")[:-1]
    return ["\\".join(parts[:k]) for k in range(1, len(parts) + 1)]


def cluster_size(image: bytes) -> int:
    """Bytes per cluster, from the boot sector's BPB."""
    per_sector, sectors = struct.unpack_from("<HB", image, 11)
    return per_sector * sectors


def free_bytes(img: pathlib.Path) -> int:
    last = _mtools("mdir", "-i", str(img), "::").strip().splitlines()[-1]
    found = re.match(r"\s*([\d ]+) bytes free", last)
    assert found, last
    return int(found.group(1).replace(" ", ""))


@dataclasses.dataclass
class Contents:
    """An image as read back: every file by path (SUB/FILE, capitals), its
    attributes as letters (A archive, S system, H hidden, R read-only), the
    directories and the free bytes."""

    files: dict[str, bytes]
    attributes: dict[str, str]
    dirs: set[str]
    free: int

    def readonly(self) -> set[str]:
        return {name for name, attrs in self.attributes.items() if "R" in attrs}

    def under(self, folder: str) -> dict[str, bytes]:
        """The files in folder and below it, by path relative to it."""
        prefix = folder.upper().replace("\\", "/").rstrip("/") + "/"
        return {k[len(prefix):]: v for k, v in self.files.items() if k.startswith(prefix)}


def check(image: bytes) -> tuple[bool, str]:
    """Whether fsck.fat finds the image's file system sound (reading only),
    and what it said."""
    with tempfile.TemporaryDirectory(prefix="krt-fat-") as tmp:
        img = pathlib.Path(tmp) / "DISK.IMG"
        img.write_bytes(image)
        done = subprocess.run(["fsck.fat", "-n", str(img)], env=_ENV, stdin=subprocess.DEVNULL,
                              capture_output=True, check=False)
        return done.returncode == 0, done.stdout.decode(errors="replace") + done.stderr.decode(errors="replace")


def read(image: bytes) -> Contents:
    """What an image holds, by the names DOS keeps (see fat_tree)."""
    tree = fat_tree.read(image)
    return Contents(tree.files, tree.attributes, tree.dirs, tree.free)
