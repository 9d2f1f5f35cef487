"""Memory kept by KRTRUN while the game runs, measured in DOSBox 0.74
(and, where they can run, in DOSBox-X and on FreeDOS beside it).

The stand-in game logs the largest free memory block it sees. Started
straight from the prompt and started by KRTRUN, with the same environment
(made to size by ENVRUN), the difference is what the shell keeps. The
parts are read from the build: image and BSS sizes, the 4096-byte stack,
the PSP and the memory control block in front of its block. The shell's
own environment block goes back before the game where DOS can put the
game's copy in its place; what is left of it, if anything, is the rest.
"""

from __future__ import annotations

import sys

import bench
from bench import DIST, Scenario, backends

STACK = 4096
PSP = 256
MCB = 16
TARGET = 9456
ENVIRONMENTS = {"small": 300, "large": 4096}
# What the shell must hold however small its code: the score table (12
# entries of 58 bytes), the game record, the slot name, the score file's
# path and the base name. The 512-byte buffer of redirected output is not
# held while the game runs.
REQUIRED_DATA = 12 * 58 + 65 + 65 + 65 + 9


def measure(backend: str = "dosbox") -> dict[str, dict[str, int]]:
    s = Scenario(programs=("KRTRUN.EXE", "KRT.EXE", "ENVRUN.EXE"))
    s.file("IN.TXT", "\r\n")
    for label, size in ENVIRONMENTS.items():
        s.run(f"ENVRUN {size} C:\\KRT.EXE log=P_{label}.LOG", f"prompt_{label}")
        s.run(f"ENVRUN {size} C:\\KRTRUN.EXE log=S_{label}.LOG < IN.TXT > OUT_{label}.TXT", f"shell_{label}")
    result = bench.run(s, backend)
    figures = {}
    for label in ENVIRONMENTS:
        prompt = result.game_log(f"P_{label}.LOG")
        shell = result.game_log(f"S_{label}.LOG")
        assert prompt and shell, f"the game did not log with the {label} environment"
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

    labels = list(ENVIRONMENTS)
    rows = []
    for label in labels:
        f = figures[label]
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
    head = f"{'bytes':<46}" + "".join(f"{f'{ENVIRONMENTS[l]}-byte env':>16}" for l in labels)
    print(head)
    print("-" * len(head))
    for key in rows[0]:
        print(f"{key:<46}" + "".join(f"{r[key]:>16}" for r in rows))
    print()
    small, large = rows[0]["footprint (measured)"], rows[1]["footprint (measured)"]
    print(f"growth with the larger environment: {large - small} bytes")
    print(f"target, at most {TARGET} bytes with the small environment: "
          f"{'met' if small <= TARGET else 'NOT met'} ({TARGET - small:+d})")

    # The same on the other DOSes that can run here. DOSBox-X gives every
    # environment block about 1 KiB more room, so the same shell keeps more
    # there.
    for name in ("dosboxx", "freedos"):
        backend = backends.get(name)
        if not backend.available():
            continue
        try:
            other = measure(name)
        except Exception as exc:
            print(f"\n{backend.title}: could not measure ({exc})")
            continue
        print(f"\n{backend.title}, the same programs and environments:")
        for label in labels:
            f = other[label]
            footprint = f["free_prompt"] - f["free_shell"]
            print(f"  {ENVIRONMENTS[label]}-byte env: footprint {footprint}, the memory block and its MCB "
                  f"{block + MCB}, the environment kept and the rest {footprint - block - MCB}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
