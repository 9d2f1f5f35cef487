"""Command tails: how the programs split them and the tail the game gets."""

from __future__ import annotations


def split_arguments(text: str) -> list[str]:
    """A command tail as the programs split it: blanks and tabs part words,
    double quotes group them and go, a backslash before a quote gives a quote."""
    args, i = [], 0
    while True:
        while i < len(text) and text[i] in " \t":
            i += 1
        if i >= len(text):
            return args
        arg, quoted = "", False
        while i < len(text) and (quoted or text[i] not in " \t"):
            c = text[i]
            i += 1
            if c == "\\" and i < len(text) and text[i] == '"':
                arg += '"'
                i += 1
            elif c == '"':
                quoted = not quoted
            else:
                arg += c
        args.append(arg)


def build_tail(args: list[str]) -> str:
    """The game's tail: each word behind one blank, whole words while they fit in 126."""
    tail = ""
    for a in args:
        if len(tail) + 1 + len(a) > 126:
            break
        tail += " " + a
    return tail
