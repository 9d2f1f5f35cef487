"""How a batch tells each run's exit status: the lines that write it into
a file of its own, and its reading back."""

from __future__ import annotations

import dataclasses


# Exit statuses are read with IF ERRORLEVEL, which means "n or more": exact
# below 21, and bounded above it.
LEVELS = [255, 128, 64, 32, 21] + list(range(20, 0, -1))


def ladder(command: str, tag: str, status_file: str) -> list[str]:
    """Batch lines that run command and write its exit status (as the
    ladder of LEVELS reads it) into status_file; tag makes the labels unique
    within the batch."""
    lines = [command]
    lines += [f"IF ERRORLEVEL {level} GOTO {tag}_{level}" for level in LEVELS]
    lines += [f"ECHO 0 > {status_file}", f"GOTO {tag}_E"]
    for level in LEVELS:
        lines += [f":{tag}_{level}", f"ECHO {level} > {status_file}", f"GOTO {tag}_E"]
    return lines + [f":{tag}_E"]


@dataclasses.dataclass(frozen=True)
class Status:
    """A batch line: runs command and writes its exit status into file, as
    the backend that runs the batch does it (Backend.status_lines); tag
    makes the ladder's labels unique within the batch."""

    command: str
    tag: str
    file: str


def status_of(data: bytes | None) -> int | None:
    """The exit status a ladder wrote, or None when it wrote none."""
    return None if data is None else int(data.split()[0])
