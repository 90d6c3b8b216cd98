#!/usr/bin/env node
// Records chromium-headless-shell's picture of the demo widget (testdata/demo/widget.html) at
// 400 CSS px wide and device pixel ratio 2 and writes testdata/demo/widget.chromium.png; run once
// by a developer, the picture is committed and tools/demo_peer/demo_test.py compares the demo's
// first frame (build/release/demo/first.png) with it at sample points away from text and edges.
//
//   apt-get install chromium-headless-shell
//   cd <repo>/tools/oracle && npm install && node demo_widget_chromium.mjs <repo> [HEIGHT]
//
// The browser gets what the hosted renderer styles the widget with (widget_sheet.mjs). The
// widget's script runs; the SDK it calls is absent, which only ends the script after its first
// lines.
import fs from "node:fs";
import path from "node:path";
import { pathToFileURL } from "node:url";
import puppeteer from "puppeteer-core";
import { applyWidgetSheet, widgetSheet } from "./widget_sheet.mjs";

const repo = path.resolve(process.argv[2] ?? ".");
const height = Number(process.argv[3] ?? 142);
const sheet = widgetSheet(repo);

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium-headless-shell",
  headless: "shell",
  args: ["--no-sandbox", "--disable-gpu", "--font-render-hinting=none", "--force-color-profile=srgb"],
});
const page = await browser.newPage();
await page.setViewport({ width: 400, height, deviceScaleFactor: 2 });
await page.goto(pathToFileURL(path.join(repo, "testdata", "demo", "widget.html")).href,
                { waitUntil: "load" });
await applyWidgetSheet(page, sheet);
const png = await page.screenshot({ type: "png" });
fs.writeFileSync(path.join(repo, "testdata", "demo", "widget.chromium.png"), png);
await browser.close();
console.log("testdata/demo/widget.chromium.png");
