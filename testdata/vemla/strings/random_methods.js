// Random strings with lone surrogates through every String method outside the regexp protocols.
// Deterministic (a seeded generator), so node and the engine run the same calls; the completion
// value lists each result as code units in hexadecimal. Run by the strings differential test and
// by gen_strings.js under node, whose answer is random_methods.expected.
var seed = 20261217;
function rnd(n) { seed = (seed * 1103515245 + 12345) % 2147483648; return seed % n; }
var pool = [0x61, 0x62, 0x41, 0x20, 0x3A3, 0xDF, 0x130, 0xFB01, 0xE9, 0x301, 0x323, 0x4E00, 0xAC00, 0x1100, 0x1161,
            0xD83D, 0xDE00, 0xD800, 0xDC00, 0x3000, 0xFEFF, 0x2028, 0x22, 0x390, 0xFDFA, 0x2460, 0x1E9B, 0x3C2];
function randomString(max) {
  var n = rnd(max + 1), s = '';
  for (var i = 0; i < n; i++) s += String.fromCharCode(pool[rnd(pool.length)]);
  return s;
}
function hex(v) {
  if (typeof v !== 'string') return String(v);
  var r = [];
  for (var i = 0; i < v.length; i++) r.push(v.charCodeAt(i).toString(16));
  return '"' + r.join(' ') + '"';
}
var out = [];
for (var round = 0; round < 400; round++) {
  var s = randomString(round % 5 === 0 ? 40 : 8), t = randomString(3), k = rnd(12) - 3, m = rnd(12) - 3;
  var results = [
    s.length, s.at(k), s.charAt(k), s.charCodeAt(k), s.codePointAt(k),
    s.indexOf(t, k), s.lastIndexOf(t, k), s.lastIndexOf(t), s.includes(t, k), s.startsWith(t, k), s.endsWith(t, k),
    s.slice(k, m), s.substring(k, m), s.substr(k, m), s.concat(t, s), s.repeat(rnd(4)), s.padStart(m + 8, t),
    s.padEnd(m + 8, t), s.toUpperCase(), s.toLowerCase(), s.toLocaleUpperCase(), s.toLocaleLowerCase(), s.trim(),
    s.trimStart(), s.trimEnd(), s.isWellFormed(), s.toWellFormed(), s.normalize('NFC'), s.normalize('NFD'),
    s.normalize('NFKC'), s.normalize('NFKD'), s.localeCompare(s.normalize('NFD')), s.anchor(t), s.sub(),
    String.fromCodePoint.apply(null, [...s].map(function (c) { return c.codePointAt(0); })), [...s].length
  ];
  out.push(round + ': ' + results.map(hex).join(' | '));
}
out.join('\n');
