// The status line while what DOS wrote is being stored in the browser: its
// data-storing is yes, and the style sheet then shows "Storing in this
// browser what DOS wrote…" over what it says. Its text stays as it was: a
// screen reader reads the status line out at each change, and would be
// told the same status again after every store. A tab closed while
// storing could lose what is stored: the browser asks first.

// Returns whileStoring(work): runs work() (a promise) with the status line
// saying so, and resolves as it does.
export function storingStatus(status) {
    let storing = 0;
    status.dataset.storing = "no";
    window.addEventListener("beforeunload", (event) => {
        if (storing > 0)
            event.preventDefault();
    });
    return async function whileStoring(work) {
        if (storing++ === 0)
            status.dataset.storing = "yes";
        try {
            return await work();
        } finally {
            if (--storing === 0)
                status.dataset.storing = "no";
        }
    };
}
