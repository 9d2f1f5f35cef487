#!/usr/bin/env python3
"""Assembles the web page into BUILD/web: the page's own files, the DOSBox
engine from node_modules/emulators, the built programs for C: and the DOS
archive to download.

    python3 web/assemble.py BUILD

BUILD/web then holds:
    index.html page.css js/*.js   the page (js/unzip_worker.js after fflate's module)
    dosbox.conf                   the machine and its autoexec
    drive/ drive.json             what goes on C:, and the list of it
    engine/                       emulators.js, wdosbox.js, wdosbox.wasm, LICENSE.txt
    lib/                          fflate.js (the zip library's browser module), LICENSE-fflate.txt
    krtrun-VERSION.zip            the DOS archive
    service_worker.js             the service worker, with the build's name and its files
    FILE.br FILE.gz               each file but the zip precompressed, where that is smaller

The page, its scripts and style sheet, the zip library, the engine's
wdosbox.js and the service worker go minified (web/minify.js: terser,
clean-css and html-minifier-terser from node_modules); web/ keeps them as
written. Compressing takes seconds
(brotli at its best), so each result is kept in BUILD/web-encoded/ by the
hash of what it compressed, and each minified file in BUILD/web-minified/.
Needs the brotli command (Debian's brotli) and node; gzip is Python's own.
"""

from __future__ import annotations

import gzip
import hashlib
import json
import pathlib
import shutil
import subprocess
import sys

WEB = pathlib.Path(__file__).resolve().parent
ROOT = WEB.parent
ENGINE = ROOT / "node_modules" / "emulators"
ENGINE_FILES = ("emulators.js", "wdosbox.js", "wdosbox.wasm")
ZIP_LIBRARY = ROOT / "node_modules" / "fflate"
# What web/minify.js is to take each file for.
MODULE, SCRIPT, CSS, HTML = "module", "script", "css", "html"
# Compressing these would make them no smaller.
COMPRESSED = {".zip", ".png", ".br", ".gz"}


def version() -> str:
    return (ROOT / "VERSION").read_text().splitlines()[0].strip()


def assemble(build: pathlib.Path) -> pathlib.Path:
    out = build / "web"
    shutil.rmtree(out, ignore_errors=True)
    (out / "js").mkdir(parents=True)
    (out / "drive").mkdir()
    (out / "engine").mkdir()
    (out / "lib").mkdir()

    zip_name = f"krtrun-{version()}.zip"
    shutil.copyfile(build / zip_name, out / zip_name)
    engine_version = json.loads((ENGINE / "package.json").read_text())["version"]
    zip_library_version = json.loads((ZIP_LIBRARY / "package.json").read_text())["version"]
    page = (WEB / "index.html").read_text()
    for key, value in {"@VERSION@": version(), "@ZIP@": zip_name,
                       "@ZIP_BYTES@": str((out / zip_name).stat().st_size),
                       "@ENGINE_VERSION@": engine_version,
                       "@FFLATE_VERSION@": zip_library_version}.items():
        page = page.replace(key, value)
    (out / "index.html").write_text(page)
    shutil.copyfile(WEB / "page.css", out / "page.css")
    for script in sorted((WEB / "js").glob("*.js")):
        shutil.copyfile(script, out / "js" / script.name)
    # The unpacking worker in one piece: fflate's module, then ours.
    worker = out / "js" / "unzip_worker.js"
    worker.write_text((ZIP_LIBRARY / "esm" / "browser.js").read_text() + "\n" + worker.read_text())

    for name in ENGINE_FILES:
        shutil.copyfile(ENGINE / "dist" / name, out / "engine" / name)
    shutil.copyfile(ENGINE / "LICENSE", out / "engine" / "LICENSE.txt")
    # Only the browser's build of the zip library, an ES module of its own.
    shutil.copyfile(ZIP_LIBRARY / "esm" / "browser.js", out / "lib" / "fflate.js")
    shutil.copyfile(ZIP_LIBRARY / "LICENSE", out / "lib" / "LICENSE-fflate.txt")

    shutil.copyfile(WEB / "dos" / "dosbox.conf", out / "dosbox.conf")
    drive = {
        "KRTRUN.EXE": (build / "dist" / "KRTRUN.EXE").read_bytes(),
        "KRTTOP.EXE": (build / "dist" / "KRTTOP.EXE").read_bytes(),
        "KRT.EXE": (build / "bench" / "KRT.EXE").read_bytes(),
        # DOS batch files want CR LF.
        "PLAY.BAT": (WEB / "dos" / "PLAY.BAT").read_text().replace("\n", "\r\n").encode("ascii"),
    }
    for name, data in drive.items():
        (out / "drive" / name).write_bytes(data)
    (out / "drive.json").write_text(json.dumps({"files": list(drive)}, indent=1) + "\n")
    minified(build / "web-minified",
             [(MODULE, p) for p in sorted((out / "js").glob("*.js"))]
             + [(MODULE, out / "lib" / "fflate.js"), (CSS, out / "page.css"), (HTML, out / "index.html"),
                (SCRIPT, out / "engine" / "wdosbox.js")])
    write_worker(out)
    minified(build / "web-minified", [(SCRIPT, out / "service_worker.js")])
    for path in sorted(out.rglob("*")):
        if path.is_file() and path.suffix.lower() not in COMPRESSED:
            precompress(path, build / "web-encoded")
    return out


def write_worker(out: pathlib.Path) -> None:
    """The service worker, named for this build (a hash of every file it
    may keep), so that a rebuilt page replaces what browsers hold."""
    files = sorted(p.relative_to(out).as_posix() for p in out.rglob("*") if p.is_file())
    digest = hashlib.sha256()
    for name in files:
        digest.update(name.encode() + b"\0" + (out / name).read_bytes())
    worker = (WEB / "service_worker.js").read_text()
    worker = worker.replace('"@BUILD@"', json.dumps(digest.hexdigest()[:16]))
    worker = worker.replace('["@FILES@"]', json.dumps(files))
    (out / "service_worker.js").write_text(worker)


def minified(cache: pathlib.Path, files: list[tuple[str, pathlib.Path]]) -> None:
    """Replaces each (kind, file) with its minified form (web/minify.js),
    taken from cache when the same input was minified by the same tools."""
    tools = hashlib.sha256((WEB / "minify.js").read_bytes() + (ROOT / "package-lock.json").read_bytes())
    cache.mkdir(parents=True, exist_ok=True)
    missing, found = [], []
    for kind, path in files:
        key = tools.copy()
        key.update(kind.encode() + b"\0" + path.read_bytes())
        kept = cache / (key.hexdigest() + path.suffix)
        if not kept.exists():
            missing.append((kind, path, kept))
        found.append((path, kept))
    if missing:
        args = []
        for kind, path, kept in missing:
            args += [kind, str(path), str(kept.with_name(kept.name + ".part"))]
        try:
            subprocess.run(["node", str(WEB / "minify.js"), *args], check=True)
        except FileNotFoundError:
            sys.exit("web/assemble.py: no node command: run script/bootstrap")
        except subprocess.CalledProcessError:
            sys.exit("web/assemble.py: web/minify.js failed (is node_modules there? run script/bootstrap)")
        for _, _, kept in missing:
            kept.with_name(kept.name + ".part").replace(kept)
    for path, kept in found:
        shutil.copyfile(kept, path)


def precompress(path: pathlib.Path, cache: pathlib.Path) -> None:
    """Writes path.br and path.gz beside path, each only if smaller."""
    data = path.read_bytes()
    key = hashlib.sha256(data).hexdigest()
    cache.mkdir(parents=True, exist_ok=True)
    for suffix, encode in ((".br", brotli), (".gz", lambda d: gzip.compress(d, compresslevel=9, mtime=0))):
        kept = cache / (key + suffix)
        if not kept.exists():
            encoded = encode(data)
            part = kept.with_name(kept.name + ".part")
            part.write_bytes(encoded)
            part.replace(kept)
        if kept.stat().st_size < len(data):
            shutil.copyfile(kept, path.with_name(path.name + suffix))


def brotli(data: bytes) -> bytes:
    try:
        return subprocess.run(["brotli", "--quality=11", "--lgwin=24", "--stdout", "-"], input=data,
                              capture_output=True, check=True).stdout
    except FileNotFoundError:
        sys.exit("web/assemble.py: no brotli command: run script/bootstrap (Debian's brotli)")


def main(argv: list[str]) -> int:
    if len(argv) != 1:
        print(__doc__, file=sys.stderr)
        return 2
    assemble(pathlib.Path(argv[0]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
