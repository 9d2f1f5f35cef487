// Visits to the page in headless Chromium, played with real key events as a
// person would, for tests/web/visits_run.py:
//   node visits.js JOB
// JOB is a JSON file: origin (the page's server), profile and rough (empty
// folders for two browsers' profiles), web (the assembled page's folder),
// wasm (the engine's wdosbox.wasm, for its font), scrdump (SCRDUMP.EXE),
// game (slot, pilot, theatre, level, moves, answer), out (where the
// findings go, as JSON) and screenshot (null, or where a picture of the
// page goes: then the first game alone is played, on the page as it is
// served).
//
// 1. A fresh browser: the game is played; the screen is read from the
//    canvas and the files the page kept are taken from its store.
// 2. The same browser profile again: the list and the pilot come back.
//    "Forget" clicked in the middle of the game and the question dismissed
//    changes nothing; then "Forget", reached by Tab and confirmed: the kept
//    files and the pilot are gone. Last, a crash of the engine, made by the
//    test: the page tells of it, and "Start again" brings DOS back.
// 3. Another browser, used roughly: a second tab while the first runs, a
//    slot named like the page's marker, keys typed ahead of the batch,
//    "Start again" twice while DOS starts, a reload in the middle of a game
//    with kept records damaged by hand, storage that throws, and the page
//    opened from a file.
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

// Types text key by key: capitals with Shift held, "\n" as Enter.
async function type(page, text) {
    for (const ch of text) {
        let key;
        if (ch === "\n")
            key = "Enter";
        else if (ch === " ")
            key = "Space";
        else if (ch === ".")
            key = "Period";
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
    const { browser, page, outside, dialogs } = await launch({
        profile: job.profile, origin: job.origin,
        answer: job.screenshot ? () => false : additions(job.origin, job.scrdump),
    });
    try {
        const started = Date.now();
        await page.goto(job.origin + "/", { waitUntil: "load" });
        const result = await work(page, dialogs);
        result.seconds = (Date.now() - started) / 1000;
        return { result, outside };
    } finally {
        await browser.close();
    }
}

// Plays game g from the slot prompt on, as a new pilot, up to the answer
// to the keep question; answer may go on with keys typed ahead.
async function playGame(page, font, g, answer = g.answer) {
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
    await type(page, answer);
}

async function firstVisit(job, font) {
    const g = job.game;
    return visit(job, async (page) => {
        await playGame(page, font, g);
        const end = await waitFor(page, font, "the stored game and the next round",
            (seen) => seen.status.saves >= 1 && shows("Press a key to fly again.")(seen));
        if (job.screenshot)
            await page.screenshot({ path: job.screenshot });
        return { cells: end.cells, lines: end.lines, status: end.status, files: await keptFiles(page) };
    });
}

async function secondVisit(job, font) {
    const g = job.game;
    return visit(job, async (page, dialogs) => {
        const running = await waitFor(page, font, "the machine", ({ status }) => status.state === "running");
        const files = await keptFiles(page);
        const list = await waitFor(page, font, "the list and the prompt to fly", shows("Press a key to fly a sortie."));
        await type(page, " ");
        await waitFor(page, font, "the slot prompt", shows("Enter save filename"));
        await type(page, g.slot + "\n");
        const pilot = await waitFor(page, font, "the pilot", (seen) => shows("Welcome back")(seen) || shows("New pilot.")(seen));

        // A stray click on "Forget" in the middle of the game, its question
        // dismissed: the game goes on, and the files stay.
        await waitFor(page, font, "the first move", shows("Your move:"));
        page.dismiss = true;
        await page.click("#forget");
        page.dismiss = false;
        await type(page, g.moves[0]);
        const strayed = await waitFor(page, font, "the game to go on after a stray Forget",
            ({ lines }) => count(lines, "Your move:") >= 2, { ms: 10000 });
        const stray = { asked: [...dialogs], files: await keptFiles(page), status: strayed.status };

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
            status: running.status, files, list: list.lines, pilot: pilot.lines, stray, focused,
            asked: dialogs.length,
            fresh: fresh.lines, forgotten, after: after.lines,
            crash: crash.status, restart, restarted: restarted.lines,
        };
    });
}

// Kept records such as a careless hand leaves them in the browser's
// storage: no path, a path that is no name, data that is no bytes, a batch
// of the same name as the page's own.
function damageStore() {
    return new Promise((resolve, reject) => {
        const request = indexedDB.open("krtrun", 1);
        request.onerror = () => reject(request.error);
        request.onsuccess = () => {
            const db = request.result;
            const transaction = db.transaction("files", "readwrite");
            const store = transaction.objectStore("files");
            store.put({ path: "", data: new Uint8Array([1]) });
            store.put({ path: 5, data: new Uint8Array([1]) });
            store.put({ path: "HUGE", data: 1e12 });
            store.put({ path: "PLAY.BAT", data: new TextEncoder().encode("@ECHO OFF\r\n") });
            transaction.oncomplete = () => {
                db.close();
                resolve();
            };
            transaction.onerror = () => reject(transaction.error);
        };
    });
}

// A browser whose storage throws at every use, as some private modes do.
function breakStorage() {
    IDBFactory.prototype.open = () => {
        throw new DOMException("The user denied permission to access the database.", "SecurityError");
    };
}

async function roughVisit(job, font) {
    const g = { ...job.game, slot: "Session.end" };
    const { browser, page: first, outside, dialogs, open } = await launch({
        profile: job.rough, origin: job.origin, also: ["file://" + job.web + "/"],
    });
    const settled = (page, what) => waitFor(page, font, what, ({ status }) => status.state !== "loading", { ms: 20000 });
    try {
        // Two tabs: the second must not run while the first does.
        await first.goto(job.origin + "/", { waitUntil: "load" });
        await waitFor(first, font, "the first tab's machine", ({ status }) => status.state === "running");
        const second = await open();
        await second.goto(job.origin + "/", { waitUntil: "load" });
        const secondTab = { status: (await settled(second, "the second tab")).status, workers: second.workers().length };

        // In the first tab (in front, or it draws nothing), a slot named
        // like the marker, kept with the next name typed ahead.
        await first.bringToFront();
        await first.focus("#screen");
        await playGame(first, font, g, g.answer + " Bob\n");
        await waitFor(first, font, "the first tab to store the game", ({ status }) => status.saves >= 1);
        const ahead = await keptFiles(first);
        await first.close();

        // The second tab starts now; "Start again" twice, at once, while it
        // does (or just after, on a quick machine: the two starts overlap
        // either way).
        await second.bringToFront();
        await waitFor(second, font, "the second tab to start", ({ status }) => status.state !== "waiting");
        await second.click("#restart");
        await second.click("#restart");
        await waitFor(second, font, "the list after Start again twice",
            (seen) => seen.status.state === "running" && shows("Press a key to fly a sortie.")(seen), { ms: 20000 });
        await second.focus("#screen");
        await type(second, " ");
        await waitFor(second, font, "the slot prompt in the second tab", shows("Enter save filename"));
        await type(second, g.slot + "\n");
        const back = await waitFor(second, font, "the pilot in the second tab",
            (seen) => shows("Welcome back")(seen) || shows("New pilot.")(seen), { ms: 20000 });

        // A reload in the middle of that game, with records damaged by hand.
        await second.evaluate(damageStore);
        await second.reload({ waitUntil: "load" });
        const damaged = await waitFor(second, font, "the batch's list after the damage",
            (seen) => seen.status.state !== "loading" && shows("Press a key to fly a sortie.")(seen), { ms: 20000 });
        await second.close();

        // Storage that throws: the visitor is told at once, and Forget still
        // brings DOS back.
        const third = await open();
        await third.evaluateOnNewDocument(breakStorage);
        await third.goto(job.origin + "/", { waitUntil: "load" });
        const unkept = (await settled(third, "the page without storage")).status;
        await third.click("#forget");
        const forgot = await waitFor(third, font, "DOS after Forget without storage",
            (seen) => seen.status.state !== "loading" && seen.status.text !== unkept.text
                && shows("Enter save filename")(seen), { ms: 20000 });
        await third.close();

        // The page opened from a file says why it cannot run.
        const fourth = await open();
        await fourth.goto("file://" + job.web + "/index.html", { waitUntil: "load" });
        const fromFile = (await settled(fourth, "the page opened from a file")).status;

        return {
            result: {
                secondTab, ahead, back: back.lines, damaged: { status: damaged.status, lines: damaged.lines },
                unkept, forgot: forgot.status, fromFile, asked: dialogs.length,
            },
            outside,
        };
    } finally {
        await browser.close();
    }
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
    const rough = await roughVisit(job, font);
    fs.writeFileSync(job.out, JSON.stringify({
        first: first.result, second: second.result, rough: rough.result,
        outside: [...first.outside, ...second.outside, ...rough.outside],
    }));
}

main().then(() => process.exit(0), (error) => {
    process.stderr.write((error instanceof EngineCrash ? "engine crashed: " : "") + (error.stack || error) + "\n");
    process.exit(error instanceof EngineCrash ? ENGINE_CRASH : 1);
});
