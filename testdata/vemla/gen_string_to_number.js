// Regenerates string_to_number.txt from node's own conversions: `node gen_string_to_number.js`
// in this folder. Each line: the bits in hex of Number(text); BigInt(text) in decimal, or "S"
// when BigInt(text) throws
// SyntaxError; then the text's UTF-8 bytes, every byte outside '!'..'~' and '%' as %XX.
'use strict';
const fs = require('fs');

let seed = 0x2545f4914f6cdd1dn;
function next64() {  // splitmix64
  seed = (seed + 0x9e3779b97f4a7c15n) & 0xffffffffffffffffn;
  let z = seed;
  z = ((z ^ (z >> 30n)) * 0xbf58476d1ce4e5b9n) & 0xffffffffffffffffn;
  z = ((z ^ (z >> 27n)) * 0x94d049bb133111ebn) & 0xffffffffffffffffn;
  return z ^ (z >> 31n);
}
function below(n) { return Number(next64() % BigInt(n)); }
function pick(s) { return s[below(s.length)]; }
function digits(n, alphabet = '0123456789') { let s = ''; for (let i = 0; i < n; ++i) s += pick(alphabet); return s; }
const buf = new DataView(new ArrayBuffer(8));
function bitsOf(x) { buf.setFloat64(0, x); return buf.getBigUint64(0).toString(16).padStart(16, '0'); }
function randomDouble() { buf.setBigUint64(0, next64()); return buf.getFloat64(0); }
const spaces = [' ', '\t', '\n', '\r', '\v', '\f', '\u00a0', '\ufeff', '\u1680', '\u2000', '\u200a',
                '\u2028', '\u2029', '\u202f', '\u205f', '\u3000', '\u0085', '\u200b'];
function sign() { return pick(['', '', '+', '-']); }

function sample(i) {
  switch (i % 8) {
    case 0: {  // a decimal with a point and an exponent
      const a = digits(below(12)), b = below(2) ? '.' + digits(below(12)) : '';
      const e = below(2) ? pick('eE') + sign() + String(below(400)) : '';
      return sign() + a + b + e;
    }
    case 1: {  // near a rounding boundary: a double's long digits with the last one changed
      const x = Math.abs(randomDouble());
      if (!isFinite(x)) return '1';
      let t = x.toPrecision(17 + below(5));
      const m = t.indexOf('e');
      const cut = m < 0 ? t.length : m;
      t = t.slice(0, cut - 1) + pick('0123456789') + t.slice(cut);
      return t;
    }
    case 2: {  // binary, octal, hexadecimal
      const [p, alpha] = pick([['0x', '0123456789abcdefABCDEF'], ['0X', '0123456789abcdef'], ['0b', '01'],
                               ['0B', '01'], ['0o', '01234567'], ['0O', '01234567']]);
      return p + digits(below(70), alpha);
    }
    case 3:  // an integer between spaces
      return pick(spaces) + sign() + digits(1 + below(18)) + pick(spaces) + (below(2) ? pick(spaces) : '');
    case 4:  // junk over the numeric alphabet
      return digits(1 + below(8), '0123456789+-.eExXbBoO_ aIn');
    case 5:  // extreme exponents
      return sign() + digits(1 + below(3)) + '.' + digits(below(20)) + 'e' + sign() + String(280 + below(60));
    case 6:  // the subnormal range
      return digits(1 + below(20)) + 'e-' + String(300 + below(50));
    default:  // long digit strings
      return sign() + digits(17 + below(30));
  }
}

const fixed = ['', ' ', '0', '-0', '+0', '0.0', '00', '.', '+.', '.5', '5.', 'Infinity', '-Infinity', '+Infinity',
               'infinity', 'NaN', '1e1000', '-1e1000', '1e-1000', '0x', '0x10000000000000001', '9007199254740993',
               '2.2250738585072011e-308', '2.2250738585072012e-308', '4.9406564584124654e-324',
               '2.4703282292062327e-324', '2.4703282292062328e-324', '1.7976931348623158e308',
               '1.7976931348623159e308', '0x20000000000001', '0x200000000000010001', '0b' + '1'.repeat(54)];
function escape(text) {
  let out = '';
  for (const b of Buffer.from(text, 'utf8')) {
    out += b > 0x20 && b < 0x7f && b !== 0x25 ? String.fromCharCode(b) : '%' + b.toString(16).padStart(2, '0');
  }
  return out;
}
const lines = [];
function add(text) {
  let big;
  try {
    const n = BigInt(text);
    big = n.toString();
  } catch (e) { if (!(e instanceof SyntaxError)) throw e; big = 'S'; }
  lines.push(bitsOf(Number(text)) + ' ' + big + ' ' + escape(text));
}
for (const t of fixed) add(t);
for (let i = 0; lines.length < 100000; ++i) add(sample(i));
fs.writeFileSync('string_to_number.txt', lines.join('\n') + '\n');
