// The page: starts the DOS machine with the programs and the visitor's kept
// files, stores the files after each game, and runs the two buttons.
//
// The status line tells the visitor what happens; its data-state (loading,
// running, saved, crashed, failed) and data-saves (games stored since the
// page was opened) say the same to a program.

import { attachKeyboard } from "./keyboard.js";
import { startMachine } from "./machine.js";
import { makeScreen } from "./screen.js";
import { forgetFiles, loadFiles, saveFiles } from "./store.js";

emulators.pathPrefix = new URL("engine/", document.baseURI).href;

const canvas = document.getElementById("screen");
const status = document.getElementById("status");
const screen = makeScreen(canvas);
let machine = null;
let saves = 0;
// Each start gets a number: a start overtaken by a later one gives way.
let starts = 0;

function tell(state, text) {
    status.dataset.state = state;
    status.dataset.saves = String(saves);
    status.textContent = text;
}

async function fetchOk(url) {
    const response = await fetch(url);
    if (!response.ok)
        throw new Error(`${url}: ${response.status} ${response.statusText}`);
    return response;
}

// What the page puts on C:, as listed in drive.json, and the machine's setup.
async function fetchDrive() {
    const list = await (await fetchOk("drive.json")).json();
    const shipped = await Promise.all(list.files.map(async (path) => ({
        path, data: new Uint8Array(await (await fetchOk("drive/" + path)).arrayBuffer()),
    })));
    const conf = await (await fetchOk("dosbox.conf")).text();
    return { conf, shipped };
}

async function keptFiles() {
    try {
        return await loadFiles();
    } catch (error) {
        console.warn("no kept files:", error);
        return [];
    }
}

// What the kept files are to a player: the list and the pilots' slots.
function describe(files) {
    const slots = files.map((f) => f.path).filter((p) => !["KRT.CFG", "KRT.SCO"].includes(p.toUpperCase()));
    const list = files.some((f) => f.path.toUpperCase() === "KRT.SCO") ? ["the list"] : [];
    const pilots = slots.length === 0 ? [] : [`${slots.length} pilot${slots.length === 1 ? "" : "s"} (${slots.join(", ")})`];
    return [...list, ...pilots].join(" and ") || "nothing yet";
}

// Starts DOS afresh; with forget, the kept files are dropped first, once the
// old machine can no longer store any.
async function start({ forget = false } = {}) {
    const mine = ++starts;
    const current = () => mine === starts;
    tell("loading", "Starting DOS\u2026");
    if (machine !== null) {
        const old = machine;
        machine = null;
        await old.stop();
    }
    screen.clear();
    try {
        if (forget) {
            try {
                await forgetFiles();
            } catch (error) {
                tell("failed", `This browser would not forget your pilots: ${error.message || error}`);
                return;
            }
        }
        const [drive, saved] = await Promise.all([fetchDrive(), keptFiles()]);
        const started = await startMachine({
            conf: drive.conf,
            shipped: drive.shipped,
            saved,
            screen,
            onSession: async (files) => {
                if (!current())
                    return;
                try {
                    await saveFiles(files);
                    ++saves;
                    tell("saved", `Kept in this browser: ${describe(files)}.`);
                } catch (error) {
                    tell("failed", `This browser would not keep your pilots: ${error.message || error}`);
                }
            },
            onCrash: (message) => {
                console.error("engine crash:", message);
                if (current())
                    tell("crashed", "The emulator stopped unexpectedly. Press \u201cStart again\u201d: "
                        + "your pilots from finished games are kept.");
            },
        });
        if (!current()) {
            await started.stop();
            return;
        }
        machine = started;
        if (forget)
            tell("running", "Your pilots and the list are forgotten. DOS starts afresh.");
        else if (saved.length > 0)
            tell("running", `DOS is running, with what you kept: ${describe(saved)}.`);
        else
            tell("running", "DOS is running. Type your name to begin.");
    } catch (error) {
        if (current())
            tell("failed", `DOS could not be started: ${error.message || error}`);
    }
}

attachKeyboard(canvas, (key, pressed) => {
    if (machine !== null)
        machine.send(key, pressed);
});

document.getElementById("restart").addEventListener("click", () => {
    start();
    canvas.focus();
});

document.getElementById("forget").addEventListener("click", () => {
    start({ forget: true });
    canvas.focus();
});

start();
canvas.focus();
