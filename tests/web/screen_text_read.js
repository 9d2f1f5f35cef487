// What a screen reader has of the page: the text of its accessibility tree
// as Chromium builds it (every node's name, in order), waited for; and the
// page's screen as text, opened as a visitor opens it, against the canvas.
"use strict";

const { screenLines } = require("./page_read");
const { readCanvas } = require("./screen_cells");

async function treeText(page) {
    const tree = await page.accessibility.snapshot({ interestingOnly: false });
    const names = [];
    const walk = (node) => {
        if (node.name)
            names.push(node.name);
        (node.children || []).forEach(walk);
    };
    walk(tree);
    return names.join("\n");
}

// The tree's text once it holds every one of texts, or as last read after ms.
async function treeHolding(page, texts, ms = 10000) {
    const until = Date.now() + ms;
    for (;;) {
        const text = await treeText(page);
        if (texts.every((t) => text.includes(t)) || Date.now() > until)
            return text;
        await new Promise((resolve) => setTimeout(resolve, 200));
    }
}

// Opens "The screen as text" and reads it, until it says what the canvas
// shows (or ms have gone): { text, canvas }, each a list of rows.
// A page without it reads as no rows at all.
async function screenAsText(page, font, ms = 10000) {
    if (await page.$(".screen-text summary") === null)
        return { text: [], canvas: screenLines(await page.evaluate(readCanvas, font)) };
    if (!await page.$eval(".screen-text", (d) => d.open))
        await page.click(".screen-text summary");
    const until = Date.now() + ms;
    for (;;) {
        const text = (await page.$eval("#screen-text", (pre) => pre.textContent)).split("\n").map((l) => l.trimEnd());
        const canvas = screenLines(await page.evaluate(readCanvas, font));
        if (JSON.stringify(text) === JSON.stringify(canvas) || Date.now() > until)
            return { text, canvas };
        await new Promise((resolve) => setTimeout(resolve, 200));
    }
}

// The page's own reading of a screen and of what changed on it, on cases
// ({ before, now }: rows as [text, bright]; cells: [[code, attribute], ...]
// of a one-row screen): what each says, and the text each row of cells is;
// { error } where the page has no such reading.
function judgeScreenText({ changes, cells }) {
    return import(new URL("js/screen_text.js", document.baseURI).href).then((text) => ({
        changes: changes.map(({ before, now }) => text.changes(
            before.map(([t, bright]) => ({ text: t, bright })), now.map(([t, bright]) => ({ text: t, bright })))),
        cells: cells.map((row) => text.screenRows({ columns: row.length, rows: 1, cells: row.flat() })[0]),
    }), (error) => ({ error: String(error) }));
}

module.exports = { judgeScreenText, screenAsText, treeHolding, treeText };
