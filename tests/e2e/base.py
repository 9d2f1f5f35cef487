"""Common ground of the end-to-end tests: run a scenario on every backend."""

from __future__ import annotations

import concurrent.futures
import unittest

from . import bench
from .bench import Result, Scenario


class DosTestCase(unittest.TestCase):
    maxDiff = None

    def on_each_backend(self, build, check) -> None:
        """Builds a scenario, runs it on every backend and checks the result.
        build() returns a fresh Scenario; check(result) asserts on it."""
        for backend in bench.backends():
            with self.subTest(backend=backend):
                result = bench.run(build(), backend)
                check(result)

    def on_each_case(self, cases, build, check, workers: int = 1, label=lambda case: case[0]) -> None:
        """On every backend, a session of its own for each case, workers of
        them side by side: build(case) returns its Scenario, check(result,
        case) asserts on what it did, each in a subTest named label(case)
        (a case's first field unless told)."""
        for backend in bench.backends():
            with concurrent.futures.ThreadPoolExecutor(workers) as pool:
                runs = [pool.submit(bench.run, build(case), backend) for case in cases]
                for case, run in zip(cases, runs):
                    with self.subTest(backend=backend, case=label(case)):
                        check(run.result(), case)

    def assertCrLf(self, text: str) -> None:
        """Every line end is CR LF: no bare LF, no bare CR."""
        self.assertNotIn("\r\r", text)
        self.assertEqual(text.count("\n"), text.count("\r\n"), "a line feed without carriage return")
        self.assertEqual(text.count("\r"), text.count("\r\n"), "a carriage return without line feed")


__all__ = ["DosTestCase", "Scenario", "Result"]
