"""The shell's spine in DOSBox: banner, program location, starting the game,
the keep question and the failed start."""

from __future__ import annotations

import unittest

import bench
from bench import backends
from .base import DosTestCase, Scenario
from .fixtures import record
from .robust_model import HEADER, SLOT_PROMPT, after_prompt

BANNER_LINES = [
    "Enables multiple save games, save/nosave option, and top ten list.",
    "If you find this program useful please send a buck or two to:",
]
PROMPT = "\r\n" + SLOT_PROMPT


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
    # The game is copied from STORE, on no PATH, to where a case puts it, and
    # taken away after the case; KRTRUN itself stays in C:\.
    SEARCH = [
        # (what, where the game lies, the current directory, PATH, the
        #  shell's words, the tail the game gets before its log word, the game found)
        ("the current directory before PATH", ["C:\\KRT.EXE", "C:\\ONPATH\\KRT.EXE"], "", "C:\\ONPATH",
         'alpha  "beta gamma"  score=1', "alpha beta gamma score=1", "C:\\KRT.EXE"),
        # A game that ends with an exit code of its own is no failure.
        ("PATH when the current directory has none", ["C:\\ONPATH\\KRT.EXE"], "", "C:\\ONPATH",
         "exit=7 score=5", "exit=7 score=5", "C:\\ONPATH\\KRT.EXE"),
        ("a drive-relative entry after a missing one", ["C:\\D1\\KRT.EXE"], "D1\\SUB",
         "C:\\MISSING;C:..;C:\\D1", "score=2", "score=2", "C:\\D1\\KRT.EXE"),
        ("an empty entry stands for the root of the drive", ["C:\\KRT.EXE"], "D1", "C:\\MISSING;",
         "score=3", "score=3", "C:\\KRT.EXE"),
    ]

    def test_game_is_searched_for_and_gets_the_arguments_rejoined(self):
        def build():
            s = Scenario(programs=("KRTRUN.EXE",)).file("STORE\\KRT.EXE", bench.program("KRT.EXE"))
            s.file("IN.TXT", "\r\n").dir("ONPATH").dir("D1\\SUB")
            for k, (what, games, cwd, path, words, _tail, _found) in enumerate(self.SEARCH):
                for game in games:
                    s.line(f"COPY C:\\STORE\\KRT.EXE {game} > NUL")
                s.line(f"CD \\{cwd}").line(f"SET PATH={path}")
                s.run(f"C:\\KRTRUN {words} log=C:\\LOG{k}.TXT < C:\\IN.TXT > C:\\OUT{k}.TXT", what)
                s.line("CD \\")
                for game in games:
                    s.line(f"DEL {game}")
            return s

        def check(r):
            for k, (what, _folders, _cwd, _path, _words, tail, found) in enumerate(self.SEARCH):
                with self.subTest(what):
                    log = r.game_log(f"LOG{k}.TXT")
                    self.assertIsNotNone(log, "the game was not started")
                    self.assertEqual(log["path"], found)
                    self.assertEqual(log["tail"], f"[ {tail} log=C:\\LOG{k}.TXT]")
                    self.assertEqual(r.status[what], 0)
                    out = after_prompt(r.text(f"OUT{k}.TXT"))
                    self.assertNotIn("KRTRUN: ", out)
                    self.assertIn(HEADER, out, "no list after the game")

        self.on_each_backend(build, check)

    def test_tail_of_126_characters_passes_whole(self):
        # DOS hands over at most 126 characters, and re-joining never makes
        # them longer here; the cut behind 126 is unit-tested. A shell that
        # hands over fewer gives the longest it takes.
        for backend in bench.backend_names():
            longest = backends.get(backend).longest_tail
            words = ["a" * 61, "b" * (longest - 63)]

            def build(words=words):
                # No redirection on the line: a shell may leave a blank of its
                # own where one stood. Enter at the prompt: no name.
                return Scenario().keys("~").run("KRTRUN " + " ".join(words))

            def check(r, words=words, longest=longest):
                log = r.game_log()
                self.assertEqual(log["tail"], "[ " + " ".join(words) + "]")
                self.assertEqual(log["length"], str(longest))

            with self.subTest(backend=backend):
                check(bench.run(build(), backend))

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

                # A Ctrl-C typed ahead is DOS's where DOS looks for it at the
                # console (test_keys_typed_at_the_question has it typed there).
                self.on_each_backend(lambda key=key: self.scenario(key), check,
                                     needs=(backends.RAW_CONSOLE,) if key == "^C" else ())

    def test_keys_typed_at_the_question(self):
        # The keys come as the question stands on the screen, as a player
        # types them, with standard output at the console too: DOS's own
        # checks for Ctrl-C see nothing before the shell reads the key.
        for key, kept in (("y", True), ("^[", False), ("^C", False)):
            with self.subTest(key=key):
                def build(key=key):
                    s = Scenario().file("ANNA", record("Anna", score=5))
                    s.on_screen("(your name): ", keys="ANNA~")
                    s.on_screen("Save this game (y/n): ", keys=key, label="question")
                    return s.run("KRTRUN score=900").screen("end")

                def check(r, kept=kept):
                    self.assertEqual(r.status["run1"], 0)
                    question = r.screens["question"]
                    self.assertEqual(question.row_text(question.cursor[0]), "Save this game (y/n):")
                    self.assertEqual(r.file("ANNA")[44:46], (900 if kept else 5).to_bytes(2, "little"))
                    self.assertEqual(len(r.file("KRT.SCO")), 58 if kept else 0)
                    end = r.screens["end"]
                    self.assertEqual(end.find_row("    Name") >= 0, kept, "the list shown")

                self.on_each_backend(build, check, needs=(backends.SCREEN_ACTIONS,))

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


class OldDos(DosTestCase):
    """Below DOS 3.0 a new name could never get a slot and the game would be
    lost after it: both programs refuse at once, touching no file."""

    def test_both_programs_refuse_dos_2(self):
        slot = record("Anna", score=10)
        cfg = record("Bert", score=20)
        for backend in bench.backend_names():
            command = backends.get(backend).dos_2_command
            with self.subTest(backend=backend):
                if command is None:
                    self.skipTest(f"{backend} cannot report an older DOS")
                s = Scenario(programs=("KRTRUN.EXE", "KRTTOP.EXE", "KRT.EXE"))
                s.file("ANNA", slot).file("KRT.CFG", cfg).file("IN.TXT", "ANNA\r\ny")
                s.line(command).line("VER > VER.TXT")
                s.run("KRTRUN score=500 < IN.TXT > RUN.TXT", "shell").run("KRTTOP > TOP.TXT", "viewer")
                r = bench.run(s, backend)
                self.assertIn("2.11", r.text("VER.TXT"))
                self.assertEqual(r.text("RUN.TXT"), "KRTRUN needs DOS 3.0 or later.\r\n")
                self.assertEqual(r.text("TOP.TXT"), "KRTTOP needs DOS 3.0 or later.\r\n")
                self.assertEqual(r.status, {"shell": 2, "viewer": 2})
                # Nothing touched: no list made, no game run, no record moved.
                self.assertEqual(r.file("ANNA"), slot)
                self.assertEqual(r.file("KRT.CFG"), cfg)
                self.assertIsNone(r.file("KRT.SCO"))
                self.assertIsNone(r.file("KRT.LOG"))
