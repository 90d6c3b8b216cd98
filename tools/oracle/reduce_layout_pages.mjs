#!/usr/bin/env node
// Reduces random layout pages that our engine lays out differently from the browser to small
// pages that still differ, so the differences can be sorted by cause. A developer tool: it runs
// the browser live and is never part of the suite.
//
//   cd tools/oracle && npm ci
//   node tools/oracle/reduce_layout_pages.mjs VELLUM_DUMP MASTER_CSS OUT_DIR PAGE.html...
//
// For each page it keeps one box differing (the first div that differs, else the first box) and
// drops whole divs, then lifts a div's children into its place, then drops
// declarations, then rounds lengths to whole pixels, keeping each step while some box is still
// more than 0.5 px from the browser's (laid out as generate.mjs lays a set's pages out: MASTER_CSS
// as a cascade layer, the box font on the root, 800 × 600). OUT_DIR/PAGE.html is the reduced page
// and OUT_DIR/PAGE.txt its differing boxes, ours against the browser's. With PROBE=1 each page's
// differing boxes are printed instead and nothing is reduced; WORKERS=N sets how many pages are
// reduced at once (4).
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";

const [tool, masterPath, outDir, ...pages] = process.argv.slice(2);
const here = path.dirname(new URL(import.meta.url).pathname);
const font = fs.readFileSync(path.join(here, "..", "..", "testdata", "layout", "box.ttf")).toString("base64");
const reset = fs.readFileSync(masterPath, "utf8");
const sheet =
  "@font-face { font-family: ZwBox; src: url(data:font/ttf;base64," + font + "); }\n" +
  "@layer zw-reset {\n" + reset + "\nhtml { font-family: ZwBox; }\n}";
const TOLERANCE = 0.5;
fs.mkdirSync(outDir, { recursive: true });
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "reduce-"));

// A page as a tree: {style: [[name, value]...], kids: [...]}, read from the generator's form.
function parse(html) {
  const body = html.slice(html.indexOf("<body>") + 6, html.indexOf("</body>"));
  const root = { style: [], kids: [] };
  const stack = [root];
  const re = /<div style="([^"]*)">|<\/div>/g;
  let m;
  while ((m = re.exec(body))) {
    if (m[0] === "</div>") {
      stack.pop();
      continue;
    }
    const style = m[1].split("; ").filter(Boolean).map((d) => {
      const i = d.indexOf(": ");
      return [d.slice(0, i), d.slice(i + 2)];
    });
    const node = { style, kids: [] };
    stack[stack.length - 1].kids.push(node);
    stack.push(node);
  }
  return root;
}

// Alignment that block containers honour only in recent browsers (and that the pages give only
// to flex and grid containers and items) is left out where a reduction made the box a block.
const CONTAINER_ONLY = new Set(["align-content", "justify-items", "justify-content", "align-items"]);
const ITEM_ONLY = new Set(["justify-self", "align-self"]);
const displayOf = (node) => node.style.find(([a]) => a === "display")?.[1] ?? "block";
const flexOrGrid = (d) => /flex|grid/.test(d);

function write(node) {
  return node.kids.map((k) => {
    const style = k.style.filter(([a]) =>
      !(CONTAINER_ONLY.has(a) && !flexOrGrid(displayOf(k))) &&
      !(ITEM_ONLY.has(a) && !flexOrGrid(displayOf(node))));
    return `<div style="${style.map(([a, b]) => `${a}: ${b}`).join("; ")}">${write(k)}</div>`;
  }).join("");
}

function html(root) {
  return `<!DOCTYPE html>\n<html><head><title>r</title></head><body>${write(root)}</body></html>\n`;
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
    rows.push([e.localName, getComputedStyle(e).display, r.x + scrollX, r.y + scrollY, r.width, r.height]);
  }
  return rows;
}

function addSheet(text) {
  const style = document.createElement("style");
  style.id = "__zw_reset";
  style.textContent = text;
  document.head.prepend(style);
}

async function differences(tab, file, text) {
  await tab.setContent(text, { waitUntil: "load" });
  await tab.evaluate(addSheet, sheet);
  await tab.evaluate(() => document.fonts.ready.then(() => true));
  const theirs = await tab.evaluate(readBoxes);
  fs.writeFileSync(file, text);
  const ours = execFileSync(tool, ["--rects", "800", "--master", masterPath, file], { encoding: "utf8" })
    .trim().split("\n").map((l) => l.split(" "));
  const out = [];
  if (ours.length !== theirs.length) return [[-1, `${ours.length} elements, the browser has ${theirs.length}`]];
  for (let i = 0; i < ours.length; i++) {
    const t = theirs[i], o = ours[i];
    if ((t[1] === "none") !== (o[2] === "none")) out.push([i, `#${i} box ${o[2] === "none" ? "missing" : "extra"}`]);
    if (t[1] === "none" || o[2] === "none") continue;
    const mine = o.slice(2, 6).map(Number);
    if (mine.some((v, k) => Math.abs(v - t[2 + k]) > TOLERANCE))
      out.push([i, `#${i} ${t[1]}: ours ${mine.join(" ")}, the browser's ${t.slice(2, 6).map((v) => +v.toFixed(3)).join(" ")}`]);
  }
  return out;
}

// The document-order index of a div of the tree (html, head, title and body come first).
const FIRST_DIV = 4;
function indexOf(root, node) {
  const at = nodes(root).findIndex(([n]) => n === node);
  return at < 0 ? -1 : at + FIRST_DIV;
}

// The box a reduction keeps differing: the first div that differs, else the first box.
function target(root, found) {
  const all = nodes(root);
  const div = found.find(([i]) => i >= FIRST_DIV);
  if (div) return all[div[0] - FIRST_DIV][0];
  return found.length ? found[0][0] : null;
}

// Every node of the tree with its parent, in document order.
function nodes(root, out = [], parent = null) {
  for (const k of root.kids) {
    out.push([k, parent ?? root]);
    nodes(k, out, k);
  }
  return out;
}

async function reduce(tab, file, root) {
  const goal = target(root, await differences(tab, file, html(root)));
  const differs = async () => {
    const found = await differences(tab, file, html(root));
    if (typeof goal === "number") return found.some(([i]) => i === goal);
    const at = indexOf(root, goal);
    return at >= 0 && found.some(([i]) => i === at);
  };
  // Whole divs, then a div replaced by its children.
  for (const lift of [false, true]) {
    let changed = true;
    while (changed) {
      changed = false;
      for (const [node, parent] of nodes(root).reverse()) {
        const at = parent.kids.indexOf(node);
        if (at < 0) continue;
        const saved = parent.kids.slice();
        parent.kids.splice(at, 1, ...(lift ? node.kids : []));
        if (await differs()) changed = true;
        else parent.kids = saved;
      }
    }
  }
  // Declarations, the display last (the others hang on it).
  for (const [node] of nodes(root)) {
    for (let i = node.style.length - 1; i >= 0; i--) {
      const saved = node.style.slice();
      node.style.splice(i, 1);
      if (!(await differs())) node.style = saved;
    }
  }
  // Lengths to whole pixels.
  for (const [node] of nodes(root)) {
    for (const d of node.style) {
      const rounded = d[1].replace(/(-?\d+\.\d+)(px|%)/g, (_, n, u) => `${Math.round(+n)}${u}`);
      if (rounded === d[1]) continue;
      const saved = d[1];
      d[1] = rounded;
      if (!(await differs())) d[1] = saved;
    }
  }
  return root;
}

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium-headless-shell",
  headless: "shell",
  args: ["--no-sandbox", "--disable-gpu", "--font-render-hinting=none"],
});
const workers = Number(process.env.WORKERS ?? 4);
const probe = process.env.PROBE === "1";
let next = 0;
async function worker(n) {
  const tab = await browser.newPage();
  await tab.setJavaScriptEnabled(false);
  await tab.setViewport({ width: 800, height: 600 });
  const file = path.join(scratch, `w${n}.html`);
  while (next < pages.length) {
    const page = pages[next++];
    const root = parse(fs.readFileSync(page, "utf8"));
    if (probe) {
      const found = await differences(tab, file, html(root));
      console.log(`${path.basename(page)}: ${found.length ? found.map((f) => f[1]).join("; ") : "agrees"}`);
      continue;
    }
    if ((await differences(tab, file, html(root))).length === 0) continue;
    await reduce(tab, file, root);
    const name = path.basename(page, ".html");
    fs.writeFileSync(path.join(outDir, `${name}.html`), html(root));
    fs.writeFileSync(path.join(outDir, `${name}.txt`), (await differences(tab, file, html(root))).map((f) => f[1]).join("\n") + "\n");
  }
}
await Promise.all(Array.from({ length: workers }, (_, n) => worker(n)));
await browser.close();
fs.rmSync(scratch, { recursive: true });
