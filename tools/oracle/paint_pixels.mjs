#!/usr/bin/env node
// Records chromium-headless-shell's pixels of the paint oracle pages (testdata/paint/*.html) at
// 400 × 200 and writes PAGE.chromium.json: the colour at every sample point (a 5 px grid) whose
// 3 × 3 neighbourhood is uniform within 4/255, so that points on edges (where anti-aliasing
// differs between rasterisers) are left out. Run once by a developer, like
// tools/oracle/generate.mjs (node paint_pixels.mjs <repo> [PAGE.html ...]: the named pages, else
// every page); tools/vellum_paint/pixel_oracle_test.py compares vellum-paint's
// pictures with the files within 3/255 per channel.
import fs from "node:fs";
import path from "node:path";
import puppeteer from "puppeteer-core";
import { decode } from "./png_decode.mjs";

const dir = path.resolve(process.argv[2] ?? ".", "testdata", "paint");

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium-headless-shell",
  headless: "shell",
  args: ["--no-sandbox", "--disable-gpu", "--force-color-profile=srgb"],
});
const page = await browser.newPage();
await page.setViewport({ width: 400, height: 200, deviceScaleFactor: 1 });
const named = process.argv.slice(3);
const pages = named.length ? named : fs.readdirSync(dir).filter((f) => f.endsWith(".html")).sort();
for (const file of pages) {
  await page.setContent(fs.readFileSync(path.join(dir, file), "utf8"), { waitUntil: "load" });
  const img = decode(Buffer.from(await page.screenshot({ type: "png" })));
  const samples = [];
  for (let y = 2; y < img.height - 2; y += 5)
    for (let x = 2; x < img.width - 2; x += 5) {
      const c = img.px(x, y);
      let uniform = true;
      for (let dy = -1; dy <= 1; ++dy)
        for (let dx = -1; dx <= 1; ++dx)
          img.px(x + dx, y + dy).forEach((v, k) => { if (Math.abs(v - c[k]) > 4) uniform = false; });
      if (uniform) samples.push([x, y, ...c]);
    }
  fs.writeFileSync(path.join(dir, file.replace(/\.html$/, ".chromium.json")),
    JSON.stringify({ width: img.width, height: img.height, samples }) + "\n");
  console.log(`${file}: ${samples.length} samples`);
}
await browser.close();
