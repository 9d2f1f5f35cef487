// Reading the page as the visits see it: the screen (from the canvas, with
// the engine's font), the status line and its data, the files the page
// keeps in the browser and the files on the machine's C:, and waiting for
// any of them.
"use strict";

const { readCanvas } = require("./screen_cells");

const WAIT_MS = 60000;
const POLL_MS = 100;

class EngineCrash extends Error {}

// A cell as text: codes outside printable ASCII as a dot, unread ones as U+FFFD.
function shown(code) {
    return code < 0 ? "\ufffd" : code < 0x20 || code > 0x7e ? "\u00b7" : String.fromCharCode(code);
}

function screenLines(cells) {
    const lines = [];
    for (let row = 0; row < cells.rows; ++row)
        lines.push(cells.codes.slice(row * cells.columns, (row + 1) * cells.columns).map(shown).join("").trimEnd());
    return lines;
}

async function pageState(page) {
    return page.$eval("#status", (s) => ({
        state: s.dataset.state, saves: Number(s.dataset.saves), engine: s.dataset.engine, text: s.textContent,
    }));
}

// Polls the screen and the status line until ready({ lines, status }) says
// yes; returns what it last read. The page telling of an engine crash
// throws EngineCrash, unless crashing.
async function waitFor(page, font, what, ready, { crashing = false, ms = WAIT_MS } = {}) {
    const until = Date.now() + ms;
    let seen;
    for (;;) {
        const status = await pageState(page);
        if (status.state === "crashed" && !crashing)
            throw new EngineCrash(status.text);
        const cells = await page.evaluate(readCanvas, font);
        seen = { cells, lines: screenLines(cells), status };
        if (ready(seen))
            return seen;
        if (Date.now() > until)
            throw new Error(`timed out waiting for ${what}; status "${status.text}"; the screen reads:\n`
                            + seen.lines.join("\n"));
        await new Promise((resolve) => setTimeout(resolve, POLL_MS));
    }
}

const shows = (text) => ({ lines }) => lines.some((line) => line.includes(text));
const count = (lines, text) => lines.filter((line) => line.includes(text)).length;

// The files the page keeps in this browser, by path, in base64.
async function keptFiles(page) {
    const files = await page.evaluate(async () => {
        const store = await import(new URL("js/store.js", document.baseURI).href);
        const toBase64 = (data) => btoa(Array.from(data, (b) => String.fromCharCode(b)).join(""));
        return (await store.loadFiles()).map((f) => [f.path, toBase64(f.data)]);
    });
    return Object.fromEntries(files);
}

// The files on the running machine's C: (the folder c of the engine's own
// file system, in its worker), by name, in base64; without those of names
// in leave (the programs).
async function driveFiles(page, leave) {
    for (const worker of page.workers().reverse()) {
        const files = await worker.evaluate(() => {
            if (typeof Module === "undefined" || !Module.FS)
                return null;
            const FS = Module.FS;
            const toBase64 = (data) => btoa(Array.from(data, (b) => String.fromCharCode(b)).join(""));
            return FS.readdir("c").filter((name) => FS.isFile(FS.stat("c/" + name).mode))
                .map((name) => [name, toBase64(FS.readFile("c/" + name))]);
        }).catch(() => null);
        if (files !== null)
            return Object.fromEntries(files.filter(([name]) => !leave.includes(name.toUpperCase())));
    }
    throw new Error("no engine's worker runs in the page");
}

module.exports = { EngineCrash, WAIT_MS, count, driveFiles, keptFiles, pageState, screenLines, shows, waitFor };
