// A visitor on a phone (a touch screen of 390x844), in a browser of its
// own: a tap on the screen brings up the keyboard, and a whole game is
// typed there as a soft keyboard types (words composed and corrected, a
// Backspace, Enter). Three wrong moves make a game of no points: kept, it
// leaves an empty list. Then a keyboard plugged into the phone types
// Ctrl-C; last, the phone is turned, and made smaller.
"use strict";

const { keptFiles, pageState, shows, waitFor } = require("./page_read");
const { combo, type, typeOnPhone } = require("./typing");
const { playGame, visit } = require("./visit_setup");

const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// The phone turned, and a smaller phone.
const OTHER_SCREENS = [{ width: 844, height: 390 }, { width: 320, height: 568 }];

// Where the keys' help stands, against the screen and the window.
function layout() {
    const screen = document.getElementById("screen").getBoundingClientRect();
    const help = document.getElementById("keys").getBoundingClientRect();
    return { screenBottom: screen.bottom, screenRight: screen.right, helpTop: help.top, helpLeft: help.left,
             width: window.innerWidth, height: window.innerHeight };
}

async function phoneVisit(job, font) {
    const g = job.phoneGame;
    return visit(job, job.phone, async (page) => {
        await waitFor(page, font, "the slot prompt", shows("Enter save filename"));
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

        const turned = [];
        for (const size of OTHER_SCREENS) {
            await page.setViewport({ ...PHONE, ...size, isLandscape: size.width > size.height });
            await new Promise((resolve) => setTimeout(resolve, 300));
            turned.push(await page.evaluate(layout));
        }
        return { placed, turned, focused, status, lines: end.lines, files: await keptFiles(page),
                 plugged: plugged.lines, pluggedFiles: await keptFiles(page) };
    }, (page) => page.setViewport(PHONE));
}

module.exports = { phoneVisit };
