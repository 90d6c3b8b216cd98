#!/usr/bin/env node
// The peer side of bench/renderer: chromium-headless-shell's style and layout work for the DOM
// changes that the renderer benchmark makes on the same widgets (cards of ten nodes: a div with
// a heading, two paragraphs and a span, each holding a text, and a text of its own; 200 and
// 2,000 nodes) at a width of 320: a class change of one card (the hole update), the removal of
// an attribute of one card (the markup patch) and the body's content written again (the fresh
// build). Each figure is the median of 7 runs of the summed durations of the UpdateLayoutTree
// and Layout trace events around the change and two animation frames, in milliseconds. Run like
// generate.mjs:
//   cd <scratch dir outside the repository> && npm install puppeteer-core
//   node <repo>/tools/oracle/bench_renderer_chromium.mjs
import puppeteer from "puppeteer-core";

function widget(nodes) {
  let html = "";
  for (let i = 0; i < nodes / 10; ++i)
    html += `<div class="card" title="card ${i}"><h3>Card ${i}</h3><p>First paragraph of the ` +
      `card.</p><p>Second one, a little longer, wraps.</p><span>more</span> tail</div>`;
  return html;
}

const style = "<style>.card{margin:6px 0;padding:6px;border:1px solid #ccc}" +
  ".card.on{background:#eef}h3{margin:0;font-size:16px}p{margin:2px 0}</style>";

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium-headless-shell",
  headless: "shell",
  args: ["--no-sandbox", "--disable-gpu"],
});
const page = await browser.newPage();
const changes = {
  hole_update: (n) => { document.querySelectorAll(".card")[3].classList.toggle("on", n % 2 === 0); },
  markup_patch: (n) => {
    const card = document.querySelectorAll(".card")[3];
    if (n % 2 === 0) card.removeAttribute("title"); else card.setAttribute("title", "card 3");
  },
  fresh_build: (n) => { document.body.innerHTML = document.body.innerHTML + (n % 2 ? "" : " "); },
};
for (const nodes of [200, 2000]) {
  const html = "<html><head>" + style + "</head><body>" + widget(nodes) + "</body></html>";
  for (const [name, change] of Object.entries(changes)) {
    const times = [];
    for (let run = 0; run < 7; ++run) {
      await page.setViewport({ width: 320, height: 600 });
      await page.setContent(html, { waitUntil: "load" });
      await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
      await page.tracing.start({ categories: ["devtools.timeline", "disabled-by-default-devtools.timeline"] });
      await page.evaluate((source, n) => new Promise((r) => {
        (0, eval)("(" + source + ")")(n);
        void document.body.offsetHeight;
        requestAnimationFrame(() => requestAnimationFrame(r));
      }), change.toString(), run);
      const trace = JSON.parse(Buffer.from(await page.tracing.stop()).toString("utf8"));
      let total = 0;
      for (const e of trace.traceEvents ?? [])
        if ((e.name === "UpdateLayoutTree" || e.name === "Layout") && e.ph === "X")
          total += (e.dur ?? 0) / 1000;
      times.push(total);
    }
    times.sort((a, b) => a - b);
    console.log(`${name}/${nodes}: ${times[3].toFixed(3)} ms`);
  }
}
await browser.close();
