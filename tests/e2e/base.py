"""Common ground of the end-to-end tests: run a scenario on every backend."""

from __future__ import annotations

import concurrent.futures
import unittest

import bench
from bench import Result, Scenario, backends


class DosTestCase(unittest.TestCase):
    maxDiff = None

    def on_each_backend(self, build, check, needs: tuple[str, ...] = (), with_dos: bool = False) -> None:
        """Builds a scenario, runs it on every backend and checks the result.
        build() returns a fresh Scenario (build(dos) with_dos, for the
        backend's entry in the table); check(result) asserts on it. A
        backend that lacks one of needs (see backends.Backend.lacks) is
        skipped, with the reason."""
        for backend in bench.backend_names():
            with self.subTest(backend=backend):
                self.skip_lacking(backend, needs)
                result = bench.run(build(backends.get(backend)) if with_dos else build(), backend)
                check(result)

    def on_each_case(self, cases, build, check, workers: int = 1, label=lambda case: case[0],
                     needs=()) -> None:
        """On every backend, a session of its own for each case, workers of
        them side by side: build(case) returns its Scenario, check(result,
        case) asserts on what it did, each in a subTest named label(case)
        (a case's first field unless told). needs as for on_each_backend,
        or a function of the case that gives them: a case a backend lacks
        them for is left out there, with the reason."""
        # Read more than once: a generator would give its cases to the
        # first reading alone.
        cases = list(cases)
        for backend in bench.backend_names():
            needed = needs if callable(needs) else lambda case: needs
            skipped = [case for case in cases if backends.get(backend).missing(*needed(case))]
            for case in skipped:
                with self.subTest(backend=backend, case=label(case)):
                    self.skip_lacking(backend, needed(case))
            ran = [case for case in cases if case not in skipped]
            with concurrent.futures.ThreadPoolExecutor(workers) as pool:
                runs = [pool.submit(bench.run, build(case), backend) for case in ran]
                for case, run in zip(ran, runs):
                    with self.subTest(backend=backend, case=label(case)):
                        check(run.result(), case)

    def skip_lacking(self, backend: str, needs: tuple[str, ...]) -> None:
        """Skips the test, or the subtest it runs in, where the backend of
        that name lacks one of needs."""
        why = backends.get(backend).missing(*needs)
        if why:
            self.skipTest(why)

    def assertCrLf(self, text: str) -> None:
        """Every line end is CR LF: no bare LF, no bare CR."""
        self.assertNotIn("\r\r", text)
        self.assertEqual(text.count("\n"), text.count("\r\n"), "a line feed without carriage return")
        self.assertEqual(text.count("\r"), text.count("\r\n"), "a carriage return without line feed")


__all__ = ["DosTestCase", "Scenario", "Result"]
