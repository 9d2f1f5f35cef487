// Minifies the assembled page, its scripts and style sheet for
// assemble.py, which keeps the results. The arguments come in threes, KIND
// SOURCE TARGET, where KIND is "module" (an ES module), "script" (a classic
// script, whose top-level names others may use), "css" or "html" (a page:
// runs of blanks become one, its inline script and style are minified).
// Licence comments stay. Deterministic: the same input and the same pinned
// tools give the same bytes.
//   node web/minify.js KIND SOURCE TARGET [KIND SOURCE TARGET...]
"use strict";

const fs = require("fs");
const { minify } = require("terser");
const CleanCSS = require("clean-css");
const { minify: minifyHtml } = require("html-minifier-terser");

async function shrink(kind, text) {
    if (kind === "css") {
        // Level 1 only: it rewrites within each rule, never merges or moves
        // rules, so the cascade stays as written.
        const result = new CleanCSS({ level: 1 }).minify(text);
        if (result.errors.length > 0)
            throw new Error(result.errors.join("; "));
        return result.styles;
    }
    if (kind === "html") {
        // conservativeCollapse keeps a blank wherever there was one, so no
        // two words or inline elements run together.
        return minifyHtml(text, { collapseWhitespace: true, conservativeCollapse: true, removeComments: true,
                                  minifyJS: { ecma: 2020 }, minifyCSS: { level: 1 } });
    }
    if (kind !== "module" && kind !== "script")
        throw new Error(`no such kind: ${kind}`);
    const result = await minify(text, { module: kind === "module", ecma: 2020, compress: { passes: 2 } });
    return result.code;
}

async function main(args) {
    if (args.length === 0 || args.length % 3 !== 0) {
        console.error("usage: node web/minify.js KIND SOURCE TARGET [KIND SOURCE TARGET...]");
        process.exit(2);
    }
    for (let i = 0; i < args.length; i += 3) {
        const [kind, source, target] = args.slice(i, i + 3);
        try {
            fs.writeFileSync(target, await shrink(kind, fs.readFileSync(source, "utf8")));
        } catch (error) {
            console.error(`web/minify.js: ${source}: ${error.message}`);
            process.exit(1);
        }
    }
}

main(process.argv.slice(2));
