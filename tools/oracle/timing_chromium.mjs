#!/usr/bin/env node
// Records Chromium's event logs and frames of the timing widgets (testdata/demo/timing), once, by
// a developer; tools/demo_peer/timing_test.py plays the same scripts through demo-peer and
// compares the helper's logs and frames with them.
//
//   apt-get install chromium
//   cd <repo>/tools/oracle && npm install && node timing_chromium.mjs <repo>
//
// Each widget (NAME.html, 400 CSS px wide, HEIGHT px tall, device pixel ratio 2, with the hosted
// renderer's styling from widget_sheet.mjs) is loaded with a viewport of its height, so that no
// viewport change but the script's widths reaches it, and plays NAME.play: `tap X Y` clicks,
// `drag X1 Y1 X2 Y2 MS` presses, moves over MS ms and releases, `width W` sets the viewport's
// width, `wait MS` waits, `frame F` writes NAME.F.chromium.png. The widget logs each event it
// sees with console.log; the lines, in order, go to NAME.chromium.log. The widgets draw no text,
// so every pixel of a picture (written as RGBA, as the test reads it) is compared.
import fs from "node:fs";
import path from "node:path";
import { pathToFileURL } from "node:url";
import puppeteer from "puppeteer-core";
import { decodePng, encodePng } from "./rgba_png.mjs";
import { applyWidgetSheet, widgetSheet } from "./widget_sheet.mjs";

const HEIGHT = 120;
const repo = path.resolve(process.argv[2] ?? ".");
const dir = path.join(repo, "testdata", "demo", "timing");
const sheet = widgetSheet(repo);
const names = fs.readdirSync(dir).filter((f) => f.endsWith(".play")).map((f) => f.slice(0, -5)).sort();

function steps(script) {
  const out = [];
  fs.readFileSync(script, "utf8").split("\n").forEach((text, i) => {
    const words = text.replace(/#.*/, "").trim().split(/\s+/).filter(Boolean);
    if (!words.length) return;
    const [kind, ...rest] = words;
    if (!["tap", "drag", "width", "wait", "frame"].includes(kind)) {
      throw new Error(`${script}:${i + 1}: ${kind} is not replayed here`);
    }
    out.push({ kind, args: kind === "frame" ? rest : rest.map(Number) });
  });
  return out;
}

// Two animation frames: what a change made is drawn.
function settle(page) {
  return page.evaluate(() => new Promise((done) =>
    requestAnimationFrame(() => requestAnimationFrame(() => done(true)))));
}

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
const root = typeof process.getuid === "function" && process.getuid() === 0;
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium",
  headless: true,
  args: ["--disable-gpu", "--font-render-hinting=none", "--force-color-profile=srgb",
         "--disable-background-networking", "--disable-component-update", "--disable-sync",
         "--no-first-run", ...(root ? ["--no-sandbox"] : [])],
});
const written = [];
for (const name of names) {
  const page = await browser.newPage();
  const lines = [];
  const errors = [];
  page.on("console", (m) => lines.push(m.text()));
  page.on("pageerror", (e) => errors.push(String(e)));
  await page.evaluateOnNewDocument(() => {
    window.ZelkoraWidget = new Proxy({}, { get: () => () => undefined });
  });
  let width = 400;
  await page.setViewport({ width, height: HEIGHT, deviceScaleFactor: 2 });
  await page.goto(pathToFileURL(path.join(dir, name + ".html")).href, { waitUntil: "load" });
  await applyWidgetSheet(page, sheet);
  const height = await page.evaluate(() => document.documentElement.scrollHeight);
  if (height !== HEIGHT) throw new Error(`${name}: the document is ${height} px tall, not ${HEIGHT}`);
  for (const step of steps(path.join(dir, name + ".play"))) {
    const [a, b, c, d, ms] = step.args;
    if (step.kind === "tap") {
      await page.mouse.click(a, b);
    } else if (step.kind === "drag") {
      await page.mouse.move(a, b);
      await page.mouse.down();
      const moves = Math.max(1, Math.round(ms / 16));
      for (let i = 1; i <= moves; ++i) {
        await page.mouse.move(a + ((c - a) * i) / moves, b + ((d - b) * i) / moves);
        await sleep(ms / moves);
      }
      await page.mouse.up();
    } else if (step.kind === "width") {
      width = a;
      await page.setViewport({ width, height: HEIGHT, deviceScaleFactor: 2 });
      await settle(page);
    } else if (step.kind === "wait") {
      await sleep(a);
    } else {
      await settle(page);
      const file = `${name}.${step.args[0]}.chromium.png`;
      fs.writeFileSync(path.join(dir, file), encodePng(decodePng(await page.screenshot({ type: "png" }))));
      written.push(file);
    }
  }
  if (errors.length) throw new Error(name + ": " + errors.join("; "));
  fs.writeFileSync(path.join(dir, name + ".chromium.log"), lines.map((l) => l + "\n").join(""));
  written.push(name + ".chromium.log");
  await page.close();
}
await browser.close();
console.log(written.join("\n"));
