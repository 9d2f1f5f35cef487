"""run_module's verdicts (CTest e2e_run_module): a module ends as not run
(77) when no case of it ran a DOS session and checked what it saw, whatever
the reason, and passes, listing them, when only some did not; a backend list that names none is
not run either. Each of run_module_fixture's modules is run as CTest runs
a module, on DOSBox 0.74."""

from __future__ import annotations

import os
import subprocess
import sys
import unittest

from bench import ROOT, backends

NOT_RUN = 77

# (the fixture, KRT_BACKENDS, the exit status, a line the output must hold)
CASES = [
    ("EmptyTable", "dosbox", NOT_RUN, "not run: tests.e2e.run_module_fixture.EmptyTable.test_no_cases"),
    ("Idle", "dosbox", NOT_RUN, "no case ran a DOS session here (0 skipped, 1 without a session, 0 without a check)"),
    ("SkippedInCheck", "dosbox", NOT_RUN, "no case ran a DOS session here (2 skipped, 0 without a session, 0 without a check)"),
    ("OneRunOneIdle", "dosbox", 0, "not run: tests.e2e.run_module_fixture.OneRunOneIdle.test_idle"),
    ("TableAsGenerator", "dosbox", 0, "Ran 1 test"),
    ("RunInSetUpClass", "dosbox", 0, "Ran 1 test"),
    ("Unchecked", "dosbox", NOT_RUN, "not run: tests.e2e.run_module_fixture.Unchecked.test_checks_an_empty_list"),
    ("RunInSetUpClassUnchecked", "dosbox", NOT_RUN, "0 without a session, 2 without a check"),
    ("OneCaseUnchecked", "dosbox", 0, "OneCaseUnchecked.test_cases (backend='dosbox', case='unchecked'): it passed without checking"),
    # An error in a case is reported as such, the module failed.
    ("CaseErrs", "dosbox", 1, "ERROR: test_cases (tests.e2e.run_module_fixture.CaseErrs.test_cases) "
                               "(backend='dosbox', case='errs')"),
    ("OneRunOneIdle", "", NOT_RUN, "KRT_BACKENDS names no backend"),
    ("OneRunOneIdle", " , ", NOT_RUN, "KRT_BACKENDS names no backend"),
]


class RunModuleVerdicts(unittest.TestCase):
    def test_modules_that_ran_no_session_are_not_run(self):
        why = backends.get("dosbox").module().missing()
        if why:
            self.skipTest(f"DOSBox 0.74 cannot run here: {why}")
        for fixture, chosen, status, line in CASES:
            with self.subTest(fixture, backends=chosen):
                env = dict(os.environ, KRT_FIXTURE=fixture, KRT_BACKENDS=chosen)
                done = subprocess.run([sys.executable, "-m", "tests.e2e.run_module", "run_module_fixture"], cwd=ROOT,
                                      env=env, stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=120)
                out = done.stdout + done.stderr
                self.assertEqual(done.returncode, status, out)
                self.assertIn(line, out)


if __name__ == "__main__":
    unittest.main()
