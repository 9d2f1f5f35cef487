#!/usr/bin/env python3
"""Serves the assembled page (a folder, by default build/web) on this machine
only, until stopped. The engine refuses to run from file:// pages, so the
page needs a server, but any static one will do.

    python3 web/serve.py [--dir DIR] [--port N]

Prints the address on its first line once it listens. --port 0 (or a port
already taken) takes any free port.
"""

from __future__ import annotations

import argparse
import functools
import http.server
import pathlib
import sys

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


class Handler(http.server.SimpleHTTPRequestHandler):
    quiet = False

    def guess_type(self, path):
        return TYPES.get(pathlib.PurePath(path).suffix.lower(), "application/octet-stream")

    def end_headers(self):
        # A rebuilt page must be fetched again, not taken from the cache.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):
        if not self.quiet:
            super().log_message(format, *args)


def serve(folder: pathlib.Path, port: int, quiet: bool) -> None:
    handler = functools.partial(Handler, directory=str(folder))
    Handler.quiet = quiet
    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    except OSError:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    host, bound = server.server_address[:2]
    print(f"http://{host}:{bound}/", flush=True)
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
    args = parser.parse_args(argv)
    if not (args.dir / "index.html").exists():
        print(f"{args.dir} holds no page: run script/build first.", file=sys.stderr)
        return 1
    serve(args.dir, args.port, args.quiet)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
