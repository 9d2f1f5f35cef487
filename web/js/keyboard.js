// The keyboard of the emulated PC: the keys pressed while the screen has the
// focus go to the engine by their place on the keyboard (KeyboardEvent.code),
// as a PC keyboard sends scan codes, so Shift and the rest are keys of their
// own. Tab is left to the browser, so that the page can be left by keyboard.

// The engine's key numbers, by KeyboardEvent.code.
const CODES = new Map([
    ["Space", 32], ["Quote", 39], ["Comma", 44], ["Minus", 45], ["Period", 46], ["Slash", 47],
    ["Semicolon", 59], ["Equal", 61], ["BracketLeft", 91], ["Backslash", 92], ["BracketRight", 93],
    ["Backquote", 96], ["IntlBackslash", 161],
    ["Escape", 256], ["Enter", 257], ["Backspace", 259], ["Insert", 260], ["Delete", 261],
    ["ArrowRight", 262], ["ArrowLeft", 263], ["ArrowDown", 264], ["ArrowUp", 265],
    ["PageUp", 266], ["PageDown", 267], ["Home", 268], ["End", 269],
    ["CapsLock", 280], ["ScrollLock", 281], ["NumLock", 282], ["PrintScreen", 283], ["Pause", 284],
    ["NumpadDecimal", 330], ["NumpadDivide", 331], ["NumpadMultiply", 332], ["NumpadSubtract", 333],
    ["NumpadAdd", 334], ["NumpadEnter", 335],
    ["ShiftLeft", 340], ["ControlLeft", 341], ["AltLeft", 342],
    ["ShiftRight", 344], ["ControlRight", 345], ["AltRight", 346],
]);
for (let i = 0; i < 26; ++i)
    CODES.set("Key" + String.fromCharCode(65 + i), 65 + i);
for (let i = 0; i < 10; ++i) {
    CODES.set("Digit" + i, 48 + i);
    CODES.set("Numpad" + i, 320 + i);
}
for (let i = 1; i <= 12; ++i)
    CODES.set("F" + i, 289 + i);

// Sends the keys typed on element to send(key, pressed) while it has the
// focus. Keys still held when it loses the focus are let go, or DOS would
// see them held for ever.
export function attachKeyboard(element, send) {
    const held = new Set();
    function handle(event, pressed) {
        const key = CODES.get(event.code);
        if (key === undefined)
            return;
        event.preventDefault();
        if (pressed)
            held.add(key);
        else
            held.delete(key);
        send(key, pressed);
    }
    element.addEventListener("keydown", (event) => handle(event, true));
    element.addEventListener("keyup", (event) => handle(event, false));
    element.addEventListener("blur", () => {
        for (const key of held)
            send(key, false);
        held.clear();
    });
}
