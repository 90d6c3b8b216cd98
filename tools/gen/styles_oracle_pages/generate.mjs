#!/usr/bin/env node
// Records chromium-headless-shell's computed styles for every page of testdata/pages and writes
// testdata/pages/PAGE.styles.chromium.json; run once by a developer, the files are committed and
// tools/vellum_dump/styles_oracle_test.py compares `vellum-dump PAGE --styles` with them.
//
//   cd tools/gen/styles_oracle_pages && npm install && node generate.mjs
//
// Both engines get testdata/pages/master.css as their reset sheet. Ours takes it as the master
// (user-agent) sheet; the browser gets it wrapped in a cascade layer, so that it overrides the
// browser's own defaults but loses to every rule of the page, as a user-agent sheet would.
// Scripts never run: the page is loaded with scripting off and read through the protocol.
//
// For each tag element in document order (template contents excluded) and for its ::before and
// ::after boxes when they exist, one row [tag, style], where style indexes the table of distinct
// tuples [display, position, float, color, font-size, margin T R B L, padding T R B L].
// Margins and paddings are read with the root hidden, so the browser answers their computed
// values ("auto", "10%") rather than values resolved by its layout. Pseudo rows use the tag
// "::before" / "::after" and follow their element's row.
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import puppeteer from "puppeteer-core";

const here = path.dirname(fileURLToPath(import.meta.url));
const pages = path.join(here, "..", "..", "..", "testdata", "pages");
const reset = fs.readFileSync(path.join(pages, "master.css"), "utf8");

const SIDES = ["top", "right", "bottom", "left"];

// Runs inside the page: the rows of every tag element and its generated boxes.
function readStyles(layerText) {
  const style = document.createElement("style");
  style.id = "__zw_reset";
  style.textContent = "@layer zw-reset {\n" + layerText + "\n}";
  document.head.prepend(style);
  const elements = [...document.querySelectorAll("*")].filter((e) => e !== style);
  const kinds = [null, "::before", "::after"];
  const boxes = [];
  for (const e of elements) {
    for (const pseudo of kinds) {
      const s = getComputedStyle(e, pseudo);
      if (pseudo) {
        const c = s.getPropertyValue("content");
        if (c === "none" || c === "normal" || s.getPropertyValue("display") === "none") continue;
      }
      const tag = pseudo ?? e.localName;
      boxes.push({ e, pseudo, row: [tag, s.display, s.position, s.cssFloat, s.color, s.fontSize] });
    }
  }
  const root = document.documentElement;
  const rootDisplay = root.style.getPropertyValue("display");
  const rootPriority = root.style.getPropertyPriority("display");
  root.style.setProperty("display", "none", "important");
  for (const b of boxes) {
    const s = getComputedStyle(b.e, b.pseudo);
    for (const side of ["top", "right", "bottom", "left"]) b.row.push(s.getPropertyValue("margin-" + side));
    for (const side of ["top", "right", "bottom", "left"]) b.row.push(s.getPropertyValue("padding-" + side));
  }
  root.style.setProperty("display", rootDisplay, rootPriority);
  style.remove();
  return boxes.map((b) => b.row);
}

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium-headless-shell",
  headless: "shell",
  args: ["--no-sandbox", "--disable-gpu", "--window-size=1024,768"],
});
const version = await browser.version();
const names = fs.readdirSync(pages).filter((n) => n.endsWith(".html")).sort();
for (const name of names) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1024, height: 768 });
  await page.setJavaScriptEnabled(false);
  await page.goto(pathToFileURL(path.join(pages, name)).href, { waitUntil: "load" });
  await page.setJavaScriptEnabled(true);
  const rows = await page.evaluate(readStyles, reset);
  await page.close();
  // Rows share their style tuples: a table of distinct tuples, each row a tag and an index.
  const styles = [];
  const index = new Map();
  const compact = rows.map(([tag, ...style]) => {
    const key = JSON.stringify(style);
    if (!index.has(key)) { index.set(key, styles.length); styles.push(style); }
    return [tag, index.get(key)];
  });
  const out = path.join(pages, name + ".styles.chromium.json");
  const lines = (xs) => xs.map((x) => " " + JSON.stringify(x)).join(",\n");
  fs.writeFileSync(out, `{"browser": ${JSON.stringify(version)}, "viewport": [1024, 768],\n` +
                        `"columns": ["display", "position", "float", "color", "font-size", ` +
                        SIDES.map((s) => `"margin-${s}"`).join(", ") + ", " +
                        SIDES.map((s) => `"padding-${s}"`).join(", ") + `],\n` +
                        `"styles": [\n${lines(styles)}\n],\n"rows": [\n${lines(compact)}\n]}\n`);
  console.log(`${name}: ${rows.length} rows -> ${path.relative(process.cwd(), out)}`);
}
await browser.close();
