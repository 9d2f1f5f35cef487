// The buttons "Download my pilots" and "Load pilots": the visitor's kept
// files out of the browser as a zip that unzips beside KRTRUN.EXE on a
// real PC, and such a zip (or the files themselves) back in.

import { listRefusal } from "./list_file.js";
import { LIST, MOST_LOAD_BYTES, describe, refusal } from "./pilot_files.js";
import { RefusedZip, pack, unpack } from "./pilots_zip.js";

export const ZIP_NAME = "PILOTS.ZIP";

// Hands the browser PILOTS.ZIP of the kept files (path, data) that a load
// would take back. Resolves with { zipped, left }: the files in it and
// those left out (none that KRTRUN leaves on C:).
export async function offerDownload(files, shipped) {
    const zipped = files.filter((f) => refusal(f.path, f.data.length, shipped) === null);
    const zip = await pack(zipped.map((f) => ({ path: f.path.toUpperCase(), data: f.data })));
    const url = URL.createObjectURL(new Blob([zip], { type: "application/zip" }));
    const link = document.createElement("a");
    link.href = url;
    link.download = ZIP_NAME;
    document.body.append(link);
    link.click();
    link.remove();
    // The download has its own hold on the data by then.
    setTimeout(() => URL.revokeObjectURL(url), 60000);
    return { zipped, left: files.filter((f) => !zipped.includes(f)) };
}

// How a zip starts: "PK" and 3, 4 (its first file) or 5, 6 (no file). Not
// "PK" alone: a list whose best pilot is called PK starts so too.
const ZIP_STARTS = [[0x50, 0x4b, 0x03, 0x04], [0x50, 0x4b, 0x05, 0x06]];
// Of a long list of refusals, this many are told.
const TOLD = 4;

async function isZip(file) {
    if (/\.zip$/i.test(file.name))
        return true;
    const start = new Uint8Array(await file.slice(0, 4).arrayBuffer());
    return ZIP_STARTS.some((magic) => magic.every((byte, i) => start[i] === byte));
}

// What a Mac adds to a zip it makes: its own records of each file, and
// of the folder's view. They are nobody's pilots.
const isMacs = (name) => name.startsWith("__MACOSX/") || /(^|\/)\.DS_Store$/.test(name);

// A zip's members as the page takes them: without a Mac's own entries,
// and, when all the rest lie in one folder at its top (zip -r PILOTS.ZIP
// PILOTS/, or a folder compressed), that folder's files at the top. A
// member deeper in still lies in a folder, and is refused as such.
// Returns { members, left }: left names the Mac's entries.
export function fromTopFolder(members) {
    const left = members.filter((m) => isMacs(m.name)).map((m) => m.name);
    let rest = members.filter((m) => !isMacs(m.name));
    const first = rest.length > 0 ? rest[0].name : "";
    const top = first.includes("/") ? first.slice(0, first.indexOf("/") + 1) : null;
    // "../", "./" and "/" lead out of the zip, as no folder's name does.
    if (top === "/" || top === "./" || top === "../")
        return { members: rest, left };
    if (top !== null && rest.every((m) => m.name.startsWith(top)))
        rest = rest.filter((m) => m.name !== top).map((m) => ({ ...m, name: m.name.slice(top.length) }));
    return { members: rest, left };
}

// The files chosen (File objects): a zip is unpacked, any other file
// taken as it is. Resolves with { files: [{ path, data }], left: [name,
// ...] } (names in capitals; left: a Mac's entries of a zip, not taken)
// or, when any of them cannot be a file of the visitor's, with
// { refused: [why, ...] }, each naming the file (the first few of many):
// then nothing is taken.
export async function readChosen(chosen, shipped) {
    const found = [];
    const refused = [];
    const left = [];
    for (const file of chosen) {
        if (await isZip(file)) {
            if (file.size > MOST_LOAD_BYTES) {
                refused.push(`${file.name} is too large (${file.size} bytes) to be a zip of pilots`);
                continue;
            }
            try {
                const taken = fromTopFolder(await unpack(new Uint8Array(await file.arrayBuffer())));
                for (const m of taken.members)
                    found.push({ ...m, where: `${m.name} in ${file.name}` });
                left.push(...taken.left.map((name) => `${name} in ${file.name}`));
            } catch (error) {
                if (!(error instanceof RefusedZip))
                    throw error;
                refused.push(`${file.name} ${error.message}`);
            }
        } else {
            found.push({ name: file.name, size: file.size, file, where: file.name });
        }
    }
    const seen = new Set();
    for (const f of found) {
        let why = refusal(f.name, f.size, shipped);
        if (why === null && f.name.toUpperCase() === LIST) {
            f.data = f.data || new Uint8Array(await f.file.arrayBuffer());
            why = listRefusal(f.data);
        }
        if (why !== null)
            refused.push(`${f.where} ${why}`);
        else if (seen.has(f.name.toUpperCase()))
            refused.push(`${f.where}: a file of that name comes twice`);
        seen.add(f.name.toUpperCase());
    }
    if (found.length === 0 && refused.length === 0)
        refused.push(`${chosen.map((f) => f.name).join(", ") || "The choice"} holds no file`);
    if (refused.length > TOLD)
        return { refused: [...refused.slice(0, TOLD), `and ${refused.length - TOLD} more that cannot be loaded either`] };
    if (refused.length > 0)
        return { refused };
    const files = [];
    for (const f of found)
        files.push({ path: f.name.toUpperCase(), data: f.data || new Uint8Array(await f.file.arrayBuffer()) });
    return { files, left };
}

const why = (error) => (error && error.message) || String(error);
const names = (files) => files.map((f) => f.path.toUpperCase()).join(", ");

// Runs the two buttons (the file chooser is the load button's). keptFiles()
// resolves with the files kept now, shippedNames() with the names of the
// page's files on C:; note(text) and refuse(text) tell the visitor;
// bringIn(files, left) starts DOS again with files loaded over the kept
// ones (left: the names of a zip's entries not taken, to be told).
// Loading replaces kept files of the same names, so it asks first when it
// would; what cannot be a pilot, list or record is refused, and then
// nothing at all is loaded.
export function attachPilotButtons({ downloadButton, loadButton, chooser, keptFiles, shippedNames, note, refuse,
                                     bringIn }) {
    downloadButton.addEventListener("click", async () => {
        try {
            const files = await keptFiles();
            if (files.length === 0) {
                note("No pilot is kept yet: keep a game first, then download your pilots.");
                return;
            }
            const { zipped, left } = await offerDownload(files, await shippedNames());
            note(`${ZIP_NAME} holds ${describe(zipped)}: unzip it into the game's directory on your PC, `
                + "beside KRTRUN.EXE." + (left.length === 0 ? "" : ` Left out, as no slot, list or record: ${names(left)}.`));
        } catch (error) {
            note(`The pilots could not be packed: ${why(error)}`);
        }
    });

    loadButton.addEventListener("click", () => chooser.click());
    chooser.addEventListener("change", async () => {
        const chosen = [...chooser.files];
        chooser.value = "";
        if (chosen.length === 0)
            return;
        let result;
        try {
            result = await readChosen(chosen, await shippedNames());
        } catch (error) {
            refuse(`Nothing was loaded: the files could not be read (${why(error)}).`);
            return;
        }
        if (result.refused) {
            refuse(`Nothing was loaded: ${result.refused.join("; ")}.`);
            return;
        }
        const kept = await keptFiles().catch(() => []);
        const replaced = result.files.filter((f) => kept.some((k) => k.path.toUpperCase() === f.path));
        if (replaced.length > 0 && !window.confirm(`Replace ${names(replaced)}, which this browser keeps, `
                + "with the files loaded? DOS starts again with them.")) {
            note("Nothing was loaded.");
            return;
        }
        bringIn(result.files, result.left);
    });
}
