#!/usr/bin/env node
// Records Debian chromium-headless-shell's element boxes for every page of testdata/layout and
// writes testdata/layout/PAGE.chromium.json; run once by a developer, the files are committed and
// tools/oracle/layout_oracle_test.py compares `vellum-dump --rects 800 PAGE` with them.
//
//   apt-get install chromium-headless-shell
//   cd <scratch dir outside the repository> && npm install puppeteer-core
//   node <repo>/tools/oracle/generate.mjs <repo>
//   (with the scratch dir's node_modules reachable: run it from a copy in the scratch dir)
//
// Both engines get testdata/layout/master.css as their reset sheet: ours as its master sheet,
// the browser wrapped in a cascade layer, so that it overrides the browser's defaults but loses
// to every rule of the page. The browser also gets the box font (testdata/layout/box.ttf, made by
// make_box_font.py), so text measures as the layout tests' host measures it. Pages are laid out
// in an 800 × 600 viewport with scripting off.
//
// Output per page: one row per element in document order (the injected sheet left out):
// [tag, display, x, y, width, height] from getBoundingClientRect plus the scroll offset, or
// [tag, "none"] when the element has no box. Beside it, PAGE.points.json: for each point of a
// 20 px grid over the viewport (x, y = 10.25, 30.25, ..., row by row), the document-order index
// of document.elementFromPoint's element, or -1 for none. With --points-only the box files are
// left as they are; with --only=PREFIX only the pages whose names begin with PREFIX are recorded.
//
// With --defaults the pages of testdata/layout/defaults are recorded instead, as pages written
// for browsers meet them: the reset layer is testdata/pages/master.css (the browser's own element
// defaults: body margins, heading and paragraph margins, list indents, table spacing) and each
// page is laid out at 800 and at 375 px wide (600 px tall); PAGE.chromium.json then holds
// {"800": rows, "375": rows} and no points are recorded. --set=NAME records the pages of
// testdata/layout/NAME the same way (--defaults is --set=defaults); --widths=W1,W2,... lays a set's
// pages out at those widths instead (`--set=random --widths=800` for the random pages written by
// make_random_layout_pages.py).
import fs from "node:fs";
import path from "node:path";
import { pathToFileURL } from "node:url";
import puppeteer from "puppeteer-core";

const repo = path.resolve(process.argv.slice(2).find((a) => !a.startsWith("--")) ?? ".");
const set = process.argv.find((a) => a.startsWith("--set="))?.slice("--set=".length) ??
  (process.argv.includes("--defaults") ? "defaults" : "");
const defaults = set !== "";
const layoutDir = path.join(repo, "testdata", "layout");
const dir = defaults ? path.join(layoutDir, set) : layoutDir;
const reset = fs.readFileSync(
  defaults ? path.join(repo, "testdata", "pages", "master.css") : path.join(dir, "master.css"), "utf8");
const font = fs.readFileSync(path.join(layoutDir, "box.ttf")).toString("base64");
const widthsArg = process.argv.find((a) => a.startsWith("--widths="))?.slice("--widths=".length);
const widths = widthsArg ? widthsArg.split(",").map(Number) : defaults ? [800, 375] : [800];

function addSheet(sheet) {
  const style = document.createElement("style");
  style.id = "__zw_reset";
  style.textContent = sheet;
  document.head.prepend(style);
}

function readBoxes() {
  const rows = [];
  for (const e of document.querySelectorAll("*")) {
    if (e.id === "__zw_reset") continue;
    if (e.getClientRects().length === 0) {
      rows.push([e.localName, "none"]);
      continue;
    }
    const r = e.getBoundingClientRect();
    const d = getComputedStyle(e).display;
    rows.push([e.localName, d, r.x + scrollX, r.y + scrollY, r.width, r.height]);
  }
  return rows;
}

// The grid of `vellum-dump --points`: a quarter pixel off the 20 px lines, clear of box edges.
function readPoints() {
  const all = [...document.querySelectorAll("*")].filter((e) => e.id !== "__zw_reset");
  const index = new Map(all.map((e, i) => [e, i]));
  const out = [];
  for (let y = 10.25; y < 600; y += 20)
    for (let x = 10.25; x < 800; x += 20) {
      const e = document.elementFromPoint(x, y);
      out.push(e && index.has(e) ? index.get(e) : -1);
    }
  return out;
}

const pointsOnly = process.argv.includes("--points-only");
const sheet =
  "@font-face { font-family: ZwBox; src: url(data:font/ttf;base64," + font + "); }\n" +
  "@layer zw-reset {\n" + reset + "\nhtml { font-family: ZwBox; }\n}";

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium-headless-shell",
  headless: "shell",
  args: ["--no-sandbox", "--disable-gpu", "--font-render-hinting=none"],
});
const page = await browser.newPage();
await page.setJavaScriptEnabled(false);
await page.setViewport({ width: 800, height: 600 });
const only = process.argv.find((a) => a.startsWith("--only="))?.slice("--only=".length) ?? "";
const files = fs.readdirSync(dir).filter((f) => f.endsWith(".html") && f.startsWith(only)).sort();
async function load(f, width) {
  await page.setViewport({ width, height: 600 });
  await page.goto(pathToFileURL(path.join(dir, f)).href, { waitUntil: "load" });
  await page.evaluate(addSheet, sheet);
  await page.evaluate(() => document.fonts.ready.then(() => true));
}
for (const f of files) {
  if (defaults) {
    const byWidth = {};
    for (const w of widths) {
      await load(f, w);
      byWidth[w] = await page.evaluate(readBoxes);
    }
    fs.writeFileSync(path.join(dir, f.replace(/\.html$/, ".chromium.json")), JSON.stringify(byWidth) + "\n");
    continue;
  }
  await load(f, 800);
  if (!pointsOnly) {
    const rows = await page.evaluate(readBoxes);
    fs.writeFileSync(path.join(dir, f.replace(/\.html$/, ".chromium.json")), JSON.stringify(rows) + "\n");
  }
  const points = await page.evaluate(readPoints);
  fs.writeFileSync(path.join(dir, f.replace(/\.html$/, ".points.json")), JSON.stringify(points) + "\n");
}
await browser.close();
console.log(`${files.length} pages`);
