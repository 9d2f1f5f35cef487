"""The shell's spine in DOSBox: banner, program location, starting the game,
the keep question and the failed start."""

from __future__ import annotations

import unittest

from . import bench
from .base import DosTestCase, Scenario
from .fixtures import record

BANNER_LINES = [
    "Enables multiple save games, save/nosave option, and top ten list.",
    "If you find this program useful please send a buck or two to:",
]
PROMPT = "\r\nEnter save filename (your name): "


class Banner(DosTestCase):
    def test_banner_and_prompt_on_standard_output_in_crlf(self):
        def build():
            return Scenario().file("IN.TXT", "\r\n").run("KRTRUN score=0 < IN.TXT > OUT.TXT")

        def check(r):
            out = r.text("OUT.TXT")
            self.assertCrLf(out)
            self.assertTrue(out.startswith("\r\nKRTRUN "), out[:40])
            title, rest = out[2:].split("\r\n", 1)
            self.assertIn("December 2026", title)
            self.assertTrue(rest.startswith("\r\n" + BANNER_LINES[0] + "\r\n\r\n" + BANNER_LINES[1] + "\r\n"))
            # Four address lines, then the slot prompt.
            address = rest.split(BANNER_LINES[1] + "\r\n", 1)[1].split("\r\n", 4)
            self.assertTrue(all(address[:4]), address)
            self.assertTrue(address[4].startswith(PROMPT), address[4])
            self.assertEqual(r.status["run1"], 0)

        self.on_each_backend(build, check)


class FailedStart(DosTestCase):
    """No KRT.EXE anywhere: message behind the base name, status 6."""

    CASES = [
        # (program path, expected prefix)
        ("KRTRUN.EXE", "KRTRUN"),
        ("GAMES\\KRTRUN.EXE", "KRTRUN"),
        ("GAMES\\PLAY.EXE", "PLAY"),
        ("GAMES.OLD\\KRTRUN.EXE", "GAMES"),
    ]

    def test_game_not_found(self):
        for path, prefix in self.CASES:
            with self.subTest(path=path):
                def build(path=path):
                    s = Scenario(programs=("KRTRUN.EXE", "SCRDUMP.EXE", "KEYS.EXE"))
                    s.file(path, bench.program("KRTRUN.EXE"))
                    s.file("IN.TXT", "\r\n")
                    s.line("SET PATH=C:\\NOWHERE;;")
                    return s.run(f"C:\\{path} < IN.TXT > OUT.TXT")

                def check(r, prefix=prefix):
                    out = r.text("OUT.TXT")
                    self.assertTrue(out.endswith(f"\r\n\r\n{prefix}: Error finding KRT.EXE\r\n"), out[-60:])
                    self.assertEqual(r.status["run1"], 6)

                self.on_each_backend(build, check)

    def test_restored_slot_stays_restored_after_failed_start(self):
        slot = record("Anna", score=10)

        def build():
            s = Scenario(programs=("KRTRUN.EXE",))
            return s.file("ANNA", slot).file("IN.TXT", "ANNA\r\n").run("KRTRUN < IN.TXT > OUT.TXT")

        def check(r):
            self.assertEqual(r.status["run1"], 6)
            self.assertEqual(r.file("KRT.CFG"), slot)

        self.on_each_backend(build, check)


class StartingTheGame(DosTestCase):
    def test_current_directory_before_path_and_arguments_rejoined(self):
        def build():
            s = Scenario()
            s.file("ONPATH\\KRT.EXE", bench.program("KRT.EXE"))
            s.file("IN.TXT", "\r\n")
            s.line("SET PATH=C:\\ONPATH")
            s.run('KRTRUN alpha  "beta gamma"  log=HERE.LOG < IN.TXT > OUT.TXT')
            s.line("DEL KRT.EXE")
            s.run("KRTRUN log=THERE.LOG exit=7 score=5 < IN.TXT > OUT2.TXT")
            return s

        def check(r):
            here = r.game_log("HERE.LOG")
            self.assertEqual(here["tail"], "[ alpha beta gamma log=HERE.LOG]")
            self.assertEqual(here["path"], "C:\\KRT.EXE")
            there = r.game_log("THERE.LOG")
            self.assertEqual(there["path"], "C:\\ONPATH\\KRT.EXE")
            # A game that ends with an exit code of its own is not a failure.
            self.assertEqual(r.status["run2"], 0)
            self.assertIn("Score", r.text("OUT2.TXT"))

        self.on_each_backend(build, check)

    def test_path_entries_with_drive_and_empty_entry(self):
        def build():
            s = Scenario()
            s.file("D1\\KRT.EXE", bench.program("KRT.EXE"))
            s.file("IN.TXT", "\r\n")
            s.line("MD C:\\D1\\SUB")
            s.line("CD D1\\SUB")
            s.line("DEL C:\\KRT.EXE")
            s.line("SET PATH=C:\\MISSING;C:..;C:\\D1")
            s.run("C:\\KRTRUN < C:\\IN.TXT > C:\\OUT.TXT")
            s.line("CD \\")
            s.line("COPY D1\\KRT.EXE KRT.EXE > NUL")
            s.line("CD D1")
            s.line("DEL KRT.EXE")
            s.line("SET PATH=C:\\MISSING;")
            s.run("C:\\KRTRUN log=ROOT.LOG < C:\\IN.TXT > C:\\OUT2.TXT")
            return s

        def check(r):
            self.assertEqual(r.game_log("D1/SUB/KRT.LOG")["path"], "C:\\D1\\KRT.EXE")
            # An empty entry stands for the root of the drive.
            self.assertEqual(r.game_log("D1/ROOT.LOG")["path"], "C:\\KRT.EXE")
            self.assertEqual(r.status["run2"], 0)

        self.on_each_backend(build, check)

    def test_tail_of_126_characters_passes_whole(self):
        # DOS hands over at most 126 characters, and re-joining never makes
        # them longer here; the cut behind 126 is unit-tested.
        words = ["a" * 61, "b" * 63]

        def build():
            s = Scenario().file("IN.TXT", "\r\n")
            return s.run("KRTRUN " + " ".join(words) + " < IN.TXT > OUT.TXT")

        def check(r):
            log = r.game_log()
            self.assertEqual(log["tail"], "[ " + " ".join(words) + "]")
            self.assertEqual(log["length"], "126")

        self.on_each_backend(build, check)

    def test_redirected_output_is_written_out_before_the_game(self):
        def build():
            return Scenario().file("IN.TXT", "\r\n").run("KRTRUN say=GAME < IN.TXT > OUT.TXT")

        def check(r):
            # The game writes to the same redirected handle: its line follows the prompt.
            out = r.text("OUT.TXT")
            self.assertIn(PROMPT + "GAME\r\n", out)
            self.assertTrue(out.startswith("\r\nKRTRUN "))

        self.on_each_backend(build, check)


class KeepQuestion(DosTestCase):
    """Keys typed at the keep question, through the keyboard."""

    CASES = [
        # (keys, echo, kept)
        ("y", "y", True),
        ("Y", "y", True),
        ("n", "n", False),
        ("Q", "q", False),
        ("7", "", False),
        ("\\.", "", False),
        ("#3B", "", False),
    ]

    def scenario(self, key: str) -> Scenario:
        s = Scenario().file("ANNA", record("Anna", score=5))
        s.keys("ANNA~" + key)
        return s.run("KRTRUN score=900 > OUT.TXT")

    def test_answers(self):
        for key, echo, kept in self.CASES:
            with self.subTest(key=key):
                def check(r, echo=echo, kept=kept):
                    out = r.text("OUT.TXT")
                    self.assertIn("\r\nSave this game (y/n): " + echo + "\r\n", out)
                    slot = r.file("ANNA")
                    self.assertEqual(slot[44:46], (900).to_bytes(2, "little") if kept else (5).to_bytes(2, "little"))
                    self.assertEqual(r.status["run1"], 0)
                    self.assertEqual(len(r.file("KRT.SCO")), 58 if kept else 0)

                self.on_each_backend(lambda key=key: self.scenario(key), check)

    def test_escape_and_ctrl_c_end_at_once(self):
        for key in ("^[", "^C"):
            with self.subTest(key=key):
                def check(r):
                    out = r.text("OUT.TXT")
                    self.assertTrue(out.endswith("\r\nSave this game (y/n): "), out[-40:])
                    self.assertEqual(r.file("ANNA"), record("Anna", score=5))
                    self.assertEqual(r.file("KRT.SCO"), b"")
                    self.assertEqual(r.status["run1"], 0)

                self.on_each_backend(lambda key=key: self.scenario(key), check)

    def test_redirected_answer_and_input_that_ends_at_the_question(self):
        def build():
            s = Scenario().file("ANNA", record("Anna", score=5))
            s.file("YES.TXT", "ANNA\r\ny").file("EOF.TXT", "ANNA\r\n")
            s.run("KRTRUN score=900 < YES.TXT > OUT.TXT")
            s.run("KRTRUN score=700 < EOF.TXT > OUT2.TXT")
            return s

        def check(r):
            self.assertIn("(y/n): y\r\n", r.text("OUT.TXT"))
            # The end of input is no answer, which is not a yes: nothing stored.
            self.assertIn("(y/n): \r\n", r.text("OUT2.TXT"))
            self.assertEqual(r.file("ANNA")[44:46], (900).to_bytes(2, "little"))
            self.assertEqual(r.status["run2"], 0)

        self.on_each_backend(build, check)


if __name__ == "__main__":
    unittest.main()
