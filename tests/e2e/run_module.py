"""Runs one end-to-end test module as CTest does: python3 -m
tests.e2e.run_module test_start. Where a backend that KRT_BACKENDS names
cannot run on this machine, where it names none, or where no case of the
module ran a DOS session there (every case skipped, or passed without a
session), it says so and why, and ends with NOT_RUN, which CTest reports
as a test that did not run: never as a pass. A module where only some
cases did not run passes, and lists them. A test or subtest that passed
without one assertion checked nothing, whatever it ran: it is listed as
not run too, and does not count."""

from __future__ import annotations

import contextlib
import inspect
import sys
import threading
import unittest

from bench import backends

NOT_RUN = 77

_sessions = 0
_lock = threading.Lock()
# The assertions made so far, and the count at the start of each subtest
# now open, innermost last.
_asserts = 0
_open_subtests: list[int] = []


def _counted(run):
    """Backend.run, counting the DOS sessions started: every scenario of a
    test goes through it."""

    def counting(self, scenario):
        global _sessions
        with _lock:
            _sessions += 1
        return run(self, scenario)

    return counting


def _counted_assert(method):
    """A TestCase assertion, counting its calls."""

    def counting(*args, **kwargs):
        global _asserts
        with _lock:
            _asserts += 1
        return method(*args, **kwargs)

    return counting


def _counted_subtest(subtest):
    """TestCase.subTest, noting the assertions made before it opened."""

    @contextlib.contextmanager
    def opening(self, *args, **kwargs):
        _open_subtests.append(_asserts)
        try:
            with subtest(self, *args, **kwargs):
                yield
        finally:
            _open_subtests.pop()

    return opening


def _count_assertions() -> None:
    # Methods only: failureException, a class, is what results test errors by.
    for name in dir(unittest.TestCase):
        if name.startswith(("assert", "fail")) and inspect.isfunction(getattr(unittest.TestCase, name)):
            setattr(unittest.TestCase, name, _counted_assert(getattr(unittest.TestCase, name)))
    unittest.TestCase.subTest = _counted_subtest(unittest.TestCase.subTest)


class _Result(unittest.TextTestResult):
    """Counts the cases that ran to an outcome: a test, or a subtest, that
    passed. A test whose subtests all skipped counts as not run, and so does
    one that passed without a DOS session (an empty table of cases), unless
    its class ran sessions for its tests before the first (setUpClass), and
    a test or subtest that passed without an assertion (a check over an
    empty list)."""

    ran = 0

    def __init__(self, *args, **kwargs):
        super().__init__(*args, **kwargs)
        self.idle: list[str] = []
        self.unchecked: list[str] = []
        self._started = self._stopped = self._asserted = 0
        self._subtests = 0
        self._class = None
        self._class_ran = False

    def startTest(self, test):
        super().startTest(test)
        if type(test) is not self._class:
            self._class, self._class_ran = type(test), _sessions > self._stopped
        self._started, self._subtests, self._asserted = _sessions, 0, _asserts

    def stopTest(self, test):
        super().stopTest(test)
        self._stopped = _sessions

    def addSuccess(self, test):
        super().addSuccess(test)
        if _sessions == self._started and not self._class_ran:
            self.idle.append(test.id())
            self.ran -= self._subtests
        elif _asserts == self._asserted:
            self.unchecked.append(test.id())
            self.ran -= self._subtests
        else:
            self.ran += 1

    def addSubTest(self, test, subtest, err):
        super().addSubTest(test, subtest, err)
        if err is None and _open_subtests and _asserts == _open_subtests[-1]:
            self.unchecked.append(subtest.id())
        elif err is None:
            self.ran += 1
            self._subtests += 1


def main(module: str) -> None:
    chosen = backends.chosen()
    if not chosen:
        print(f"{module} did not run: KRT_BACKENDS names no backend", flush=True)
        sys.exit(NOT_RUN)
    for backend in chosen:
        why = backend.module().missing()
        if why:
            print(f"{backend.title} did not run: {why}", flush=True)
            sys.exit(NOT_RUN)
    backends.Backend.run = _counted(backends.Backend.run)
    _count_assertions()
    runner = unittest.TextTestRunner(verbosity=2, resultclass=_Result)
    result = unittest.main(module=f"{__package__}.{module}", argv=[sys.argv[0]], testRunner=runner,
                           exit=False).result
    if not result.wasSuccessful():
        sys.exit(1)
    for case, why in result.skipped:
        print(f"skipped: {case.id()}: {why}", flush=True)
    for case in result.idle:
        print(f"not run: {case}: it passed without a DOS session", flush=True)
    for case in result.unchecked:
        print(f"not run: {case}: it passed without checking anything", flush=True)
    if result.ran == 0:
        print(f"{module} did not run: no case ran a DOS session here ({len(result.skipped)} skipped, "
              f"{len(result.idle)} without a session, {len(result.unchecked)} without a check)", flush=True)
        sys.exit(NOT_RUN)


if __name__ == "__main__":
    main(sys.argv[1])
