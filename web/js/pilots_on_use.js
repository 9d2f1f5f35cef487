// "Download my pilots" and "Load pilots" fetch their code (pilots.js, and
// the zip library through it) at their first use, not with the page: most
// visits never use them.

let attached = null;

// Takes attachPilotButtons' options; the first click on either button
// attaches them and is then passed on.
export function attachPilotButtonsOnUse(options) {
    const buttons = [options.downloadButton, options.loadButton];
    const first = (event) => {
        const button = event.currentTarget;
        for (const b of buttons)
            b.removeEventListener("click", first);
        attached ??= import("./pilots.js").then((pilots) => pilots.attachPilotButtons(options));
        attached.then(() => button.click(), (error) => {
            attached = null;
            for (const b of buttons)
                b.addEventListener("click", first);
            options.note(`The pilots' buttons could not be loaded: ${(error && error.message) || error}`);
        });
    };
    for (const b of buttons)
        b.addEventListener("click", first);
}
