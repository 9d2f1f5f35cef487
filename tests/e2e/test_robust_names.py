"""Slot names in bulk: every kind of name a player might type, each as a new
name that is kept, as an existing slot of 100 bytes that is kept, and as one
that is dropped. A name is used as typed; what file it names is DOS's
business (DOSBox keeps 8 characters of a name and 3 of an extension, drops
blanks, and refuses devices and some characters), so the table below says
which file each name gives in DOSBox, or that it gives none (where DOS keeps
blanks in names, as FreeDOS does, ANNA SMITH gives ANNA SMI); the model of
the programs says the rest: status, output (the messages show the name as
typed, up to the 64 characters kept), and every byte of every file."""

from __future__ import annotations

import unittest

from bench import backends, fat
from . import model_slot_names, robust_model as model
from .fixtures import entry, record
from .robust_batch import Batch, RobustCase, model_files, run_all, tally

# (typed, the file it names in the case folder; None: no file can be made;
#  "cfg" and "sco": krt.cfg and the score file themselves)
NAMES = [
    ("A" * 64, "AAAAAAAA"),
    ("B" * 65, "BBBBBBBB"),
    ("C" * 200, "CCCCCCCC"),
    ("D" * 1000, "DDDDDDDD"),
    ("ANNA SMITH", "ANNASMIT"),
    ("my pilot", "MYPILOT"),
    ("TRAIL ", "TRAIL"),
    (" LEAD", None),
    ("100%", "100%"),
    ("%s%s%s%s", "%S%S%S%S"),
    ("50% %s %d", "50%%S%D"),
    ("*", "*"),
    ("?", "?"),
    ("A*B", "A*B"),
    ("A?B", "A?B"),
    ("SAVES\\ANNA", "SAVES/ANNA"),
    ("SAVES\\..\\BEN", "BEN"),
    ("{folder}\\SAVES\\BOB", "SAVES/BOB"),
    ("C:CID", "CID"),
    ("ANNA.TOOLONG", "ANNA.TOO"),
    ("LONGNAMEXYZ.ABCD", "LONGNAME.ABC"),
    ("A.", "A"),
    ("NODIR\\ANNA", None),
    ("Q:ANNA", None),
    ("SAVES", None),
    ("SAVES\\", None),
    ("a.b.c", None),
    (".", None),
    ("..", None),
    ("\\", None),
    ("CON", None),
    ("con", None),
    ("NUL", None),
    ("PRN", None),
    ("AUX", None),
    ("nul.txt", None),
    ("COM1", None),
    ("LPT1", None),
    ("a;b", None),
    ("a|b", None),
    ("tab\there", None),
    ("krt.cfg", "cfg"),
    ("KRT.CFG", "cfg"),
    ("krt.sco", "sco"),
]

# The file each name of the slot-name table that the shell takes names in
# the case folder, where DOS reads it alike on every DOS; the table's other
# taken names depend on a DOS's code page or blanks and stay out. {here}
# stands for the case folder.
TABLE_TARGETS = {
    "ANNA": "ANNA",
    "anna.dat": "ANNA.DAT",
    "SAVES\\ANNA": "SAVES/ANNA",
    "KRT.CFG": "cfg",
    "EXE": "EXE",
    "A.EX": "A.EX",
    "KRT.SC": "KRT.SC",
    "KRTX.SCO": "KRTX.SCO",
    "ANNA.EXE\\X": None,
    "C:ANNA": "ANNA",
    "ANNA.1.DAT": None,
    "saves\\anna": "SAVES/ANNA",
    "\\{here}\\saves\\B": "SAVES/B",
}


def table_names() -> list[tuple[str, str | None]]:
    """(typed, target) for the names of the slot-name table that NAMES does
    not hold: every refused one (None: it names no file), and the taken ones
    above."""
    typed_here = {typed for typed, _ in NAMES}
    return [(name, None if not taken else TABLE_TARGETS[name])
            for name, taken, _ in model_slot_names.table("{here}")
            if name not in typed_here and (not taken or name in TABLE_TARGETS)]


OLD_CFG = record("Old", score=7) + b"c" * 5
SLOT = record("Slot", score=40, medals=2) + b"s" * 35
LIST = entry("Ace", 900) + entry("Bob", 300) + b"x" * 10
GAME = {"score": "500", "name": "Kept", "medals": "1"}


def scenarios(typed: str, target: str | None):
    """(what, files before, answer): a new name kept, an existing slot kept
    and dropped; one run for a name that names no file."""
    base = {"KRT.CFG": OLD_CFG, "KRT.SCO": LIST}
    yield "new, kept", base, "y"
    if target is None:
        return
    existing = dict(base)
    if target in ("cfg", "sco"):
        existing[{"cfg": "KRT.CFG", "sco": "KRT.SCO"}[target]] = SLOT
    else:
        existing[target.replace("/", "\\")] = SLOT
    yield "existing, kept", existing, "Y"
    yield "existing, dropped", existing, "n"


class SlotNames(RobustCase):
    def test_every_kind_of_name(self):
        # Six sessions, three at a time, so that none runs for too long.
        batches = [Batch() for _ in range(6)]
        plan = []
        left_out = []
        table = {typed for typed, _ in table_names()}
        for typed, target in NAMES + table_names():
            # A DOS whose names are the host's takes some that DOS refuses.
            target = backends.only().host_names.get(typed, target)
            # Where DOS keeps the blanks, they are part of the 8.3 name, or
            # a blank first makes it no name at all.
            if backends.only().blanks_kept and " " in typed.rstrip():
                no_name = backends.only().blank_first_refused and typed.startswith(" ")
                target = None if no_name else typed.upper()[:8].rstrip()
            # A table name the shell refuses is tried once, new: it must
            # touch no file, where the model, had it taken the name, would
            # have made one.
            refused = typed in table and model.slot_refused(typed.encode("latin-1"))
            if refused:
                target = None
            for what, files, answer in scenarios(typed, target):
                # A slot of a name FAT does not hold cannot be there before
                # the run on a C: of DOS's own FAT.
                if backends.only().fat_c and what.startswith("existing") and not fat.holds(target):
                    left_out.append(f"{typed!r}: {what}")
                    continue
                b = batches[len(plan) % len(batches)]
                folder = f"N{len(plan)}"
                name = typed.replace("{folder}", f"C:\\{folder}").replace("{here}", folder)
                case = b.add(f"{name[:40]!r}: {what}", "KRTRUN " + model.command_words(GAME),
                             files, stdin=f"{name}\r\n{answer}".encode("latin-1"), before=["MD SAVES"],
                             folder=folder)
                plan.append((name, target, refused, files, answer, case))
        seconds = run_all(batches)
        for name, target, refused, files, answer, case in plan:
            with self.subTest(case.what):
                key = "REFUSED" if refused else target or "no file"
                start = model_files({k.replace("\\", "/"): v for k, v in files.items()})
                exp = model.shell(start, f"{name}\r\n{answer}".encode("latin-1"), model.standin_game(GAME),
                                  slot_key=lambda typed, key=key: key,
                                  refuse={"no file"} if target is None and not refused else set())
                self.assertShell(case, exp)
        print(f"\nslot names: {len(NAMES) + len(table_names())} names, {len(plan)} runs in {seconds:.1f} s; status "
              f"{tally(p[-1] for p in plan)}")
        if left_out:
            self.left_out(", ".join(left_out), f"{backends.only().title}'s C: is a FAT disk, which holds no "
                                               "file of such a name")


if __name__ == "__main__":
    unittest.main()
