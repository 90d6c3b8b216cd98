// Times parse5 on the given pages, as the peer of the HTML parser benchmark.
// Prints one JSON line per page: {"page", "bytes", "median_ms" (CPU time), "mb_per_s"}.
//
//   node bench/html5/parse5_bench.mjs PAGE... [--runs N]
import { readFileSync } from "node:fs";
import { parse } from "parse5";

const args = process.argv.slice(2);
let runs = 15;
const pages = [];
for (let i = 0; i < args.length; i++) {
  if (args[i] === "--runs") runs = Number(args[++i]);
  else pages.push(args[i]);
}
for (const page of pages) {
  const bytes = readFileSync(page);
  const text = bytes.toString("utf8");
  // Warm-up: parse for at least two seconds (and ten times) so the JIT has settled.
  for (let i = 0, t0 = Date.now(); i < 10 || Date.now() - t0 < 2000; i++) parse(text);
  // CPU time of the process (all its threads, the collector's included), as the C++ benchmark
  // counts CPU time: a loaded machine then slows neither side's figure.
  const times = [];
  for (let i = 0; i < runs; i++) {
    const t0 = process.cpuUsage();
    parse(text);
    const d = process.cpuUsage(t0);
    times.push((d.user + d.system) / 1e3);
  }
  times.sort((a, b) => a - b);
  const median = times[Math.floor(times.length / 2)];
  console.log(JSON.stringify({ page, bytes: bytes.length, median_ms: median,
                               mb_per_s: bytes.length / 1e6 / (median / 1e3) }));
}
