#!/usr/bin/env node
// Records headless Chromium's answers to the renderer's element-metric queries ("box", "rect"
// and "rects") for every page of testdata/document, into testdata/document/PAGE.metrics.json;
// run once by a developer, the files are committed and src/renderer/queries_oracle_test.cpp
// compares the renderer core's answers with them.
//
//   apt-get install chromium-headless-shell
//   cd <scratch dir outside the repository> && npm install puppeteer-core
//   NODE_PATH=<scratch dir>/node_modules node <repo>/tools/oracle/renderer_queries.mjs <repo>
//
// The pages are set up as tools/oracle/document_queries.mjs sets them up: testdata/document/
// master.css as the reset sheet in a cascade layer, the box font of testdata/layout/box.ttf,
// a 400 × 600 viewport, scripting off.
//
// Output per page: {"width": 400, "elements": [...]}, one entry per element carrying data-zwid
// that has a box, in document order: {"zwid", "tag", "rect": getBoundingClientRect [x, y, w, h]
// plus the scroll offset, "rects": getClientRects likewise}; an HTML element adds "box": its
// offsetWidth, offsetHeight, offsetTop, offsetLeft, the data-zwid of offsetParent (0 for none),
// clientWidth, clientHeight, clientTop, clientLeft, scrollWidth, scrollHeight, scrollTop and
// scrollLeft, in that order.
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

function readMetrics() {
  const rect = (r) => [r.x + scrollX, r.y + scrollY, r.width, r.height];
  const out = [];
  for (const e of document.querySelectorAll("[data-zwid]")) {
    if (e.getClientRects().length === 0 && !(e instanceof SVGElement)) continue;
    const row = { zwid: Number(e.getAttribute("data-zwid")), tag: e.localName };
    out.push(row);
    row.rect = rect(e.getBoundingClientRect());
    row.rects = [...e.getClientRects()].map(rect);
    if (e instanceof HTMLElement) {
      const p = e.offsetParent;
      const parent = p && p.hasAttribute("data-zwid") ? Number(p.getAttribute("data-zwid")) : 0;
      row.box = [e.offsetWidth, e.offsetHeight, e.offsetTop, e.offsetLeft, parent,
                 e.clientWidth, e.clientHeight, e.clientTop, e.clientLeft,
                 e.scrollWidth, e.scrollHeight, e.scrollTop, e.scrollLeft];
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
  const elements = await page.evaluate(readMetrics);
  const file = path.join(dir, f.replace(/\.html$/, ".metrics.json"));
  fs.writeFileSync(file, JSON.stringify({ width: WIDTH, elements }) + "\n");
}
await browser.close();
console.log(`${files.length} pages`);
