// Whether the bytes of a KRT.SCO can be a top-ten list the programs wrote:
// whole 58-byte entries, best first, each a pilot's name, a country and a
// level as KRTRUN writes them. A file of random bytes of a list's length
// would otherwise replace the visitor's list, and KRTTOP would show it.

export const ENTRY_BYTES = 58;
const MOST_ENTRIES = 10;

// The texts an entry can hold: KRTRUN writes the level of the game's level
// number, and "Unknown" for a number it has no name for.
const COUNTRIES = ["Libya", "Vietnam", "East Germany", "Unknown"];
const LEVELS = ["Very Easy", "Easy", "Medium", "Hard", "Very Hard"];
const UNKNOWN = "Unknown";

// The entry's fields: [offset, bytes]; the score is signed 16-bit at 56.
const NAME = [0, 31];
const COUNTRY = [31, 13];
const LEVEL = [44, 10];
const LVL_AT = 55;
const SCORE_AT = 56;

// The text of a field up to its first zero byte, or null when the field
// holds none (a text runs into the next field).
function text(entry, [at, bytes]) {
    const field = entry.subarray(at, at + bytes);
    const end = field.indexOf(0);
    return end < 0 ? null : String.fromCharCode(...field.subarray(0, end));
}

// Why data cannot be a list, read after "KRT.SCO ", or null. Bytes behind
// the last whole entry are taken as KRTRUN takes them: not counted.
export function listRefusal(data) {
    const view = new DataView(data.buffer, data.byteOffset, data.byteLength);
    const count = Math.min(Math.floor(data.length / ENTRY_BYTES), MOST_ENTRIES);
    let above = Infinity;
    for (let n = 0; n < count; ++n) {
        const entry = data.subarray(n * ENTRY_BYTES, (n + 1) * ENTRY_BYTES);
        const place = `entry ${n + 1}`;
        const level = text(entry, LEVEL);
        const lvl = entry[LVL_AT];
        const score = view.getInt16(n * ENTRY_BYTES + SCORE_AT, true);
        if (text(entry, NAME) === null)
            return `is no top-ten list: the pilot's name of ${place} does not end within its field`;
        if (!COUNTRIES.includes(text(entry, COUNTRY)))
            return `is no top-ten list: ${place} names no country the game has`;
        if (level !== (lvl < LEVELS.length ? LEVELS[lvl] : UNKNOWN))
            return `is no top-ten list: ${place} names no level the game has`;
        // KRTRUN ranks only a game of points, best first.
        if (score <= 0)
            return `is no top-ten list: ${place} has a score of ${score}, and the list holds only games of points`;
        if (score > above)
            return `is no top-ten list: ${place} scores more than the one above it`;
        above = score;
    }
    return null;
}
