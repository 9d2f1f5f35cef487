"""Slot names with letters above 127, as players from France or Germany
type them on code page 437 or 850, and names that a DOS may read as the
list or a program in another way than the name check packs them. Each
case in a folder of its own on a FAT image (DOS's own file system
answers), KRTRUN run from C:\\ with the folder current.

What must hold: a name with accents that reaches no list and no program
is taken: status 0, the slot made, holding the game's record; one that a
code page may fold to a program's type is refused. A hostile name is refused
or leaves the folder's list and programs as they were, and the disk sound
(DEL, 127, is no character of a name); a name that begins with the byte E5h (sigma on code page
437), which the directory keeps as 05h, is a slot like any other.
"""

from __future__ import annotations

import unittest

from bench import fat
from .base import DosTestCase, Scenario
from .fixtures import entry, record

# Measured with DIRDO: DOSBox 0.74's FAT driver makes no file whose name
# holds a byte above 127, whoever asks.
NO_HIGH_NAMES = {"dosbox"}

OLD = record("Old", score=7)
LIST = entry("Ace", 900)
GAME = b"MZ" + b"g" * 98
FOLDER = {"KRT.CFG": OLD, "KRT.SCO": LIST, "GAME.COM": GAME, "SETUP.BAT": b"@ECHO OFF\r\n"}

# Names a player types: bytes of code page 850 (437 has the same letters
# at the same places, but for the few that 850 added). None reaches a
# program or the list: a letter DOS folds stays above 127 (e to E with an
# acute accent, 82h to 90h), or the type is no program's.
TAKEN = [n.encode("cp850") for n in [
    "François", "Jérôme", "Hélène", "Zoë", "Noël", "Chloé", "Léa", "René", "André", "Cécile",
    "Müller", "Jürgen", "Jörg", "Käthe", "Günter", "Bärbel", "Strauß", "Rüdiger", "Björn", "Sørensen",
    "Ångström", "Åsa", "Ñandú", "Ça va", "Æther",
    # With a dot, as some type a surname behind an initial, or a nickname.
    "J.Müller", "M.Côté", "St.Éxupéry", "L.Coeur",
]] + [b"\xe5NNA", b"\xe5"]
# A program's type, or one on code page 437, which folds a with a
# circumflex (83h) to A: refused, status 4. And a type whose letters above
# 127 stand where a program's letters do: code pages fold them their own
# way, and a DOS's table may make any of them a plain letter, so these are
# refused too, though 437 and 850 leave them as they are.
REFUSED = [n.encode("cp850") for n in ["Zoé.Bat", "Noé.Com", "Lé.Exe", "Sé.Sys", "A.Bâton", "Jean.Bât",
                                       "R.Bétancourt", "É.Sýs", "Kro.Sçô", "Ève.Çom", "Inès.Éxé"]]

# Names that may reach the folder's list or a program another way: with
# characters DOS's handle calls stop at or refuse, and DEL (127).
HOSTILE = [
    b'GAME.COM"', b'"GAME.COM"', b"GAME.COM+", b"GAME.COM;", b"GAME.COM,", b"GAME.COM=", b"GAME.COM|",
    b"GAME.COM[", b"GAME.COM>", b"KRT.SCO<", b"GAME.CO\x7f", b"GAME.C\x7fM", b"KRT.SC\x7f", b"SETUP.BA\x7f",
    b"GAME.COM\xff", b"KRT.SCO\xa0",
]


class LettersAboveOneTwentySeven(DosTestCase):
    # Names a session: DOSBox-X's engine crashes in long sessions.
    GROUP = 6

    @staticmethod
    def build(group) -> Scenario:
        _label, names = group
        s = Scenario(timeout=90)
        s.line("SET PATH=C:\\;Z:\\")
        disk = fat.Disk()
        for i, name in enumerate(names):
            for file, data in FOLDER.items():
                disk.file(f"N{i}\\{file}", data)
            s.file(f"IN{i}.TXT", name + b"\r\ny")
            s.line("B:")
            s.line(f"CD \\N{i}")
            s.run(f"C:\\KRTRUN score=500 name=Pilot log=C:\\L{i}.LOG < C:\\IN{i}.TXT > C:\\O{i}.TXT", f"{i}")
        s.line("C:")
        return s.disk("B", disk)

    @staticmethod
    def groups(names):
        return [(f"{k}-{k + len(names[k:k + 6]) - 1}", names[k:k + 6]) for k in range(0, len(names), 6)]

    @staticmethod
    def folder(r, i: int) -> dict[str, bytes]:
        return {k.split("/", 1)[1]: v for k, v in r.disk("B").files.items() if k.startswith(f"N{i}/")}

    def test_accented_names_are_taken(self):
        def check(r, group):
            _label, names = group
            if r.backend in NO_HIGH_NAMES:
                self.skipTest("this DOS makes no file with a byte above 127 in its name")
            refused = [names[i].decode("cp850") for i in range(len(names)) if r.status.get(str(i)) != 0]
            self.assertEqual(refused, [], "refused though they reach no list and no program")
            for i in range(len(names)):
                files = self.folder(r, i)
                made = {k: v for k, v in files.items() if k not in FOLDER}
                self.assertEqual(list(made.values()), [files["KRT.CFG"]], f"{names[i]!r}: the slot")

        self.on_each_case(self.groups(TAKEN), self.build, check, workers=4)

    def test_program_types_are_refused(self):
        def check(r, group):
            _label, names = group
            for i, name in enumerate(names):
                with self.subTest(name=name.decode("cp850")):
                    self.assertEqual(r.status.get(str(i)), 4)
                    self.assertEqual(self.folder(r, i), FOLDER)

        self.on_each_case(self.groups(REFUSED), self.build, check)

    def test_hostile_names_reach_nothing(self):
        def check(r, group):
            _label, names = group
            for i, name in enumerate(names):
                files = self.folder(r, i)
                with self.subTest(name=name):
                    self.assertIn(r.status.get(str(i)), (0, 4))
                    self.assertEqual({k: files.get(k) for k in ("KRT.SCO", "GAME.COM", "SETUP.BAT")},
                                     {k: FOLDER[k] for k in ("KRT.SCO", "GAME.COM", "SETUP.BAT")})
            # A name DOS took is one fsck.fat takes too.
            sound, said = fat.check(r.files["DISK_B.IMG"])
            self.assertTrue(sound, said)

        self.on_each_case(self.groups(HOSTILE), self.build, check, workers=3)


if __name__ == "__main__":
    unittest.main()
