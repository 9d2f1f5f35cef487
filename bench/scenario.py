"""Scenarios that run the real DOS programs.

A Scenario lists the files a run starts with, the batch lines it runs and
what to read back; a backend (see backends.py) runs it headless under a time
bound and returns a Result: the files left behind, the exit status of each
marked command and the text screens dumped. Scenarios never know which
backend runs them.
"""

from __future__ import annotations

import dataclasses
import os
import pathlib
import re
import subprocess

from . import backends as _backends
from . import fat
from .status import Status, status_of

ROOT = pathlib.Path(__file__).resolve().parents[1]
BUILD = pathlib.Path(os.environ.get("KRT_BUILD", ROOT / "build"))
DIST = BUILD / "dist"
# The bench's own DOS programs (bench/programs), and the tests' (tests/probes).
BENCHBIN = BUILD / "bench"
TESTBIN = BUILD / "testbin"


def program(name: str) -> bytes | None:
    """A program as built: one of ours (DIST), the bench's (BENCHBIN) or a
    test's (TESTBIN)."""
    for folder in (DIST, BENCHBIN, TESTBIN):
        path = folder / name
        if path.exists():
            return path.read_bytes()
    return None


class Hang(AssertionError):
    """A DOS session that did not end within its time bound."""


def symbols(elf: str) -> dict[str, int]:
    """The addresses of a linked program's symbols (the ELF file in the build)."""
    out = subprocess.run(["nm", str(BUILD / elf)], capture_output=True, text=True, check=True).stdout
    return {m.group(2): int(m.group(1), 16) for m in re.finditer(r"^([0-9a-f]+) \w (\S+)$", out, re.M)}


def host_path(root: pathlib.Path, dos_name: str) -> pathlib.Path:
    """Where a file named by its DOS path below C:\\ lies in the folder root."""
    return root.joinpath(*dos_name.replace("\\", "/").split("/"))


def batch_file(lines: list[str]) -> bytes:
    """A batch file of these lines, in CR LF."""
    return ("\r\n".join(lines) + "\r\n").encode("latin-1")


def game_log(data: bytes | None) -> dict[str, str] | None:
    """The key=value lines the stand-in game logged, or None if it never ran."""
    if data is None:
        return None
    return dict(line.split("=", 1) for line in data.decode("latin-1").split("\r\n") if "=" in line)


def cfg_seen(log: dict[str, str] | None) -> bytes | None | str:
    """krt.cfg as the stand-in game found it as it started: its bytes (up to
    the 128 it reads), None when there was none, or "not run" when the game
    never ran (no log)."""
    if log is None:
        return "not run"
    value = log["cfg"]
    if value == "missing":
        return None
    count, hex_bytes = value.split(":")
    data = bytes.fromhex(hex_bytes)
    assert len(data) == int(count), value
    return data


@dataclasses.dataclass
class Screen:
    """A dump of the text screen: mode, columns, cursor, 25 rows of cells."""

    mode: int
    columns: int
    cursor: tuple[int, int]
    cells: bytes

    @classmethod
    def parse(cls, data: bytes) -> "Screen":
        mode, columns, row, col = data[0], data[1], data[2], data[3]
        return cls(mode, columns, (row, col), data[4:])

    def char(self, row: int, col: int) -> str:
        return chr(self.cells[2 * (row * self.columns + col)])

    def attr(self, row: int, col: int) -> int:
        return self.cells[2 * (row * self.columns + col) + 1]

    def row_text(self, row: int) -> str:
        return "".join(self.char(row, c) for c in range(self.columns)).rstrip()

    def lines(self) -> list[str]:
        return [self.row_text(r) for r in range(25)]

    def find_row(self, text: str) -> int:
        """The last row that contains text, or -1."""
        hits = [r for r in range(25) if text in self.row_text(r)]
        return hits[-1] if hits else -1


@dataclasses.dataclass
class Result:
    files: dict[str, bytes]
    status: dict[str, int]
    screens: dict[str, Screen]
    backend: str

    def file(self, name: str) -> bytes | None:
        """A file left behind, by DOS name (case does not matter), or None."""
        return self.files.get(name.upper().replace("\\", "/"))

    def disk(self, letter: str) -> "fat.Contents":
        """What the image first mounted as drive letter holds after the batch."""
        return self.image(f"DISK_{letter.upper()}.IMG")

    def image(self, name: str) -> "fat.Contents":
        """What the floppy image of that name (Scenario.disk or Scenario.image)
        holds after the batch."""
        data = self.files.get(name.upper())
        assert data is not None, f"no image {name}"
        return fat.read(data)

    def text(self, name: str) -> str:
        data = self.file(name)
        assert data is not None, f"{name} was not written"
        return data.decode("latin-1")

    def game_log(self, name: str = "KRT.LOG") -> dict[str, str] | None:
        """What the stand-in game logged into the file name (see game_log)."""
        return game_log(self.file(name))


@dataclasses.dataclass
class ScreenAction:
    """What a backend with a monitor does, once, when text stands right
    before the cursor on the text screen (blanks behind it aside), where a
    program that waits for a key leaves it: the floppy in drive (a letter)
    swapped for image (a file
    name of Scenario.disk or Scenario.image; None takes it out and leaves
    the drive empty), then keys typed (KEYS's
    notation: ~ Enter, ^X a control key, ^[ Esc). With a label, the screen
    as it stood then comes back among the Result's screens. An optional
    action is what a player would do if asked: the run may end without it;
    a repeated one is carried out each time the text shows again. pause:
    seconds between the swap and the keys, as a player takes them."""

    text: str
    drive: str | None = None
    image: str | None = None
    keys: str = ""
    label: str | None = None
    optional: bool = False
    repeat: bool = False
    pause: float = 0.0


@dataclasses.dataclass
class Scenario:
    """What one run starts with and does. Paths are DOS paths relative to C:\\."""

    files: dict[str, bytes] = dataclasses.field(default_factory=dict)
    lines: list[str | Status] = dataclasses.field(default_factory=list)
    # Batch files of its own on C:, by DOS path, written for the backend.
    scripts: dict[str, list[str | Status]] = dataclasses.field(default_factory=dict)
    readonly: set[str] = dataclasses.field(default_factory=set)
    dirs: set[str] = dataclasses.field(default_factory=set)
    readonly_dirs: set[str] = dataclasses.field(default_factory=set)
    programs: tuple[str, ...] = ("KRTRUN.EXE", "KRTTOP.EXE", "KRT.EXE", "SCRDUMP.EXE", "KEYS.EXE", "VIDEO.EXE")
    timeout: float = 60.0
    drives: dict[str, str] = dataclasses.field(default_factory=dict)  # letter: image file on C:
    floppies: set[str] = dataclasses.field(default_factory=set)  # every image file, mounted or to swap in
    protected: set[str] = dataclasses.field(default_factory=set)  # images write-protected in any drive
    actions: list[ScreenAction] = dataclasses.field(default_factory=list)
    _runs: int = 0

    def file(self, name: str, data: bytes | str, readonly: bool = False) -> "Scenario":
        if isinstance(data, str):
            data = data.encode("latin-1")
        self.files[name] = data
        if readonly:
            self.readonly.add(name)
        return self

    def disk(self, letter: str, disk: "fat.Disk", protected: bool = False) -> "Scenario":
        """Mounts a FAT floppy image as drive letter for the whole batch; its
        files come back as Result.disk(letter). protected: as for image."""
        name = f"DISK_{letter.upper()}.IMG"
        self.image(name, disk, protected)
        self.drives[letter.upper()] = name
        return self

    def image(self, name: str, disk: "fat.Disk", protected: bool = False) -> "Scenario":
        """A FAT floppy image that a screen action swaps in; it comes back
        as Result.image(name). A protected one is write-protected in any
        drive, a floppy with its tab open (the test needs
        backends.WRITE_PROTECT)."""
        self.files[name.upper()] = disk.image()
        self.floppies.add(name.upper())
        if protected:
            self.protected.add(name.upper())
        return self

    def on_screen(self, text: str, keys: str = "", swap: tuple[str, str] | None = None,
                  label: str | None = None, optional: bool = False, repeat: bool = False,
                  pause: float = 0.0) -> "Scenario":
        """When text stands right before the cursor: swap = (drive letter,
        image name) swaps that floppy (image None: takes it out), then keys are typed (see
        ScreenAction; pause: seconds between the two). Actions are looked for in the order given, each
        carried out once (or again each time, repeat); after one, none is
        carried out until the cursor has moved. Only backends
        with a monitor do this: a test that needs it names
        backends.SCREEN_ACTIONS."""
        drive, image = swap if swap is not None else (None, None)
        self.actions.append(ScreenAction(text, drive.upper() if drive else None, image.upper() if image else None,
                                         keys, label, optional or repeat, repeat, pause))
        return self

    def dir(self, name: str, readonly: bool = False) -> "Scenario":
        (self.readonly_dirs if readonly else self.dirs).add(name)
        return self

    def line(self, text: str) -> "Scenario":
        self.lines.append(text)
        return self

    def run(self, command: str, label: str | None = None) -> "Scenario":
        """Runs command and records its exit status under label."""
        self._runs += 1
        label = label or f"run{self._runs}"
        tag = f"R{self._runs}"
        self.lines.append(Status(command, tag, f"C:\\ST_{tag}.TXT"))
        self._labels[tag] = label
        return self

    def script(self, name: str, lines: list[str | Status]) -> "Scenario":
        """A batch file of these lines (and Status lines) on C:, written for
        the backend that runs it."""
        self.scripts[name] = list(lines)
        return self

    def screen(self, label: str) -> "Scenario":
        """Dumps the text screen as it stands now."""
        self.line(f"C:\\SCRDUMP C:\\{label.upper()}.SCR")
        self._screens.append(label)
        return self

    def keys(self, text: str) -> "Scenario":
        """Types keys for the next program (~ Enter, ^X control, #hh extended)."""
        return self.line(f"C:\\KEYS {text}")

    def __post_init__(self) -> None:
        self._labels: dict[str, str] = {}
        self._screens: list[str] = []

    def batch(self, backend: "_backends.Backend") -> bytes:
        start, end = backend.image_lines(self.drives)
        return batch_file(["@ECHO OFF"] + start + backend.render(self.lines) + end
                          + ["ECHO done > C:\\DONE.TXT", backend.finish])

    def stage(self, drive: pathlib.Path, backend: "_backends.Backend") -> None:
        """Lays the scenario out in the folder that becomes C:, batch T.BAT included."""
        for name, data in self.program_files().items():
            host_path(drive, name).write_bytes(data)
        for name in sorted(self.dirs | self.readonly_dirs):
            host_path(drive, name).mkdir(parents=True, exist_ok=True)
        for name, data in self.files.items():
            path = host_path(drive, name)
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_bytes(data)
        for name, lines in self.scripts.items():
            host_path(drive, name).parent.mkdir(parents=True, exist_ok=True)
            host_path(drive, name).write_bytes(batch_file(backend.render(lines)))
        (drive / "T.BAT").write_bytes(self.batch(backend))

    def program_files(self) -> dict[str, bytes]:
        """The programs the scenario puts on C:, that the build made."""
        return {name: data for name in self.programs if (data := program(name)) is not None}

    def collect(self, files: dict[str, bytes], backend: str) -> Result:
        """Turns the files a backend read back into a Result."""
        files = {k.upper(): v for k, v in files.items()}
        assert "DONE.TXT" in files, "the batch did not reach its end"
        status = {}
        for tag, label in self._labels.items():
            status[label] = status_of(files.get(f"ST_{tag}.TXT"))
            assert status[label] is not None, f"no exit status for {label}"
        screens = {}
        for label in self._screens:
            data = files.get(f"{label.upper()}.SCR")
            assert data is not None, f"no screen dump {label}"
            screens[label] = Screen.parse(data)
        for action in self.actions:
            data = files.get(f"{action.label.upper()}.SCR") if action.label else None
            if data is not None:
                screens[action.label] = Screen.parse(data)
            assert data is not None or action.optional or not action.label, f"no screen for {action.text!r}"
        return Result(files, status, screens, backend)


def backend_names() -> list[str]:
    """The names of the backends to run on (KRT_BACKENDS, see backends.chosen)."""
    return [b.name for b in _backends.chosen()]


def run(scenario: Scenario, backend: str = "dosbox") -> Result:
    """Runs scenario on the backend of that name. Where it cannot carry out
    screen actions, the optional ones are left out (nothing asks there)."""
    dos = _backends.get(backend)
    required = [a.text for a in scenario.actions if not a.optional]
    if required and dos.missing(_backends.SCREEN_ACTIONS):
        raise AssertionError(f"screen actions {required} on {dos.title}: the test must need "
                             f"backends.SCREEN_ACTIONS")
    if scenario.protected and dos.missing(_backends.WRITE_PROTECT):
        raise AssertionError(f"write-protected floppies on {dos.title}: the test must need backends.WRITE_PROTECT")
    if scenario.readonly_dirs and dos.missing(_backends.READONLY_DIRS):
        raise AssertionError(f"read-only directories on {dos.title}: the test must need backends.READONLY_DIRS")
    return scenario.collect(dos.run(scenario), dos.name)
