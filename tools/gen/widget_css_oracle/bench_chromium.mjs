#!/usr/bin/env node
// The peer side of bench/widget_css: chromium-headless-shell reading the 122 properties of the
// computed-style answer with getComputedStyle for every element of each page of
// testdata/widget_css/pages, in a loop, timed in the page with performance.now(). Each run changes
// a style first so that the browser's computed styles are not served from a cache of the previous
// loop. Prints answers per second (the median of 7 runs). Run like generate.mjs.
import fs from "node:fs";
import path from "node:path";
import puppeteer from "puppeteer-core";

const repo = path.resolve(process.argv[2] ?? ".");
const out = path.join(repo, "testdata", "widget_css");
const keys = fs.readFileSync(path.join(out, "computed_style_keys.txt"), "utf8").trim().split("\n");
const reset = fs.readFileSync(path.join(repo, "testdata", "pages", "master.css"), "utf8");

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium-headless-shell",
  headless: "shell",
  args: ["--no-sandbox", "--disable-gpu"],
});
const page = await browser.newPage();
const dir = path.join(out, "pages");
for (const name of fs.readdirSync(dir).filter((f) => f.endsWith(".html")).sort()) {
  await page.setContent(fs.readFileSync(path.join(dir, name), "utf8"));
  const rate = await page.evaluate((sheet, keys) => {
    const style = document.createElement("style");
    style.textContent = "@layer zw-reset {\n" + sheet + "\n}";
    document.head.prepend(style);
    const elements = [...document.querySelectorAll("*")];
    const runs = [];
    let sink = 0;
    for (let run = 0; run < 7; run++) {
      document.body.style.setProperty("--zw-run", String(run));
      const start = performance.now();
      let answers = 0;
      for (let loop = 0; loop < 20; loop++) {
        for (const e of elements) {
          const cs = getComputedStyle(e);
          for (const k of keys) sink += cs.getPropertyValue(k).length;
          answers++;
        }
      }
      runs.push(answers / ((performance.now() - start) / 1000));
    }
    runs.sort((a, b) => a - b);
    return [runs[3], sink];
  }, reset, keys);
  console.log(`${name}: ${Math.round(rate[0])} answers/s`);
}
await browser.close();
