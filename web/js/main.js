// The page: starts the DOS machine with the programs and the visitor's kept
// files, stores the files after each game, and runs the two buttons.
//
// The status line tells the visitor what happens; its data-state (waiting,
// loading, running, saved, crashed, failed) and data-saves (games stored
// since the page was opened) say the same to a program.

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

function tell(state, text) {
    status.dataset.state = state;
    status.dataset.saves = String(saves);
    status.textContent = text;
}

const why = (error) => (error && error.message) || String(error);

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

// What the kept files are to a player: the list and the pilots' slots.
function describe(files) {
    const slots = files.map((f) => f.path).filter((p) => !["KRT.CFG", "KRT.SCO"].includes(p.toUpperCase()));
    const list = files.some((f) => f.path.toUpperCase() === "KRT.SCO") ? ["the list"] : [];
    const pilots = slots.length === 0 ? [] : [`${slots.length} pilot${slots.length === 1 ? "" : "s"} (${slots.join(", ")})`];
    return [...list, ...pilots].join(" and ") || "nothing yet";
}

// One tab at a time runs DOS: each stores the whole of C: after a game, so
// two tabs would store over each other's pilots. A later tab waits until the
// first is closed, then starts with what that one kept. (Without the lock
// service, outside a secure context, there is no such guard.)
const LOCK = "krtrun-machine";
let waitingForTab = false;
const thisTabRuns = !navigator.locks ? Promise.resolve() : new Promise((granted) => {
    const hold = () => {
        waitingForTab = false;
        granted();
        return new Promise(() => {});
    };
    navigator.locks.request(LOCK, { ifAvailable: true }, (lock) => {
        if (lock !== null)
            return hold();
        waitingForTab = true;
        tell("waiting", "KRTRUN is open in another tab of this browser. It runs in one tab at a time, "
            + "so that no tab stores over the pilots of another: close that tab, and DOS starts here.");
        navigator.locks.request(LOCK, hold);
        return undefined;
    });
});

// Starts (presses of the buttons) are carried out one after another: two
// engines starting at once would take each other's worker. Of the presses
// that come while one is carried out, only the last is, and it forgets if
// any of them asked to.
let starts = 0;
let forgetAsked = false;
let queue = Promise.resolve();

function start({ forget = false } = {}) {
    const mine = ++starts;
    forgetAsked = forgetAsked || forget;
    if (!waitingForTab)
        tell("loading", "Starting DOS\u2026");
    queue = queue.then(() => (mine === starts ? run(mine) : undefined));
}

// Starts DOS afresh; with forget, the kept files are dropped first, once the
// old machine can no longer store any.
async function run(mine) {
    const current = () => mine === starts;
    await thisTabRuns;
    tell("loading", "Starting DOS\u2026");
    if (machine !== null) {
        const old = machine;
        machine = null;
        await old.stop();
    }
    screen.clear();
    if (!current())
        return;
    const forget = forgetAsked;
    forgetAsked = false;
    try {
        // Kept files that cannot be read are not stored over: storing
        // replaces the whole set, and they may be readable another time.
        let saved = [];
        let storable = true;
        let note = null;
        if (forget) {
            try {
                await forgetFiles();
            } catch (error) {
                note = `DOS starts afresh, but this browser would not forget what it keeps (${why(error)}).`;
            }
        } else {
            try {
                saved = await loadFiles();
            } catch (error) {
                storable = false;
                note = `This browser keeps nothing for this page (${why(error)}): your pilots last until you leave or start again.`;
            }
        }
        const drive = await fetchDrive();
        // A kept file of a shipped name (changed by hand) would replace the program.
        const shippedNames = new Set(drive.shipped.map((f) => f.path.toUpperCase()));
        saved = saved.filter((f) => !shippedNames.has(f.path.toUpperCase()));
        const started = await startMachine({
            conf: drive.conf,
            shipped: drive.shipped,
            saved,
            screen,
            onSession: async (files) => {
                if (!current())
                    return;
                if (!storable) {
                    tell("failed", note);
                    return;
                }
                try {
                    await saveFiles(files);
                    ++saves;
                    tell("saved", `Kept in this browser: ${describe(files)}.`);
                } catch (error) {
                    tell("failed", `This browser would not keep your pilots: ${why(error)}`);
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
        if (note !== null)
            tell("running", note);
        else if (forget)
            tell("running", "Your pilots and the list are forgotten. DOS starts afresh.");
        else if (saved.length > 0)
            tell("running", `DOS is running, with what you kept: ${describe(saved)}.`);
        else
            tell("running", "DOS is running. Type your name to begin.");
    } catch (error) {
        if (current())
            tell("failed", `DOS could not be started: ${why(error)}. Press \u201cStart again\u201d to try again.`);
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

// Forgetting cannot be undone, so a stray press of the button asks first.
document.getElementById("forget").addEventListener("click", () => {
    if (window.confirm("Forget your pilots and the list? They cannot be brought back."))
        start({ forget: true });
    canvas.focus();
});

start();
canvas.focus();
