// Visits that test what the page keeps, for tests/web/test_store.py:
//   node visit_store.js JOB
// JOB is a JSON file: origin, web (the folder served, a copy of the page's),
// top (a scratch folder), wasm (the engine's wdosbox.wasm, for its font),
// game, part, tally (the server's tally of answers, a JSON line each),
// serverPid (to take the network away) and out (where the findings go).
//
// part "closing": in fresh browser profiles, a game is kept and the tab is
// closed at the first frame that shows KRTRUN's list (the page's scripts
// stand still from that frame on); the profile, opened again, must hold
// the game.
// part "offline": a first visit up to the slot prompt (the server's tally
// of it, and of the worker's keeping the rest), a second visit, the page
// rebuilt on the server (the visit after next must show it), then the
// server is stopped: "Start again" in a
// page without its service worker must leave DOS running; a reload, "Start
// again", "Load pilots" and "Download my pilots" must work without it.
"use strict";

const fs = require("fs");
const path = require("path");
const { launch } = require("./browser");
const { EngineCrash, keptFiles, shows, waitFor } = require("./page_read");
const { downloadPilots, loadPilots } = require("./pilot_steps");
const { engineFont, readCanvas } = require("./screen_cells");
const { playGame } = require("./visit_setup");
const { type } = require("./typing");

const ENGINE_CRASH = 70;
const CLOSES = 3;
// What marks KRTRUN's list on the screen: the announcement, the header or
// the first row.
const LIST = /New Top Score!!|Name\s+Country|^\s*1\.\s+Maverick/m;

// Runs in the page before its scripts: after each picture drawn on the
// screen, once armed, reads it; the first that shows the list is told to
// the test, and the page's scripts then stand still (as if the tab were
// gone) until the test closes it. Also logs the status line.
function watchForList(font, readCanvasSource, listSource) {
    const read = new Function(`return (${readCanvasSource})`)();
    const list = new RegExp(listSource, "m");
    const put = CanvasRenderingContext2D.prototype.putImageData;
    window.statusLog = [];
    CanvasRenderingContext2D.prototype.putImageData = function (...args) {
        put.apply(this, args);
        if (!window.armed || window.listSeen || this.canvas.id !== "screen")
            return;
        const cells = read(font);
        const lines = [];
        for (let row = 0; row < cells.rows; ++row)
            lines.push(String.fromCharCode(...cells.codes.slice(row * cells.columns, (row + 1) * cells.columns)
                .map((c) => (c < 32 || c > 126 ? 32 : c))));
        if (list.test(lines.join("\n"))) {
            window.listSeen = true;
            window.listShown({ lines, log: window.statusLog.slice() });
            const until = Date.now() + 10000;
            while (Date.now() < until) {
                // Standing still: no script of the page's runs from here.
            }
        }
    };
    document.addEventListener("DOMContentLoaded", () => {
        const status = document.getElementById("status");
        // What it shows: its text, or the storing note the style sheet lays over it.
        const note = () => getComputedStyle(status, "::after").content;
        new MutationObserver(() => window.statusLog.push({ storing: status.dataset.storing || "", text: status.textContent,
                                                           shown: note() === "none" ? status.textContent : note() }))
            .observe(status, { attributes: true, childList: true, characterData: true, subtree: true });
    });
}

async function closeAtTheList(job, font, n) {
    const profile = path.join(job.top, `closing-${n}`);
    fs.mkdirSync(profile, { recursive: true });
    const { browser, page, outside } = await launch({ profile, origin: job.origin });
    let lines = null;
    let log = null;
    try {
        let shown;
        const listShown = new Promise((resolve) => {
            shown = resolve;
        });
        await page.exposeFunction("listShown", (seen) => {
            ({ lines, log } = seen);
            shown();
        });
        await page.evaluateOnNewDocument(`(${watchForList})(${JSON.stringify(font)}, ${JSON.stringify(readCanvas.toString())}, ${JSON.stringify(LIST.source)})`);
        await page.goto(job.origin + "/", { waitUntil: "load" });
        await page.focus("#screen");
        const g = job.game;
        await playGame(page, font, g, { answer: "" });
        await page.evaluate(() => {
            window.statusLog.push({ storing: "", text: "(the keep question answered)", shown: "" });
            window.armed = true;
        });
        await type(page, g.answer);
        await Promise.race([listShown, new Promise((resolve, reject) => setTimeout(
            () => reject(new Error("the list did not come within 30 s")), 30000))]);
        await page.close({ runBeforeUnload: false });
    } finally {
        await browser.close();
    }
    // The same browser profile again: what it keeps.
    const again = await launch({ profile, origin: job.origin });
    try {
        await again.page.goto(job.origin + "/dosbox.conf", { waitUntil: "load" });
        return { lines, log, kept: await keptFiles(again.page), outside: [...outside, ...again.outside] };
    } finally {
        await again.browser.close();
    }
}

function tallied(file) {
    return fs.existsSync(file) ? fs.readFileSync(file, "utf8").split("\n").filter(Boolean).map(JSON.parse) : [];
}

async function atPrompt(page, font, what) {
    return waitFor(page, font, what, (seen) => seen.status.state === "running" && shows("Enter save filename")(seen),
                   { ms: 60000 });
}

// The status line's data, or null where the page is none of ours (the
// browser's own page for no network).
const engineState = (page) => page.$eval("#status", (s) => ({
    state: s.dataset.state, engine: s.dataset.engine, offline: s.dataset.offline, text: s.textContent }))
    .catch(() => null);

const MARK = '<meta name="krt-test" content="rebuilt">';

// Changes the served page as a rebuild would (its page and its service
// worker's build name), then visits it until the new build is kept, and
// once more: what that visit shows and which caches the browser holds.
async function rebuilt(job, page, font) {
    const index = path.join(job.web, "index.html");
    fs.writeFileSync(index, fs.readFileSync(index, "utf8").replace("<head>", "<head>\n" + MARK));
    for (const encoded of ["index.html.br", "index.html.gz"])
        fs.rmSync(path.join(job.web, encoded), { force: true });
    const worker = path.join(job.web, "service_worker.js");
    const build = "rebuilt" + Date.now().toString(16);
    if (fs.existsSync(worker)) {
        // The worker goes minified: its build name may stand without blanks.
        // Left unchanged, the checks of the caches fail.
        const text = fs.readFileSync(worker, "utf8");
        fs.writeFileSync(worker, text.replace(/\bconst BUILD\s*=\s*"[^"]*"/, `const BUILD="${build}"`));
    }
    for (const encoded of ["service_worker.js.br", "service_worker.js.gz"])
        fs.rmSync(path.join(job.web, encoded), { force: true });
    await page.goto(job.origin + "/", { waitUntil: "load" });
    await atPrompt(page, font, "the prompt before the rebuilt page is kept");
    const until = Date.now() + 60000;
    const held = () => page.evaluate(() => caches.keys()).catch(() => []);
    while (!(await held()).includes("krtrun-" + build) && Date.now() < until)
        await new Promise((resolve) => setTimeout(resolve, 200));
    // The old cache goes once the new worker takes over.
    while ((await held()).length > 1 && Date.now() < until)
        await new Promise((resolve) => setTimeout(resolve, 200));
    await page.goto(job.origin + "/", { waitUntil: "load" });
    await atPrompt(page, font, "the rebuilt page's prompt");
    return { build, caches: await held(), marked: (await page.content()).includes(MARK) };
}

async function offline(job, font) {
    const profile = path.join(job.top, "offline");
    const plain = path.join(job.top, "without-worker");
    fs.mkdirSync(profile, { recursive: true });
    fs.mkdirSync(plain, { recursive: true });
    const found = {};
    const { browser, page, outside } = await launch({ profile, origin: job.origin, serviceWorker: true });
    const other = await launch({ profile: plain, origin: job.origin });
    try {
        // A first visit up to the prompt; then the service worker keeps the rest.
        await page.goto(job.origin + "/", { waitUntil: "load" });
        await atPrompt(page, font, "the first visit's prompt");
        found.first = tallied(job.tally);
        const until = Date.now() + 60000;
        while ((await engineState(page)).offline !== "kept" && Date.now() < until)
            await new Promise((resolve) => setTimeout(resolve, 200));
        found.kept = (await engineState(page)).offline || null;
        found.keeping = tallied(job.tally).slice(found.first.length);

        // A second visit, the server still there.
        const before = tallied(job.tally).length;
        await page.goto(job.origin + "/", { waitUntil: "load" });
        await atPrompt(page, font, "the second visit's prompt");
        found.second = tallied(job.tally).slice(before);

        // The page rebuilt on the server: the visit after the next shows it,
        // and the browser keeps only the new build.
        found.rebuilt = await rebuilt(job, page, font);

        // A page that runs DOS without the worker, then the network goes.
        await other.page.goto(job.origin + "/", { waitUntil: "load" });
        await atPrompt(other.page, font, "the prompt without the worker");
        process.kill(job.serverPid, "SIGTERM");
        await new Promise((resolve) => setTimeout(resolve, 500));
        const said = (await engineState(other.page)).text;
        await other.page.click("#restart");
        const told = await waitFor(other.page, font, "the page to tell that it cannot start again",
            ({ status }) => status.state !== "loading" && status.text !== said, { ms: 20000 });
        await other.page.focus("#screen");
        await type(other.page, "abc");
        const typed = await waitFor(other.page, font, "DOS to take keys after the failed start",
            shows("Enter save filename (your name): abc"), { ms: 10000 }).catch((error) => ({ error: error.message }));
        // "Forget" cannot start afresh either; the DOS that goes on must
        // still keep its games.
        const pressed = "(Forget pressed)";
        await other.page.$eval("#status", (s, text) => {
            s.textContent = text;
        }, pressed);
        await other.page.click("#forget");
        const forgetTold = await waitFor(other.page, font, "the page to tell that it cannot forget",
            ({ status }) => status.state !== "loading" && status.text !== pressed, { ms: 20000 });
        await other.page.focus("#screen");
        await type(other.page, "\n");
        const game = await playGame(other.page, font, { ...job.game, slot: "abc" }, { slotTyped: true })
            .then(() => waitFor(other.page, font, "the game stored after the failed starts",
                ({ status }) => status.saves >= 1, { ms: 20000 }))
            .then(() => null, (error) => error.message);
        found.withoutWorker = { status: told.status, engine: await engineState(other.page), typed: !typed.error,
                                error: typed.error || null, forgetStatus: forgetTold.status, gameError: game,
                                kept: Object.keys(await keptFiles(other.page)) };

        // Offline: a reload, "Start again", "Load pilots", "Download my pilots".
        await page.goto(job.origin + "/", { waitUntil: "load" }).catch((error) => {
            found.reloadError = error.message;
        });
        const reloaded = await atPrompt(page, font, "the prompt reloaded offline").catch((error) => ({ error: error.message }));
        found.reloaded = { ok: !reloaded.error, error: reloaded.error || null, status: await engineState(page) };
        if (!reloaded.error) {
            await page.click("#restart");
            await new Promise((resolve) => setTimeout(resolve, 300));
            const again = await atPrompt(page, font, "the prompt after Start again offline").catch((error) => ({ error: error.message }));
            found.restarted = { ok: !again.error, error: again.error || null, status: await engineState(page) };
            const slot = path.join(job.top, "ANNA");
            fs.writeFileSync(slot, Buffer.alloc(65, 0x41));
            await loadPilots(page, [slot]);
            const loaded = await waitFor(page, font, "the loaded pilot offline",
                ({ status }) => status.state === "running" && /Loaded/.test(status.text), { ms: 30000 })
                .catch((error) => ({ error: error.message }));
            found.loaded = { ok: !loaded.error, error: loaded.error || null, status: await engineState(page) };
            const downloads = path.join(job.top, "downloads");
            fs.mkdirSync(downloads, { recursive: true });
            found.download = await downloadPilots(page, downloads)
                .then((d) => ({ name: d.name, bytes: d.bytes.toString("base64") }), (error) => ({ error: error.message }));
        }
        return { found, outside: [...outside, ...other.outside] };
    } finally {
        await other.browser.close();
        await browser.close();
    }
}

async function main() {
    const job = JSON.parse(fs.readFileSync(process.argv[2], "utf8"));
    const font = engineFont(job.wasm);
    let findings;
    if (job.part === "closing") {
        const closes = [];
        for (let n = 0; n < CLOSES; ++n)
            closes.push(await closeAtTheList(job, font, n));
        findings = { closes, outside: closes.flatMap((c) => c.outside) };
    } else {
        const { found, outside } = await offline(job, font);
        findings = { ...found, outside };
    }
    fs.writeFileSync(job.out, JSON.stringify(findings));
}

main().then(() => process.exit(0), (error) => {
    process.stderr.write((error instanceof EngineCrash ? "engine crashed: " : "") + (error.stack || error) + "\n");
    process.exit(error instanceof EngineCrash ? ENGINE_CRASH : 1);
});
