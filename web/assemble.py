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
"""

from __future__ import annotations

import json
import pathlib
import shutil
import sys

WEB = pathlib.Path(__file__).resolve().parent
ROOT = WEB.parent
ENGINE = ROOT / "node_modules" / "emulators"
ENGINE_FILES = ("emulators.js", "wdosbox.js", "wdosbox.wasm")
ZIP_LIBRARY = ROOT / "node_modules" / "fflate"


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
    return out


def main(argv: list[str]) -> int:
    if len(argv) != 1:
        print(__doc__, file=sys.stderr)
        return 2
    assemble(pathlib.Path(argv[0]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
