"""The DOSes the bench runs on, and everything that differs between them.

A backend is one entry here and one runner module, which lays a Scenario
out as C:, runs its batch headless and hands back the files C: holds
afterwards: run(scenario, backend) -> {path: bytes}, and available(). No
test or helper asks for a backend by name to decide what to do: each reads
the fact it needs from the entry.
"""

from __future__ import annotations

import dataclasses
import importlib
import os
import unittest

# The machine every DOS emulates: a VGA PC with 16 MiB, as fast as the host
# allows, without sound. Each entry adds its own sections; the runner adds
# [autoexec].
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


@dataclasses.dataclass(frozen=True)
class Backend:
    name: str  # as KRT_BACKENDS and the CTest entries name it
    title: str
    runner: str  # the module (in this package) that runs a scenario
    config: str  # the configuration before [autoexec]
    mount: str  # the DOS's own MOUNT and IMGMOUNT commands, by full path
    imgmount: str
    # The batch's last line: EXIT, or a no-op where EXIT does not end the
    # emulator and the runner stops it at the batch's end marker.
    finish: str
    # At most this many CALLs of a robustness batch in one session (None: no
    # limit): longer sessions are lost to engine crashes.
    calls_per_session: int | None
    # Names DOS refuses as file names that this DOS takes, as its names are
    # the host's, and the file each gives.
    host_names: dict[str, str]
    # Whether a write to a full FAT disk is reported as DOS reports it (a
    # short count, or a failure for a new file without a cluster).
    fat_full_disk: bool
    # The batch line that makes DOS report version 2.11 to the programs run
    # after it, or None where this DOS cannot.
    dos_2_command: str | None

    def module(self):
        return importlib.import_module(f".{self.runner}", __package__)

    def available(self) -> bool:
        return self.module().available()

    def run(self, scenario) -> dict[str, bytes]:
        """The files on C: after the scenario's batch, by path below C:."""
        return self.module().run(scenario, self)


TABLE = {b.name: b for b in [
    Backend(
        name="dosbox", title="DOSBox 0.74", runner="dosbox",
        config="[sdl]\noutput=surface\n" + MACHINE_CONFIG,
        mount="Z:\\MOUNT", imgmount="Z:\\IMGMOUNT", finish="EXIT", calls_per_session=None,
        host_names={},
        # Its FAT driver reports a write into a file that has no cluster yet
        # as whole while it writes nothing, and loses a file's clusters when
        # a program creates it anew over the old one.
        fat_full_disk=False, dos_2_command="VER SET 2 11"),
    Backend(
        name="dosboxx", title="DOSBox-X", runner="dosboxx",
        # A parallel port: without one this DOS has no PRN or LPT1 device,
        # which every DOS PC has, and a name such as PRN would be a file.
        config=MACHINE_CONFIG + "[parallel]\nparallel1=file\n",
        mount="Z:\\SYSTEM\\MOUNT", imgmount="Z:\\SYSTEM\\IMGMOUNT", finish="REM", calls_per_session=8,
        # In capitals; a tab becomes the code page's glyph for it.
        host_names={"a;b": "A;B", "a|b": "A|B", "tab\there": "TAB\u25cbHERE"},
        fat_full_disk=True, dos_2_command="VER SET 2 11"),
]}


def get(name: str) -> Backend:
    try:
        return TABLE[name]
    except KeyError:
        raise ValueError(f"unknown backend {name!r}: one of {', '.join(TABLE)}") from None


def chosen() -> list[Backend]:
    """The backends to run on: KRT_BACKENDS, comma-separated (default dosbox)."""
    names = os.environ.get("KRT_BACKENDS", "dosbox")
    return [get(n.strip()) for n in names.split(",") if n.strip()]


def only() -> Backend:
    """The one backend bulk runs take (KRT_BACKENDS)."""
    picked = chosen()
    if len(picked) != 1:
        raise unittest.SkipTest("bulk runs take one backend at a time: set KRT_BACKENDS to one")
    return picked[0]


if __name__ == "__main__":
    # For the build: the names of every backend, one CTest entry each.
    print(";".join(TABLE))
