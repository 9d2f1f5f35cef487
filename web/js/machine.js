// The page's DOS machine: the plain DOSBox engine in a worker, with C: filled
// from files given to it, the screen drawn on a canvas and the keyboard fed
// to it. C: is the folder c of the engine's own file system.
//
// What DOS writes on C: is handed to the page as soon as the machine sees
// it: before each frame is drawn, and whenever the files of C: change in
// size. A frame is drawn only once what DOS had written before it has been
// handed over and kept, so that nothing the screen shows as kept (KRTRUN's
// list) can be lost by closing the tab.
//
// The session batch ends every game by copying the files of C: into D:\C
// (D: is the folder d, mounted for that moment only) and writing the marker
// D:\SESSION.END. The machine polls for the marker, hands every file of the
// copy that the page did not put on C: to onSession, and empties d. The copy
// is taken before the batch reads a key, so keys typed ahead cannot change
// it, and no file of C: can be taken for the marker. A file gone from C:
// goes from the page's files only so, at a game's end.

/* global emulators */

import { readScreen, withReader } from "./screen_reader.js";

const DRIVE = "c";
const ENDS = "d";
const COPY = "d/C";
// d/C must exist before the batch copies into it: the engine makes folders
// only for a file in them.
const PLACEHOLDER = ".keep";
const MARKER = "SESSION.END";
const POLL_MS = 200;
// An engine that neither starts nor fails in this time is taken for stuck.
const START_MS = 60000;
// The page's answer to the engine's sleep, and how long it is held back:
// long enough for a real sleep, short enough for keys to feel at once.
const WAKE_UP = "wc-sync-sleep";
const SLEEP_MS = 10;
// How often the text screen is read for onScreen: announced changes come
// this late, at most twice that once the screen has settled.
const READ_MS = 250;

// Every file under a node of the engine's file tree: [{ path, size }].
function filesUnder(node, prefix = "") {
    const found = [];
    for (const child of (node && node.nodes) || []) {
        const path = prefix + child.name;
        if (child.nodes === null)
            found.push({ path, size: child.size });
        else
            found.push(...filesUnder(child, path + "/"));
    }
    return found;
}

// The page's own Worker: while the engine starts, another stands in its
// place, to know the engine's worker (this module is loaded before that).
export const PAGE_WORKER = window.Worker;

const folder = (tree, name) => tree.nodes.find((n) => n.name === name);

// Runs in the engine's worker, before the engine's own script: answers the
// page's { krtFiles: id, skip } with the files at the top of C: but those
// named in skip (in capitals), all read at one moment, while DOS stands
// still (the engine's file calls throw in the worker for a file gone
// between a look and a read). Its answers carry no name, which the engine's
// messages do.
function answerForFiles() {
    self.addEventListener("message", (event) => {
        const ask = event.data;
        if (!ask || ask.krtFiles === undefined)
            return;
        const files = [];
        try {
            const FS = self.Module.FS;
            const root = "/home/web_user/c";
            for (const name of FS.readdir(root)) {
                const path = root + "/" + name;
                if (name !== "." && name !== ".." && !ask.skip.includes(name.toUpperCase())
                        && FS.isFile(FS.stat(path).mode))
                    files.push({ path: name, data: FS.readFile(path) });
            }
        } catch (error) {
            self.postMessage({ krtFiles: ask.krtFiles, error: String(error) });
            return;
        }
        self.postMessage({ krtFiles: ask.krtFiles, files }, files.map((f) => f.data.buffer));
    });
}

function sameBytes(a, b) {
    if (a.length !== b.length)
        return false;
    for (let i = 0; i < a.length; ++i) {
        if (a[i] !== b[i])
            return false;
    }
    return true;
}

// Starts the machine. shipped and saved are lists of { path, data } for C:
// (data an exact-size Uint8Array: the engine sends its whole buffer);
// shipped ones are not handed back. Calls onWrite(files) with the files at
// the top of C: that DOS wrote anew or changed (and waits for the promise
// it returns before the screen shows more), onSession(files) after each
// game with them all, onCrash(message) if the engine fails once running;
// never two of the first two at once; onScreen(screen) with the text screen
// (screen_reader.js) as it is read while DOS runs (null when it cannot be
// read). Resolves with { send, pause, resume, paused, stop }; rejects if the
// engine fails or hangs while starting.
export async function startMachine({ conf, shipped, saved, screen, onWrite, onSession, onCrash,
                                     onScreen = () => {} }) {
    const ours = new Set(shipped.map((f) => f.path.toUpperCase()));
    // The page's files at the top of C: as last handed over, by name.
    let known = new Map(saved.filter((f) => !f.path.includes("/")).map((f) => [f.path, f.data.slice()]));
    const entries = [...shipped, ...saved].map((f) => ({ path: DRIVE + "/" + f.path, contents: f.data }));
    entries.push({ path: COPY + "/" + PLACEHOLDER, contents: new Uint8Array(0) });

    let started = false;
    let stopped = false;
    let crashed = false;
    let engineWorker = null;
    let readerUrl = null;
    let failStart;
    const startFailed = new Promise((resolve, reject) => {
        failStart = reject;
    });
    function crash(message) {
        if (stopped || crashed)
            return;
        crashed = true;
        // Nothing more can be had from a crashed engine: its worker is ended.
        if (engineWorker !== null)
            engineWorker.terminate();
        if (started)
            onCrash(message);
        else
            failStart(new Error(message));
    }

    // The library drops its worker's error events (a WebAssembly trap, an
    // abort: they carry no session), so the page listens for them itself.
    // The worker made while the engine starts is the engine's; the caller
    // starts one machine at a time, so no other start replaces Worker
    // meanwhile.
    // The questions for C:'s files asked of the engine's worker, by number.
    const filesAsked = new Map();
    let filesAskedCount = 0;
    const PageWorker = PAGE_WORKER;
    window.Worker = class extends PageWorker {
        // With the answers for C:'s files before the engine's script, and
        // the screen's reader behind it.
        constructor(url, ...rest) {
            const withIt = withReader(url, `(${answerForFiles})();\n`);
            super(withIt, ...rest);
            readerUrl = withIt;
            engineWorker = this;
            this.addEventListener("message", (event) => {
                const answer = event.data;
                if (answer && answer.krtFiles !== undefined && filesAsked.has(answer.krtFiles)) {
                    filesAsked.get(answer.krtFiles)(answer);
                    filesAsked.delete(answer.krtFiles);
                }
            });
            this.addEventListener("error", (event) => crash(event.message || "the engine failed"));
        }

        // The engine's worker sleeps by asking the page to wake it (a message
        // each way), and asks again at once while its time has not come: a
        // machine with nothing to do would keep a core busy passing messages.
        // Held back a moment, the answer makes the sleep a real one; DOSBox
        // then runs the milliseconds it owes in one go.
        postMessage(message, transfer) {
            if (message && message.name === WAKE_UP)
                setTimeout(() => super.postMessage(message), SLEEP_MS);
            else if (transfer === undefined)
                super.postMessage(message);
            else
                super.postMessage(message, transfer);
        }
    };
    let ci;
    let timer;
    try {
        const stuck = new Promise((resolve, reject) => {
            timer = setTimeout(() => reject(new Error(`the emulator did not start within ${START_MS / 1000} s`)), START_MS);
        });
        ci = await Promise.race([
            emulators.dosboxWorker([{ dosboxConf: conf, jsdosConf: { version: "8.4.2" } }, ...entries]),
            startFailed, stuck]);
    } catch (error) {
        crashed = true;
        if (engineWorker !== null)
            engineWorker.terminate();
        throw error;
    } finally {
        clearTimeout(timer);
        window.Worker = PageWorker;
    }
    started = true;
    const events = ci.events();
    events.onFrameSize((width, height) => screen.resize(width, height));
    // The engine reuses its frame's buffer: a frame held back is a copy.
    let held = null;
    let drawing = false;
    events.onFrame((rgb) => {
        if (stopped || rgb === null)
            return;
        held = rgb.slice();
        if (!drawing)
            drawHeld().catch((error) => crash(String(error && error.message || error)));
    });
    // The engine's error messages carry a tag: DOSBox's own logs (LOG_...)
    // are harmless; what the engine's runtime prints when it aborts is tagged
    // panic.
    events.onMessage((type, message) => {
        if (type === "error" && String(message).startsWith("[panic]"))
            crash(String(message));
    });
    events.onExit(() => crash("the emulator ended"));

    // Questions about the engine's files are asked one after another: two
    // file trees asked for at once get one answer, and what is handed over
    // must not cross what a game's end stores.
    let asking = Promise.resolve();
    function exclusive(work) {
        const done = asking.then(work);
        asking = done.catch(() => {});
        return done;
    }

    // The page's files at the top of C: in the file tree.
    const topFiles = (tree) => ((folder(tree, DRIVE) || {}).nodes || [])
        .filter((n) => n.nodes === null && !ours.has(n.name.toUpperCase()));
    const sizesKnown = (tree) => topFiles(tree).every((f) => known.has(f.name) && known.get(f.name).length === f.size);

    // The page's files at the top of C: now: [{ path, data }].
    function filesOfC() {
        return new Promise((resolve, reject) => {
            const id = ++filesAskedCount;
            filesAsked.set(id, (answer) => (answer.error ? reject(new Error(answer.error)) : resolve(answer.files)));
            engineWorker.postMessage({ krtFiles: id, skip: [...ours] });
        });
    }

    // Hands over what DOS wrote on C: since the last time.
    async function handOver() {
        const changed = (await filesOfC()).filter((f) => !known.has(f.path) || !sameBytes(known.get(f.path), f.data));
        if (changed.length === 0)
            return;
        await onWrite(changed.map((f) => ({ path: f.path, data: f.data.slice() })));
        for (const f of changed)
            known.set(f.path, f.data);
    }

    // Each frame is drawn after what DOS wrote before it is kept; frames
    // that come meanwhile give way to the latest.
    async function drawHeld() {
        drawing = true;
        try {
            while (held !== null && !stopped) {
                const frame = held;
                held = null;
                await exclusive(handOver);
                if (!stopped)
                    screen.frame(frame);
            }
        } finally {
            drawing = false;
        }
    }

    // d is not mounted now, so DOS cannot change what is read here. The
    // copy is the page's files now; what C: holds beyond it (keys typed
    // ahead) is handed over after it.
    async function keepFiles(ends) {
        const copy = filesUnder(folder(ends, "C")).filter((f) => f.path !== PLACEHOLDER);
        const files = [];
        for (const f of copy) {
            if (!ours.has(f.path.toUpperCase()))
                files.push({ path: f.path, data: await ci.fsReadFile(COPY + "/" + f.path) });
        }
        if (stopped)
            return;
        await onSession(files.map((f) => ({ path: f.path, data: f.data.slice() })));
        known = new Map(files.filter((f) => !f.path.includes("/")).map((f) => [f.path, f.data]));
        for (const f of copy)
            await ci.fsDeleteFile(COPY + "/" + f.path);
        await ci.fsDeleteFile(ENDS + "/" + MARKER);
        await handOver();
    }

    (async () => {
        while (!stopped && !crashed) {
            await exclusive(async () => {
                const tree = await ci.fsTree();
                const ends = folder(tree, ENDS);
                // The marker is written by one ECHO: once it holds bytes, the
                // copy is whole.
                if (ends && ends.nodes.some((n) => n.name.toUpperCase() === MARKER && n.size > 0))
                    await keepFiles(ends);
                else if (!sizesKnown(tree))
                    await handOver();
            });
            await new Promise((resolve) => setTimeout(resolve, POLL_MS));
        }
    })().catch((error) => crash(String(error && error.message || error)));

    let paused = false;
    (async () => {
        while (!stopped && !crashed) {
            if (!paused && engineWorker !== null) {
                const seen = await readScreen(engineWorker);
                if (!stopped && !crashed)
                    onScreen(seen);
            }
            await new Promise((resolve) => setTimeout(resolve, READ_MS));
        }
    })();

    return {
        send(key, pressed) {
            if (!stopped && !crashed)
                ci.sendKeyEvent(key, pressed);
        },
        // A paused engine runs no DOS, but still answers for its files.
        pause() {
            if (!stopped && !crashed && !paused) {
                paused = true;
                ci.pause();
            }
        },
        resume() {
            if (!stopped && !crashed && paused) {
                paused = false;
                ci.resume();
            }
        },
        get paused() {
            return paused;
        },
        // What is being handed over is kept first. A crashed engine may
        // never answer or confirm its exit: it is given a moment, then its
        // worker is ended.
        async stop() {
            if (stopped)
                return;
            stopped = true;
            if (!crashed) {
                const moment = () => new Promise((resolve) => setTimeout(resolve, 2000));
                await Promise.race([asking, moment()]);
                await Promise.race([ci.exit().catch(() => {}), moment()]);
            }
            if (engineWorker !== null)
                engineWorker.terminate();
            if (readerUrl !== null)
                URL.revokeObjectURL(readerUrl);
        },
    };
}
