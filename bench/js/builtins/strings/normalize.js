// normalize of 256 KiB of decomposed and of composed Latin and Hangul text in the four forms
// (ES2015: node only), 4 times.
var d = 'Cafe\u0301 de\u0301ja\u0300 \u1100\u1161\u11a8 \ufb01 ';
while (d.length < 262144) d += d;
var c = d.normalize('NFC');
var n = 0;
for (var r = 0; r < 4; r++) {
  n += d.normalize('NFC').length + d.normalize('NFD').length + c.normalize('NFKC').length + c.normalize('NFKD').length;
  n += c.normalize('NFC').length;
}
n;
