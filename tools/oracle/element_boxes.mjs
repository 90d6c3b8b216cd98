#!/usr/bin/env node
// Records Debian chromium-headless-shell's boxes for small pages given inline, for table tests
// whose rows hold a reduced page and the box the browser gives one of its elements (such as
// src/vellum/layout/flex_browser_test.cpp); run once by a developer, the numbers are committed.
//
//   node tools/oracle/element_boxes.mjs PAGES.json
//
// PAGES.json is a list of {"name", "markup", "css"}. Each page is the markup in a body with the
// css, on html and body without margins and with 10 px text, in a 500 px wide viewport. For every
// element with an id, one line per page prints [x, y, width, height] of its border box within its
// parent's content box (getBoundingClientRect less the parent's border and padding), rounded to
// 1/10000 px.
import fs from "node:fs";
import puppeteer from "puppeteer-core";

const pages = JSON.parse(fs.readFileSync(process.argv[2], "utf8"));
const browser = await puppeteer.launch({
  executablePath: "/usr/bin/chromium-headless-shell",
  args: ["--no-sandbox"],
});
const page = await browser.newPage();
await page.setViewport({ width: 500, height: 600 });
for (const p of pages) {
  await page.setContent(`<!doctype html><html><head><style>html,body{margin:0;padding:0}` +
    ` html{font-size:10px}\n${p.css}</style></head><body>${p.markup}</body></html>`);
  const boxes = await page.evaluate(() => {
    const out = {};
    for (const e of document.querySelectorAll("[id]")) {
      const r = e.getBoundingClientRect();
      const pr = e.parentElement.getBoundingClientRect();
      const s = getComputedStyle(e.parentElement);
      const x = pr.x + parseFloat(s.borderLeftWidth) + parseFloat(s.paddingLeft);
      const y = pr.y + parseFloat(s.borderTopWidth) + parseFloat(s.paddingTop);
      out[e.id] = [r.x - x, r.y - y, r.width, r.height].map((v) => Math.round(v * 1e4) / 1e4);
    }
    return out;
  });
  console.log(p.name, JSON.stringify(boxes));
}
await browser.close();
