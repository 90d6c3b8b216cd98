// hasOwnProperty with keys longer than an inline string: plain names, names that begin with a
// digit or '-' and are or are not integer keys (eight digits and more, negative, past the safe
// integers, leading zeros, exponents), and built texts, on plain objects, heirs, arrays and
// functions.
var keys = ['inherited', 'ownLongerName', 'missingLonger', '12345678', '-12345678', '123456789012345678901',
  '00000001', '1e100000', '-0000000', '4294967294', '4294967295', ' 12345678', 'own' + 'LongerName',
  String(12345678), '\ud800longer', 'length', 'toString'];
var base = { inherited: 1 };
var o = Object.create(base);
o.ownLongerName = 1;
o['12345678'] = 2;
o['-12345678'] = 3;
o['123456789012345678901'] = 4;
o['00000001'] = 5;
o['\ud800longer'] = 6;
var arr = [];
arr[12345678 % 7] = 'index';
arr['4294967295'] = 'not an index';
function fn() {}
fn.ownLongerName = 1;
var holders = [o, Object.create(o), arr, fn, base];
for (var i = 0; i < holders.length; i++) {
  var line = [];
  for (var j = 0; j < keys.length; j++) line.push(holders[i].hasOwnProperty(keys[j]) ? 1 : 0);
  print('holder ' + i, line.join(''));
}
var hits = 0;
for (var r = 0; r < 20000; r++) {
  if (o.hasOwnProperty('ownLongerName')) hits++;
  if (o.hasOwnProperty('inherited')) hits += 10;
  if (o.hasOwnProperty('12345678')) hits += 100;
}
print('loop', hits);
