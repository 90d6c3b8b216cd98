// Writes node_formatting.txt: Number.prototype.toString(radix), toFixed, toExponential and
// toPrecision of random doubles (exact ties, subnormals, extremes) as Node 20 prints them, for
// the differential test of the number texts. Run once with `node gen_node_formatting.js`; the
// output is committed. Each line: "<hex bits> <method> <argument or -> <text>".
'use strict';
const fs = require('fs');
const path = require('path');

let seed = 4920;
function rand() {  // xorshift32: the same doubles on every run
  seed ^= seed << 13; seed >>>= 0;
  seed ^= seed >>> 17;
  seed ^= seed << 5; seed >>>= 0;
  return seed / 4294967296;
}
const view = new DataView(new ArrayBuffer(8));
function fromBits(hi, lo) { view.setUint32(0, hi); view.setUint32(4, lo); return view.getFloat64(0); }
function bitsOf(x) { view.setFloat64(0, x); return view.getBigUint64(0).toString(16).padStart(16, '0'); }
function u32() { return Math.floor(rand() * 4294967296) >>> 0; }

function* doubles() {
  const fixed = [0, -0, 0.5, 1.5, 2.5, -2.5, 1.005, 1.45, 0.1, 0.3, 123.456, 99.9, 1e21, 1e21 - 65536, 2 ** 53, 2 ** 53 - 1,
                 5e-324, 1e-7, 1e-6, 123e-20, 1.7976931348623157e308, 2.2250738585072014e-308, 4.35, 0.000001, 1 / 3];
  for (const x of fixed) { yield x; if (x !== 0) yield -x; }
  for (let i = 0; i < 400; i++) {
    const kind = rand();
    let x;
    if (kind < 0.15) x = fromBits(u32() & 0x000fffff, u32());                       // subnormal
    else if (kind < 0.3) x = fromBits(u32() & 0x7fefffff, u32());                    // any finite
    else if (kind < 0.5) x = (Math.floor(rand() * 2 ** 20) + 0.5) / 2 ** Math.floor(rand() * 8);  // exact ties
    else x = (rand() * 2 - 1) * 10 ** Math.floor(rand() * 50 - 25);
    yield x;
  }
}

const out = [];
for (const x of doubles()) {
  const b = bitsOf(x);
  const radixes = new Set([2, 16, 36, 2 + Math.floor(rand() * 35)]);
  for (const r of radixes) if (r !== 10) out.push(`${b} toString ${r} ${x.toString(r)}`);
  const f = Math.floor(rand() * 101);
  if (Math.abs(x) < 1e21) {
    out.push(`${b} toFixed 2 ${x.toFixed(2)}`);
    out.push(`${b} toFixed ${f} ${x.toFixed(f)}`);
  }
  out.push(`${b} toExponential - ${x.toExponential()}`);
  out.push(`${b} toExponential ${f} ${x.toExponential(f)}`);
  const p = 1 + Math.floor(rand() * 100);
  out.push(`${b} toPrecision ${p} ${x.toPrecision(p)}`);
  out.push(`${b} toPrecision 6 ${x.toPrecision(6)}`);
}
fs.writeFileSync(path.join(__dirname, 'node_formatting.txt'), out.join('\n') + '\n');
