"""One run's files as the model keeps them: faults made on purpose, what
the media refuse, and where the files lie in a case folder.

Files are a dict from a key to bytes; the caller picks the keys (the model
only names the three it knows: the slot, krt.cfg and the score file). A fault
is keyed by (operation, file key, occurrence), for example
("write", "cfg", 1): the first write into krt.cfg; its kind is "fail"
(nothing done, -1) or "short" (half the bytes moved).
"""

from __future__ import annotations

import dataclasses

from .model_layout import overwrite

@dataclasses.dataclass
class Outcome:
    status: int
    out: str  # standard output from the slot prompt's end on (shell) or whole (viewer), CR LF
    rows: list[tuple[str, bool]]  # the list rows and whether each is highlighted
    new_best: bool
    files: dict[str, bytes]
    game_found: bytes | None | str = "not run"  # krt.cfg as the game found it


class ProgramEnd(Exception):
    """Ends a modelled run with an exit status."""

    def __init__(self, status: int):
        self.status = status


@dataclasses.dataclass
class Media:
    """What the files' places refuse, by key: refuse, any open for reading
    and writing (a device, a read-only file, a missing directory); create, a
    new file (a read-only directory or medium); delete, deleting (the same);
    write, every write (a CD-ROM, where DOSBox opens files for writing but
    writes nothing); cluster, a full disk of clusters of this many bytes:
    a file grows only within the clusters it had at the start, a new one
    not at all, and a write moves what fits (0: room enough), or nothing
    where the write does not fit (whole_writes)."""

    refuse: frozenset = frozenset()
    create: frozenset = frozenset()
    delete: frozenset = frozenset()
    write: frozenset = frozenset()
    cluster: int = 0
    whole_writes: bool = False


class FileRun:
    """One run: the files, the faults and the output so far."""

    def __init__(self, files: dict[str, bytes], faults: dict | None, refuse: set[str], media: Media = Media()):
        self.files = dict(files)
        self.faults = dict(faults or {})
        self.refuse = set(refuse) | set(media.refuse)
        self.media = media
        self.seen: dict[tuple[str, str], int] = {}
        self.out: list[str] = []
        self.pos: dict[str, int] = {}
        c = media.cluster
        self.room = {k: -(-len(v) // c) * c for k, v in files.items()} if c else None

    def fault(self, op: str, key: str) -> str | None:
        n = self.seen.get((op, key), 0) + 1
        self.seen[(op, key)] = n
        return self.faults.get((op, key, n))

    def open(self, key: str, create: bool) -> bool:
        op = "open_rw" if create else "open_ro"
        if self.fault(op, key) == "fail" or key in self.refuse:
            return False
        if key not in self.files:
            if not create or key in self.media.create:
                return False
            self.files[key] = b""
        self.pos[key] = 0
        return True

    def read(self, key: str, n: int) -> bytes | None:
        kind = self.fault("read", key)
        if kind == "fail":
            return None
        data = self.files[key][self.pos[key]:self.pos[key] + n]
        if kind == "short":
            data = data[:len(data) // 2]
        self.pos[key] += len(data)
        return data

    def write(self, key: str, data: bytes) -> int:
        kind = self.fault("write", key)
        if kind == "fail" or key in self.media.write:
            return -1
        if kind == "short":
            data = data[:len(data) // 2]
        if self.room is not None:
            fits = max(0, self.room.get(key, 0) - self.pos[key])
            data = b"" if self.media.whole_writes and len(data) > fits else data[:fits]
        self.files[key] = overwrite(self.files[key], self.pos[key], data)
        self.pos[key] += len(data)
        return len(data)

    def rewind(self, key: str) -> bool:
        if self.fault("rewind", key) == "fail":
            return False
        self.pos[key] = 0
        return True

    def size(self, key: str) -> int | None:
        if self.fault("size", key) == "fail":
            return None
        return len(self.files[key])

    def close(self, key: str) -> bool:
        return self.fault("close", key) != "fail"

    def delete(self, key: str) -> None:
        if self.fault("delete", key) != "fail" and key not in self.media.delete and key in self.files:
            # A read-only file goes too: DOSBox deletes what its folder allows.
            del self.files[key]
            self.refuse.discard(key)

    def print(self, text: str) -> None:
        self.out.append(text)


@dataclasses.dataclass(frozen=True)
class FileKeys:
    """Where the model's files lie in a folder: krt.cfg and the score file by
    their paths there, every other file (a slot) under its own name below
    slots. Paths take / or \\; with fold, names are DOS's, whose case does not
    count: they come out in capitals."""

    cfg: str = "KRT.CFG"
    sco: str = "KRT.SCO"
    slots: str = ""
    fold: bool = True

    def _norm(self, path: str) -> str:
        path = path.replace("\\", "/")
        return path.upper() if self.fold else path

    def key(self, path: str) -> str:
        """The model's key for a file in the folder."""
        name = self._norm(path)
        if name == self._norm(self.cfg):
            return "cfg"
        if name == self._norm(self.sco):
            return "sco"
        prefix = self._norm(self.slots)
        return name[len(prefix):] if prefix and name.startswith(prefix) else name

    def path(self, key: str) -> str:
        """Where the file of a model key lies in the folder."""
        if key in ("cfg", "sco"):
            return self._norm(getattr(self, key))
        return self._norm(self.slots + key)

    def to_model(self, files: dict[str, bytes]) -> dict[str, bytes]:
        return {self.key(name): data for name, data in files.items()}

    def to_folder(self, files: dict[str, bytes]) -> dict[str, bytes]:
        return {self.path(key): data for key, data in files.items()}
