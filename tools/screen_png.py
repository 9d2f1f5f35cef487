#!/usr/bin/python3
"""Renders a text-screen dump to PNG, as a VGA shows it.

A dump (written by the test bench's SCRDUMP.EXE) holds the video mode, the
columns, the cursor row and column, then 25 rows of (character, attribute)
cells. Each cell is drawn with an 8x16 glyph from a Linux console font (PSF1
or PSF2, gzipped or not; by default Debian's VGA font in code page 437 order)
in the 16 standard text colours: attribute bits 0-3 the foreground, bits 4-6
the background, bit 7 (blink) drawn as steady. The cursor is drawn as the
two-line underline of the BIOS default.

    tools/screen_png.py SCREEN.SCR OUT.PNG [--font FILE.psf.gz] [--scale N]

It runs on Debian's Python, which has Debian's Pillow (python3-pil).
"""

from __future__ import annotations

import argparse
import gzip
import pathlib
import struct
import sys

from PIL import Image

DEFAULT_FONT = pathlib.Path("/usr/share/consolefonts/default8x16.psf.gz")
ROWS = 25

# The VGA's default text palette: black, blue, green, cyan, red, magenta,
# brown, light grey, then the same in high intensity.
PALETTE = [
    (0x00, 0x00, 0x00), (0x00, 0x00, 0xAA), (0x00, 0xAA, 0x00), (0x00, 0xAA, 0xAA),
    (0xAA, 0x00, 0x00), (0xAA, 0x00, 0xAA), (0xAA, 0x55, 0x00), (0xAA, 0xAA, 0xAA),
    (0x55, 0x55, 0x55), (0x55, 0x55, 0xFF), (0x55, 0xFF, 0x55), (0x55, 0xFF, 0xFF),
    (0xFF, 0x55, 0x55), (0xFF, 0x55, 0xFF), (0xFF, 0xFF, 0x55), (0xFF, 0xFF, 0xFF),
]

# Code page 437's pictures for the control codes, which Python's codec
# decodes as controls; 0x20 to 0xFF decode as they should.
_CP437_LOW = "\u0000☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"


def cp437_char(code: int) -> str:
    if code < 0x20:
        return _CP437_LOW[code]
    if code == 0x7F:
        return "⌂"
    return bytes([code]).decode("cp437")


class Font:
    """The glyphs of a console font, looked up by code page 437 code."""

    def __init__(self, path: pathlib.Path):
        data = path.read_bytes()
        if data[:2] == b"\x1f\x8b":
            data = gzip.decompress(data)
        if data[:2] == b"\x36\x04":  # PSF1
            mode, self.height = data[2], data[3]
            self.width, count, offset, size = 8, 512 if mode & 1 else 256, 4, data[3]
            table = self._psf1_table(data[offset + count * size:], count) if mode & 2 else None
        elif data[:4] == b"\x72\xb5\x4a\x86":  # PSF2
            _, offset, flags, count, size, self.height, self.width = struct.unpack_from("<7I", data, 4)
            table = self._psf2_table(data[offset + count * size:], count) if flags & 1 else None
        else:
            raise ValueError(f"{path}: not a PSF font")
        self.row_bytes = (self.width + 7) // 8
        glyphs = [data[offset + i * size: offset + (i + 1) * size] for i in range(count)]
        if table is None and count < 256:
            raise ValueError(f"{path}: fewer than 256 glyphs and no Unicode table")
        # Without a Unicode table the font is taken to be in code page 437 order.
        self.glyphs = []
        for code in range(256):
            index = code if table is None else table.get(cp437_char(code), table.get("?", 0))
            self.glyphs.append(glyphs[index])

    @staticmethod
    def _psf1_table(data: bytes, count: int) -> dict[str, int]:
        table, glyph, i = {}, 0, 0
        while glyph < count and i + 1 < len(data):
            (u,) = struct.unpack_from("<H", data, i)
            i += 2
            if u == 0xFFFF:
                glyph += 1
            elif u != 0xFFFE:
                table.setdefault(chr(u), glyph)
        return table

    @staticmethod
    def _psf2_table(data: bytes, count: int) -> dict[str, int]:
        table = {}
        for glyph, entry in enumerate(data.split(b"\xff")[:count]):
            single = entry.split(b"\xfe")[0]
            for ch in single.decode("utf-8", errors="ignore"):
                table.setdefault(ch, glyph)
        return table

    def pixel(self, code: int, x: int, y: int) -> bool:
        byte = self.glyphs[code][y * self.row_bytes + x // 8]
        return bool(byte & (0x80 >> (x % 8)))


def render(dump: bytes, font: Font, scale: int = 1) -> tuple[int, int, list[bytes]]:
    """The screen as rows of palette indices: width, height, rows."""
    columns, cursor_row, cursor_col = dump[1], dump[2], dump[3]
    cells = dump[4:]
    if len(cells) < 2 * columns * ROWS:
        raise ValueError("the dump is shorter than 25 rows")
    fw, fh = font.width, font.height
    lines = []
    for row in range(ROWS):
        for y in range(fh):
            line = bytearray()
            for col in range(columns):
                code, attr = cells[2 * (row * columns + col)], cells[2 * (row * columns + col) + 1]
                fg, bg = attr & 0x0F, (attr >> 4) & 0x07
                under_cursor = (row, col) == (cursor_row, cursor_col) and y >= fh - 2
                for x in range(fw):
                    on = under_cursor or font.pixel(code, x, y)
                    line.extend([fg if on else bg] * scale)
            lines.extend([bytes(line)] * scale)
    return columns * fw * scale, ROWS * fh * scale, lines


def picture(width: int, height: int, rows: list[bytes]) -> Image.Image:
    """An 8-bit palette image of these rows of indices into PALETTE."""
    image = Image.frombytes("P", (width, height), b"".join(rows))
    image.putpalette([level for colour in PALETTE for level in colour])
    return image


def main(argv: list[str]) -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("dump", type=pathlib.Path)
    parser.add_argument("out", type=pathlib.Path)
    parser.add_argument("--font", type=pathlib.Path, default=DEFAULT_FONT)
    parser.add_argument("--scale", type=int, default=1)
    args = parser.parse_args(argv)
    if not args.font.exists():
        print(f"{args.font} is missing: run script/bootstrap (Debian's console-data).", file=sys.stderr)
        return 1
    width, height, rows = render(args.dump.read_bytes(), Font(args.font), args.scale)
    picture(width, height, rows).save(args.out, optimize=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
