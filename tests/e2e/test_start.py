"""Starting: the banner and the slot prompt on standard output, the game
searched for along the current directory and PATH (a PATH longer than 255
characters, which a batch file can set and DOS's own shell searches to its
end, included) and given the shell's words rejoined, a failed start, and
an older DOS refused; standard handles a launcher left closed."""

from __future__ import annotations

import ntpath
import unittest

import bench
from bench import backends
from .base import DosTestCase, Scenario
from .fixtures import SLOT, entry, ranked, record
from .robust_model import HEADER, SLOT_PROMPT, after_prompt


BANNER_LINES = [
    "Enables multiple save games, save/nosave option, and top ten list.",
    "If you find this program useful please send a buck or two to:",
]
PROMPT = "\r\n" + SLOT_PROMPT


def program_run(logged: str, cwd: str, backend: str) -> str:
    """The full path, in capitals, of the program whose path the game
    logged, started in the directory cwd (C:\\...): a DOS that records the
    path as the caller gave it is taken at its word from there."""
    if not backends.get(backend).exec_path_as_given:
        return logged
    drive, rest = (logged[:2], logged[2:]) if logged[1:2] == ":" else (cwd[:2], logged)
    if not rest.startswith("\\"):
        # Relative to the drive's current directory, known for cwd's drive alone.
        base = cwd[2:] if drive.upper() == cwd[:2].upper() else "\\"
        rest = base.rstrip("\\") + "\\" + rest
    return (drive + ntpath.normpath(rest)).upper()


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
    """No KRT.EXE anywhere, or DOS refusing to start it: message behind the
    base name, status 6."""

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

    # (DOS's error number for the refused start, the message): file or path
    # not found is a game not found; too little memory, damaged memory
    # blocks or a bad block address is a lack of memory; any other number
    # is a refusal.
    REFUSALS = [
        (2, "Error finding KRT.EXE"),
        (3, "Error finding KRT.EXE"),
        (7, "Not enough memory to run KRT.EXE"),
        (8, "Not enough memory to run KRT.EXE"),
        (9, "Not enough memory to run KRT.EXE"),
        (5, "Error attempting to execute KRT.EXE"),
        (11, "Error attempting to execute KRT.EXE"),
        (87, "Error attempting to execute KRT.EXE"),
        # The number is a word: its low byte alone would read as not found.
        (0x102, "Error attempting to execute KRT.EXE"),
    ]

    def test_game_found_but_refused_by_dos(self):
        """The game is there, and SPY21 makes DOS refuse to start it with
        each number in turn: the message by the number, status 6, krt.cfg
        restored from the slot all the same, no game run. The refusal is
        for one start only: a last run plays the game."""
        slot = record("Anna", score=10)
        other = record("Bert", score=20)

        def build():
            s = Scenario(programs=("KRTRUN.EXE", "KRT.EXE", "SPY21.EXE"))
            s.file("ANNA", slot).file("OTHER.CFG", other).file("IN.TXT", "ANNA\r\nn")
            s.line("SPY21")
            for k, (number, _message) in enumerate(self.REFUSALS):
                s.line("COPY OTHER.CFG KRT.CFG > NUL")
                s.line(f"SPY21 exec fail {number}")
                s.run(f"KRTRUN log=C:\\LOG{k}.TXT < IN.TXT > OUT{k}.TXT", f"refused {number}")
                s.line(f"COPY KRT.CFG CFG{k}.TXT > NUL")
            return s.run("KRTRUN log=C:\\LAST.TXT < IN.TXT > LAST.OUT", "last")

        def check(r):
            for k, (number, message) in enumerate(self.REFUSALS):
                with self.subTest(number=number):
                    out = r.text(f"OUT{k}.TXT")
                    self.assertTrue(out.endswith(f"\r\n\r\nKRTRUN: {message}\r\n"), out[-60:])
                    self.assertEqual(out.count("KRTRUN: "), 1, out[-120:])
                    self.assertEqual(r.status[f"refused {number}"], 6)
                    self.assertEqual(r.file(f"CFG{k}.TXT"), slot)
                    self.assertIsNone(r.game_log(f"LOG{k}.TXT"))
            self.assertEqual(r.status["last"], 0)
            self.assertIsNotNone(r.game_log("LAST.TXT"))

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
            for k, (what, _folders, cwd, _path, _words, tail, found) in enumerate(self.SEARCH):
                with self.subTest(what):
                    log = r.game_log(f"LOG{k}.TXT")
                    self.assertIsNotNone(log, "the game was not started")
                    self.assertEqual(program_run(log["path"], f"C:\\{cwd}", r.backend), found)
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


class ClosedStandardHandles(DosTestCase):
    """A launcher that closes standard handles and then runs KRTRUN
    (CLOSERUN): DOS would give a closed handle's number to the next file
    opened, the list among them, and what KRTRUN prints would land there.
    Each closed one is NUL for the run: the list holds entries alone, the
    slot the record alone, and whatever is left open gets its output."""

    SLOT = SLOT
    LIST = entry("Ace", 900) + entry("Bob", 300)
    BEFORE = [("Ace", 900), ("Bob", 300)]
    # (handles closed, standard input (None: the closed or console one), the
    # answer's list, whether standard output goes to OUT.TXT)
    CASES = [
        ("1", "ANNA\r\nn", BEFORE, False),
        ("1", "ANNA\r\ny", [("Ace", 900), ("Anna", 500), ("Bob", 300)], False),
        ("2", "ANNA\r\nn", BEFORE, True),
        # No input: an empty name, and the game counts without a question.
        ("0", None, [("Ace", 900), ("Pilot", 500), ("Bob", 300)], True),
        ("012", None, [("Ace", 900), ("Pilot", 500), ("Bob", 300)], False),
    ]

    def test_nothing_printed_reaches_a_file(self):
        def build(case):
            closed, stdin, _after, out = case
            s = Scenario(programs=("KRTRUN.EXE", "KRT.EXE", "CLOSERUN.EXE"))
            s.file("ANNA", self.SLOT).file("KRT.SCO", self.LIST)
            # Without a name the game flies a fresh pilot, Pilot.
            command = f"CLOSERUN {closed} KRTRUN.EXE score=500" + (" name=Pilot" if stdin is None else "")
            if stdin is not None:
                s.file("IN.TXT", stdin)
                command += " < IN.TXT"
            return s.run(command + (" > OUT.TXT" if out else ""), "krtrun")

        def check(r, case):
            _closed, stdin, after, out = case
            self.assertEqual(r.status, {"krtrun": 0})
            sco = r.file("KRT.SCO")
            self.assertEqual(len(sco), 58 * len(after), sco[-120:])
            self.assertEqual(ranked(sco), after)
            kept = stdin is not None and stdin.endswith("y")
            self.assertEqual(len(r.file("ANNA")), 65)
            if not kept:
                self.assertEqual(r.file("ANNA"), self.SLOT)
            if out:
                text = r.text("OUT.TXT")
                self.assertIn(SLOT_PROMPT, text)
                self.assertEqual("Save this game (y/n): n" in text, stdin is not None)

        self.on_each_case(self.CASES, build, check, workers=3, label=lambda c: f"{c[0]} closed, {c[1]!r}")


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


GAME_DIR = "C:\\GAME"


def path_of(length: int) -> str:
    """A PATH value of exactly length characters: directories that do not
    exist, the first one widened to make the length, then GAME_DIR."""
    tail = ";" + GAME_DIR
    entries = ["C:\\X000"]
    while len(";".join(entries)) + len(";C:\\X000") + len(tail) <= length:
        entries.append(f"C:\\X{len(entries):03d}")
    entries[0] += "Y" * (length - len(";".join(entries)) - len(tail))
    return ";".join(entries) + tail


class LongPath(DosTestCase):
    """The game in the directory that ends a PATH of more than 255
    characters is found. KRTRUN runs from its own directory, the current
    one holds no game."""

    PATHS = [(f"{n} characters", path_of(n)) for n in (254, 255, 256, 300, 600)] + [
        ("one entry of 250 characters first", "C:\\" + "Y" * 247 + ";" + GAME_DIR),
        ("empty entries, a closing backslash", ";;" + path_of(280) + "\\;;"),
    ]

    def test_the_game_at_the_end_of_a_long_path_is_found(self):
        def build(paths):
            s = Scenario(programs=("KRTRUN.EXE",))
            s.file("GAME\\KRT.EXE", bench.program("KRT.EXE")).dir("W")
            s.line("CD \\W")
            for k, (what, value) in enumerate(paths):
                s.line(f"SET PATH={value}")
                s.line(f"SET > C:\\ENV{k}.TXT")
                s.run(f"C:\\KRTRUN log=C:\\LOG{k}.TXT < NUL > C:\\OUT{k}.TXT", what)
            return s

        def check(r, paths):
            for k, (what, value) in enumerate(paths):
                with self.subTest(what):
                    # The shell really holds the whole value.
                    self.assertIn(f"PATH={value}\r\n", r.text(f"ENV{k}.TXT"))
                    self.assertNotIn("Error", r.text(f"OUT{k}.TXT"))
                    self.assertEqual(r.status[what], 0)
                    self.assertEqual(program_run(r.game_log(f"LOG{k}.TXT")["path"], "C:\\W", r.backend),
                                     GAME_DIR + "\\KRT.EXE")

        for backend in bench.backend_names():
            # A shell that reads shorter batch lines cannot set such a PATH.
            longest = backends.get(backend).longest_batch_line
            paths = [p for p in self.PATHS if longest is None or len("SET PATH=" + p[1]) <= longest]
            for what, _value in self.PATHS:
                if (what, _value) not in paths:
                    with self.subTest(what, backend=backend):
                        self.skipTest(f"{backends.get(backend).title} reads no batch line over {longest} characters")
            if paths:
                with self.subTest(backend=backend):
                    check(bench.run(build(paths), backend), paths)


if __name__ == "__main__":
    unittest.main()
