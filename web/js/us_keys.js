// The engine's keyboard is a US PC keyboard: its key numbers, by the place
// of a key (KeyboardEvent.code), and the key and Shift that type each
// character on it.

export const SHIFT = 340;
export const CTRL = 341;
export const ALT = 342;
export const MODIFIERS = new Set([340, 341, 342, 344, 345, 346]); // Shift, Ctrl, Alt, left and right
export const SHIFTS = new Set([340, 344]);
export const ENTER = 257;
export const BACKSPACE = 259;

// The engine's key numbers, by KeyboardEvent.code.
export const BY_PLACE = new Map([
    ["Space", 32], ["Quote", 39], ["Comma", 44], ["Minus", 45], ["Period", 46], ["Slash", 47],
    ["Semicolon", 59], ["Equal", 61], ["BracketLeft", 91], ["Backslash", 92], ["BracketRight", 93],
    ["Backquote", 96], ["IntlBackslash", 161],
    ["Escape", 256], ["Enter", ENTER], ["Backspace", BACKSPACE], ["Insert", 260], ["Delete", 261],
    ["ArrowRight", 262], ["ArrowLeft", 263], ["ArrowDown", 264], ["ArrowUp", 265],
    ["PageUp", 266], ["PageDown", 267], ["Home", 268], ["End", 269],
    ["CapsLock", 280], ["ScrollLock", 281], ["NumLock", 282], ["PrintScreen", 283], ["Pause", 284],
    ["NumpadDecimal", 330], ["NumpadDivide", 331], ["NumpadMultiply", 332], ["NumpadSubtract", 333],
    ["NumpadAdd", 334], ["NumpadEnter", 335],
    ["ShiftLeft", 340], ["ControlLeft", 341], ["AltLeft", 342],
    ["ShiftRight", 344], ["ControlRight", 345], ["AltRight", 346],
]);
for (let i = 0; i < 26; ++i)
    BY_PLACE.set("Key" + String.fromCharCode(65 + i), 65 + i);
for (let i = 0; i < 10; ++i) {
    BY_PLACE.set("Digit" + i, 48 + i);
    BY_PLACE.set("Numpad" + i, 320 + i);
}
for (let i = 1; i <= 12; ++i)
    BY_PLACE.set("F" + i, 289 + i);

// Each character a US keyboard types: { key, shift }.
export const BY_CHARACTER = new Map();
const PLAIN = "`1234567890-=qwertyuiop[]\\asdfghjkl;'zxcvbnm,./ ";
const SHIFTED = "~!@#$%^&*()_+QWERTYUIOP{}|ASDFGHJKL:\"ZXCVBNM<>? ";
const PLACES = ["Backquote", ..."1234567890".split("").map((d) => "Digit" + d), "Minus", "Equal",
    ..."QWERTYUIOP".split("").map((l) => "Key" + l), "BracketLeft", "BracketRight", "Backslash",
    ..."ASDFGHJKL".split("").map((l) => "Key" + l), "Semicolon", "Quote",
    ..."ZXCVBNM".split("").map((l) => "Key" + l), "Comma", "Period", "Slash", "Space"];
PLACES.forEach((place, i) => {
    BY_CHARACTER.set(PLAIN[i], { key: BY_PLACE.get(place), shift: false });
    if (SHIFTED[i] !== " ")
        BY_CHARACTER.set(SHIFTED[i], { key: BY_PLACE.get(place), shift: true });
});
