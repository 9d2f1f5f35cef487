// Choices for "Load pilots" as people make them: zips of a folder made by
// zip itself, a Mac's with its own records beside the files, and top-ten
// lists, well-formed or not, each written here from the list's layout
// (58-byte entries: name 31, country 13, level 10, medals, level number,
// signed score).
"use strict";

const { execFileSync } = require("child_process");
const fs = require("fs");
const path = require("path");

const LEVELS = ["Very Easy", "Easy", "Medium", "Hard", "Very Hard"];

// One list entry; texts zero-padded to their fields, as KRTRUN leaves them.
function entry({ name = "Anna", country = "Libya", level, lvl = 1, medals = 0, score }) {
    const e = Buffer.alloc(58);
    e.write(name, 0, 31, "latin1");
    e.write(country, 31, 13, "latin1");
    e.write(level === undefined ? (LEVELS[lvl] || "Unknown") : level, 44, 10, "latin1");
    e[54] = medals;
    e[55] = lvl;
    e.writeInt16LE(score, 56);
    return e;
}

const list = (...entries) => Buffer.concat(entries.map(entry));

// The same bytes on every run: a list's length of noise.
function noise(bytes) {
    const out = Buffer.alloc(bytes);
    let x = 0x2545f491;
    for (let n = 0; n < bytes; ++n) {
        x ^= x << 13;
        x ^= x >>> 17;
        x ^= x << 5;
        out[n] = x & 0xff;
    }
    return out;
}

// Ten entries best first, with a tie, the longest texts filling their fields,
// and a level number the game has no name for.
const TEN = list(
    { name: "A".repeat(30), country: "East Germany", lvl: 4, score: 32767 },
    ...Array.from({ length: 7 }, (_, n) => ({ name: `P${n}`, lvl: n % 5, medals: n, score: 9000 - 1000 * n })),
    { name: "Tie", country: "Vietnam", lvl: 0, score: 1000 }, { name: "Odd", country: "Unknown", lvl: 7, score: 1000 });

// The list cases: (what, bytes, taken?). Bytes behind whole entries are
// not counted (KRTRUN reads them so).
const LIST_CASES = [
    ["no entry", Buffer.alloc(0), true],
    ["one entry", list({ score: 500 }), true],
    ["ten entries", TEN, true],
    ["one entry and a part", Buffer.concat([list({ score: 500 }), noise(42)]), true],
    ["random bytes, ten entries long", noise(580), false],
    ["out of order", list({ score: 500 }, { name: "Bob", score: 600 }), false],
    ["a score of nothing", list({ score: 500 }, { name: "Bob", score: 0 }), false],
    ["a negative score", list({ score: -5 }), false],
    ["a level not its number's", list({ lvl: 2, level: "Hard", score: 500 }), false],
    ["a level the game has not", list({ lvl: 9, level: "Insane", score: 500 }), false],
    ["a country the game has not", list({ country: "Atlantis", score: 500 }), false],
    ["a name without its end", Buffer.concat([Buffer.alloc(31, 0x41), entry({ score: 500 }).subarray(31)]), false],
    ["a level without its end", Buffer.concat([entry({ score: 500 }).subarray(0, 44), Buffer.alloc(10, 0x41),
                                               entry({ score: 500 }).subarray(54)]), false],
];

// Zips made by zip -r in folder, of the trees given ({ path: bytes }):
// name -> [{ name, bytes }] as the page's choices.
function zipsOf(folder, slot) {
    const trees = {
        // (what, the tree, what is zipped)
        folder: [{ "PILOTS/ANNA": slot, "PILOTS/KRT.SCO": list({ score: 500 }) }, ["PILOTS/"]],
        mac: [{ "PILOTS/ANNA": slot, "PILOTS/.DS_Store": noise(100), "__MACOSX/PILOTS/._ANNA": noise(120),
                "__MACOSX/PILOTS/._.DS_Store": noise(120) }, ["PILOTS", "__MACOSX"]],
        macAtTop: [{ ANNA: slot, ".DS_Store": noise(100), "__MACOSX/._ANNA": noise(120) }, ["ANNA", ".DS_Store", "__MACOSX"]],
        deeper: [{ "PILOTS/ANNA": slot, "PILOTS/OLD/BOB": slot }, ["PILOTS/"]],
        programInFolder: [{ "PILOTS/ANNA": slot, "PILOTS/KRTRUN.EXE": noise(100) }, ["PILOTS/"]],
        twoFolders: [{ "PILOTS/ANNA": slot, "MORE/BOB": slot }, ["PILOTS/", "MORE/"]],
        randomListInFolder: [{ "PILOTS/ANNA": slot, "PILOTS/KRT.SCO": noise(580) }, ["PILOTS/"]],
    };
    const choices = {};
    for (const [what, [tree, zipped]] of Object.entries(trees)) {
        const top = path.join(folder, "made", what);
        fs.rmSync(top, { recursive: true, force: true });
        for (const [name, bytes] of Object.entries(tree)) {
            fs.mkdirSync(path.dirname(path.join(top, name)), { recursive: true });
            fs.writeFileSync(path.join(top, name), bytes);
        }
        execFileSync("zip", ["-q", "-r", "PILOTS.ZIP", ...zipped], { cwd: top });
        choices[what] = [{ name: "PILOTS.ZIP", bytes: fs.readFileSync(path.join(top, "PILOTS.ZIP")) }];
    }
    return choices;
}

// Every choice: the zips and each list case as a KRT.SCO of its own.
function madeChoices(folder, slot) {
    const choices = zipsOf(folder, slot);
    for (const [what, bytes] of LIST_CASES)
        choices[`list: ${what}`] = [{ name: "KRT.SCO", bytes }];
    return choices;
}

module.exports = { LIST_CASES, entry, list, madeChoices, noise };
