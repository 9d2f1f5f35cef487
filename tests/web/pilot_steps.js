// The visitor's files out of the page and back in, through its buttons:
// "Download my pilots" as the browser saves it, "Load pilots" through the
// browser's file chooser; and the zips and files a careless visitor loads.
"use strict";

const fs = require("fs");
const path = require("path");
const { unzipSync, zipSync } = require("fflate");

const DOWNLOAD_MS = 20000;

// Presses "Download my pilots"; resolves with { name, bytes } of the file
// the browser saved in folder.
async function downloadPilots(page, folder) {
    const cdp = await page.browser().target().createCDPSession();
    try {
        await cdp.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: folder, eventsEnabled: true });
        let name = null;
        const saved = new Promise((resolve, reject) => {
            const timer = setTimeout(() => reject(new Error("no download within 20 s")), DOWNLOAD_MS);
            cdp.on("Browser.downloadWillBegin", (event) => {
                name = event.suggestedFilename;
            });
            cdp.on("Browser.downloadProgress", (event) => {
                if (event.state === "completed") {
                    clearTimeout(timer);
                    resolve();
                } else if (event.state === "canceled") {
                    clearTimeout(timer);
                    reject(new Error("the download was canceled"));
                }
            });
        });
        await page.click("#download-pilots");
        await saved;
        return { name, bytes: fs.readFileSync(path.join(folder, name)) };
    } finally {
        await cdp.detach();
    }
}

// Presses "Load pilots" and chooses files (paths) in the browser's chooser.
async function loadPilots(page, files) {
    const [chooser] = await Promise.all([page.waitForFileChooser({ timeout: 10000 }), page.click("#load-pilots")]);
    await chooser.accept(files);
}

// The files of a zip zipped again as they are (stored, not deflated), one
// byte of the first one's changed, as a bad disk leaves it: only the CRC
// the zip keeps for the file tells.
function damaged(zip) {
    const bytes = Buffer.from(zipSync(unzipSync(new Uint8Array(zip)), { level: 0 }));
    const start = 30 + bytes.readUInt16LE(26) + bytes.readUInt16LE(28);
    bytes[start + 3] ^= 0x5a;
    return bytes;
}

// Writes, into folder, what the visits load that must be refused, beside
// the good zip: a damaged copy of it, a zip with a program among slots,
// and loose files of which two cannot be slots. Returns their paths.
function badChoices(folder, goodZip, slot) {
    const write = (name, bytes) => {
        const file = path.join(folder, name);
        fs.writeFileSync(file, bytes);
        return file;
    };
    const bad = path.join(folder, "bad");
    fs.mkdirSync(bad, { recursive: true });
    return {
        damaged: write("bad/PILOTS.ZIP", damaged(goodZip)),
        program: write("PROGRAM.ZIP", zipSync({ ANNA: slot, "KRTRUN.EXE": new Uint8Array(100) })),
        loose: [write("ANNA", slot), write("BOB", slot.subarray(0, 10)), write("LONGNAME1", slot)],
    };
}

module.exports = { badChoices, downloadPilots, loadPilots };
