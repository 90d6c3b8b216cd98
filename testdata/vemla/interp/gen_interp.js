// Generates the interpreter's differential cases: ~2,000 one-line scripts over ~60 values
// (operators, comparisons, typeof, in, instanceof, loops, switch), run once with node 20 and
// written with node's answers to interp_cases.txt as "source<TAB>answer". The answer is the
// completion value in the harness's text form, or "Uncaught <Kind>" (messages are the engine's
// own and are checked by the table tests). Run: node gen_interp.js > interp_cases.txt
'use strict';
const caseText = require('./case_text.js');

const values = [
  'undefined', 'null', 'true', 'false', '0', '-0', '1', '-1', '2', '3', '7', '-7', '10', '255',
  '2147483647', '-2147483648', '4294967295', '4294967296', '9007199254740991', '-9007199254740991',
  '9007199254740992', '9007199254740993', '0.5', '-0.5', '1.5', '3.14', '1e21', '1e-7', 'NaN',
  'Infinity', '-Infinity', '""', '"0"', '"-0"', '"1"', '"10"', '"9"', '" 12 "', '"0x1f"', '"1e3"',
  '"abc"', '"Infinity"', '"\\u00e9"', '"\\ud800"', '"\\udc00"', '"a\\ud800"', '"\\ud83d\\ude00"',
  '0n', '1n', '-1n', '5n', '-7n', '2n', '123456789n', '9007199254740993n', 'Math', '"max"',
  '"toString"',
];
const binary = ['+', '-', '*', '/', '%', '**', '<<', '>>', '>>>', '|', '^', '&'];
const compare = ['<', '<=', '>', '>=', '==', '!=', '===', '!=='];
const unary = ['typeof ', '-', '~', '!', '+'];

// The engine keeps BigInts inline (below 2^55 in magnitude): larger answers are not compared.
const kSmallBigInt = 2n ** 55n;
function answer(src) {
  return caseText.answer(src, (v) => !(typeof v === 'bigint' && (v >= kSmallBigInt || v < -kSmallBigInt)));
}
function bigintOperand(s) { return /n$/.test(s); }
function safePair(op, a, b) {
  if (bigintOperand(a) && bigintOperand(b)) {
    const y = BigInt(b.replace(/n$/, ''));
    if (op === '**' && (y < 0n || y > 3n)) return y < 0n;  // keep the negative-exponent error
    if ((op === '<<' || op === '>>') && (y > 40n || y < -40n)) return false;
  }
  return true;
}

// A deterministic choice of pairs.
let seed = 12345;
function rnd(n) {
  seed = (seed * 1103515245 + 12345) & 0x7fffffff;
  return seed % n;
}

const cases = [];
function add(src) {
  const a = answer(src);
  if (a !== null) cases.push(src + '\t' + a);
}
// Binary operators through variables (plain instructions), with a constant on the right (fused
// forms) and in block-scoped lets (local slots).
for (const op of binary) {
  for (let i = 0; i < 60; i++) {
    const a = values[rnd(values.length)], b = values[rnd(values.length)];
    if (!safePair(op, a, b)) continue;
    add(`var a = ${a}, b = ${b}; a ${op} b`);
  }
  for (let i = 0; i < 25; i++) {
    const a = values[rnd(values.length)], b = values[rnd(values.length)];
    if (!safePair(op, a, b) || b.startsWith('-') || b === 'Math') continue;
    add(`var a = ${a}; a ${op} ${b}`);
  }
  for (let i = 0; i < 25; i++) {
    const a = values[rnd(values.length)], b = values[rnd(values.length)];
    if (!safePair(op, a, b)) continue;
    add(`var r; { let a = ${a}, b = ${b}; r = a ${op} b; } r`);
  }
}
for (const op of compare) {
  for (let i = 0; i < 70; i++) {
    const a = values[rnd(values.length)], b = values[rnd(values.length)];
    add(`var a = ${a}, b = ${b}; a ${op} b`);
  }
  for (let i = 0; i < 30; i++) {
    const a = values[rnd(values.length)], b = values[rnd(values.length)];
    add(`var r = 0; { let a = ${a}, b = ${b}; if (a ${op} b) r = 1; else r = 2; } r`);
  }
}
for (const op of unary)
  for (const v of values) add(`var a = ${v}; ${op}a`);
for (const v of values) {
  add(`var a = ${v}; a++; a`);
  add(`var a = ${v}; var b = a--; b`);
  add(`var r; { let a = ${v}; r = ++a; } r`);
  add(`typeof ${v} === "number"`);
  add(`${v} in Math`);
  add(`var a = ${v}; a instanceof Object`);
  add(`var r = 'none'; switch (${v}) { case 0: r = 'zero'; break; case 1: r = 'one'; break; case 2: r = 'two'; break; case "1": r = 'string one'; break; default: r = 'other'; } r`);
  add(`var r = !!(${v}) ? 'yes' : 'no'; r`);
  add(`var a = ${v}; a || 'right'`);
  add(`var a = ${v}; a && 'right'`);
  add(`var a = ${v}; a ?? 'right'`);
  add(`"" + ${v}`);
}
// Loops with counters of every kind (bounded: at most a few hundred steps).
const bounds = ['0', '1', '5', '10', '"10"', '"5"', '2.5', 'NaN', '-3', 'null', 'true', '"abc"', '7n'];
for (const s of bounds)
  for (const e of bounds) {
    add(`var n = 0; for (var i = ${s}; i < ${e}; i++) n++; n`);
    add(`var n = 0; for (let i = ${e}; i > ${s}; i--) n += 2; n`);
    add(`var n = 0, i = ${s}; while (i <= ${e}) { i++; n++; if (n > 50) break; } n`);
  }
for (let i = 0; i < 60; i++) {
  const a = values[rnd(values.length)], b = values[rnd(values.length)];
  add(`var s = ""; for (let i = 0; i < 3; i++) s += ${a}; s + ${b}`);
}
process.stdout.write(cases.join('\n') + '\n');
