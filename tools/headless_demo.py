"""The demo for machines without a display: a scripted session in DOSBox,
its screens printed as text, highlighted rows marked.

Four earlier games fill the list; then Maverick, a new pilot, flies the
stand-in's sortie and keeps it (a new best), Goose flies a better one and
drops it, and KRTTOP shows the list. The keys come from redirected input, so
the session needs neither a keyboard nor a display.

    python3 -m tools.headless_demo            print the screens
    python3 -m tools.headless_demo --dumps D  also write them to D/*.SCR
"""

from __future__ import annotations

import argparse
import pathlib
import sys

import bench
from bench import Scenario, Screen, backends

# Earlier games, played without a slot name (so always kept), by the stand-in's
# test words: name, score, medals, country, level.
EARLIER = [
    ("Iceman", 1050, 2, 0, 3),
    ("Viper", 900, 1, 2, 4),
    ("Jester", 650, 1, 1, 1),
    ("Hollywood", 400, 0, 0, 0),
]

# The two pilots of the session: slot name, pilot name, theatre, difficulty,
# the three moves, the answer to the keep question.
PILOTS = [
    ("kept", "Maverick", "Maverick", "1", "2", "gee", "y"),
    ("dropped", "Goose", "Goose", "0", "4", "fff", "n"),
]

TITLES = {
    "kept": "Maverick, a new pilot, flies a sortie and keeps it",
    "dropped": "Goose flies a better one and drops it",
    "viewer": "KRTTOP, the list on its own",
}


def session() -> Scenario:
    s = Scenario(programs=("KRTRUN.EXE", "KRTTOP.EXE", "KRT.EXE", "SCRDUMP.EXE"))
    s.file("NONAME.TXT", "\r\n")
    for name, score, medals, country, level in EARLIER:
        s.run(f"KRTRUN name={name} score={score} medals={medals} country={country} level={level}"
              " < NONAME.TXT > NUL", f"earlier {name}")
    for label, slot, pilot, theatre, level, moves, answer in PILOTS:
        # The slot name for KRTRUN, the pilot's name, theatre and difficulty
        # for the game, its moves and the key that lands, then the answer.
        s.file(f"{label.upper()}.TXT", f"{slot}\r\n{pilot}\r\n{theatre}{level}{moves} {answer}")
        s.line("CLS")
        s.run(f"KRTRUN play < {label.upper()}.TXT", label)
        s.screen(label)
    s.line("CLS")
    s.run("KRTTOP", "viewer")
    s.screen("viewer")
    return s


def bright(screen: Screen, row: int) -> bool:
    """True when a visible character of the row is in high intensity."""
    return any(screen.attr(row, c) & 0x08 for c in range(screen.columns) if screen.char(row, c) != " ")


def screen_text(screen: Screen) -> list[str]:
    lines = screen.lines()
    while lines and not lines[-1]:
        lines.pop()
    return [("> " if bright(screen, row) else "  ") + text for row, text in enumerate(lines)]


def main(argv: list[str]) -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--dumps", type=pathlib.Path, help="write the screen dumps (*.SCR) here")
    args = parser.parse_args(argv)
    if not backends.get("dosbox").available():
        print("DOSBox is not installed: run script/bootstrap.", file=sys.stderr)
        return 1

    scenario = session()
    result = bench.run(scenario, "dosbox")

    print("KRTRUN demo in DOSBox, without a display. Earlier games put "
          + ", ".join(e[0] for e in EARLIER) + " into the list.")
    for label, slot, pilot, theatre, level, moves, answer in PILOTS:
        typed = f"name {slot}, pilot {pilot}, theatre {theatre}, difficulty {level}, moves {moves.upper()}, keep {answer}"
        print()
        print(f"==== {TITLES[label]} ({typed}); status {result.status[label]}")
        print("\n".join(screen_text(result.screens[label])))
    print()
    print(f"==== {TITLES['viewer']}; status {result.status['viewer']}")
    print("\n".join(screen_text(result.screens["viewer"])))
    print()
    print("Rows marked > are shown in high intensity. script/play opens the same in a")
    print("DOSBox window when a display is available.")

    if args.dumps:
        args.dumps.mkdir(parents=True, exist_ok=True)
        for label in result.screens:
            (args.dumps / f"{label}.scr").write_bytes(result.file(f"{label}.SCR"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
