"""Runs one end-to-end test module as CTest does: python3 -m
tests.e2e.run_module test_start. Where a backend that KRT_BACKENDS names
cannot run on this machine, it says so and why, and ends with NOT_RUN,
which CTest reports as a test that did not run: never as a pass."""

from __future__ import annotations

import sys
import unittest

from bench import backends

NOT_RUN = 77


def main(module: str) -> None:
    for backend in backends.chosen():
        why = backend.module().missing()
        if why:
            print(f"{backend.title} did not run: {why}", flush=True)
            sys.exit(NOT_RUN)
    unittest.main(module=f"{__package__}.{module}", argv=[sys.argv[0], "-v"])


if __name__ == "__main__":
    main(sys.argv[1])
