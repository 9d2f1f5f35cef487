// Runs one DOSBox-X session headless in Node, for the test bench:
//   node dosboxx_run.js JOB
// JOB is a JSON file: conf (DOSBox-X config text, whose [autoexec] mounts
// the folder root as C:, waits for the file start, then runs the batch),
// drive (a host folder whose files and folders go into root), readonly
// (paths on C: to make unwritable), start, marker and out. Once the file
// marker shows up on C:, every file on C: is copied into out and the
// session stops. The emulator never ends by itself: its
// EXIT does not stop it.
//
// Exit status: 0 done; 70 the emulator engine itself crashed (worth a
// fresh session); anything else is a fault of ours.
"use strict";

// A crash report names the engine functions all the way down.
Error.stackTraceLimit = 50;

const fs = require("fs");
const path = require("path");

const ENGINE_CRASH = 70;

// The engine pauses to let Node run (take messages, draw frames) whenever 24
// ms of Date.now() have passed since its last pause. A pause can land inside
// DOS code that does not survive it (its shell's CLS, the closing of a
// finished program's files), and the engine crashes: the busier the machine,
// the more often. Headless, nothing needs pauses that often: Date.now() runs
// 50 times slower here, from the real time at start, so the engine pauses
// about every 1.2 s. The emulation keeps its time by performance.now().
const CLOCK_SLOWDOWN = 50;
const realNow = Date.now;
const startedAt = realNow();
Date.now = () => startedAt + Math.floor((realNow() - startedAt) / CLOCK_SLOWDOWN);
const POLL_MS = 50;

function crashed(error) {
    const engine = error instanceof WebAssembly.RuntimeError;
    process.stderr.write((engine ? "DOSBox-X engine crashed: " : "") + (error && error.stack || error) + "\n");
    process.exit(engine ? ENGINE_CRASH : 1);
}
process.on("uncaughtException", crashed);
process.on("unhandledRejection", crashed);

// Every file and folder under the host folder root, as paths in the folder
// into of the session's file system.
function hostTree(root, into, rel = "", tree = { files: [], folders: [into] }) {
    for (const entry of fs.readdirSync(path.join(root, rel), { withFileTypes: true })) {
        const name = rel ? rel + "/" + entry.name : entry.name;
        if (entry.isDirectory()) {
            tree.folders.push(into + "/" + name);
            hostTree(root, into, name, tree);
        } else {
            // An exact-size copy: the library sends .buffer, and a Buffer from
            // readFileSync may be a slice of a bigger pool.
            const contents = new Uint8Array(fs.readFileSync(path.join(root, name)));
            tree.files.push({ path: into + "/" + name, contents });
        }
    }
    return tree;
}

// Every file under a node of the session's file system tree, with its size.
function dosFiles(node, rel = "") {
    const found = [];
    for (const child of node.nodes || []) {
        const name = rel ? rel + "/" + child.name : child.name;
        if (child.nodes !== null)
            found.push(...dosFiles(child, name));
        else
            found.push({ name, size: child.size });
    }
    return found;
}

// The in-memory drive ignores permission bits unless told otherwise: made
// unwritable there, a file cannot be opened for writing and a folder takes
// no new files, as on a host folder DOSBox runs on without root rights.
// The DOS read-only attribute is no help: DOSBox-X keeps it, but opening the
// file for writing through INT 21h still succeeds.
function finishDrive(ci, folders, readonly) {
    const FS = ci.transport.module.FS;
    // Files bring their folders along; empty ones are made here.
    for (const name of folders)
        FS.mkdirTree(name);
    for (const name of readonly)
        FS.chmod(name, FS.isDir(FS.stat(name).mode) ? 0o555 : 0o444);
    FS.ignorePermissions = false;
}

async function main() {
    const job = JSON.parse(fs.readFileSync(process.argv[2], "latin1"));
    const marker = job.marker.toUpperCase();
    const dist = path.join(__dirname, "..", "node_modules", "emulators", "dist") + "/";
    require(dist + "emulators.js");
    const emulators = global.emulators;
    emulators.pathPrefix = dist;

    const tree = hostTree(job.drive, job.root);
    const ci = await emulators.dosboxXNode([{ dosboxConf: job.conf, jsdosConf: { version: "8.4.2" } },
                                            ...tree.files]);
    finishDrive(ci, tree.folders, job.readonly.map((name) => job.root + "/" + name));
    await ci.fsWriteFile(job.root + "/" + job.start, new Uint8Array([13, 10]));
    let files;
    for (;;) {
        files = dosFiles((await ci.fsTree()).nodes.find((node) => node.name === job.root));
        // The marker is written by one ECHO: once it holds bytes, every
        // command before it has ended and closed its files.
        if (files.some((f) => f.name.toUpperCase() === marker && f.size > 0))
            break;
        await new Promise((resolve) => setTimeout(resolve, POLL_MS));
    }
    for (const f of files) {
        const target = path.join(job.out, ...f.name.split("/"));
        fs.mkdirSync(path.dirname(target), { recursive: true });
        fs.writeFileSync(target, await ci.fsReadFile(job.root + "/" + f.name));
    }
    await ci.exit();
    process.exit(0);
}

main().catch(crashed);
