#!/usr/bin/env node
// The peer side of bench/vellum_layout: chromium-headless-shell's forced layout of the same
// pages, with the box font and testdata/pages/master.css: each page is loaded with its root
// 900 px wide, then performance.now() is read around changing the root's width to 800 px and
// reading document.body.offsetHeight; the median of 7 runs is printed in milliseconds. Run like
// generate.mjs. With --write the figures also go to bench/vellum_layout/chromium_figures.txt,
// which vellum_layout_bench reads to print them beside its own.
import fs from "node:fs";
import path from "node:path";
import puppeteer from "puppeteer-core";

const repo = path.resolve(process.argv.slice(2).find((a) => !a.startsWith("--")) ?? ".");
const write = process.argv.includes("--write");
const reset = fs.readFileSync(path.join(repo, "testdata", "pages", "master.css"), "utf8");
const font = fs.readFileSync(path.join(repo, "testdata", "layout", "box.ttf")).toString("base64");
const sheet = "@font-face { font-family: ZwBox; src: url(data:font/ttf;base64," + font + "); }\n" +
  "@layer zw-reset {\n" + reset + "\nhtml { font-family: ZwBox; }\n}";

function staircase(floats) {
  // 75% of the root: 600 px at 800, so the width change lays every float out again.
  return "<body><div style='width:75%'>" + Array.from({ length: floats }, (_, i) =>
    `<div style='float:left;width:${10 + i % 500}px;height:${1 + i % 13}px'></div>`).join("") +
    "</div></body>";
}

const pages = {
  news: fs.readFileSync(path.join(repo, "testdata", "pages", "news.html"), "utf8"),
  paragraphs: "<body>" + Array.from({ length: 10000 }, (_, i) =>
    `<p>Paragraph ${i} with a few words that wrap at narrow widths.</p>`).join("") + "</body>",
  staircase: staircase(1000),
  staircase_10k: staircase(10000),
  long_word: "<body><p>" + "w".repeat(100 * 1024) + "</p></body>",
};

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium-headless-shell",
  headless: "shell",
  args: ["--no-sandbox", "--disable-gpu"],
});
const page = await browser.newPage();
const figures = [];
for (const [name, html] of Object.entries(pages)) {
  const times = [];
  for (let run = 0; run < 7; ++run) {
    await page.setViewport({ width: 1024, height: 768 });
    await page.setContent(html.replace(/<script[\s\S]*?<\/script>/gi, ""), { waitUntil: "load" });
    await page.evaluate((s) => {
      const style = document.createElement("style");
      style.textContent = s;
      document.head.prepend(style);
      document.documentElement.style.width = "900px";
      return document.fonts.ready.then(() => document.body.offsetHeight);
    }, sheet);
    times.push(await page.evaluate(() => {
      const t0 = performance.now();
      document.documentElement.style.width = "800px";
      void document.body.offsetHeight;
      return performance.now() - t0;
    }));
  }
  times.sort((a, b) => a - b);
  console.log(`${name}: ${times[3].toFixed(2)} ms`);
  figures.push(`${name} ${times[3].toFixed(2)}`);
}
const version = await browser.version();
await browser.close();
if (write) {
  const head = [
    `# ${version}, tools/oracle/bench_chromium.mjs, ${new Date().toISOString()}:`,
    "# forced layout after the root's width changes from 900 to 800 px (performance.now() around",
    "# document.body.offsetHeight), median of 7 page loads, in ms; one line per page: NAME MS.",
  ];
  fs.writeFileSync(path.join(repo, "bench", "vellum_layout", "chromium_figures.txt"),
    head.concat(figures).join("\n") + "\n");
}
