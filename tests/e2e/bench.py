"""The end-to-end test bench: scenarios run the real DOS programs.

A Scenario lists the files a run starts with, the batch lines it runs and
what to read back; a backend (DOSBox 0.74 as a process, or DOSBox-X in Node)
runs it headless under a time bound and returns a Result: the files left
behind, the exit status of each marked command and the text screens dumped.
Scenarios never know which backend runs them.
"""

from __future__ import annotations

import dataclasses
import os
import pathlib

from . import fat

ROOT = pathlib.Path(__file__).resolve().parents[2]
BUILD = pathlib.Path(os.environ.get("KRT_BUILD", ROOT / "build"))
DIST = BUILD / "dist"
TESTBIN = BUILD / "testbin"

# The machine both DOSes emulate: a VGA PC with 16 MiB, as fast as the host
# allows, without sound. Each backend adds its own sections and [autoexec].
MACHINE_CONFIG = """\
[dosbox]
machine=svga_s3
memsize=16
[cpu]
core=normal
cputype=auto
cycles=max
[mixer]
nosound=true
[speaker]
pcspeaker=false
tandy=off
[sblaster]
sbtype=none
[gus]
gus=false
[midi]
mpu401=none
[dos]
xms=true
ems=true
umb=true
"""


def host_path(root: pathlib.Path, dos_name: str) -> pathlib.Path:
    """Where a file named by its DOS path below C:\\ lies in the folder root."""
    return root.joinpath(*dos_name.replace("\\", "/").split("/"))


# Exit statuses are read with IF ERRORLEVEL, which means "n or more": exact
# below 21, and bounded above it.
_LEVELS = [255, 128, 64, 32, 21] + list(range(20, 0, -1))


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
        """What the image mounted as drive letter holds after the batch."""
        data = self.files.get(f"DISK_{letter.upper()}.IMG")
        assert data is not None, f"no image for drive {letter}"
        return fat.read(data)

    def text(self, name: str) -> str:
        data = self.file(name)
        assert data is not None, f"{name} was not written"
        return data.decode("latin-1")


@dataclasses.dataclass
class Scenario:
    """What one run starts with and does. Paths are DOS paths relative to C:\\."""

    files: dict[str, bytes] = dataclasses.field(default_factory=dict)
    lines: list[str] = dataclasses.field(default_factory=list)
    readonly: set[str] = dataclasses.field(default_factory=set)
    dirs: set[str] = dataclasses.field(default_factory=set)
    readonly_dirs: set[str] = dataclasses.field(default_factory=set)
    programs: tuple[str, ...] = ("KRTRUN.EXE", "KRTTOP.EXE", "KRT.EXE", "SCRDUMP.EXE", "KEYS.EXE", "VIDEO.EXE")
    timeout: float = 60.0
    drives: dict[str, str] = dataclasses.field(default_factory=dict)  # letter: image file on C:
    _runs: int = 0

    def file(self, name: str, data: bytes | str, readonly: bool = False) -> "Scenario":
        if isinstance(data, str):
            data = data.encode("latin-1")
        self.files[name] = data
        if readonly:
            self.readonly.add(name)
        return self

    def disk(self, letter: str, disk: "fat.Disk") -> "Scenario":
        """Mounts a FAT floppy image as drive letter for the whole batch; its
        files come back as Result.disk(letter)."""
        name = f"DISK_{letter.upper()}.IMG"
        self.files[name] = disk.image()
        self.drives[letter.upper()] = name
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
        self.line(command)
        for level in _LEVELS:
            self.line(f"IF ERRORLEVEL {level} GOTO {tag}_{level}")
        self.line(f"ECHO 0 > C:\\ST_{tag}.TXT")
        self.line(f"GOTO {tag}_E")
        for level in _LEVELS:
            self.line(f":{tag}_{level}")
            self.line(f"ECHO {level} > C:\\ST_{tag}.TXT")
            self.line(f"GOTO {tag}_E")
        self.line(f":{tag}_E")
        self._labels[tag] = label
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

    def batch(self, finish: str = "EXIT") -> bytes:
        # Images go before the scenario's lines change PATH, and are let go
        # at the end, so that DOS writes out all it holds of them.
        mount = [f"IMGMOUNT {d} C:\\{name} -t floppy > NUL" for d, name in sorted(self.drives.items())]
        unmount = ["C:", "SET PATH=Z:\\;Z:\\SYSTEM"] + [f"IMGMOUNT -u {d} > NUL" for d in sorted(self.drives)]
        body = ["@ECHO OFF"] + mount + self.lines + (unmount if self.drives else []) + ["ECHO done > C:\\DONE.TXT",
                                                                                     finish]
        return ("\r\n".join(body) + "\r\n").encode("latin-1")

    def stage(self, drive: pathlib.Path, finish: str = "EXIT") -> None:
        """Lays the scenario out in the folder that becomes C:, batch T.BAT included."""
        for name, data in self.program_files().items():
            host_path(drive, name).write_bytes(data)
        for name in sorted(self.dirs | self.readonly_dirs):
            host_path(drive, name).mkdir(parents=True, exist_ok=True)
        for name, data in self.files.items():
            path = host_path(drive, name)
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_bytes(data)
        (drive / "T.BAT").write_bytes(self.batch(finish))

    def program_files(self) -> dict[str, bytes]:
        found = {}
        for name in self.programs:
            for folder in (DIST, TESTBIN):
                path = folder / name
                if path.exists():
                    found[name] = path.read_bytes()
                    break
        return found

    def collect(self, files: dict[str, bytes], backend: str) -> Result:
        """Turns the files a backend read back into a Result."""
        files = {k.upper(): v for k, v in files.items()}
        assert "DONE.TXT" in files, "the batch did not reach its end"
        status = {}
        for tag, label in self._labels.items():
            data = files.get(f"ST_{tag}.TXT")
            assert data is not None, f"no exit status for {label}"
            status[label] = int(data.split()[0])
        screens = {}
        for label in self._screens:
            data = files.get(f"{label.upper()}.SCR")
            assert data is not None, f"no screen dump {label}"
            screens[label] = Screen.parse(data)
        return Result(files, status, screens, backend)


def backends() -> list[str]:
    """The backends to run on: KRT_BACKENDS, comma-separated (default dosbox)."""
    names = os.environ.get("KRT_BACKENDS", "dosbox")
    return [n.strip() for n in names.split(",") if n.strip()]


def run(scenario: Scenario, backend: str = "dosbox") -> Result:
    if backend == "dosbox":
        from . import dosbox

        return dosbox.run(scenario)
    if backend == "dosboxx":
        from . import dosboxx

        return dosboxx.run(scenario)
    raise ValueError(f"unknown backend {backend}")
