// The visitor's files from C: (save slots, KRT.CFG, KRT.SCO), kept in the
// browser's IndexedDB between visits: one record per file, keyed by its path
// on C:. Each save replaces the whole set, so a file gone from C: goes here too.

const DATABASE = "krtrun";
const FILES = "files";

function open() {
    return new Promise((resolve, reject) => {
        const request = indexedDB.open(DATABASE, 1);
        request.onupgradeneeded = () => request.result.createObjectStore(FILES, { keyPath: "path" });
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
    });
}

// Runs work(store) in one transaction; resolves with what work returned once
// the transaction has been committed.
async function within(mode, work) {
    const db = await open();
    try {
        return await new Promise((resolve, reject) => {
            const transaction = db.transaction(FILES, mode);
            const result = work(transaction.objectStore(FILES));
            transaction.oncomplete = () => resolve(result.value);
            transaction.onerror = () => reject(transaction.error);
            transaction.onabort = () => reject(transaction.error);
        });
    } finally {
        db.close();
    }
}

// Every kept file: [{ path, data }], data an exact-size Uint8Array.
export function loadFiles() {
    return within("readonly", (store) => {
        const result = { value: [] };
        const request = store.getAll();
        request.onsuccess = () => {
            result.value = request.result.map((f) => ({ path: f.path, data: new Uint8Array(f.data) }));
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
    });
}

export function forgetFiles() {
    return within("readwrite", (store) => {
        store.clear();
        return { value: 0 };
    });
}
