#!/usr/bin/env node
// The peer side of bench/vellum_patch/update_bench.cpp: chromium-headless-shell on the same
// 5,000-element page. A fresh build is `body.innerHTML = page` then `offsetHeight`; a class
// switch is `classList` set to the other class then `offsetHeight`, for a paint-only switch
// (color) and one that moves boxes (width). Each figure is the median of 7 runs (100 switches or
// 10 builds each), in microseconds, with the ratio fresh / switch. Run like generate.mjs:
//   cd <scratch dir outside the repository> && npm install puppeteer-core
//   node <repo>/tools/oracle/bench_update_chromium.mjs
import puppeteer from "puppeteer-core";

let body = "<div id=\"root\"><p id=\"t\" class=\"A\">switched</p>";
for (let i = 0; i < 555; ++i)
  body += "<section><p>a b</p><p>c</p><span>d</span><div><p>e</p></div><ul><li>f</li>" +
    "<li>g</li></ul></section>";
body += "</div>";
const css = ".A{color:red}.B{color:blue}.W{width:50px}";

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium-headless-shell",
  headless: "shell",
  args: ["--no-sandbox", "--disable-gpu"],
});
const page = await browser.newPage();
await page.setViewport({ width: 800, height: 768 });
await page.setContent(`<html><head><style>${css}</style></head><body></body></html>`,
                      { waitUntil: "load" });
const median = (xs) => xs.sort((x, y) => x - y)[Math.floor(xs.length / 2)];
const fresh = [];
for (let run = 0; run < 7; ++run)
  fresh.push(await page.evaluate((body) => {
    const t0 = performance.now();
    for (let i = 0; i < 10; ++i) {
      document.body.innerHTML = body;
      void document.body.offsetHeight;
    }
    return (performance.now() - t0) * 1000 / 10;
  }, body));
const f = median(fresh);
console.log(`fresh innerHTML + offsetHeight: ${f.toFixed(1)} us`);
for (const [name, other] of [["paint-only switch", "B"], ["switch moving boxes", "W"]]) {
  const times = [];
  for (let run = 0; run < 7; ++run)
    times.push(await page.evaluate((other) => {
      const t = document.getElementById("t");
      void document.body.offsetHeight;
      const t0 = performance.now();
      for (let i = 0; i < 100; ++i) {
        t.className = i % 2 ? "A" : other;
        void document.body.offsetHeight;
      }
      return (performance.now() - t0) * 1000 / 100;
    }, other));
  const m = median(times);
  console.log(`${name}: ${m.toFixed(2)} us, fresh / switch ${(f / m).toFixed(0)}`);
}
await browser.close();
