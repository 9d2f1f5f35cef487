// What every visit to the page shares: a browser of its own on a profile
// folder, the test's additions to the page's C: (SCRDUMP.EXE, run by the
// session batch right after KRTRUN, so that the text screen as DOS holds it
// is on C: as LIST.SCR), and a game played from the slot prompt on.
"use strict";

const fs = require("fs");
const { launch } = require("./browser");
const { count, shows, waitFor } = require("./page_read");
const { type } = require("./typing");

const DUMP_LINE = "SCRDUMP C:\\LIST.SCR\r\n";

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

// Runs work(page, dialogs, startEngine) on the page in a browser on
// profile; before the page is opened, prepare(page) may set the browser up
// (a phone's screen, say). With holdEngine, the engine's WebAssembly is
// held back until work calls startEngine(): DOS is starting till then.
// Resolves with { result, outside }.
async function visit(job, profile, work, prepare = async () => {}, { holdEngine = false } = {}) {
    let startEngine;
    const engineWanted = new Promise((resolve) => {
        startEngine = resolve;
    });
    if (!holdEngine)
        startEngine();
    const ours = job.screenshot ? () => false : additions(job.origin, job.scrdump);
    const { browser, page, outside, dialogs } = await launch({
        profile, origin: job.origin,
        answer: (request) => {
            if (!request.url().endsWith("/engine/wdosbox.wasm"))
                return ours(request);
            engineWanted.then(() => request.continue());
            return true;
        },
    });
    try {
        const started = Date.now();
        await prepare(page);
        await page.goto(job.origin + "/", { waitUntil: "load" });
        const result = await work(page, dialogs, startEngine);
        result.seconds = (Date.now() - started) / 1000;
        return { result, outside };
    } finally {
        await browser.close();
    }
}

// Plays game g from the slot prompt on, as a new pilot, up to the answer
// to the keep question; answer may go on with keys typed ahead. typer
// types a text (a US keyboard's keys by default); with slotTyped, the
// slot's name has been typed already.
async function playGame(page, font, g, { answer = g.answer, typer = type, slotTyped = false } = {}) {
    if (!slotTyped) {
        await waitFor(page, font, "the slot prompt", shows("Enter save filename"));
        await typer(page, g.slot + "\n");
    }
    await waitFor(page, font, "the new pilot's name prompt", shows("Your name:"));
    await typer(page, g.pilot + "\n");
    await waitFor(page, font, "the theatre prompt", shows("Theatre:"));
    await typer(page, g.theatre);
    await waitFor(page, font, "the difficulty prompt", shows("Difficulty:"));
    await typer(page, g.level);
    for (let turn = 0; turn < g.moves.length; ++turn) {
        await waitFor(page, font, `move ${turn + 1}`, ({ lines }) => count(lines, "Your move:") > turn);
        await typer(page, g.moves[turn]);
    }
    await waitFor(page, font, "the landing", shows("Press a key to land."));
    await typer(page, " ");
    await waitFor(page, font, "the keep question", shows("Save this game (y/n):"));
    await typer(page, answer);
}

module.exports = { playGame, visit };
