"""A full floppy and read-only files on FAT disk images, where DOS itself
answers: a write moves only what fits on the disk, and the read-only
attribute is DOS's own (on a folder mounted from the host it is lost).

Each case runs in a folder of its own on the image, KRTRUN beside its list,
the game along PATH on C:; every file on the image is read back afterwards,
with its attributes, and compared with the model of the programs."""

from __future__ import annotations

import unittest

from bench import backends, fat
from . import robust_model as model
from .fixtures import entry, record
from .robust_batch import FOLDER, Batch, RobustCase, model_files, run_all, tally

CFG = record("Old", score=7) + b"c" * 5
# A pilot who has just scored 1000: a new best in any of these lists.
CFG_KEPT = record("Kept", score=1000) + b"k" * 5
SLOT = record("Anna", score=40, medals=2) + b"s" * 35
GAME = {"score": "1000", "name": "Kept"}
# A 1.44 MB floppy has one 512-byte sector a cluster.
CLUSTER = 512
SCORE_WRITE = "\r\n\r\nKRTRUN: Error writing file KRT.SCO scores file.\r\n"


KEEP = {"write": "keep"}


def scores(n: int) -> bytes:
    return b"".join(entry(f"Pilot {i}", 900 - 50 * i, medals=i % 3) for i in range(n))


class FullDisk(RobustCase):
    """The game mostly leaves krt.cfg alone (write=keep): the record it ranks
    is the one krt.cfg or the slot holds. DOSBox 0.74's FAT driver loses a
    file's clusters when a program creates it anew over the old one (which the
    programs never do, but the game would), and reports a write into a file
    that has no cluster yet as whole while it writes nothing: the cases that
    need such a write to fail run only on a DOS whose FAT driver reports a
    full disk as DOS does (Backend.fat_full_disk)."""

    CASES = [
        # (what, files in the folder, standard input, the game's words, runs on every DOS)
        ("8 entries, a new best kept", {"KRT.SCO": scores(8), "KRT.CFG": CFG_KEPT}, b"\r\n", KEEP, True),
        ("9 entries, a new best kept", {"KRT.SCO": scores(9), "KRT.CFG": CFG_KEPT}, b"\r\n", KEEP, True),
        ("10 entries, a new best kept", {"KRT.SCO": scores(10), "KRT.CFG": CFG_KEPT}, b"\r\n", KEEP, True),
        ("8 entries, a new best dropped", {"KRT.SCO": scores(8), "KRT.CFG": CFG_KEPT, "ANNA": SLOT},
         b"ANNA\r\nn", KEEP, True),
        ("a slot kept", {"KRT.SCO": scores(3), "KRT.CFG": CFG_KEPT, "ANNA": SLOT}, b"ANNA\r\ny", KEEP, True),
        ("a new name kept", {"KRT.SCO": scores(3), "KRT.CFG": CFG_KEPT}, b"NEW\r\ny", KEEP, True),
        ("no list yet", {"KRT.CFG": CFG_KEPT}, b"\r\n", KEEP, False),
        ("a slot restored, no krt.cfg", {"KRT.SCO": scores(3), "ANNA": SLOT}, b"ANNA\r\ny", KEEP, False),
        ("a new name kept, the game writing", {"KRT.SCO": scores(3), "KRT.CFG": CFG_KEPT}, b"NEW\r\ny",
         {"score": "1000"}, False),
    ]

    def test_a_full_floppy(self):
        # One image each, every cluster taken once the case's files are on it.
        plan = []
        for what, files, typed, words, everywhere in self.CASES:
            if not (everywhere or backends.only().fat_full_disk):
                continue
            b = Batch(disk=fat.Disk(free=0))
            command = "KRTRUN " + model.command_words(words)
            plan.append((files, typed, words, b, b.add(what, command, files, stdin=typed, screen=True,
                                                        programs=("KRTRUN.EXE",))))
        seconds = run_all([p[3] for p in plan])
        for files, typed, words, b, case in plan:
            with self.subTest(case.what):
                start = model_files({**files, "KRTRUN.EXE": b.program("KRTRUN.EXE")})
                exp = model.shell(start, typed, model.standin_game(words), media=model.Media(cluster=CLUSTER),
                                  slot_key=lambda t: t.decode())
                self.assertShell(case, exp)
                self.assertEqual(b.contents.files[fat.FILLER], b.disk.filler(), case.what)
        # The case the disk was full for: the list shown, then the failure.
        files, typed, words, b, case = plan[0]
        self.assertEqual(case.status, 3)
        self.assertTrue(case.text().endswith("\r\n" + SCORE_WRITE), case.text()[-120:])
        self.assertTrue(case.screen.find_row("New Top Score!!") >= 0)
        self.assertEqual(len(case.files["KRT.SCO"]), CLUSTER)
        print(f"\nfull floppy: {len(plan)} runs in {seconds:.1f} s; status {tally(p[-1] for p in plan)}")


class ReadOnly(RobustCase):
    """The DOS read-only attribute on the slot, krt.cfg, the list or the
    programs: what a real DOS refuses to open for writing. The game leaves
    a read-only krt.cfg alone (write=keep): both DOSBoxes let a program
    create a file anew over a read-only one, which a real DOS refuses."""

    LIST = scores(3)
    CASES = [
        # (what, files in the folder, the read-only ones, standard input, the game's words)
        ("read-only slot, kept", {"ANNA": SLOT}, {"ANNA"}, b"ANNA\r\ny", GAME),
        ("read-only slot, dropped", {"ANNA": SLOT}, {"ANNA"}, b"ANNA\r\nn", GAME),
        ("read-only krt.cfg, a slot restored", {"ANNA": SLOT}, {"KRT.CFG"}, b"ANNA\r\ny", GAME),
        ("read-only krt.cfg, no name", {}, {"KRT.CFG"}, b"\r\n", KEEP),
        ("read-only list, kept", {}, {"KRT.SCO"}, b"NEW\r\ny", GAME),
        ("read-only list, dropped", {}, {"KRT.SCO"}, b"NEW\r\nn", GAME),
        ("read-only programs", {"ANNA": SLOT}, {"KRTRUN.EXE", "KRTTOP.EXE"}, b"ANNA\r\ny", GAME),
    ]

    def test_the_dos_read_only_attribute(self):
        b = Batch(disk=fat.Disk())
        programs = ("KRTRUN.EXE", "KRTTOP.EXE")
        plan = []
        for what, extra, readonly, typed, words in self.CASES:
            files = {"KRT.CFG": CFG, "KRT.SCO": self.LIST, **extra}
            command = "KRTRUN " + model.command_words(words)
            case = b.add(what, command, files, stdin=typed, programs=programs)
            b.disk.readonly |= {f"{case.folder}\\{name}" for name in readonly}
            plan.append((files, readonly, typed, words, case))
        viewer = b.add("KRTTOP, read-only list", "KRTTOP", {"KRT.SCO": self.LIST}, stdin=None,
                       programs=("KRTTOP.EXE",))
        b.disk.readonly.add(f"{viewer.folder}\\KRT.SCO")
        b.run()
        for files, readonly, typed, words, case in plan:
            with self.subTest(case.what):
                start = model_files({**files, **{name: b.program(name) for name in programs}})
                media = model.Media(refuse=frozenset(map(FOLDER.key, readonly)))
                exp = model.shell(start, typed, model.standin_game(words, media), media=media,
                                  slot_key=lambda t: t.decode())
                self.assertShell(case, exp)
                self.assertEqual(case.readonly, readonly, case.what)
        with self.subTest(viewer.what):
            self.assertViewer(viewer, model.viewer({"sco": self.LIST}))
            self.assertEqual(viewer.files, {"KRTTOP.EXE": b.program("KRTTOP.EXE"), "KRT.SCO": self.LIST})
            self.assertEqual(viewer.readonly, {"KRT.SCO"})
        print(f"\nread-only attribute: {len(b.cases)} runs in {b.seconds:.1f} s; status {tally(b.cases)}")


if __name__ == "__main__":
    unittest.main()
