// The page: starts the DOS machine with the programs and the visitor's kept
// files, stores the files after each game, and runs the buttons.
//
// The status line tells the visitor what happens; its data-state (waiting,
// loading, running, saved, refused, crashed, failed), data-saves (games
// stored since the page was opened), data-engine (none, running, paused)
// and data-storing (yes while what DOS wrote is being stored) say the same
// to a program.

import { attachKeyboard } from "./keyboard.js";
import { startMachine } from "./machine.js";
import { keptForGood } from "./kept_for_good.js";
import { describe } from "./pilot_files.js";
import { keepOffline } from "./offline.js";
import { attachPilotButtonsOnUse } from "./pilots_on_use.js";
import { makeScreen } from "./screen.js";
import { attachScreenText } from "./screen_text.js";
import { enterFullscreen, fitScreen } from "./screen_fit.js";
import { attachSoftKeyboard } from "./soft_keyboard.js";
import { storingStatus } from "./storing_status.js";
import { forgetFiles, loadFiles, putFiles, saveFiles } from "./store.js";

emulators.pathPrefix = new URL("engine/", document.baseURI).href;

const canvas = document.getElementById("screen");
const box = document.getElementById("screen-box");
const status = document.getElementById("status");
const screen = makeScreen(canvas);
const screenText = attachScreenText(document.getElementById("screen-text"), document.getElementById("screen-said"));
let machine = null;
let saves = 0;
// The visitor's files as last kept or loaded: what "Download my pilots" gives.
let kept = [];

function showEngine() {
    status.dataset.engine = machine === null ? "none" : machine.paused ? "paused" : "running";
}

function tell(state, text) {
    status.dataset.state = state;
    status.dataset.saves = String(saves);
    status.textContent = text;
    showEngine();
}

// A word on what a button did, the machine's state as it was (a refusal
// told earlier is over).
function note(text) {
    tell(status.dataset.state === "refused" ? "running" : status.dataset.state, text);
}

const why = (error) => (error && error.message) || String(error);

// What the page tells when the browser would not store the visitor's files:
// they are still in the page, and the download takes them.
const notKept = (error) => `This browser would not keep your pilots (${
    error && error.name === "QuotaExceededError" ? "its storage for this page is full" : why(error)}): `
    + "press \u201cDownload my pilots\u201d to take them with you before you leave.";

async function fetchOk(url) {
    const response = await fetch(url);
    if (!response.ok)
        throw new Error(`${url}: ${response.status} ${response.statusText}`);
    return response;
}

async function driveList() {
    return (await (await fetchOk("drive.json")).json()).files;
}

// What the page puts on C:, as listed in drive.json, and the machine's setup.
async function fetchDrive() {
    const shipped = await Promise.all((await driveList()).map(async (path) => ({
        path, data: new Uint8Array(await (await fetchOk("drive/" + path)).arrayBuffer()),
    })));
    const conf = await (await fetchOk("dosbox.conf")).text();
    return { conf, shipped };
}

// The engine's own files, fetched again by each start: a start that could
// not have them (offline, say) must not stop the machine that runs. Read
// whole, so that a cache on the way keeps them for the engine's fetch.
async function engineAtHand() {
    for (const name of ["wdosbox.js", "wdosbox.wasm"])
        await (await fetchOk("engine/" + name)).arrayBuffer();
}

// What DOS wrote is stored at once; meanwhile the status line says so (and
// the screen shows nothing newer: see machine.js).
const whileStoring = storingStatus(status);

const shippedNames = async () => new Set((await driveList()).map((path) => path.toUpperCase()));

// Keys typed while DOS starts are held, and typed once it runs, a key
// event at a time: given at once, more than a line of them would overflow
// the keyboard's buffer before DOS reads it. A held key's repeats are not
// held (the engine takes a key held once), so that the bound never keeps
// a key's let-go out. Those of a tab that waits for another are not: that
// wait may last any time.
const early = [];
const EARLY_MAX = 512;
const EARLY_GAP_MS = 20;
const earlyDown = new Set();
let typingEarly = false;

function sendKey(key, pressed) {
    if (machine !== null && !typingEarly) {
        machine.send(key, pressed);
        return;
    }
    if (waitingForTab || pressed === earlyDown.has(key) || (pressed && early.length >= EARLY_MAX))
        return;
    if (pressed)
        earlyDown.add(key);
    else
        earlyDown.delete(key);
    early.push([key, pressed]);
}

// Keys typed meanwhile join the end of the queue. A machine started
// again takes the rest.
async function typeEarly() {
    if (typingEarly)
        return;
    typingEarly = true;
    while (early.length > 0 && machine !== null) {
        const [key, pressed] = early.shift();
        machine.send(key, pressed);
        await new Promise((resolve) => setTimeout(resolve, EARLY_GAP_MS));
    }
    typingEarly = false;
    if (early.length === 0)
        earlyDown.clear();
}

// A hidden tab's machine is paused: nobody watches it, and it would keep
// the processor busy for nothing.
function followVisibility() {
    if (machine !== null) {
        if (document.hidden)
            machine.pause();
        else
            machine.resume();
    }
    showEngine();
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
// that come while one is carried out, only the last is; it forgets if any
// of them asked to, and brings the files of every load asked since the
// last forget.
let starts = 0;
// Forgets carried out; one asked for holds the running machine's stores
// back until it is carried out, or could not be (that machine goes on).
let forgets = 0;
// The start whose machine runs: it tells of its games, also while a later
// start is being tried.
let live = 0;
let forgetAsked = false;
const loadAsked = new Map();
// A zip's entries of a Mac's own, left out of the last load: told once it runs.
let leftOut = [];
let queue = Promise.resolve();

// A forget or a load asked in a tab that waits would be carried out only
// once the other tab is closed, over the games that one kept meanwhile.
function refusedWhileWaiting() {
    if (waitingForTab)
        tell("waiting", "KRTRUN runs in another tab of this browser: forget or load pilots there, or close that tab "
            + "and do it here once DOS starts. Nothing was forgotten or loaded.");
    return waitingForTab;
}

function start({ forget = false, load = [], left = [] } = {}) {
    if ((forget || load.length > 0) && refusedWhileWaiting())
        return;
    const mine = ++starts;
    if (load.length > 0)
        leftOut = left;
    if (forget) {
        forgetAsked = true;
        loadAsked.clear();
    }
    for (const f of load)
        loadAsked.set(f.path, f);
    if (!waitingForTab)
        tell("loading", "Starting DOS\u2026");
    queue = queue.then(() => (mine === starts ? run(mine) : undefined));
}

// Starts DOS afresh; with forget, the kept files are dropped first, once the
// old machine can no longer store any; loaded files are then stored over
// the kept ones of their names.
async function run(mine) {
    const current = () => mine === starts;
    await thisTabRuns;
    tell("loading", "Starting DOS\u2026");
    // What replaces the machine is had first.
    let drive;
    try {
        drive = await fetchDrive();
        if (machine !== null)
            await engineAtHand();
    } catch (error) {
        if (!current())
            return;
        forgetAsked = false;
        loadAsked.clear();
        if (machine !== null)
            tell("running", `DOS could not be started again (${why(error)}): nothing was forgotten or loaded, and DOS goes on as it was.`);
        else
            tell("failed", `DOS could not be started: ${why(error)}. Press \u201cStart again\u201d to try again.`);
        return;
    }
    if (machine !== null) {
        const old = machine;
        machine = null;
        await old.stop();
    }
    screen.clear();
    if (!current())
        return;
    const forget = forgetAsked;
    if (forget)
        ++forgets;
    const load = [...loadAsked.values()];
    forgetAsked = false;
    loadAsked.clear();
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
        // A kept file of a shipped name (changed by hand) would replace the program.
        const shippedSet = new Set(drive.shipped.map((f) => f.path.toUpperCase()));
        saved = saved.filter((f) => !shippedSet.has(f.path.toUpperCase()));
        if (load.length > 0) {
            const byName = new Map(saved.map((f) => [f.path.toUpperCase(), f]));
            for (const f of load)
                byName.set(f.path, f);
            saved = [...byName.values()];
            if (storable) {
                try {
                    await saveFiles(saved);
                } catch (error) {
                    note = `This browser would not keep what you loaded (${why(error)}): it lasts until you leave or start again.`;
                }
            }
        }
        // The engine takes the buffers it is given away from the page: what
        // is said of them is said first.
        const keeping = saved.map((f) => ({ path: f.path, data: f.data.slice() }));
        const what = { saved: describe(saved), loaded: describe(load) };
        const forgetsBefore = forgets;
        const forgotten = () => forgets !== forgetsBefore || forgetAsked;
        const shown = () => live === mine || current();
        const started = await startMachine({
            conf: drive.conf,
            shipped: drive.shipped,
            saved,
            screen,
            onScreen: screenText,
            // Stored even for a machine being replaced, unless to forget.
            onWrite: async (files) => {
                if (forgotten())
                    return;
                const byName = new Map(kept.map((f) => [f.path, f]));
                for (const f of files)
                    byName.set(f.path, f);
                kept = [...byName.values()];
                if (!storable)
                    return;
                try {
                    await whileStoring(() => putFiles(files));
                } catch (error) {
                    if (shown())
                        tell("failed", notKept(error));
                }
            },
            // A machine being replaced is stopped before the next loads
            // what is kept: its last game is kept for that one.
            onSession: async (files) => {
                if (forgotten())
                    return;
                kept = files;
                if (!storable) {
                    if (shown())
                        tell("failed", note);
                    return;
                }
                try {
                    await whileStoring(() => saveFiles(files));
                    const lasting = await keptForGood();
                    ++saves;
                    if (shown())
                        tell("saved", lasting ? `Kept in this browser: ${describe(files)}.`
                            : `Kept for now: ${describe(files)}. This browser may forget them.`);
                } catch (error) {
                    if (shown())
                        tell("failed", notKept(error));
                }
            },
            onCrash: (message) => {
                console.error("engine crash:", message);
                if (shown())
                    tell("crashed", "The emulator stopped unexpectedly. Press \u201cStart again\u201d: "
                        + "your pilots from finished games are kept.");
            },
        });
        if (!current()) {
            await started.stop();
            return;
        }
        machine = started;
        live = mine;
        kept = keeping;
        typeEarly();
        followVisibility();
        if (note !== null)
            tell("running", note);
        else if (load.length > 0)
            tell("running", `Loaded ${what.loaded}. DOS starts afresh with what this browser keeps: ${what.saved}.`
                + (leftOut.length === 0 ? "" : ` Left out, as a Mac's own records of the files: ${leftOut.slice(0, 4).join(", ")}`
                   + (leftOut.length > 4 ? ` and ${leftOut.length - 4} more.` : ".")));
        else if (forget)
            tell("running", "Your pilots and the list are forgotten. DOS starts afresh.");
        else if (saved.length > 0)
            tell("running", `DOS is running, with what you kept: ${what.saved}.`);
        else
            tell("running", "DOS is running. Type your name to begin.");
    } catch (error) {
        if (current())
            tell("failed", `DOS could not be started: ${why(error)}. Press \u201cStart again\u201d to try again.`);
    }
}

attachKeyboard(canvas, sendKey);
attachSoftKeyboard(document.getElementById("soft-keys"), box, sendKey);
document.addEventListener("visibilitychange", followVisibility);
fitScreen({ main: document.querySelector("main"), box, canvas, buttons: document.querySelector(".buttons") });

// The screen says when it does not have the keys.
function showFocus() {
    box.classList.toggle("typing", box.contains(document.activeElement));
}
box.addEventListener("focusin", showFocus);
box.addEventListener("focusout", () => setTimeout(showFocus));

document.getElementById("restart").addEventListener("click", () => {
    start();
    canvas.focus();
});

const fullscreen = document.getElementById("fullscreen");
fullscreen.hidden = !box.requestFullscreen;
fullscreen.addEventListener("click", () => {
    enterFullscreen(box, canvas).catch((error) => note(`This browser would not show DOS in fullscreen: ${why(error)}`));
});

attachPilotButtonsOnUse({
    downloadButton: document.getElementById("download-pilots"),
    loadButton: document.getElementById("load-pilots"),
    chooser: document.getElementById("load-files"),
    // A tab that waits for another has run no machine yet: the store has them.
    keptFiles: async () => (machine === null && kept.length === 0 ? loadFiles() : kept),
    shippedNames,
    note,
    refuse: (text) => tell("refused", text),
    bringIn: (files, left = []) => {
        start({ load: files, left });
        canvas.focus();
    },
});

// Forgetting cannot be undone, so a stray press of the button asks first.
document.getElementById("forget").addEventListener("click", () => {
    if (!refusedWhileWaiting() && window.confirm("Forget your pilots and the list? They cannot be brought back."))
        start({ forget: true });
    canvas.focus();
});

start();
canvas.focus();
showFocus();
keepOffline(status, () => machine !== null);
