// Reads DOS's text screen out of the engine's worker, where the emulated
// PC's memory lies: the engine draws the screen only as pixels, so the
// text a screen reader needs is taken from video memory (what the PC sees
// at B800:0000, or B000:0000 in monochrome), as the BIOS data area
// describes it.
//
// READER is run inside the engine's worker, after the engine's own script:
// it answers a message { krtScreen: true } with { krtScreen: screen }, and
// leaves every other message to the engine (which takes only its own,
// named "wc-...", and the page's library only those with a name).

export const READER = `
(() => {
    // DOSBox's BIOS ends with the reset jump (EA at F000:FFF0) and its date:
    // found, they give where the PC's memory starts in the heap.
    const DATE = [0x30, 0x31, 0x2f, 0x30, 0x31, 0x2f, 0x39, 0x32];
    const isBase = (heap, at) => at >= 0 && heap[at + 0xffff0] === 0xea
        && DATE.every((b, i) => heap[at + 0xffff5 + i] === b);
    function findBase(heap) {
        for (let at = heap.indexOf(0x2f); at >= 0; at = heap.indexOf(0x2f, at + 1)) {
            const start = at - 2 - 0xffff5;
            if (heap[at + 3] === 0x2f && isBase(heap, start))
                return start;
        }
        return -1;
    }
    // Video memory is the VGA's own, elsewhere in the heap. DOSBox's page
    // table holds, for each 4 KiB page of the PC, where it lies in the heap
    // less the page's address: the PC's memory for page 0, video memory
    // for the page of the text screen.
    function findVideo(words, base, page) {
        for (let at = words.indexOf(base); at >= 0; at = words.indexOf(base, at + 1)) {
            const shifted = words[at + page];
            const video = (shifted + page * 4096) >>> 0;
            // (A page not yet used since the table was cleared holds 0.)
            if (shifted !== 0 && shifted !== base && video % 16 === 0
                && video + 0x8000 <= words.length * 4)
                return { table: at, shifted, video };
        }
        return null;
    }
    let base = -1;
    let found = null;
    function read() {
        if (typeof Module === "undefined" || !Module.HEAPU8)
            return null;
        const heap = Module.HEAPU8;
        if (base < 0 || !isBase(heap, base)) {
            base = findBase(heap);
            found = null;
        }
        if (base < 0)
            return null;
        const bda = (offset) => heap[base + 0x400 + offset];
        const mode = bda(0x49);
        if (mode > 3 && mode !== 7)
            return { text: false, mode };
        const page = mode === 7 ? 0xb0 : 0xb8;
        const words = new Uint32Array(heap.buffer, 0, heap.length >> 2);
        if (found === null || found.page !== page || words[found.table] !== base
            || words[found.table + page] !== found.shifted)
            found = findVideo(words, base, page);
        if (found === null)
            return null;
        found.page = page;
        const columns = bda(0x4a) | (bda(0x4b) << 8);
        const rows = (bda(0x84) || 24) + 1;
        const start = found.video + (bda(0x4e) | (bda(0x4f) << 8));
        const shown = bda(0x62);
        if (columns < 1 || columns > 132 || rows > 60 || start + columns * rows * 2 > heap.length)
            return null;
        return { text: true, mode, columns, rows, cursor: { column: bda(0x50 + 2 * shown), row: bda(0x51 + 2 * shown) },
                 cells: heap.slice(start, start + columns * rows * 2) };
    }
    self.addEventListener("message", (event) => {
        if (event.data && event.data.krtScreen === true)
            postMessage({ krtScreen: read() });
    });
})();
`;

// The engine's worker script (url) with READER after it and before (a
// script's text) ahead of it, as a script of its own.
export function withReader(url, before = "") {
    const source = `${before}importScripts(${JSON.stringify(String(url))});\n${READER}`;
    return URL.createObjectURL(new Blob([source], { type: "application/javascript" }));
}

// Asks worker for the screen; resolves with it (null while the engine has
// no memory yet), or null after ms.
export function readScreen(worker, ms = 1000) {
    return new Promise((resolve) => {
        const answer = (event) => {
            if (event.data && "krtScreen" in event.data) {
                done();
                resolve(event.data.krtScreen);
            }
        };
        const timer = setTimeout(() => {
            done();
            resolve(null);
        }, ms);
        const done = () => {
            clearTimeout(timer);
            worker.removeEventListener("message", answer);
        };
        worker.addEventListener("message", answer);
        worker.postMessage({ krtScreen: true });
    });
}
