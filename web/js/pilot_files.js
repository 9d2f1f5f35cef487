// Which files can be the visitor's own on C:, beside the programs: the
// game record KRT.CFG, the top-ten list KRT.SCO and the save slots, each
// under a name DOS takes as it stands. The same rule picks what "Download
// my pilots" puts in its zip and what "Load pilots" takes, so that every
// download loads again.

export const RECORD = "KRT.CFG";
export const LIST = "KRT.SCO";
// A slot, like KRT.CFG, holds the game's 65-byte record in its first 65
// bytes; KRTRUN takes a shorter one for a new pilot and deletes it.
const RECORD_BYTES = 65;
// KRTRUN makes its list empty, then writes whole 58-byte entries, ten at
// most, from its start: a list it wrote is 0 to 580 bytes long. A length
// between whole entries is taken as KRTRUN takes it, the part entry not
// counted; a longer file is none of its lists.
export const LIST_ENTRY_BYTES = 58;
const LIST_MAX_BYTES = 580;
// No file of a visitor's is near this; a zip that says otherwise is not
// unpacked.
export const MOST_BYTES = 1 << 20;
// Nor are all of them together near this: a zip of more is not unpacked
// (64 files of 1 MiB take as little as 64 KiB zipped).
export const MOST_LOAD_BYTES = 4 * MOST_BYTES;

// 8.3: up to 8 characters, a dot and up to 3 more, of those DOS allows in
// a name. Letters in either case: DOS writes them in capitals.
const NAME_CHARACTER = "[A-Z0-9!#$%&'()@^_`{}~-]";
const DOS_NAME = new RegExp(`^${NAME_CHARACTER}{1,8}(\\.${NAME_CHARACTER}{1,3})?$`);
// The devices DOS opens instead of a file of the name, whatever its type;
// EMMXXXX0 is the engine's expanded memory (a slot of that name hung KRTRUN).
const DEVICE = /^(CON|PRN|AUX|NUL|CLOCK\$|COM[1-9]|LPT[1-9]|EMMXXXX0)(\.|$)/;
// Types KRTRUN refuses as slots: a record over a program would break it.
const PROGRAM = /\.(EXE|COM|BAT|SYS)$/;

// Why a file given as name (as it came, from a zip or the visitor's
// folder) with size bytes cannot be a file of the visitor's on C:, or
// null; shipped holds the names of the page's own files on C:. Refusals
// read after the name: "ANNA.TXT is no ...".
export function refusal(name, size, shipped = new Set()) {
    if (name.endsWith("/") || name.endsWith("\\"))
        return "is a folder: the page takes files, as they lie beside KRTRUN.EXE";
    if (/[/\\]/.test(name))
        return "lies in a folder: the page takes the files at the zip's top";
    const dos = name.toUpperCase();
    if (!DOS_NAME.test(dos))
        return "is no DOS file name (up to 8 letters or digits, a dot and up to 3 more)";
    if (DEVICE.test(dos))
        return "is the name of a DOS device, not of a file";
    if (shipped.has(dos) || PROGRAM.test(dos))
        return "has the name of a program: the page brings its own programs";
    if (size > MOST_BYTES)
        return `is too large (${size} bytes) to be a pilot, a list or a record`;
    if (dos === RECORD && size < RECORD_BYTES)
        return `is no game record: KRT.CFG holds ${RECORD_BYTES} bytes, this one ${size}`;
    if (dos === LIST && size > LIST_MAX_BYTES)
        return `is no top-ten list: KRT.SCO holds at most ${LIST_MAX_BYTES} bytes, this one ${size}`;
    if (dos !== RECORD && dos !== LIST && size < RECORD_BYTES)
        return `is no save slot: a slot holds a ${RECORD_BYTES}-byte record, this file ${size} bytes`;
    return null;
}

// Of many pilots, this many are named: the status line is read out whole.
const NAMED = 4;

// What kept files are to a player: the list (when it holds an entry) and
// the pilots' slots. KRT.SCO stays empty after a game of no points.
export function describe(files) {
    const names = files.map((f) => f.path.toUpperCase());
    const slots = names.filter((p) => p !== RECORD && p !== LIST);
    const list = files.find((f) => f.path.toUpperCase() === LIST);
    const named = slots.length <= NAMED ? slots.join(", ")
        : `${slots.slice(0, NAMED).join(", ")} and ${slots.length - NAMED} more`;
    const pilots = slots.length === 0 ? null : `${slots.length} pilot${slots.length === 1 ? "" : "s"} (${named})`;
    if (list && list.data.length >= LIST_ENTRY_BYTES)
        return pilots ? `the list and ${pilots}` : "the list";
    return pilots ? `${pilots}; no list yet` : "nothing yet";
}
