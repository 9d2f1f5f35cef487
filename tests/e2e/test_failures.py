"""The shell's failures in DOSBox: each code's message on standard output,
its exit status, and what the failing run leaves behind."""

from __future__ import annotations

import unittest

import bench
from bench import backends
from .base import Scenario
from .fixtures import entry, record
from .shell_runs import KEEP_PROMPT, ShellCase

SLOT = record("Anna", score=120, medals=2)
OLD = record("Old", score=3)
A900 = entry("Alpha", 900)


def message(text: str, base: str = "KRTRUN") -> str:
    return f"\r\n\r\n{base}: {text}\r\n"


class FailureCase(ShellCase):
    def assertFailed(self, r, code: int, text: str, out: str = "OUT.TXT", label: str = "run1") -> None:
        output = r.text(out)
        self.assertTrue(output.endswith(message(text)), output[-100:])
        self.assertEqual(output.count("\r\n\r\nKRTRUN: "), 1)
        self.assertEqual(r.status[label], code)


class GameRecordUnwritable(FailureCase):
    def test_read_only_krt_cfg_under_a_valid_slot(self):
        def build():
            s = Scenario().file("ANNA", SLOT).file("KRT.CFG", OLD, readonly=True)
            return s.file("IN.TXT", "ANNA\r\ny").run("KRTRUN score=500 < IN.TXT > OUT.TXT")

        def check(r):
            self.assertFailed(r, 1, "Error opening/creating file KRT.CFG")
            self.assertIsNone(r.game_log(), "the game was started")
            self.assertEqual((r.file("ANNA"), r.file("KRT.CFG")), (SLOT, OLD))
            self.assertIsNone(r.file("KRT.SCO"))

        self.on_each_backend(build, check)

    def test_read_only_krt_cfg_when_the_game_is_kept(self):
        def build():
            s = Scenario().file("KRT.CFG", OLD, readonly=True).file("IN.TXT", "\r\n")
            return s.run("KRTRUN write=keep < IN.TXT > OUT.TXT")

        def check(r):
            self.assertFailed(r, 1, "Error opening/creating file KRT.CFG")
            self.assertIsNotNone(r.game_log())
            self.assertEqual(r.file("KRT.CFG"), OLD)
            self.assertEqual(r.file("KRT.SCO"), b"")

        self.on_each_backend(build, check)


class ScoreFileUnusable(FailureCase):
    """The score file is loaded before the keep question: when it cannot be
    opened or created, nothing of the game is stored or ranked."""

    CASES = [
        # (what, slot name, score file read-only, program directory read-only)
        ("read-only score file, restored slot", "ANNA", True, False),
        ("read-only score file, new name", "BOB", True, False),
        ("score file cannot be created", "ANNA", False, True),
    ]

    def test_code_3_ends_the_run_before_the_keep_question(self):
        for what, name, ro_file, ro_dir in self.CASES:
            with self.subTest(what):
                def build(name=name, ro_file=ro_file, ro_dir=ro_dir):
                    s = Scenario(programs=("KRT.EXE",))
                    s.file("GAMES\\KRTRUN.EXE", bench.program("KRTRUN.EXE"))
                    if ro_file:
                        s.file("GAMES\\KRT.SCO", A900, readonly=True)
                    s.dir("GAMES", readonly=ro_dir)
                    s.file("ANNA", SLOT).file("IN.TXT", f"{name}\r\ny")
                    return s.run("GAMES\\KRTRUN score=777 < IN.TXT > OUT.TXT")

                def check(r, name=name, ro_file=ro_file):
                    self.assertFailed(r, 3, "Error opening/creating file KRT.SCO scores file.")
                    out = r.text("OUT.TXT")
                    self.assertNotIn(KEEP_PROMPT.strip(), out)
                    self.assertEqual(r.file("ANNA"), SLOT)
                    if name == "BOB":
                        self.assertIsNone(r.file("BOB"))
                    # The game's outcome stays in krt.cfg, and only there.
                    self.assertEqual(r.file("KRT.CFG")[44:46], (777).to_bytes(2, "little"))
                    self.assertEqual(r.file("GAMES/KRT.SCO"), A900 if ro_file else None)

                self.on_each_backend(build, check, needs=(backends.READONLY_DIRS,) if ro_dir else ())


class SlotUnusable(FailureCase):
    """Code 4 before the game: the slot named as typed cannot be opened or
    created. The game is not started and krt.cfg is not touched."""

    CASES = [
        # (what, typed name)
        ("missing directory", "NOWHERE\\ANNA"),
        ("read-only slot", "RO"),
        ("read-only directory", "LOCKED\\ANNA"),
        ("blanks and percent signs", "NO WHERE\\My 50% %s %d pilot"),
    ]
    # DOSBox-X has PRN and LPT1 only with a parallel port: its backend sets one up.
    DEVICES = ["CON", "NUL", "AUX", "PRN", "LPT1"]

    def scenario(self, names: list[str]) -> Scenario:
        s = Scenario().file("KRT.CFG", OLD).file("RO", SLOT, readonly=True)
        if any(name.startswith("LOCKED\\") for name in names):
            s.dir("LOCKED", readonly=True)
        for n, name in enumerate(names):
            s.file(f"IN{n}.TXT", f"{name}\r\ny")
            s.run(f"KRTRUN score=500 < IN{n}.TXT > OUT{n}.TXT", f"run{n}")
        return s

    def check_all(self, r, names: list[str]) -> None:
        for n, name in enumerate(names):
            with self.subTest(name=name):
                self.assertFailed(r, 4, f"Error opening/creating {name} save file.", f"OUT{n}.TXT", f"run{n}")
        self.assertIsNone(r.game_log(), "the game was started")
        self.assertEqual((r.file("KRT.CFG"), r.file("RO")), (OLD, SLOT))
        self.assertEqual(sorted(n for n in r.files if n.startswith("LOCKED/")), [])

    def test_slot_that_cannot_be_opened_or_created(self):
        names = [name for _, name in self.CASES if not name.startswith("LOCKED\\")]
        self.on_each_backend(lambda: self.scenario(names), lambda r: self.check_all(r, names))
        locked = [name for _, name in self.CASES if name.startswith("LOCKED\\")]
        self.on_each_backend(lambda: self.scenario(locked), lambda r: self.check_all(r, locked),
                             needs=(backends.READONLY_DIRS,))

    def test_device_names_are_refused(self):
        self.on_each_backend(lambda: self.scenario(self.DEVICES), lambda r: self.check_all(r, self.DEVICES))


class RecordShort(FailureCase):
    """Code 5: the game record did not move whole; the message names the slot."""

    CASES = [
        # (what, krt.cfg before, typed, game words, slot name in the message)
        ("short krt.cfg, no slot", OLD, "", "write=40", ""),
        ("no krt.cfg at all, no slot", None, "", "write=keep", ""),
        ("short krt.cfg, kept slot", None, "ANNA", "write=64", "ANNA"),
    ]

    def test_short_game_record_after_the_game(self):
        for what, cfg, typed, words, shown in self.CASES:
            with self.subTest(what):
                def build(cfg=cfg, typed=typed, words=words):
                    s = Scenario().file("ANNA", SLOT).file("IN.TXT", f"{typed}\r\ny")
                    if cfg is not None:
                        s.file("KRT.CFG", cfg)
                    return s.run(f"KRTRUN score=500 {words} < IN.TXT > OUT.TXT")

                def check(r, words=words, shown=shown):
                    self.assertFailed(r, 5, f"Error reading/writing {shown} save file.")
                    self.assertEqual(r.file("ANNA"), SLOT)
                    self.assertEqual(r.file("KRT.SCO"), b"")
                    # A missing krt.cfg was created, empty, by the failed read.
                    size = {"write=40": 40, "write=keep": 0, "write=64": 64}[words]
                    self.assertEqual(len(r.file("KRT.CFG")), size)

                self.on_each_backend(build, check)


if __name__ == "__main__":
    unittest.main()
