// What the page costs a visitor, in headless Chromium against the page's
// own server: the bytes on the wire for a first visit and a second one
// (as the server counts what it sent, headers included, by encoding), and
// the CPU seconds that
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

// The page's server on a free port, keeping a tally of its answers in
// tally; resolves with its address and the process.
function serve(web, tally) {
    return new Promise((resolve, reject) => {
        const server = childProcess.spawn("python3", [path.join(ROOT, "web", "serve.py"), "--dir", web,
            "--port", "0", "--quiet", "--tally", tally], { stdio: ["ignore", "pipe", "inherit"] });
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

// The server's answers tallied since the line count from: { requests,
// bytes, encodings: { name: [requests, bytes] } }.
function tallied(tally, from = 0) {
    const answers = fs.readFileSync(tally, "utf8").split("\n").filter(Boolean).map(JSON.parse).slice(from);
    const encodings = {};
    for (const a of answers) {
        const name = a.status === 304 ? "not modified" : a.encoding || "identity";
        const [n, bytes] = encodings[name] || [0, 0];
        encodings[name] = [n + 1, bytes + a.bytes];
    }
    return { lines: answers.length + from, requests: answers.length,
             bytes: answers.reduce((n, a) => n + a.bytes, 0), encodings };
}

function tell(what, sent) {
    const parts = Object.entries(sent.encodings).map(([name, [n, bytes]]) => `${name} ${bytes} in ${n}`);
    console.log(`${what}: ${sent.requests} requests, ${sent.bytes} bytes on the wire`
        + (parts.length ? ` (${parts.join(", ")})` : "") + ".");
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
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), "krt-idle-"));
    const tally = path.join(profile, "tally.jsonl");
    fs.writeFileSync(tally, "");
    const { server, origin } = await serve(web, tally);
    const { browser, page, open } = await launch({ profile: path.join(profile, "browser"), origin, serviceWorker: true });
    try {
        await page.goto(origin + "/", { waitUntil: "load" });
        await atPrompt(page, font);
        const first = tallied(tally);
        tell("A first visit, up to the slot prompt", first);
        // The service worker keeps the rest of the page a moment after DOS runs.
        const until = Date.now() + 60000;
        while (await page.$eval("#status", (s) => s.dataset.offline) !== "kept" && Date.now() < until)
            await new Promise((resolve) => setTimeout(resolve, 200));
        const rest = tallied(tally, first.lines);
        tell("Then, kept for a visit without a network", rest);
        await page.goto(origin + "/", { waitUntil: "load" });
        await atPrompt(page, font);
        tell("A second visit, up to the slot prompt", tallied(tally, rest.lines));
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
