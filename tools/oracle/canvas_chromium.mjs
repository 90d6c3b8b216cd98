#!/usr/bin/env node
// Replays canvas command batches on chromium-headless-shell's 2D canvas, once, by a developer
// (node canvas_chromium.mjs <repo> [pictures|geometry|bench]...), and writes what the canvas
// tests and the benchmark compare with:
//
//   pictures  testdata/canvas/drawings/NAME.json ({"width","height","cmds","sources"}) are drawn
//             and NAME.chromium.json gets the colour over white at every sample point (a 5 px
//             grid) whose 3 × 3 neighbourhood is uniform within 4/255; NAME.chromium.png is the
//             canvas itself, to look at beside canvas-png's picture.
//   geometry  random arc, arcTo, ellipse, roundRect, curve and Path2D paths with about 2,000
//             random points, and Chromium's isPointInPath and isPointInStroke answers at each
//             (round caps and joins, so that the stroke is every point within half the line
//             width of the outline): testdata/canvas/geometry.json.
//   bench     the 4,000-command batch of bench/canvas (written by canvas_bench with
//             ZW_CANVAS_BENCH_BATCH) and isPointInPath on a 1,000,000-float path, timed:
//             bench/canvas/chromium.json.
import fs from "node:fs";
import path from "node:path";
import puppeteer from "puppeteer-core";

const repo = path.resolve(process.argv[2] ?? ".");
const jobs = process.argv.slice(3).length ? process.argv.slice(3) : ["pictures", "geometry", "bench"];

// The command language on a CanvasRenderingContext2D (runs inside the page).
const REPLAY = `
window.replay = (ctx, cmds, sources) => {
  const grads = new Map(), paths = new Map();
  const conv = (v) => {
    if (v && typeof v === "object" && !Array.isArray(v)) {
      if ("g" in v) return grads.get(v.g);
      if ("p" in v) return paths.get(v.p);
      if ("n" in v) return sources[v.n];
      if ("b64" in v) {
        const bin = atob(v.b64), d = new ImageData(v.w, v.h);
        for (let i = 0; i < d.data.length; ++i) d.data[i] = bin.charCodeAt(i);
        return d;
      }
    }
    return v;
  };
  for (const c of cmds) {
    switch (c[0]) {
      case "s": ctx[c[1]] = conv(c[2]); break;
      case "c": ctx[c[1]](...c.slice(2).map(conv)); break;
      case "g": {
        const p = c.slice(3);
        grads.set(c[1], c[2] === "linear" ? ctx.createLinearGradient(...p)
          : c[2] === "radial" ? ctx.createRadialGradient(...p) : ctx.createConicGradient(p[2], p[0], p[1]));
        break;
      }
      case "gs": grads.get(c[1]).addColorStop(c[2], c[3]); break;
      case "pn": paths.set(c[1], new Path2D(c[2])); break;
      case "pc": paths.get(c[1])[c[2]](...c.slice(3).map(conv)); break;
      case "r": ctx.canvas.width = c[1]; ctx.canvas.height = c[2]; break;
    }
  }
  return paths;
};
window.draw = (drawing) => {
  const sources = {};
  for (const [id, s] of Object.entries(drawing.sources ?? {})) {
    const c = document.createElement("canvas");
    c.width = s.width; c.height = s.height;
    replay(c.getContext("2d"), s.cmds, {});
    sources[id] = c;
  }
  const c = document.createElement("canvas");
  c.width = drawing.width; c.height = drawing.height;
  const ctx = c.getContext("2d");
  replay(ctx, drawing.cmds, sources);
  const d = ctx.getImageData(0, 0, c.width, c.height).data;
  // Over white, straight alpha.
  const px = (x, y) => {
    const i = (y * c.width + x) * 4, a = d[i + 3] / 255;
    return [0, 1, 2].map((k) => Math.round(d[i + k] * a + 255 * (1 - a)));
  };
  const samples = [];
  for (let y = 2; y < c.height - 2; y += 5)
    for (let x = 2; x < c.width - 2; x += 5) {
      const p = px(x, y);
      let uniform = true;
      for (let dy = -1; dy <= 1 && uniform; ++dy)
        for (let dx = -1; dx <= 1 && uniform; ++dx) {
          const q = px(x + dx, y + dy);
          if (q.some((v, k) => Math.abs(v - p[k]) > 4)) uniform = false;
        }
      if (uniform) samples.push([x, y, ...p]);
    }
  return { samples, png: c.toDataURL("image/png") };
};
`;

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium-headless-shell",
  headless: "shell",
  args: ["--no-sandbox", "--disable-gpu", "--force-color-profile=srgb"],
});
const page = await browser.newPage();
await page.setContent(`<!DOCTYPE html><script>${REPLAY}</script>`);

if (jobs.includes("pictures")) {
  const dir = path.join(repo, "testdata", "canvas", "drawings");
  for (const file of fs.readdirSync(dir).filter((f) => f.endsWith(".json") && !f.endsWith(".chromium.json")).sort()) {
    const drawing = JSON.parse(fs.readFileSync(path.join(dir, file), "utf8"));
    const { samples, png } = await page.evaluate((d) => window.draw(d), drawing);
    fs.writeFileSync(path.join(dir, file.replace(/\.json$/, ".chromium.json")),
      JSON.stringify({ width: drawing.width, height: drawing.height, samples }) + "\n");
    fs.writeFileSync(path.join(dir, file.replace(/\.json$/, ".chromium.png")),
      Buffer.from(png.slice(png.indexOf(",") + 1), "base64"));
    console.log(`${file}: ${samples.length} samples`);
  }
}

if (jobs.includes("geometry")) {
  // A fixed generator, so that the cases are the same on every run.
  let seed = 20261231;
  const rnd = () => ((seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648);
  const r = (lo, hi) => Math.round((lo + (hi - lo) * rnd()) * 100) / 100;
  const cases = [];
  const builders = [
    () => [["c", "arc", r(60, 140), r(60, 140), r(10, 60), r(0, 6.3), r(0, 6.3), rnd() < 0.5], ["c", "closePath"]],
    () => [["c", "moveTo", r(10, 190), r(10, 190)], ["c", "arcTo", r(10, 190), r(10, 190), r(10, 190), r(10, 190), r(5, 50)],
           ["c", "lineTo", r(10, 190), r(10, 190)]],
    () => [["c", "ellipse", r(60, 140), r(60, 140), r(10, 70), r(10, 70), r(0, 3.2), r(0, 6.3), r(0, 6.3), rnd() < 0.5]],
    () => [["c", "roundRect", r(10, 100), r(10, 100), r(-80, 90), r(-80, 90), r(0, 40)]],
    () => [["c", "moveTo", r(10, 190), r(10, 190)], ["c", "bezierCurveTo", r(0, 200), r(0, 200), r(0, 200), r(0, 200), r(0, 200), r(0, 200)],
           ["c", "quadraticCurveTo", r(0, 200), r(0, 200), r(0, 200), r(0, 200)], ["c", "closePath"]],
    () => [["c", "translate", r(0, 40), r(0, 40)], ["c", "rotate", r(0, 1)], ["c", "scale", r(0.5, 2), r(0.5, 2)],
           ["c", "rect", r(0, 60), r(0, 60), r(10, 80), r(10, 80)], ["c", "arc", r(40, 120), r(40, 120), r(5, 40), 0, 6.283185307179586]],
  ];
  const svgs = ["M20 20 L180 40 L100 180 Z M60 60 L140 70 L100 140 Z", "M30 100 A70 50 30 1 1 170 100 A70 50 30 0 1 30 100 Z",
    "M20 180 C20 20 180 20 180 180 S 100 100 20 180", "M10 10 H190 V190 H10 Z m40 40 h100 v100 h-100 z",
    "M100 10 Q190 10 190 100 T100 190 T10 100 T100 10 Z", "M40 40 l120 0 a20 20 0 0 1 20 20 v80 a20 20 0 0 1 -20 20 h-120 z"];
  for (let i = 0; i < 40; ++i) {
    const svg = i % 4 === 3;
    const cmds = [["s", "lineWidth", r(1, 12)], ["s", "lineCap", "round"], ["s", "lineJoin", "round"]];
    if (svg) cmds.push(["pn", 1, svgs[i % svgs.length]]);
    else cmds.push(...builders[i % builders.length]());
    const evenodd = i % 3 === 0;
    const points = [];
    for (let k = 0; k < 50; ++k) points.push([r(0, 200), r(0, 200)]);
    const answers = await page.evaluate((cmds, points, svg, evenodd) => {
      const c = document.createElement("canvas");
      c.width = 200; c.height = 200;
      const ctx = c.getContext("2d");
      const paths = replay(ctx, cmds, {});
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      const rule = evenodd ? "evenodd" : "nonzero";
      return points.map(([x, y]) => svg
        ? [ctx.isPointInPath(paths.get(1), x, y, rule), ctx.isPointInStroke(paths.get(1), x, y)]
        : [ctx.isPointInPath(x, y, rule), ctx.isPointInStroke(x, y)]);
    }, cmds, points, svg, evenodd);
    cases.push({ cmds, path: svg ? 1 : 0, evenodd, points: points.map((p, k) => [...p, ...answers[k]]) });
  }
  fs.writeFileSync(path.join(repo, "testdata", "canvas", "geometry.json"), JSON.stringify({ cases }) + "\n");
  console.log(`geometry: ${cases.length} paths, ${cases.length * 50} points`);
}

if (jobs.includes("bench")) {
  const batch = JSON.parse(fs.readFileSync(process.env.ZW_CANVAS_BENCH_BATCH ?? "/tmp/canvas_bench_batch.json", "utf8"));
  const result = await page.evaluate((batch) => {
    const c = document.createElement("canvas");
    c.width = 300; c.height = 150;
    const ctx = c.getContext("2d");
    const time = (f, n) => {
      const runs = [];
      for (let i = 0; i < n; ++i) {
        const t0 = performance.now();
        f();
        runs.push(performance.now() - t0);
      }
      runs.sort((a, b) => a - b);
      return runs[runs.length >> 1];
    };
    // The batch with a read-back of one pixel, so that the drawing is not left queued.
    const run_ms = time(() => { replay(ctx, batch, {}); ctx.getImageData(0, 0, 1, 1); }, 200);
    ctx.beginPath();
    ctx.moveTo(200, 100);
    for (let i = 1; i < 500000; ++i) {
      const a = 6.283185307179586 * i / 500000;
      ctx.lineTo(100 + 100 * Math.cos(a), 100 + 100 * Math.sin(a));
    }
    ctx.closePath();
    let inside = false;
    const point_ms = time(() => { inside = ctx.isPointInPath(150, 100); }, 50);
    return { run_ms, commands_per_second: batch.length / (run_ms / 1000), point_ms, inside };
  }, batch);
  fs.writeFileSync(path.join(repo, "bench", "canvas", "chromium.json"), JSON.stringify(result, null, 1) + "\n");
  console.log(result);
}

await browser.close();
