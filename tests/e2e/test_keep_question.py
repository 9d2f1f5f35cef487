"""The keep question: the keys typed there at the console and in
redirected input, Esc and Ctrl-C, function and cursor keys (a 0 and a scan
code that must count as no, be echoed not at all and leave nothing over for
the next player's name), and Alt with the numeric keypad, which gives a
character without a scan code and counts as that character."""

from __future__ import annotations

import unittest

from bench import backends
from . import robust_model as model
from .base import DosTestCase, Scenario
from .fixtures import TYPED_LIST, TYPED_SLOT, entry, ranked, record, typed_run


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
        # ^! is Ctrl-Break, which ends the run as Ctrl-C does.
        for key, kept in (("y", True), ("^[", False), ("^C", False), ("^!", False)):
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


LIST = entry("Ace", 900) + entry("Bob", 300)
# (key, as KEYS types it: #hh an extended key by its scan code, which DOS
# would leave behind after the 0; @hhcc scan code and character)
KEYS = [("F1", "#3B"), ("Up", "#48"), ("Del", "#53"), ("Alt-Y", "#15"), ("grey Up", "@48E0"), ("grey Del", "@53E0")]


class ExtendedKeyAtTheQuestion(DosTestCase):
    """DOS hands a function or cursor key over in two parts, a 0 and then
    its scan code: the key counts as no and is not echoed, and none of it is
    left over for the next program, so that the next player's name comes
    through as typed."""

    def build(self, scan: str) -> Scenario:
        s = Scenario().file("KRT.SCO", LIST)
        s.line("CLS")
        s.keys(f"ANNA~{scan}")
        s.run("KRTRUN score=500", "with the key")
        s.screen("first")
        s.line("CLS")
        s.keys("ANNA~y")
        s.run("KRTRUN score=600", "next player")
        return s.screen("second")

    def test_counts_as_no_and_leaves_nothing_behind(self):
        self.on_each_case(KEYS, lambda key: self.build(key[1]), lambda r, _key: self.check(r), workers=4)

    def check(self, r) -> None:
        self.assertEqual(r.status, {"with the key": 0, "next player": 0})
        first = r.screens["first"]
        question = first.find_row("Save this game (y/n):")
        self.assertGreaterEqual(question, 0)
        # Nothing echoed behind the question, and the list shown unranked.
        self.assertEqual(first.row_text(question), "Save this game (y/n):")
        self.assertEqual(first.find_row("New Top Score!!"), -1)
        second = r.screens["second"]
        self.assertGreaterEqual(second.find_row("(your name): ANNA"), 0, "\n".join(second.lines()))
        self.assertEqual(second.row_text(second.find_row("(your name):")), "Enter save filename (your name): ANNA")
        # Only the second game was kept, in the slot of the name typed.
        self.assertEqual(ranked(r.file("KRT.SCO")),
                         [("Ace", 900), ("Rookie", 600), ("Bob", 300)])
        self.assertIsNotNone(r.file("ANNA"))
        self.assertEqual(sorted(n for n in r.files if "." not in n), ["ANNA"])


class AltNumpadAtTheQuestion(DosTestCase):
    CASES = [
        # (what, keys, kept: y stores and shows the list, Ctrl-C ends at once)
        ("Alt+121, a y", "ANNA~@0079", True),
        ("Alt+3, a Ctrl-C", "ANNA~@0003", False),
    ]

    def test_counts_as_its_character(self):
        def check(r, case):
            kept = case[2]
            self.assertEqual(r.status, {"krtrun": 0})
            self.assertEqual(r.screens["end"].find_row("    Name") >= 0, kept, "the list shown")
            self.assertEqual(r.file("ANNA"), model.game_record(TYPED_SLOT, {"score": "500"}) if kept else TYPED_SLOT)
            self.assertEqual(r.file("KRT.SCO") != TYPED_LIST, kept, "the list ranked")

        # A Ctrl-C typed ahead is DOS's before it is the question's.
        self.on_each_case(self.CASES, lambda case: typed_run(case[1]), check, workers=4,
                          needs=lambda case: () if case[2] else (backends.RAW_CONSOLE,))


if __name__ == "__main__":
    unittest.main()
