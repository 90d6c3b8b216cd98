#!/usr/bin/env node
// Records the outside answers the animation value tests compare with; run once by a developer,
// the files are committed and the tests never run a browser or node:
//   testdata/animations/bezier.json      10,000 random cubic Bezier easings evaluated by the npm
//                                        package bezier-easing: [x1, y1, x2, y2, x, y]
//   testdata/animations/web_timing.json  about 2,000 random Web Animation timings played in
//                                        Debian's chromium-headless-shell, with the progress and
//                                        currentIteration of getComputedTiming() at whole
//                                        milliseconds, forwards and backwards (null: no effect)
//   testdata/animations/interpolation.json  paused two-keyframe animations of opacity, colours of
//                                        equal alpha, transform lists of one shape, filters and
//                                        box shadows: [property, from, to, t, computed value]
//   testdata/animations/css_animations.json  CSS animations (implicit end keyframes, keyframe
//                                        easings, every direction and fill, negative delays,
//                                        fractional counts) and CSS transitions of opacity,
//                                        transform, margin-left and background-color, paused
//                                        through document.getAnimations() at sampled times, with
//                                        the computed value at each
//
// `node generate.mjs <repo> css` writes only the last file.
//   apt-get install chromium-headless-shell
//   cd <scratch dir> && npm install bezier-easing puppeteer-core
//   cp <repo>/tools/gen/animation_oracle/generate.mjs . && node generate.mjs <repo>
import fs from "node:fs";
import path from "node:path";
import BezierEasing from "bezier-easing";
import puppeteer from "puppeteer-core";

const repo = path.resolve(process.argv[2] ?? ".");
const only = process.argv[3];
const out = path.join(repo, "testdata", "animations");
fs.mkdirSync(out, { recursive: true });

// A small seeded generator, so that a run can be repeated.
function mulberry32(seed) {
  return () => {
    seed |= 0;
    seed = (seed + 0x6d2b79f5) | 0;
    let t = Math.imul(seed ^ (seed >>> 15), 1 | seed);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}
const round = (x) => Math.round(x * 1e6) / 1e6;

if (!only) {
  const rand = mulberry32(20261017);
  const rows = [];
  for (let i = 0; i < 10000; i++) {
    const x1 = round(rand()), y1 = round(rand() * 3 - 1), x2 = round(rand()), y2 = round(rand() * 3 - 1);
    const x = round(rand());
    rows.push([x1, y1, x2, y2, x, BezierEasing(x1, y1, x2, y2)(x)]);
  }
  fs.writeFileSync(path.join(out, "bezier.json"), JSON.stringify(rows) + "\n");
}

if (!only) {
  const rand = mulberry32(424242);
  const pick = (list) => list[Math.floor(rand() * list.length)];
  const easings = ["linear", "ease", "ease-in", "ease-out", "ease-in-out", "step-start", "step-end",
                   "steps(3)", "steps(3, jump-start)", "steps(3, jump-end)", "steps(3, jump-both)",
                   "steps(3, jump-none)", "steps(1, start)", "linear(0, 0.25 75%, 1)",
                   "linear(0, 1 50%, 0.5)", "cubic-bezier(0.1, 0.7, 1, 0.1)",
                   "cubic-bezier(0.3, -0.5, 0.7, 1.5)"];
  const cases = [];
  for (let i = 0; i < 2000; i++) {
    const timing = {
      duration: pick([0, 100, 250, 1000, 1000, 1500, Math.floor(rand() * 2000)]),
      delay: pick([0, 0, 200, -300, Math.floor(rand() * 2000) - 1000]),
      endDelay: pick([0, 0, 300, -200]),
      iterations: pick([1, 1, 2, 0.5, 2.5, 3, 0, null]),
      iterationStart: pick([0, 0, 0.5, 1, 1.25]),
      direction: pick(["normal", "reverse", "alternate", "alternate-reverse"]),
      fill: pick(["none", "forwards", "backwards", "both", "auto"]),
      easing: pick(easings),
    };
    const backwards = rand() < 0.3;
    const times = [];
    for (let k = 0; k < 12; k++) times.push(Math.floor(rand() * 7000) - 1500);
    times.push(0, timing.delay, timing.delay + timing.duration);
    cases.push({ timing, backwards, times });
  }
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium-headless-shell",
    headless: "shell",
    args: ["--no-sandbox", "--disable-gpu"],
  });
  const page = await browser.newPage();
  await page.setContent("<div id=t></div>");
  const results = await page.evaluate((cases) => {
    const el = document.getElementById("t");
    return cases.map(({ timing, backwards, times }) => {
      const t = { ...timing, iterations: timing.iterations === null ? Infinity : timing.iterations };
      const anim = el.animate([{ opacity: 0 }, { opacity: 1 }], t);
      anim.pause();
      if (backwards) anim.playbackRate = -1;
      const samples = times.map((ms) => {
        anim.currentTime = ms;
        const c = anim.effect.getComputedTiming();
        const iteration = c.currentIteration === Infinity ? "inf" : c.currentIteration;
        return [ms, c.progress, iteration];
      });
      anim.cancel();
      return { timing, backwards, samples };
    });
  }, cases);
  fs.writeFileSync(path.join(out, "web_timing.json"), JSON.stringify(results) + "\n");
  console.log(`${results.length} timings`);

  // Interpolation: channel steps that are multiples of 4 keep colours whole at quarter progress,
  // as the computed style writes them.
  const irand = mulberry32(777);
  const int = (lo, hi) => lo + Math.floor(irand() * (hi - lo + 1));
  const channel = () => 4 * int(0, 63);
  const colour = (alpha) => `rgba(${channel()}, ${channel()}, ${channel()}, ${alpha})`;
  const pairs = [];
  const ts = [0.25, 0.5, 0.75];
  for (let i = 0; i < 60; i++) {
    const a = [0.2, 0.5, 1][i % 3];
    pairs.push(["opacity", String(int(0, 100) / 100), String(int(0, 100) / 100)]);
    pairs.push(["color", colour(a), colour(a)]);
    pairs.push(["transform", `translate(${int(-50, 50)}px, ${int(-50, 50)}px) rotate(${int(-180, 180)}deg)`,
                `translate(${int(-50, 50)}px, ${int(-50, 50)}px) rotate(${int(-180, 180)}deg)`]);
    pairs.push(["transform", `scale(${int(1, 20) / 10}) translateX(${int(-40, 40)}px)`,
                `scale(${int(1, 20) / 10}) translateX(${int(-40, 40)}px)`]);
    pairs.push(["filter", `blur(${int(0, 20)}px) brightness(${int(50, 150) / 100})`,
                `blur(${int(0, 20)}px) brightness(${int(50, 150) / 100})`]);
    pairs.push(["box-shadow", `${colour(1)} ${int(-8, 8) * 4}px ${int(-8, 8) * 4}px ${int(0, 8) * 4}px ${int(0, 4) * 4}px`,
                `${colour(1)} ${int(-8, 8) * 4}px ${int(-8, 8) * 4}px ${int(0, 8) * 4}px ${int(0, 4) * 4}px`]);
  }
  const icases = pairs.flatMap(([p, from, to]) => ts.map((t) => [p, from, to, t]));
  const values = await page.evaluate((cases) => {
    const el = document.getElementById("t");
    el.style.width = "100px";
    el.style.height = "50px";
    return cases.map(([p, from, to, t]) => {
      const anim = el.animate([{ [p === "box-shadow" ? "boxShadow" : p]: from },
                               { [p === "box-shadow" ? "boxShadow" : p]: to }], { duration: 1000, fill: "both" });
      anim.pause();
      anim.currentTime = t * 1000;
      const v = getComputedStyle(el).getPropertyValue(p);
      anim.cancel();
      return v;
    });
  }, icases);
  await browser.close();
  fs.writeFileSync(path.join(out, "interpolation.json"),
                   JSON.stringify(icases.map((c, i) => [...c, values[i]])) + "\n");
  console.log(`${icases.length} interpolations`);
}

if (!only || only === "css") {
  const rand = mulberry32(31122026);
  const pick = (list) => list[Math.floor(rand() * list.length)];
  const int = (lo, hi) => lo + Math.floor(rand() * (hi - lo + 1));
  const easings = ["linear", "ease", "ease-in", "ease-out", "ease-in-out", "steps(3)", "steps(2, jump-start)",
                   "steps(4, jump-none)", "steps(3, jump-both)", "cubic-bezier(0.3, -0.5, 0.7, 1.5)"];
  const value = {
    "opacity": () => String(int(0, 100) / 100),
    "transform": () => `translateX(${int(-50, 50)}px) rotate(${int(-180, 180)}deg)`,
    "margin-left": () => `${int(-40, 40)}px`,
    "background-color": () => `rgb(${4 * int(0, 63)}, ${4 * int(0, 63)}, ${4 * int(0, 63)})`,
  };
  const base = {
    "opacity": "0.6", "transform": "translateX(5px) rotate(10deg)", "margin-left": "7px",
    "background-color": "rgb(40, 80, 120)",
  };
  const properties = Object.keys(value);
  const cases = [];
  for (let i = 0; i < 240; i++) {
    const property = properties[i % properties.length];
    const offsets = [0, 0.3, 0.5, 0.7, 1].filter(() => rand() < 0.6);
    if (offsets.length === 0) offsets.push(pick([0.25, 0.5, 1]));
    const blocks = offsets.map((o) => {
      const easing = rand() < 0.35 ? ` animation-timing-function: ${pick(easings)};` : "";
      return `${Math.round(o * 100)}% { ${property}: ${value[property]()};${easing} }`;
    });
    const sheet = `@keyframes k${i} { ${blocks.join(" ")} }`;
    const duration = pick([1000, 1500]);
    const animation = `k${i} ${duration}ms ${pick(easings)} ${pick([0, 200, -300, -1200])}ms ` +
                      `${pick(["1", "2", "0.5", "2.5", "infinite"])} ` +
                      `${pick(["normal", "reverse", "alternate", "alternate-reverse"])} ` +
                      // fill none is left unwritten: the shorthand reads a "none" token as the name
                      `${pick(["", "forwards", "backwards", "both"])}`;
    cases.push({ kind: "animation", property, base: base[property], sheet, animation,
                 times: [0, 100, 333, 500, 750, 999, 1250, 1600, 2600, 4000] });
  }
  for (let i = 0; i < 80; i++) {
    const property = properties[i % properties.length];
    const transition = `${property} ${pick([500, 1000])}ms ${pick(easings)} ${pick([0, 0, 200, -250])}ms`;
    cases.push({ kind: "transition", property, from: value[property](), to: value[property](), transition,
                 times: [0, 50, 150, 250, 400, 600, 800, 1000, 1500] });
  }
  // Colours of different alphas (Chromium interpolates them premultiplied) and transitions that
  // are sent back to their start value half way (Chromium shortens the reversed one).
  const alpha = () => `rgba(${4 * int(0, 63)}, ${4 * int(0, 63)}, ${4 * int(0, 63)}, ${pick([0.2, 0.5, 0.8])})`;
  for (let i = 0; i < 10; i++) {
    cases.push({ kind: "transition", property: "background-color", from: alpha(), to: alpha(),
                 transition: "background-color 1000ms linear", times: [0, 250, 500, 750] });
  }
  for (let i = 0; i < 12; i++) {
    const property = properties[i % properties.length];
    cases.push({ kind: "transition", property, from: value[property](), to: value[property](),
                 transition: `${property} 1000ms linear`, reverse_at: pick([300, 500, 700]),
                 times: [0, 100, 250, 500, 750] });
  }
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium-headless-shell",
    headless: "shell",
    args: ["--no-sandbox", "--disable-gpu"],
  });
  const page = await browser.newPage();
  await page.setContent("<style id=s></style><div id=t style='width:100px;height:50px'></div>");
  const results = await page.evaluate((cases) => {
    const el = document.getElementById("t");
    const sheet = document.getElementById("s");
    const read = (c, anim) => c.times.map((ms) => {
      anim.currentTime = ms;
      return [ms, getComputedStyle(el).getPropertyValue(c.property)];
    });
    return cases.map((c) => {
      let samples;
      if (c.kind === "animation") {
        sheet.textContent = c.sheet;
        el.style.cssText = `width:100px;height:50px;${c.property}:${c.base};animation:${c.animation}`;
        getComputedStyle(el).getPropertyValue(c.property);
        const anim = document.getAnimations()[0];
        if (!anim) return { ...c, samples: [] };
        anim.pause();
        samples = read(c, anim);
        el.style.animation = "none";
      } else {
        // The start value settles first, without a transition.
        el.style.cssText = `width:100px;height:50px;${c.property}:${c.from};transition:none`;
        getComputedStyle(el).getPropertyValue(c.property);
        el.style.transition = c.transition;
        getComputedStyle(el).getPropertyValue(c.property);
        el.style.setProperty(c.property, c.to);
        getComputedStyle(el).getPropertyValue(c.property);
        let anim = document.getAnimations()[0];
        if (!anim) return { ...c, samples: [] };
        anim.pause();
        if (c.reverse_at !== undefined) {
          // Back to the start value at reverse_at: the reversed transition is the one sampled,
          // its times counted from the reversal.
          anim.currentTime = c.reverse_at;
          getComputedStyle(el).getPropertyValue(c.property);
          el.style.setProperty(c.property, c.from);
          getComputedStyle(el).getPropertyValue(c.property);
          anim = document.getAnimations()[0];
          if (!anim) return { ...c, samples: [] };
          anim.pause();
        }
        samples = read(c, anim);
        anim.cancel();
        el.style.transition = "none";
      }
      getComputedStyle(el).getPropertyValue(c.property);
      return { ...c, samples };
    });
  }, cases);
  await browser.close();
  fs.writeFileSync(path.join(out, "css_animations.json"), JSON.stringify(results) + "\n");
  console.log(`${results.length} CSS animations and transitions`);
}
