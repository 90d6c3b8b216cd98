#!/usr/bin/env node
// The peer side of bench/vellum_layout/flex_grid_table_bench.cpp: chromium-headless-shell's
// forced layout of the same pages (nested flex, a 100 x 100 grid, a table at 200,000 slots) with
// the box font and testdata/pages/master.css, timed as bench_chromium.mjs times it (root 900 px
// wide, then performance.now() around the change to 800 px and a read of offsetHeight; median of
// 7 runs), a cold layout of the same pages (the body's boxes made anew at 800 px; chromium's
// LayoutDuration metric, so style and box building are left out), and
// document.elementFromPoint per call on the 20,000-element card page (the same walk of points
// as the benchmark, 2,000 calls per run). Run like generate.mjs.
import fs from "node:fs";
import path from "node:path";
import puppeteer from "puppeteer-core";

const repo = path.resolve(process.argv[2] ?? ".");
const reset = fs.readFileSync(path.join(repo, "testdata", "pages", "master.css"), "utf8");
const font = fs.readFileSync(path.join(repo, "testdata", "layout", "box.ttf")).toString("base64");
const sheet = "@font-face { font-family: ZwBox; src: url(data:font/ttf;base64," + font + "); }\n" +
  "@layer zw-reset {\n" + reset + "\nhtml { font-family: ZwBox; }\n}";

function nestedFlex(depth) {
  let s = "<body>";
  for (let i = 0; i < depth; ++i)
    s += `<div style='display:flex;flex-direction:${i % 2 ? "column" : "row"};padding:2px'>` +
      `<div style='flex:1'>a${i}</div><div style='flex:2 1 30px'>b</div>`;
  return s + "</div>".repeat(depth) + "</body>";
}
const pages = {
  nested_flex_10: nestedFlex(10),
  nested_flex_20: nestedFlex(20),
  grid_100x100: "<body><div style='display:grid;grid-template-columns:repeat(100, 1fr);" +
    "grid-auto-rows:auto;gap:1px'>" +
    Array.from({ length: 10000 }, (_, i) => `<div>${i % 100}</div>`).join("") + "</div></body>",
  // 400 rows of 500 columns (200,000 slots) in 14,450 cells: a row of 500 single cells, then
  // rows of 20 cells spanning 25 columns and of 50 spanning 10, in turn.
  table_200k: "<body><table><tr>" + "<td>x</td>".repeat(500) + "</tr>" +
    Array.from({ length: 399 }, (_, i) => {
      const span = (i + 1) % 2 ? 25 : 10;
      return "<tr>" + `<td colspan=${span}>x</td>`.repeat(500 / span) + "</tr>";
    }).join("") + "</table></body>",
};
const cards = "<body style='position:relative'>" + Array.from({ length: 10000 }, (_, i) =>
  `<div style='position:absolute;left:${(i % 100) * 8}px;top:${Math.floor(i / 100) * 6}px;` +
  `width:7px;height:5px;z-index:${i % 3}'><span>c</span></div>`).join("") + "</body>";

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium-headless-shell",
  headless: "shell",
  args: ["--no-sandbox", "--disable-gpu"],
});
const page = await browser.newPage();
async function load(html) {
  await page.setViewport({ width: 1024, height: 768 });
  await page.setContent(html, { waitUntil: "load" });
  await page.evaluate((s) => {
    const style = document.createElement("style");
    style.textContent = s;
    document.head.prepend(style);
    document.documentElement.style.width = "900px";
    return document.fonts.ready.then(() => document.body.offsetHeight);
  }, sheet);
}
// Chromium's own account of the time spent in layout (LayoutDuration of the DevTools
// performance metrics, in seconds), read around a forced layout.
const session = await page.createCDPSession();
await session.send("Performance.enable");
async function layoutSeconds() {
  const { metrics } = await session.send("Performance.getMetrics");
  return metrics.find((m) => m.name === "LayoutDuration").value;
}
const median = (v) => v.sort((a, b) => a - b)[v.length >> 1];
for (const [name, html] of Object.entries(pages)) {
  const times = [], cold = [];
  for (let run = 0; run < 7; ++run) {
    await load(html);
    times.push(await page.evaluate(() => {
      const t0 = performance.now();
      document.documentElement.style.width = "800px";
      void document.body.offsetHeight;
      return performance.now() - t0;
    }));
    // Cold: the body's boxes made anew (display none, then back) and laid out at 800 px; only
    // the layout part of the forced update counts (style and box-tree building excluded).
    await page.evaluate(() => {
      document.body.style.display = "none";
      void document.body.offsetHeight;
    });
    const before = await layoutSeconds();
    await page.evaluate(() => {
      document.body.style.display = "";
      void document.body.offsetHeight;
    });
    cold.push((await layoutSeconds() - before) * 1000);
  }
  console.log(`${name}: width change ${median(times).toFixed(2)} ms, ` +
    `cold layout ${median(cold).toFixed(2)} ms`);
}
await load(cards);
const per = [];
for (let run = 0; run < 7; ++run) {
  per.push(await page.evaluate(() => {
    let hits = 0;
    const t0 = performance.now();
    for (let n = 0; n < 2000; ++n) {
      const x = ((n * 37) % 800) + 0.5, y = ((n * 53) % 600) + 0.5;
      if (document.elementFromPoint(x, y)) ++hits;
    }
    return ((performance.now() - t0) * 1000) / 2000;
  }));
}
per.sort((a, b) => a - b);
console.log(`element_from_point: ${per[3].toFixed(2)} us per call`);
await browser.close();
