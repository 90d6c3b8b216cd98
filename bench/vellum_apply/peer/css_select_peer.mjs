// Benchmark peer: css-select applying the rules of a sheet to parse5's tree of a page (through
// the htmlparser2 tree adapter, which css-select reads). Prints one JSON line: the median time
// of the rounds in ms and the number of (element, rule) matches.
//
//   node css_select_peer.mjs PAGE.html SELECTORS.json ROUNDS
import { readFileSync } from "node:fs";
import { parse } from "parse5";
import { adapter } from "parse5-htmlparser2-tree-adapter";
import { compile, selectAll } from "css-select";

const [page, selectorsFile, roundsText] = process.argv.slice(2);
const doc = parse(readFileSync(page, "utf8"), { treeAdapter: adapter });
const selectors = JSON.parse(readFileSync(selectorsFile, "utf8"));
const compiled = selectors.map((s) => compile(s));
const rounds = Number(roundsText || 7);
const times = [];
let matches = 0;
for (let r = 0; r < rounds; ++r) {
  const t0 = performance.now();
  let n = 0;
  for (const c of compiled) n += selectAll(c, doc).length;
  times.push(performance.now() - t0);
  matches = n;
}
times.sort((a, b) => a - b);
console.log(JSON.stringify({ ms: times[Math.floor(rounds / 2)], matches }));
