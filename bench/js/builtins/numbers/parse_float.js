// parseFloat and Number() of decimal texts, 2 * 10^5 times (ES5).
var texts = [];
for (var i = 0; i < 1000; i++) texts.push('' + (i * 1.37e-3) + 'e' + (i % 40 - 20));
var s = 0;
for (var r = 0; r < 200; r++) {
  for (var j = 0; j < 1000; j++) s += parseFloat(texts[j]) + Number('' + j + '.5');
}
s > 0;
