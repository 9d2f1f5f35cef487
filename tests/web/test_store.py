"""What the web page keeps, in headless Chromium (visit_store.js): a kept
game never lost to a tab closed as the list appears, the page without a
network after one visit, and the bytes a first visit costs."""

from __future__ import annotations

import base64
import io
import json
import pathlib
import shutil
import struct
import tempfile
import unittest
import zipfile

import bench
from bench import engine

from . import visits_run
from .visits_run import GAME, ROOT, WEB

HERE = pathlib.Path(__file__).resolve().parent
TIMEOUT = 420
# A first visit up to KRTRUN's prompt, on the wire.
MOST_FIRST_VISIT_BYTES = 500_000
# A second visit asks at most whether the service worker changed.
MOST_SECOND_VISIT_BYTES = 10_000
ENTRY = 58


def visit(part: str, top: pathlib.Path) -> dict:
    def attempt() -> dict:
        tally = top / f"{part}-tally.jsonl"
        tally.unlink(missing_ok=True)
        # A copy of the page, which the visits may change as a rebuild would.
        web = top / f"{part}-web"
        shutil.rmtree(web, ignore_errors=True)
        shutil.copytree(WEB, web)
        server = visits_run.Server(web, tally)
        with server as origin:
            job = {"origin": origin, "top": str(top), "web": str(web),
                   "wasm": str(WEB / "engine" / "wdosbox.wasm"),
                   "game": GAME, "part": part, "tally": str(tally), "serverPid": server.process.pid,
                   "out": str(top / f"{part}.json")}
            (top / f"{part}-job.json").write_text(json.dumps(job))
            engine.node(HERE / "visit_store.js", top / f"{part}-job.json", ROOT, TIMEOUT, f"the {part} visits")
        return json.loads((top / f"{part}.json").read_text())

    if not (WEB / "index.html").exists():
        raise AssertionError(f"{WEB} holds no page: run script/build")
    return engine.retried(attempt, visits_run.ATTEMPTS, f"web: {part}")


def decoded(files: dict[str, str]) -> dict[str, bytes]:
    return {name.upper(): base64.b64decode(data) for name, data in files.items()}


class VisitCase(unittest.TestCase):
    """The visits of one part of visit_store.js, made once for the class's
    tests: what they found is cls.found."""

    PART = ""

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory(prefix=f"krt-web-{cls.PART}-")
        cls.found = visit(cls.PART, pathlib.Path(cls.tmp.name))

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()


class ClosingTest(VisitCase):
    PART = "closing"

    def test_a_tab_closed_at_the_first_frame_of_the_list_keeps_the_game(self):
        for n, close in enumerate(self.found["closes"]):
            with self.subTest(profile=n):
                self.assertTrue(any("Save this game (y/n): y" in line for line in close["lines"]), close["lines"])
                kept = decoded(close["kept"])
                self.assertIn("MAVERICK", kept, "the slot was lost")
                self.assertIn("KRT.SCO", kept, "the list was lost")
                slot, scores = kept["MAVERICK"], kept["KRT.SCO"]
                # The slot holds the game record, the list its one entry:
                # the pilot's name first, the score last, little-endian.
                self.assertEqual(len(slot), 65)
                self.assertEqual(slot[12:21], b"Maverick\0")
                self.assertEqual(len(scores), ENTRY)
                self.assertEqual(scores[:9], b"Maverick\0")
                self.assertEqual(struct.unpack_from("<h", scores, ENTRY - 2)[0], 1200)

    def test_the_status_line_says_so_while_the_game_is_stored(self):
        # The status line as it changed from the answer to the first frame
        # of the list: the game was being stored, and was stored by then.
        for n, close in enumerate(self.found["closes"]):
            with self.subTest(profile=n):
                log = close["log"]
                answered = [e["text"] for e in log].index("(the keep question answered)")
                since = log[answered + 1:]
                self.assertTrue(any(e["storing"] == "yes" and "Storing" in e["shown"] for e in since), log)
                self.assertEqual(since[-1]["storing"], "no", log)

    def test_a_screen_reader_is_not_told_the_same_status_again_at_each_store(self):
        # The status line is read out at each change of its text: from the
        # page's start to the list, each text it said is a new one.
        for n, close in enumerate(self.found["closes"]):
            with self.subTest(profile=n):
                said = [e["text"] for e in close["log"] if e["text"] != "(the keep question answered)"]
                told = [text for i, text in enumerate(said) if i == 0 or text != said[i - 1]]
                self.assertEqual(len(told), len(set(told)), told)

    def test_no_request_leaves_the_page_server(self):
        self.assertEqual(self.found["outside"], [])


class OfflineTest(VisitCase):
    PART = "offline"

    def test_a_first_visit_is_under_500_kb_on_the_wire(self):
        first = self.found["first"]
        sent = sum(answer["bytes"] for answer in first)
        self.assertLessEqual(sent, MOST_FIRST_VISIT_BYTES, first)
        encodings = {answer["path"]: answer["encoding"] for answer in first}
        self.assertEqual(encodings["/engine/wdosbox.wasm"], "br")
        # The pilots' code and the zip library wait for their use.
        for path in ("/js/pilots.js", "/js/pilots_zip.js", "/lib/fflate.js", "/js/unzip_worker.js"):
            self.assertNotIn(path, encodings)

    def test_keeping_the_rest_fetches_nothing_the_browser_has(self):
        # The worker asks again for what the first visit fetched; the
        # browser's tag for it must make the server's answer "not modified".
        fetched = {a["path"] for a in self.found["first"] if a["status"] == 200}
        again = [a for a in self.found["keeping"] if a["path"] in fetched]
        self.assertTrue(again, self.found["keeping"])
        self.assertEqual([a for a in again if a["status"] != 304], [])

    def test_a_second_visit_takes_the_page_from_the_browser(self):
        # Nothing is asked for again, but whether the service worker changed.
        second = self.found["second"]
        self.assertEqual([a["path"] for a in second if a["path"] != "/service_worker.js"], [])
        self.assertLessEqual(sum(answer["bytes"] for answer in second), MOST_SECOND_VISIT_BYTES, second)
        self.assertEqual(self.found["kept"], "kept")

    def test_a_rebuilt_page_replaces_the_one_kept(self):
        rebuilt = self.found["rebuilt"]
        self.assertTrue(rebuilt["marked"], "the visit after the rebuild still showed the old page")
        self.assertEqual(rebuilt["caches"], ["krtrun-" + rebuilt["build"]])

    def test_start_again_without_the_network_leaves_dos_running(self):
        without = self.found["withoutWorker"]
        self.assertEqual(without["engine"]["engine"], "running", without)
        self.assertIn("could not be started again", without["status"]["text"])
        self.assertTrue(without["typed"], without["error"])
        # Nor does a failed "Forget": the game played after both is kept.
        self.assertIn("could not be started again", without["forgetStatus"]["text"])
        self.assertIsNone(without["gameError"])
        self.assertIn("ABC", [name.upper() for name in without["kept"]])

    def test_offline_a_reload_start_again_and_the_pilots_buttons_work(self):
        found = self.found
        self.assertTrue(found["reloaded"]["ok"], found["reloaded"])
        self.assertTrue(found["restarted"]["ok"], found["restarted"])
        self.assertTrue(found["loaded"]["ok"], found["loaded"])
        self.assertIn("Loaded 1 pilot (ANNA)", found["loaded"]["status"]["text"])
        download = found["download"]
        self.assertEqual(download.get("name"), "PILOTS.ZIP", download)
        with zipfile.ZipFile(io.BytesIO(base64.b64decode(download["bytes"]))) as z:
            self.assertEqual(z.read("ANNA"), b"A" * 65)

    def test_no_request_leaves_the_page_server(self):
        self.assertEqual(self.found["outside"], [])


if __name__ == "__main__":
    unittest.main()
