"""The program directory and base name the programs take from their path."""

from __future__ import annotations


def location(program_path: str, own_name: str) -> tuple[str, str]:
    """The program directory (ending in a backslash, or empty for the current
    one) and the base name: cut at the first dot, split at the backslash
    before it; a directory of dots alone ("." or "..", behind a drive or
    not) holds no cut; the current directory when the directory cannot take
    krt.sco within 64 characters."""
    if not program_path or len(program_path) > 128:
        return "", own_name
    parts = program_path.split("\\")
    cut, at = program_path, 0
    for k, part in enumerate(parts):
        name = part[2:] if k == 0 and part[1:2] == ":" else part
        if k < len(parts) - 1 and name and name.strip(".") == "":
            at += len(part) + 1
            continue
        if "." in part:
            cut = program_path[:at + part.index(".")]
            break
        at += len(part) + 1
    slash = cut.rfind("\\")
    directory, base = cut[:slash + 1], cut[slash + 1:][:8] or own_name
    if len(directory) + 7 > 64:
        directory = ""
    return directory, base
