#!/usr/bin/env node
// Records chromium-headless-shell's frames of the play widgets (testdata/demo/play) at 400 CSS px
// wide and device pixel ratio 2, once, by a developer; tools/demo_peer/play_test.py compares the
// frames demo-peer takes while playing the widgets' scripts with them.
//
//   apt-get install chromium-headless-shell
//   cd <repo>/tools/oracle && npm install && node play_chromium.mjs <repo>
//
// Each row loads a widget with the hosted renderer's styling (widget_sheet.mjs) and an SDK that
// does nothing, clicks where its play script taps, and for each time T pauses every animation of
// the document (document.getAnimations()) and sets its currentTime to T before the screenshot:
// testdata/demo/play/NAME-T.chromium.png. The demo's clock runs in real time, a little behind
// the helper's animation clock's start (the tap still has to reach the widget's script), so the
// frames of T - 16, T - 32 and T - 48 ms are recorded too: the test takes a demo frame as right
// when each sample lies within what Chromium shows over that window.
import fs from "node:fs";
import path from "node:path";
import { pathToFileURL } from "node:url";
import puppeteer from "puppeteer-core";
import { applyWidgetSheet, widgetSheet } from "./widget_sheet.mjs";

const repo = path.resolve(process.argv[2] ?? ".");
const dir = path.join(repo, "testdata", "demo", "play");
const sheet = widgetSheet(repo);
// Within how many milliseconds before T the demo's frame may fall, in steps of a frame.
const LAG = [0, 16, 32, 48];

const ROWS = [
  { name: "transition", height: 100, click: [200, 90], times: [0, 250, 500] },
  { name: "keyframes", height: 100, click: [350, 90], times: [250, 500, 1200] },
  { name: "canvas", height: 190, click: null, times: [null], redraw: true },
];

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium-headless-shell",
  headless: "shell",
  args: ["--no-sandbox", "--disable-gpu", "--font-render-hinting=none", "--force-color-profile=srgb"],
});
const written = [];
for (const row of ROWS) {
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
  if (row.click) await page.mouse.click(row.click[0], row.click[1]);
  for (const t of row.times) {
    // The earliest first: a transition seeked to its end is finished and leaves the document's
    // animations.
    const lags = t === null ? [0] : LAG.filter((lag) => lag <= t).reverse();
    for (const lag of lags) {
      const file = t === null ? `${row.name}.chromium.png` : `${row.name}-${t - lag}.chromium.png`;
      if (t !== null) {
        await page.evaluate((ms) => {
          for (const a of document.getAnimations()) {
            a.pause();
            a.currentTime = ms;
          }
        }, t - lag);
      }
      fs.writeFileSync(path.join(dir, file), await page.screenshot({ type: "png" }));
      written.push(file);
    }
  }
  await page.close();
}
await browser.close();
console.log(written.join("\n"));
