"""Runner of MS-DOS 4.00 in QEMU (the machine: qemu_machine.py).

Its boot floppy is MSDOS4_DISK, or msdos4/msdos4-1440k.img in the shared
folder beside the checkout (how it was made: its README there).
"""

from __future__ import annotations

from . import hard_disk, qemu_machine

KERNEL = qemu_machine.Kernel(
    title="MS-DOS 4.00 boot floppy", variable="MSDOS4_DISK", shared="msdos4/msdos4-1440k.img",
    # It takes only the cluster size, root entries and FAT size from the
    # partition's boot sector, and those only behind an OEM name it trusts;
    # the rest it assumes, one reserved sector among it.
    disk=hard_disk.Layout(reserved=1, oem=b"MSDOS4.0"),
    # Not built into its shell, unlike the DOSBoxes'.
    tools=("SUBST.EXE",))


def missing() -> str | None:
    """Why this backend cannot run here, or None when it can."""
    return qemu_machine.missing(KERNEL)



def run(scenario, backend) -> dict[str, bytes]:
    return qemu_machine.run(KERNEL, scenario, backend)
