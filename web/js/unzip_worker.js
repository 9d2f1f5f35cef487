// Unpacks a zip apart from the page, so that a zip that takes long (a zip
// bomb: a little data that inflates to gigabytes, whatever its sizes say)
// keeps no button or key of the page waiting, and can be stopped.
//
// Takes { zip (bytes), most (bytes a file may have), total (bytes all may
// have together) }; answers { members: [{ name, size }], total, files:
// { name: bytes } } or { error }. Files are unpacked only while their sizes,
// as the zip gives them, keep within most and total; a file's data is
// never more than its size.

import { unzipSync } from "../lib/fflate.js";

onmessage = ({ data: { zip, most, total } }) => {
    const members = [];
    let sum = 0;
    try {
        const files = unzipSync(zip, {
            filter: (file) => {
                members.push({ name: file.name, size: file.originalSize });
                sum += file.originalSize;
                return !file.name.endsWith("/") && file.originalSize <= most && sum <= total;
            },
        });
        const buffers = new Set(Object.values(files).map((data) => data.buffer));
        postMessage({ members, total: sum, files }, [...buffers]);
    } catch (error) {
        postMessage({ error: (error && error.message) || String(error) });
    }
};
