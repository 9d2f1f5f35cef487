// The visitor's files from C: (save slots, KRT.CFG, KRT.SCO), kept in the
// browser's IndexedDB between visits: one record per file, keyed by its path
// on C:. Each save replaces the whole set, so a file gone from C: goes here
// too; a put adds or replaces files of the set.

const DATABASE = "krtrun";
const FILES = "files";

function open() {
    return new Promise((resolve, reject) => {
        // Some browsers have no IndexedDB for a page, or throw at the word.
        const factory = window.indexedDB;
        if (!factory)
            throw new Error("no IndexedDB here");
        const request = factory.open(DATABASE, 1);
        request.onupgradeneeded = () => request.result.createObjectStore(FILES, { keyPath: "path" });
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
    });
}

// Runs work(store) in one transaction; resolves with what work returned once
// the transaction has been committed.
async function within(mode, work, durability = "default") {
    const db = await open();
    try {
        return await new Promise((resolve, reject) => {
            const transaction = db.transaction(FILES, mode, { durability });
            const result = work(transaction.objectStore(FILES));
            transaction.oncomplete = () => resolve(result.value);
            transaction.onerror = () => reject(transaction.error);
            transaction.onabort = () => reject(transaction.error);
        });
    } finally {
        db.close();
    }
}

// A path the page could have kept: names under C:, with no way out of it.
function isFilePath(path) {
    return typeof path === "string" && path.length > 0 && path.length < 128
        && !/[\x00-\x1f\\:]/.test(path)
        && path.split("/").every((part) => part !== "" && part !== "." && part !== "..");
}

// Every kept file: [{ path, data }], data an exact-size Uint8Array. A record
// that cannot be a file of C: (changed by hand, say) is left out, rather
// than lose the others with it; the next save drops it.
export function loadFiles() {
    return within("readonly", (store) => {
        const result = { value: [] };
        const request = store.getAll();
        request.onsuccess = () => {
            for (const f of request.result) {
                const data = f && f.data instanceof ArrayBuffer ? new Uint8Array(f.data)
                    : f && ArrayBuffer.isView(f.data) ? new Uint8Array(f.data.buffer, f.data.byteOffset, f.data.byteLength)
                    : null;
                // slice: a buffer of its own, of the file's size.
                if (data !== null && isFilePath(f.path))
                    result.value.push({ path: f.path, data: data.slice() });
                else
                    console.warn("a kept record that is no file is left out:", f && f.path);
            }
        };
        return result;
    });
}

export function saveFiles(files) {
    return within("readwrite", (store) => {
        store.clear();
        for (const f of files)
            store.put({ path: f.path, data: f.data.slice() });
        return { value: files.length };
    }, "strict");
}

// Resolves once the files are stored, as a transaction made durable on
// disk (a tab closed then keeps them).
export function putFiles(files) {
    return within("readwrite", (store) => {
        for (const f of files)
            store.put({ path: f.path, data: f.data.slice() });
        return { value: files.length };
    }, "strict");
}

export function forgetFiles() {
    return within("readwrite", (store) => {
        store.clear();
        return { value: 0 };
    });
}
