"""Every file of a FAT12 or FAT16 file system read straight from its bytes,
by the short names DOS keeps in its directories.

mtools reads a name through its own rules: a DOS may write a name with a
blank inside it (FreeDOS makes ANNA SMI of ANNA SMITH), which mtools takes
for another file's. Long-name entries are passed over, as DOS does.
"""

from __future__ import annotations

import dataclasses
import struct

_ATTRIBUTES = [(0x20, "A"), (0x04, "S"), (0x02, "H"), (0x01, "R")]
_DIRECTORY, _LABEL, _LONG_NAME = 0x10, 0x08, 0x0F


@dataclasses.dataclass
class Tree:
    """Files by path (SUB/FILE), their attributes as letters, the
    directories and the free bytes."""

    files: dict[str, bytes]
    attributes: dict[str, str]
    dirs: set[str]
    free: int


def read(image: bytes, offset: int = 0) -> Tree:
    """The file system that starts offset bytes into image."""
    boot = image[offset:offset + 512]
    sector, per_cluster, reserved, fats, root_entries, small, _media, per_fat = struct.unpack_from(
        "<HBHBHHBH", boot, 11)
    total = small or struct.unpack_from("<I", boot, 32)[0]
    root_start = offset + (reserved + fats * per_fat) * sector
    data_start = root_start + root_entries * 32
    clusters = (total - (data_start - offset) // sector) // per_cluster
    fat = image[offset + reserved * sector:offset + (reserved + per_fat) * sector]
    fat16 = clusters >= 4085
    cluster_bytes = sector * per_cluster

    def next_cluster(n: int) -> int:
        if fat16:
            return struct.unpack_from("<H", fat, 2 * n)[0]
        pair = struct.unpack_from("<H", fat, n * 3 // 2)[0]
        return pair >> 4 if n & 1 else pair & 0xFFF

    last = 0xFFF8 if fat16 else 0xFF8

    def chain(first: int) -> bytes:
        data = bytearray()
        n, seen = first, 0
        while 2 <= n < last and seen <= clusters:
            start = data_start + (n - 2) * cluster_bytes
            data += image[start:start + cluster_bytes]
            n, seen = next_cluster(n), seen + 1
        return bytes(data)

    tree = Tree({}, {}, set(), 0)

    def walk(entries: bytes, prefix: str) -> None:
        for k in range(0, len(entries) - 31, 32):
            entry = entries[k:k + 32]
            if entry[0] == 0:
                break
            attr = entry[11]
            if entry[0] == 0xE5 or attr == _LONG_NAME or attr & _LABEL:
                continue
            base = entry[:8].decode("cp437").rstrip(" ")
            if entry[0] == 0x05:
                base = "\u03c3" + base[1:]
            ext = entry[8:11].decode("cp437").rstrip(" ")
            if base in (".", ".."):
                continue
            name = prefix + base + ("." + ext if ext else "")
            first = struct.unpack_from("<H", entry, 26)[0]
            if attr & _DIRECTORY:
                tree.dirs.add(name)
                walk(chain(first), name + "/")
            else:
                size = struct.unpack_from("<I", entry, 28)[0]
                tree.files[name] = chain(first)[:size] if size else b""
                tree.attributes[name] = "".join(sorted(letter for bit, letter in _ATTRIBUTES if attr & bit))

    walk(image[root_start:data_start], "")
    tree.free = sum(1 for n in range(2, clusters + 2) if next_cluster(n) == 0) * cluster_bytes
    return tree
