"""Runner of the FreeDOS kernel in QEMU (the machine: qemu_machine.py).

Its boot floppy is FREEDOS_DISK, or freedos/freedos-boot-1440k.img in the
shared folder beside the checkout.
"""

from __future__ import annotations

from . import qemu_machine

KERNEL = qemu_machine.Kernel(
    title="FreeDOS boot floppy", variable="FREEDOS_DISK", shared="freedos/freedos-boot-1440k.img")


def missing() -> str | None:
    """Why this backend cannot run here, or None when it can."""
    return qemu_machine.missing(KERNEL)



def run(scenario, backend) -> dict[str, bytes]:
    return qemu_machine.run(KERNEL, scenario, backend)
