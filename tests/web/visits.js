// Visits to the page in headless Chromium, played with real key events as a
// person would, for tests/web/visits_run.py:
//   node visits.js JOB
// JOB is a JSON file: origin (the page's server), profile, rough, layouts
// and phone (empty folders for the browsers' profiles), files (an empty
// folder for downloads and files to load), web (the assembled page's
// folder), wasm (the engine's wdosbox.wasm, for its font), scrdump
// (SCRDUMP.EXE), game, layoutGame and phoneGame (slot, pilot, theatre,
// level, moves, answer), nameCases ([name, size] for the page's rule for
// the visitor's files), out (where the findings go, as JSON) and
// screenshot (null, or where a picture of the page goes: then the first
// game alone is played, on the page as it is served).
//
// 1. A fresh browser: the game is played; the screen is read from the
//    canvas and the files the page kept are taken from its store.
// 2. The same browser profile again: the list and the pilot come back, and
//    "Download my pilots" gives them. "Forget" clicked in the middle of the
//    game and the question dismissed changes nothing; then "Forget",
//    reached by Tab and confirmed: the kept files and the pilot are gone.
//    "Load pilots" with the download brings them back onto C:; a damaged
//    zip, a zip with a program and files that are no slots are refused,
//    changing nothing; files a hostile visitor chooses are read by the
//    page's reading of a choice (hostile_zips.js). Last, a crash of the
//    engine, made by the test: the page tells of it, and "Start again"
//    brings DOS back.
// 3. Another browser, used roughly: a second tab while the first runs (the
//    first, hidden, is paused), a slot named like the page's marker, keys
//    typed ahead of the batch, "Start again" twice while DOS starts, a
//    reload in the middle of a game with kept records damaged by hand,
//    storage that throws, and the page opened from a file.
// 4. A German keyboard (visit_layout.js) and a phone (visit_phone.js).
//
// For the test, C: also gets SCRDUMP.EXE (visit_setup.js). Waiting for the
// screen or the status times out as a failure; the page saying the engine
// crashed ends the run with status 70, so that the caller can start it
// again.
"use strict";

const fs = require("fs");
const path = require("path");
const { launch } = require("./browser");
const { EngineCrash, count, driveFiles, keptFiles, pageState, shows, waitFor } = require("./page_read");
const { badChoices, downloadPilots, loadPilots } = require("./pilot_steps");
const { readHostile } = require("./hostile_zips");
const { LIST_CASES, madeChoices, noise } = require("./made_zips");
const { engineFont } = require("./screen_cells");
const { judgeScreenText, screenAsText, treeHolding } = require("./screen_text_read");
const { type } = require("./typing");
const { layoutVisit } = require("./visit_layout");
const { phoneVisit } = require("./visit_phone");
const { playGame, visit } = require("./visit_setup");

const ENGINE_CRASH = 70;
// The programs on C:, the page's and the test's.
const PROGRAMS = ["KRTRUN.EXE", "KRTTOP.EXE", "KRT.EXE", "PLAY.BAT", "SCRDUMP.EXE"];

async function firstVisit(job, font) {
    const g = job.game;
    return visit(job, job.profile, async (page) => {
        // What a screen reader has: the prompt, then the list after the game.
        await waitFor(page, font, "the slot prompt", shows("Enter save filename"));
        const atPrompt = await treeHolding(page, ["Enter save filename (your name):"]);
        await playGame(page, font, g);
        const end = await waitFor(page, font, "the stored game and the next round",
            (seen) => seen.status.saves >= 1 && shows("Press a key to fly again.")(seen));
        if (job.screenshot) {
            await page.screenshot({ path: job.screenshot });
            return { cells: end.cells, lines: end.lines, status: end.status, files: await keptFiles(page) };
        }
        const afterGame = await treeHolding(page, ["Highlighted: ", "Maverick", "Press a key to fly again."]);
        const asText = await screenAsText(page, font);
        const textJudged = await page.evaluate(judgeScreenText, job.screenTextCases);
        return { cells: end.cells, lines: end.lines, status: end.status, files: await keptFiles(page),
                 tree: { atPrompt, afterGame }, asText, textJudged };
    });
}

// The rule for files of the visitor's, as the page applies it, on a table
// of names and sizes: the reason for each refusal, or null.
function judgeAll(cases) {
    return import(new URL("js/pilot_files.js", document.baseURI).href).then((rule) =>
        cases.map(([name, size]) => rule.refusal(name, size, new Set(["KRTRUN.EXE", "PLAY.BAT"]))));
}

// "Load pilots" with files that must be refused: what the page says, and
// that the files kept and those on C: stay as they were.
async function refusedLoad(page, font, files, what) {
    const before = { kept: await keptFiles(page), drive: await driveFiles(page, PROGRAMS) };
    const said = await page.$eval("#status", (s) => s.textContent);
    await loadPilots(page, files);
    // Taken after all, the load is reported as the status says, once DOS runs with it.
    const told = await waitFor(page, font, what, ({ status }) => status.state === "refused" && status.text !== said,
                               { ms: 20000 }).catch(async (error) => {
        if (error instanceof EngineCrash)
            throw error;
        await waitFor(page, font, "DOS again", ({ status }) => status.state === "running");
        return { status: await pageState(page) };
    });
    const after = { kept: await keptFiles(page), drive: await driveFiles(page, PROGRAMS) };
    return { status: told.status, changed: JSON.stringify(before) !== JSON.stringify(after) };
}

function writeFile(folder, name, bytes) {
    const file = path.join(folder, "loose", name);
    fs.mkdirSync(path.dirname(file), { recursive: true });
    fs.writeFileSync(file, bytes);
    return file;
}

async function secondVisit(job, font) {
    const g = job.game;
    return visit(job, job.profile, async (page, dialogs) => {
        const running = await waitFor(page, font, "the machine", ({ status }) => status.state === "running");
        const files = await keptFiles(page);
        const download = await downloadPilots(page, job.files);
        const list = await waitFor(page, font, "the list and the prompt to fly", shows("Press a key to fly a sortie."));
        await page.focus("#screen");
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
        // the buttons, the last of which forgets.
        const buttons = await page.$$eval(".buttons button", (all) => all.filter((b) => !b.hidden).length);
        for (let n = 0; n < buttons; ++n)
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

        // The download loaded back: the same files on C:, the list shown.
        const zipPath = path.join(job.files, download.name);
        await loadPilots(page, [zipPath]);
        const loaded = await waitFor(page, font, "the list from the loaded pilots",
            (seen) => seen.status.state === "running" && /Loaded/.test(seen.status.text)
                && shows("Press a key to fly a sortie.")(seen));
        const reloaded = { status: loaded.status, drive: await driveFiles(page, PROGRAMS), kept: await keptFiles(page) };

        // What must be refused, each changing nothing.
        const slot = Buffer.from(files.MAVERICK, "base64");
        const bad = badChoices(job.files, download.bytes, slot);
        const refused = {
            damaged: await refusedLoad(page, font, [bad.damaged], "the damaged zip refused"),
            program: await refusedLoad(page, font, [bad.program], "the zip with a program refused"),
            loose: await refusedLoad(page, font, bad.loose, "the files that are no slots refused"),
            randomList: await refusedLoad(page, font, [writeFile(job.files, "KRT.SCO", noise(580))],
                                          "the random list refused"),
        };
        const judged = await page.evaluate(judgeAll, job.nameCases);
        const hostile = await readHostile(page, slot, madeChoices(job.files, slot));

        // An engine crash, made by the test: an uncaught WebAssembly trap in
        // the engine's worker. The page says so; "Start again", reached by
        // Tab from the screen, brings DOS back with the pilots loaded.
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
            (seen) => seen.status.state === "running" && shows("Press a key to fly a sortie.")(seen));
        return {
            status: running.status, files, list: list.lines, pilot: pilot.lines, stray, focused,
            asked: dialogs.length,
            fresh: fresh.lines, forgotten, after: after.lines,
            download: { name: download.name, bytes: download.bytes.toString("base64") }, reloaded, refused, judged, hostile,
            listCases: LIST_CASES.map(([what, , taken]) => [what, taken]),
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

// Storage full (a fresh profile, a quota of a byte): a game played is
// not kept, and the page says why and how to take the pilots away.
async function storageFullVisit(job, font, g) {
    const profile = path.join(job.files, "full-profile");
    const folder = path.join(job.files, "full");
    fs.mkdirSync(profile, { recursive: true });
    fs.mkdirSync(folder, { recursive: true });
    const { browser, page } = await launch({ profile, origin: job.origin });
    try {
        const quota = await page.createCDPSession();
        await quota.send("Storage.overrideQuotaForOrigin", { origin: job.origin, quotaSize: 1 });
        await page.goto(job.origin + "/", { waitUntil: "load" });
        await page.focus("#screen");
        await playGame(page, font, { ...g, slot: "Full" });
        const told = (await waitFor(page, font, "the page to tell that the game is not kept",
            (seen) => seen.status.state === "failed" && shows("Press a key to fly again.")(seen), { ms: 20000 })).status;
        const zip = await downloadPilots(page, folder);
        return { status: told, zip: zip.bytes.toString("base64") };
    } finally {
        await browser.close();
    }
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
        // "Forget" there would be carried out once the first is closed,
        // over the game the first keeps meanwhile: it is refused.
        await second.click("#forget");
        secondTab.forget = await pageState(second);
        // Behind the second tab, the first is hidden: its engine pauses.
        const hidden = (await waitFor(first, font, "the hidden tab's engine to pause",
            ({ status }) => status.engine === "paused", { ms: 10000 })).status;

        // In the first tab (in front, or it draws nothing), a slot named
        // like the marker, kept with the next name typed ahead.
        await first.bringToFront();
        const shown = (await waitFor(first, font, "the engine to run again",
            ({ status }) => status.engine === "running", { ms: 10000 })).status;
        await first.focus("#screen");
        await playGame(first, font, g, { answer: g.answer + " Bob\n" });
        await waitFor(first, font, "the first tab to store the game", ({ status }) => status.saves >= 1);
        const ahead = await keptFiles(first);
        await first.close();

        // The second tab starts now; "Start again" twice, at once, while it
        // does (or just after, on a quick machine: the two starts overlap
        // either way).
        await second.bringToFront();
        await waitFor(second, font, "the second tab to start", ({ status }) => status.state !== "waiting");
        secondTab.kept = await keptFiles(second);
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

        const storageFull = await storageFullVisit(job, font, g);

        // The page opened from a file says why it cannot run.
        const fourth = await open();
        await fourth.goto("file://" + job.web + "/index.html", { waitUntil: "load" });
        const fromFile = (await settled(fourth, "the page opened from a file")).status;

        return {
            result: {
                secondTab, hidden, shown, ahead, back: back.lines, damaged: { status: damaged.status, lines: damaged.lines },
                unkept, forgot: forgot.status, storageFull, fromFile, asked: dialogs.length,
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
    const layouts = await layoutVisit(job, font);
    const phone = await phoneVisit(job, font);
    fs.writeFileSync(job.out, JSON.stringify({
        first: first.result, second: second.result, rough: rough.result, layouts: layouts.result, phone: phone.result,
        outside: [...first.outside, ...second.outside, ...rough.outside, ...layouts.outside, ...phone.outside],
    }));
}

main().then(() => process.exit(0), (error) => {
    process.stderr.write((error instanceof EngineCrash ? "engine crashed: " : "") + (error.stack || error) + "\n");
    process.exit(error instanceof EngineCrash ? ENGINE_CRASH : 1);
});
