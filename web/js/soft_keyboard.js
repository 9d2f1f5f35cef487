// The keyboard of a phone or tablet. A touch screen has no keys to press
// on the canvas, so a tap on the screen gives the focus to a text field
// laid over it, which brings up the soft keyboard. Soft keyboards send what
// they type as input to the field (often a word at a time, or a word
// corrected after the fact), not as key codes: the field's text is held
// against what it was before, and the difference goes to DOS as Backspaces
// and typed characters, Enter for a line break.

import { paced } from "./key_pacer.js";
import { browserKeeps } from "./keyboard.js";
import { ALT, BACKSPACE, BY_CHARACTER, BY_PLACE, CTRL, ENTER, SHIFT } from "./us_keys.js";

// Kept in the empty field, so that Backspace always has something to
// delete: a soft keyboard sends nothing for a Backspace in an empty field.
const MARK = "\u200b";
// Keys of a keyboard plugged into a tablet that put nothing into the field
// (and Ctrl or Alt with a letter, below).
// Between two key events of what the field takes in.
const GAP_MS = 10;
const KEYS_WITHOUT_TEXT = new Set(["Escape", "ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight",
    "Home", "End", "PageUp", "PageDown", "Insert", "Delete",
    "F1", "F2", "F3", "F4", "F6", "F7", "F8", "F9", "F10"]);

// field: the text field; screen: the element a tap on which opens the
// keyboard; send(key, pressed) as for the physical keyboard.
export function attachSoftKeyboard(field, screen, sendAtOnce) {
    const send = paced(sendAtOnce, GAP_MS);
    function tap(key, shift = false) {
        if (shift)
            send(SHIFT, true);
        send(key, true);
        send(key, false);
        if (shift)
            send(SHIFT, false);
    }

    let before = MARK;
    function empty() {
        field.value = MARK;
        field.setSelectionRange(MARK.length, MARK.length);
        before = MARK;
    }
    empty();

    // Characters, not UTF-16 units: an emoji is one, and is left out whole.
    // Only what went to DOS is taken back there: the mark (the Backspace of
    // an empty field) and characters a US key types. A line break cannot
    // be taken back: DOS has had its Enter.
    const wentToDos = (ch) => ch === MARK || BY_CHARACTER.has(ch);
    field.addEventListener("input", (event) => {
        const was = [...before];
        const now = [...field.value];
        let same = 0;
        while (same < was.length && same < now.length && was[same] === now[same])
            ++same;
        for (const ch of was.slice(same)) {
            if (wentToDos(ch))
                tap(BACKSPACE);
        }
        for (const ch of now.slice(same)) {
            if (ch === "\n" || ch === "\r") {
                tap(ENTER);
            } else {
                const us = BY_CHARACTER.get(ch);
                if (us !== undefined)
                    tap(us.key, us.shift);
            }
        }
        before = field.value;
        // A word still being composed is left alone until it is done.
        if (!event.isComposing)
            empty();
    });
    field.addEventListener("compositionend", empty);
    field.addEventListener("keydown", (event) => {
        if (browserKeeps(event))
            return;
        // Ctrl or Alt with a letter (Ctrl-C, a program's Alt menu) puts
        // nothing into the field: it goes to DOS as that letter, as from the
        // screen. Both together are AltGr, which types into the field.
        if (event.ctrlKey !== event.altKey && /^[a-z]$/i.test(event.key)) {
            event.preventDefault();
            const modifier = event.ctrlKey ? CTRL : ALT;
            send(modifier, true);
            tap(BY_CHARACTER.get(event.key.toLowerCase()).key);
            send(modifier, false);
            return;
        }
        if (!KEYS_WITHOUT_TEXT.has(event.code) || event.ctrlKey || event.altKey)
            return;
        event.preventDefault();
        tap(BY_PLACE.get(event.code));
    });

    // A tap, not a click: a mouse gives the canvas the focus itself.
    let pointer = "mouse";
    screen.addEventListener("pointerdown", (event) => {
        pointer = event.pointerType;
    });
    // A keyboard the visitor put away comes back only for a new focus.
    screen.addEventListener("click", () => {
        if (pointer !== "touch" && pointer !== "pen")
            return;
        if (document.activeElement === field)
            field.blur();
        field.focus({ preventScroll: true });
    });
}
