// Typing on the page as people do: on a US keyboard (puppeteer's own keys),
// on a German one (the events its keys send: the character a key types, at
// the place the key has), with Caps Lock on, and on a phone's soft keyboard (text put into the
// focused field the way an input method puts it, whole words composed and
// corrected, no key codes).
"use strict";

// Types text key by key on a US keyboard: capitals with Shift held, "\n" as Enter.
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

// Presses key (a US key name) with modifiers held, such as ["Control"].
async function combo(page, modifiers, key) {
    for (const m of modifiers)
        await page.keyboard.down(m);
    await page.keyboard.press(key);
    for (const m of modifiers.reverse())
        await page.keyboard.up(m);
}

// The keys of a German keyboard for the characters the tests type: its
// place (KeyboardEvent.code), Shift, and the Windows key code of its label.
function germanKey(ch) {
    if (ch === "\n")
        return { key: "Enter", code: "Enter", vk: 13, text: "\r" };
    if (ch === " ")
        return { key: " ", code: "Space", vk: 32, text: " " };
    if (ch === "=") // Shift and 0, where a US keyboard has = unshifted
        return { key: "=", code: "Digit0", vk: 48, text: "=", shift: true };
    if (/[0-9]/.test(ch))
        return { key: ch, code: "Digit" + ch, vk: ch.charCodeAt(0), text: ch };
    if (/[a-z]/i.test(ch)) {
        const label = ch.toUpperCase();
        const place = label === "Y" ? "Z" : label === "Z" ? "Y" : label;
        return { key: ch, code: "Key" + place, vk: label.charCodeAt(0), text: ch, shift: ch !== ch.toLowerCase() };
    }
    throw new Error(`no German key for ${JSON.stringify(ch)}`);
}

// With shiftRepeats, each Shift is held long enough for the browser to
// repeat it that many times before the key it shifts.
async function typeGerman(page, text, { shiftRepeats = 0 } = {}) {
    const cdp = await page.createCDPSession();
    try {
        for (const ch of text) {
            const k = germanKey(ch);
            const modifiers = k.shift ? 8 : 0;
            const shift = { key: "Shift", code: "ShiftLeft", windowsVirtualKeyCode: 16 };
            for (let n = 0; k.shift && n <= shiftRepeats; ++n)
                await cdp.send("Input.dispatchKeyEvent", { type: "rawKeyDown", modifiers, autoRepeat: n > 0, ...shift });
            const event = { key: k.key, code: k.code, windowsVirtualKeyCode: k.vk, modifiers };
            await cdp.send("Input.dispatchKeyEvent", { type: "keyDown", text: k.text, unmodifiedText: k.text, ...event });
            await cdp.send("Input.dispatchKeyEvent", { type: "keyUp", ...event });
            if (k.shift)
                await cdp.send("Input.dispatchKeyEvent", { type: "keyUp", modifiers: 0, ...shift });
        }
    } finally {
        await cdp.detach();
    }
}

// Types text (capitals) with Caps Lock on, as a keyboard with Caps Lock
// sends it: the capital letters, no Shift.
async function typeCapsLock(page, text) {
    const cdp = await page.createCDPSession();
    const capsLock = { key: "CapsLock", code: "CapsLock", windowsVirtualKeyCode: 20 };
    try {
        await cdp.send("Input.dispatchKeyEvent", { type: "rawKeyDown", ...capsLock });
        await cdp.send("Input.dispatchKeyEvent", { type: "keyUp", ...capsLock });
        for (const ch of text) {
            const event = { key: ch, code: "Key" + ch, windowsVirtualKeyCode: ch.charCodeAt(0) };
            await cdp.send("Input.dispatchKeyEvent", { type: "keyDown", text: ch, ...event });
            await cdp.send("Input.dispatchKeyEvent", { type: "keyUp", ...event });
        }
        await cdp.send("Input.dispatchKeyEvent", { type: "rawKeyDown", ...capsLock });
        await cdp.send("Input.dispatchKeyEvent", { type: "keyUp", ...capsLock });
    } finally {
        await cdp.detach();
    }
}

// A soft keyboard, into the field that has the focus. Each step is a word
// composed letter by letter and committed (text), a letter composed and
// taken back before the commit (fix: [typo, word]: the typo's last letter
// is deleted in the composition, then the word committed), compositions
// as given, then a commit ({ compose: [text, ...], commit }), or a
// Backspace outside any composition ("\b"). "\n" commits a line break, as
// Enter does.
async function typeOnPhone(page, steps) {
    const cdp = await page.createCDPSession();
    const compose = (text) => cdp.send("Input.imeSetComposition",
        { text, selectionStart: text.length, selectionEnd: text.length });
    try {
        for (const step of steps) {
            if (step === "\b") {
                await page.evaluate(() => document.execCommand("delete"));
            } else if (step.compose) {
                for (const text of step.compose)
                    await compose(text);
                await cdp.send("Input.insertText", { text: step.commit });
            } else if (Array.isArray(step)) {
                const [typo, word] = step;
                for (let n = 1; n <= typo.length; ++n)
                    await compose(typo.slice(0, n));
                await compose(typo.slice(0, -1));
                await cdp.send("Input.insertText", { text: word });
            } else {
                for (let n = 1; n < step.length; ++n)
                    await compose(step.slice(0, n));
                await cdp.send("Input.insertText", { text: step });
            }
            await new Promise((resolve) => setTimeout(resolve, 30));
        }
    } finally {
        await cdp.detach();
    }
}

// Text put into the focused field at once, as a paste or a word a soft
// keyboard commits whole.
async function insertOnPhone(page, text) {
    const cdp = await page.createCDPSession();
    try {
        await cdp.send("Input.insertText", { text });
    } finally {
        await cdp.detach();
    }
}

module.exports = { combo, insertOnPhone, type, typeCapsLock, typeGerman, typeOnPhone };
