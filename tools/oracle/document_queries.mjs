#!/usr/bin/env node
// Records headless Chromium's answers to the element queries that script asks through the
// document bridge, for every page of testdata/document, into testdata/document/PAGE.chromium.json;
// run once by a developer, the files are committed and src/document/queries_oracle_test.cpp
// compares the bridge's answers with them.
//
//   apt-get install chromium-headless-shell
//   cd <scratch dir outside the repository> && npm install puppeteer-core
//   NODE_PATH=<scratch dir>/node_modules node <repo>/tools/oracle/document_queries.mjs <repo>
//
// Both engines get testdata/document/master.css as their reset sheet (the browser's wrapped in a
// cascade layer, so that it loses to every rule of the page) and the box font of
// testdata/layout/box.ttf, so text measures as the test platform measures it. Pages are laid out
// in a 400 × 600 viewport with scripting off.
//
// Output per page: {"width": 400, "elements": [...]}, one entry per element carrying data-zwid,
// in document order: {"zwid", "tag", "rect": getBoundingClientRect [x, y, w, h] plus the scroll
// offset, "fragments": getClientRects of an element whose display is inline, "offset":
// [offsetLeft, offsetTop, data-zwid of offsetParent or 0], "scroll": [scrollWidth,
// scrollHeight] of a non-SVG element, "pointerEvents": the computed pointer-events}; SVG shapes
// add "bbox": getBBox [x, y, w, h], "length": getTotalLength() and "points": [distance, x, y]
// of getPointAtLength at 0, a quarter, a half, three quarters, all of the length and past it.
// An element without a box has only "zwid", "tag" and "none": true.
import fs from "node:fs";
import path from "node:path";
import { createRequire } from "node:module";
import { pathToFileURL } from "node:url";

const require = createRequire(path.join(process.env.NODE_PATH ?? ".", "x.js"));
const puppeteer = require("puppeteer-core");

const repo = path.resolve(process.argv.slice(2).find((a) => !a.startsWith("--")) ?? ".");
const dir = path.join(repo, "testdata", "document");
const reset = fs.readFileSync(path.join(dir, "master.css"), "utf8");
const font = fs.readFileSync(path.join(repo, "testdata", "layout", "box.ttf")).toString("base64");
const WIDTH = 400;

function addSheet(sheet) {
  const style = document.createElement("style");
  style.id = "__zw_reset";
  style.textContent = sheet;
  document.head.prepend(style);
}

function readQueries() {
  const SHAPES = new Set(["rect", "circle", "ellipse", "line", "polyline", "polygon", "path"]);
  const rect = (r) => [r.x + scrollX, r.y + scrollY, r.width, r.height];
  const out = [];
  for (const e of document.querySelectorAll("[data-zwid]")) {
    const row = { zwid: Number(e.getAttribute("data-zwid")), tag: e.localName };
    out.push(row);
    if (e.getClientRects().length === 0 && !(e instanceof SVGElement)) {
      row.none = true;
      continue;
    }
    const cs = getComputedStyle(e);
    row.rect = rect(e.getBoundingClientRect());
    if (cs.display === "inline" && !(e instanceof SVGElement))
      row.fragments = [...e.getClientRects()].map(rect);
    if (e instanceof HTMLElement) {
      const p = e.offsetParent;
      row.offset = [e.offsetLeft, e.offsetTop, p && p.hasAttribute("data-zwid") ? Number(p.getAttribute("data-zwid")) : 0];
      row.scroll = [e.scrollWidth, e.scrollHeight];
    }
    row.pointerEvents = cs.pointerEvents;
    if (SHAPES.has(e.localName)) {
      const b = e.getBBox();
      row.bbox = [b.x, b.y, b.width, b.height];
      const length = e.getTotalLength();
      row.length = length;
      row.points = [0, 0.25, 0.5, 0.75, 1, 1.5].map((f) => {
        const p = e.getPointAtLength(length * f);
        return [length * f, p.x, p.y];
      });
    }
  }
  return out;
}

const sheet =
  "@font-face { font-family: ZwBox; src: url(data:font/ttf;base64," + font + "); }\n" +
  "@layer zw-reset {\n" + reset + "\nhtml { font-family: ZwBox; }\n}";

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium-headless-shell",
  headless: "shell",
  args: ["--no-sandbox", "--disable-gpu", "--font-render-hinting=none", "--hide-scrollbars"],
});
const page = await browser.newPage();
await page.setJavaScriptEnabled(false);
await page.setViewport({ width: WIDTH, height: 600 });
const files = fs.readdirSync(dir).filter((f) => f.endsWith(".html")).sort();
for (const f of files) {
  await page.goto(pathToFileURL(path.join(dir, f)).href, { waitUntil: "load" });
  await page.evaluate(addSheet, sheet);
  await page.evaluate(() => document.fonts.ready.then(() => true));
  const elements = await page.evaluate(readQueries);
  const file = path.join(dir, f.replace(/\.html$/, ".chromium.json"));
  fs.writeFileSync(file, JSON.stringify({ width: WIDTH, elements }) + "\n");
}
await browser.close();
console.log(`${files.length} pages`);
