"""The boots of the DOSes in QEMU: the boot floppy's mark that the batch was
reached, and the boots again it allows. A boot that stops before the mark
is booted again, soon and not after the scenario's whole time bound, and a
machine whose every boot stopped says so; one that hangs after the mark,
in the scenario's own programs, is never booted again. The mark itself
leaves nothing that the programs after it could see: the memory chain and
the environment are the same as from an unmarked boot floppy."""

from __future__ import annotations

import contextlib
import io
import os
import subprocess
import time
import unittest
from unittest import mock

import bench
from bench import backends, qemu_machine
from .base import DosTestCase, Scenario

_MTOOLS = dict(os.environ, MTOOLS_SKIP_CHECK="1")


def _mtools(*args: str) -> bytes:
    return subprocess.run(list(args), env=_MTOOLS, stdin=subprocess.DEVNULL, capture_output=True,
                          check=True).stdout


def unmarked(real):
    """_floppy_copy as it was before the mark: the same AUTOEXEC.BAT without
    the mark's line, and no mark program on the floppy."""

    def copy(kernel, top):
        boot = real(kernel, top)
        lines = _mtools("mtype", "-i", str(boot), "::AUTOEXEC.BAT").split(b"\r\n")
        plain = top / "PLAIN.BAT"
        plain.write_bytes(b"\r\n".join(line for line in lines if line.upper() != b"BOOTED"))
        _mtools("mcopy", "-o", "-i", str(boot), str(plain), "::AUTOEXEC.BAT")
        _mtools("mdel", "-i", str(boot), "::BOOTED.COM")
        return boot

    return copy


def stopping(real, stops: int):
    """_floppy_copy whose first stops copies cannot boot: both FATs of the
    floppy overwritten, so that the kernel stops before its shell runs."""
    made = []

    def copy(kernel, top):
        boot = real(kernel, top)
        made.append(boot)
        if len(made) <= stops:
            data = bytearray(boot.read_bytes())
            data[512:512 + 18 * 512] = b"\xA5" * (18 * 512)
            boot.write_bytes(bytes(data))
        return boot

    return copy


class QemuBoots(DosTestCase):
    def setUp(self):
        backend = backends.get(bench.backend_names()[0])
        if getattr(backend.module(), "KERNEL", None) is None:
            self.skipTest(f"{backend.title} is not a DOS booted in QEMU")
        self.backend = backend.name

    def run_capturing(self, scenario: Scenario):
        """(the result or the exception, what the bench said on stderr, the seconds taken)."""
        err = io.StringIO()
        start = time.monotonic()
        with contextlib.redirect_stderr(err):
            try:
                outcome = bench.run(scenario, self.backend)
            except AssertionError as failed:
                outcome = failed
        return outcome, err.getvalue(), time.monotonic() - start

    def test_the_mark_leaves_no_trace(self):
        def build():
            s = Scenario(programs=("MCBCHECK.EXE",), timeout=60)
            s.run("MCBCHECK C:\\CHAIN.TXT", "chain")
            return s.line("SET > C:\\ENV.TXT")

        marked = bench.run(build(), self.backend)
        with mock.patch.object(qemu_machine, "_floppy_copy", unmarked(qemu_machine._floppy_copy)):
            plain = bench.run(build(), self.backend)
        self.assertEqual(marked.status, {"chain": 0})
        for name in ("CHAIN.TXT", "ENV.TXT"):
            self.assertEqual(marked.text(name), plain.text(name), name)

    def test_a_stopped_boot_is_booted_again_soon(self):
        # (what, the boots that stop); a stop costs BOOT_WAIT, made short here
        cases = [("the first boot stops", 1), ("every boot stops", qemu_machine.BOOTS)]
        timeout = 60
        for what, stops in cases:
            with self.subTest(what):
                s = Scenario(programs=("KRTRUN.EXE",), timeout=timeout).run("KRTRUN < NUL", "krtrun")
                with mock.patch.object(qemu_machine, "BOOT_WAIT", 8), \
                        mock.patch.object(qemu_machine, "_floppy_copy", stopping(qemu_machine._floppy_copy, stops)):
                    outcome, err, took = self.run_capturing(s)
                retries = err.count("booting again")
                self.assertEqual(retries, min(stops, qemu_machine.BOOTS - 1), err)
                self.assertLess(took, timeout, "a stopped boot waited out the scenario's time bound")
                if stops < qemu_machine.BOOTS:
                    self.assertNotIsInstance(outcome, AssertionError, err)
                    self.assertEqual(outcome.status, {"krtrun": 6})
                else:
                    self.assertIsInstance(outcome, AssertionError)
                    self.assertIn(f"none of {qemu_machine.BOOTS} boots reached the batch", str(outcome))

    def test_a_hang_after_the_mark_is_not_booted_again(self):
        # PAUSE waits for a key that never comes: the scenario's own hang.
        s = Scenario(programs=("KRTRUN.EXE",), timeout=15).run("KRTRUN < NUL", "krtrun")
        s.line("PAUSE")
        outcome, err, _took = self.run_capturing(s)
        self.assertIsInstance(outcome, bench.Hang)
        self.assertNotIn("booting again", err)


if __name__ == "__main__":
    unittest.main()
