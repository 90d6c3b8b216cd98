#!/usr/bin/env node
// The peer side of bench/vellum_paint: chromium-headless-shell's Paint and PrePaint trace events
// for one repaint of the same pages (the news page and 2,000 cards of 10 elements), with the box
// font and testdata/pages/master.css, at 800 × 600. Each page is loaded, then a trace is taken
// around a change of the body's background colour and two animation frames; the durations of
// the Paint and PrePaint events of that frame are summed. The median of 7 runs is printed in
// milliseconds. Run like generate.mjs.
import fs from "node:fs";
import path from "node:path";
import puppeteer from "puppeteer-core";

const repo = path.resolve(process.argv[2] ?? ".");
const reset = fs.readFileSync(path.join(repo, "testdata", "pages", "master.css"), "utf8");
const font = fs.readFileSync(path.join(repo, "testdata", "layout", "box.ttf")).toString("base64");
const sheet = "@font-face { font-family: ZwBox; src: url(data:font/ttf;base64," + font + "); }\n" +
  "@layer zw-reset {\n" + reset + "\nhtml { font-family: ZwBox; }\n}";

const cardStyle = "<style>.card{border:1px solid #ccc;border-radius:6px;margin:8px;padding:8px;" +
  "box-shadow:0 2px 4px rgba(0,0,0,.2);background:linear-gradient(#fff,#eef)}" +
  "h2{font-size:18px;margin:0}ul{margin:4px 0}a{color:#36c}</style>";
const pages = {
  news: fs.readFileSync(path.join(repo, "testdata", "pages", "news.html"), "utf8"),
  cards20k: "<html><head>" + cardStyle + "</head><body>" + Array.from({ length: 2000 }, (_, i) =>
    `<div class=card><h2>Card ${i}</h2><p>First paragraph of the card.</p>` +
    "<p>Second one, a little longer, wraps.</p><ul><li>one</li><li>two</li><li>three</li></ul>" +
    "<a href=#>more</a></div>").join("") + "</body></html>",
};

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium-headless-shell",
  headless: "shell",
  args: ["--no-sandbox", "--disable-gpu"],
});
const page = await browser.newPage();
for (const [name, html] of Object.entries(pages)) {
  const times = [];
  for (let run = 0; run < 7; ++run) {
    await page.setViewport({ width: 800, height: 600 });
    await page.setContent(html.replace(/<script[\s\S]*?<\/script>/gi, ""), { waitUntil: "load" });
    await page.evaluate((s) => {
      const style = document.createElement("style");
      style.textContent = s;
      document.head.prepend(style);
      return document.fonts.ready.then(() => document.body.offsetHeight);
    }, sheet);
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    await page.tracing.start({ categories: ["devtools.timeline", "disabled-by-default-devtools.timeline"] });
    await page.evaluate((n) => new Promise((r) => {
      document.body.style.backgroundColor = n % 2 ? "#fefefe" : "#fdfdfd";
      requestAnimationFrame(() => requestAnimationFrame(r));
    }), run);
    const trace = JSON.parse(Buffer.from(await page.tracing.stop()).toString("utf8"));
    let total = 0;
    for (const e of trace.traceEvents ?? [])
      if ((e.name === "Paint" || e.name === "PrePaint") && e.ph === "X") total += (e.dur ?? 0) / 1000;
    times.push(total);
  }
  times.sort((a, b) => a - b);
  console.log(`${name}: ${times[3].toFixed(2)} ms`);
}
await browser.close();
