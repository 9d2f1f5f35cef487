"""The DOSes the bench runs on, and everything that differs between them.

A backend is one entry here and one runner module, which lays a Scenario
out as C:, runs its batch headless and hands back the files C: holds
afterwards: run(scenario, backend) -> {path: bytes}, and missing() (why
it cannot run here, or None). No test or helper asks for a backend
by name to decide what to do: each reads the fact it needs from the entry.
What a DOS cannot do at all is named in its entry's lacks, with the reason;
a test that needs it is skipped there with that reason.
"""

from __future__ import annotations

import dataclasses
import importlib
import os
import unittest

from .status import ladder

# What a backend may lack, as tests name it.
SCREEN_ACTIONS = "screen actions"  # Scenario.on_screen: the screen watched, floppies swapped, keys typed
HOST_MOUNT = "MOUNT of a host folder"  # a folder of C: as another drive (a CD-ROM)
READONLY_DIRS = "read-only directories"  # Scenario.dir(readonly=True)
SUBST = "SUBST"  # a built-in SUBST command
RAW_CONSOLE = "console that hands keys over as typed"  # KEYS typed ahead reach the program as they are
GRAPHICS_AT_PROMPT = "graphics mode at the prompt"  # VIDEO mode=13 before a program
RENAME_CURRENT_DIR = "renaming of a current directory"  # a game renaming or removing the start directory
TEXT_43_ROWS = "43-row text mode"  # TEXT8 03 43
OUTPUT_REFUSED = "run with output its shell cannot open"  # > onto a read-only file
BREAK_CHECKS = "Ctrl-C checks at every DOS call"  # BREAK ON acting on a Ctrl-C in the keyboard
WRITE_PROTECT = "write-protected floppies"  # Scenario.disk or Scenario.image with protected=True
CTRL_C_AT_CHILD_END = "a Ctrl-C at a program's end"  # BREAK ON, a Ctrl-C in the keyboard as a program ends
CTRL_P_IN_LINE = "Ctrl-P as a key of a line"  # Ctrl-P typed at the console into a line DOS reads
SILENT_DEVICE = "device that does not answer"  # AUX, whose every write waits out a time-out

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
    config: str  # a DOSBox's configuration before [autoexec]
    # The DOS's own MOUNT and IMGMOUNT commands, by full path; None where
    # there are none: the runner then puts the scenario's floppy images into
    # the machine's drives itself.
    mount: str | None
    imgmount: str | None
    # The batch's last line: EXIT, or a no-op where EXIT does not end the
    # emulator and the runner stops it at the batch's end marker, or the
    # helper that ends the machine.
    finish: str
    # At most this many CALLs of a robustness batch in one session (None: no
    # limit): longer sessions are lost to engine crashes, or outlast their
    # time bound on a slow one.
    calls_per_session: int | None
    # Names DOS refuses as file names that this DOS takes, as its names are
    # the host's, and the file each gives.
    host_names: dict[str, str]
    # Whether a write to a full FAT disk is reported as DOS reports it (a
    # short count, or a failure for a new file without a cluster).
    fat_full_disk: bool
    # Whether a write that does not fit on a full FAT disk writes what fits
    # (and reports that count), rather than nothing.
    full_disk_writes_what_fits: bool = True
    # How the batch writes a command's exit status into a file: None by a
    # ladder of IF ERRORLEVEL lines (exact below 21, bounded above), or a
    # line of this DOS's shell that writes the number itself ({file}).
    status_echo: str | None = None
    # The longest command tail its shell hands over (DOS's own limit is
    # 126 characters), and whether it cuts a longer one to that (or refuses
    # the line).
    longest_tail: int = 126
    cuts_long_tails: bool = True
    # The longest line its shell reads from a batch file, None for no limit
    # met; a longer one ends the batch, or is cut to it.
    longest_batch_line: int | None = None
    cuts_long_batch_lines: bool = False
    # Whether blanks in a file name stay in the 8.3 name DOS stores (ANNA
    # SMITH gives ANNA SMI), rather than being dropped.
    blanks_kept: bool = False
    # Whether, blanks kept, a name that begins with one names no file at all
    # (open and create refuse it) rather than one with the blank first.
    blank_first_refused: bool = False
    # The bulk robustness runs take one case in this many here, and every
    # case at an edge: where a program run costs fifty times what it costs
    # DOSBox 0.74, all of them would not fit in CI's time.
    bulk_share: int = 1
    # Whether C: is a FAT disk, where DOS's own file system answers (a
    # read-only file cannot be deleted either, and a name must be one FAT
    # holds), rather than a folder of the host's.
    fat_c: bool = False
    # The end of the question its shell asks when Ctrl-C ended a program of
    # a batch (the runner answers No, so that the batch goes on), or None.
    break_question: str | None = None
    # The end of DOS's critical-error question where it offers Ignore, and
    # the end that every one of its questions offering Fail shares, as the
    # screen shows them (None where no question is shown).
    critical_question: str | None = None
    critical_fail: str | None = None
    # Whether its FAT driver makes a file whose name holds a byte above 127
    # (measured with DIRDO, whoever asks).
    high_names: bool = True
    # Whether its FAT driver, creating a file anew over one that exists,
    # leaves the old clusters allocated to no file: all that fsck.fat may
    # find on an image it wrote (measured with ECHO x > B:\A.TXT).
    loses_clusters_on_create: bool = False
    # The largest floppy its drives take, in KiB (the machine in QEMU has
    # drives of that size).
    largest_floppy: int = 2880
    # What this DOS cannot do (one of the names above), and why.
    lacks: dict[str, str] = dataclasses.field(default_factory=dict)
    # Where drive A: is the boot floppy: the text the batch shows at its
    # start, waiting for a key, while the runner swaps in the scenario's own
    # A: (DISKWAIT). None where the DOS does not boot from A:.
    boot_swap: str | None = None
    # The batch line that makes DOS report version 2.11 to the programs run
    # after it, or None where this DOS cannot.
    dos_2_command: str | None = None
    # Whether EXEC records a program's path behind its environment as the
    # caller gave it (krt.exe, C:..\krt.exe), rather than as the full path
    # in capitals.
    exec_path_as_given: bool = False

    def missing(self, *needs: str) -> str | None:
        """Why this backend cannot run a test that needs these, or None."""
        why = [f"{self.title} has no {need}: {self.lacks[need]}" for need in needs if need in self.lacks]
        return "; ".join(why) or None

    def require(self, *needs: str) -> None:
        """Skips the test that calls it where this backend lacks one of needs."""
        why = self.missing(*needs)
        if why:
            raise unittest.SkipTest(why)

    def render(self, lines) -> list[str]:
        """Batch lines for this DOS: each Status (scenario.py) as it writes one."""
        out = []
        for line in lines:
            if isinstance(line, str):
                out.append(line)
            elif self.status_echo is not None:
                out += [line.command, self.status_echo.format(file=line.file)]
            else:
                out += ladder(line.command, line.tag, line.file)
        return out

    def image_lines(self, drives: dict[str, str]) -> tuple[list[str], list[str]]:
        """The batch's lines before and after the scenario's own for its
        floppy images (letter: image file on C:). Images are let go at the
        end, so that DOS writes out all it holds of them."""
        if not drives:
            return [], []
        if self.imgmount is not None:
            mount = [f"{self.imgmount} {d} C:\\{name} -t floppy > NUL" for d, name in sorted(drives.items())]
            return mount, ["C:"] + [f"{self.imgmount} -u {d} > NUL" for d in sorted(drives)]
        start = [f"C:\\DISKWAIT A: {self.boot_swap}"] if "A" in drives and self.boot_swap else []
        return start, ["C:"]

    def module(self):
        return importlib.import_module(f".{self.runner}", __package__)

    def available(self) -> bool:
        return self.module().missing() is None

    def run(self, scenario) -> dict[str, bytes]:
        """The files on C: after the scenario's batch, by path below C:."""
        return self.module().run(scenario, self)


NO_MONITOR = "its screen cannot be watched, nor its floppies swapped, while a program runs"
# Measured: a Ctrl-C that SPY21 puts into the keyboard before a close or a
# seek, with BREAK ON, changes nothing.
NO_BREAK_CHECKS = "with BREAK ON it does not look for Ctrl-C at a file call"

TABLE = {b.name: b for b in [
    Backend(
        name="dosbox", title="DOSBox 0.74", runner="dosbox",
        config="[sdl]\noutput=surface\n" + MACHINE_CONFIG,
        mount="Z:\\MOUNT", imgmount="Z:\\IMGMOUNT", finish="EXIT", calls_per_session=None,
        host_names={},
        # Its FAT driver reports a write into a file that has no cluster yet
        # as whole while it writes nothing.
        fat_full_disk=False, high_names=False, loses_clusters_on_create=True, dos_2_command="VER SET 2 11",
        lacks={SCREEN_ACTIONS: NO_MONITOR, BREAK_CHECKS: NO_BREAK_CHECKS,
               WRITE_PROTECT: "its IMGMOUNT mounts no image write-protected"}),
        # Its AUX is a dummy serial port: a write of any length fails after
        # about a second, having written nothing.
    Backend(
        name="dosboxx", title="DOSBox-X", runner="dosboxx",
        # A parallel port: without one this DOS has no PRN or LPT1 device,
        # which every DOS PC has, and a name such as PRN would be a file.
        config=MACHINE_CONFIG + "[parallel]\nparallel1=file\n",
        mount="Z:\\SYSTEM\\MOUNT", imgmount="Z:\\SYSTEM\\IMGMOUNT", finish="REM", calls_per_session=8,
        # In capitals; a tab becomes the code page's glyph for it.
        host_names={"a;b": "A;B", "a|b": "A|B", "tab\there": "TAB\u25cbHERE"},
        fat_full_disk=True, dos_2_command="VER SET 2 11",
        lacks={SCREEN_ACTIONS: NO_MONITOR, BREAK_CHECKS: NO_BREAK_CHECKS,
               # Measured with IMGMOUNT -ro.
               WRITE_PROTECT: "an image mounted read-only refuses new files, but a write into a file "
                              "is reported as done and kept nowhere",
               SILENT_DEVICE: "measured: its engine crashes (RuntimeError: unreachable) at a write to AUX"}),
    Backend(
        name="freedos", title="FreeDOS (QEMU)", runner="freedos",
        config="",
        # A session of forty CALLs takes about half a minute, a few on a
        # busy machine.
        mount=None, imgmount=None, finish="C:\\POWEROFF 21", calls_per_session=40,
        host_names={},
        fat_full_disk=True,
        # Measured on its shell, FreeCOM 0.82pl3: a command tail of 126
        # characters is "Line too long", a batch line of 255 ends the batch.
        longest_tail=125, cuts_long_tails=False, longest_batch_line=254,
        fat_c=True, blanks_kept=True, bulk_share=8,
        # "Terminate batch file 'C:\\T.BAT' (Yes/No/All) ?"
        break_question="(Yes/No/All) ?",
        critical_question="(A)bort, (I)gnore, (R)etry, (F)ail?",
        critical_fail="(A)bort, (I)gnore, (R)etry, (F)ail?",
        lacks={
            HOST_MOUNT: "a real kernel mounts no host folders, and C: is a disk image",
            READONLY_DIRS: "DOS ignores the read-only attribute of a directory, and the disk image "
                           "has no other way to make one unwritable",
            SUBST: "the boot floppy holds the kernel and its shell alone, and SUBST is a program of its own",
            RAW_CONSOLE: "DOS edits a line typed at the console with its own keys (the arrows, F1 to F6, Esc, "
                         "Backspace) and hands over the finished line alone, and a Ctrl-C typed ahead ends the "
                         "program at its next console input or output, before it reads the key",
            GRAPHICS_AT_PROMPT: "its shell hangs when a program returns to it in mode 12h or 13h (it runs into "
                                "video memory at A000h)",
            RENAME_CURRENT_DIR: "the kernel refuses to rename or remove a directory that is the current "
                                "directory of a drive",
            TEXT_43_ROWS: "QEMU's VGA BIOS has no 350-line text mode (INT 10h AX=1201h): the 8x8 font gives "
                          "50 rows",
            OUTPUT_REFUSED: "its shell does not start a program whose redirected output it cannot open",
            SILENT_DEVICE: "QEMU's serial port behind AUX takes every byte at once",
            CTRL_C_AT_CHILD_END: "with BREAK ON, a Ctrl-C in the keyboard as a program ends may hang the "
                                 "machine: one left as a program that another started ends (the same "
                                 "program from the prompt ends as usual; KRTRUN built before its own INT 23h "
                                 "handler hangs alike), and one that reaches the shell as the program ends "
                                 "halts it ('Cannot terminate permanent FreeCOM instance')",
        },
        boot_swap="Bench: drive A: takes the scenario's disk; press a key",
        # Its shell knows %ERRORLEVEL%: one line instead of a ladder, whose
        # GOTOs it would read the batch file again for.
        status_echo="ECHO %ERRORLEVEL% > {file}"),
    Backend(
        name="msdos4", title="MS-DOS 4.00 (QEMU)", runner="msdos4",
        config="",
        mount=None, imgmount=None, finish="C:\\POWEROFF 21", calls_per_session=40,
        host_names={},
        fat_full_disk=True, full_disk_writes_what_fits=False,
        # Measured on its COMMAND.COM: a batch line is cut after 127
        # characters, redirections included, without a word; what is left
        # of the line is the tail, so KRTRUN gets 121 characters at most.
        longest_tail=121, cuts_long_tails=True, longest_batch_line=127, cuts_long_batch_lines=True,
        fat_c=True, blanks_kept=True, blank_first_refused=True, bulk_share=8,
        # "Terminate batch job (Y/N)?"
        break_question="(Y/N)?",
        # "Abort, Retry, Ignore, Fail?", or without Ignore where DOS does
        # not allow it.
        critical_question="Abort, Retry, Ignore, Fail?", critical_fail="Fail?",
        # It knows no 2.88 MB drives: on one, a directory made damages the FAT.
        largest_floppy=1440,
        lacks={
            HOST_MOUNT: "a real kernel mounts no host folders, and C: is a disk image",
            READONLY_DIRS: "DOS ignores the read-only attribute of a directory, and the disk image "
                           "has no other way to make one unwritable",
            RAW_CONSOLE: "DOS edits a line typed at the console with its own keys and hands over the "
                         "finished line alone",
            GRAPHICS_AT_PROMPT: "after a program leaves mode 13h its shell never reaches the batch's next line",
            RENAME_CURRENT_DIR: "the kernel refuses to rename or remove a directory that is the current "
                                "directory of a drive",
            TEXT_43_ROWS: "QEMU's VGA BIOS has no 350-line text mode (INT 10h AX=1201h): the 8x8 font gives "
                          "50 rows",
            OUTPUT_REFUSED: "its shell does not start a program whose redirected output it cannot open",
            CTRL_P_IN_LINE: "the console takes Ctrl-P as the switch of its printer echo, and the line never "
                            "gets it",
            CTRL_C_AT_CHILD_END: "with BREAK ON, a Ctrl-C left in the keyboard as a program that another "
                                 "started ends brings its shell's 'Terminate batch job (Y/N)?', and after N the "
                                 "machine hangs (the same program from the prompt ends as usual)",
            SILENT_DEVICE: "QEMU's serial port behind AUX takes every byte at once",
        },
        boot_swap="Bench: drive A: takes the scenario's disk; press a key",
        exec_path_as_given=True),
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
