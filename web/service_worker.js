// The page's service worker: keeps the page's files in the browser once DOS
// has run, so that a visit without a network still reaches KRTRUN's prompt
// and a later visit fetches nothing it already has. assemble.py fills in
// the build's name and its files; a rebuilt page is a new worker, with a
// cache of its own.

const BUILD = "@BUILD@";
const FILES = ["@FILES@"];
const CACHE = "krtrun-" + BUILD;
const OURS = "krtrun-";
const ROOT = new URL("./", self.registration.scope).href;
const INDEX = new URL("index.html", ROOT).href;
const KEPT = new Set(FILES.map((name) => new URL(name, ROOT).href));

// The cache's key for a request of the page's, or null for one it does
// not keep: the page itself under any of its addresses, else a file of
// the build by its address without a query.
function keyOf(request) {
    if (request.method !== "GET")
        return null;
    const url = new URL(request.url);
    url.search = "";
    url.hash = "";
    if (url.href === ROOT || url.href === INDEX)
        return INDEX;
    return request.mode !== "navigate" && KEPT.has(url.href) ? url.href : null;
}

// Every file of the build not kept yet, one after another: the page has
// the network's attention while DOS starts.
async function fill() {
    const cache = await caches.open(CACHE);
    for (const url of KEPT) {
        if (await cache.match(url))
            continue;
        const response = await fetch(url);
        if (!response.ok)
            throw new Error(`${url}: ${response.status}`);
        await cache.put(url, response);
    }
}

self.addEventListener("install", (event) => {
    // A first visit keeps files as the page fetches them (and the rest once
    // DOS runs); an update takes the whole new build before it serves, so
    // that no page is served files of two builds.
    event.waitUntil((async () => {
        const older = (await caches.keys()).some((name) => name.startsWith(OURS) && name !== CACHE);
        if (older)
            await fill();
        await self.skipWaiting();
    })());
});

self.addEventListener("activate", (event) => {
    event.waitUntil((async () => {
        for (const name of await caches.keys()) {
            if (name.startsWith(OURS) && name !== CACHE)
                await caches.delete(name);
        }
        await self.clients.claim();
    })());
});

// The page asks, once DOS runs, for the rest of the build: the pilots'
// code and the zip library among it, which it fetches only on their use.
self.addEventListener("message", (event) => {
    if (!event.data || event.data.ask !== "keep")
        return;
    const source = event.source;
    event.waitUntil(fill().then(() => "kept", (error) => `not kept: ${error.message || error}`)
        .then((answer) => source && source.postMessage({ answer, build: BUILD })));
});

async function answer(request, key) {
    const cache = await caches.open(CACHE);
    const kept = await cache.match(key);
    if (kept)
        return kept;
    const response = await fetch(request);
    // Only whole answers of the build: not a part, an error or a redirect.
    if (response.status === 200 && response.type === "basic")
        await cache.put(key, response.clone());
    return response;
}

self.addEventListener("fetch", (event) => {
    const key = keyOf(event.request);
    if (key !== null)
        event.respondWith(answer(event.request, key));
});
