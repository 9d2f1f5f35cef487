// Headless Chromium for the page's tests, through puppeteer-core: Debian's
// chromium (or KRT_CHROMIUM), a profile folder of the caller's, and no
// network but the page's own server. Every other request is refused and
// kept in a list, which the test reports.
"use strict";

const fs = require("fs");
const path = require("path");
const puppeteer = require("puppeteer-core");

function findChromium() {
    const candidates = [process.env.KRT_CHROMIUM,
        ...(process.env.PATH || "").split(path.delimiter).flatMap((dir) =>
            ["chromium", "chromium-browser"].map((name) => path.join(dir, name)))];
    const found = candidates.find((file) => file && fs.existsSync(file));
    if (!found)
        throw new Error("no chromium on PATH: run script/bootstrap (or set KRT_CHROMIUM)");
    return found;
}

// Starts Chromium on profile (a folder; the same one again is a later visit
// from the same browser). answer(request) may respond to a request of the
// page's own origin itself and return true; the rest are served as usual.
// also: further URL prefixes that count as the page's own (a file:// page).
// Without serviceWorker, the page's requests bypass its service worker, so
// that answer sees them all (the worker is still registered).
// Returns { browser, page, outside, dialogs, open }: open() makes another
// tab of the same browser, guarded the same way. Dialogs are accepted and
// their messages kept in dialogs, unless a tab's dismiss is set.
async function launch({ profile, origin, answer = () => false, also = [], serviceWorker = false }) {
    const args = [
        "--headless=new", "--disable-gpu", "--disable-quic", "--no-first-run",
        "--disable-background-networking", "--disable-component-update", "--disable-sync",
        `--user-data-dir=${profile}`,
    ];
    // Chromium's sandbox will not start as root; an ordinary user keeps it.
    if (process.getuid && process.getuid() === 0)
        args.push("--no-sandbox");
    const browser = await puppeteer.launch({
        executablePath: findChromium(),
        headless: true,
        ignoreDefaultArgs: ["--headless"],
        args,
        timeout: 60000,
        protocolTimeout: 60000,
    });
    const outside = [];
    const dialogs = [];
    // The engine's worker starts from a blob: made by the page itself.
    const own = [origin + "/", "blob:" + origin + "/", "data:", ...also];
    async function guard(page) {
        if (!serviceWorker)
            await page.setBypassServiceWorker(true);
        await page.setRequestInterception(true);
        page.on("request", (request) => {
            const url = request.url();
            if (!own.some((prefix) => url.startsWith(prefix))) {
                outside.push(url);
                request.abort("blockedbyclient");
            } else if (!answer(request)) {
                request.continue();
            }
        });
        // An unanswered dialog would stop the page's scripts and the test with them.
        page.on("dialog", (dialog) => {
            dialogs.push(dialog.message());
            (page.dismiss ? dialog.dismiss() : dialog.accept()).catch(() => {});
        });
        await page.setViewport({ width: 1280, height: 800 });
        return page;
    }
    const page = await guard((await browser.pages())[0] || await browser.newPage());
    return { browser, page, outside, dialogs, open: async () => guard(await browser.newPage()) };
}

module.exports = { launch };
