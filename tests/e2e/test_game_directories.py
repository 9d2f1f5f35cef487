"""After the game: the directories it leaves. DOS keeps one current
directory per drive for the whole machine, so after the game the shell
finds itself wherever the game went; the game may also rename or remove
the directory KRTRUN started in, or move the current directory of a slot's
drive.

What must hold: KRTRUN's files are those of the directory it started in
(krt.cfg as the game left it there, the slot there, the list beside the
shell), nothing made or changed where the game went; a slot whose
directory is still there when the game ends gets the kept game, wherever
the game left the current directories; a start directory or a
drive-relative slot's directory that is gone stops KRTRUN with nothing
kept, and nothing taken for the player's game from where the game left
off."""

from __future__ import annotations

import unittest

from bench import backends, fat
from . import robust_model as model
from .base import DosTestCase, Scenario
from .fixtures import SLOT_AND_MORE, entries, entry, ranked, record
from .robust_batch import Batch, RobustCase, model_files, tally


LIST = entry("Ace", 900)
# The list beside the runs of a game that leaves another directory.
LIST_OF_TWO = entry("Ace", 900) + entry("Bob", 300)
OLD = record("Old", score=7) + b"c" * 5
SLOT = SLOT_AND_MORE
# Another pilot's records where the game goes: never the player's.
STRANGER = record("Stranger", score=3000, medals=9)
OTHER_SLOT = record("Other", score=11) + b"o" * 7
KEPT = model.game_record(SLOT[:model.RECORD], {"score": "500"}) + SLOT[model.RECORD:]
# Six parts of 8 and one of 5.3: 63 characters, DOS's most below C:\.
LONG = "\\".join(["ABCDEFGH"] * 6 + ["ABCDE.FGH"])
GAME = {"score": "500", "name": "Kept"}


class GameLeavesAnotherDirectory(RobustCase):
    """A game that leaves another current directory or drive behind: the
    shell's files must still be those of the directory it started in,
    however the place the game went looks (another pilot's krt.cfg, an
    empty directory, another drive).

    Each case in its own folder on C:, with DATA (another pilot's krt.cfg)
    and EMPTY below it; drive B: has a folder of the same name for each case,
    holding another pilot's krt.cfg, made B:'s current directory first."""

    CASES = [
        # (what, where the game goes, standard input)
        ("a slot kept, the game in DATA", "cd=DATA", b"ANNA\r\ny"),
        ("a new name kept, the game in DATA", "cd=DATA", b"NEW\r\ny"),
        ("no name, the game in DATA", "cd=DATA", b"\r\n"),
        ("a slot kept, the game in an empty directory", "cd=EMPTY", b"ANNA\r\ny"),
        ("no name, the game in an empty directory", "cd=EMPTY", b"\r\n"),
        ("a slot kept, the game on drive B", "drive=B", b"ANNA\r\ny"),
        ("no name, the game on drive B", "drive=B", b"\r\n"),
        ("a slot dropped, the game in DATA", "cd=DATA", b"ANNA\r\nn"),
    ]

    def test_the_shell_keeps_to_its_own_directory(self):
        b = Batch()
        other = fat.Disk()
        plan = []
        for what, where, typed in self.CASES:
            folder = f"C{len(b.cases)}"
            files = {"KRT.SCO": LIST_OF_TWO, "KRT.CFG": OLD, "ANNA": SLOT}
            other.file(f"{folder}\\KRT.CFG", STRANGER)
            b.scenario.dir(f"{folder}\\EMPTY")
            command = "KRTRUN " + " ".join(f"{k}={v}" for k, v in GAME.items()) + " " + where
            case = b.add(what, command, {**files, "DATA\\KRT.CFG": STRANGER}, stdin=typed,
                         before=[f"CD B:\\{folder}"], folder=folder)
            plan.append((files, typed, case))
        b.scenario.disk("B", other)
        b.run()
        drive_b = fat.read(b.result_files["DISK_B.IMG"])
        for files, typed, case in plan:
            with self.subTest(case.what):
                exp = model.shell(model_files(files), typed, model.standin_game(GAME),
                                  slot_key=lambda t: t.decode())
                exp.files["DATA/KRT.CFG"] = STRANGER
                self.assertShell(case, exp)
                self.assertEqual(drive_b.under(case.folder), {"KRT.CFG": STRANGER}, case.what)
        print(f"\ngame leaves another directory: {len(plan)} runs in {b.seconds:.1f} s; status {tally(b.cases)}")


def from_play(dirdo: str) -> Scenario:
    """KRTRUN started in C:\\PLAY with Anna's slot there; the game runs
    DIRDO with these words, then writes its record and leaves the root
    current."""
    s = Scenario(programs=Scenario.programs + ("DIRDO.EXE",))
    s.file("KRT.SCO", LIST).file("PLAY\\KRT.CFG", OLD).file("PLAY\\ANNA", SLOT).file("IN.TXT", b"ANNA\r\ny")
    s.file("DIRDO.TXT", dirdo)
    s.line("SET PATH=C:\\;Z:\\")
    s.line("CD \\PLAY")
    return s.run("C:\\KRTRUN score=500 log=C:\\GAME.LOG run=C:\\DIRDO.EXE cd=C:\\ < C:\\IN.TXT > C:\\OUT.TXT",
                 "krtrun")


class LeftInAPlaceItCannotLeave(DosTestCase):
    """A game that leaves the shell's directories in a state it cannot
    simply go back from. The game renames the directory KRTRUN started in
    (INT 21h AH=56h renames directories too) and leaves the root current:
    KRTRUN cannot go back, and must not take what it finds where the game
    left it (another pilot's krt.cfg in the root) for the player's game,
    nor make a slot there. A slot named by a drive and no directory
    (B:ANNA) counts from that drive's current directory, which is the
    machine's, not the shell's: the game may change it without changing
    the drive, and the slot read before the game and the one written after
    it must be the same file. KRTRUN started in a directory at DOS's limit
    (63 characters after C:\\) comes back to it."""

    @staticmethod
    def renamed() -> Scenario:
        # Into the root, the start renamed, back into it under its new name
        # to write the record; the stranger's krt.cfg waits in the root.
        return from_play("cd=C:\\ ren=C:\\PLAY,C:\\GONE cd=C:\\GONE").file("KRT.CFG", STRANGER)

    def test_a_renamed_start_directory(self):
        # The stranger's krt.cfg in the root is neither stored as a new slot
        # C:\ANNA nor ranked.
        def check(r):
            self.assertEqual(r.game_log("GAME.LOG")["run"], "0")
            self.assertEqual(r.file("GONE\\KRT.CFG")[:model.RECORD], KEPT[:model.RECORD], "the game wrote no record")
            self.assertEqual(r.file("KRT.CFG"), STRANGER)
            self.assertIsNone(r.file("ANNA"), "a slot made where the game left off")
            self.assertNotIn("Stranger", [n for n, _s, _m, _l in entries(r.file("KRT.SCO"))],
                             "another pilot's record ranked as the player's game")

        self.on_each_backend(self.renamed, check)

    def drive_relative(self) -> Scenario:
        s = Scenario()
        s.disk("B", fat.Disk().file("ANNA", SLOT).file("SUB\\ANNA", OTHER_SLOT))
        s.file("KRT.SCO", LIST).file("KRT.CFG", OLD).file("IN.TXT", b"B:ANNA\r\ny")
        return s.run("KRTRUN score=500 cd=B:\\SUB < IN.TXT > OUT.TXT", "krtrun")

    def test_a_drive_relative_slot(self):
        # The kept game lands on B:\ANNA, not on B:\SUB\ANNA, another
        # pilot's slot.
        def check(r):
            self.assertEqual(r.status, {"krtrun": 0})
            b = r.disk("B")
            self.assertEqual(b.files.get("SUB/ANNA"), OTHER_SLOT, "another pilot's slot written")
            self.assertEqual(b.files.get("ANNA"), KEPT, "the player's slot not kept")

        self.on_each_backend(self.drive_relative, check)

    def long_start(self) -> Scenario:
        s = Scenario()
        s.file("KRT.SCO", LIST).file("KRT.CFG", STRANGER)
        s.file(f"{LONG}\\KRT.CFG", OLD).file(f"{LONG}\\ANNA", SLOT).file("IN.TXT", b"ANNA\r\ny")
        s.line("SET PATH=C:\\;Z:\\")
        s.line(f"CD \\{LONG}")
        return s.run("C:\\KRTRUN score=500 log=C:\\GAME.LOG cd=C:\\ < C:\\IN.TXT > C:\\OUT.TXT", "krtrun")

    def test_a_start_directory_at_the_limit(self):
        def check(r):
            self.assertEqual(r.status, {"krtrun": 0})
            self.assertEqual(r.file(f"{LONG}\\ANNA"), KEPT)
            self.assertEqual(r.file("KRT.CFG"), STRANGER)
            self.assertIsNone(r.file("ANNA"))
            self.assertEqual(ranked(r.file("KRT.SCO")), [("Ace", 900), ("Anna", 500)])

        self.on_each_backend(self.long_start, check)


OTHER = record("Other", score=11)


# (what, the slot typed, the slot's file: "B:PATH" on the FAT image, "D:PATH"
# on D:, SUBST for C:\DD (DOSBox 0.74 renames no directory on an image),
# "C:PATH"; KRTRUN's start directory on C:, DIRDO's words before KRTRUN,
# the game's DIRDO words, the game's own words, the status; and where the
# kept game must be, None for nowhere: every slot and the list as they were).
CASES = [
    # The slot has its whole path: the drive's current directory is none
    # of its business, and KRTRUN does not stop with 4 there.
    ("B:\\ANNA, B:'s directory removed", "B:\\ANNA", "B:ANNA", "", "cd=B:\\SUB", "cd=B:\\ rd=B:\\SUB", "", 0,
     "B:ANNA"),
    ("D:\\ANNA, D:'s directory renamed", "D:\\ANNA", "D:ANNA", "", "cd=D:\\SUB", "cd=D:\\ ren=D:\\SUB,D:\\GONE", "",
     0, "D:ANNA"),
    # Slots named by a drive alone, and a start directory renamed.
    ("C:ANNA from C:\\PLAY, the game in the root", "C:ANNA", "C:PLAY\\ANNA", "PLAY", "", "", "cd=C:\\", 0,
     "C:PLAY\\ANNA"),
    ("C:ANNA from C:\\PLAY renamed", "C:ANNA", "C:PLAY\\ANNA", "PLAY", "", "ren=C:\\PLAY,C:\\GONE cd=C:\\GONE",
     "cd=C:\\", 1, None),
    ("b:anna in lower case, B:'s directory changed", "b:anna", "B:SUB\\ANNA", "", "cd=B:\\SUB", "cd=B:\\", "", 0,
     "B:SUB\\ANNA"),
    ("D:ANNA, D:'s directory renamed", "D:ANNA", "D:SUB\\ANNA", "", "cd=D:\\SUB", "ren=D:\\SUB,D:\\GONE", "", 4,
     None),
    ("B:ANNA 63 characters deep on B:", "B:ANNA", f"B:{LONG}\\ANNA", "", f"cd=B:\\{LONG}", "cd=B:\\", "", 0,
     f"B:{LONG}\\ANNA"),
    ("B:ANNA, the game on a drive that is not there", "B:ANNA", "B:SUB\\ANNA", "PLAY", "cd=B:\\SUB",
     "cd=B:\\", "drive=Q cd=C:\\", 0, "B:SUB\\ANNA"),
]


# What the cases need of a DOS: D: is SUBST; and a game may rename or
# remove a drive's current directory only where DOS lets it.
NEEDS = {
    "D:\\ANNA, D:'s directory renamed": (backends.SUBST,),
    "C:ANNA from C:\\PLAY renamed": (backends.RENAME_CURRENT_DIR,),
    "D:ANNA, D:'s directory renamed": (backends.SUBST, backends.RENAME_CURRENT_DIR),
}


def slot_files(r, where: str) -> dict[str, bytes]:
    """The files of the slot's drive, by path (SUB/FILE)."""
    if where == "B":
        return r.disk("B").files
    prefix = "DD/" if where == "D" else ""
    return {k[len(prefix):]: v for k, v in r.files.items() if k.startswith(prefix)}


class DirectoriesAfterTheGame(DosTestCase):
    """The directories KRTRUN goes back to after the game: the start
    directory, and the current directory of a slot's drive where the slot
    is named by a drive alone (B:ANNA). The slot's drive is B:, a FAT image,
    or D:, SUBST for a folder of C:; KRTRUN and the list are in C:\\.
    DIRDO, run by the game, changes the slot drive's directories; the
    game's own cd= and drive= act as it ends. A slot named with its whole
    path (B:\\ANNA) does not hang on B:'s current directory, so the game
    may remove or rename that one; a start directory or a drive-relative
    slot's directory that is gone stops KRTRUN (1 or 4) with nothing kept."""

    @staticmethod
    def build(case) -> Scenario:
        _what, typed, slot, start, before, dirdo, words, _status, _kept = case
        s = Scenario(programs=Scenario.programs + ("DIRDO.EXE",))
        disk = fat.Disk().dir("SUB").file("OTHER", OTHER)
        where, path = slot.split(":", 1)
        if where == "B":
            disk.file(path, SLOT)
        else:
            s.file(("DD\\" if where == "D" else "") + path, SLOT)
        s.disk("B", disk).dir("DD\\SUB")
        s.line("SUBST D: C:\\DD > NUL")
        home = f"{start}\\" if start else ""
        s.file("KRT.SCO", LIST).file(f"{home}KRT.CFG", OLD).file("IN.TXT", f"{typed}\r\ny")
        s.file("DIRDO.TXT", dirdo or "cd=C:\\NONE")
        s.line("SET PATH=C:\\;Z:\\")
        if before:
            s.run(f"C:\\DIRDO {before}", "before")
        s.line(f"CD \\{start}")
        s.run(f"C:\\KRTRUN score=500 log=C:\\GAME.LOG run=C:\\DIRDO.EXE {words} < C:\\IN.TXT > C:\\OUT.TXT", "krtrun")
        return s

    def test_the_slot_after_the_game(self):
        def check(r, case):
            _what, _typed, slot, start, before, dirdo, _words, status, kept = case
            self.assertEqual(r.status, {"krtrun": status, **({"before": 0} if before else {})}, r.text("OUT.TXT"))
            self.assertEqual(r.game_log("GAME.LOG")["run"], "0" if dirdo else "1")
            where, path = slot.split(":", 1)
            files = slot_files(r, where)
            home = f"{start}\\" if start else ""
            listed = ranked(r.file("KRT.SCO"))
            if kept is None:
                every = [v for w in "BCD" for v in slot_files(r, w).values()]
                self.assertNotIn(KEPT, every, "the game kept")
                self.assertIn(SLOT, every, "the slot lost")
                self.assertEqual(listed, [("Ace", 900)])
            else:
                self.assertEqual(files.get(path.replace("\\", "/")), KEPT, "the kept game is not in the slot")
                self.assertEqual(listed, [("Ace", 900), ("Anna", 500)])
                self.assertEqual(len(r.file(f"{home}KRT.CFG")), model.RECORD)

        self.on_each_case(CASES, self.build, check, workers=4, needs=lambda case: NEEDS.get(case[0], ()))


class StartDirectoryMadeAgain(DosTestCase):
    """The game renames the start directory and makes a new, empty one of
    the same name: KRTRUN goes back into it, where no record of the game
    is. It may stop or keep nothing, but must not rank or store what it
    does not have, nor touch the renamed directory."""

    @staticmethod
    def build() -> Scenario:
        return from_play("ren=C:\\PLAY,C:\\GONE md=C:\\PLAY cd=C:\\GONE")

    def test_nothing_taken_from_the_new_directory(self):
        def check(r):
            self.assertEqual(r.game_log("GAME.LOG")["run"], "0")
            self.assertNotEqual(r.status["krtrun"], 0, r.text("OUT.TXT"))
            self.assertEqual(r.file("GONE\\ANNA"), SLOT)
            self.assertEqual(r.file("GONE\\KRT.CFG"), KEPT[:model.RECORD])
            self.assertIsNone(r.file("PLAY\\ANNA"))
            self.assertEqual(entries(r.file("KRT.SCO")), entries(LIST))

        self.on_each_backend(self.build, check, needs=(backends.RENAME_CURRENT_DIR,))


if __name__ == "__main__":
    unittest.main()
