// The visitor's files as a zip, and back, through fflate (loaded only when
// a button needs it; a zip is unpacked in a worker of its own,
// unzip_worker.js). fflate unpacks without holding the data against the
// CRC-32 the zip keeps for each file, so that is done here: a damaged zip
// must be refused, not loaded as slots.

import { PAGE_WORKER as PageWorker } from "./machine.js";
import { MOST_BYTES, MOST_LOAD_BYTES } from "./pilot_files.js";

const fflate = () => import(new URL("../lib/fflate.js", import.meta.url).href);

// Pilots unpack in milliseconds; a zip that takes this long is a bomb.
const UNPACK_MS = 3000;
const START_MS = 30000;

// Why a zip is refused, read after its name: "PILOTS.ZIP is a damaged zip".
export class RefusedZip extends Error {}
const damaged = (why) => new RefusedZip(`is a damaged zip (${why})`);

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

// name -> CRC-32, from the zip's central directory (its end record, the
// zip64 end record where the end record points there, then one header per
// file). Names as fflate reads them: UTF-8 when flagged so, else a byte a
// character.
function checksums(zip) {
    const view = new DataView(zip.buffer, zip.byteOffset, zip.byteLength);
    let end = zip.length - 22;
    while (end >= 0 && view.getUint32(end, true) !== 0x06054b50)
        --end;
    if (end < 0)
        throw damaged("it has no end record");
    let count = view.getUint16(end + 10, true);
    let at = view.getUint32(end + 16, true);
    let limit = end;
    if (count === 0xffff || at === 0xffffffff) {
        // The locator just before the end record gives the zip64 end
        // record's place; a zip of pilots is far from 4 GiB, so the low
        // halves of its 64-bit fields will do.
        const locator = end - 20;
        const record = locator < 0 || view.getUint32(locator, true) !== 0x07064b50 ? -1
            : view.getUint32(locator + 8, true);
        if (record < 0 || record + 56 > locator || view.getUint32(record, true) !== 0x06064b50)
            throw damaged("its zip64 end record is missing");
        count = view.getUint32(record + 32, true);
        at = view.getUint32(record + 48, true);
        limit = record;
    }
    const sums = new Map();
    for (; count > 0; --count) {
        if (at + 46 > limit || view.getUint32(at, true) !== 0x02014b50)
            throw damaged("its directory is broken");
        const utf8 = (view.getUint16(at + 8, true) & 0x800) !== 0;
        const nameBytes = zip.subarray(at + 46, at + 46 + view.getUint16(at + 28, true));
        const name = utf8 ? new TextDecoder().decode(nameBytes) : String.fromCharCode(...nameBytes);
        sums.set(name, view.getUint32(at + 16, true));
        at += 46 + nameBytes.length + view.getUint16(at + 30, true) + view.getUint16(at + 32, true);
    }
    return sums;
}

// What unzip_worker.js finds in zip, or a refusal once unpacking has
// taken UNPACK_MS (counted from when the worker is ready: a busy machine
// may take long to start it).
function unpackApart(zip) {
    return new Promise((resolve, reject) => {
        const worker = new PageWorker(new URL("./unzip_worker.js", import.meta.url), { type: "module" });
        let timer = setTimeout(() => fail(new Error(`the zip's worker did not start within ${START_MS / 1000} s`)),
                               START_MS);
        const done = () => {
            clearTimeout(timer);
            worker.terminate();
        };
        const fail = (error) => {
            done();
            reject(error);
        };
        worker.onmessage = ({ data }) => {
            if (data.ready) {
                clearTimeout(timer);
                timer = setTimeout(() => fail(new RefusedZip(
                    `takes longer than ${UNPACK_MS / 1000} s to unpack, as no zip of pilots does`)), UNPACK_MS);
                worker.postMessage({ zip, most: MOST_BYTES, total: MOST_LOAD_BYTES });
            } else if (data.error !== undefined) {
                fail(damaged(data.error));
            } else {
                done();
                resolve(data);
            }
        };
        worker.onerror = (event) => fail(new Error(event.message || "the zip's worker failed"));
    });
}

// The files a zip holds: [{ name, size, data }], data null for a folder
// or a file too large to be unpacked. Throws RefusedZip for a zip that
// cannot be read whole and right, or holds more than MOST_LOAD_BYTES.
export async function unpack(zip) {
    const sums = checksums(zip);
    const { members, total, files } = await unpackApart(zip);
    if (total > MOST_LOAD_BYTES)
        throw new RefusedZip(`holds ${total} bytes in all, more than the ${MOST_LOAD_BYTES} the page takes at once`);
    return members.map(({ name, size }) => {
        const data = files[name] || null;
        if (data !== null && (data.length !== size || crc32(data) !== sums.get(name)))
            throw damaged(`${name} in it is damaged`);
        return { name, size, data };
    });
}
