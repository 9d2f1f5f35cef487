// Two visits to the page in headless Chromium, played with real key events
// as a person would, for tests/web/visits_run.py:
//   node visits.js JOB
// JOB is a JSON file: origin (the page's server), profile (an empty folder
// for the browser's profile), wasm (the engine's wdosbox.wasm, for its
// font), scrdump (SCRDUMP.EXE), game (slot, pilot, theatre, level, moves,
// answer), out (where the findings go, as JSON) and screenshot (null, or
// where a picture of the page goes: then the first game alone is played,
// on the page as it is served).
//
// 1. A fresh browser: the game is played; the screen is read from the
//    canvas and the files the page kept are taken from its store.
// 2. The same browser profile again: the list and the pilot come back.
//    Then "Forget", reached by Tab: the kept files and the pilot are gone.
//    Last, a crash of the engine, made by the test: the page tells of it,
//    and "Start again" brings DOS back.
//
// For the test, C: also gets SCRDUMP.EXE, and the session batch runs it
// right after KRTRUN, so that the text screen as DOS holds it is on C:
// (LIST.SCR) to compare with the canvas. Waiting for the screen or the
// status times out as a failure; the page saying the engine crashed ends the
// run with status 70, so that the caller can start it again.
"use strict";

const fs = require("fs");
const { launch } = require("./browser");
const { engineFont, readCanvas } = require("./screen_cells");

const ENGINE_CRASH = 70;
const WAIT_MS = 60000;
const POLL_MS = 100;
const DUMP_LINE = "SCRDUMP C:\\LIST.SCR\r\n";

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
    return page.$eval("#status", (s) => ({ state: s.dataset.state, saves: Number(s.dataset.saves), text: s.textContent }));
}

// Polls the screen and the status line until ready({ lines, status }) says
// yes; returns what it last read.
async function waitFor(page, font, what, ready, { crashing = false } = {}) {
    const until = Date.now() + WAIT_MS;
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

// Types text key by key: capitals with Shift held, "\n" as Enter.
async function type(page, text) {
    for (const ch of text) {
        let key;
        if (ch === "\n")
            key = "Enter";
        else if (ch === " ")
            key = "Space";
        else if (/[0-9]/.test(ch))
            key = "Digit" + ch;
        else if (/[A-Za-z]/.test(ch))
            key = "Key" + ch.toUpperCase();
        else
            throw new Error(`no key for ${JSON.stringify(ch)}`);
        const shifted = /[A-Z]/.test(ch);
        if (shifted)
            await page.keyboard.down("Shift");
        await page.keyboard.press(key, { delay: 20 });
        if (shifted)
            await page.keyboard.up("Shift");
    }
}

// The files the page keeps in this browser, by path.
async function keptFiles(page) {
    const files = await page.evaluate(async () => {
        const store = await import(new URL("js/store.js", document.baseURI).href);
        const toBase64 = (data) => btoa(Array.from(data, (b) => String.fromCharCode(b)).join(""));
        return (await store.loadFiles()).map((f) => [f.path, toBase64(f.data)]);
    });
    return Object.fromEntries(files);
}

// Serves the test's additions to C: from here; the rest comes from the server.
function additions(origin, scrdump) {
    return (request) => {
        const url = request.url();
        if (url === origin + "/drive.json") {
            fetch(url).then((r) => r.json()).then((list) => request.respond({
                status: 200, contentType: "application/json",
                body: JSON.stringify({ files: [...list.files, "SCRDUMP.EXE"] }),
            }));
            return true;
        }
        if (url === origin + "/drive/SCRDUMP.EXE") {
            request.respond({ status: 200, contentType: "application/octet-stream", body: fs.readFileSync(scrdump) });
            return true;
        }
        if (url === origin + "/drive/PLAY.BAT") {
            fetch(url).then((r) => r.text()).then((batch) => {
                const at = batch.indexOf("KRTRUN PLAY\r\n");
                if (at < 0) {
                    request.respond({ status: 500, body: "the session batch runs no KRTRUN PLAY" });
                    return;
                }
                const end = at + "KRTRUN PLAY\r\n".length;
                request.respond({ status: 200, contentType: "text/plain",
                                  body: batch.slice(0, end) + DUMP_LINE + batch.slice(end) });
            });
            return true;
        }
        return false;
    };
}

async function visit(job, work) {
    const { browser, page, outside } = await launch({
        profile: job.profile, origin: job.origin,
        answer: job.screenshot ? () => false : additions(job.origin, job.scrdump),
    });
    try {
        await page.setViewport({ width: 1280, height: 800 });
        const started = Date.now();
        await page.goto(job.origin + "/", { waitUntil: "load" });
        const result = await work(page);
        result.seconds = (Date.now() - started) / 1000;
        return { result, outside };
    } finally {
        await browser.close();
    }
}

async function firstVisit(job, font) {
    const g = job.game;
    return visit(job, async (page) => {
        await waitFor(page, font, "the slot prompt", shows("Enter save filename"));
        await type(page, g.slot + "\n");
        await waitFor(page, font, "the new pilot's name prompt", shows("Your name:"));
        await type(page, g.pilot + "\n");
        await waitFor(page, font, "the theatre prompt", shows("Theatre:"));
        await type(page, g.theatre);
        await waitFor(page, font, "the difficulty prompt", shows("Difficulty:"));
        await type(page, g.level);
        for (let turn = 0; turn < g.moves.length; ++turn) {
            await waitFor(page, font, `move ${turn + 1}`, ({ lines }) => count(lines, "Your move:") > turn);
            await type(page, g.moves[turn]);
        }
        await waitFor(page, font, "the landing", shows("Press a key to land."));
        await type(page, " ");
        await waitFor(page, font, "the keep question", shows("Save this game (y/n):"));
        await type(page, g.answer);
        const end = await waitFor(page, font, "the stored game and the next round",
            (seen) => seen.status.saves >= 1 && shows("Press a key to fly again.")(seen));
        if (job.screenshot)
            await page.screenshot({ path: job.screenshot });
        return { cells: end.cells, lines: end.lines, status: end.status, files: await keptFiles(page) };
    });
}

async function secondVisit(job, font) {
    const g = job.game;
    return visit(job, async (page) => {
        const running = await waitFor(page, font, "the machine", ({ status }) => status.state === "running");
        const files = await keptFiles(page);
        const list = await waitFor(page, font, "the list and the prompt to fly", shows("Press a key to fly a sortie."));
        await type(page, " ");
        await waitFor(page, font, "the slot prompt", shows("Enter save filename"));
        await type(page, g.slot + "\n");
        const pilot = await waitFor(page, font, "the pilot", (seen) => shows("Welcome back")(seen) || shows("New pilot.")(seen));

        // Forget, from the keyboard: the screen has the focus; Tab leads to
        // "Start again", then to "Forget".
        await page.keyboard.press("Tab");
        await page.keyboard.press("Tab");
        const focused = await page.evaluate(() => document.activeElement.id);
        await page.keyboard.press("Enter");
        await waitFor(page, font, "the machine after forgetting",
            ({ status }) => status.state === "running" && /forgotten/.test(status.text));
        const fresh = await waitFor(page, font, "the slot prompt after forgetting", shows("Enter save filename"));
        const forgotten = await keptFiles(page);
        await page.focus("#screen");
        await type(page, g.slot + "\n");
        const after = await waitFor(page, font, "the pilot after forgetting",
            (seen) => shows("Welcome back")(seen) || shows("New pilot.")(seen));

        // An engine crash, made by the test: an uncaught WebAssembly trap in
        // the engine's worker. The page says so; "Start again", reached by
        // Tab from the screen, brings DOS back.
        for (const worker of page.workers()) {
            await worker.evaluate(() => setTimeout(() => {
                throw new WebAssembly.RuntimeError("a trap made by the test");
            }, 0)).catch(() => {});
        }
        const crash = await waitFor(page, font, "the page to tell of the crash",
            ({ status }) => status.state === "crashed", { crashing: true });
        await page.focus("#screen");
        await page.keyboard.press("Tab");
        const restart = await page.evaluate(() => document.activeElement.id);
        await page.keyboard.press("Enter");
        const restarted = await waitFor(page, font, "DOS after the crash",
            (seen) => seen.status.state === "running" && shows("Enter save filename")(seen));
        return {
            status: running.status, files, list: list.lines, pilot: pilot.lines, focused,
            fresh: fresh.lines, forgotten, after: after.lines,
            crash: crash.status, restart, restarted: restarted.lines,
        };
    });
}

async function main() {
    const job = JSON.parse(fs.readFileSync(process.argv[2], "utf8"));
    const font = engineFont(job.wasm);
    const first = await firstVisit(job, font);
    if (job.screenshot) {
        fs.writeFileSync(job.out, JSON.stringify({ first: first.result, outside: first.outside }));
        return;
    }
    const second = await secondVisit(job, font);
    fs.writeFileSync(job.out, JSON.stringify({
        first: first.result, second: second.result, outside: [...first.outside, ...second.outside],
    }));
}

main().then(() => process.exit(0), (error) => {
    process.stderr.write((error instanceof EngineCrash ? "engine crashed: " : "") + (error.stack || error) + "\n");
    process.exit(error instanceof EngineCrash ? ENGINE_CRASH : 1);
});
