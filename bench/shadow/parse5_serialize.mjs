// Times parse5's serializer on a page parsed once, as the peer of the shadow document's
// serialisation benchmark. Prints {"bytes", "median_ms" (CPU time), "mb_per_s"}.
//
//   node bench/shadow/parse5_serialize.mjs PAGE [--runs N]
import { readFileSync } from "node:fs";

// parse5 is installed for the HTML parser benchmark (bench/html5/node_modules).
const { parse, serialize } = await import(
    new URL("../html5/node_modules/parse5/dist/index.js", import.meta.url));

const args = process.argv.slice(2);
let runs = 31;
let page = null;
for (let i = 0; i < args.length; i++) {
  if (args[i] === "--runs") runs = Number(args[++i]);
  else page = args[i];
}
const document = parse(readFileSync(page, "utf8"));
const bytes = Buffer.byteLength(serialize(document));
for (let i = 0, t0 = Date.now(); i < 10 || Date.now() - t0 < 2000; i++) serialize(document);
const times = [];
for (let i = 0; i < runs; i++) {
  const t0 = process.cpuUsage();
  serialize(document);
  const d = process.cpuUsage(t0);
  times.push((d.user + d.system) / 1e3);
}
times.sort((a, b) => a - b);
const median = times[Math.floor(times.length / 2)];
console.log(JSON.stringify({ bytes, median_ms: median, mb_per_s: bytes / 1e6 / (median / 1e3) }));
