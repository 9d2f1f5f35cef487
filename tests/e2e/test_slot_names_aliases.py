"""Slot names that DOS reads as a file they do not spell, or as a
directory: blanks inside the list's or a program's name (DOS drops them),
dots and blanks behind it, a path that climbs back into the same
directory, names a kernel packs otherwise or reads through its table of
capitals; the root, a drive letter alone, dots alone, forward slashes, a
directory's own name. Each on a FAT image, where DOS's own file system
answers, and on a host folder.

What must hold: each is refused with code 4 and its name as typed, before
the game runs, and the disk holds afterwards exactly what it held (no file
changed, none made, in the directory or the root); or, where a DOS reads a
name as a file of its own, it is a slot that holds the kept game, and the
list, the programs and the other pilot's slot are never written."""

from __future__ import annotations

import unittest

import bench
from bench import fat
from .base import DosTestCase, Scenario
from .fixtures import SLOT_AND_MORE, entry, ranked, record


OLD = record("Old", score=7) + b"c" * 5
SLOT = SLOT_AND_MORE
LIST = entry("Ace", 900)
GAME = b"MZ" + b"g" * 98
FOLDER = {"KRT.CFG": OLD, "ANNA": SLOT, "KRT.SCO": LIST, "GAME.COM": GAME}


NAMES = [
    # Aliases of the list and of a program.
    "KRT .SCO", "KRT.SC O", " KRT.SCO", "K RT.SCO", "KRT. SCO", "KRT.SCO .", "GAME .COM", "GAME.CO M",
    "..\\N0\\KRT.SCO", "N0\\..\\..\\N0\\GAME.COM",
    # A drive alone, and directories that are not the root.
    "B:", "B:.", "SUB\\",
    # The root as a slot name: on DOSBox 0.74's FAT images no file with a
    # garbage name may be left in the root.
    "\\", "B:\\", "B:\\.", "..\\",
]


class NameSessions(DosTestCase):
    """Names typed one after another in a session, each in a folder of its
    own (N0, N1, ...) that holds FOLDER, on a FAT image as B: or on C:."""

    NAMES: list[str] = []
    # Names a session: DOSBox-X's engine crashes in long sessions, the more
    # often the busier the machine.
    GROUP = 6
    # KRTRUN and the game in the case's folder, run from there, its KRT.SCO
    # the list itself; else KRTRUN is C:\\KRTRUN and the folder's KRT.SCO a
    # file like any other.
    OWN_PROGRAMS = False
    # Ways to run the session: a SPY21 command ("canonical fail"), or None.
    MODES: tuple[str | None, ...] = (None,)

    @staticmethod
    def typed(name: str, i: int, on_image: bool) -> str:
        """The name as typed in case i: {i} is the case's number, and the
        drive letter is the case's own drive."""
        name = name.replace("{i}", str(i))
        return name if on_image else name.replace("B:", "C:")

    def groups(self) -> list[tuple[str, bool, list[int], str | None]]:
        """(label, on a FAT image, the numbers of its names, the mode) for
        each session."""
        numbers = list(range(len(self.NAMES)))
        return [(f"{'image' if on_image else 'folder'} {k}-{k + self.GROUP - 1}" + (f", {mode}" if mode else ""),
                 on_image, numbers[k:k + self.GROUP], mode)
                for mode in self.MODES for on_image in (True, False) for k in range(0, len(numbers), self.GROUP)]

    def folder(self) -> dict[str, bytes]:
        """What each case's folder holds before the run."""
        programs = {"KRTRUN.EXE": bench.program("KRTRUN.EXE"), "KRT.EXE": bench.program("KRT.EXE")}
        return {**FOLDER, **(programs if self.OWN_PROGRAMS else {})}

    def build(self, group) -> Scenario:
        _label, on_image, numbers, mode = group
        s = Scenario(timeout=60, programs=Scenario.programs + (("SPY21.EXE",) if mode else ()))
        s.line("SET PATH=C:\\;Z:\\")
        if mode:
            s.line("SPY21")
            s.line(f"SPY21 {mode}")
        disk = fat.Disk()
        top = "B:" if on_image else "C:"
        program = "KRTRUN" if self.OWN_PROGRAMS else "C:\\KRTRUN"
        for i in numbers:
            folder = f"N{i}"
            for file, data in self.folder().items():
                (disk.file if on_image else s.file)(f"{folder}\\{file}", data)
            (disk.dir if on_image else s.dir)(f"{folder}\\SUB")
            s.file(f"IN{i}.TXT", self.typed(self.NAMES[i], i, on_image).encode("latin-1") + b"\r\ny")
            s.line(top)
            s.line(f"CD \\{folder}")
            s.run(f"{program} score=500 log=C:\\L{i}.LOG < C:\\IN{i}.TXT > C:\\O{i}.TXT", f"{i}")
        s.line("C:")
        if on_image:
            s.disk("B", disk)
        return s

    @staticmethod
    def case_files(r, on_image: bool, i: int) -> dict[str, bytes]:
        """What case i's folder holds after the session."""
        files = r.disk("B").files if on_image else r.files
        return {k.split("/", 1)[1]: v for k, v in files.items() if k.startswith(f"N{i}/")}


class NamesDosReadsOtherwise(NameSessions):
    NAMES = NAMES

    def test_refused_and_nothing_made(self):
        def check(r, group):
            _label, on_image, numbers, _mode = group
            disk = r.disk("B") if on_image else None
            for i in numbers:
                typed = self.typed(self.NAMES[i], i, on_image)
                with self.subTest(name=typed, image=on_image):
                    self.assertEqual(r.status[str(i)], 4, r.text(f"O{i}.TXT")[-80:])
                    self.assertTrue(r.text(f"O{i}.TXT").endswith(
                        f"\r\n\r\nKRTRUN: Error opening/creating {typed} save file.\r\n"))
                    self.assertIsNone(r.file(f"L{i}.LOG"), "the game ran")
                    self.assertEqual(self.case_files(r, on_image, i), self.folder())
            if on_image:
                self.assertEqual(sorted(k for k in disk.files if "/" not in k), [], "a file made in the root")
                self.assertEqual(disk.dirs, {f"N{i}" for i in numbers} | {f"N{i}/SUB" for i in numbers})

        self.on_each_case(self.groups(), self.build, check, workers=4)


class TheListAndProgramsByNamesDosPacks(NamesDosReadsOtherwise):
    """The list and the programs under names that DOS packs into theirs (in
    its 8.3 form: blanks dropped, each part cut to 8 and 3, in capitals),
    KRTRUN, the game and the list in the case's folder and run from there
    (N{i} plays the game's directory). A kernel that answers INT 21h AH=60h
    with the blanks kept (FreeDOS: C:\\GAMES\\KRT .SCO), while its open
    finds KRT.SCO, lets them through: the list is deleted as a short slot or
    overwritten by the kept record. Each must be refused with code 4 and the
    name as typed before anything is touched."""

    NAMES = ["KRT .SCO", "KRT  .SCO", "krt .sco", "B:KRT .SCO", "..\\N{i}\\KRT .SCO", "KRT.EX E", "GAME.CO M"]
    OWN_PROGRAMS = True


class TheSameWithoutDosAnswer(TheListAndProgramsByNamesDosPacks):
    """The same, and the programs' own names, where INT 21h AH=60h answers
    nothing: a resident program (SPY21) fails the call, or takes it and
    writes nothing, as a redirector that does not pass it on. The names
    must be judged in the same 8.3 form without DOS's answer."""

    NAMES = TheListAndProgramsByNamesDosPacks.NAMES + ["KRT.EXE", "krt.exe.", ".\\KRT.EXE", "KRT.COM"]
    MODES = ("canonical fail", "canonical keep")

    def test_other_names_are_taken(self):
        # Without DOS's answer a name that is no program's or the list's is
        # a slot as ever.
        def build(mode):
            s = Scenario(programs=Scenario.programs + ("SPY21.EXE",)).file("KRT.SCO", LIST)
            s.file("ANNA", SLOT).file("IN.TXT", "ANNA\r\ny").file("IN2.TXT", "NEW\r\ny")
            s.line("SPY21")
            s.line(f"SPY21 {mode}")
            s.run("KRTRUN score=500 < IN.TXT > OUT.TXT", "anna")
            return s.run("KRTRUN score=300 log=C:\\NEW.LOG < IN2.TXT > OUT2.TXT", "new")

        def check(r, mode):
            self.assertEqual(r.status, {"anna": 0, "new": 0})
            self.assertEqual(r.file("ANNA")[12:17], b"Anna\0")
            self.assertEqual(r.file("ANNA")[44:46], (500).to_bytes(2, "little"))
            self.assertEqual(len(r.file("NEW")), 65)
            self.assertEqual([name for name, _s in ranked(r.file("KRT.SCO"))], ["Ace", "Anna", "Rookie"])

        self.on_each_case(self.MODES, build, check, workers=2, label=lambda mode: mode)


class NamesSomeDosReadsAsTheListOrAProgram(NameSessions):
    """Names that do not pack into the list's or a program's in the form
    the checks make (blanks dropped, then cut to 8.3), yet reach it where
    INT 21h AH=60h answers nothing (SPY21) on a DOS that reads them
    otherwise: a kernel that keeps blanks cuts "KRT     X.SCO" to its first
    8 characters, KRT and five blanks, which is KRT (FreeDOS); and DOS's
    table of capitals for file names turns letters above 127 into plain
    ones (code page 437: \xa2 and \x95, o with an accent, are O; \x82 and
    \x88 are E), so "KRT.SC\xa2" is KRT.SCO and "KRT.\x82X\x82" KRT.EXE.
    A DOS that reads them as files of their own may take them as slots.

    What must hold: the list, the programs and the other pilot's slot are
    never written: a name is either refused with code 4 before anything is
    touched, or it is a slot of its own, holding the kept game, which is
    ranked into the whole list."""

    NAMES = ["KRT     X.SCO", "krt     xy.sco", "KRT.SC\xa2", "KRT.SC\x95", "KRT.\x82X\x82", "KRTRUN.\x88X\x88",
             "GAME.C\xa2M"]
    OWN_PROGRAMS = True
    MODES = ("canonical fail", "canonical keep")

    def test_the_list_and_the_programs_stay_whole(self):
        def check(r, group):
            _label, on_image, numbers, _mode = group
            for i in numbers:
                typed = self.typed(self.NAMES[i], i, on_image)
                with self.subTest(name=typed, image=on_image):
                    out = r.text(f"O{i}.TXT")
                    after = self.case_files(r, on_image, i)
                    if r.status[str(i)] == 4:
                        self.assertTrue(out.endswith(f"\r\n\r\nKRTRUN: Error opening/creating {typed} save file.\r\n"))
                        self.assertIsNone(r.file(f"L{i}.LOG"), "the game ran")
                        self.assertEqual(after, self.folder())
                        continue
                    self.assertEqual(r.status[str(i)], 0, out[-80:])
                    before = self.folder()
                    for name in sorted(set(before) - {"KRT.CFG", "KRT.SCO"}):
                        self.assertEqual(after.get(name), before[name], f"{name} written")
                    self.assertEqual(ranked(after["KRT.SCO"]), [("Ace", 900), ("Rookie", 500)], "the list")
                    new = sorted(set(after) - set(before))
                    self.assertEqual(len(new), 1, f"the slot: {new}")
                    self.assertEqual(after[new[0]], after["KRT.CFG"], "the slot does not hold the kept game")

        self.on_each_case(self.groups(), self.build, check, workers=4)


class DirectoriesByOtherNames(NamesDosReadsOtherwise):
    """Slot names that are a directory, or nothing, in forms DOS also reads:
    dots alone (DOSBox takes ... for two levels up), forward slashes, a
    blank or a dot behind the last backslash, a directory's own name
    without its backslash, runs of backslashes. Each typed in a folder of
    its own that holds a directory SUB. What must hold: each is refused
    with code 4 and its name as typed, the game does not run, and no file
    is made beside the directory of that name, in the folder or the root."""

    NAMES = [
        "B:..", ".", "..", "...", "....", "\\.\\", "B:\\..", ".\\", "B:.\\",
        "B:/", "/", "/.", "SUB/", "B:SUB/",
        "SUB", "B:SUB", "SUB\\.", "SUB\\ ", "SUB\\ .", "SUB\\..\\SUB", "\\N{i}",
        "SUB\\\\", "B:\\\\", "\\" * 64, " ",
    ]


if __name__ == "__main__":
    unittest.main()
