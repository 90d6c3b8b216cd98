#!/usr/bin/env node
// Records where headless Chromium shows the corners of an element running a transform animation
// (translate, rotate, scale and transform lists, linear, eased and steps() timing, several
// transform origins) at the progresses 0, 1/16, ..., 15/16 of its cycle, with the animation
// paused; run once by a developer, the file is committed and src/renderer/layer_tracks_oracle_test.cpp
// compares the renderer core's layer tracks with it. Tests never run a browser.
//
//   apt-get install chromium-headless-shell
//   cd <scratch dir> && npm install puppeteer-core
//   NODE_PATH=<scratch dir>/node_modules node <repo>/tools/oracle/layer_tracks.mjs <repo>
//
// Every page is a body without margins holding one <div class="a"> (a 40 × 20 px block at the
// origin) with the page's sheet; four empty boxes pinned to the element's corners give the
// corners' places through getBoundingClientRect. Output, testdata/renderer/layer_tracks.json:
// per page its name, sheet, cycle duration in seconds, the progresses and, per progress, the
// four corners (top-left, top-right, bottom-left, bottom-right) as [x, y] pairs.
import fs from "node:fs";
import path from "node:path";
import { createRequire } from "node:module";

const require = createRequire(path.join(process.env.NODE_PATH ?? ".", "x.js"));
const puppeteer = require("puppeteer-core");

const repo = path.resolve(process.argv[2] ?? ".");
const out = path.join(repo, "testdata", "renderer");

const box = ".a{width:40px;height:20px;";
const pages = [
  { name: "linear-translate-x", duration: 1,
    css: box + "animation:k 1s linear infinite}@keyframes k{from{transform:translateX(0px)}to{transform:translateX(100px)}}" },
  { name: "eased-translate", duration: 2,
    css: box + "animation:k 2s ease-in-out infinite}@keyframes k{from{translate:0px 0px}to{translate:60px 30px}}" },
  { name: "steps-translate", duration: 1,
    css: box + "animation:k 1s steps(4) infinite}@keyframes k{to{transform:translateX(80px)}}" },
  { name: "rotate-about-centre", duration: 1,
    css: box + "animation:k 1s linear infinite}@keyframes k{to{rotate:180deg}}" },
  { name: "rotate-about-top-left", duration: 1.5,
    css: box + "transform-origin:0 0;animation:k 1.5s ease infinite}@keyframes k{from{transform:rotate(0deg)}to{transform:rotate(90deg)}}" },
  { name: "rotate-about-an-outside-point", duration: 1,
    css: box + "transform-origin:60px -10px;animation:k 1s linear infinite}@keyframes k{to{rotate:-120deg}}" },
  { name: "scale-alternate", duration: 1,
    css: box + "animation:k 0.5s ease-out infinite alternate}@keyframes k{from{scale:1}to{scale:2}}" },
  { name: "scale-about-bottom-right", duration: 1,
    css: box + "transform-origin:right bottom;animation:k 1s linear infinite}" +
         "@keyframes k{from{transform:scale(1,1)}to{transform:scale(0.5,1.5)}}" },
  { name: "translate-rotate-scale", duration: 2,
    css: box + "animation:k 2s linear infinite}" +
         "@keyframes k{from{translate:10px 0px;rotate:0deg;scale:1}to{translate:50px 20px;rotate:45deg;scale:1.5}}" },
  { name: "transform-list", duration: 1,
    css: box + "animation:k 1s cubic-bezier(0.1,0.7,1,0.1) infinite}" +
         "@keyframes k{from{transform:translateX(20px) rotate(30deg)}to{transform:translateX(80px) rotate(120deg)}}" },
  { name: "keyframe-stops", duration: 1.6,
    css: box + "animation:k 1.6s linear infinite}" +
         "@keyframes k{0%{translate:0px 0px}25%{translate:40px 0px}75%{translate:40px 40px}100%{translate:0px 0px}}" },
];

const progresses = [];
for (let i = 0; i < 16; i++) progresses.push(i / 16);

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium-headless-shell",
  args: ["--no-sandbox"],
});
const results = [];
for (const page of pages) {
  const tab = await browser.newPage();
  await tab.setViewport({ width: 300, height: 300 });
  const pins = ".a{position:relative}.a i{position:absolute;width:0;height:0}" +
    ".p0{left:0;top:0}.p1{left:40px;top:0}.p2{left:0;top:20px}.p3{left:40px;top:20px}";
  await tab.setContent(`<!DOCTYPE html><style>body{margin:0}${page.css}${pins}</style>` +
    `<div class="a"><i class="p0"></i><i class="p1"></i><i class="p2"></i><i class="p3"></i></div>`);
  const corners = await tab.evaluate(async (progresses, duration) => {
    const frame = () => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
    const animations = document.getAnimations();
    for (const a of animations) a.pause();
    const pins = [...document.querySelectorAll(".a i")];
    const all = [];
    for (const p of progresses) {
      for (const a of animations) a.currentTime = p * duration * 1000;
      await frame();
      all.push(pins.map((e) => { const r = e.getBoundingClientRect(); return [r.x, r.y]; }));
    }
    return all;
  }, progresses, page.duration);
  results.push({ name: page.name, css: page.css, duration: page.duration, progresses, corners });
  await tab.close();
}
await browser.close();
fs.writeFileSync(path.join(out, "layer_tracks.json"), JSON.stringify(results, null, 1) + "\n");
