// Unpacks a zip apart from the page, so that a zip that takes long (a zip
// bomb: a little data that inflates to gigabytes, whatever its sizes say)
// keeps no button or key of the page waiting, and can be stopped.
//
// Says { ready } once it can unpack (its module loaded). Then takes { zip
// (bytes), most (bytes a file may have), total (bytes all may have
// together) }; answers { members: [{ name, size }], total, files:
// { name: bytes } } or { error }. Files are unpacked only while their sizes,
// as the zip gives them, keep within most and total; a file's data is
// never more than its size.
//
// web/assemble.py puts fflate's browser module before this, in the same
// file: unzipSync is fflate's, and the worker fetches nothing of its own
// (a worker's own requests hang now and then under the web test's request
// interception).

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

postMessage({ ready: true });
