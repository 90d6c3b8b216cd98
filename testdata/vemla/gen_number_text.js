// Regenerates number_text_radix10.txt and number_text_radix.txt from node's own Number
// conversions: `node gen_number_text.js` in this folder. Each line: the double's bits in hex,
// (the radix,) then the text that String(x) / x.toString(radix) gives.
'use strict';
const fs = require('fs');

let seed = 0x9e3779b97f4a7c15n;
function next64() {  // splitmix64
  seed = (seed + 0x9e3779b97f4a7c15n) & 0xffffffffffffffffn;
  let z = seed;
  z = ((z ^ (z >> 30n)) * 0xbf58476d1ce4e5b9n) & 0xffffffffffffffffn;
  z = ((z ^ (z >> 27n)) * 0x94d049bb133111ebn) & 0xffffffffffffffffn;
  return z ^ (z >> 31n);
}
const buf = new DataView(new ArrayBuffer(8));
function fromBits(b) { buf.setBigUint64(0, b); return buf.getFloat64(0); }
function bitsOf(x) { buf.setFloat64(0, x); return buf.getBigUint64(0).toString(16).padStart(16, '0'); }
function rnd() { return Number(next64() >> 11n) / 2 ** 53; }

function sample(i) {
  switch (i % 8) {
    case 0: {  // any finite pattern
      for (;;) { const x = fromBits(next64()); if (Number.isFinite(x)) return x; }
    }
    case 1: return fromBits(next64() & 0x000fffffffffffffn);                 // subnormal
    case 2: return Math.round((rnd() - 0.5) * 2 ** (rnd() * 64));          // integers
    case 3: return Math.round(rnd() * 1e6) / 10 ** Math.floor(rnd() * 9);   // short decimals
    case 4: return (rnd() - 0.5) * 10 ** Math.floor(rnd() * 40 - 20);        // around the 21 / -7 edges
    case 5: return 2 ** Math.floor(rnd() * 2098 - 1074) * (rnd() < 0.5 ? -1 : 1);
    case 6: return Number((rnd() * 1e17).toPrecision(1 + Math.floor(rnd() * 17))) * 10 ** Math.floor(rnd() * 60 - 30);
    default: return fromBits((next64() & 0x800fffffffffffffn) | (BigInt(1000 + Math.floor(rnd() * 100)) << 52n));
  }
}

const fixed = [0, -0, 1, -1, 0.1, 0.5, 1.5, 100, 1e21, 1e20, 123456789012345680000, 0.000001, 0.0000001, -1.5e-7,
  5e-324, 1.7976931348623157e308, 2 ** 53, 2 ** 53 + 2, 9007199254740991, 1 / 3, -255.5, 4.35, 0.3, 2 ** -1074 * 3,
  2 ** 60, 1e-7, 123e-20, 1e300, 5e-7, 0.1 + 0.2];

const r10 = [];
for (const x of fixed) r10.push(`${bitsOf(x)} ${String(x)}`);
for (let i = 0; i < 60000; ++i) { const x = sample(i); r10.push(`${bitsOf(x)} ${String(x)}`); }
fs.writeFileSync('number_text_radix10.txt', r10.join('\n') + '\n');

const rr = [];
for (const x of fixed) for (let r = 2; r <= 36; ++r) rr.push(`${bitsOf(x)} ${r} ${x.toString(r)}`);
for (let i = 0; i < 6000; ++i) {
  let x = sample(i);
  if (i % 8 === 1 || i % 8 === 5) x = x * 2 ** Math.floor(rnd() * 900);  // keep texts of tiny numbers short
  const r = 2 + Math.floor(rnd() * 35);
  rr.push(`${bitsOf(x)} ${r} ${x.toString(r)}`);
}
fs.writeFileSync('number_text_radix.txt', rr.join('\n') + '\n');
