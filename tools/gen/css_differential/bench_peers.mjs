#!/usr/bin/env node
// The peers of the CSS benchmark (bench/css): the median throughput, in MB/s, of
// @csstools/css-tokenizer's tokenize and of css-tree's parse on one style sheet file. The
// benchmark runs this script beside its own measurements and reports the ratios.
//
//   node bench_peers.mjs SHEET.css [RUNS]
//   prints {"csstools_tokenize": MB/s, "csstree_parse": MB/s, "csstree_parse_values": MB/s}
import fs from "node:fs";
import { tokenize } from "@csstools/css-tokenizer";
import * as csstree from "css-tree";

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
  csstools_tokenize: median(() => { sink += tokenize({ css: text }).length; }),
  csstree_parse: median(() => { sink += csstree.parse(text).children.size; }),
  // With every declaration value and rule prelude parsed into nodes (bench/vellum_style).
  csstree_parse_values: median(() => {
    sink += csstree.parse(text, { parseValue: true, parseRulePrelude: true }).children.size;
  }),
};
if (sink < 0) console.error(sink);
console.log(JSON.stringify(result));
