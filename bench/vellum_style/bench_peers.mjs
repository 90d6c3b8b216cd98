#!/usr/bin/env node
// The peer of the style benchmark (bench/vellum_style): the median throughput, in MB/s, of
// css-tree's parse with value parsing on (every declaration value parsed into its node tree) on
// one style sheet file. Uses the css-tree installed for tools/gen/css_differential (run
// `npm install` there first).
//
//   node bench_peers.mjs SHEET.css [RUNS]   prints {"csstree_parse_values": MB/s}
import fs from "node:fs";
import { createRequire } from "node:module";

const usage = "usage: node bench_peers.mjs SHEET.css [RUNS]";
const [file, runsText] = process.argv.slice(2);
if (file === "--help") {
  console.log(usage);
  process.exit(0);
}
if (!file || file.startsWith("-") || (runsText !== undefined && !(Number(runsText) >= 1))) {
  console.error(usage);
  process.exit(2);
}
let text;
try {
  text = fs.readFileSync(file, "utf8");
} catch (e) {
  console.error(`bench_peers: cannot read ${file}: ${e.message}`);
  process.exit(1);
}
const require = createRequire(new URL("../../tools/gen/css_differential/package.json", import.meta.url));
const csstree = require("css-tree");
const runs = Number(runsText ?? 7);
const megabytes = Buffer.byteLength(text, "utf8") / 1e6;

function median(fn) {
  fn();  // warm-up: compile the peer's code paths
  fn();
  const times = [];
  for (let i = 0; i < runs; ++i) {
    const start = process.hrtime.bigint();
    fn();
    times.push(Number(process.hrtime.bigint() - start) / 1e9);
  }
  times.sort((a, b) => a - b);
  return megabytes / times[Math.floor(times.length / 2)];
}

let sink = 0;
const result = {
  csstree_parse_values: median(() => {
    sink += csstree.parse(text, { parseValue: true, parseRulePrelude: true }).children.size;
  }),
};
if (sink < 0) console.error(sink);
console.log(JSON.stringify(result));
