#!/usr/bin/env python3
"""Serves the assembled page (a folder, by default build/web) on this machine
only, until stopped. The engine refuses to run from file:// pages, so the
page needs a server, but any static one will do.

    python3 web/serve.py [--dir DIR] [--port N] [--open]

Prints the address on its first line once it listens. --port 0 (or a port
already taken) takes any free port. --open also opens the page in the
desktop's browser, when there is a desktop. Files go gzipped to a browser
that accepts it (the engine is two thirds smaller so), but for those that
are compressed already.
"""

from __future__ import annotations

import argparse
import email.utils
import functools
import gzip
import http.server
import io
import os
import pathlib
import shutil
import subprocess
import sys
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
COMPRESSED = {".zip", ".png", ".gz"}


@functools.lru_cache(maxsize=64)
def gzipped(path: str, mtime_ns: int, size: int) -> bytes:
    """The file at path gzipped, once for each version of it."""
    with open(path, "rb") as f:
        return gzip.compress(f.read(), compresslevel=9, mtime=0)


def accepts_gzip(header: str | None) -> bool:
    """Whether an Accept-Encoding header takes gzip at a quality above 0:
    gzip's own quality where it is named, else that of * (any coding)."""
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
    return qualities.get("gzip", qualities.get("*", 0.0)) > 0


class Handler(http.server.SimpleHTTPRequestHandler):
    quiet = False

    def guess_type(self, path):
        return TYPES.get(pathlib.PurePath(path).suffix.lower(), "application/octet-stream")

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
        # The answer depends on Accept-Encoding wherever it could be gzipped,
        # and a cache between must know.
        self.varies = pathlib.PurePath(path).suffix.lower() not in COMPRESSED
        if self.varies and os.path.isfile(path) and accepts_gzip(self.headers.get("Accept-Encoding")):
            return self.send_gzipped(path)
        return super().send_head()

    def send_gzipped(self, path: str):
        stat = os.stat(path)
        if self.not_modified(stat.st_mtime):
            self.send_response(http.HTTPStatus.NOT_MODIFIED)
            self.end_headers()
            return None
        body = gzipped(path, stat.st_mtime_ns, stat.st_size)
        self.send_response(http.HTTPStatus.OK)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Last-Modified", self.date_time_string(stat.st_mtime))
        self.end_headers()
        return io.BytesIO(body)

    def not_modified(self, mtime: float) -> bool:
        """Whether the request's If-Modified-Since is no older than mtime."""
        since = self.headers.get("If-Modified-Since")
        if since is None or "If-None-Match" in self.headers:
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


def open_browser(url: str) -> None:
    """Opens url in the desktop's browser, if there is a desktop to show it on."""
    opener = shutil.which("open") if sys.platform == "darwin" else shutil.which("xdg-open")
    desktop = sys.platform == "darwin" or os.environ.get("DISPLAY") or os.environ.get("WAYLAND_DISPLAY")
    if opener and desktop:
        subprocess.Popen([opener, url], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL, start_new_session=True)


def serve(folder: pathlib.Path, port: int, quiet: bool, open_page: bool) -> None:
    handler = functools.partial(Handler, directory=str(folder))
    Handler.quiet = quiet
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
    args = parser.parse_args(argv)
    if not (args.dir / "index.html").exists():
        print(f"{args.dir} holds no page: run script/build first.", file=sys.stderr)
        return 1
    serve(args.dir, args.port, args.quiet, args.open)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
