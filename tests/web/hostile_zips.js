// Files a hostile or careless visitor chooses for "Load pilots", beyond
// those the visits load through the button: zips written here byte by byte
// where they lie about themselves (a zip bomb, sizes in a zip64 end
// record), and files that only look like zips. Each is read by the page's
// own reading of a choice (js/pilots.js readChosen), with the page's main
// thread watched meanwhile.
"use strict";

const zlib = require("zlib");
const { zipSync } = require("fflate");
const { list } = require("./made_zips");

// A zip of entries { name, method (0 stored, 8 deflated), data (as
// stored), size (as declared), crc }: local headers, the central
// directory, the end record.
function zipOf(entries) {
    const parts = [];
    const directory = [];
    let at = 0;
    for (const e of entries) {
        const name = Buffer.from(e.name, "latin1");
        const local = Buffer.alloc(30);
        local.writeUInt32LE(0x04034b50, 0);
        local.writeUInt16LE(20, 4);
        local.writeUInt16LE(e.method, 8);
        local.writeUInt32LE(e.crc, 14);
        local.writeUInt32LE(e.data.length, 18);
        local.writeUInt32LE(e.size, 22);
        local.writeUInt16LE(name.length, 26);
        const central = Buffer.alloc(46);
        central.writeUInt32LE(0x02014b50, 0);
        central.writeUInt16LE(20, 4);
        central.writeUInt16LE(20, 6);
        central.writeUInt16LE(e.method, 10);
        central.writeUInt32LE(e.crc, 16);
        central.writeUInt32LE(e.data.length, 20);
        central.writeUInt32LE(e.size, 24);
        central.writeUInt16LE(name.length, 28);
        central.writeUInt32LE(at, 42);
        parts.push(local, name, e.data);
        directory.push(central, name);
        at += local.length + name.length + e.data.length;
    }
    const dir = Buffer.concat(directory);
    const end = Buffer.alloc(22);
    end.writeUInt32LE(0x06054b50, 0);
    end.writeUInt16LE(entries.length, 8);
    end.writeUInt16LE(entries.length, 10);
    end.writeUInt32LE(dir.length, 12);
    end.writeUInt32LE(at, 16);
    return Buffer.concat([...parts, dir, end]);
}

// mib MiB of zeros, deflated by zlib.
const deflatedZeros = (mib) => zlib.deflateRawSync(Buffer.alloc(mib << 20));

// A deflate stream of bytes zeros in one block of fixed codes: a literal
// 0, then copies of 258 bytes from one back, 13 bits each.
function zerosBomb(bytes) {
    const copies = Math.floor((bytes - 1) / 258);
    const out = Buffer.alloc(Math.ceil((3 + 8 + 13 * copies + 7) / 8));
    let bits = 0;
    let held = 0;
    let at = 0;
    const put = (value, count) => {
        bits |= value << held;
        held += count;
        for (; held >= 8; held -= 8, bits >>>= 8)
            out[at++] = bits & 0xff;
    };
    // Huffman codes go most significant bit first.
    const code = (value, count) => {
        let reversed = 0;
        for (let i = 0; i < count; ++i)
            reversed |= ((value >> i) & 1) << (count - 1 - i);
        put(reversed, count);
    };
    put(1, 1); // the last block
    put(1, 2); // of fixed codes
    code(0x30, 8); // the literal 0
    for (let n = 0; n < copies; ++n) {
        code(0xc5, 8); // length 258
        code(0, 5); // distance 1
    }
    code(0, 7); // the block's end
    if (held > 0)
        out[at++] = bits;
    return out.subarray(0, at);
}

// The same zip with the zip64 end record and its locator before the end
// record, whose counts and offset then say "see zip64", as zip -fz and
// some other writers make it.
function withZip64End(zip) {
    const end = zip.length - 22;
    const count = zip.readUInt16LE(end + 10);
    const size = zip.readUInt32LE(end + 12);
    const offset = zip.readUInt32LE(end + 16);
    const record = Buffer.alloc(56);
    record.writeUInt32LE(0x06064b50, 0);
    record.writeBigUInt64LE(44n, 4);
    record.writeUInt16LE(45, 12);
    record.writeUInt16LE(45, 14);
    record.writeBigUInt64LE(BigInt(count), 24);
    record.writeBigUInt64LE(BigInt(count), 32);
    record.writeBigUInt64LE(BigInt(size), 40);
    record.writeBigUInt64LE(BigInt(offset), 48);
    const locator = Buffer.alloc(20);
    locator.writeUInt32LE(0x07064b50, 0);
    locator.writeBigUInt64LE(BigInt(end), 8);
    locator.writeUInt32LE(1, 16);
    const last = Buffer.from(zip.subarray(end));
    last.writeUInt16LE(0xffff, 8);
    last.writeUInt16LE(0xffff, 10);
    last.writeUInt32LE(0xffffffff, 16);
    return Buffer.concat([zip.subarray(0, end), record, locator, last]);
}

// The choices: name -> [{ name, bytes }]. slot is a real slot's bytes.
function hostileChoices(slot) {
    const zeros = deflatedZeros(1);
    const zerosCrc = zlib.crc32(Buffer.alloc(1 << 20));
    return {
        // A list whose best pilot is called PK, and a slot whose record
        // starts so: the two letters that start a zip.
        pkList: [{ name: "KRT.SCO", bytes: list({ name: "PK", score: 500 }) }],
        pkSlot: [{ name: "PKSLOT", bytes: Buffer.concat([Buffer.from("PK"), slot.subarray(2)]) }],
        zip64: [{ name: "PILOTS.ZIP", bytes: withZip64End(Buffer.from(zipSync({ ANNA: slot, "KRT.SCO": list({ score: 500 }) }))) }],
        // One slot, by its sizes, that inflates to 1 GiB.
        bomb: [{ name: "BOMB.ZIP", bytes: zipOf([{ name: "ANNA", method: 8, data: zerosBomb(1 << 30), size: 65, crc: 0 }]) }],
        // 64 files of 1 MiB each, as they say: 64 KiB that would take 64 MiB.
        bombOfMany: [{ name: "MANY.ZIP", bytes: zipOf(Array.from({ length: 64 }, (_, n) => (
            { name: `P${n}`, method: 8, data: zeros, size: 1 << 20, crc: zerosCrc }))) }],
        // Paths that lead out of the zip's top, as a zip-slip writes them.
        upward: [{ name: "PILOTS.ZIP", bytes: Buffer.from(zipSync({ "../ANNA": slot })) }],
        rooted: [{ name: "PILOTS.ZIP", bytes: Buffer.from(zipSync({ "/ANNA": slot })) }],
        dotted: [{ name: "PILOTS.ZIP", bytes: Buffer.from(zipSync({ "./ANNA": slot })) }],
        // 3000 slots: taken, but told of in a few words.
        thousands: [{ name: "MANY.ZIP", bytes: Buffer.from(zipSync(Object.fromEntries(
            Array.from({ length: 3000 }, (_, n) => [`P${n}`, slot])))) }],
        // 300 files that are no slots: the refusal names a few.
        manyRefused: [{ name: "SHORT.ZIP", bytes: Buffer.from(zipSync(Object.fromEntries(
            Array.from({ length: 300 }, (_, n) => [`S${n}`, new Uint8Array(10)])))) }],
    };
}

// In the page: readChosen on each choice ({ name: [{ name, base64 }] }),
// with the main thread's longest stall meanwhile, in ms.
function readAll(choices) {
    const at = (file) => import(new URL(file, document.baseURI).href);
    return Promise.all([at("js/pilots.js"), at("js/pilot_files.js")]).then(async ([{ readChosen }, { describe }]) => {
        const found = {};
        for (const [what, files] of Object.entries(choices)) {
            const chosen = files.map((f) => new File([Uint8Array.from(atob(f.base64), (c) => c.charCodeAt(0))], f.name));
            let last = performance.now();
            let stall = 0;
            const ticks = setInterval(() => {
                const now = performance.now();
                stall = Math.max(stall, now - last);
                last = now;
            }, 20);
            const result = await readChosen(chosen, new Set(["KRTRUN.EXE", "PLAY.BAT"]));
            clearInterval(ticks);
            stall = Math.max(stall, performance.now() - last);
            found[what] = { stall, loaded: result.files ? result.files.map((f) => f.path) : null,
                            refused: result.refused || null, left: result.left || null,
                            described: result.files ? describe(result.files) : null };
        }
        return found;
    });
}

// The choices here, and more (as hostileChoices gives them).
async function readHostile(page, slot, more = {}) {
    const choices = Object.fromEntries(Object.entries({ ...hostileChoices(slot), ...more }).map(([what, files]) =>
        [what, files.map((f) => ({ name: f.name, base64: f.bytes.toString("base64") }))]));
    return page.evaluate(readAll, choices);
}

module.exports = { readHostile };
