#!/usr/bin/env node
// The peer side of bench/renderer_frames: chromium-headless-shell's paint work on the two pages
// that benchmark builds (bench/renderer_frames/cards_200.html and page_5000.html, 320 CSS px
// wide, a 600 px viewport, ratio 1). For each page and change, the Paint and PrePaint trace events
// (devtools.timeline) of the frame after the change are summed; the figure is the median of 15
// runs, in milliseconds. The changes: "class_change" toggles the class "on" of the fourth card
// (#changed), as the benchmark's frame after a class change does; "full_repaint" toggles the
// text colour of the body, so that every painted element is painted again. Writes
// bench/renderer_frames/chromium_figures.txt; run once by a developer and commit the figures:
//   ln -s <dir with puppeteer-core>/node_modules tools/oracle/node_modules   (not committed)
//   node tools/oracle/bench_renderer_frames_chromium.mjs <repo>
import fs from "node:fs";
import path from "node:path";
import { pathToFileURL } from "node:url";
import puppeteer from "puppeteer-core";

const repo = path.resolve(process.argv[2] ?? ".");
const dir = path.join(repo, "bench", "renderer_frames");
const RUNS = 15;
const changes = {
  class_change: (n) => { document.getElementById("changed").classList.toggle("on", n % 2 === 0); },
  full_repaint: (n) => { document.body.style.color = n % 2 === 0 ? "#333" : "#000"; },
};

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium-headless-shell",
  headless: "shell",
  args: ["--no-sandbox", "--disable-gpu"],
});
const page = await browser.newPage();
const median = (v) => { const s = [...v].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const lines = [
  "# chromium-headless-shell " + (await browser.version()) + ", " + new Date().toISOString().slice(0, 10) +
    ", made by tools/oracle/bench_renderer_frames_chromium.mjs",
  "# page change paint_ms prepaint_ms paint_plus_prepaint_ms (medians of " + RUNS + " frames)",
];
for (const name of ["cards_200", "page_5000"]) {
  await page.setViewport({ width: 320, height: 600, deviceScaleFactor: 1 });
  await page.goto(pathToFileURL(path.join(dir, name + ".html")).href, { waitUntil: "load" });
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  for (const [change, fn] of Object.entries(changes)) {
    const paint = [], prepaint = [], both = [];
    for (let run = 0; run < RUNS; ++run) {
      await page.tracing.start({ categories: ["devtools.timeline", "disabled-by-default-devtools.timeline"] });
      await page.evaluate((source, n) => new Promise((r) => {
        requestAnimationFrame(() => {
          (0, eval)("(" + source + ")")(n);
          requestAnimationFrame(() => requestAnimationFrame(r));
        });
      }), fn.toString(), run);
      const trace = JSON.parse(Buffer.from(await page.tracing.stop()).toString("utf8"));
      let p = 0, pp = 0;
      for (const e of trace.traceEvents ?? []) {
        if (e.ph !== "X") continue;
        if (e.name === "Paint") p += (e.dur ?? 0) / 1000;
        if (e.name === "PrePaint") pp += (e.dur ?? 0) / 1000;
      }
      paint.push(p); prepaint.push(pp); both.push(p + pp);
    }
    lines.push(`${name} ${change} ${median(paint).toFixed(3)} ${median(prepaint).toFixed(3)} ` +
               `${median(both).toFixed(3)}`);
    console.log(lines[lines.length - 1]);
  }
}
await browser.close();
fs.writeFileSync(path.join(dir, "chromium_figures.txt"), lines.join("\n") + "\n");
