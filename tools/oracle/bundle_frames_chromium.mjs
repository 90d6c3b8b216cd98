#!/usr/bin/env node
// Records what Chromium's console shows for the widgets of testdata/demo/bundle whose logs need
// animation frames (bundle_chromium.py's command-line Chromium produces none): NAME.chromium.log,
// one line a message in order, after the page has run for WAIT ms in real time. Run once by hand
// (tests never run it):
//
//   cd <repo>/tools/oracle && npm ci && node bundle_frames_chromium.mjs <repo> NAME...
import fs from "node:fs";
import path from "node:path";
import { pathToFileURL } from "node:url";
import puppeteer from "puppeteer-core";

const repo = path.resolve(process.argv[2] ?? ".");
const names = process.argv.slice(3);
const dir = path.join(repo, "testdata", "demo", "bundle");
const WAIT = 1500;

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium",
  args: ["--no-sandbox", "--disable-gpu"],
});
for (const name of names) {
  const page = await browser.newPage();
  await page.setViewport({ width: 400, height: 300 });
  const lines = [];
  const errors = [];
  page.on("console", (m) => lines.push(m.text()));
  page.on("pageerror", (e) => errors.push(String(e)));
  await page.goto(pathToFileURL(path.join(dir, name + ".html")).href, { waitUntil: "load" });
  await new Promise((resolve) => setTimeout(resolve, WAIT));
  await page.close();
  if (errors.length > 0) throw new Error(name + ": uncaught " + errors.join("; "));
  fs.writeFileSync(path.join(dir, name + ".chromium.log"), lines.map((l) => l + "\n").join(""));
  console.log(name.padEnd(20) + " " + lines.length + " lines");
}
await browser.close();
