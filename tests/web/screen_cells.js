// The text screen on the page, read back from its canvas as a person reads
// it: each 8x16 cell of the 80x25 text screen is matched against the glyphs
// of the engine's own VGA font (other VGA fonts draw some glyphs
// differently), and its two colours against the 16 text colours.
"use strict";

const fs = require("fs");

// The engine's 8x16 font, 256 glyphs of 16 bytes, from the data of its
// WebAssembly module. The data segments leave out runs of zero bytes, so
// they are laid out in a memory image first; the font is where glyph 1,
// the smiling face, follows the empty glyph 0.
function engineFont(wasmPath) {
    const d = fs.readFileSync(wasmPath);
    let p = 8;
    const leb = () => {
        let value = 0;
        let shift = 0;
        let byte;
        do {
            byte = d[p++];
            value += (byte & 0x7f) * 2 ** shift;
            shift += 7;
        } while (byte & 0x80);
        return value;
    };
    const segments = [];
    while (p < d.length) {
        const id = d[p++];
        const size = leb();
        const end = p + size;
        if (id === 11) { // the data section
            for (let n = leb(); n > 0; --n) {
                const flags = leb();
                if (flags === 1) // passive: placed by code, not at a fixed offset
                    throw new Error("wdosbox.wasm: passive data segments are not handled");
                if (flags === 2)
                    leb();
                if (d[p++] !== 0x41) // i32.const
                    throw new Error("wdosbox.wasm: a data segment's offset is not a constant");
                const offset = leb(); // small and positive here, so unsigned reading will do
                if (d[p++] !== 0x0b)
                    throw new Error("wdosbox.wasm: a data segment's offset is not a constant");
                const length = leb();
                segments.push({ offset, at: p, length });
                p += length;
            }
        }
        p = end;
    }
    const memory = new Uint8Array(Math.max(...segments.map((s) => s.offset + s.length)));
    for (const s of segments)
        memory.set(d.subarray(s.at, s.at + s.length), s.offset);
    const start = Buffer.from(memory).indexOf(Buffer.from("00000000000000000000000000000000" +
                                                          "00007e81a58181bd9981817e00000000", "hex"));
    if (start < 0)
        throw new Error("wdosbox.wasm: no 8x16 VGA font found");
    return Array.from(memory.subarray(start, start + 256 * 16));
}

// Runs in the page, on its own (puppeteer sends its source): reads the
// canvas #screen into 80x25 cells. Returns { codes, attrs, unmatched }:
// a character code (-1 where no glyph matched) and a text attribute
// (foreground | background << 4) per cell, row by row. A cell of one colour
// reads as a blank in that background.
function readCanvas(font) {
    const PALETTE = [
        [0x00, 0x00, 0x00], [0x00, 0x00, 0xAA], [0x00, 0xAA, 0x00], [0x00, 0xAA, 0xAA],
        [0xAA, 0x00, 0x00], [0xAA, 0x00, 0xAA], [0xAA, 0x55, 0x00], [0xAA, 0xAA, 0xAA],
        [0x55, 0x55, 0x55], [0x55, 0x55, 0xFF], [0x55, 0xFF, 0x55], [0x55, 0xFF, 0xFF],
        [0xFF, 0x55, 0x55], [0xFF, 0x55, 0xFF], [0xFF, 0xFF, 0x55], [0xFF, 0xFF, 0xFF],
    ];
    const canvas = document.getElementById("screen");
    const columns = canvas.width / 8;
    const rows = canvas.height / 16;
    const pixels = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;

    // Glyph bitmaps to codes; a blank reads as a space, otherwise the lowest
    // code with that picture. Also by the top 13 lines alone, for the cell
    // under the cursor, which draws its lines at the bottom.
    const whole = new Map();
    const top = new Map();
    for (let code = 255; code >= 0; --code) {
        const bits = font.slice(code * 16, code * 16 + 16);
        whole.set(bits.join(","), code);
        top.set(bits.slice(0, 13).join(","), code);
    }
    whole.set(new Array(16).fill(0).join(","), 0x20);
    top.set(new Array(13).fill(0).join(","), 0x20);

    const colour = (x, y) => {
        const i = (y * canvas.width + x) * 4;
        return (pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2];
    };
    const paletteIndex = (rgb) => {
        let best = 0;
        let distance = Infinity;
        PALETTE.forEach(([r, g, b], index) => {
            const dr = (rgb >> 16) - r;
            const dg = ((rgb >> 8) & 255) - g;
            const db = (rgb & 255) - b;
            if (dr * dr + dg * dg + db * db < distance) {
                distance = dr * dr + dg * dg + db * db;
                best = index;
            }
        });
        return best;
    };

    const codes = [];
    const attrs = [];
    let unmatched = 0;
    for (let row = 0; row < rows; ++row) {
        for (let col = 0; col < columns; ++col) {
            const counts = new Map();
            for (let y = 0; y < 16; ++y)
                for (let x = 0; x < 8; ++x) {
                    const c = colour(col * 8 + x, row * 16 + y);
                    counts.set(c, (counts.get(c) || 0) + 1);
                }
            // Mostly the background is the commoner colour of the two.
            const found = [...counts.entries()].sort((a, b) => b[1] - a[1]).map((e) => e[0]);
            if (found.length === 1) {
                codes.push(0x20);
                attrs.push(paletteIndex(found[0]) << 4 | 7);
                continue;
            }
            const match = (bg) => {
                const bits = [];
                for (let y = 0; y < 16; ++y) {
                    let line = 0;
                    for (let x = 0; x < 8; ++x)
                        if (colour(col * 8 + x, row * 16 + y) !== bg)
                            line |= 0x80 >> x;
                    bits.push(line);
                }
                const code = whole.get(bits.join(","));
                return code !== undefined ? code : top.get(bits.slice(0, 13).join(","));
            };
            let [bg, fg] = found;
            let code = match(bg);
            if (code === undefined && found.length === 2) {
                [bg, fg] = [fg, bg];
                code = match(bg);
            }
            if (found.length > 2 || code === undefined) {
                ++unmatched;
                code = -1;
            }
            codes.push(code);
            attrs.push(paletteIndex(fg) | paletteIndex(bg) << 4);
        }
    }
    return { columns, rows, codes, attrs, unmatched };
}

module.exports = { engineFont, readCanvas };
