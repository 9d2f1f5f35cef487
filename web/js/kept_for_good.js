// Whether what the page stores lasts: a browser may clear storage it has
// not promised to keep (a private window does when it closes), and says so
// through navigator.storage.persisted(). It is asked to promise once;
// Chrome answers by itself, Firefox asks the visitor.

let asked = false;

// Resolves true when the browser promises to keep the page's storage,
// false when it does not, and true where it cannot say (nothing to warn of).
export async function keptForGood() {
    const storage = navigator.storage;
    if (!storage || !storage.persisted)
        return true;
    try {
        if (await storage.persisted())
            return true;
        if (!asked && storage.persist) {
            asked = true;
            return await storage.persist();
        }
        return false;
    } catch {
        return true;
    }
}
