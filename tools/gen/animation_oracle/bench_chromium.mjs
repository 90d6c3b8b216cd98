#!/usr/bin/env node
// The peer of bench/animations/animator_bench.cpp: headless Chromium runs the same 1,000
// animations on 1,000 elements (CSS animations of 2-4 keyframes over non-composited properties,
// transitions, and a Web Animation on every tenth element) and this script reads a DevTools
// trace of two seconds of frames: the median UpdateLayoutTree (Chromium's per-frame style
// update, which samples its animations) is the figure beside our sample() per frame.
//
//   cd <scratch dir> && npm install puppeteer-core
//   cp <repo>/tools/gen/animation_oracle/bench_chromium.mjs . && node bench_chromium.mjs
import puppeteer from "puppeteer-core";

const sheet = `
@keyframes two { from { margin-left: 0px; background-color: rgb(255, 0, 0) }
                 to { margin-left: 100px; background-color: rgb(0, 0, 255) } }
@keyframes three { from { width: 10px } 50% { width: 60px; animation-timing-function: ease-in } to { width: 20px } }
@keyframes four { 0% { margin-top: 0px; color: rgb(0, 0, 0) } 30% { margin-top: 5px }
                  60% { margin-top: 15px; color: rgb(0, 128, 0) } 100% { margin-top: 0px; color: rgb(0, 0, 0) } }
div { height: 2px; font-size: 2px; margin-left: 0px; }
.t { transition: margin-left 1000s linear; }`;
const animations = ["two 2s linear infinite", "three 3s ease infinite alternate", "four 1.5s infinite"];

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium-headless-shell",
  headless: "shell",
  args: ["--no-sandbox", "--disable-gpu"],
});
const page = await browser.newPage();
await page.setContent(`<style>${sheet}</style><main></main>`);
await page.evaluate((animations) => {
  const main = document.querySelector("main");
  const els = [];
  for (let i = 0; i < 1000; i++) {
    const el = document.createElement("div");
    el.textContent = "x";
    if (i % 4 === 3) el.className = "t";
    else el.style.animation = animations[i % 4];
    main.appendChild(el);
    els.push(el);
  }
  getComputedStyle(els[999]).marginLeft;
  els.forEach((el, i) => { if (i % 4 === 3) el.style.marginLeft = "50px"; });
  els.forEach((el, i) => {
    if (i % 10 === 0) el.animate([{ marginTop: "0px" }, { marginTop: "8px" }], { duration: 2000, iterations: Infinity });
  });
}, animations);
await new Promise((r) => setTimeout(r, 500));
await page.tracing.start({ categories: ["devtools.timeline", "blink"] });
await page.evaluate(() => new Promise((resolve) => {
  let frames = 0;
  const tick = () => (++frames < 120 ? requestAnimationFrame(tick) : resolve());
  requestAnimationFrame(tick);
}));
const trace = JSON.parse(Buffer.from(await page.tracing.stop()).toString("utf8"));
await browser.close();
const durations = [];
const open = new Map();
for (const e of trace.traceEvents) {
  if (e.name !== "UpdateLayoutTree") continue;
  if (e.ph === "X") durations.push(e.dur);
  else if (e.ph === "B") open.set(e.tid, e.ts);
  else if (e.ph === "E" && open.has(e.tid)) durations.push(e.ts - open.get(e.tid));
}
durations.sort((a, b) => a - b);
const median = durations[Math.floor(durations.length / 2)];
console.log(`UpdateLayoutTree: ${durations.length} passes, median ${median} us`);
