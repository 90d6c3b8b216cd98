#!/usr/bin/env node
// Expected values of paint geometry from the public standards' own formulas, computed in double
// precision and written once as text tables under testdata/paint (run by a developer: node
// generate.mjs <repo>; src/vellum/paint/oracle_test.cpp reads them):
// - gradient_lines.txt: the gradient line of linear-gradient() per CSS Images 3 (the line
//   through the box's centre at the angle, of length |w·sin a| + |h·cos a|; a corner direction
//   makes the angle whose line is perpendicular to the diagonal joining the two other corners).
//   A gradient line is defined up to a shift across it: the test compares the direction, the
//   length and the start's position along the line.
//   Columns: width height angle corner-flags (1 left, 2 right, 4 top, 8 bottom) start-x
//   start-y end-x end-y, relative to the box.
// - numbering.txt: marker texts by the CSS Counter Styles 3 algorithms of the predefined styles
//   (alphabetic lower-alpha and lower-greek, additive lower-roman and upper-roman with range 1 to
//   3999, decimal-leading-zero as decimal padded to 2 with "0", the negative sign counted), falling back to decimal outside
//   a style's range. Columns: style index text.
import fs from "node:fs";
import path from "node:path";

const out = path.resolve(process.argv[2] ?? ".", "testdata", "paint");

function line(w, h, angleDeg) {
  const a = (angleDeg * Math.PI) / 180;
  const len = Math.abs(w * Math.sin(a)) + Math.abs(h * Math.cos(a));
  const dx = Math.sin(a), dy = -Math.cos(a);
  return [w / 2 - (dx * len) / 2, h / 2 - (dy * len) / 2, w / 2 + (dx * len) / 2, h / 2 + (dy * len) / 2];
}

// "to <corner>": the line is perpendicular to the diagonal joining the two other corners and
// points into the named corner; with base = atan(h / w), to top right is base degrees
// (clockwise from "to top"), to bottom right 180 − base, to bottom left 180 + base, to top left
// 360 − base.
function cornerAngle(w, h, flags) {
  const right = (flags & 2) !== 0, bottom = (flags & 8) !== 0;
  const base = (Math.atan2(h, w) * 180) / Math.PI;
  if (right && !bottom) return base;
  if (right && bottom) return 180 - base;
  if (!right && bottom) return 180 + base;
  return 360 - base;
}

const rows = [];
const boxes = [[200, 100], [100, 100], [37, 250], [640, 48]];
const angles = [0, 30, 45, 90, 120, 180, 200, 270, 300, 359];
for (const [w, h] of boxes) {
  for (const a of angles) rows.push([w, h, a, 0, ...line(w, h, a)]);
  for (const flags of [1 + 4, 2 + 4, 2 + 8, 1 + 8]) rows.push([w, h, 0, flags, ...line(w, h, cornerAngle(w, h, flags))]);
}
const fmt = (v) => (Number.isInteger(v) ? String(v) : v.toFixed(6));
fs.writeFileSync(path.join(out, "gradient_lines.txt"), rows.map((r) => r.map(fmt).join(" ")).join("\n") + "\n");

function alphabetic(n, symbols) {
  if (n < 1) return null;
  let s = "";
  while (n > 0) {
    n -= 1;
    s = symbols[n % symbols.length] + s;
    n = Math.floor(n / symbols.length);
  }
  return s;
}
function additive(n, pairs, lo, hi) {
  if (n < lo || n > hi) return null;
  let s = "";
  for (const [v, t] of pairs) while (n >= v) { s += t; n -= v; }
  return s;
}
const latin = [..."abcdefghijklmnopqrstuvwxyz"];
const greek = [..."αβγδεζηθικλμνξοπρστυφχψω"];
const roman = [[1000, "m"], [900, "cm"], [500, "d"], [400, "cd"], [100, "c"], [90, "xc"], [50, "l"],
  [40, "xl"], [10, "x"], [9, "ix"], [5, "v"], [4, "iv"], [1, "i"]];
const styles = {
  "lower-alpha": (n) => alphabetic(n, latin),
  "upper-alpha": (n) => alphabetic(n, latin)?.toUpperCase() ?? null,
  "lower-greek": (n) => alphabetic(n, greek),
  "lower-roman": (n) => additive(n, roman, 1, 3999),
  "upper-roman": (n) => additive(n, roman, 1, 3999)?.toUpperCase() ?? null,
  // The pad counts the negative sign as part of the representation.
  "decimal-leading-zero": (n) => (n < 0 ? (String(n).length < 2 ? "0" + n : String(n)) : String(n).padStart(2, "0")),
};
const indexes = [-3, 0, 1, 4, 9, 14, 24, 25, 26, 27, 52, 53, 99, 702, 703, 1994, 3999, 4000, 18278, 18279];
const lines = [];
for (const [name, f] of Object.entries(styles))
  for (const n of indexes) lines.push(`${name} ${n} ${f(n) ?? String(n)}`);
fs.writeFileSync(path.join(out, "numbering.txt"), lines.join("\n") + "\n");
console.log(`${rows.length} gradient lines, ${lines.length} marker texts`);
