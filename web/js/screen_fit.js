// The size of the screen on the page: the largest that fits the window
// with every DOS pixel a whole number of the display's pixels (so the text
// stays crisp; on a display of 1.25 or 1.5 pixels to the CSS pixel, that
// is not a whole number of CSS pixels), beside the page's text where both
// fit, above it where the screen is larger so. Where that is less than
// 640x400 CSS pixels, a whole multiple of those; where not even 640x400
// fits (a phone), the screen takes the room it has, beside the text where
// it is as large there. The buttons under the screen stay in the window
// too, where the screen stays as crisp. In fullscreen, the same within the
// whole display, DOS alone.

const WIDTH = 640;
const HEIGHT = 400;
// As page.css has them: the gap between the screen and the text beside it,
// and the screen's frame, both sides together.
const GAP = 24;
const FRAME = 6;

// Room left below the screen for the status line, in rem.
const BELOW_REM = 3;
// The narrowest the text beside the screen may be, in rem.
const TEXT_REM = 20;
// A window less high than this (a phone on its side) has the buttons
// beside the screen, as wide as this at least, and the text under both,
// its heading in view.
const SHORT_REM = 30;
const BUTTONS_REM = 12;
const HEADING_REM = 4;

const rem = () => parseFloat(getComputedStyle(document.documentElement).fontSize);

// The widest screen (CSS pixels) that width x height holds with whole
// pixels, or 0 for none: whole display pixels to the DOS pixel, at least
// 640 CSS pixels wide; else whole CSS pixels.
function wholeWidth(width, height) {
    const ratio = window.devicePixelRatio || 1;
    const display = Math.floor(Math.min(width * ratio / WIDTH, height * ratio / HEIGHT));
    if (display >= ratio)
        return WIDTH * display / ratio;
    return WIDTH * Math.floor(Math.min(width / WIDTH, height / HEIGHT));
}

// The widest screen that width x height holds, whole or not.
const anyWidth = (width, height) => Math.floor(Math.min(width, Math.max(height, HEIGHT / 2) * WIDTH / HEIGHT));

// Whether a screen width CSS pixels wide shows each DOS pixel as whole
// display pixels.
const crisp = (width) => Math.abs(width * (window.devicePixelRatio || 1) / WIDTH % 1) < 1e-6;

// The layout for a window of width x height CSS pixels left for the
// screen and the text beside it: { beside, width, whole }.
function layoutFor(width, height) {
    const besideWidth = width - GAP - TEXT_REM * rem();
    let side = wholeWidth(besideWidth, height);
    let column = wholeWidth(width, height);
    const whole = side > 0 || column > 0;
    if (!whole) {
        side = anyWidth(besideWidth, height);
        column = anyWidth(width, height);
    }
    const beside = side > 0 && side >= column;
    return { beside, width: beside ? side : column, whole };
}

// main: the element holding the machine and the text, its data-layout set
// to "side" or "column"; box: the screen's frame, whose width is set, and
// the element shown in fullscreen, its data-scale "whole" or "part" (a
// screen made smaller); canvas: the screen in it; buttons: the buttons
// under it, kept in the window with it where that costs the screen no
// crispness (a tablet), or beside it in a short window (data-layout
// "aside": a phone on its side).
export function fitScreen({ main, box, canvas, buttons = null }) {
    function apply({ beside, width, whole, aside = false }) {
        main.dataset.layout = aside ? "aside" : beside ? "side" : "column";
        box.style.width = `${width}px`;
        box.dataset.scale = whole ? "whole" : "part";
    }
    function place() {
        if (document.fullscreenElement === box) {
            const whole = wholeWidth(box.clientWidth, box.clientHeight);
            const width = whole > 0 ? whole : Math.min(box.clientWidth, box.clientHeight * WIDTH / HEIGHT);
            canvas.style.width = `${whole > 0 ? width : Math.floor(width)}px`;
            box.dataset.scale = whole > 0 ? "whole" : "part";
            return;
        }
        canvas.style.width = "";
        const width = main.clientWidth - FRAME;
        const height = window.innerHeight - (main.getBoundingClientRect().top + window.scrollY) - FRAME - BELOW_REM * rem();
        // (Not in a window too narrow for the buttons' column as well.)
        const besideButtons = width - GAP - BUTTONS_REM * rem();
        if (buttons !== null && window.innerHeight < SHORT_REM * rem() && besideButtons >= WIDTH / 2) {
            const top = main.getBoundingClientRect().top + window.scrollY;
            const room = layoutFor(besideButtons, window.innerHeight - top - FRAME - HEADING_REM * rem());
            apply({ ...room, beside: false, aside: true });
            return;
        }
        const plain = layoutFor(width, height);
        apply(plain);
        if (buttons === null)
            return;
        // The buttons wrap to the screen's width when it stands beside the
        // text: the room they take is measured until it stays the same.
        let room = 0;
        for (let tries = 0; tries < 4; ++tries) {
            const needed = buttons.getBoundingClientRect().height;
            if (needed === room)
                return;
            room = needed;
            const roomy = layoutFor(width, height - room);
            if (crisp(plain.width) && !crisp(roomy.width)) {
                apply(plain);
                return;
            }
            apply(roomy);
        }
    }
    window.addEventListener("resize", place);
    document.addEventListener("fullscreenchange", place);
    // A window moved to a display of another density resizes nothing.
    const density = () => matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`)
        .addEventListener("change", () => {
            place();
            density();
        }, { once: true });
    density();
    place();
    return place;
}

// Shows box alone on the whole display, with the keys going to canvas. A
// browser that offers it keeps Esc for DOS (holding it leaves instead).
// Resolves to false where the browser shows no element in fullscreen.
export async function enterFullscreen(box, canvas) {
    if (!box.requestFullscreen)
        return false;
    await box.requestFullscreen({ navigationUI: "hide" });
    canvas.focus();
    if (navigator.keyboard && navigator.keyboard.lock)
        await navigator.keyboard.lock(["Escape"]).catch(() => {});
    return true;
}
