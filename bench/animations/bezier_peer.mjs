// Times the npm package bezier-easing on the curves of testdata/animations/bezier.json, as the
// peer of BM_BezierEase: prints {"evaluations_per_second"}. Curves are made outside the timed
// loop, as the benchmark makes its timings.
//
//   cd <scratch dir> && npm install bezier-easing
//   NODE_PATH=<scratch dir>/node_modules node bench/animations/bezier_peer.mjs
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";

const require = createRequire(path.join(process.env.NODE_PATH ?? ".", "x"));
const BezierEasing = require("bezier-easing");
const rows = JSON.parse(readFileSync(new URL("../../testdata/animations/bezier.json", import.meta.url)));
const curves = rows.map(([x1, y1, x2, y2]) => BezierEasing(x1, y1, x2, y2));
const xs = rows.map((r) => r[4]);
let sum = 0;
for (let round = 0; round < 200; round++) for (let i = 0; i < curves.length; i++) sum += curves[i](xs[i]);
const rounds = 2000;
const t0 = process.cpuUsage();
for (let round = 0; round < rounds; round++) for (let i = 0; i < curves.length; i++) sum += curves[i](xs[i]);
const d = process.cpuUsage(t0);
const seconds = (d.user + d.system) / 1e6;
console.log(JSON.stringify({ evaluations_per_second: (rounds * curves.length) / seconds, checksum: sum }));
