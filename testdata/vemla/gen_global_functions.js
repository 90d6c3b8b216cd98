// Regenerates global_functions.txt from node's own global functions: `node gen_global_functions.js`
// in this folder (node 20). Each line: the function's name; the radix argument of parseInt ("-"
// for none, else its number's bits in hex); the result ("n" and a number's bits in hex, "b0" or
// "b1", "s" and a string, or "e" and an error's name); then the argument string. Strings are
// written by UTF-16 code unit: '!'..'~' but '%' as themselves, every other unit as '%' and four
// hexadecimal digits, so lone surrogates survive.
'use strict';
const fs = require('fs');

let seed = 0x5eed9e3779b97f4an;
function next64() {  // splitmix64
  seed = (seed + 0x9e3779b97f4a7c15n) & 0xffffffffffffffffn;
  let z = seed;
  z = ((z ^ (z >> 30n)) * 0xbf58476d1ce4e5b9n) & 0xffffffffffffffffn;
  z = ((z ^ (z >> 27n)) * 0x94d049bb133111ebn) & 0xffffffffffffffffn;
  return z ^ (z >> 31n);
}
function below(n) { return Number(next64() % BigInt(n)); }
function pick(s) { return s[below(s.length)]; }
function many(n, f) { let s = ''; for (let i = 0; i < n; ++i) s += f(); return s; }
function digits(n, alphabet = '0123456789') { return many(n, () => pick(alphabet)); }
const buf = new DataView(new ArrayBuffer(8));
function bitsOf(x) { buf.setFloat64(0, x); return buf.getBigUint64(0).toString(16).padStart(16, '0'); }
function hex2(b) { return b.toString(16).toUpperCase().padStart(2, '0'); }
function pickHex(n) { return digits(n, '0123456789abcdefABCDEF'); }

const spaces = [' ', '\t', '\n', '\r', '\v', '\f', '\u00a0', '\ufeff', '\u1680', '\u2000', '\u200a',
                '\u2028', '\u2029', '\u202f', '\u205f', '\u3000', '\u0085', '\u200b', '\u180e'];
const alnum = '0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ';
const marks = "!#$&'()*+,-./:;=?@_~ %[]{}|^`\"<>\\";
function sign() { return pick(['', '', '+', '-']); }
function unit() {  // one code unit or a pair, weighted towards the interesting ones
  const k = below(40);
  if (k === 0) return String.fromCharCode(0xd800 + below(0x400));       // lone lead
  if (k === 1) return String.fromCharCode(0xdc00 + below(0x400));       // lone trail
  if (k < 5) return String.fromCodePoint(0x10000 + below(0x100000));    // a pair
  if (k < 9) return String.fromCharCode(0x80 + below(0x780));           // two UTF-8 bytes
  if (k < 13) return String.fromCharCode(0x800 + below(0xd000));        // three
  if (k < 20) return pick(marks);
  if (k < 23) return String.fromCharCode(below(0x80));
  return pick(alnum);
}
function text(n) { return many(n, unit); }

// Escapes as decodeURI and unescape meet them: valid UTF-8 sequences, broken ones, truncations.
function utf8Escapes(cp) {
  if (cp >= 0xd800 && cp < 0xe000) cp += 0x800;
  const s = encodeURIComponent(String.fromCodePoint(cp));
  return s.replace(/%[0-9A-F]{2}/g, (m) => (below(3) ? m : m.toLowerCase()));
}
function escapePiece() {
  switch (below(22)) {
    case 14: case 15: case 16: return utf8Escapes(0x80 + below(0x780));
    case 17: case 18: return utf8Escapes(0x800 + below(0xd000 - 0x800));
    case 19: case 20: return utf8Escapes(below(0x80));
    case 0: return utf8Escapes(below(0x80));
    case 1: return utf8Escapes(0x80 + below(0x780));
    case 2: return utf8Escapes(0x800 + below(0xd000 - 0x800));
    case 3: return utf8Escapes(0x10000 + below(0x100000));
    case 4: return '%' + hex2(0x80 + below(0x80));                      // a lone octet
    case 5: return '%' + hex2(below(256));
    case 6: return '%' + pickHex(below(2));                              // too short
    case 7: return '%' + pick(['zz', 'g1', '1g', '%%', '%4', '\u00e9A']);
    case 8: return utf8Escapes(0x800 + below(0xf000)).slice(0, 1 + below(8));  // cut short
    case 9: return '%' + pick(['C0', 'C1', 'E0', 'ED', 'F0', 'F4', 'F5', 'F8', 'FF']) + many(below(4), () => '%' + hex2(0x80 + below(0x80)));
    case 10: return '%u' + pickHex(below(6));
    case 11: return '%' + pick(['3B', '2f', '2F', '23', '24', '26', '2B', '2C', '3A', '3D', '3F', '40', '25']);
    case 12: return text(1 + below(3));
    default: return pick(alnum);
  }
}
function escaped(n) { return many(n, escapePiece); }

function intText() {
  switch (below(6)) {
    case 0: return pick(spaces) + sign() + pick(['', '0x', '0X', '0']) + digits(below(40), alnum);
    case 1: return sign() + digits(1 + below(400), '9');
    case 2: return sign() + digits(1 + below(60), '0123456789') + pick(['', 'e5', '.5', ' ', 'x']);
    case 3: return digits(below(12), '0123456789+-xX aIn\u00a0') + text(below(3));
    case 4: return sign() + '0'.repeat(below(30)) + digits(1 + below(90), alnum);
    default: return sign() + digits(1 + below(25), alnum.slice(0, 2 + below(35)));
  }
}
function floatText() {
  switch (below(6)) {
    case 0: {
      const a = digits(below(25)), b = below(2) ? '.' + digits(below(25)) : '';
      const e = below(2) ? pick('eE') + sign() + (below(5) ? String(below(400)) : digits(below(6))) : '';
      return pick(['', ' ', '\n', '\u3000']) + sign() + a + b + e + pick(['', 'x', ' 1', 'e', '.']);
    }
    case 1: return sign() + pick(['Infinity', 'Infinit', 'infinity', 'InfinityX', 'NaN', 'Inf']);
    case 2: return digits(1 + below(10), '0123456789.eE+-') + text(below(2));
    case 3: return sign() + digits(below(400), '0123456789') + pick(['', '.', 'e-400', 'e400', 'e-330']);
    case 4: return sign() + '.' + digits(below(30)) + pick(['', 'e', 'e+', 'e-2', 'E+17']);
    default: return text(below(6));
  }
}
function radix() {
  switch (below(8)) {
    case 0: return undefined;
    case 1: return pick([0, 1, 37, -1, 2 ** 32 + 16, 2 ** 32 + 36, -4294967286, 16.9, -0, NaN, Infinity]);
    case 2: return pick([2, 4, 8, 10, 16, 32]);
    default: return below(41);
  }
}

function enc(s) {
  let out = '';
  for (let i = 0; i < s.length; ++i) {
    const c = s.charCodeAt(i);
    out += c > 0x20 && c < 0x7f && c !== 0x25 ? s[i] : '%' + c.toString(16).padStart(4, '0');
  }
  return out;
}
function result(f) {
  try {
    const v = f();
    if (typeof v === 'number') return 'n' + bitsOf(v);
    if (typeof v === 'boolean') return v ? 'b1' : 'b0';
    return 's' + enc(v);
  } catch (e) {
    return 'e' + e.name;
  }
}

const lines = [];
const PER = 12000;
const jobs = [
  ['parseInt', () => intText()],
  ['parseFloat', () => floatText()],
  ['isNaN', () => (below(2) ? floatText() : intText())],
  ['isFinite', () => (below(2) ? floatText() : intText())],
  ['encodeURI', () => text(below(12))],
  ['encodeURIComponent', () => text(below(12))],
  ['decodeURI', () => escaped(below(8))],
  ['decodeURIComponent', () => escaped(below(8))],
  ['escape', () => text(below(12))],
  ['unescape', () => escaped(below(8))],
];
for (const [name, make] of jobs) {
  for (let i = 0; i < PER; ++i) {
    const input = make();
    if (name === 'parseInt') {
      const r = radix();
      lines.push(`${name} ${r === undefined ? '-' : bitsOf(r)} ${result(() => parseInt(input, r))} ${enc(input)}`);
    } else {
      lines.push(`${name} - ${result(() => globalThis[name](input))} ${enc(input)}`);
    }
  }
}
fs.writeFileSync('global_functions.txt', lines.join('\n') + '\n');
