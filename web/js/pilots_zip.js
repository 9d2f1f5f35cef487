// The visitor's files as a zip, and back, through fflate (loaded only when
// a button needs it). fflate unpacks without holding the data against the
// CRC-32 the zip keeps for each file, so that is done here: a damaged zip
// must be refused, not loaded as slots.

import { MOST_BYTES } from "./pilot_files.js";

const fflate = () => import(new URL("../lib/fflate.js", import.meta.url).href);

export class DamagedZip extends Error {}

// The zip of files ({ path, data }), each at its top under its own name.
export async function pack(files) {
    const { zipSync } = await fflate();
    return zipSync(Object.fromEntries(files.map((f) => [f.path, f.data])), { level: 9 });
}

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; ++k)
        c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
});

function crc32(data) {
    let c = 0xffffffff;
    for (const byte of data)
        c = CRC_TABLE[(c ^ byte) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
}

// name -> CRC-32, from the zip's central directory (its end record, then
// one header per file). Names as fflate reads them: UTF-8 when flagged so,
// else a byte a character.
function checksums(zip) {
    const view = new DataView(zip.buffer, zip.byteOffset, zip.byteLength);
    let end = zip.length - 22;
    while (end >= 0 && view.getUint32(end, true) !== 0x06054b50)
        --end;
    if (end < 0)
        throw new DamagedZip("it has no end record");
    const sums = new Map();
    let at = view.getUint32(end + 16, true);
    for (let n = view.getUint16(end + 10, true); n > 0; --n) {
        if (at + 46 > end || view.getUint32(at, true) !== 0x02014b50)
            throw new DamagedZip("its directory is broken");
        const utf8 = (view.getUint16(at + 8, true) & 0x800) !== 0;
        const nameBytes = zip.subarray(at + 46, at + 46 + view.getUint16(at + 28, true));
        const name = utf8 ? new TextDecoder().decode(nameBytes) : String.fromCharCode(...nameBytes);
        sums.set(name, view.getUint32(at + 16, true));
        at += 46 + nameBytes.length + view.getUint16(at + 30, true) + view.getUint16(at + 32, true);
    }
    return sums;
}

// The files a zip holds: [{ name, size, data }], data null for a folder
// or a file too large to be unpacked. Throws DamagedZip for a zip that
// cannot be read whole and right.
export async function unpack(zip) {
    const { unzipSync } = await fflate();
    const sums = checksums(zip);
    const members = [];
    let unpacked;
    try {
        unpacked = unzipSync(zip, {
            filter: (file) => {
                members.push({ name: file.name, size: file.originalSize });
                return !file.name.endsWith("/") && file.originalSize <= MOST_BYTES;
            },
        });
    } catch (error) {
        throw new DamagedZip(error.message);
    }
    return members.map(({ name, size }) => {
        const data = unpacked[name] || null;
        if (data !== null && (data.length !== size || crc32(data) !== sums.get(name)))
            throw new DamagedZip(`${name} in it is damaged`);
        return { name, size, data };
    });
}
