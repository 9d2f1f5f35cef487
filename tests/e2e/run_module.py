"""Runs one end-to-end test module as CTest does: python3 -m
tests.e2e.run_module test_start. Where a backend that KRT_BACKENDS names
cannot run on this machine, or where every case of the module was skipped
there, it says so and why, and ends with NOT_RUN, which CTest reports as a
test that did not run: never as a pass. A module where only some cases
skipped passes, and lists them."""

from __future__ import annotations

import sys
import unittest

from bench import backends

NOT_RUN = 77


class _Result(unittest.TextTestResult):
    """Counts the cases that ran to an outcome: a test, or a subtest, that
    passed. A test whose subtests all skipped counts as not run."""

    ran = 0

    def addSuccess(self, test):
        super().addSuccess(test)
        self.ran += 1

    def addSubTest(self, test, subtest, err):
        super().addSubTest(test, subtest, err)
        if err is None:
            self.ran += 1


def main(module: str) -> None:
    for backend in backends.chosen():
        why = backend.module().missing()
        if why:
            print(f"{backend.title} did not run: {why}", flush=True)
            sys.exit(NOT_RUN)
    runner = unittest.TextTestRunner(verbosity=2, resultclass=_Result)
    result = unittest.main(module=f"{__package__}.{module}", argv=[sys.argv[0]], testRunner=runner,
                           exit=False).result
    if not result.wasSuccessful():
        sys.exit(1)
    for case, why in result.skipped:
        print(f"skipped: {case.id()}: {why}", flush=True)
    if result.ran == 0:
        print(f"{module} did not run: every case was skipped here ({len(result.skipped)})", flush=True)
        sys.exit(NOT_RUN)


if __name__ == "__main__":
    main(sys.argv[1])
