// The node side of vemla_globals_bench: the same calls, nanoseconds per call, one line per case
// ("name ns"). Run as `node --jitless node_peer.js MIN_MS`.
'use strict';
const minMs = Number(process.argv[2] || 200);
const cases = [
  ['parseInt_short', () => parseInt('12345')],
  ['parseInt_hex_space', () => parseInt('  -0x1F')],
  ['parseInt_21_digits', () => parseInt('123456789012345678901')],
  ['parseInt_radix36', () => parseInt('zz9', 36)],
  ['parseInt_integer', () => parseInt(12345)],
  ['parseInt_junk', () => parseInt('abc')],
  ['parseFloat_pi', () => parseFloat('3.14159')],
  ['parseFloat_exponent', () => parseFloat('1e-7')],
  ['parseFloat_long', () => parseFloat('  -123.456e10xyz')],
  ['parseFloat_tenth', () => parseFloat('0.1')],
  ['parseFloat_infinity', () => parseFloat('Infinity')],
];
let sink = 0;
for (const [name, f] of cases) {
  let n = 1000, ns = 0;
  for (;;) {
    const t0 = process.hrtime.bigint();
    for (let i = 0; i < n; ++i) sink += f() === 0 ? 1 : 0;
    ns = Number(process.hrtime.bigint() - t0);
    if (ns >= minMs * 1e6) break;
    n *= 4;
  }
  console.log(`${name} ${(ns / n).toFixed(2)}`);
}
if (sink === -1) console.log('');
