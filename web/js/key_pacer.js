// Key events at a pace DOS can take. A soft keyboard puts a whole word, a
// correction or a paste into its field at once; sent at once, the keys of
// more than about 16 characters would overflow the PC's keyboard buffer
// before DOS reads them, and the rest would be lost.

// send(key, pressed) as the machine takes it; gapMs: the time between two
// events. Returns the same send, paced: events go in the order given, the
// first at once.
export function paced(send, gapMs) {
    const queue = [];
    let busy = false;
    async function drain() {
        busy = true;
        while (queue.length > 0) {
            send(...queue.shift());
            await new Promise((resolve) => setTimeout(resolve, gapMs));
        }
        busy = false;
    }
    return (key, pressed) => {
        queue.push([key, pressed]);
        if (!busy)
            drain();
    };
}
