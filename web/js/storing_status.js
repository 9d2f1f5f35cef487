// The status line while what DOS wrote is being stored in the browser: it
// says so (and its data-storing is yes), then shows again what it showed
// before, unless something else was told meanwhile. A tab closed while
// storing could lose what is stored: the browser asks first.

const STORING = "Storing in this browser what DOS wrote\u2026";

// Returns whileStoring(work): runs work() (a promise) with the status line
// saying so, and resolves as it does.
export function storingStatus(status) {
    let storing = 0;
    let before = null;
    status.dataset.storing = "no";
    window.addEventListener("beforeunload", (event) => {
        if (storing > 0)
            event.preventDefault();
    });
    return async function whileStoring(work) {
        if (storing++ === 0) {
            before = status.textContent;
            status.dataset.storing = "yes";
            status.textContent = STORING;
        }
        try {
            return await work();
        } finally {
            if (--storing === 0) {
                status.dataset.storing = "no";
                if (status.textContent === STORING)
                    status.textContent = before;
            }
        }
    };
}
