#!/usr/bin/env node
// Records chromium-headless-shell's pixels of the paint oracle pages (testdata/paint/*.html) at
// 400 × 200 and writes PAGE.chromium.json: the colour at every sample point (a 5 px grid) whose
// 3 × 3 neighbourhood is uniform within 4/255, so that points on edges (where anti-aliasing
// differs between rasterisers) are left out. Run once by a developer, like
// tools/oracle/generate.mjs (node paint_pixels.mjs <repo>); tools/vellum_paint/pixel_oracle_test.py compares vellum-paint's
// pictures with the files within 3/255 per channel.
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import puppeteer from "puppeteer-core";

const dir = path.resolve(process.argv[2] ?? ".", "testdata", "paint");

// A PNG decoder for chromium's screenshots (8-bit RGB or RGBA, any filter).
function decode(png) {
  let at = 8, width = 0, height = 0, channels = 4;
  const idat = [];
  while (at < png.length) {
    const len = png.readUInt32BE(at), type = png.toString("ascii", at + 4, at + 8);
    const data = png.subarray(at + 8, at + 8 + len);
    if (type === "IHDR") {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      channels = data[9] === 6 ? 4 : 3;
    } else if (type === "IDAT") idat.push(data);
    at += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels, out = Buffer.alloc(height * stride);
  for (let y = 0; y < height; ++y) {
    const f = raw[y * (stride + 1)], row = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? out[y * stride + x - channels] : 0;
      const b = y > 0 ? out[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? out[(y - 1) * stride + x - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const pred = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][f];
      out[y * stride + x] = (row[x] + pred) & 255;
    }
  }
  return { width, height, channels, px: (x, y) => [0, 1, 2].map((k) => out[y * stride + x * channels + k]) };
}

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium-headless-shell",
  headless: "shell",
  args: ["--no-sandbox", "--disable-gpu", "--force-color-profile=srgb"],
});
const page = await browser.newPage();
await page.setViewport({ width: 400, height: 200, deviceScaleFactor: 1 });
for (const file of fs.readdirSync(dir).filter((f) => f.endsWith(".html")).sort()) {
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
