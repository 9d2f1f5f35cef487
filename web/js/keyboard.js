// The visitor's keyboard, while the screen has the focus. A key that types
// a character goes to DOS as the US key that types it, Shift set to match,
// whatever the visitor's layout: "y" on a German keyboard (the place of Z)
// is a y. A character no US key types is left out rather than sent as
// another one. Keys that type nothing (Enter, Esc, arrows, Shift itself,
// function keys) go by their place; so do combinations with Ctrl or Alt,
// but for a Latin letter, which goes as that letter, so that Ctrl-Z is
// Ctrl-Z on every layout. Tab and the browser's own shortcuts stay the
// browser's.

import { BY_CHARACTER, BY_PLACE, MODIFIERS, SHIFT, SHIFTS } from "./us_keys.js";

// Reload, find, address bar, zoom, tabs, developer tools, full screen:
// the visitor's way out of the page must keep working while it has the
// keys. Ctrl-C, Ctrl-Z and the other control keys DOS uses are not among
// them. (Ctrl-T, Ctrl-W and Ctrl-N never reach a page.)
const BROWSER_CODES = new Set(["F5", "F11", "F12", "Tab"]);
const BROWSER_CTRL_KEYS = new Set(["r", "f", "l", "t", "w", "n", "+", "=", "-", "_", "0"]);
const BROWSER_CTRL_CODES = new Set(["Equal", "Minus", "Digit0", "NumpadAdd", "NumpadSubtract", "Numpad0",
                                    "PageUp", "PageDown", "Tab"]);
const BROWSER_CTRL_SHIFT_KEYS = new Set(["i", "j"]);

export function browserKeeps(event) {
    if (event.metaKey || BROWSER_CODES.has(event.code))
        return true;
    if (!event.ctrlKey || event.altKey)
        return false;
    const key = event.key.toLowerCase();
    return BROWSER_CTRL_KEYS.has(key) || BROWSER_CTRL_CODES.has(event.code)
        || (event.shiftKey && BROWSER_CTRL_SHIFT_KEYS.has(key));
}

const NOT_KEYS = new Set(["Dead", "Process", "Compose", "Unidentified"]);
// Caps Lock and Num Lock are the visitor's keyboard's: the character a key
// types has them in it already, and DOS's own would turn it round again.
const OWN_LOCKS = new Set(["CapsLock", "NumLock"]);
const single = (key) => [...key].length === 1;
const latinLetter = (key) => /^[a-z]$/i.test(key);

// The character a key types, or null for a key that types none or a
// combination. AltGr (Ctrl and Alt together on some systems) types
// characters, but not letters or digits: Ctrl-Alt-letter is a combination.
function typedCharacter(event) {
    if (!single(event.key))
        return null;
    if (!event.ctrlKey && !event.altKey)
        return event.key;
    const altGraph = event.getModifierState("AltGraph") || (event.ctrlKey && event.altKey);
    return altGraph && !/^[a-z0-9]$/i.test(event.key) ? event.key : null;
}

// Sends the keys typed on element to send(key, pressed) while it has the
// focus, each key let go when its place is (or at once, see
// typeCharacter). Keys still held when the focus goes are let go, or DOS
// would see them held for ever.
export function attachKeyboard(element, send) {
    const down = new Map(); // KeyboardEvent.code -> the engine key pressed for it

    const held = (set) => [...down.values()].filter((key) => set.has(key));

    // Lets go of key where DOS holds it for another of the visitor's keys
    // (two keys of a layout can be one US key): pressed again while held,
    // DOS would see no new key.
    function letGo(key) {
        for (const [code, pressed] of down) {
            if (pressed === key) {
                down.delete(code);
                send(key, false);
            }
        }
    }

    // Types ch with exactly the Shift it needs: the modifiers DOS holds are
    // let go around it and pressed again. Typed so, the key is let go at
    // once, or DOS would repeat it with the visitor's modifiers; the
    // browser's repeats type it again. A key typed as it is stays held
    // while the visitor's is, and DOS repeats it itself.
    function typeCharacter(event, ch) {
        const us = BY_CHARACTER.get(ch);
        if (us === undefined)
            return;
        const shiftHeld = held(SHIFTS).length > 0;
        const lifted = held(MODIFIERS).filter((key) => !(us.shift && SHIFTS.has(key)));
        const addShift = us.shift && !shiftHeld;
        const asItIs = lifted.length === 0 && !addShift && event.code !== "";
        if (event.repeat && asItIs && down.get(event.code) === us.key)
            return;
        letGo(us.key);
        for (const key of lifted)
            send(key, false);
        if (addShift)
            send(SHIFT, true);
        send(us.key, true);
        if (asItIs)
            down.set(event.code, us.key);
        else
            send(us.key, false);
        if (addShift)
            send(SHIFT, false);
        for (const key of lifted)
            send(key, true);
    }

    element.addEventListener("keydown", (event) => {
        if (browserKeeps(event) || event.isComposing)
            return;
        event.preventDefault();
        const ch = typedCharacter(event);
        if (ch !== null) {
            typeCharacter(event, ch);
            return;
        }
        // A dead key, or a key the system keeps for composing, types nothing
        // by itself, but neither is it the key of its place on a US keyboard.
        if (NOT_KEYS.has(event.key) || OWN_LOCKS.has(event.code))
            return;
        const combined = (event.ctrlKey || event.altKey) && latinLetter(event.key);
        const key = combined ? BY_CHARACTER.get(event.key.toLowerCase()).key : BY_PLACE.get(event.code);
        if (key === undefined || (event.repeat && down.get(event.code) === key))
            return;
        letGo(key);
        send(key, true);
        if (event.code)
            down.set(event.code, key);
        else
            send(key, false); // no place to be let go by
    });
    element.addEventListener("keyup", (event) => {
        const key = down.get(event.code);
        if (key === undefined)
            return;
        event.preventDefault();
        down.delete(event.code);
        send(key, false);
    });
    element.addEventListener("blur", () => {
        for (const key of down.values())
            send(key, false);
        down.clear();
    });
}
