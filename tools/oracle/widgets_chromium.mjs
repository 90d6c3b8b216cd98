#!/usr/bin/env node
// Records chromium-headless-shell's picture of each widget of testdata/widgets (NAME.html) at
// 400 CSS px wide and device pixel ratio 2, with its text masked, and writes
// testdata/widgets/NAME.chromium.png; run once by a developer, the pictures are committed and
// tools/demo_peer/widgets_test.py compares the demo's first frame of each widget with them.
//
//   apt-get install chromium-headless-shell
//   cd tools/oracle && npm install && node widgets_chromium.mjs ../.. [NAME...]
//
// CHROMIUM=/usr/bin/chromium (Debian's chromium) draws the same pictures.
//
// The browser gets what the hosted renderer styles a widget with (widget_sheet.mjs). The SDK is a
// stub whose every call does nothing, so the widget's script runs to its end.
//
// The picture is as tall as the hosted widget would be: the document's height at a viewport of
// the least widget height (50 px), rounded up, at most the height cap (600 px).
//
// A widget with a play script beside it (NAME.play) is also played as demo-peer --play plays it,
// as far as its steps are widths, taps, waits and frames: from the first picture's page, each
// `width W` resizes the viewport, each `tap X Y` clicks the mouse there (the viewport as tall as
// the document first), each `wait MS` waits, and each `frame F` writes
// testdata/widgets/NAME.F.chromium.png at the width then in force, as tall as the document then
// is, masked as the first picture is. A widget that writes its event log into an element with
// id "log" has that element's text at the script's end written as testdata/widgets/NAME.chromium.log.
// tools/demo_peer/widths_test.py compares the demo's frames and log with them.
//
// The text mask: every text's boxes (the client rectangles of each text node that is not only
// white space, the line's whole text area, since the demo draws its glyphs other than the box
// font's), and the pixels that change when the page is drawn a second time with every glyph
// transparent (list markers, canvas texts), grown by MASK_GROWTH device pixels, are written with
// alpha 0. Every other pixel is opaque and compared.
import fs from "node:fs";
import path from "node:path";
import { pathToFileURL } from "node:url";
import puppeteer from "puppeteer-core";
import { decodePng, encodePng } from "./rgba_png.mjs";
import { applyWidgetSheet, widgetSheet } from "./widget_sheet.mjs";

const MIN_HEIGHT = 50;
const MAX_HEIGHT = 600;
const MASK_GROWTH = 2;

const repo = path.resolve(process.argv[2] ?? ".");
const dir = path.join(repo, "testdata", "widgets");
const names = process.argv.length > 3
  ? process.argv.slice(3)
  : fs.readdirSync(dir).filter((f) => f.endsWith(".html")).map((f) => f.slice(0, -5)).sort();

const sheet = widgetSheet(repo);
const noText =
  "* { -webkit-text-fill-color: transparent !important; text-shadow: none !important; }\n" +
  "::marker { color: transparent !important; }";

// Runs before the widget's scripts: the SDK stub, and in the masking pass canvas texts that
// draw nothing.
function prelude(masking) {
  const sdk = new Proxy({}, { get: () => () => undefined });
  Object.defineProperty(window, "ZelkoraWidget", { value: sdk });
  if (masking) {
    CanvasRenderingContext2D.prototype.fillText = () => {};
    CanvasRenderingContext2D.prototype.strokeText = () => {};
  }
}

async function draw(browser, file, masking, height) {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(prelude, masking);
  await page.setViewport({ width: 400, height: height ?? MIN_HEIGHT, deviceScaleFactor: 2 });
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  await page.goto(pathToFileURL(file).href, { waitUntil: "load" });
  await applyWidgetSheet(page, masking ? sheet + "\n" + noText : sheet);
  if (errors.length) throw new Error(file + ": " + errors.join("; "));
  if (height === undefined) {
    // The renderer's height is the document's rounded up; scrollHeight rounds to the nearest.
    height = await page.evaluate(() => Math.max(document.documentElement.scrollHeight,
      Math.ceil(document.documentElement.getBoundingClientRect().bottom)));
    height = Math.min(MAX_HEIGHT, Math.max(MIN_HEIGHT, height));
    await page.setViewport({ width: 400, height, deviceScaleFactor: 2 });
  }
  const png = await page.screenshot({ type: "png" });
  const boxes = await textBoxes(page);
  await page.close();
  return { height, picture: decodePng(png), boxes };
}

// The steps of a play script that a viewport can replay: width, wait and frame.
function playSteps(script) {
  const steps = [];
  fs.readFileSync(script, "utf8").split("\n").forEach((text, i) => {
    const words = text.replace(/#.*/, "").trim().split(/\s+/).filter(Boolean);
    if (!words.length) return;
    const [kind, value] = words;
    if (kind === "width" || kind === "wait") steps.push({ kind, value: Number(value) });
    else if (kind === "tap") steps.push({ kind, x: Number(words[1]), y: Number(words[2]) });
    else if (kind === "frame") steps.push({ kind, value });
    else throw new Error(`${script}:${i + 1}: ${kind} is not replayed in a browser`);
  });
  return steps;
}

// Two animation frames of the page: what a change made is drawn.
function settle(page) {
  return page.evaluate(() => new Promise((done) =>
    requestAnimationFrame(() => requestAnimationFrame(() => done(true)))));
}

// The frames of a play script on one page loaded at 400 px; `heights` gives each frame's height
// (the masking pass takes the shown pass's), else each is measured as the first picture's is.
async function play(browser, file, masking, steps, heights) {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(prelude, masking);
  let width = 400;
  await page.setViewport({ width, height: MIN_HEIGHT, deviceScaleFactor: 2 });
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  await page.goto(pathToFileURL(file).href, { waitUntil: "load" });
  await applyWidgetSheet(page, masking ? sheet + "\n" + noText : sheet);
  const frames = [];
  // The viewport at the width in force, as tall as the document.
  const fit = async () => {
    await page.setViewport({ width, height: MIN_HEIGHT, deviceScaleFactor: 2 });
    await settle(page);
    const height = await page.evaluate(() => Math.max(document.documentElement.scrollHeight,
      Math.ceil(document.documentElement.getBoundingClientRect().bottom)));
    return Math.min(MAX_HEIGHT, Math.max(MIN_HEIGHT, height));
  };
  for (const step of steps) {
    if (step.kind === "tap") {
      await page.setViewport({ width, height: await fit(), deviceScaleFactor: 2 });
      await settle(page);
      await page.mouse.click(step.x, step.y);
      await settle(page);
    } else if (step.kind === "width") {
      width = step.value;
      await page.setViewport({ width, height: MIN_HEIGHT, deviceScaleFactor: 2 });
      await settle(page);
    } else if (step.kind === "wait") {
      await new Promise((done) => setTimeout(done, step.value));
    } else {
      const height = heights?.[frames.length] ?? await fit();
      await page.setViewport({ width, height, deviceScaleFactor: 2 });
      await settle(page);
      const png = await page.screenshot({ type: "png" });
      frames.push({ name: step.value, height, picture: decodePng(png), boxes: await textBoxes(page) });
    }
  }
  if (errors.length) throw new Error(file + ": " + errors.join("; "));
  frames.log = await page.evaluate(() => document.getElementById("log")?.textContent ?? null);
  await page.close();
  return frames;
}

// The client rectangles of every text node that is not only white space.
function textBoxes(page) {
  return page.evaluate(() => {
    const out = [];
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      if (!node.data.trim()) continue;
      const range = document.createRange();
      range.selectNodeContents(node);
      for (const r of range.getClientRects()) out.push([r.left, r.top, r.right, r.bottom]);
    }
    return out;
  });
}

// The shown picture with every pixel within MASK_GROWTH of a text pixel made transparent black:
// of the text boxes (in CSS px) or one that differs in the bare picture.
function masked(shown, bare, boxes) {
  const { width, height } = shown;
  const text = new Uint8Array(width * height);
  for (let i = 0; i < width * height; i++) {
    for (let k = 0; k < 3; k++) if (shown.rgba[i * 4 + k] !== bare.rgba[i * 4 + k]) text[i] = 1;
  }
  for (const [left, top, right, bottom] of boxes) {
    const x0 = Math.max(0, Math.floor(left * 2)), x1 = Math.min(width, Math.ceil(right * 2));
    const y0 = Math.max(0, Math.floor(top * 2)), y1 = Math.min(height, Math.ceil(bottom * 2));
    for (let y = y0; y < y1; y++) text.fill(1, y * width + x0, y * width + Math.max(x0, x1));
  }
  const rgba = Buffer.from(shown.rgba);
  let hidden = 0;
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      let near = false;
      for (let dy = -MASK_GROWTH; dy <= MASK_GROWTH && !near; dy++) {
        const yy = y + dy;
        if (yy < 0 || yy >= height) continue;
        for (let dx = -MASK_GROWTH; dx <= MASK_GROWTH && !near; dx++) {
          const xx = x + dx;
          near = xx >= 0 && xx < width && text[yy * width + xx] === 1;
        }
      }
      if (near) {
        rgba.fill(0, (y * width + x) * 4, (y * width + x) * 4 + 4);
        ++hidden;
      }
    }
  }
  return { picture: { width, height, rgba }, hidden };
}

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium-headless-shell",
  headless: "shell",
  args: ["--no-sandbox", "--disable-gpu", "--font-render-hinting=none", "--force-color-profile=srgb"],
});
function write(out, shown, bare) {
  const { picture, hidden } = masked(shown.picture, bare.picture, shown.boxes);
  fs.writeFileSync(out, encodePng(picture));
  const share = (100 * hidden / (picture.width * picture.height)).toFixed(1);
  console.log(`${path.relative(repo, out)}  ${picture.width}x${picture.height}, text mask ${share}%`);
}
for (const name of names) {
  const file = path.join(dir, name + ".html");
  const shown = await draw(browser, file, false);
  const bare = await draw(browser, file, true, shown.height);
  write(path.join(dir, name + ".chromium.png"), shown, bare);
  const script = path.join(dir, name + ".play");
  if (!fs.existsSync(script)) continue;
  const steps = playSteps(script);
  const shownFrames = await play(browser, file, false, steps);
  const bareFrames = await play(browser, file, true, steps, shownFrames.map((f) => f.height));
  shownFrames.forEach((f, i) => write(path.join(dir, `${name}.${f.name}.chromium.png`), f, bareFrames[i]));
  if (shownFrames.log !== null) {
    fs.writeFileSync(path.join(dir, name + ".chromium.log"), shownFrames.log);
    console.log(`${path.relative(repo, path.join(dir, name + ".chromium.log"))}  ${shownFrames.log.split("\n").length - 1} lines`);
  }
}
await browser.close();
