"""A DOS kernel booted from a floppy in QEMU (TCG, no display), with the
scenario's folder on a FAT16 hard-disk image as C:: the machine that the
runners of the real kernels (freedos.py, msdos4.py) share, each naming its
Kernel.

The boot floppy is test equipment and stays outside the repository: it is
the file the kernel's environment variable names, or its file in the shared
folder beside the checkout. Each run boots a copy of it whose AUTOEXEC.BAT
runs C:\\T.BAT and then ends the machine, in case the batch stops before
its own end (POWEROFF, through QEMU's isa-debug-exit port). Before the
batch it writes a mark to QEMU's debug console: a machine that hangs or
ends without it never reached the batch (a FreeDOS boot in CI once
stopped in the kernel's start with a FAT error; none did in 2,600 boots
here, under load), no program of the scenario ran, and the machine is
booted again, at the latest BOOT_WAIT seconds after it started rather
than at the scenario's own time bound. A failure after the mark is the scenario's and is never retried.
The scenario's floppies are QEMU's floppy drives; drive A: holds the boot
floppy until the batch has started, and the scenario's own A: is swapped
in then (see Backend.boot_swap). The screen actions of a scenario are
carried out through QEMU's monitor. Files come back from the hard disk by
the names DOS wrote (fat_tree.py), images as QEMU left them.
"""

from __future__ import annotations

import dataclasses
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time

from . import hard_disk
from .scenario import BENCHBIN, ROOT, Hang, Scenario, ScreenAction
from .qemu_monitor import Monitor


@dataclasses.dataclass(frozen=True)
class Kernel:
    """What one DOS needs of the machine."""

    title: str  # its boot floppy's, in messages: "FreeDOS boot floppy"
    variable: str  # the environment variable that names the floppy
    shared: str  # the floppy's path in the shared folder beside the checkout
    # How the hard disk's volume is made for this kernel.
    disk: hard_disk.Layout = hard_disk.Layout()
    # The DOS's own programs, from its boot floppy, that scenarios call as
    # commands (SUBST): the runner puts them on C:'s root, and takes them
    # away again.
    tools: tuple[str, ...] = ()


# The bench's helpers the runner puts on C: itself, and takes away again.
HELPERS = ("POWEROFF.EXE", "DISKWAIT.EXE")
# The machine: 16 MiB, no network card (its ROM would slow the boot), the
# isa-debug-exit port the batch ends it through. The hard disk is a virtio
# disk, which the BIOS serves as drive 80h: on the IDE channel, about one
# boot in thirty on a busy machine hung in the BIOS as the kernel probed it.
MACHINE = ["-accel", "tcg", "-display", "none", "-m", "16", "-nic", "none", "-serial", "none",
           "-device", "isa-debug-exit,iobase=0xf4,iosize=1", "-boot", "a", "-debugcon", "file:debugcon.log"]
# Run from the boot floppy before the batch: MOV AL,'B'; OUT E9h,AL (QEMU's
# debug console); then its own memory block's name cleared (MOV AX,CS; DEC AX;
# MOV ES,AX; MOV DI,8; XOR AX,AX; MOV CX,4; CLD; REP STOSW), as MS-DOS 4.00
# leaves a freed block's name in place and the next program's environment
# block would carry it; MOV AX,4C00h; INT 21h.
BOOT_MARK = bytes([0xB0, ord("B"), 0xE6, 0xE9, 0x8C, 0xC8, 0x48, 0x8E, 0xC0, 0xBF, 0x08, 0x00, 0x31, 0xC0,
                   0xB9, 0x04, 0x00, 0xFC, 0xF3, 0xAB, 0xB8, 0x00, 0x4C, 0xCD, 0x21])
# Boots of one run, the first among them.
BOOTS = 3
# Seconds a boot may take to reach the mark before it counts as stopped:
# both kernels reach it within a few seconds even on a loaded host.
BOOT_WAIT = 30.0
FLOPPY_DRIVES = ("A", "B")
# QEMU's floppy drive types by the largest disk they read (Backend.largest_floppy):
# a 2.88 MB drive reads every 3.5-inch disk.
FLOPPY_TYPES = {1440: "144", 2880: "288"}
# Waiting for a screen action's text, the screen is read this often.
POLL = 0.05
# POWEROFF n ends QEMU with status 2n+1: n is the entry's (its finish line)
# at the batch's end, STOPPED_EARLY from the boot floppy's AUTOEXEC.BAT
# when the batch stopped before its end. Not 0: QEMU's own failures end it
# with 1.
STOPPED_EARLY = 22


def boot_floppy(kernel: Kernel) -> pathlib.Path:
    given = os.environ.get(kernel.variable)
    return pathlib.Path(given) if given else ROOT.parent / "shared" / kernel.shared


def missing(kernel: Kernel) -> str | None:
    """Why a backend of this kernel cannot run here, or None when it can."""
    if shutil.which("qemu-system-i386") is None:
        return "qemu-system-i386 is not installed (Debian's qemu-system-x86)"
    for tool in ("mkfs.fat", "mcopy"):
        if shutil.which(tool) is None:
            return f"{tool} is not installed"
    floppy = boot_floppy(kernel)
    if not floppy.is_file():
        if os.environ.get(kernel.variable):
            return f"no {kernel.title}: {kernel.variable} names {floppy}, which is no file"
        return f"no {kernel.title}: {kernel.variable} is not set and {floppy} does not exist"
    return None


def _floppy_copy(kernel: Kernel, top: pathlib.Path) -> pathlib.Path:
    boot = top / "BOOT.IMG"
    shutil.copyfile(boot_floppy(kernel), boot)
    boot.chmod(0o644)
    autoexec = top / "AUTOEXEC.BAT"
    autoexec.write_bytes(f"@ECHO OFF\r\nBOOTED\r\nC:\r\nCALL T.BAT\r\nC:\\POWEROFF {STOPPED_EARLY}\r\n".encode())
    mark = top / "BOOTED.COM"
    mark.write_bytes(BOOT_MARK)
    subprocess.run(["mcopy", "-o", "-i", str(boot), str(autoexec), str(mark), "::"], check=True,
                   env=dict(os.environ, MTOOLS_SKIP_CHECK="1"), stdin=subprocess.DEVNULL, capture_output=True)
    return boot


def _drive_options(backend, index: int, image: pathlib.Path | None, protected: bool) -> list[str]:
    name = f"fd{index}"
    medium = f",format=raw,file={image.name}" if image is not None else ""
    medium += ",readonly=on" if protected else ""
    return ["-drive", f"if=none,id={name}{medium}",
            "-device", f"floppy,unit={index},drive={name},drive-type={FLOPPY_TYPES[backend.largest_floppy]}"]


def _screen_text(screen: bytes) -> str:
    columns = screen[1] or 80
    cells = screen[4:]
    return "\n".join(cells[2 * r * columns:2 * (r + 1) * columns:2].decode("cp437").rstrip()
                     for r in range(len(cells) // (2 * columns)))


def _before_cursor(screen: bytes) -> str:
    """The text on the cursor's row up to the cursor, blanks behind it dropped."""
    columns = screen[1] or 80
    row, col = screen[2], screen[3]
    return screen[4 + 2 * row * columns:4 + 2 * (row * columns + min(col, columns)):2].decode("cp437").rstrip()


def _lay_out(kernel: Kernel, scenario: Scenario, backend,
            top: pathlib.Path) -> tuple[pathlib.Path, dict[str, pathlib.Path], list[str]]:
    """C: as a disk image made from the staged folder, the floppy images
    beside it; (the disk, the images by name, the helpers put on C:)."""
    drive = top / "c"
    drive.mkdir()
    scenario.stage(drive, backend)
    # Floppy images are the machine's drives, not files on C:.
    images = {}
    for name in sorted(scenario.floppies):
        images[name] = top / name
        (drive / name).replace(images[name])
    ours = [h for h in HELPERS if not (drive / h).exists()]
    for helper in ours:
        shutil.copyfile(BENCHBIN / helper, drive / helper)
    tools = [t for t in kernel.tools if not (drive / t).exists()]
    for tool in tools:
        subprocess.run(["mcopy", "-i", str(boot_floppy(kernel)), f"::{tool}", str(drive / tool)], check=True,
                       env=dict(os.environ, MTOOLS_SKIP_CHECK="1"), stdin=subprocess.DEVNULL, capture_output=True)
    ours += tools
    hd = top / "HD.IMG"
    hard_disk.make(hd, drive, scenario.readonly, kernel.disk)
    return hd, images, ours


def _drives(scenario: Scenario, backend, boot: pathlib.Path,
            images: dict[str, pathlib.Path]) -> tuple[dict[str, pathlib.Path], list[ScreenAction]]:
    """The image each floppy drive starts with, and the screen actions: the
    scenario's, the swap of its own A: for the boot floppy first, the
    shell's question after a Ctrl-C answered whenever it comes."""
    actions = list(scenario.actions)
    if backend.break_question:
        actions.append(ScreenAction(backend.break_question, keys="n", optional=True, repeat=True))
    first = {"A": boot}
    for letter, name in scenario.drives.items():
        if letter not in FLOPPY_DRIVES:
            raise ValueError(f"a floppy in drive {letter}: the machine has drives {', '.join(FLOPPY_DRIVES)}")
        if letter == "A":
            actions.insert(0, ScreenAction(backend.boot_swap, drive="A", image=name, keys=" "))
        else:
            first[letter] = images[name]
    return first, actions


def _command(backend, hd: pathlib.Path, first: dict[str, pathlib.Path], actions: list[ScreenAction],
             protected: set[str]) -> list[str]:
    command = ["qemu-system-i386", *MACHINE, "-monitor", "unix:monitor.sock,server,nowait",
               "-drive", f"if=virtio,format=raw,file={hd.name}"]
    for index, letter in enumerate(FLOPPY_DRIVES):
        if letter in first or any(a.drive == letter for a in actions):
            image = first.get(letter)
            command += _drive_options(backend, index, image, image is not None and image.name in protected)
    return command


class NotBooted(Exception):
    """The machine hung or ended before its batch started."""


def run(kernel: Kernel, scenario: Scenario, backend) -> dict[str, bytes]:
    """The files on C: after the scenario's batch ran on this kernel (see
    Backend.run)."""
    for boot in range(1, BOOTS + 1):
        try:
            return _run_once(kernel, scenario, backend)
        except NotBooted as failed:
            if boot == BOOTS:
                cause = failed.__cause__
                raise type(cause)(f"{backend.title}: none of {BOOTS} boots reached the batch; the last: "
                                  f"{cause}") from None
            print(f"{backend.title}: boot {boot} of {BOOTS} never reached the batch, booting again: "
                  f"{failed.__cause__}", file=sys.stderr, flush=True)


def _run_once(kernel: Kernel, scenario: Scenario, backend) -> dict[str, bytes]:
    with tempfile.TemporaryDirectory(prefix=f"krt-{backend.name}-") as tmp:
        top = pathlib.Path(tmp)
        hd, images, ours = _lay_out(kernel, scenario, backend, top)
        first, actions = _drives(scenario, backend, _floppy_copy(kernel, top), images)
        try:
            screens = _session(_command(backend, hd, first, actions, scenario.protected), top, scenario, backend,
                               actions, images)
        except AssertionError as failed:
            if not _booted(top):
                raise NotBooted() from failed
            raise
        out = hard_disk.read(hd)
        for helper in ours:
            out.pop(helper, None)
        for name, path in images.items():
            out[name] = path.read_bytes()
        out.update(screens)
        return out


def _booted(top: pathlib.Path) -> bool:
    """Whether the machine run in top has written the boot floppy's mark."""
    mark = top / "debugcon.log"
    return mark.is_file() and b"B" in mark.read_bytes()


def _session(command, top, scenario, backend, actions, images) -> dict[str, bytes]:
    """Runs the machine to its end, carrying out the actions; the screens
    they keep, as files named by their labels."""
    kept = {}
    machine = subprocess.Popen(command, cwd=top, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE)
    started = time.monotonic()
    deadline = started + scenario.timeout
    monitor = None
    booted = False

    def connect() -> Monitor:
        return Monitor(top / "monitor.sock", top, lambda: machine.poll() is None)

    def stopped() -> bool:
        """Whether the boot has not reached the mark within BOOT_WAIT seconds."""
        nonlocal booted
        booted = booted or _booted(top)
        return not booted and time.monotonic() > started + BOOT_WAIT

    def not_booted(screen: bytes) -> Hang:
        return Hang(f"{backend.title}: the boot did not reach the batch within {BOOT_WAIT} s; the screen:\n"
                    f"{_screen_text(screen)}")

    try:
        if actions:
            monitor = connect()
        pending = list(actions)
        # After an action, none is carried out until the cursor has moved
        # or the screen has changed: the keys it typed may not have been
        # read yet.
        fired = None
        while pending:
            try:
                screen = monitor.screen()
            except (OSError, RuntimeError) as lost:
                # The monitor goes with the machine as it ends.
                try:
                    machine.wait(5)
                except subprocess.TimeoutExpired:
                    raise lost from None
                screen = None
            if screen is None or machine.poll() is not None:
                required = [a.text for a in pending if not a.optional]
                if required:
                    raise AssertionError(f"{backend.title} ended before the screen showed {required}")
                break
            before = _before_cursor(screen)
            # Moved, or the same place on a screen that scrolled (a prompt
            # again on the bottom row): the whole screen is compared.
            if fired is not None and fired != screen:
                fired = None
            action = next((a for a in pending if before.endswith(a.text.rstrip())), None) if fired is None else None
            if action is None:
                if stopped():
                    raise not_booted(screen)
                if time.monotonic() > deadline:
                    raise Hang(f"{backend.title}: {[a.text for a in pending]} did not show within "
                               f"{scenario.timeout} s; the screen:\n{_screen_text(screen)}")
                time.sleep(POLL)
                continue
            if not action.repeat:
                pending.remove(action)
            fired = screen
            if action.label:
                kept[f"{action.label.upper()}.SCR"] = screen
            if action.drive and action.image is None:
                monitor.eject(f"fd{FLOPPY_DRIVES.index(action.drive)}")
            elif action.drive:
                monitor.change(f"fd{FLOPPY_DRIVES.index(action.drive)}", images[action.image],
                               action.image in scenario.protected)
            if action.pause:
                time.sleep(action.pause)
            if action.keys:
                monitor.type(action.keys)
        # To the machine's end; until the mark shows, the boot is watched.
        while machine.poll() is None:
            if time.monotonic() > deadline:
                monitor = monitor or connect()
                raise Hang(f"{backend.title} did not finish within {scenario.timeout} s; the screen:\n"
                           f"{_screen_text(monitor.screen())}")
            if stopped():
                monitor = monitor or connect()
                raise not_booted(monitor.screen())
            try:
                machine.wait(POLL if not booted else max(0.0, deadline - time.monotonic()))
            except subprocess.TimeoutExpired:
                pass
    finally:
        if monitor is not None:
            monitor.close()
        if machine.poll() is None:
            machine.kill()
        machine.wait()
        error = machine.stderr.read().decode(errors="replace").strip()
        machine.stderr.close()
    ended = {2 * int(backend.finish.split()[-1]) + 1, 2 * STOPPED_EARLY + 1}
    if machine.returncode not in ended:
        raise AssertionError(f"{backend.title}: QEMU ended with {machine.returncode}: {error}")
    return kept
