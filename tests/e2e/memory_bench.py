"""Memory kept by KRTRUN while the game runs, measured in DOSBox 0.74.

The stand-in game logs the largest free memory block it sees. Started
straight from the prompt and started by KRTRUN, with the same environment
(made to size by ENVRUN), the difference is what the shell keeps. The
parts are read from the build: image and BSS sizes, the 4096-byte stack,
the PSP, the shell's own environment block and the two memory control
blocks in front of its blocks.
"""

from __future__ import annotations

import re
import subprocess
import sys

from . import bench
from .bench import BUILD, DIST, Scenario

STACK = 4096
PSP = 256
MCB = 16
TARGET = 10240
ENVIRONMENTS = {"small": 300, "large": 4096}
# What the shell must hold however small its code: the score table (12
# entries of 58 bytes), the game record, the slot name, the score file's
# path, the base name and the 512-byte buffer of redirected output.
REQUIRED_DATA = 12 * 58 + 65 + 65 + 65 + 9 + 512


def game_log(text: str) -> dict[str, str]:
    return dict(line.split("=", 1) for line in text.split("\r\n") if "=" in line)


def symbol_sizes(elf: str) -> dict[str, int]:
    out = subprocess.run(["nm", str(BUILD / elf)], capture_output=True, text=True, check=True).stdout
    return {m.group(2): int(m.group(1), 16) for m in re.finditer(r"^([0-9a-f]+) \w (\S+)$", out, re.M)}


def measure() -> dict[str, dict[str, int]]:
    s = Scenario(programs=("KRTRUN.EXE", "KRT.EXE", "ENVRUN.EXE"))
    s.file("IN.TXT", "\r\n")
    for label, size in ENVIRONMENTS.items():
        s.run(f"ENVRUN {size} C:\\KRT.EXE log=P_{label}.LOG", f"prompt_{label}")
        s.run(f"ENVRUN {size} C:\\KRTRUN.EXE log=S_{label}.LOG < IN.TXT > OUT_{label}.TXT", f"shell_{label}")
    result = bench.run(s, "dosbox")
    figures = {}
    for label in ENVIRONMENTS:
        prompt = game_log(result.text(f"P_{label}.LOG"))
        shell = game_log(result.text(f"S_{label}.LOG"))
        figures[label] = {
            "free_prompt": int(prompt["free"]),
            "free_shell": int(shell["free"]),
            "env_strings": int(shell["envsize"]),
            "env_block": int(shell["envblock"]),
        }
    return figures


def main() -> int:
    sym = symbol_sizes("krtrun.elf")
    exe = (DIST / "KRTRUN.EXE").stat().st_size
    top = (DIST / "KRTTOP.EXE").stat().st_size
    image = exe - 32
    bss = sym["__bss_end"] - sym["__bss_start"]
    resident_top = sym.get("__resident_top", sym["__stack_top"])
    kept_block = PSP + (resident_top - 0x100)
    try:
        figures = measure()
    except Exception as exc:  # the bench fails only when it cannot measure
        print(f"could not measure: {exc}", file=sys.stderr)
        return 1

    print(f"KRTRUN.EXE {exe} bytes, KRTTOP.EXE {top} bytes")
    print(f"image {image} bytes (code and data), BSS {bss} bytes, stack {STACK} bytes, PSP {PSP} bytes")
    print(f"memory block kept while the game runs: {kept_block} bytes")
    print()
    header = f"{'environment':<12}{'footprint':>10}{'block':>8}{'env copy':>10}{'MCBs':>6}{'rest':>6}{'floor':>7}{'above floor':>13}{'target':>8}"
    print(header)
    print("-" * len(header))
    ok = True
    for label, f in figures.items():
        footprint = f["free_prompt"] - f["free_shell"]
        env_copy = f["env_block"]
        # The shell's own environment block holds the same strings as the
        # game's copy; DOSBox sizes both the same way.
        rest = footprint - kept_block - env_copy - 2 * MCB
        floor = PSP + STACK + REQUIRED_DATA + env_copy + 2 * MCB
        print(f"{label + ' ' + str(f['env_strings']):<12}{footprint:>10}{kept_block:>8}{env_copy:>10}{2 * MCB:>6}"
              f"{rest:>6}{floor:>7}{footprint - floor:>13}{'ok' if footprint <= TARGET or label != 'small' else 'OVER':>8}")
        ok = ok and (label != "small" or footprint <= TARGET)
    small, large = figures["small"], figures["large"]
    growth = (large["free_prompt"] - large["free_shell"]) - (small["free_prompt"] - small["free_shell"])
    print()
    print(f"growth from the small to the large environment: {growth} bytes "
          f"(one copy of the environment: {large['env_block'] - small['env_block']} bytes)")
    print(f"target: at most {TARGET} bytes with the small environment: {'met' if ok else 'NOT met'}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
