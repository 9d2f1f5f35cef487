// Keys pressed as quick hands press them, typed at KRTRUN's slot prompt:
// a key pressed before the last one is let go (on layouts where two keys
// are one key of a US keyboard), and keys held until they repeat (where
// the character needs another Shift than the visitor holds). Each case is
// key events, then the slot's line as DOS echoes it, a regular expression.
"use strict";

const { shows, waitFor } = require("./page_read");

const SHIFT = 8; // the CDP modifier bit
const SHIFT_KEY = ["Shift", "ShiftLeft"];
const CAPS_LOCK = ["CapsLock", "CapsLock"];

const down = (key, code) => ["down", key, code];
const up = (key, code) => ["up", key, code];
const tap = (key, code) => [down(key, code), up(key, code)];
// A key held: the browser's repeats, n of them, a moment apart.
const held = (key, code, n, ms = 20) => [down(key, code), ...Array(n).fill(["repeat", key, code, ms]), up(key, code)];

const CASES = [
    { name: "German < and , rolled over (both the US comma key)",
      events: [down("<", "IntlBackslash"), down(",", "Comma"), up("<", "IntlBackslash"), up(",", "Comma")],
      line: "<," },
    { name: "French 1 (Shift) and ! rolled over (both the US 1 key)",
      events: [down(...SHIFT_KEY), down("1", "Digit1"), up(...SHIFT_KEY), down("!", "Slash"), up("1", "Digit1"),
               up("!", "Slash")],
      line: "1!" },
    { name: "keypad 1 and the top row's 1 rolled over",
      events: [down("1", "Numpad1"), down("1", "Digit1"), up("1", "Numpad1"), up("1", "Digit1")],
      line: "11" },
    { name: "German + held (Shift on a US keyboard)", events: held("+", "BracketRight", 8), line: "\\+{9}" },
    { name: "French 1 held with Shift (none on a US keyboard)",
      events: [down(...SHIFT_KEY), ...held("1", "Digit1", 8), up(...SHIFT_KEY)], line: "1{9}" },
    { name: "A held with Caps Lock on", events: [...tap(...CAPS_LOCK), ...held("A", "KeyA", 8), ...tap(...CAPS_LOCK)],
      line: "A{9}" },
    // As typed on a US keyboard: DOS repeats the key itself, and the
    // browser's repeats add none.
    { name: "a held for a second", events: held("a", "KeyA", 30, 33), line: "a{5,}" },
];

async function send(cdp, shift, [type, key, code, ms]) {
    if (type === "repeat")
        await new Promise((resolve) => setTimeout(resolve, ms));
    const text = [...key].length === 1 ? key : undefined;
    const event = { key, code, modifiers: shift ? SHIFT : 0 };
    if (type === "up")
        await cdp.send("Input.dispatchKeyEvent", { type: "keyUp", ...event });
    else
        await cdp.send("Input.dispatchKeyEvent", { type: text ? "keyDown" : "rawKeyDown", text, unmodifiedText: text,
                                                   autoRepeat: type === "repeat", ...event });
}

const PROMPT = "Enter save filename (your name): ";
const slotLine = ({ lines }) => {
    const line = lines.find((l) => l.includes(PROMPT.trim()));
    return line === undefined ? null : line.slice(line.indexOf(PROMPT.trim()) + PROMPT.length);
};

// Types each case at the slot prompt (the screen has the focus), reads the
// line, and clears it again. Returns [{ name, line, got }].
async function typeKeyCases(page, font) {
    await waitFor(page, font, "the slot prompt", shows(PROMPT.trim()));
    const results = [];
    const cdp = await page.createCDPSession();
    try {
        for (const { name, events, line } of CASES) {
            let shift = false;
            for (const event of events) {
                if (event[1] === "Shift")
                    shift = event[0] !== "up";
                await send(cdp, shift, event);
            }
            const wanted = new RegExp(`^(?:${line})$`);
            const seen = await waitFor(page, font, name, (s) => wanted.test(slotLine(s) ?? ""), { ms: 2000 })
                .catch(() => null);
            const got = seen ? slotLine(seen) : slotLine(await waitFor(page, font, name, () => true));
            results.push({ name, line, got });
            for (let n = 0; n <= got.length; ++n)
                await page.keyboard.press("Backspace");
            await waitFor(page, font, "the slot's line cleared", (s) => slotLine(s) === "", { ms: 5000 });
        }
    } finally {
        await cdp.detach();
    }
    return results;
}

module.exports = { typeKeyCases };
