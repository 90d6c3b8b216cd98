#!/usr/bin/env node
// The peer side of bench/hosting: chromium-headless-shell with one page per widget, each page the
// demo widget (testdata/demo/widget.html, 400 CSS px wide, ratio 2), at 1, 10 and 100 pages. Every
// page runs 60 animation frames at once, each toggling the card's class "dark" (one class change
// per frame, the demo's theme change). From one DevTools trace per crowd: the frame latency as
// the ProxyMain::BeginMainFrame events (the main thread's frame: the animation callback, style,
// layout, prepaint, paint and commit), p50 and p99 over every page's frames; frames per second per
// page over the wall time of the run; and the resident memory per page ((RSS of the browser's
// processes with the pages loaded − RSS with only the blank first page) / pages). Writes
// bench/hosting/chromium_figures.txt; run once by a developer and commit the figures:
//   ln -s <dir with puppeteer-core>/node_modules tools/oracle/node_modules   (not committed)
//   node tools/oracle/bench_hosting_chromium.mjs <repo>
import fs from "node:fs";
import path from "node:path";
import { execFileSync } from "node:child_process";
import { pathToFileURL } from "node:url";
import puppeteer from "puppeteer-core";

const repo = path.resolve(process.argv[2] ?? ".");
const url = pathToFileURL(path.join(repo, "testdata", "demo", "widget.html")).href;
const FRAMES = 60;

// The resident bytes of a process and all its descendants.
function tree_rss(pid) {
  const out = execFileSync("ps", ["-e", "-o", "pid=,ppid=,rss="], { encoding: "utf8" });
  const rows = out.trim().split("\n").map((l) => l.trim().split(/\s+/).map(Number));
  const kids = new Map();
  for (const [p, pp] of rows) kids.set(pp, [...(kids.get(pp) ?? []), p]);
  const rss = new Map(rows.map(([p, , r]) => [p, r]));
  let total = 0;
  const todo = [pid];
  while (todo.length) { const p = todo.pop(); total += (rss.get(p) ?? 0) * 1024; todo.push(...(kids.get(p) ?? [])); }
  return total;
}
const quantile = (v, q) => { const s = [...v].sort((a, b) => a - b); return s[Math.min(s.length - 1, Math.floor(q * s.length))]; };

const lines = [];
let version = "";
for (const count of [1, 10, 100]) {
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium-headless-shell",
    headless: "shell",
    args: ["--no-sandbox", "--disable-gpu", "--disable-renderer-backgrounding",
           "--disable-background-timer-throttling", "--disable-backgrounding-occluded-windows"],
  });
  version = await browser.version();
  const first = (await browser.pages())[0] ?? await browser.newPage();
  await new Promise((r) => setTimeout(r, 1000));
  const empty = tree_rss(browser.process().pid);
  const pages = [];
  for (let i = 0; i < count; ++i) {
    const page = await browser.newPage();
    await page.setViewport({ width: 400, height: 142, deviceScaleFactor: 2 });
    await page.goto(url, { waitUntil: "load" });
    pages.push(page);
  }
  await new Promise((r) => setTimeout(r, 1000));
  const loaded = tree_rss(browser.process().pid);
  await first.tracing.start({ categories: ["disabled-by-default-devtools.timeline", "cc", "blink"] });
  const began = Date.now();
  await Promise.all(pages.map((page) => page.evaluate((frames) => new Promise((r) => {
    let n = 0;
    const card = document.getElementById("card");
    function step() {
      card.classList.toggle("dark");
      if (++n < frames) requestAnimationFrame(step); else requestAnimationFrame(() => r());
    }
    requestAnimationFrame(step);
  }), FRAMES)));
  const wall = (Date.now() - began) / 1000;
  const trace = JSON.parse(Buffer.from(await first.tracing.stop()).toString("utf8"));
  const frames = [];
  for (const e of trace.traceEvents ?? [])
    if (e.ph === "X" && e.name === "ProxyMain::BeginMainFrame") frames.push((e.dur ?? 0) / 1000);
  lines.push(`${count} ${quantile(frames, 0.5).toFixed(3)} ${quantile(frames, 0.99).toFixed(3)} ` +
             `${(FRAMES / wall).toFixed(1)} ${Math.round((loaded - empty) / count)} ${frames.length}`);
  console.log(lines[lines.length - 1]);
  await browser.close();
}
fs.writeFileSync(path.join(repo, "bench", "hosting", "chromium_figures.txt"),
  ["# chromium-headless-shell " + version + ", " + new Date().toISOString().slice(0, 10) +
     ", made by tools/oracle/bench_hosting_chromium.mjs",
   "# pages frame_p50_ms frame_p99_ms frames_per_s_per_page rss_bytes_per_page frames_traced",
   ...lines].join("\n") + "\n");
