#!/usr/bin/env node
// Records Debian chromium-headless-shell's answers for the widget CSS tests and writes them to
// testdata/widget_css/; run once by a developer, the files are committed and the tests compare
// zwidget_css and zwidget_computed_style with them (tests never run a browser).
//
//   apt-get install chromium-headless-shell
//   cd <scratch dir outside the repository> && npm install puppeteer-core
//   node <repo>/tools/gen/widget_css_oracle/generate.mjs <repo>
//   (with the scratch dir's node_modules reachable: run it from a copy in the scratch dir)
//
// Inputs are drawn from a seeded generator, so a rerun writes the same files. Outputs, one JSON
// array each:
//   colors.json      [text, accepted, computed color]  (CSS.supports("color", text); the
//                    computed value of `color` on an element whose parent is black)
//   transforms.json  [text, computed transform]        (on a 200 × 80 border box; "" when refused)
//   lengths.json     [text, computed width]            (calc() widths under a 200 px parent; ""
//                    when refused)
//   times.json       [text, computed duration]         (transition-duration; "" when refused)
//   pages.json       {page: [[tag, pseudo, {122 keys}], ...]} for testdata/widget_css/pages,
//                    with testdata/pages/master.css as a reset sheet in a cascade layer.
import fs from "node:fs";
import path from "node:path";
import puppeteer from "puppeteer-core";

const repo = path.resolve(process.argv[2] ?? ".");
const out = path.join(repo, "testdata", "widget_css");
const keys = fs.readFileSync(path.join(out, "computed_style_keys.txt"), "utf8").trim().split("\n");
const reset = fs.readFileSync(path.join(repo, "testdata", "pages", "master.css"), "utf8");

// mulberry32: a small seeded generator.
function rng(seed) {
  return () => {
    seed |= 0;
    seed = (seed + 0x6d2b79f5) | 0;
    let t = Math.imul(seed ^ (seed >>> 15), 1 | seed);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}
const r = rng(20261231);
const pick = (a) => a[Math.floor(r() * a.length)];
const int = (lo, hi) => lo + Math.floor(r() * (hi - lo + 1));
const num = (lo, hi, d) => Number((lo + r() * (hi - lo)).toFixed(d));
const cased = (s) => [...s].map((c) => (r() < 0.3 ? c.toUpperCase() : c)).join("");

const NAMES = ["aliceblue", "antiquewhite", "aqua", "black", "blue", "cornflowerblue", "darkgray",
  "darkgrey", "gray", "grey", "lightgoldenrodyellow", "navy", "orange", "rebeccapurple", "red",
  "white", "yellowgreen", "transparent", "currentcolor", "teal", "tomato", "violet", "wheat"];

function colorTexts() {
  const texts = [];
  const hex = "0123456789abcdefABCDEF";
  for (let i = 0; i < 400; i++) {
    const n = pick([3, 4, 6, 8, 3, 4, 6, 8, 5, 7]);
    texts.push("#" + Array.from({ length: n }, () => pick([...hex])).join(""));
  }
  const channel = () => pick([String(int(0, 255)), String(int(0, 255)), int(-20, 300) + "", num(0, 255, 1) + "",
    int(0, 100) + "%", num(0, 100, 1) + "%"]);
  const alpha = () => pick([num(0, 1, 2) + "", num(0, 1, 3) + "", int(0, 100) + "%", "1", "0", "1.5", "-0.2"]);
  for (let i = 0; i < 700; i++) {
    const name = cased(pick(["rgb", "rgba"]));
    const pct = r() < 0.3;
    const c = () => (pct ? int(0, 100) + "%" : channel());
    const args = [c(), c(), c()];
    if (r() < 0.5) {
      const a = alpha();
      texts.push(r() < 0.5 ? `${name}(${args.join(", ")}, ${a})` : `${name}(${args.join(" ")} / ${a})`);
    } else {
      texts.push(r() < 0.5 ? `${name}(${args.join(",")})` : `${name}(${args.join(" ")})`);
    }
  }
  for (let i = 0; i < 500; i++) {
    const name = cased(pick(["hsl", "hsla"]));
    const h = pick([String(int(-720, 720)), int(0, 360) + "deg", num(0, 360, 1) + ""]);
    const s = int(0, 100) + "%", l = int(0, 100) + "%";
    if (r() < 0.4) {
      const a = alpha();
      texts.push(r() < 0.5 ? `${name}(${h}, ${s}, ${l}, ${a})` : `${name}(${h} ${s} ${l} / ${a})`);
    } else {
      texts.push(r() < 0.5 ? `${name}(${h}, ${s}, ${l})` : `${name}(${h} ${s} ${l})`);
    }
  }
  for (let i = 0; i < 400; i++) {
    const n = pick(NAMES);
    texts.push(r() < 0.2 ? "  " + cased(n) + " " : cased(n));
  }
  // Forms the widget reader keeps on purpose although a browser reads them otherwise.
  texts.push("rgb(255, x, 0, 0)", "hsl(0, 50, 50%)", "hsl(120, 100, 25)", "hsl(1turn, 50%, 50%)",
    "rgb(1, 2)", "rgba(300, -5, 0)", "rgb(10%, 0, 0)");
  return [...new Set(texts)];
}

function transformTexts() {
  const len = (pct) => pick([int(-50, 50) + "px", num(-20, 20, 2) + "px", "0", pct ? int(-100, 100) + "%" : "3px",
    `calc(${int(0, 50)}% + ${int(-10, 10)}px)`]);
  const angle = () => pick([int(-360, 360) + "deg", num(-1, 1, 3) + "turn", num(-3, 3, 3) + "rad", int(-400, 400) + "grad", "0"]);
  const s = () => pick([num(-3, 3, 2) + "", int(10, 300) + "%", "1", "2"]);
  const fns = [
    () => `translate(${len(true)}, ${len(true)})`, () => `translate(${len(true)})`,
    () => `translateX(${len(true)})`, () => `translateY(${len(true)})`,
    () => `scale(${s()})`, () => `scale(${s()}, ${s()})`, () => `scaleX(${s()})`, () => `scaleY(${s()})`,
    () => `rotate(${angle()})`, () => `skew(${angle()}, ${angle()})`, () => `skewX(${angle()})`,
    () => `skewY(${angle()})`,
    () => `matrix(${Array.from({ length: 6 }, () => num(-3, 3, 2)).join(", ")})`,
    () => `translate3d(${len(true)}, ${len(true)}, 0)`, () => `rotateZ(${angle()})`,
    // 3D and relative units, which the widget transform reader refuses.
    () => `rotateX(${angle()})`, () => `translateZ(5px)`, () => `scale3d(2, 2, 2)`,
    () => `translate(1em, 2px)`, () => `perspective(100px)`,
  ];
  const texts = [];
  for (let i = 0; i < 600; i++) {
    const n = int(1, 4);
    texts.push(Array.from({ length: n }, () => pick(fns)()).join(" "));
  }
  // Viewport units, which the widget reader refuses like em.
  texts.push("translate(1vw)", "translate(10vw, 5px) scale(2)", "translateY(5vh)");
  return [...new Set(texts)];
}

function lengthTexts() {
  const term = () => pick([int(-50, 100) + "px", int(0, 100) + "%", num(0, 50, 2) + "px", "0px"]);
  const texts = [];
  for (let i = 0; i < 200; i++) {
    const op = pick([" + ", " - ", " * ", " / "]);
    let t;
    if (op === " * ") t = `calc(${term()} * ${num(0, 3, 1)})`;
    else if (op === " / ") t = `calc(${term()} / ${pick(["2", "4", "0.5"])})`;
    else t = `calc(${term()}${op}${term()})`;
    if (r() < 0.3) t = `calc((${t.slice(5, -1)}) * 2)`;
    texts.push(t);
  }
  // The depth and size caps: 14 nested parentheses inside calc() read, 15 do not; 513 bytes do not.
  const nest = (d, unit) => "calc(" + "(".repeat(d) + "1" + unit + ")".repeat(d) + ")";
  texts.push(nest(14, "px"), nest(15, "px"), "calc(1px" + " ".repeat(504) + ")");
  return [...new Set(texts)];
}

function timeTexts() {
  const term = () => pick([int(0, 5000) + "ms", num(0, 5, 2) + "s", int(0, 3) + "s"]);
  const texts = [];
  for (let i = 0; i < 150; i++) {
    const op = pick([" + ", " - ", " * ", " / "]);
    if (op === " * ") texts.push(`calc(${term()} * ${int(1, 4)})`);
    else if (op === " / ") texts.push(`calc(${term()} / ${int(1, 4)})`);
    else texts.push(`calc(${term()}${op}${term()})`);
  }
  for (let i = 0; i < 50; i++) texts.push(pick([int(0, 5000) + "ms", num(0, 5, 3) + "s", int(0, 9) + "S"]));
  const nest = (d) => "calc(" + "(".repeat(d) + "1s" + ")".repeat(d) + ")";
  texts.push(nest(14), nest(15), "calc(1s" + " ".repeat(505) + ")");
  return [...new Set(texts)];
}

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium-headless-shell",
  headless: "shell",
  args: ["--no-sandbox", "--disable-gpu", "--font-render-hinting=none"],
});
const page = await browser.newPage();
await page.setViewport({ width: 800, height: 600 });
await page.setContent(`<!doctype html><div id=parent style="color:black;width:200px">` +
  `<div id=e style="width:200px;height:80px"></div></div>`);

const colors = await page.evaluate((texts) => {
  const e = document.getElementById("e");
  return texts.map((t) => {
    const ok = CSS.supports("color", t);
    e.style.color = "";
    e.style.color = t;
    return [t, ok, ok ? getComputedStyle(e).color : ""];
  });
}, colorTexts());
const transforms = await page.evaluate((texts) => {
  const e = document.getElementById("e");
  return texts.map((t) => {
    e.style.transform = "";
    e.style.transform = t;
    return [t, e.style.transform === "" ? "" : getComputedStyle(e).transform];
  });
}, transformTexts());
const lengths = await page.evaluate((texts) => {
  const e = document.getElementById("e");
  return texts.map((t) => {
    e.style.width = "";
    e.style.width = t;
    const ok = e.style.width !== "";
    const v = ok ? getComputedStyle(e).width : "";
    e.style.width = "200px";
    return [t, v];
  });
}, lengthTexts());
const times = await page.evaluate((texts) => {
  const e = document.getElementById("e");
  return texts.map((t) => {
    e.style.transitionDuration = "";
    e.style.transitionDuration = t;
    return [t, e.style.transitionDuration === "" ? "" : getComputedStyle(e).transitionDuration];
  });
}, timeTexts());

const pages = {};
const dir = path.join(out, "pages");
for (const name of fs.readdirSync(dir).filter((f) => f.endsWith(".html")).sort()) {
  const html = fs.readFileSync(path.join(dir, name), "utf8");
  await page.setContent(html);
  pages[name] = await page.evaluate((sheet, keys) => {
    const style = document.createElement("style");
    style.id = "__zw_reset";
    style.textContent = "@layer zw-reset {\n" + sheet + "\n}";
    document.head.prepend(style);
    const rows = [];
    for (const e of document.querySelectorAll("body, body *")) {
      for (const pseudo of ["", "::before", "::after"]) {
        const cs = getComputedStyle(e, pseudo || null);
        if (pseudo && cs.content === "none") continue;
        const answer = {};
        for (const k of keys) answer[k] = cs.getPropertyValue(k);
        rows.push([e.localName, pseudo, answer]);
      }
    }
    return rows;
  }, reset, keys);
}
await browser.close();

const write = (file, value) => fs.writeFileSync(path.join(out, file), JSON.stringify(value, null, 0)
  .replace(/\],\[/g, "],\n[") + "\n");
write("colors.json", colors);
write("transforms.json", transforms);
write("lengths.json", lengths);
write("times.json", times);
fs.writeFileSync(path.join(out, "pages.json"), JSON.stringify(pages, null, 1) + "\n");
console.log(`colors ${colors.length}, transforms ${transforms.length}, lengths ${lengths.length}, ` +
  `times ${times.length}, pages ${Object.keys(pages).length}`);
