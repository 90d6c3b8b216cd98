#!/usr/bin/env node
// The peer side of bench/vellum_patch: chromium-headless-shell's style recalculation after an
// `element.style` change on the same 5,000-element page: the root's opacity (a property no
// descendant inherits) and its colour (inherited by the whole subtree). Each figure is the
// median over 7 runs of the time of 200 changes, each followed by a getComputedStyle read that
// forces the recalculation (of the root for opacity, of the last list item for the colour),
// divided by 200, in microseconds. Run like generate.mjs:
//   cd <scratch dir outside the repository> && npm install puppeteer-core
//   node <repo>/tools/oracle/bench_patch_chromium.mjs
import puppeteer from "puppeteer-core";

let page_html = "<html><body><div id=\"root\" style=\"opacity:0.5\">";
for (let i = 0; i < 555; ++i)
  page_html += "<section><p>a b</p><p>c</p><span>d</span><div><p>e</p></div><ul><li>f</li>" +
    "<li>g</li></ul></section>";
page_html += "</div></body></html>";

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium-headless-shell",
  headless: "shell",
  args: ["--no-sandbox", "--disable-gpu"],
});
const page = await browser.newPage();
await page.setViewport({ width: 1024, height: 768 });
await page.setContent(page_html, { waitUntil: "load" });
const cases = {
  opacity: ["opacity", "0.5", "0.8", "#root"],
  inherited_color: ["color", "red", "blue", "li:last-child"],
};
for (const [name, [property, a, b, probe]] of Object.entries(cases)) {
  const times = [];
  for (let run = 0; run < 7; ++run) {
    times.push(await page.evaluate((property, a, b, probe) => {
      const root = document.getElementById("root");
      const target = document.querySelectorAll(probe);
      const read = target[target.length - 1];
      void getComputedStyle(read)[property];
      const t0 = performance.now();
      for (let i = 0; i < 200; ++i) {
        root.style[property] = i % 2 ? a : b;
        void getComputedStyle(read)[property];
      }
      return (performance.now() - t0) * 1000 / 200;
    }, property, a, b, probe));
  }
  times.sort((x, y) => x - y);
  console.log(`${name}: ${times[3].toFixed(2)} us`);
}
await browser.close();
