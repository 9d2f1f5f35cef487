// A visitor with a German keyboard and a big window, in a browser of its
// own: a whole game typed on that layout before DOS is ready (y and z
// trade places there, = is Shift and 0), kept with its y; then Caps Lock, the browser's shortcuts, Ctrl-C, keys rolled
// over and held (key_cases.js), the screen without the focus, windows on
// dense displays, a 1920x1080 window and fullscreen.
"use strict";

const { typeKeyCases } = require("./key_cases");
const { keptFiles, pageState, shows, waitFor } = require("./page_read");
const { combo, type, typeCapsLock, typeGerman } = require("./typing");
const { visit } = require("./visit_setup");

// Records, at the window, each key event that reaches it after the page's
// own handlers: its key and whether the page kept the browser from acting.
function recordKeys() {
    window.keysSeen = [];
    window.addEventListener("keydown", (event) => {
        window.keysSeen.push({ key: event.key, ctrl: event.ctrlKey, prevented: event.defaultPrevented });
    });
}

// Whether the screen's hint is shown, once it is as wanted (the page
// follows the focus a moment later), or after a second.
async function hint(page, wanted) {
    const shown = () => getComputedStyle(document.querySelector("#screen-box .focus-hint")).display !== "none";
    await page.waitForFunction(`(${shown})() === ${wanted}`, { timeout: 1000 }).catch(() => {});
    return page.evaluate(shown);
}
const frame = () => new Promise((resolve) => setTimeout(resolve, 300));

// How the screen's frame looks: what a focus can change of it.
const boxLook = () => {
    const style = getComputedStyle(document.getElementById("screen-box"));
    return ["border-top-color", "border-top-width", "border-top-style", "outline-color", "outline-style",
            "outline-width", "box-shadow"].map((name) => `${name}: ${style.getPropertyValue(name)}`).join("; ");
};

// The screen's frame with the focus and without, in the colours given
// ("active": forced colours, as in a high contrast theme).
async function focusLooks(page, forcedColors) {
    // (puppeteer's own call knows no forced-colors; Chromium does.)
    const cdp = await page.createCDPSession();
    const emulate = (value) => cdp.send("Emulation.setEmulatedMedia", { features: [{ name: "forced-colors", value }] });
    await emulate(forcedColors);
    await page.focus("#screen");
    await frame();
    const focused = await page.evaluate(boxLook);
    await page.click("h1");
    await frame();
    const unfocused = await page.evaluate(boxLook);
    await emulate("none");
    await cdp.detach();
    return { focused, unfocused };
}

// A browser whose storage is kept for good (bookmarked, say).
function storageKept() {
    StorageManager.prototype.persisted = async () => true;
}

// Where the buttons stand against the window.
const buttonsPlaced = () => ({
    bottom: Math.max(...[...document.querySelectorAll(".buttons button")].filter((b) => !b.hidden)
        .map((b) => b.getBoundingClientRect().bottom)),
    width: window.innerWidth, height: window.innerHeight,
});

// A tablet on its side.
const TABLET = { width: 1024, height: 768, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: true };

async function layoutVisit(job, font) {
    const g = job.layoutGame;
    return visit(job, job.layouts, async (page, dialogs, startEngine) => {
        // The whole game typed while DOS starts (the engine held back), each
        // Shift held till it repeats many times.
        const early = await pageState(page);
        await typeGerman(page, `${g.slot}\n${g.pilot}\n${g.theatre}${g.level}${g.moves} ${g.answer}`,
                         { shiftRepeats: 300 });
        startEngine();
        const kept = await waitFor(page, font, "the game kept",
            (seen) => seen.status.saves >= 1 && shows("Press a key to fly again.")(seen));
        const files = await keptFiles(page);

        // A capital typed with Caps Lock stays one; Ctrl+R and F5 are the
        // browser's; Ctrl-C goes to DOS, which ends KRTRUN when the line is
        // entered, nothing changed.
        await page.evaluate(recordKeys);
        await typeGerman(page, " ");
        await waitFor(page, font, "the slot prompt", shows("Enter save filename"));
        await typeCapsLock(page, "C");
        await type(page, "ab");
        await combo(page, ["Control"], "KeyR");
        await page.keyboard.press("F5");
        await combo(page, ["Control"], "KeyC");
        await type(page, "\n");
        const broken = await waitFor(page, font, "KRTRUN to end by Ctrl-C",
            (seen) => seen.status.saves >= 2 && shows("Press a key to fly again.")(seen));
        const keysSeen = await page.evaluate(() => window.keysSeen);
        const afterBreak = await keptFiles(page);
        await typeGerman(page, " ");
        const keyCases = await typeKeyCases(page, font);

        // A click elsewhere takes the keys from the screen, which says so;
        // Tab brings them back.
        await page.click("h1");
        const away = { active: await page.evaluate(() => document.activeElement.id), hint: await hint(page, true) };
        await page.keyboard.press("Tab");
        const back = { active: await page.evaluate(() => document.activeElement.id), hint: await hint(page, false) };
        const looks = { forced: await focusLooks(page, "active"), usual: await focusLooks(page, "none") };
        await page.focus("#screen");

        // Windows on displays of more than one pixel to the CSS pixel (or
        // zoomed), then a big window, then fullscreen on both.
        const screenRect = () => page.$eval("#screen", (c) => {
            const r = c.getBoundingClientRect();
            return { width: r.width, height: r.height, bottom: r.bottom, ratio: window.devicePixelRatio };
        });
        const fullscreen = async () => {
            await page.click("#fullscreen");
            await page.waitForFunction(() => document.fullscreenElement !== null, { timeout: 10000 });
            await frame();
            const seen = {
                element: await page.evaluate(() => document.fullscreenElement.id),
                active: await page.evaluate(() => document.activeElement.id),
                screen: await screenRect(),
            };
            await page.evaluate(() => document.exitFullscreen());
            await page.waitForFunction(() => document.fullscreenElement === null, { timeout: 10000 });
            return seen;
        };
        const dense = [];
        for (const [width, height, deviceScaleFactor] of job.denseScreens) {
            await page.setViewport({ width, height, deviceScaleFactor });
            await frame();
            dense.push(await screenRect());
        }
        await page.setViewport({ width: 1536, height: 864, deviceScaleFactor: 1.25 });
        await frame();
        const denseFull = await fullscreen();
        await page.setViewport({ width: 1920, height: 1080 });
        await frame();
        const big = { screen: await screenRect(), layout: await page.$eval("main", (m) => m.dataset.layout) };
        const full = await fullscreen();
        await page.setViewport(TABLET);
        await frame();
        const tablet = await page.evaluate(buttonsPlaced);
        return {
            looks, tablet,
            early: early.state, kept: kept.status, files, broken: broken.lines, keysSeen, afterBreak, keyCases,
            away, back, dense, denseFull, big, full,
        };
    }, (page) => page.evaluateOnNewDocument(storageKept), { holdEngine: true });
}

module.exports = { layoutVisit };
