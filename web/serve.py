#!/usr/bin/env python3
"""Serves the assembled page (a folder, by default build/web) on this machine
only, until stopped. The engine refuses to run from file:// pages, so the
page needs a server, but any static one will do.

    python3 web/serve.py [--dir DIR] [--port N] [--open]

Prints the address on its first line once it listens. --port 0 (or a port
already taken) takes any free port. --open also opens the page in the
desktop's browser, when there is a desktop. A file goes in the best
encoding the browser accepts of those assemble.py made beside it (FILE.br,
FILE.gz: the engine is 401 KB in brotli, 501 KB gzipped, 1.4 MB as it is),
else gzipped here, but for those that are compressed already. Every answer
carries an ETag and is to be checked again before reuse (a rebuilt page
must not come from a cache), so a second visit is answered "not modified".
--tally FILE appends a JSON line for each answer: its path, status,
encoding and the bytes sent (headers and body), for the page's bench.
"""

from __future__ import annotations

import argparse
import base64
import email.utils
import functools
import gzip
import hashlib
import http.server
import io
import json
import os
import pathlib
import shutil
import subprocess
import sys
import threading
import urllib.parse

ROOT = pathlib.Path(__file__).resolve().parent.parent

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".json": "application/json",
    ".wasm": "application/wasm",
    ".zip": "application/zip",
    ".txt": "text/plain; charset=utf-8",
    ".conf": "text/plain; charset=utf-8",
}


# Gzip would make these no smaller.
COMPRESSED = {".zip", ".png", ".gz", ".br"}
# The encodings assemble.py makes beside a file, by the suffix it adds.
PRECOMPRESSED = (("br", ".br"), ("gzip", ".gz"))


@functools.lru_cache(maxsize=64)
def gzipped(path: str, mtime_ns: int, size: int) -> bytes:
    """The file at path gzipped, once for each version of it."""
    with open(path, "rb") as f:
        return gzip.compress(f.read(), compresslevel=9, mtime=0)


@functools.lru_cache(maxsize=256)
def fingerprint(path: str, mtime_ns: int, size: int) -> str:
    """A short name for what the file at path holds, once for each version
    of it: a rebuild that changes nothing keeps its tags, and 72 bits keep
    two contents apart as surely as a page's tags need."""
    with open(path, "rb") as f:
        digest = hashlib.blake2b(f.read(), digest_size=9).digest()
    return base64.urlsafe_b64encode(digest).decode("ascii")


def accepted(header: str | None) -> dict[str, float]:
    """The qualities an Accept-Encoding header gives codings, by name in
    lower case; "*" stands for any coding not named."""
    qualities = {}
    for item in (header or "").split(","):
        coding, _, params = item.strip().partition(";")
        quality = 1.0
        for param in params.split(";"):
            name, _, value = param.strip().partition("=")
            if name.strip().lower() == "q":
                try:
                    quality = float(value)
                except ValueError:
                    quality = 0.0
        qualities.setdefault(coding.strip().lower(), quality)
    return qualities


def quality(qualities: dict[str, float], coding: str) -> float:
    return qualities.get(coding, qualities.get("*", 0.0))


def choose(path: str, header: str | None) -> tuple[str | None, str]:
    """The encoding to send path in and the file that holds it: of the
    precompressed files beside it, the one the browser rates highest (the
    smaller of equals); else gzip made here, or the file as it is."""
    qualities = accepted(header)
    best = None
    for coding, suffix in PRECOMPRESSED:
        rated = quality(qualities, coding)
        if rated > 0 and os.path.isfile(path + suffix):
            size = os.path.getsize(path + suffix)
            if best is None or (rated, -size) > best[0]:
                best = ((rated, -size), coding, path + suffix)
    if best is not None:
        return best[1], best[2]
    if pathlib.PurePath(path).suffix.lower() not in COMPRESSED and quality(qualities, "gzip") > 0:
        return "gzip", ""
    return None, path


class Handler(http.server.SimpleHTTPRequestHandler):
    # Browsers take an ETag for a validator only from HTTP/1.1 (Chromium
    # ignores it in a 1.0 answer, and without Last-Modified would fetch
    # every file again in full). Every answer has a Content-Length, so a
    # connection can carry the next.
    protocol_version = "HTTP/1.1"
    quiet = False
    tally = None
    tally_lock = threading.Lock()

    def guess_type(self, path):
        return TYPES.get(pathlib.PurePath(path).suffix.lower(), "application/octet-stream")

    def setup(self):
        super().setup()
        self.wfile = Counting(self.wfile)

    def handle_one_request(self):
        before = self.wfile.sent
        self.encoding = None
        self.requestline = ""
        super().handle_one_request()
        if self.tally is not None and self.requestline:
            line = {"path": urllib.parse.urlsplit(getattr(self, "path", "")).path,
                    "status": getattr(self, "answered", None), "encoding": self.encoding,
                    "bytes": self.wfile.sent - before}
            with self.tally_lock, open(self.tally, "a") as f:
                f.write(json.dumps(line) + "\n")

    def send_response(self, code, message=None):
        # Only the Date of the headers the base class adds: the Server
        # header tells a browser nothing it uses, and every answer costs it.
        self.answered = int(code)
        self.log_request(code)
        self.send_response_only(code, message)
        self.send_header("Date", self.date_time_string())

    def send_head(self):
        self.varies = False
        # A NUL in the path makes open() raise instead of fail: the client
        # would get no answer, and the terminal a traceback.
        path = self.translate_path(self.path)
        if "\x00" in path:
            self.send_error(http.HTTPStatus.BAD_REQUEST, "Bad path")
            return None
        if os.path.isdir(path) and urllib.parse.urlsplit(self.path).path.endswith("/"):
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path):
            return super().send_head()
        # The answer depends on Accept-Encoding wherever it could be
        # encoded, and a cache between must know.
        self.varies = pathlib.PurePath(path).suffix.lower() not in COMPRESSED
        coding, source = choose(path, self.headers.get("Accept-Encoding")) if self.varies else (None, path)
        stat = os.stat(source or path)
        if not source and len(gzipped(path, stat.st_mtime_ns, stat.st_size)) >= stat.st_size:
            coding, source = None, path
        tag = f'"{fingerprint(source or path, stat.st_mtime_ns, stat.st_size)}-{coding or "identity"}"'
        if self.not_modified(tag, stat.st_mtime):
            self.send_response(http.HTTPStatus.NOT_MODIFIED)
            self.send_header("ETag", tag)
            self.end_headers()
            return None
        if coding is not None and not source:
            body = gzipped(path, stat.st_mtime_ns, stat.st_size)
        else:
            with open(source, "rb") as f:
                body = f.read()
        self.encoding = coding
        self.send_response(http.HTTPStatus.OK)
        self.send_header("Content-Type", self.guess_type(path))
        if coding is not None:
            self.send_header("Content-Encoding", coding)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("ETag", tag)
        self.end_headers()
        return io.BytesIO(body)

    def not_modified(self, tag: str, mtime: float) -> bool:
        """Whether the request's If-None-Match names tag or, without one,
        its If-Modified-Since is no older than mtime."""
        match = self.headers.get("If-None-Match")
        if match is not None:
            return any(t.strip().removeprefix("W/") in (tag, "*") for t in match.split(","))
        since = self.headers.get("If-Modified-Since")
        if since is None:
            return False
        try:
            when = email.utils.parsedate_to_datetime(since)
        except (TypeError, ValueError):
            return False
        return when.timestamp() >= int(mtime)

    def end_headers(self):
        # A rebuilt page must be fetched again, not taken from the cache.
        self.send_header("Cache-Control", "no-cache")
        if getattr(self, "varies", False):
            self.send_header("Vary", "Accept-Encoding")
        super().end_headers()

    def log_message(self, format, *args):
        if not self.quiet:
            super().log_message(format, *args)


class Counting(io.BufferedIOBase):
    """A socket's writer that counts the bytes written through it."""

    def __init__(self, raw):
        self.raw = raw
        self.sent = 0

    def write(self, data):
        self.sent += len(data)
        return self.raw.write(data)

    def flush(self):
        return self.raw.flush()

    def writable(self):
        return True

    def close(self):
        self.raw.close()


def open_browser(url: str) -> None:
    """Opens url in the desktop's browser, if there is a desktop to show it on."""
    opener = shutil.which("open") if sys.platform == "darwin" else shutil.which("xdg-open")
    desktop = sys.platform == "darwin" or os.environ.get("DISPLAY") or os.environ.get("WAYLAND_DISPLAY")
    if opener and desktop:
        subprocess.Popen([opener, url], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL, start_new_session=True)


def serve(folder: pathlib.Path, port: int, quiet: bool, open_page: bool, tally: pathlib.Path | None = None) -> None:
    handler = functools.partial(Handler, directory=str(folder))
    Handler.quiet = quiet
    Handler.tally = str(tally) if tally else None
    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    except OSError:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    host, bound = server.server_address[:2]
    url = f"http://{host}:{bound}/"
    print(url, flush=True)
    if open_page:
        open_browser(url)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


def main(argv: list[str]) -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--dir", type=pathlib.Path, default=ROOT / "build" / "web")
    parser.add_argument("--port", type=int, default=8086)
    parser.add_argument("--quiet", action="store_true", help="log no requests")
    parser.add_argument("--open", action="store_true", help="open the page in the desktop's browser")
    parser.add_argument("--tally", type=pathlib.Path, help="append a JSON line for each answer to this file")
    args = parser.parse_args(argv)
    if not (args.dir / "index.html").exists():
        print(f"{args.dir} holds no page: run script/build first.", file=sys.stderr)
        return 1
    serve(args.dir, args.port, args.quiet, args.open, args.tally)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
