"""A scripted session for machines without a display: two pilots, one kept
and one dropped, then the viewer; the screens are printed as text."""

from __future__ import annotations

import sys

from . import bench
from .bench import Scenario


def main() -> int:
    s = Scenario()
    s.line("CLS")
    s.keys("Maverick~y")
    s.line("KRTRUN name=Maverick score=4200 medals=3 country=1 level=2")
    s.screen("kept")
    s.line("CLS")
    s.keys("Goose~n")
    s.line("KRTRUN name=Goose score=9000 medals=1 country=0 level=4")
    s.screen("dropped")
    s.line("CLS")
    s.line("KRTTOP")
    s.screen("viewer")
    result = bench.run(s, "dosbox")
    for label, title in [("kept", "A game kept"), ("dropped", "A game dropped"), ("viewer", "KRTTOP")]:
        screen = result.screens[label]
        print(f"==== {title} " + "=" * (70 - len(title)))
        lines = screen.lines()
        while lines and not lines[-1]:
            lines.pop()
        for row, text in enumerate(lines):
            bright = any(screen.attr(row, c) & 0x08 for c in range(len(text)) if text[c] != " ")
            print(("> " if bright else "  ") + text)
    print("(rows marked > are shown in high intensity)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
