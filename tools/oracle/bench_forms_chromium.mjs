#!/usr/bin/env node
// The peer side of bench/vellum_forms/forms_bench.cpp: chromium-headless-shell's forced layout of
// the same form of 1,000 controls with the box font and testdata/pages/master.css, timed as
// bench_layout2_chromium.mjs times it (root 900 px wide, then performance.now() around the
// change to 800 px and a read of offsetHeight; median of 7 runs), and the same after every
// control's value attribute was set again (the browser's share of an attribute pass, style and
// layout). Run like generate.mjs.
import fs from "node:fs";
import path from "node:path";
import puppeteer from "puppeteer-core";

const repo = path.resolve(process.argv[2] ?? ".");
const reset = fs.readFileSync(path.join(repo, "testdata", "pages", "master.css"), "utf8");
const font = fs.readFileSync(path.join(repo, "testdata", "layout", "box.ttf")).toString("base64");
const sheet = "@font-face { font-family: ZwBox; src: url(data:font/ttf;base64," + font + "); }\n" +
  "@layer zw-reset {\n" + reset + "\nhtml { font-family: ZwBox; }\n}";

// The markup of form() in forms_bench.cpp.
function form() {
  let s = "<html><head><style>" +
    "input, select, textarea, button { appearance: auto; font-size: 13.333px;" +
    " border: 1px solid rgba(1, 2, 3, 0.004); background-color: rgba(3, 2, 1, 0.004);" +
    " color: rgba(2, 3, 1, 0.004); margin: 2px; }" +
    "input, textarea { padding: 1.01px 2.02px 1.01px 2.01px; }" +
    "button { padding: 0.01px 6.01px 1.01px 6.01px; } select { border-radius: 5px; }" +
    "input { display: inline-block; } meter, progress { appearance: auto; display: inline-block;" +
    " width: 80px; height: 16px; } div { display: block; }" +
    "</style></head><body><form>";
  for (let i = 0; i < 1000; ++i) {
    if (i % 10 === 0) s += "<div>";
    const n = String(i);
    switch (i % 10) {
      case 0: s += `<input value="v${n}">`; break;
      case 1: s += "<input type=checkbox checked>"; break;
      case 2: s += `<input type=radio name=r${n}>`; break;
      case 3: s += `<input type=range value=${i % 100}>`; break;
      case 4: s += `<select><option>a</option><option selected>b${n}</option></select>`; break;
      case 5: s += `<textarea placeholder="note ${n}"></textarea>`; break;
      case 6: s += `<button>b${n}</button>`; break;
      case 7: s += `<meter value=0.${i % 10}></meter>`; break;
      case 8: s += "<progress value=0.5></progress>"; break;
      case 9: s += `<input type=number value=${n}>`; break;
    }
    if (i % 10 === 9) s += "</div>";
  }
  return s + "</form></body></html>";
}

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium-headless-shell",
  headless: "shell",
  args: ["--no-sandbox", "--disable-gpu"],
});
const page = await browser.newPage();
async function load(html) {
  await page.setViewport({ width: 1024, height: 768 });
  await page.setContent(html, { waitUntil: "load" });
  await page.evaluate((s) => {
    const style = document.createElement("style");
    style.textContent = s;
    document.head.prepend(style);
    document.documentElement.style.width = "900px";
    return document.fonts.ready.then(() => document.body.offsetHeight);
  }, sheet);
}
const html = form();
const layout = [], reparse = [];
for (let run = 0; run < 7; ++run) {
  await load(html);
  layout.push(await page.evaluate(() => {
    const t0 = performance.now();
    document.documentElement.style.width = "800px";
    void document.body.offsetHeight;
    return performance.now() - t0;
  }));
  reparse.push(await page.evaluate(() => {
    const t0 = performance.now();
    for (const c of document.querySelectorAll("input, select, textarea"))
      c.setAttribute("value", c.getAttribute("value") ?? "");
    document.documentElement.style.width = "801px";
    void document.body.offsetHeight;
    return performance.now() - t0;
  }));
}
for (const [name, times] of [["forced_layout", layout], ["attributes_style_layout", reparse]]) {
  times.sort((a, b) => a - b);
  console.log(`${name}: ${times[3].toFixed(2)} ms`);
}
await browser.close();
