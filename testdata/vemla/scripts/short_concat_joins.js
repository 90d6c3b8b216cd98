// Concatenations whose result fits an inline string: numbers and short texts joined by + and by
// templates, empty pieces, results of exactly 7 and 8 bytes, non-ASCII pieces and surrogate
// halves that pair up across the seam; the joins compare, hash and key as the same texts written
// out.
var out = [];
for (var j = 0; j < 12; j++) out.push('' + j + '.5', j + 'x', 'x' + j, `${j}${'ab'}${j}`);
print(out.join(","));
var a = 'ab', b = 'cde', c = 'fg', d = 'h';
var joined = [a + b, a + b + c, a + b + c + d, '' + '', '' + a + '', `${a}${b}${c}`, `${a}${b}${c}${d}`, a + 1234 + c];
print(joined.map(function (s) { return s + ':' + s.length; }).join(" "));
print(a + b + c === 'abcdefg', a + b + c + d === 'abcdefgh', (a + b).charCodeAt(4), ('' + 1.5 + 2) * 2);
var o = {}; o[a + b] = 1; o['abcde'] += 1; var m = new Map(); m.set(a + c, 'k');
print(o.abcde, m.get('abfg'), Object.keys(o)[0] === 'abcde', 'abfg' in Object.fromEntries(m));
var hi = '\ud83d', lo = '\ude00';
print((hi + lo).length, hi + lo === '\ud83d\ude00', (hi + lo).codePointAt(0), ('\u00e9' + 'a').length, ('a' + '\u00e9' + 'b') === 'a\u00e9b');
print(('x' + hi + lo + 'y').length, encodeURIComponent('a' + hi + lo), ('' + hi).length, (lo + hi).length);
var s = ''; for (var k = 0; k < 10; k++) s += k; print(s, s.length);
