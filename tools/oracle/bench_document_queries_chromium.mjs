#!/usr/bin/env node
// The peer side of bench/document_queries/document_queries_bench.cpp: chromium-headless-shell
// running getBoundingClientRect().y plus offsetTop over every element of the benchmark's pages
// (the 20,000-element card page and the 1,000 positioned boxes), laid out at 800 px with the box
// font and testdata/document/master.css, the layout clean before the loop; median of 7 runs of
// the whole loop, in milliseconds. Run like document_queries.mjs:
//
//   NODE_PATH=<scratch dir>/node_modules node <repo>/tools/oracle/bench_document_queries_chromium.mjs <repo>
import fs from "node:fs";
import path from "node:path";
import { createRequire } from "node:module";

const require = createRequire(path.join(process.env.NODE_PATH ?? ".", "x.js"));
const puppeteer = require("puppeteer-core");

const repo = path.resolve(process.argv[2] ?? ".");
const reset = fs.readFileSync(path.join(repo, "testdata", "document", "master.css"), "utf8");
const font = fs.readFileSync(path.join(repo, "testdata", "layout", "box.ttf")).toString("base64");
const sheet = "@font-face { font-family: ZwBox; src: url(data:font/ttf;base64," + font + "); }\n" +
  "@layer zw-reset {\n" + reset + "\nhtml { font-family: ZwBox; }\n}";

// The benchmark's numbered_cards(): 2,000 cards of ten elements, every one with a node id.
function cards() {
  let s = "<html><body>", id = 1;
  for (let i = 0; i < 2000; ++i) {
    s += `<div class=card data-zwid=${id++} style='padding:4px;${i % 10 === 0 ? "animation:a 1s;" : ""}'>`;
    for (let k = 0; k < 9; ++k) s += `<span data-zwid=${id++}>w${k}</span>`;
    s += "</div>";
  }
  return s + "</body></html>";
}
function boxes() {
  let s = "<html><body>";
  for (let i = 0; i < 1000; ++i)
    s += `<div data-zwid=${i + 1} style='position:absolute;left:${(i % 40) * 10}px;` +
      `top:${Math.floor(i / 40) * 10}px;width:30px;height:30px;background:#abc'></div>`;
  return s + "</body></html>";
}

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium-headless-shell",
  headless: "shell",
  args: ["--no-sandbox", "--disable-gpu"],
});
const page = await browser.newPage();
await page.setViewport({ width: 800, height: 600 });
const median = (v) => v.sort((a, b) => a - b)[v.length >> 1];
for (const [name, html] of Object.entries({ cards: cards(), boxes: boxes() })) {
  await page.setContent(html, { waitUntil: "load" });
  await page.evaluate((s) => {
    const style = document.createElement("style");
    style.textContent = s;
    document.head.prepend(style);
    return document.fonts.ready.then(() => document.body.offsetHeight);
  }, sheet);
  const times = [];
  for (let run = 0; run < 7; ++run) {
    times.push(await page.evaluate(() => {
      const byId = new Map();
      for (const e of document.querySelectorAll("[data-zwid]")) byId.set(Number(e.dataset.zwid), e);
      void document.body.offsetHeight;
      const t0 = performance.now();
      let sum = 0;
      for (let node = 1; node <= byId.size; ++node) {
        const e = byId.get(node);
        sum += e.getBoundingClientRect().y + e.offsetTop;
      }
      const t = performance.now() - t0;
      return sum === -1 ? 0 : t;
    }));
  }
  console.log(`${name}: getBoundingClientRect + offsetTop over every element ${median(times).toFixed(2)} ms`);
}
await browser.close();
