"""Memory kept by KRTRUN while the game runs, measured in DOSBox 0.74
(and, where they can run, in DOSBox-X, on FreeDOS and on MS-DOS 4.00
beside it).

The stand-in game logs the largest free memory block it sees. Started
straight from the prompt and started by KRTRUN, with the same environment
(made to size by ENVRUN) and the same allocation strategy (set by STRAT
around each run), the difference is what the shell keeps. The parts are
read from the build: image and BSS sizes, the 4096-byte stack, the PSP
and the memory control block in front of its block. The shell's own
environment block goes back before the game; what is left of it, if
anything, is the rest.

The layouts: first fit with a small and a large environment, best fit,
last fit, and the game found far along PATH (a short and a long path),
where its environment copy is larger than the shell's.
"""

from __future__ import annotations

import sys

import bench
from bench import DIST, Scenario, backends

STACK = 4096
PSP = 256
MCB = 16
TARGET = 9440
ENVIRONMENTS = {"small": 300, "large": 4096}
FAR = "GAMES\\FLIGHT\\SIMULATE\\KRT"
FARTHER = "GAMES\\FLIGHT\\SIMULATE\\COMBAT\\PILOTS\\SEASON\\KRT"
# label: (strategy: 0 first, 1 best, 2 last fit; environment bytes; the
# directory the game lies in, on PATH, or "" for the current one)
LAYOUTS = {
    "first fit, 300-byte env": (0, 300, ""),
    "first fit, 4096-byte env": (0, 4096, ""),
    "best fit": (1, 300, ""),
    "last fit": (2, 300, ""),
    "game far along PATH": (0, 300, FAR),
    "game farther along PATH": (0, 300, FARTHER),
}
# What the shell must hold however small its code: the score table (12
# entries of 58 bytes), the game record, the slot name, the score file's
# path and the base name. The 512-byte buffer of redirected output is not
# held while the game runs.
REQUIRED_DATA = 12 * 58 + 65 + 65 + 65 + 9


def measure(backend: str = "dosbox") -> dict[str, dict[str, int]]:
    """Each layout's log figures. The game in the current directory and the
    game on PATH only are two sessions: the shell looks in the current
    directory first."""
    figures = {}
    for on_path in (False, True):
        s = Scenario(programs=("KRTRUN.EXE", "ENVRUN.EXE", "STRAT.EXE"))
        s.file("IN.TXT", "\r\n")
        chosen = {n: l for n, l in LAYOUTS.items() if bool(l[2]) == on_path}
        for k, (label, (strategy, size, folder)) in enumerate(chosen.items()):
            where = f"C:\\{folder}\\KRT.EXE" if folder else "C:\\KRT.EXE"
            s.file(where[3:], bench.program("KRT.EXE"))
            if folder:
                s.line(f"SET PATH=C:\\{folder}")
            envrun = f"STRAT {strategy} C:\\ENVRUN.EXE" if strategy else "ENVRUN"
            s.run(f"{envrun} {size} {where} log=P{k}.LOG", f"prompt{k}")
            s.run(f"{envrun} {size} C:\\KRTRUN.EXE log=S{k}.LOG < IN.TXT > OUT{k}.TXT", f"shell{k}")
        result = bench.run(s, backend)
        for k, label in enumerate(chosen):
            prompt = result.game_log(f"P{k}.LOG")
            shell = result.game_log(f"S{k}.LOG")
            assert prompt and shell, f"the game did not log: {label}"
            figures[label] = {
                "free_prompt": int(prompt["free"]),
                "free_shell": int(shell["free"]),
                "env_strings": int(shell["envsize"]),
                "env_block": int(shell["envblock"]),
            }
    return figures


def main() -> int:
    sym = bench.symbols("krtrun.elf")
    exe = (DIST / "KRTRUN.EXE").stat().st_size
    top = (DIST / "KRTTOP.EXE").stat().st_size
    resident_image = sym["__image_end"] - 0x100
    globals_size = (sym["__bss_end"] + 15) // 16 * 16 - sym["__image_end"]
    startup = sym["__startup_end"] - sym["__startup_start"]
    block = sym["__resident_top"]  # the segment base is the PSP
    try:
        figures = measure()
    except Exception as exc:  # the bench fails only when it cannot measure
        print(f"could not measure: {exc}", file=sys.stderr)
        return 1

    small_large = {"small": "first fit, 300-byte env", "large": "first fit, 4096-byte env"}
    rows = []
    for label in ENVIRONMENTS:
        f = figures[small_large[label]]
        footprint = f["free_prompt"] - f["free_shell"]
        floor = PSP + STACK + REQUIRED_DATA + MCB
        rows.append({
            "footprint (measured)": footprint,
            "  PSP": PSP,
            "  program image kept (code, data)": resident_image,
            "  globals (BSS)": globals_size,
            "  stack": STACK,
            "  memory control block": MCB,
            "  environment block kept, and the rest": footprint - block - MCB,
            "floor": floor,
            "above the floor": footprint - floor,
        })
    print(f"KRTRUN.EXE {exe} bytes, KRTTOP.EXE {top} bytes; KRTRUN's start-up part, "
          f"given back before the game: {startup} bytes")
    print()
    head = f"{'bytes, DOSBox 0.74, first fit':<46}" + "".join(f"{f'{size}-byte env':>16}"
                                                              for size in ENVIRONMENTS.values())
    print(head)
    print("-" * len(head))
    for key in rows[0]:
        print(f"{key:<46}" + "".join(f"{r[key]:>16}" for r in rows))
    print()

    # Every layout on every DOS that can run here. DOSBox-X gives every
    # environment block about 1 KiB more room, so its free memory differs.
    columns = {"dosbox": figures}
    titles = {"dosbox": backends.get("dosbox").title}
    for name in ("dosboxx", "freedos", "msdos4"):
        backend = backends.get(name)
        if not backend.available():
            print(f"{backend.title}: not run ({backend.module().missing()})")
            continue
        try:
            columns[name] = measure(name)
            titles[name] = backend.title
        except Exception as exc:
            print(f"{backend.title}: could not measure ({exc})")
    head = f"{'footprint, bytes':<30}" + "".join(f"{titles[n]:>20}" for n in columns)
    print(head)
    print("-" * len(head))
    worst = 0
    for label in LAYOUTS:
        cells = []
        for n in columns:
            f = columns[n][label]
            footprint = f["free_prompt"] - f["free_shell"]
            worst = max(worst, footprint)
            cells.append(f"{footprint:>20}")
        print(f"{label:<30}" + "".join(cells))
    print()
    print(f"target, at most {TARGET} bytes in every layout: {'met' if worst <= TARGET else 'NOT met'} "
          f"(largest {worst}, {TARGET - worst:+d})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
