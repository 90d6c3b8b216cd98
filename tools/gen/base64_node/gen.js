// Writes the answers of node 20's atob and btoa to 120,000 generated inputs (60,000 each,
// alternating, atob first), one line per input: the result's code points as hex bytes for atob
// ("=" before them), the Base64 text for btoa ("=" before it), or "!NAME:CODE" for a thrown error.
// The inputs come from a xorshift64* generator that the widget context's test repeats.
// Run once: node tools/gen/base64_node/gen.js > testdata/widget/base64_node.txt
'use strict';
let state = 0x9E3779B97F4A7C15n;
const mask = (1n << 64n) - 1n;
function rand() {
  state ^= state >> 12n;
  state ^= (state << 25n) & mask;
  state ^= state >> 27n;
  return (state * 0x2545F4914F6CDD1Dn) & mask;
}
const next = (n) => Number((rand() >> 32n) % BigInt(n));
const alphabet = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/';
const blanks = [' ', '\t', '\n', '\f', '\r', '\v'];
const invalid = ['!', '-', '_', '.', '*', '~'];
const wide = ['\u00e9', '\u0100', '\u20ac', '\ud83d\ude00'];
function atobInput() {
  let s = '';
  for (let n = next(13); n > 0; n--) {
    const r = next(100);
    if (r < 88) s += alphabet[next(64)];
    else if (r < 91) s += '=';
    else if (r < 97) s += blanks[next(6)];
    else if (r < 98) s += invalid[next(6)];
    else s += wide[next(4)];
  }
  return s;
}
function btoaInput() {
  let s = '';
  for (let n = next(13); n > 0; n--) {
    const r = next(100);
    if (r < 60) s += String.fromCharCode(next(128));
    else if (r < 98) s += String.fromCharCode(128 + next(128));
    else if (r < 99) s += String.fromCharCode([0x100, 0x20ac][next(2)]);
    else s += '\ud800';
  }
  return s;
}
const hex = (s) => Array.from(s, (c) => c.charCodeAt(0).toString(16).padStart(2, '0')).join('');
const lines = ['# node ' + process.version + ' atob/btoa answers; see tools/gen/base64_node/gen.js'];
for (let i = 0; i < 60000; i++) {
  for (const kind of ['a', 'b']) {
    const input = kind === 'a' ? atobInput() : btoaInput();
    try {
      lines.push(kind === 'a' ? '=' + hex(atob(input)) : '=' + btoa(input));
    } catch (e) {
      lines.push('!' + e.name + ':' + e.code);
    }
  }
}
process.stdout.write(lines.join('\n') + '\n');
