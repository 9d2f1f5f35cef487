"""Common ground of the end-to-end tests: run a scenario on every backend."""

from __future__ import annotations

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

    def run_each(self, scenario_factory) -> list[Result]:
        return [bench.run(scenario_factory(), b) for b in bench.backends()]

    def assertCrLf(self, text: str) -> None:
        """Every line end is CR LF: no bare LF, no bare CR."""
        self.assertNotIn("\r\r", text)
        self.assertEqual(text.count("\n"), text.count("\r\n"), "a line feed without carriage return")
        self.assertEqual(text.count("\r"), text.count("\r\n"), "a carriage return without line feed")


__all__ = ["DosTestCase", "Scenario", "Result"]
