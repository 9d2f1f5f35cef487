// A visitor on a phone (a touch screen of 390x844), in a browser of its
// own: a tap on the screen brings up the keyboard, and a whole game is
// typed there as a soft keyboard types (words composed and corrected, a
// Backspace, Enter). Three wrong moves make a game of no points: kept, it
// leaves an empty list. Then a keyboard plugged into the phone types
// Ctrl-C, and 30 characters are put into the field at once, as a paste;
// last, the phone is turned, and made smaller.
"use strict";

const { keptFiles, pageState, shows, waitFor } = require("./page_read");
const { combo, insertOnPhone, type, typeOnPhone } = require("./typing");
const { playGame, visit } = require("./visit_setup");

const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// More than DOS's keyboard buffer holds, capitals among them.
const PASTED = "Abcdefghij0123456789KLMNOPqrst";

// The phone turned, and a smaller phone.
const OTHER_SCREENS = [{ width: 844, height: 390 }, { width: 320, height: 568 }];

// Where the keys' help and the buttons stand, against the screen and the window.
function layout() {
    const screen = document.getElementById("screen").getBoundingClientRect();
    const help = document.getElementById("keys").getBoundingClientRect();
    const buttons = [...document.querySelectorAll(".buttons button")].filter((b) => !b.hidden);
    return { screenBottom: screen.bottom, screenRight: screen.right, helpTop: help.top, helpLeft: help.left,
             buttonsBottom: Math.max(...buttons.map((b) => b.getBoundingClientRect().bottom)),
             width: window.innerWidth, height: window.innerHeight };
}

// Every layout shift of the page, as the browser measures it.
function recordShifts() {
    window.layoutShifts = [];
    new PerformanceObserver((list) => {
        for (const e of list.getEntries())
            window.layoutShifts.push({ value: e.value, at: e.startTime,
                                       moved: e.sources.map((source) => source.node && source.node.nodeName) });
    }).observe({ type: "layout-shift", buffered: true });
}

// A phone's network and processor as a page speed test has them while the
// page loads: 1.6 Mbit/s with 150 ms to answer, a processor 4 times slower.
const SLOW_NETWORK = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 };
const SLOW_CPU = 4;

// A private window's storage: the browser says it is not kept for good.
function storageForgotten() {
    StorageManager.prototype.persisted = async () => false;
    StorageManager.prototype.persist = async () => false;
}

async function phoneVisit(job, font) {
    const g = job.phoneGame;
    return visit(job, job.phone, async (page) => {
        await waitFor(page, font, "the slot prompt", shows("Enter save filename"));
        const shifts = await page.evaluate(() => window.layoutShifts);
        await page.slowness.send("Network.emulateNetworkConditions", { ...SLOW_NETWORK, latency: 0, downloadThroughput: -1,
                                                                      uploadThroughput: -1 });
        await page.slowness.send("Emulation.setCPUThrottlingRate", { rate: 1 });
        const placed = await page.evaluate(layout);
        await page.tap("#screen");
        const focused = await page.evaluate(() => document.activeElement.id);
        // The slot's name: a typo taken back inside the word, a letter too
        // many deleted after it; then a word whose é (no US key types it) is
        // corrected to e while composed, deleted again, and an emoji changed
        // while composed: what was left out is not taken back from DOS.
        await typeOnPhone(page, [[g.slotTypo, g.slot], "s", "\b", { compose: ["\u00e9", "\u00e9t", "et"], commit: "et" },
                                 "\b", "\b", { compose: ["\u{1f600}", "\u{1f603}"], commit: "\u{1f603}" }, "\n"]);
        const phoneTyper = (p, text) => typeOnPhone(p, [text]);
        await playGame(page, font, g, { typer: phoneTyper, slotTyped: true });
        const end = await waitFor(page, font, "the game of no points kept",
            (seen) => seen.status.saves >= 1 && shows("Press a key to fly again.")(seen));
        const status = await pageState(page);

        // A keyboard plugged into the phone, typing into the same field:
        // letters, and Ctrl-C, which ends KRTRUN at the Enter, nothing kept.
        await typeOnPhone(page, [" "]);
        await waitFor(page, font, "the slot prompt again", shows("Enter save filename"));
        await type(page, "ab");
        await combo(page, ["Control"], "KeyC");
        await type(page, "\n");
        const plugged = await waitFor(page, font, "KRTRUN to end by the plugged keyboard's Ctrl-C",
            (seen) => seen.status.saves >= 2 && shows("Press a key to fly again.")(seen));

        // At the slot prompt: the whole of it, in order, as DOS echoes it.
        await typeOnPhone(page, [" "]);
        await waitFor(page, font, "the slot prompt for the paste", shows("Enter save filename"));
        await insertOnPhone(page, PASTED);
        const prompt = "Enter save filename (your name): ";
        const pasted = await waitFor(page, font, "the pasted characters",
            (seen) => seen.lines.some((line) => line.startsWith(prompt) && line.length >= prompt.length + PASTED.length),
            { ms: 10000 }).catch((error) => ({ lines: [String(error.message)] }));

        const turned = [];
        for (const size of OTHER_SCREENS) {
            await page.setViewport({ ...PHONE, ...size, isLandscape: size.width > size.height });
            await new Promise((resolve) => setTimeout(resolve, 300));
            turned.push(await page.evaluate(layout));
        }
        return { shifts, placed, turned, focused, status, lines: end.lines, files: await keptFiles(page),
                 plugged: plugged.lines, pluggedFiles: await keptFiles(page), pasted: { text: PASTED, lines: pasted.lines } };
    }, async (page) => {
        await page.setViewport(PHONE);
        await page.evaluateOnNewDocument(storageForgotten);
        await page.evaluateOnNewDocument(recordShifts);
        page.slowness = await page.createCDPSession();
        await page.slowness.send("Network.emulateNetworkConditions", SLOW_NETWORK);
        await page.slowness.send("Emulation.setCPUThrottlingRate", { rate: SLOW_CPU });
    });
}

module.exports = { phoneVisit };
