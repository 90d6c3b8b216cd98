// slice and concat of holey arrays: holes stay holes in the copy while nothing on the prototype
// chain has an index, and read through the chain when something has (a data index and a getter
// on Array.prototype, an index on Object.prototype), with sources of every size class around the
// copy paths' boundaries, holes at the ends and in the middle, and a hole-only array.
// Text built by concatenation: an index getter on the chain would catch every array append.
function show(a) {
  var out = '';
  for (var i = 0; i < a.length; i++) out += (i ? ',' : '') + (i in a ? String(a[i]) : '_');
  return '[' + out + '] ' + a.length;
}
function holey(n, every) {
  var a = new Array(n);
  for (var i = 0; i < n; i++) if (i % every) a[i] = i;
  a.length = n;
  return a;
}
var sizes = [0, 1, 2, 3, 5, 17, 65, 300, 1100, 5000];
function run(label) {
  var out = '';
  for (var s = 0; s < sizes.length; s++) {
    var a = holey(sizes[s], 3);
    var sl = a.slice(1, 40);
    var cc = a.concat([7, , 8], holey(4, 2), a.slice(-3));
    var cnt = 0, cm = 0;
    for (var i = 0; i < cc.length; i++) { if (i in cc) cnt++; if (cc[i] === 'p' || cc[i] === 'g' || cc[i] === 'o') cm++; }
    out += ' ' + sizes[s] + ':' + show(sl) + ' ' + cc.length + '/' + cnt + '/' + cm;
  }
  print(label + out);
  print(label, show([, , ,].slice()), show([, , ,].concat([, 'x'])), show([1, , 3].slice(0, 10)));
}
run('plain');
Array.prototype[1] = 'p';
run('proto data');
delete Array.prototype[1];
Object.defineProperty(Array.prototype, 2, { get: function () { return 'g'; }, configurable: true });
run('proto getter');
delete Array.prototype[2];
Object.prototype[0] = 'o';
run('object index');
delete Object.prototype[0];
run('restored');
// concat's receiver as the first item in every form: plain, holey, with a named property, frozen,
// with an accessor element, not spread (Symbol.isConcatSpreadable false on it and on the
// prototype), spread by a getter that counts, a subclass instance, and the receiver repeated as an
// argument.
function receivers() {
  var named = [1, , 3]; named.tag = 'n';
  var frozen = Object.freeze([1, 2]);
  var accessor = [1, 2]; Object.defineProperty(accessor, 1, { get: function () { return 'acc'; }, enumerable: true, configurable: true });
  var unspread = [1, 2]; unspread[Symbol.isConcatSpreadable] = false;
  var counted = 0, spreadByGetter = [5, 6];
  Object.defineProperty(spreadByGetter, Symbol.isConcatSpreadable, { get: function () { counted++; return true; } });
  class Sub extends Array {}
  var sub = Sub.from([7, , 8]);
  var plain = [1, , 3, , ];
  return [['plain', plain, [plain, 4]], ['named', named, [0]], ['frozen', frozen, [[3]]], ['accessor', accessor, [[3]]],
          ['unspread', unspread, [[3]]], ['getter', spreadByGetter, [[3]], function () { return counted; }],
          ['sub', sub, [[9]]], ['empty', [], [[], [, ]]]];
}
receivers().forEach(function (r) {
  var out = r[1].concat.apply(r[1], r[2]);
  var text = Array.isArray(out[0]) ? 'nested ' + show(out[0]) + ' ' + show(out) : show(out);
  print('receiver ' + r[0], text, out.constructor === Array, r[3] ? r[3]() : '');
});
Array.prototype[Symbol.isConcatSpreadable] = false;
print('proto unspread', show([1, 2].concat([3]).length === 2 ? [1, 2].concat([3]) : [1, 2].concat([3])[0]));
delete Array.prototype[Symbol.isConcatSpreadable];
print('proto restored', show([1, , 2].concat([3])));
