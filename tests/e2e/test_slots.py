"""Save slots and the game record: a new name, a restored slot, a slot
too short to restore, an empty name; krt.cfg read-only, a game record
that does not move whole, and a whole slot read short (codes 1 and 5)."""

from __future__ import annotations

import unittest

from .base import Scenario
from bench import cfg_seen
from .fixtures import entries, record, with_score
from .model_layout import RECORD
from .shell_runs import KEEP_PROMPT, FailureCase, ShellCase


OTHER = record("Other", score=77, medals=1, filler=0x33)
SLOT = record("Anna", score=120, medals=2)
OLD = record("Old", score=3)


class NewName(ShellCase):
    def test_new_name_starts_fresh_and_exists_only_when_kept(self):
        def build():
            s = Scenario().file("KRT.CFG", OTHER).file("D\\KRT.CFG", OTHER)
            s.file("YES.TXT", "ANNA\r\ny").file("NO.TXT", "BOB\r\nn")
            s.run("KRTRUN name=Anna score=300 peek=ANNA < YES.TXT > OUT1.TXT", "kept")
            s.line("SET PATH=C:\\")
            s.line("CD D")
            s.run("C:\\KRTRUN name=Bob score=400 peek=BOB < C:\\NO.TXT > C:\\OUT2.TXT", "dropped")
            return s.line("CD \\")

        def check(r):
            for log in (r.game_log(), r.game_log("D/KRT.LOG")):
                # Neither the slot nor krt.cfg was there when the game started.
                self.assertEqual(log["cfg"], "missing")
                self.assertEqual(log["peek"], "-1")
            slot = r.file("ANNA")
            self.assertEqual(len(slot), RECORD)
            self.assertEqual(slot, r.file("KRT.CFG"))
            self.assertEqual(slot[12:17], b"Anna\0")
            self.assertIsNone(r.file("D/BOB"))
            self.assertIsNone(r.file("BOB"))
            # The list belongs to the shell's directory, not to the current one.
            self.assertIsNone(r.file("D/KRT.SCO"))
            # The dropped game left its outcome in krt.cfg and ranked nothing.
            self.assertEqual(r.file("D/KRT.CFG")[12:16], b"Bob\0")
            self.assertEqual(entries(r.file("KRT.SCO")), [("Anna", 300, 0, 1)])
            self.assertEqual(r.status, {"kept": 0, "dropped": 0})

        self.on_each_backend(build, check)


class RestoredSlot(ShellCase):
    SLOT = record("Anna", score=120, medals=2, country=1, level=3, filler=0x5A)
    TAIL = bytes(range(0xA0, 0xA0 + 35))
    CFG_TAIL = b"cfg-tail-bytes!"

    CASES = [
        # (what, slot file, krt.cfg before, game words, answer, krt.cfg the game finds)
        ("65-byte slot kept", SLOT, None, "score=450", "y", SLOT),
        ("100-byte slot kept", SLOT + TAIL, OTHER, "score=450", "y", SLOT),
        ("65-byte slot dropped", SLOT, OTHER, "score=999", "n", SLOT),
        ("longer krt.cfg keeps its tail", SLOT, OTHER + CFG_TAIL, "write=keep", "y", SLOT + CFG_TAIL),
    ]

    def test_slot_is_restored_before_and_stored_after_the_game(self):
        for what, slot, cfg, words, answer, seen in self.CASES:
            with self.subTest(what):
                def build(slot=slot, cfg=cfg, words=words, answer=answer):
                    s = Scenario().file("ANNA", slot).file("IN.TXT", f"ANNA\r\n{answer}")
                    if cfg is not None:
                        s.file("KRT.CFG", cfg)
                    return s.run(f"KRTRUN {words} < IN.TXT > OUT.TXT")

                def check(r, slot=slot, words=words, answer=answer, seen=seen):
                    self.assertEqual(r.status["run1"], 0)
                    self.assertEqual(cfg_seen(r.game_log()), seen)
                    after = r.file("ANNA")
                    final_cfg = r.file("KRT.CFG")
                    if words.startswith("score="):
                        self.assertEqual(final_cfg, with_score(slot[:RECORD], int(words[6:])))
                    if answer == "y":
                        # Only the first 65 bytes are rewritten; the file keeps its length.
                        self.assertEqual(after, final_cfg[:RECORD] + slot[RECORD:])
                        self.assertEqual(len(entries(r.file("KRT.SCO"))), 1)
                    else:
                        self.assertEqual(after, slot)
                        self.assertEqual(r.file("KRT.SCO"), b"")

                self.on_each_backend(build, check)


class ShortSlot(ShellCase):
    """A slot of fewer than 65 bytes is no pilot: it and krt.cfg go, and the
    game starts a fresh one."""

    CASES = [
        # (slot size, answer)
        (64, "y"),
        (64, "n"),
        (0, "y"),
    ]

    def test_short_slot_starts_a_fresh_pilot(self):
        for size, answer in self.CASES:
            with self.subTest(size=size, answer=answer):
                def build(size=size, answer=answer):
                    s = Scenario().file("ANNA", record("Anna", score=50)[:size]).file("KRT.CFG", OTHER)
                    s.file("IN.TXT", f"ANNA\r\n{answer}")
                    return s.run("KRTRUN score=60 peek=ANNA < IN.TXT > OUT.TXT")

                def check(r, answer=answer):
                    log = r.game_log()
                    self.assertEqual(log["cfg"], "missing")
                    self.assertEqual(log["peek"], "-1")
                    if answer == "y":
                        self.assertEqual(r.file("ANNA"), r.file("KRT.CFG"))
                        self.assertEqual(r.file("ANNA")[12:19], b"Rookie\0")
                    else:
                        self.assertIsNone(r.file("ANNA"))
                    self.assertEqual(r.status["run1"], 0)

                self.on_each_backend(build, check)


class EmptyName(ShellCase):
    """No name: krt.cfg is left to the game, no question, always kept, no slot."""

    PILOT = record("Zed", score=5, medals=4, country=2, level=2)
    CASES = [
        # (what, input file or None for the keyboard)
        ("empty line", "\r\n"),
        ("input that ends at once", ""),
        ("Ctrl-Z at once", "\x1a"),
        ("Enter at the keyboard", None),
    ]

    def test_empty_name_plays_the_current_pilot_and_keeps_it(self):
        for what, typed in self.CASES:
            with self.subTest(what):
                def build(typed=typed):
                    s = Scenario().file("KRT.CFG", self.PILOT)
                    if typed is None:
                        s.keys("~")
                        return s.run("KRTRUN score=640 > OUT.TXT")
                    return s.file("IN.TXT", typed).run("KRTRUN score=640 < IN.TXT > OUT.TXT")

                def check(r, typed=typed):
                    self.assertEqual(cfg_seen(r.game_log()), self.PILOT)
                    self.assertNotIn(KEEP_PROMPT, r.text("OUT.TXT"))
                    self.assertEqual(r.file("KRT.CFG"), with_score(self.PILOT, 640))
                    self.assertEqual(entries(r.file("KRT.SCO")), [("Zed", 640, 4, 2)])
                    left = {n for n in r.files if not n.endswith(".EXE") and not n.startswith("ST_")}
                    expected = {"KRT.CFG", "KRT.SCO", "KRT.LOG", "OUT.TXT", "T.BAT", "DONE.TXT"}
                    self.assertEqual(left - {"IN.TXT"}, expected, "a slot file was written")
                    self.assertEqual(r.status["run1"], 0)

                self.on_each_backend(build, check)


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


class SlotReadShort(FailureCase):
    """A read of the slot that gives fewer than 65 bytes (SPY21 halves every
    read from a file) from a slot that holds 65 or more is a read that
    failed, not a short slot: code 5, the slot and krt.cfg kept, no game.
    A slot that is shorter still starts a fresh pilot."""

    CASES = [
        # (what, slot, the slot afterwards (None: deleted), status)
        ("65 bytes", SLOT, SLOT, 5),
        ("100 bytes", SLOT + bytes(35), SLOT + bytes(35), 5),
        ("40 bytes", SLOT[:40], None, 0),
    ]

    def test_a_whole_slot_read_short_is_kept(self):
        def build(case):
            _what, slot, _after, _status = case
            s = Scenario(programs=Scenario.programs + ("SPY21.EXE",))
            s.file("ANNA", slot).file("KRT.CFG", OTHER).file("IN.TXT", "ANNA\r\nn")
            s.line("SPY21")
            s.line("SPY21 short reads")
            s.run("KRTRUN score=60 < IN.TXT > OUT.TXT")
            s.line("SPY21 short off")
            return s.line("SPY21 dump C:\\SPY.TXT")

        def check(r, case):
            _what, _slot, after, status = case
            self.assertRegex(r.text("SPY.TXT"), r"(?m)^short AH=3F ")
            self.assertEqual(r.file("ANNA"), after)
            if status == 5:
                self.assertFailed(r, 5, "Error reading/writing ANNA save file.")
                self.assertEqual(r.file("KRT.CFG"), OTHER)
                self.assertIsNone(r.game_log())
            else:
                self.assertEqual(r.status["run1"], 0)
                self.assertEqual(r.game_log()["cfg"], "missing")

        self.on_each_case(self.CASES, build, check, workers=3)


if __name__ == "__main__":
    unittest.main()
