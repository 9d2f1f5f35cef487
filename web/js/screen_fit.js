// The size of the screen on the page: the largest whole multiple of
// 640x400 that fits the window (every DOS pixel the same number of screen
// pixels, so the text stays crisp), beside the page's text where both fit,
// above it where the screen is larger so. Where not even 640x400 fits (a
// phone), the screen takes the width it has. In fullscreen, the same
// within the whole display, DOS alone.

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

const rem = () => parseFloat(getComputedStyle(document.documentElement).fontSize);

// The largest whole scale that fits width x height, or 0 for none.
const wholeScale = (width, height) => Math.floor(Math.min(width / WIDTH, height / HEIGHT));

// main: the element holding the machine and the text, its data-layout set
// to "side" or "column"; box: the screen's frame, whose width is set, and
// the element shown in fullscreen, its data-scale "whole" or "part" (a
// screen made smaller); canvas: the screen in it.
export function fitScreen({ main, box, canvas }) {
    function place() {
        if (document.fullscreenElement === box) {
            const k = wholeScale(box.clientWidth, box.clientHeight);
            const width = k >= 1 ? WIDTH * k : Math.min(box.clientWidth, box.clientHeight * WIDTH / HEIGHT);
            canvas.style.width = `${Math.floor(width)}px`;
            box.dataset.scale = k >= 1 ? "whole" : "part";
            return;
        }
        canvas.style.width = "";
        const width = main.clientWidth - FRAME;
        const height = window.innerHeight - (main.getBoundingClientRect().top + window.scrollY) - FRAME - BELOW_REM * rem();
        const side = wholeScale(width - GAP - TEXT_REM * rem(), height);
        const column = wholeScale(width, height);
        if (side >= 1 && side >= column) {
            main.dataset.layout = "side";
            box.style.width = `${WIDTH * side}px`;
        } else {
            main.dataset.layout = "column";
            box.style.width = column >= 1 ? `${WIDTH * column}px`
                : `${Math.floor(Math.min(width, Math.max(height, HEIGHT / 2) * WIDTH / HEIGHT))}px`;
        }
        box.dataset.scale = side >= 1 || column >= 1 ? "whole" : "part";
    }
    window.addEventListener("resize", place);
    document.addEventListener("fullscreenchange", place);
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
