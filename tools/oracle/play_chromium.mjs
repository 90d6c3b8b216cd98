#!/usr/bin/env node
// Records chromium-headless-shell's frames of the play widgets (testdata/demo/play) at 400 CSS px
// wide and device pixel ratio 2, once, by a developer; tools/demo_peer/play_test.py compares the
// frames demo-peer takes while playing the widgets' scripts with them.
//
//   apt-get install chromium-headless-shell
//   cd <repo>/tools/oracle && npm install && node play_chromium.mjs <repo> [ROW...]
//
// (only the rows named, when any are). Each row loads a widget with the hosted renderer's
// styling (widget_sheet.mjs) and an SDK that does nothing, clicks where its play script taps
// (or moves the mouse where it hovers), and pauses every animation of the document
// (document.getAnimations()) and seeks it to each time before a screenshot. A row with `rest`
// first moves the mouse there and lets the transitions that starts finish, as the script's
// wait does, before its click. Seeking touches only the animations the document still has: a
// transition the page cancelled stays cancelled, and the page is never resized (a resize would
// reach its listeners and media lists). The demo's frame of T
// may show any time of a window around T (its steps run in real time, and the helper animates
// on its own clock), so an animated row is recorded densely: every STEP ms from 0 to `until`,
// past the animation's end. Its animated box (`box`, less `inset` CSS px on each side, filled
// with one colour at every time; then `area` is the whole element) goes
// in NAME.chromium.json, in device pixels: {"box": [x0, y0, x1, y1], "before": its colour
// before the click, "step": STEP, "colours": its colour at 0, STEP, 2 STEP, ...}, and the frame
// at 0 as NAME.chromium.png for the rest, which does not move. A row's `frames` are also written
// whole, as NAME-T.chromium.png, for the play test's check of a frame at its nominal time.
import fs from "node:fs";
import path from "node:path";
import { pathToFileURL } from "node:url";
import puppeteer from "puppeteer-core";
import { decode } from "./png_decode.mjs";
import { applyWidgetSheet, widgetSheet } from "./widget_sheet.mjs";

const repo = path.resolve(process.argv[2] ?? ".");
const dir = path.join(repo, "testdata", "demo", "play");
const sheet = widgetSheet(repo);
// The times of an animated row's frames, in milliseconds apart.
const STEP = 4;

const ROWS = [
  { name: "transition", height: 100, click: [200, 90], box: "#box", until: 600, frames: [150, 300] },
  { name: "keyframes", height: 100, click: [350, 90], box: "#bar", until: 1100 },
  { name: "canvas", height: 190, click: null, redraw: true },
  { name: "shorthand", height: 100, hover: [140, 50], box: "#cta", inset: 8, until: 1200, frames: [300] },
  { name: "form", height: 160, rest: [76, 40], click: [76, 40], box: "#save", inset: 10, until: 600,
    frames: [100, 300] },
  // Fades held half way (paused, or so long that they barely move): one picture after the click.
  { name: "fade", height: 320, click: [200, 20] },
];
const only = process.argv.slice(3);

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium-headless-shell",
  headless: "shell",
  args: ["--no-sandbox", "--disable-gpu", "--font-render-hinting=none", "--force-color-profile=srgb"],
});
const written = [];
for (const row of ROWS.filter((r) => only.length === 0 || only.includes(r.name))) {
  const page = await browser.newPage();
  await page.setViewport({ width: 400, height: row.height, deviceScaleFactor: 2 });
  await page.evaluateOnNewDocument(() => {
    window.ZelkoraWidget = { ready() {}, haptic() {} };
    // Every family of a canvas font is the box font too, as the demo's font answers are.
    const font = Object.getOwnPropertyDescriptor(CanvasRenderingContext2D.prototype, "font");
    Object.defineProperty(CanvasRenderingContext2D.prototype, "font", {
      get() { return font.get.call(this); },
      set(v) { font.set.call(this, String(v).replace(/(\d+(\.\d+)?px(\/\S+)?)\s.*$/, "$1 ZwBox")); },
    });
  });
  await page.goto(pathToFileURL(path.join(dir, row.name + ".html")).href, { waitUntil: "load" });
  await applyWidgetSheet(page, sheet);
  // A canvas drawn before the box font loaded is drawn again once it has (a page without text
  // loads it only when asked) (each inline script in a block of
  // its own, so its declarations do not clash with the first run's).
  if (row.redraw) {
    await page.evaluate(async () => {
      await document.fonts.load("16px ZwBox");
      for (const s of document.querySelectorAll("script")) (0, eval)("{" + s.textContent + "}");
    });
  }
  if (!row.box) {
    if (row.click) {
      await page.mouse.click(row.click[0], row.click[1]);
      // The transition the click starts is laid out before the picture.
      await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    }
    fs.writeFileSync(path.join(dir, `${row.name}.chromium.png`), await page.screenshot({ type: "png" }));
    written.push(`${row.name}.chromium.png`);
    await page.close();
    continue;
  }
  const rect = (await page.$eval(row.box, (e) => {
    const r = e.getBoundingClientRect();
    return [r.left, r.top, r.right, r.bottom];
  })).map((v) => Math.round(v * 2));
  // A rounded box is sampled inside its corners; its ring (the element's rectangle, `area`) moves
  // too and is compared nowhere.
  const inset = 2 * (row.inset ?? 0);
  const box = [rect[0] + inset, rect[1] + inset, rect[2] - inset, rect[3] - inset];
  // The box's one colour in a screenshot (a box that is not one colour is no frame to record).
  const colourOf = (png, t) => {
    const img = decode(Buffer.from(png));
    const c = img.px(box[0], box[1]);
    for (let y = box[1]; y < box[3]; ++y)
      for (let x = box[0]; x < box[2]; ++x)
        if (img.px(x, y).some((v, k) => v !== c[k])) throw new Error(`${row.name} at ${t}: the box is not one colour`);
    return c;
  };
  if (row.rest) {
    await page.mouse.move(row.rest[0], row.rest[1]);
    await page.evaluate(() => { for (const a of document.getAnimations()) a.finish(); });
  }
  const before = colourOf(await page.screenshot({ type: "png" }), "before");
  if (row.click) await page.mouse.click(row.click[0], row.click[1]);
  else await page.mouse.move(row.hover[0], row.hover[1]);
  const colours = [];
  // The earliest first: a transition seeked to its end is finished and leaves the document's
  // animations.
  const grid = [];
  for (let t = 0; t <= row.until; t += STEP) grid.push(t);
  const times = [...new Set([...grid, ...(row.frames ?? [])])].sort((a, b) => a - b);
  for (const t of times) {
    await page.evaluate((ms) => {
      for (const a of document.getAnimations()) {
        a.pause();
        a.currentTime = ms;
      }
    }, t);
    const png = await page.screenshot({ type: "png" });
    if (t === 0) {
      fs.writeFileSync(path.join(dir, `${row.name}.chromium.png`), png);
      written.push(`${row.name}.chromium.png`);
    }
    if ((row.frames ?? []).includes(t)) {
      fs.writeFileSync(path.join(dir, `${row.name}-${t}.chromium.png`), png);
      written.push(`${row.name}-${t}.chromium.png`);
    }
    if (grid.includes(t)) colours.push(colourOf(png, t));
  }
  fs.writeFileSync(path.join(dir, `${row.name}.chromium.json`),
    JSON.stringify(inset > 0 ? { box, area: rect, before, step: STEP, colours } : { box, before, step: STEP, colours }) + "\n");
  written.push(`${row.name}.chromium.json`);
  await page.close();
}
await browser.close();
console.log(written.join("\n"));
