"""Modules as run_module sees them, for its own check (run_module_check):
KRT_FIXTURE names the one whose test cases this module holds. Each is a way
a module could end with no DOS session run, beside one that runs a session."""

from __future__ import annotations

import os
import unittest

import bench

from .base import DosTestCase, Scenario


def one_session(case=None) -> Scenario:
    return Scenario(programs=("KRTRUN.EXE",), timeout=30).run("KRTRUN < NUL", "krtrun")


def ran(test, r, case=None) -> None:
    test.assertEqual(r.status, {"krtrun": 6})


class EmptyTable(DosTestCase):
    def test_no_cases(self):
        self.on_each_case([], one_session, lambda r, case: ran(self, r))


class TableAsGenerator(DosTestCase):
    def test_cases_given_once(self):
        checked = []

        def check(r, case):
            ran(self, r)
            checked.append(case)

        self.on_each_case((case for case in [("one",), ("two",)]), one_session, check)
        self.assertEqual(checked, [("one",), ("two",)])


class SkippedInCheck(DosTestCase):
    def test_every_case_skips(self):
        def check(r, case):
            self.skipTest("skipped after its session")

        self.on_each_case([("one",), ("two",)], one_session, check)


class OneRunOneIdle(DosTestCase):
    def test_runs(self):
        self.on_each_backend(one_session, lambda r: ran(self, r))

    def test_idle(self):
        self.assertTrue(True)


class RunInSetUpClass(DosTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.results = [bench.run(one_session(), name) for name in bench.backend_names()]

    def test_checks_the_class_run(self):
        for r in self.results:
            ran(self, r)


class Unchecked(DosTestCase):
    def test_checks_an_empty_list(self):
        # Runs its session, but the loop that would check it has nothing.
        self.on_each_backend(one_session, lambda r: [ran(self, r) for _ in []])


class RunInSetUpClassUnchecked(DosTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.results = [bench.run(one_session(), name) for name in bench.backend_names()]

    def test_checks_nothing(self):
        for r in self.results[:0]:
            ran(self, r)

    def test_checks_nothing_either(self):
        pass


class OneCaseUnchecked(DosTestCase):
    def test_cases(self):
        self.on_each_case([("checked",), ("unchecked",)], one_session,
                          lambda r, case: ran(self, r) if case[0] == "checked" else None)


class CaseErrs(DosTestCase):
    def test_cases(self):
        def check(r, case):
            ran(self, r)
            raise KeyError("the check itself broke")

        self.on_each_case([("errs",)], one_session, check)


class Idle(DosTestCase):
    def test_idle(self):
        self.assertTrue(True)


FIXTURES = {c.__name__: c for c in (EmptyTable, TableAsGenerator, SkippedInCheck, OneRunOneIdle, RunInSetUpClass,
                                     Unchecked, RunInSetUpClassUnchecked, OneCaseUnchecked, CaseErrs, Idle)}


def load_tests(loader, _tests, _pattern):
    return loader.loadTestsFromTestCase(FIXTURES[os.environ["KRT_FIXTURE"]])


if __name__ == "__main__":
    unittest.main()
