// Runs one DOSBox-X session headless in Node, for the test bench:
//   node dosboxx_run.js CONF DRIVE OUT MARKER
// puts every file under DRIVE on C:, starts DOSBox-X with the config file
// CONF (its [autoexec] mounts C: and runs the batch), waits until the file
// MARKER shows up on C:, then copies every file on C: into OUT and stops.
// The emulator never ends by itself: its EXIT does not stop it.
//
// Exit status: 0 done; 70 the emulator engine itself crashed (worth a
// fresh session); anything else is a fault of ours.
"use strict";

const fs = require("fs");
const path = require("path");

const ENGINE_CRASH = 70;
const POLL_MS = 50;
// The session's own files: the config the library writes beside ours.
const PRIVATE_DIR = ".jsdos";

function crashed(error) {
    const engine = error instanceof WebAssembly.RuntimeError;
    process.stderr.write((engine ? "DOSBox-X engine crashed: " : "") + (error && error.stack || error) + "\n");
    process.exit(engine ? ENGINE_CRASH : 1);
}
process.on("uncaughtException", crashed);
process.on("unhandledRejection", crashed);

function hostFiles(root, rel = "") {
    const found = [];
    for (const entry of fs.readdirSync(path.join(root, rel), { withFileTypes: true })) {
        const name = rel ? rel + "/" + entry.name : entry.name;
        if (entry.isDirectory())
            found.push(...hostFiles(root, name));
        else
            // An exact-size copy: the library sends .buffer, and a Buffer from
            // readFileSync may be a slice of a bigger pool.
            found.push({ path: name, contents: new Uint8Array(fs.readFileSync(path.join(root, name))) });
    }
    return found;
}

function dosFiles(node, rel = "") {
    const found = [];
    for (const child of node.nodes || []) {
        const name = rel ? rel + "/" + child.name : child.name;
        if (child.nodes !== null) {
            if (name !== PRIVATE_DIR)
                found.push(...dosFiles(child, name));
        } else {
            found.push({ name, size: child.size });
        }
    }
    return found;
}

async function main() {
    const [conf, drive, out, marker] = process.argv.slice(2);
    const dist = path.join(__dirname, "..", "..", "node_modules", "emulators", "dist") + "/";
    require(dist + "emulators.js");
    const emulators = global.emulators;
    emulators.pathPrefix = dist;

    const init = [{ dosboxConf: fs.readFileSync(conf, "latin1"), jsdosConf: { version: "8.4.2" } },
                  ...hostFiles(drive)];
    const ci = await emulators.dosboxXNode(init);
    let files;
    for (;;) {
        files = dosFiles(await ci.fsTree());
        // The marker is written by one ECHO: once it holds bytes, every
        // command before it has ended and closed its files.
        if (files.some((f) => f.name.toUpperCase() === marker && f.size > 0))
            break;
        await new Promise((resolve) => setTimeout(resolve, POLL_MS));
    }
    for (const f of files) {
        const target = path.join(out, ...f.name.split("/"));
        fs.mkdirSync(path.dirname(target), { recursive: true });
        fs.writeFileSync(target, await ci.fsReadFile(f.name));
    }
    await ci.exit();
    process.exit(0);
}

main().catch(crashed);
