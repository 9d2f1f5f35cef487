// DOS's text screen as text, for screen readers and for copying: the whole
// screen in a <pre> (rows in high intensity marked), and what changes on
// it added to a log (a polite live region) once the screen has settled:
// new rows, what was added to a row (a typed character, an answer), a row
// shown in high intensity (the list's new entry) said to be highlighted.
// The log keeps the last lines, so that a screen reader can go back to them.

// Code page 437, as DOS draws its characters: 0 and 255 are blanks.
const CP437 = " \u263a\u263b\u2665\u2666\u2663\u2660\u2022\u25d8\u25cb\u25d9\u2642\u2640\u266a\u266b\u263c"
    + "\u25ba\u25c4\u2195\u203c\u00b6\u00a7\u25ac\u21a8\u2191\u2193\u2192\u2190\u221f\u2194\u25b2\u25bc"
    + Array.from({ length: 95 }, (_, n) => String.fromCharCode(0x20 + n)).join("") + "\u2302"
    + "\u00c7\u00fc\u00e9\u00e2\u00e4\u00e0\u00e5\u00e7\u00ea\u00eb\u00e8\u00ef\u00ee\u00ec\u00c4\u00c5"
    + "\u00c9\u00e6\u00c6\u00f4\u00f6\u00f2\u00fb\u00f9\u00ff\u00d6\u00dc\u00a2\u00a3\u00a5\u20a7\u0192"
    + "\u00e1\u00ed\u00f3\u00fa\u00f1\u00d1\u00aa\u00ba\u00bf\u2310\u00ac\u00bd\u00bc\u00a1\u00ab\u00bb"
    + "\u2591\u2592\u2593\u2502\u2524\u2561\u2562\u2556\u2555\u2563\u2551\u2557\u255d\u255c\u255b\u2510"
    + "\u2514\u2534\u252c\u251c\u2500\u253c\u255e\u255f\u255a\u2554\u2569\u2566\u2560\u2550\u256c\u2567"
    + "\u2568\u2564\u2565\u2559\u2558\u2552\u2553\u256b\u256a\u2518\u250c\u2588\u2584\u258c\u2590\u2580"
    + "\u03b1\u00df\u0393\u03c0\u03a3\u03c3\u00b5\u03c4\u03a6\u0398\u03a9\u03b4\u221e\u03c6\u03b5\u2229"
    + "\u2261\u00b1\u2265\u2264\u2320\u2321\u00f7\u2248\u00b0\u2219\u00b7\u221a\u207f\u00b2\u25a0 ";

const BRIGHT = 0x08;
// Announcements the log keeps.
const KEPT = 40;
const BLANK = /^[ \u00a0]*$/;

// The screen's rows as { text, bright }: text without its trailing blanks,
// bright when a character that shows is in high intensity.
export function screenRows({ columns, rows, cells }) {
    const out = [];
    for (let r = 0; r < rows; ++r) {
        let text = "";
        let bright = false;
        for (let c = 0; c < columns; ++c) {
            const at = 2 * (r * columns + c);
            const ch = CP437[cells[at]];
            text += ch;
            if (!BLANK.test(ch) && cells[at + 1] & BRIGHT)
                bright = true;
        }
        out.push({ text: text.replace(/[ \u00a0]+$/, ""), bright });
    }
    return out;
}

// A row stands out only against rows that are not bright: on a screen
// drawn all in high intensity, none does.
const standsOut = (rows) => rows.some((row) => row.text !== "" && !row.bright);

// What a screen reader is told of now against before (rows as above): the
// rows that changed, after what scrolled away (the shift that keeps most
// rows); of a row that grew, only what was added.
export function changes(before, now) {
    let shift = 0;
    let best = -1;
    for (let k = 0; k < before.length; ++k) {
        let same = 0;
        for (let r = 0; r + k < before.length && r < now.length; ++r) {
            if (now[r].text !== "" && now[r].text === before[r + k].text)
                ++same;
        }
        if (same > best) {
            best = same;
            shift = k;
        }
    }
    const contrast = standsOut(now);
    const said = (row, text = row.text) => (row.bright && contrast ? `Highlighted: ${text}` : text);
    const lines = [];
    now.forEach((row, r) => {
        const was = before[r + shift] || { text: "", bright: false };
        if (row.text === "" || (row.text === was.text && row.bright === was.bright))
            return;
        const grown = was.text !== "" && row.text.startsWith(was.text) && row.bright === was.bright;
        lines.push(grown ? said(row, row.text.slice(was.text.length).trim()) : said(row));
    });
    return lines.filter((line) => line !== "");
}

// pre: where the whole screen is shown as text; log: the log the changes
// go to. Returns show(screen), for each screen read (screen_reader.js).
export function attachScreenText(pre, log) {
    let told = [];
    let last = null;
    return function show(screen) {
        if (screen === null)
            return;
        if (!screen.text) {
            pre.textContent = "DOS shows a picture, not text.";
            return;
        }
        const rows = screenRows(screen);
        const key = JSON.stringify(rows);
        const settled = key === last;
        last = key;
        if (!settled)
            return;
        if (key === JSON.stringify(told))
            return;
        const contrast = standsOut(rows);
        pre.replaceChildren(...rows.flatMap((row, r) => {
            const line = row.bright && contrast ? Object.assign(document.createElement("mark"), { textContent: row.text })
                : document.createTextNode(row.text);
            return r + 1 < rows.length ? [line, "\n"] : [line];
        }));
        const lines = changes(told, rows);
        told = rows;
        if (lines.length > 0) {
            log.append(Object.assign(document.createElement("p"), { textContent: lines.join("\n") }));
            while (log.childElementCount > KEPT)
                log.firstElementChild.remove();
        }
    };
}
