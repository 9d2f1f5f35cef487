// The page's DOS machine: the plain DOSBox engine in a worker, with C: filled
// from files given to it, the screen drawn on a canvas and the keyboard fed
// to it. C: is the folder c of the engine's own file system.
//
// The session batch ends every game by writing the marker SESSION.END on C:
// and waits for a key. The machine polls for the marker, hands every file of
// C: that the page did not put there to onSession, and deletes the marker.
// The files are read while no program runs, unless the visitor is quicker
// than a poll: the next KRTRUN only reads keys until a name is typed.

/* global emulators */

const DRIVE = "c";
export const MARKER = "SESSION.END";
const POLL_MS = 200;

// Every file under a node of the engine's file tree: [{ path, size }].
function filesUnder(node, prefix = "") {
    const found = [];
    for (const child of node.nodes || []) {
        const path = prefix + child.name;
        if (child.nodes === null)
            found.push({ path, size: child.size });
        else
            found.push(...filesUnder(child, path + "/"));
    }
    return found;
}

// Starts the machine. shipped and saved are lists of { path, data } for C:
// (data an exact-size Uint8Array: the engine sends its whole buffer);
// shipped ones are not handed back. Calls onSession(files) after each
// game, onCrash(message) if the engine fails. Resolves with { send, stop }.
export async function startMachine({ conf, shipped, saved, screen, onSession, onCrash }) {
    const entries = [...shipped, ...saved].map((f) => ({ path: DRIVE + "/" + f.path, contents: f.data }));
    const ours = new Set(shipped.map((f) => f.path.toUpperCase()));
    ours.add(MARKER);

    let stopped = false;
    let crashed = false;
    let engineWorker = null;
    function crash(message) {
        if (stopped || crashed)
            return;
        crashed = true;
        // Nothing more can be had from a crashed engine: its worker is ended.
        if (engineWorker !== null)
            engineWorker.terminate();
        onCrash(message);
    }

    // The library drops its worker's error events (a WebAssembly trap, an
    // abort: they carry no session), so the page listens for them itself.
    // The worker made while the engine starts is the engine's.
    const PageWorker = window.Worker;
    window.Worker = class extends PageWorker {
        constructor(...args) {
            super(...args);
            engineWorker = this;
            this.addEventListener("error", (event) => crash(event.message || "the engine failed"));
        }
    };
    let ci;
    try {
        ci = await emulators.dosboxWorker([{ dosboxConf: conf, jsdosConf: { version: "8.4.2" } }, ...entries]);
    } finally {
        window.Worker = PageWorker;
    }
    const events = ci.events();
    events.onFrameSize((width, height) => screen.resize(width, height));
    events.onFrame((rgb) => {
        if (!stopped)
            screen.frame(rgb);
    });
    // The engine's error messages carry a tag: DOSBox's own logs (LOG_...)
    // are harmless; what the engine's runtime prints when it aborts is tagged
    // panic.
    events.onMessage((type, message) => {
        if (type === "error" && String(message).startsWith("[panic]"))
            crash(String(message));
    });
    events.onExit(() => crash("the emulator ended"));

    async function keepFiles() {
        const files = [];
        for (const f of filesUnder((await ci.fsTree()).nodes.find((n) => n.name === DRIVE))) {
            if (!ours.has(f.path.toUpperCase()))
                files.push({ path: f.path, data: await ci.fsReadFile(DRIVE + "/" + f.path) });
        }
        if (stopped)
            return;
        await onSession(files);
        await ci.fsDeleteFile(DRIVE + "/" + MARKER);
    }

    (async () => {
        while (!stopped && !crashed) {
            const tree = await ci.fsTree();
            const drive = tree.nodes.find((n) => n.name === DRIVE);
            // The marker is written by one ECHO: once it holds bytes, the game
            // and KRTRUN have ended and closed their files.
            if (drive && drive.nodes.some((n) => n.name.toUpperCase() === MARKER && n.size > 0))
                await keepFiles();
            await new Promise((resolve) => setTimeout(resolve, POLL_MS));
        }
    })().catch((error) => crash(String(error && error.message || error)));

    return {
        send(key, pressed) {
            if (!stopped && !crashed)
                ci.sendKeyEvent(key, pressed);
        },
        // A crashed engine may never confirm its exit: it is given a moment,
        // then its worker is ended.
        async stop() {
            if (stopped)
                return;
            stopped = true;
            if (!crashed) {
                const moment = new Promise((resolve) => setTimeout(resolve, 2000));
                await Promise.race([ci.exit().catch(() => {}), moment]);
            }
            if (engineWorker !== null)
                engineWorker.terminate();
        },
    };
}
