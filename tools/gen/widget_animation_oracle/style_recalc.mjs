#!/usr/bin/env node
// Measures headless Chromium's style recalculation per animation frame on the page of
// bench/renderer_animate (2,000 elements, 64 running CSS animations), for the benchmark's
// header beside the renderer core's own numbers; prints one line, writes nothing:
//   cd <scratch dir> && npm install puppeteer-core
//   cp <repo>/tools/gen/widget_animation_oracle/style_recalc.mjs . && node style_recalc.mjs
import puppeteer from "puppeteer-core";

const css = ".r{padding:2px}.f{animation:f 2s linear infinite}" +
  ".m{animation:m 1s ease-in-out infinite alternate}.c{animation:c 3s infinite}" +
  "@keyframes f{50%{opacity:0.2}}@keyframes m{to{transform:translateX(40px)}}@keyframes c{to{color:red}}";
const kinds = ["f", "m", "c", "m"];
const rows = 1000, every = rows / 64;
let body = "", animated = 0;
for (let i = 0; i < rows; i++) {
  let cls = "r";
  if (i % Math.floor(every) === 0 && animated < 64) cls += " " + kinds[animated++ % 4];
  body += `<div class="${cls}"><span>row ${i}</span></div>`;
}

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium-headless-shell",
  args: ["--no-sandbox"],
});
const page = await browser.newPage();
await page.setViewport({ width: 320, height: 600 });
await page.setContent(`<!DOCTYPE html><style>${css}</style>${body}`);
await page.evaluate(() => new Promise((r) => setTimeout(r, 300)));
await page.tracing.start({ categories: ["devtools.timeline", "blink"] });
const frames = await page.evaluate(() => new Promise((resolve) => {
  let n = 0;
  const start = performance.now();
  const tick = () => { n++; if (performance.now() - start < 2000) requestAnimationFrame(tick); else resolve(n); };
  requestAnimationFrame(tick);
}));
const trace = JSON.parse(Buffer.from(await page.tracing.stop()).toString("utf8"));
await browser.close();
const recalcs = trace.traceEvents.filter((e) => e.name === "UpdateLayoutTree" && e.ph === "X");
const total = recalcs.reduce((s, e) => s + (e.dur ?? 0), 0);
console.log(JSON.stringify({ frames, recalcs: recalcs.length, total_us: total,
  per_frame_us: total / frames, per_recalc_us: total / Math.max(1, recalcs.length) }));
