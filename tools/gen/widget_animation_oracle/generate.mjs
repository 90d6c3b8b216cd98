#!/usr/bin/env node
// Records how headless Chromium runs the animations of a few small widget pages, so that the
// renderer core's animation run can be compared with it; run once by a developer, the file is
// committed and the tests never run a browser or node:
//   testdata/renderer/widget_animations.json  per page: its style sheet, the transition it
//       starts or the Web Animation it makes, the properties it watches with their values when
//       no animation runs ("base"), then the computed values of those properties with every
//       animation paused at t = 0, 0.1, ..., 2 s after the start, and the animation and
//       transition events (type, name, elapsedTime) that the run dispatched, in order.
//
//   apt-get install chromium-headless-shell
//   cd <scratch dir> && npm install puppeteer-core
//   cp <repo>/tools/gen/widget_animation_oracle/generate.mjs . && node generate.mjs <repo>
import fs from "node:fs";
import path from "node:path";
import puppeteer from "puppeteer-core";

const repo = path.resolve(process.argv[2] ?? ".");
const out = path.join(repo, "testdata", "renderer");
fs.mkdirSync(out, { recursive: true });

// Every page has one element, <div class="a">, after its sheet.
const pages = [
  { name: "fade-in", props: ["opacity"],
    css: ".a{width:50px;height:20px;animation:k 2s linear}@keyframes k{from{opacity:0}to{opacity:1}}" },
  { name: "half-way-opacity", props: ["opacity"],
    css: ".a{height:20px;animation:k 1s linear infinite}@keyframes k{50%{opacity:0.2}}" },
  { name: "colour-alternate", props: ["color"],
    css: ".a{height:20px;animation:k 0.8s ease-in-out infinite alternate}" +
         "@keyframes k{from{color:rgb(255, 0, 0)}to{color:rgb(0, 0, 255)}}" },
  { name: "slide-with-delay", props: ["transform"],
    css: ".a{height:20px;animation:k 1s linear 0.5s both}" +
         "@keyframes k{from{transform:translateX(0px)}to{transform:translateX(100px)}}" },
  { name: "keyframe-easing", props: ["width"],
    css: ".a{height:20px;width:5px;animation:k 2s linear}" +
         "@keyframes k{0%{width:10px;animation-timing-function:ease-in}50%{width:100px}100%{width:50px}}" },
  { name: "colour-only-middle", props: ["color"],
    css: ".a{height:20px;animation:k 1s linear 2}@keyframes k{50%{color:rgb(0, 128, 0)}}" },
  { name: "two-animations", props: ["opacity", "margin-left"],
    css: ".a{height:20px;animation:f 0.5s linear 3,m 0.7s ease-out forwards}" +
         "@keyframes f{to{opacity:0.5}}@keyframes m{from{margin-left:0px}to{margin-left:30px}}" },
  { name: "opacity-transition", props: ["opacity"], transition: ["opacity", "0"],
    css: ".a{height:20px;opacity:1;transition:opacity 0.3s linear}" },
  { name: "background-transition", props: ["background-color"],
    transition: ["background-color", "rgb(0, 0, 255)"],
    css: ".a{height:20px;background-color:rgb(255, 255, 255);transition:background-color 1s ease 0.2s}" },
  { name: "web-alternate", props: ["opacity"],
    web: { keyframes: [{ offset: 0, values: { opacity: "1" } }, { offset: 1, values: { opacity: "0" } }],
           timing: { duration: 800, iterations: 2, direction: "alternate" }, rate: 1 },
    css: ".a{height:20px}" },
  { name: "web-double-rate", props: ["margin-left"],
    web: { keyframes: [{ offset: 0, values: { "margin-left": "0px" } },
                       { offset: 1, values: { "margin-left": "40px" } }],
           timing: { duration: 2000, easing: "ease-out", fill: "forwards" }, rate: 2 },
    css: ".a{height:20px}" },
];

const times = [];
for (let i = 0; i <= 20; i++) times.push(i / 10);

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium-headless-shell",
  args: ["--no-sandbox"],
});
const results = [];
for (const page of pages) {
  const tab = await browser.newPage();
  await tab.setContent(`<!DOCTYPE html><style>${page.css}</style><div class="a"></div>`);
  const result = await tab.evaluate(async (page, times) => {
    const frame = () => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
    const a = document.querySelector(".a");
    const events = [];
    let step = 0;
    for (const type of ["animationstart", "animationiteration", "animationend", "transitionend"])
      document.addEventListener(type, (e) =>
        events.push({ type, name: e.animationName ?? e.propertyName, elapsed: e.elapsedTime, at: times[step] }));
    const values = () => page.props.map((p) => getComputedStyle(a).getPropertyValue(p));
    getComputedStyle(a).opacity;
    if (page.transition) a.style.setProperty(page.transition[0], page.transition[1]);
    if (page.web) {
      const keyframes = page.web.keyframes.map((k) => ({ offset: k.offset, ...Object.fromEntries(
        Object.entries(k.values).map(([n, v]) => [n.replace(/-([a-z])/g, (_, c) => c.toUpperCase()), v])) }));
      a.animate(keyframes, page.web.timing);
    }
    getComputedStyle(a).opacity;
    const animations = document.getAnimations();
    for (const anim of animations) anim.pause();
    const samples = [];
    for (step = 0; step < times.length; step++) {
      for (const anim of animations)
        anim.currentTime = times[step] * 1000 * (page.web ? page.web.rate : 1);
      samples.push(values());
      await frame();
    }
    for (const anim of animations) anim.cancel();
    if (page.transition) a.style.removeProperty(page.transition[0]);
    await frame();
    return { samples, events, base: values() };
  }, page, times);
  if (page.transition) {
    // The base of a transition is the value it runs to.
    result.base = page.props.map((p, i) => (p === page.transition[0] ? result.samples.at(-1)[i] : result.base[i]));
  }
  results.push({ ...page, times, ...result });
  await tab.close();
}
await browser.close();
fs.writeFileSync(path.join(out, "widget_animations.json"), JSON.stringify(results, null, 1) + "\n");
