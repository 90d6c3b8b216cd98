#!/usr/bin/env node
// Records chromium-headless-shell's screenshot of every page of testdata/paint_master at 400 × 240
// and writes PAGE.chromium.png; run once by a developer, the pictures are committed and
// tools/vellum_paint/screenshot_test.py compares `vellum-paint --width 400 --height 240 --png`
// of each page (with the tool's default master sheet) with them at sample points away from
// edges.
//
//   apt-get install chromium-headless-shell
//   cd <scratch dir outside the repository> && npm install puppeteer-core
//   cp <repo>/tools/oracle/paint_screenshots.mjs . && node paint_screenshots.mjs <repo>
//
// As in generate.mjs, the browser gets the renderer's master sheet (testdata/pages/master.css,
// the one vellum-paint uses by default) wrapped in a cascade layer, so that it overrides the
// browser's defaults but loses to every rule of the page, and the box font (testdata/layout/
// box.ttf), so that text measures as the tools' box fonts measure it. Scripting is off.
import fs from "node:fs";
import path from "node:path";
import { pathToFileURL } from "node:url";
import puppeteer from "puppeteer-core";

const repo = path.resolve(process.argv[2] ?? ".");
const dir = path.join(repo, "testdata", "paint_master");
const master = fs.readFileSync(path.join(repo, "testdata", "pages", "master.css"), "utf8");
const font = fs.readFileSync(path.join(repo, "testdata", "layout", "box.ttf")).toString("base64");
const sheet =
  "@font-face { font-family: ZwBox; src: url(data:font/ttf;base64," + font + "); }\n" +
  "@layer zw-reset {\n" + master + "\nhtml { font-family: ZwBox; }\n}";

function addSheet(text) {
  const style = document.createElement("style");
  style.id = "__zw_reset";
  style.textContent = text;
  document.head.prepend(style);
}

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium-headless-shell",
  headless: "shell",
  args: ["--no-sandbox", "--disable-gpu", "--font-render-hinting=none", "--force-color-profile=srgb"],
});
const page = await browser.newPage();
await page.setJavaScriptEnabled(false);
await page.setViewport({ width: 400, height: 240, deviceScaleFactor: 1 });
const files = fs.readdirSync(dir).filter((f) => f.endsWith(".html")).sort();
for (const f of files) {
  await page.goto(pathToFileURL(path.join(dir, f)).href, { waitUntil: "load" });
  await page.evaluate(addSheet, sheet);
  await page.evaluate(() => document.fonts.ready.then(() => true));
  const png = await page.screenshot({ type: "png" });
  fs.writeFileSync(path.join(dir, f.replace(/\.html$/, ".chromium.png")), png);
}
await browser.close();
console.log(`${files.length} pages`);
