"""The web page in headless Chromium, played as a person plays it.

The page's own server (web/serve.py) serves the assembled page; visits.js
plays a game with real key events, comes back with the same browser profile,
takes the pilots out and loads them back, forgets, uses the page roughly in
another browser, plays on a German keyboard and on a phone, and reports what
it read (visits_run.py runs it, and starts it again after an engine crash).
Here that is held against DOS itself: the canvas against the screen dump
SCRDUMP wrote on C: at the same moment, the files the page kept against
those the DOSBox bench leaves after the same keys.
"""

from __future__ import annotations

import base64
import gzip
import http.client
import io
import pathlib
import subprocess
import sys
import tempfile
import time
import unittest
import zipfile

import bench
from bench import Scenario, Screen
from tests.e2e import robust_model as model

from . import visits_run
from .visits_run import CELL_CASES, CHANGE_CASES, DENSE_SCREENS, GAME, NAME_CASES

KEPT = {"MAVERICK", "KRT.CFG", "KRT.SCO"}
NEW_ROW = model.row(1, "Maverick", "Vietnam", "Medium", 1200)


def bench_files() -> dict[str, bytes]:
    """The files the DOSBox bench leaves after the same keys, typed from a file."""
    g = GAME
    s = Scenario(programs=("KRTRUN.EXE", "KRTTOP.EXE", "KRT.EXE"))
    s.file("GAME.TXT", f"{g['slot']}\r\n{g['pilot']}\r\n{g['theatre']}{g['level']}{g['moves']} {g['answer']}")
    s.run("KRTRUN PLAY < GAME.TXT", "game")
    result = bench.run(s, "dosbox")
    assert result.status["game"] == 0, result.status
    return {name: result.file(name) for name in KEPT}


def decoded(files: dict[str, str]) -> dict[str, bytes]:
    return {name.upper(): base64.b64decode(data) for name, data in files.items()}


def canvas_row(cells: dict, row: int) -> tuple[str, list[int]]:
    """A row of the canvas as read: its text and its attributes."""
    start, end = row * cells["columns"], (row + 1) * cells["columns"]
    text = "".join("\ufffd" if c < 0 else chr(c) for c in cells["codes"][start:end])
    return text, cells["attrs"][start:end]


def bright_rows(texts: list[str], attrs: list[list[int]]) -> list[str]:
    """The rows with a visible character in high intensity, as text."""
    return [t.rstrip() for t, a in zip(texts, attrs)
            if any(ch != " " and at & 0x08 for ch, at in zip(t, a))]


class WebPageTest(unittest.TestCase):
    maxDiff = None

    @classmethod
    def setUpClass(cls):
        cls.expected = bench_files()
        cls.tmp = tempfile.TemporaryDirectory(prefix="krt-web-")
        cls.found = visits_run.run(pathlib.Path(cls.tmp.name))
        cls.first, cls.second, cls.rough = cls.found["first"], cls.found["second"], cls.found["rough"]
        cls.layouts, cls.phone = cls.found["layouts"], cls.found["phone"]
        cls.kept = decoded(cls.first["files"])

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def test_the_game_leaves_the_files_the_bench_leaves(self):
        self.assertEqual(self.first["status"]["saves"], 1, self.first["status"])
        # The page keeps what the game left on C:, and the test's own dump.
        self.assertEqual(set(self.kept), KEPT | {"LIST.SCR"})
        for name in sorted(KEPT):
            self.assertEqual(self.kept[name], self.expected[name], name)

    def test_the_canvas_shows_what_dos_holds(self):
        dump = Screen.parse(self.kept["LIST.SCR"])
        cells = self.first["cells"]
        self.assertEqual((cells["columns"], cells["rows"]), (dump.columns, 25))
        self.assertEqual(cells["unmatched"], 0, "cells the engine's font does not draw")
        # Every row the dump holds text in, character for character and
        # colour for colour (the batch writes only below them afterwards).
        rows = [r for r in range(25) if dump.row_text(r)]
        self.assertIn("Save this game (y/n): y", [dump.row_text(r) for r in rows])
        texts, attrs = [], []
        for r in rows:
            text, attr = canvas_row(cells, r)
            self.assertEqual(text.rstrip(), dump.row_text(r), f"row {r}")
            for c, ch in enumerate(text):
                want = dump.attr(r, c)
                # A blank shows only its background.
                mask = 0x70 if ch == " " else 0x7F
                self.assertEqual(attr[c] & mask, want & mask, f"row {r} column {c}")
            texts.append(text)
            attrs.append(attr)
        # What a player sees: the new pilot's row stands out, and only it and
        # the announcement do.
        self.assertEqual(bright_rows(texts, attrs), ["New Top Score!!", NEW_ROW.rstrip()])
        self.assertEqual(bright_rows([dump.row_text(r) for r in rows],
                                     [[dump.attr(r, c) for c in range(dump.columns)] for r in rows]),
                         ["New Top Score!!", NEW_ROW.rstrip()])

    def test_a_screen_reader_has_the_prompt_then_the_list_with_the_pilot_highlighted(self):
        tree = self.first["tree"]
        self.assertIn("Enter save filename (your name):", tree["atPrompt"])
        lines = tree["afterGame"].splitlines()
        # The new entry's row, said to be highlighted, as DOS shows it.
        self.assertIn(f"Highlighted: {NEW_ROW.rstrip()}", lines)
        self.assertIn("Highlighted: New Top Score!!", lines)
        self.assertNotIn("Highlighted: Save this game (y/n): y", lines)

    def test_what_a_screen_reader_is_told_of_a_change_and_of_cells(self):
        judged = self.first["textJudged"]
        self.assertNotIn("error", judged)
        for (before, now, said), got in zip(CHANGE_CASES, judged["changes"], strict=True):
            with self.subTest(now=now):
                self.assertEqual(got, said)
        for (cells, (text, bright)), got in zip(CELL_CASES, judged["cells"], strict=True):
            with self.subTest(cells=cells):
                self.assertEqual((got["text"], got["bright"]), (text, bright))

    def test_the_screen_as_text_is_what_the_canvas_shows(self):
        text, canvas = self.first["asText"]["text"], self.first["asText"]["canvas"]
        self.assertEqual(len(text), 25)
        self.assertTrue(any(NEW_ROW.rstrip() in line for line in text), text)
        self.assertEqual(text, canvas)

    def test_a_second_visit_finds_the_pilot_and_the_list(self):
        self.assertEqual(decoded(self.second["files"]), self.kept)
        self.assertIn(NEW_ROW.rstrip(), self.second["list"])
        self.assertIn("  Welcome back, Maverick.", self.second["pilot"])

    def test_a_stray_forget_asks_and_changes_nothing(self):
        stray = self.second["stray"]
        self.assertEqual(len(stray["asked"]), 1)
        self.assertIn("cannot be brought back", stray["asked"][0])
        self.assertEqual(decoded(stray["files"]), self.kept)
        self.assertEqual(stray["status"]["state"], "running")

    def test_forget_from_the_keyboard_leaves_nothing(self):
        self.assertEqual(self.second["focused"], "forget")
        self.assertEqual(self.second["forgotten"], {})
        self.assertTrue(any("Enter save filename" in line for line in self.second["fresh"]))
        self.assertFalse(any("Maverick" in line for line in self.second["fresh"]), "the list is still shown")
        self.assertIn("  New pilot.  Your name:", self.second["after"])

    def test_the_pilots_go_out_as_a_zip_and_come_back_byte_for_byte(self):
        download = self.second["download"]
        self.assertEqual(download["name"], "PILOTS.ZIP")
        with zipfile.ZipFile(io.BytesIO(base64.b64decode(download["bytes"]))) as z:
            # At the zip's top, as on C: beside KRTRUN.EXE, under the names DOS gave them.
            self.assertEqual({m.filename: z.read(m) for m in z.infolist()}, self.kept)
        # Forgotten, then loaded back: C: and the store hold them again.
        reloaded = self.second["reloaded"]
        self.assertIn("Loaded the list and 2 pilots (LIST.SCR, MAVERICK)", reloaded["status"]["text"])
        self.assertEqual(decoded(reloaded["drive"]), self.kept)
        self.assertEqual(decoded(reloaded["kept"]), self.kept)

    def test_what_cannot_be_a_pilot_is_refused_by_name_and_changes_nothing(self):
        refused = self.second["refused"]
        # (the load, what the refusal names, what it must not name)
        for load, named, unnamed in (("damaged", ["PILOTS.ZIP is a damaged zip"], []),
                                     ("program", ["KRTRUN.EXE in PROGRAM.ZIP"], ["ANNA"]),
                                     ("loose", ["BOB is no save slot", "LONGNAME1 is no DOS file name"], ["ANNA"]),
                                     # Ten entries' length of noise: the kept list stays.
                                     ("randomList", ["KRT.SCO is no top-ten list"], [])):
            with self.subTest(load):
                status = refused[load]["status"]
                self.assertEqual(status["state"], "refused")
                self.assertTrue(status["text"].startswith("Nothing was loaded: "), status["text"])
                for text in named:
                    self.assertIn(text, status["text"])
                for text in unnamed:
                    self.assertNotIn(text, status["text"])
                self.assertFalse(refused[load]["changed"], "a refused load changed the kept files or C:")

    def test_names_and_sizes_that_can_be_a_pilot_a_list_or_a_record(self):
        for (name, size, fits), why in zip(NAME_CASES, self.second["judged"], strict=True):
            with self.subTest(name=name, size=size):
                if fits:
                    self.assertIsNone(why)
                else:
                    self.assertIsInstance(why, str)

    def test_hostile_choices_are_judged_without_the_page_standing_still(self):
        # (the choice, the files loaded, or None and what the refusal says)
        for what, loaded, told in (("pkList", ["KRT.SCO"], []), ("pkSlot", ["PKSLOT"], []),
                                   ("zip64", ["ANNA", "KRT.SCO"], []), ("bomb", None, ["BOMB.ZIP"]),
                                   ("bombOfMany", None, ["MANY.ZIP"]),
                                   ("manyRefused", None, ["S0 in SHORT.ZIP is no save slot", "296 more"]),
                                   ("upward", None, ["../ANNA in PILOTS.ZIP lies in a folder"]),
                                   ("rooted", None, ["/ANNA in PILOTS.ZIP lies in a folder"]),
                                   ("dotted", None, ["./ANNA in PILOTS.ZIP lies in a folder"]),
                                   ("thousands", [f"P{n}" for n in range(3000)], [])):
            with self.subTest(what):
                found = self.second["hostile"][what]
                self.assertEqual(found["loaded"], loaded, found["refused"])
                if loaded is None:
                    text = "; ".join(found["refused"])
                    for words in told:
                        self.assertIn(words, text[:1000])
                    self.assertLess(len(text), 1000, "the refusal names every file")
                elif len(loaded) > 4:
                    # The status line tells of the load, read out whole: a few names.
                    self.assertIn(f"{len(loaded)} pilot", found["described"])
                    self.assertLess(len(found["described"]), 200, found["described"][:300])
                self.assertLess(found["stall"], 1000, "the page stood still while it read the choice")

    def test_zips_of_one_folder_are_taken_and_a_macs_own_entries_left_out(self):
        # (the zip, the files loaded, or None and what the refusal says, the entries left out)
        for what, loaded, told, left in (
                ("folder", ["ANNA", "KRT.SCO"], [], []),
                ("mac", ["ANNA"], [], ["PILOTS/.DS_Store", "__MACOSX/PILOTS/._ANNA"]),
                ("macAtTop", ["ANNA"], [], [".DS_Store", "__MACOSX/._ANNA"]),
                ("deeper", None, ["OLD/BOB in PILOTS.ZIP lies in a folder"], []),
                ("programInFolder", None, ["KRTRUN.EXE in PILOTS.ZIP has the name of a program"], []),
                ("twoFolders", None, ["PILOTS/ANNA in PILOTS.ZIP lies in a folder"], []),
                ("randomListInFolder", None, ["KRT.SCO in PILOTS.ZIP is no top-ten list"], [])):
            with self.subTest(what):
                found = self.second["hostile"][what]
                self.assertEqual(found["loaded"], loaded, found["refused"])
                if loaded is None:
                    text = "; ".join(found["refused"])
                    for words in told:
                        self.assertIn(words, text)
                else:
                    for name in left:
                        self.assertIn(f"{name} in PILOTS.ZIP", found["left"])

    def test_a_list_is_taken_only_as_the_programs_write_it(self):
        # The table of lists and whether each is taken is made_zips.js's.
        for what, taken in self.second["listCases"]:
            with self.subTest(what):
                found = self.second["hostile"][f"list: {what}"]
                if taken:
                    self.assertEqual(found["loaded"], ["KRT.SCO"], found["refused"])
                else:
                    self.assertIsNone(found["loaded"])
                    self.assertTrue(found["refused"][0].startswith("KRT.SCO is no top-ten list"), found["refused"])

    def test_an_engine_crash_is_told_and_start_again_recovers(self):
        self.assertEqual(self.second["crash"]["state"], "crashed")
        self.assertIn("stopped unexpectedly", self.second["crash"]["text"])
        self.assertEqual(self.second["restart"], "restart")
        # With the pilots loaded before the crash.
        self.assertIn(NEW_ROW.rstrip(), self.second["restarted"])

    def test_a_hidden_tab_pauses_its_engine_and_runs_it_when_shown(self):
        self.assertEqual(self.rough["hidden"]["engine"], "paused")
        # Shown again, it plays the game of the next test.
        self.assertEqual(self.rough["shown"]["engine"], "running")

    def test_a_second_tab_waits_for_the_first(self):
        tab = self.rough["secondTab"]
        self.assertEqual(tab["status"]["state"], "waiting")
        self.assertIn("another tab", tab["status"]["text"])
        self.assertEqual(tab["workers"], 0, "the waiting tab started an engine")
        # Its "Forget" is refused at once, and what the first kept stays.
        self.assertEqual(tab["forget"]["state"], "waiting")
        self.assertIn("Nothing was forgotten", tab["forget"]["text"])
        self.assertEqual(set(tab["kept"]), set(self.rough["ahead"]))
        # Closed, the first leaves it what it kept.
        self.assertIn("  Welcome back, Maverick.", self.rough["back"])

    def test_keys_typed_ahead_and_a_slot_named_like_the_marker_are_kept(self):
        # The same game as the first visit's, in slot SESSION.END, with the
        # next name typed before the batch asked for a key.
        self.assertEqual(decoded(self.rough["ahead"]), {
            "SESSION.END": self.kept["MAVERICK"], "KRT.CFG": self.kept["KRT.CFG"], "KRT.SCO": self.kept["KRT.SCO"]})

    def test_damaged_records_are_left_out_and_the_rest_come_back(self):
        damaged = self.rough["damaged"]
        self.assertEqual(damaged["status"]["state"], "running")
        self.assertIn("with what you kept: the list and 1 pilot (SESSION.END).", damaged["status"]["text"])
        # The batch is the page's own, not the PLAY.BAT of the store.
        self.assertTrue(any("Press a key to fly a sortie." in line for line in damaged["lines"]))

    def test_without_storage_the_visitor_is_told_and_forget_starts_dos(self):
        self.assertEqual(self.rough["unkept"]["state"], "running")
        self.assertIn("keeps nothing for this page", self.rough["unkept"]["text"])
        self.assertEqual(self.rough["forgot"]["state"], "running")
        self.assertIn("DOS starts afresh", self.rough["forgot"]["text"])

    def test_storage_full_is_told_and_the_game_can_still_be_downloaded(self):
        full = self.rough["storageFull"]
        self.assertEqual(full["status"]["state"], "failed")
        self.assertIn("storage for this page is full", full["status"]["text"])
        self.assertIn("Download my pilots", full["status"]["text"])
        with zipfile.ZipFile(io.BytesIO(base64.b64decode(full["zip"]))) as z:
            self.assertEqual(z.read("FULL")[12:21], b"Maverick\0")
        self.assertEqual(self.rough["asked"], 1)

    def test_the_page_opened_from_a_file_says_why_it_cannot_run(self):
        self.assertEqual(self.rough["fromFile"]["state"], "failed")
        self.assertIn("cannot run from a file", self.rough["fromFile"]["text"])

    def test_a_german_keyboard_types_what_its_keys_say(self):
        layouts = self.layouts
        self.assertEqual(layouts["early"], "loading", "the game was not typed before DOS was ready")
        self.assertEqual(layouts["kept"]["saves"], 1, "the game was not kept by y, the key at KeyZ")
        files = decoded(layouts["files"])
        self.assertEqual(len(files["ZOEY"]), 65)
        self.assertEqual(files["ZOEY"], files["KRT.CFG"])
        # The pilot's name in the record, at offset 12: y, z and = as typed.
        self.assertEqual(files["KRT.CFG"][12:19], b"Zoey=1\0")

    def test_caps_lock_and_browser_shortcuts_stay_here_and_ctrl_c_goes_to_dos(self):
        layouts = self.layouts
        seen = {(k["key"], k["ctrl"]): k["prevented"] for k in layouts["keysSeen"]}
        self.assertEqual((seen[("r", True)], seen[("F5", False)]), (False, False), "the page kept Ctrl+R or F5")
        self.assertTrue(seen[("c", True)], "Ctrl-C was left to the browser")
        # DOS saw C (typed with Caps Lock), a, b and Ctrl-C (its glyph, a dot
        # here) but no Ctrl-R, and ended KRTRUN at the Enter: no game,
        # nothing changed.
        self.assertIn("Enter save filename (your name): Cab\u00b7", layouts["broken"])
        self.assertIn("Press a key to fly again.", layouts["broken"])
        self.assertFalse(any("New pilot." in line for line in layouts["broken"]))
        before, after = decoded(layouts["files"]), decoded(layouts["afterBreak"])
        for files in (before, after):
            files.pop("LIST.SCR")  # the test's screen dump, made after every run
        self.assertEqual(after, before)

    def test_keys_rolled_over_and_held_type_what_they_say(self):
        for case in self.layouts["keyCases"]:
            with self.subTest(case["name"]):
                self.assertRegex(case["got"], f"^(?:{case['line']})$")

    def test_the_screen_says_when_it_has_not_the_keys(self):
        self.assertEqual(self.layouts["away"], {"active": "", "hint": True})
        self.assertEqual(self.layouts["back"], {"active": "screen", "hint": False})

    def test_a_big_window_and_fullscreen_show_whole_multiples(self):
        big, full = self.layouts["big"], self.layouts["full"]
        self.assertEqual(big["layout"], "side")
        self.assertGreaterEqual((big["screen"]["width"], big["screen"]["height"]), (1280, 800))
        self.assertEqual(big["screen"]["width"] % 640, 0)
        self.assertEqual((full["element"], full["active"]), ("screen-box", "screen"))
        self.assertGreaterEqual(full["screen"]["width"], 1280)
        self.assertEqual(full["screen"]["width"] % 640, 0)

    def test_on_dense_displays_each_dos_pixel_is_whole_display_pixels(self):
        cases = [(f"{w}x{h} at {ratio}", least, seen) for (w, h, ratio, least), seen
                 in zip(DENSE_SCREENS, self.layouts["dense"], strict=True)]
        cases.append(("fullscreen at 1.25", 2, self.layouts["denseFull"]["screen"]))
        for name, least, seen in cases:
            with self.subTest(name):
                for size, dos in ((seen["width"], 640), (seen["height"], 400)):
                    pixels = size * seen["ratio"] / dos
                    self.assertAlmostEqual(pixels, round(pixels), places=2)
                    self.assertGreaterEqual(round(pixels), least)

    def test_a_phone_types_through_its_soft_keyboard(self):
        phone = self.phone
        self.assertEqual(phone["focused"], "soft-keys")
        files = decoded(phone["files"])
        # The slot's name as corrected, the pilot's as composed word by word.
        self.assertEqual(len(files["PHONE"]), 65)
        self.assertEqual(files["KRT.CFG"][12:21], b"Maverick\0")
        self.assertIn("Save this game (y/n): y", phone["lines"])

    def test_a_keyboard_plugged_into_the_phone_sends_ctrl_c_to_dos(self):
        self.assertIn("Enter save filename (your name): ab\u00b7", self.phone["plugged"])
        self.assertFalse(any("New pilot." in line for line in self.phone["plugged"]))
        before, after = decoded(self.phone["files"]), decoded(self.phone["pluggedFiles"])
        for files in (before, after):
            files.pop("LIST.SCR")  # the test's screen dump, made after every run
        self.assertEqual(after, before)

    def test_thirty_characters_put_into_the_phones_field_at_once_all_arrive_in_order(self):
        pasted = self.phone["pasted"]
        self.assertIn(f"Enter save filename (your name): {pasted['text']}", pasted["lines"])

    def test_on_a_phone_either_way_up_the_keys_help_follows_the_screen_in_the_window(self):
        for placed in (self.phone["placed"], *self.phone["turned"]):
            with self.subTest(f"{placed['width']}x{placed['height']}"):
                self.assertTrue(placed["screenBottom"] <= placed["helpTop"]
                                or placed["screenRight"] <= placed["helpLeft"], placed)
                self.assertLess(placed["helpTop"], placed["height"])

    def test_the_status_says_whether_the_browser_keeps_the_pilots_for_good(self):
        # The phone's storage is a private window's; the German keyboard's is kept.
        self.assertIn("This browser may forget them.", self.phone["status"]["text"])
        kept = self.layouts["kept"]["text"]
        self.assertTrue(kept.startswith("Kept in this browser: "), kept)
        self.assertNotIn("forget", kept)

    def test_a_phone_loading_the_page_slowly_sees_it_hold_still(self):
        # As a page speed test counts it, but with shifts after input too:
        # the visitor has pressed nothing by then.
        shifts = self.phone["shifts"]
        self.assertLessEqual(sum(s["value"] for s in shifts), 0.1, shifts)

    def test_on_a_phone_on_its_side_and_a_tablet_the_buttons_are_in_the_first_view(self):
        turned = next(p for p in self.phone["turned"] if (p["width"], p["height"]) == (844, 390))
        for name, placed, bottom in (("844x390", turned, turned["buttonsBottom"]),
                                     ("1024x768", self.layouts["tablet"], self.layouts["tablet"]["bottom"])):
            with self.subTest(name):
                self.assertLessEqual(bottom, placed["height"], placed)

    def test_the_focused_screen_looks_unlike_the_unfocused_one_in_forced_colours_too(self):
        for colours, seen in self.layouts["looks"].items():
            with self.subTest(colours):
                self.assertNotEqual(seen["focused"], seen["unfocused"])

    def test_a_game_of_no_points_kept_leaves_no_list_yet(self):
        self.assertIn("Sortie: 0 points.", "\n".join(self.phone["lines"]))
        self.assertEqual(decoded(self.phone["files"])["KRT.SCO"], b"")
        self.assertIn("PHONE); no list yet.", self.phone["status"]["text"])

    def test_no_request_leaves_the_page_server(self):
        self.assertEqual(self.found["outside"], [])


def decode(body: bytes, coding: str | None) -> bytes:
    if coding == "gzip":
        return gzip.decompress(body)
    if coding == "br":
        # Debian's brotli command, which assembled the page.
        return subprocess.run(["brotli", "--decompress", "--stdout", "-"], input=body, capture_output=True,
                              check=True).stdout
    return body


def request(host: str, port: str, method: str, path: str, headers: dict | None = None) -> tuple[int, bytes, dict]:
    connection = http.client.HTTPConnection(host, int(port), timeout=10)
    try:
        connection.request(method, path, headers=headers or {})
        response = connection.getresponse()
        return response.status, response.read(), {k.lower(): v for k, v in response.getheaders()}
    finally:
        connection.close()


class ServerTest(unittest.TestCase):
    """web/serve.py: what lies outside its folder, and the encodings."""

    def test_the_server_sends_the_best_encoding_the_browser_takes(self):
        web = visits_run.WEB
        archive = next(web.glob("krtrun-*.zip")).name
        with visits_run.Server() as origin:
            host, port = origin.removeprefix("http://").split(":")
            # (path, Accept-Encoding, the encoding sent, the file it is)
            for path, accepts, coding, file in (
                    ("/engine/wdosbox.wasm", "gzip, deflate, br, zstd", "br", "engine/wdosbox.wasm"),
                    ("/engine/wdosbox.wasm", "gzip, deflate", "gzip", "engine/wdosbox.wasm"),
                    ("/", "gzip", "gzip", "index.html"),
                    ("/js/main.js", "deflate, gzip;q=0.5", "gzip", "js/main.js"),
                    ("/js/main.js", "gzip;q=0, br", "br", "js/main.js"),
                    # The higher quality wins, then the smaller file.
                    ("/js/main.js", "br;q=0.5, gzip", "gzip", "js/main.js"),
                    ("/js/main.js", "br, gzip", "br", "js/main.js"),
                    # A coding named outweighs *, wherever each stands.
                    ("/js/main.js", "*;q=0, gzip", "gzip", "js/main.js"),
                    ("/js/main.js", "gzip;q=0, br;q=0, *", None, "js/main.js"),
                    ("/js/main.js", "gzip;q=0, *", "br", "js/main.js"),
                    ("/js/main.js", "zstd", None, "js/main.js"),
                    ("/js/main.js", None, None, "js/main.js"),
                    ("/" + archive, "gzip, br", None, archive)):
                with self.subTest(path=path, accepts=accepts):
                    headers = {"Accept-Encoding": accepts} if accepts else {}
                    status, body, got = request(host, port, "GET", path, headers)
                    self.assertEqual(status, 200)
                    self.assertEqual(got.get("content-encoding"), coding)
                    self.assertEqual(int(got["content-length"]), len(body))
                    self.assertEqual(decode(body, coding), (web / file).read_bytes())
                    # A cache between must keep the answers apart; a zip has one.
                    self.assertEqual(got.get("vary"), None if file.endswith(".zip") else "Accept-Encoding")
                    # Asked again with its tag, it is not sent again; with
                    # another encoding's tag, it is.
                    again = request(host, port, "GET", path, {**headers, "If-None-Match": got["etag"]})
                    self.assertEqual(again[:2], (304, b""))
                    other = got["etag"].replace(f"-{coding or 'identity'}\"", '-other"')
                    self.assertEqual(request(host, port, "GET", path, {**headers, "If-None-Match": other})[0], 200)
            status, body, got = request(host, port, "HEAD", "/engine/wdosbox.wasm", {"Accept-Encoding": "gzip"})
            self.assertEqual((status, body, got["content-encoding"]), (200, b"", "gzip"))
            self.assertLess(int(got["content-length"]), (web / "engine" / "wdosbox.wasm").stat().st_size // 2)

    def test_an_answer_carries_only_the_headers_a_browser_uses(self):
        # Every answer of a visit pays for its headers: a Server header, or
        # Last-Modified beside the ETag, is bytes that change nothing.
        web = visits_run.WEB
        archive = next(web.glob("krtrun-*.zip")).name
        with visits_run.Server() as origin:
            host, port = origin.removeprefix("http://").split(":")
            # (path, Accept-Encoding, the headers of its answer)
            for path, accepts, names in (
                    ("/engine/wdosbox.wasm", "br", {"content-encoding", "vary"}),
                    ("/js/main.js", "gzip;q=0, br;q=0", {"vary"}),
                    ("/" + archive, "br", set())):
                with self.subTest(path=path, accepts=accepts):
                    status, _, got = request(host, port, "GET", path, {"Accept-Encoding": accepts})
                    self.assertEqual(status, 200)
                    self.assertEqual(set(got), {"date", "content-type", "content-length", "etag",
                                                "cache-control"} | names)
                    status, _, again = request(host, port, "GET", path,
                                               {"Accept-Encoding": accepts, "If-None-Match": got["etag"]})
                    self.assertEqual(status, 304)
                    self.assertEqual(set(again), {"date", "etag", "cache-control"} | (names & {"vary"}))

    def test_a_tag_names_the_content_not_the_time_it_was_written(self):
        # A tag stands for what a file holds: the same bytes written again
        # (a rebuild that changed nothing) keep it, other bytes of the same
        # size get another.
        with tempfile.TemporaryDirectory(prefix="krt-web-tags-") as top:
            folder = pathlib.Path(top)
            (folder / "index.html").write_text("<p>one</p>\n")
            (folder / "a.bin").write_bytes(b"A" * 100)
            with visits_run.Server(folder) as origin:
                host, port = origin.removeprefix("http://").split(":")

                def tag() -> str:
                    status, _, got = request(host, port, "GET", "/a.bin", {"Accept-Encoding": "identity"})
                    self.assertEqual(status, 200)
                    return got["etag"]

                first = tag()
                time.sleep(0.01)
                (folder / "a.bin").write_bytes(b"A" * 100)
                self.assertEqual(tag(), first)
                (folder / "a.bin").write_bytes(b"B" * 100)
                self.assertNotEqual(tag(), first)

    def test_the_server_keeps_to_its_folder(self):
        with visits_run.Server() as origin:
            host, port = origin.removeprefix("http://").split(":")

            def ask(method: str, path: str) -> tuple[int, bytes]:
                return request(host, port, method, path)[:2]

            # The folder's parent holds CMakeCache.txt, its grandparent VERSION.
            for path in ("/../CMakeCache.txt", "/%2e%2e/CMakeCache.txt", "/..%2f..%2fVERSION",
                         "/%2e%2e%5c%2e%2e%5cVERSION", "/..\\..\\VERSION", "//etc/passwd",
                         "/engine/../../../VERSION", str(bench.BUILD.resolve() / "CMakeCache.txt")):
                self.assertEqual(ask("GET", path)[0], 404, path)
            self.assertEqual(ask("GET", "/index.html%00.txt")[0], 400)
            status, body = ask("HEAD", "/")
            self.assertEqual((status, body), (200, b""))
            self.assertEqual(ask("GET", "/")[0], 200)


class AssemblyTest(unittest.TestCase):
    """web/assemble.py: the page it makes from the same build, twice."""

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory(prefix="krt-web-assembly-")
        top = pathlib.Path(cls.tmp.name)
        built = bench.BUILD
        archive = next(built.glob("krtrun-*.zip")).name
        cls.pages = []
        for n in range(2):
            build = top / f"build{n}"
            for name in (archive, "dist/KRTRUN.EXE", "dist/KRTTOP.EXE", "bench/KRT.EXE"):
                (build / name).parent.mkdir(parents=True, exist_ok=True)
                (build / name).write_bytes((built / name).read_bytes())
            # Each minifies on its own; brotli, a second time, would tell nothing.
            (build / "web-encoded").symlink_to(top / "encoded", target_is_directory=True)
            (top / "encoded").mkdir(exist_ok=True)
            subprocess.run([sys.executable, str(visits_run.ROOT / "web" / "assemble.py"), str(build)], check=True,
                           timeout=300)
            cls.pages.append(build / "web")

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def test_the_same_build_assembles_to_the_same_bytes(self):
        files = [sorted(p.relative_to(page).as_posix() for p in page.rglob("*") if p.is_file())
                 for page in self.pages]
        self.assertEqual(files[0], files[1])
        for name in files[0]:
            with self.subTest(file=name):
                self.assertEqual((self.pages[0] / name).read_bytes(), (self.pages[1] / name).read_bytes())

    def test_the_page_goes_minified_and_web_keeps_it_as_written(self):
        page, sources = self.pages[0], visits_run.ROOT / "web"
        # unzip_worker.js goes after the zip library, in one file.
        names = ["index.html", "page.css"] + [f"js/{p.name}" for p in sorted((sources / "js").glob("*.js"))
                                              if p.name != "unzip_worker.js"]
        for name in names:
            with self.subTest(file=name):
                source = (sources / name).read_text()
                shipped = (page / name).read_text()
                self.assertLess(len(shipped), len(source) * 0.9)
                # Comments go: the scripts' and style sheet's first lines are.
                first = source.splitlines()[0].strip()
                if first.startswith(("//", "/*")):
                    self.assertNotIn(first, shipped)


if __name__ == "__main__":
    unittest.main()
