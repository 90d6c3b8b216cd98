// Times node's BigInt on the operands of an operand file (one size per line: bits, then a, b and
// a2 in hexadecimal) and prints one line per size: bits and the microseconds per operation of
// multiplication (a·b), division (a2 / b), decimal text of a and parsing that text back.
// usage: node node_bigint.mjs OPERANDS
import { readFileSync } from 'node:fs';

const lines = readFileSync(process.argv[2], 'utf8').trim().split('\n');
function time(run, minMs) {
  // Repeats until the batch lasts minMs, then answers microseconds per call.
  let reps = 1;
  for (;;) {
    const t0 = process.hrtime.bigint();
    for (let i = 0; i < reps; i++) run();
    const us = Number(process.hrtime.bigint() - t0) / 1000;
    if (us >= minMs * 1000 || reps >= 1 << 24) return us / reps;
    reps *= 2;
  }
}
let sink = 0n;
for (const line of lines) {
  const [bits, ha, hb, ha2] = line.split(' ');
  const a = BigInt('0x' + ha), b = BigInt('0x' + hb), a2 = BigInt('0x' + ha2);
  const text = a.toString();
  const mul = time(() => { sink ^= a * b; }, 30);
  const div = time(() => { sink ^= a2 / b; }, 30);
  const dec = time(() => { sink ^= BigInt(a.toString().length); }, 30);
  const parse = time(() => { sink ^= BigInt(text); }, 30);
  console.log(bits, mul.toFixed(4), div.toFixed(4), dec.toFixed(4), parse.toFixed(4));
}
if (sink === 1n) console.log('');
