// The page without a network: registers the service worker
// (service_worker.js), which keeps the page's files in the browser, and
// once DOS runs asks it to keep the rest of them (the pilots' code and the
// zip library, which the page fetches only on their use). The status
// line's data-offline says how far that went: none, asked, kept, or why
// not.

// The rest waits a moment after DOS has started: DOS's start has the
// network first.
const AFTER_START_MS = 3000;

export function keepOffline(status, running) {
    const workers = navigator.serviceWorker;
    status.dataset.offline = "none";
    // Only in a secure context (http://127.0.0.1 and localhost are one).
    if (!workers || !window.isSecureContext)
        return;
    workers.addEventListener("message", (event) => {
        if (event.data && typeof event.data.answer === "string")
            status.dataset.offline = event.data.answer;
    });
    workers.register("service_worker.js").catch((error) => {
        status.dataset.offline = `not kept: ${error.message || error}`;
    });
    const ask = async () => {
        if (!running()) {
            setTimeout(ask, AFTER_START_MS);
            return;
        }
        const ready = await workers.ready;
        status.dataset.offline = "asked";
        ready.active.postMessage({ ask: "keep" });
        // A rebuilt page is a new worker, which takes over from the next visit.
        ready.update().catch(() => {});
    };
    setTimeout(ask, AFTER_START_MS);
}
