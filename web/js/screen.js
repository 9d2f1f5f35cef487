// The emulated PC's screen on a canvas. The engine sends a frame whenever the
// picture changes; it is drawn at the next animation frame, pixel for pixel
// (a text screen is 640 by 400), and CSS scales the canvas.

export function makeScreen(canvas) {
    const context = canvas.getContext("2d");
    let pending = null;
    let width = canvas.width;
    let height = canvas.height;

    function draw() {
        const rgb = pending;
        pending = null;
        if (rgb === null)
            return;
        if (canvas.width !== width || canvas.height !== height) {
            canvas.width = width;
            canvas.height = height;
        }
        const image = context.createImageData(width, height);
        const out = image.data;
        for (let i = 0, o = 0; o < out.length; i += 3, o += 4) {
            out[o] = rgb[i];
            out[o + 1] = rgb[i + 1];
            out[o + 2] = rgb[i + 2];
            out[o + 3] = 255;
        }
        context.putImageData(image, 0, 0);
    }

    return {
        resize(w, h) {
            width = w;
            height = h;
        },
        // rgb: the whole frame, 3 bytes a pixel. The engine reuses the
        // buffer, so only the latest one is drawn.
        frame(rgb) {
            if (rgb === null || rgb.length < width * height * 3)
                return;
            if (pending === null)
                requestAnimationFrame(draw);
            pending = rgb;
        },
        clear() {
            pending = null;
            context.fillStyle = "#000";
            context.fillRect(0, 0, canvas.width, canvas.height);
        },
    };
}
