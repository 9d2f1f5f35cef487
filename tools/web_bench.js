// What the page costs a visitor, in headless Chromium against the page's
// own server: the bytes on the wire for a first visit (as the network
// reports them, gzipped where the server gzips), and the CPU seconds that
// the browser's processes (browser, renderer, GPU, the engine's worker)
// spend in 10 s with the page at KRTRUN's slot prompt, its tab in front
// and then behind another tab. A benchmark: it prints figures and fails
// only when it cannot measure.
//   node tools/web_bench.js [BUILD]     (script/bench --web)
"use strict";

const childProcess = require("child_process");
const fs = require("fs");
const path = require("path");
const os = require("os");
const { launch } = require("../tests/web/browser");
const { engineFont, readCanvas } = require("../tests/web/screen_cells");

const ROOT = path.resolve(__dirname, "..");
const SECONDS = 10;
const ROUNDS = 3;
const TICKS = 100; // USER_HZ, the unit of /proc/PID/stat's times on Linux

// The page's server on a free port; resolves with its address and the process.
function serve(web) {
    return new Promise((resolve, reject) => {
        const server = childProcess.spawn("python3", [path.join(ROOT, "web", "serve.py"), "--dir", web,
            "--port", "0", "--quiet"], { stdio: ["ignore", "pipe", "inherit"] });
        server.on("error", reject);
        server.stdout.once("data", (line) => resolve({ server, origin: String(line).trim().replace(/\/$/, "") }));
    });
}

// CPU seconds used so far by pid and every process below it.
function cpuSeconds(pid) {
    const children = new Map();
    const own = new Map();
    for (const entry of fs.readdirSync("/proc")) {
        if (!/^\d+$/.test(entry))
            continue;
        let stat;
        try {
            stat = fs.readFileSync(`/proc/${entry}/stat`, "utf8");
        } catch {
            continue; // ended meanwhile
        }
        // The name, in parentheses, may hold blanks: fields count from its end.
        const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
        const parent = Number(fields[1]);
        own.set(Number(entry), (Number(fields[11]) + Number(fields[12])) / TICKS);
        if (!children.has(parent))
            children.set(parent, []);
        children.get(parent).push(Number(entry));
    }
    let total = 0;
    const stack = [pid];
    while (stack.length > 0) {
        const p = stack.pop();
        total += own.get(p) || 0;
        stack.push(...(children.get(p) || []));
    }
    return total;
}

async function measure(pid) {
    const before = cpuSeconds(pid);
    await new Promise((resolve) => setTimeout(resolve, SECONDS * 1000));
    return cpuSeconds(pid) - before;
}

// Counts what the page fetches from now on; returns a function that tells
// { requests, wire, body }: responses, bytes on the wire (headers and the
// body as sent), bytes of the files they hold.
async function countWire(page) {
    const cdp = await page.createCDPSession();
    await cdp.send("Network.enable");
    const sizes = new Map();
    const fetched = new Set(); // over HTTP: not the worker's blob: made in the page
    cdp.on("Network.requestWillBeSent", (e) => {
        if (e.request.url.startsWith("http"))
            fetched.add(e.requestId);
    });
    cdp.on("Network.dataReceived", (e) => {
        const s = sizes.get(e.requestId) || { wire: 0, body: 0 };
        s.body += e.dataLength;
        sizes.set(e.requestId, s);
    });
    cdp.on("Network.loadingFinished", (e) => {
        const s = sizes.get(e.requestId) || { wire: 0, body: 0 };
        s.wire = e.encodedDataLength;
        sizes.set(e.requestId, s);
    });
    return () => {
        const all = [...sizes].filter(([id]) => fetched.has(id)).map(([, s]) => s);
        return { requests: all.length, wire: all.reduce((n, s) => n + s.wire, 0),
                 body: all.reduce((n, s) => n + s.body, 0) };
    };
}

async function atPrompt(page, font) {
    const until = Date.now() + 60000;
    for (;;) {
        const cells = await page.evaluate(readCanvas, font);
        const text = String.fromCharCode(...cells.codes.map((c) => (c < 32 ? 32 : c)));
        if (text.includes("Enter save filename"))
            return;
        if (Date.now() > until)
            throw new Error("the slot prompt did not come within 60 s");
        await new Promise((resolve) => setTimeout(resolve, 200));
    }
}

async function main() {
    const build = path.resolve(process.argv[2] || path.join(ROOT, "build"));
    const web = path.join(build, "web");
    const font = engineFont(path.join(web, "engine", "wdosbox.wasm"));
    const { server, origin } = await serve(web);
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), "krt-idle-"));
    const { browser, page, open } = await launch({ profile, origin });
    try {
        const wire = await countWire(page);
        await page.goto(origin + "/", { waitUntil: "load" });
        await atPrompt(page, font);
        const sent = wire();
        console.log(`A first visit, up to the slot prompt: ${sent.requests} requests, ${sent.wire} bytes `
            + `on the wire, ${sent.body} bytes of files.`);
        const other = await open();
        const pid = browser.process().pid;
        const rows = [];
        for (let round = 0; round < ROUNDS; ++round) {
            await page.bringToFront();
            const visible = await measure(pid);
            await other.bringToFront();
            const hidden = await measure(pid);
            const engine = await page.$eval("#status", (status) => status.dataset.engine);
            rows.push({ visible, hidden, engine });
        }
        console.log(`CPU seconds of the browser's processes in ${SECONDS} s, at the slot prompt `
            + `(${os.availableParallelism()} cores):`);
        console.log("round   tab in front   tab hidden   engine when hidden");
        rows.forEach((r, i) => console.log(`${String(i + 1).padStart(5)}   ${r.visible.toFixed(2).padStart(12)}`
            + `   ${r.hidden.toFixed(2).padStart(10)}   ${r.engine}`));
    } finally {
        await browser.close();
        server.kill();
        fs.rmSync(profile, { recursive: true, force: true });
    }
}

main().catch((error) => {
    process.stderr.write((error.stack || String(error)) + "\n");
    process.exit(1);
});
