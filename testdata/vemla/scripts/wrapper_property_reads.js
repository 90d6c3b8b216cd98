// Property reads on primitive wrapper objects: a String wrapper's indexes and length (in and out
// of range, non-canonical and negative keys, with own properties added beside them), and
// wrappers of Booleans, Numbers, Symbols and BigInts with and without own properties, getters
// on the wrapper and on the prototypes, prototypes replaced and methods changed between reads.
function attempt(label, f) {
  try { print(label, String(f())); } catch (e) { print(label, e.name); }
}
var w = Object('h\u00e9llo \ud83d\ude00');
var keys = [0, 1, 5, 6, 7, 8, 9, -1, '1', '01', '1.0', 'length', 'foo', 4294967295];
function readAll(o) {
  var out = [];
  for (var i = 0; i < keys.length; i++) out.push(String(o[keys[i]]));
  return out.join('|');
}
print('fresh', readAll(w));
w.foo = 'own';
w[20] = 'twenty';
w[-1] = 'negative';
print('with own', readAll(w), w[20]);
String.prototype[9] = 'inherited nine';
String.prototype.foo = 'inherited foo';
print('inherited', readAll(w), readAll(Object('ab')));
delete String.prototype[9];
delete String.prototype.foo;
Object.defineProperty(w, 'bar', { get: function () { return 'getter ' + (this === w); } });
print('own getter', w.bar);
Object.defineProperty(String.prototype, 'baz', { get: function () { return typeof this; }, configurable: true });
print('proto getter', w.baz, 'p'.baz);
delete String.prototype.baz;
attempt('define index', function () { Object.defineProperty(w, 0, { value: 'x' }); return w[0]; });
attempt('define same index', function () { Object.defineProperty(w, 0, { value: 'h' }); return w[0]; });
var wrappers = [Object(true), Object(false), Object(0), Object(-1.5), Object(Symbol('s')), Object(10n)];
for (var j = 0; j < wrappers.length; j++) {
  var x = wrappers[j];
  print('wrapper ' + j, typeof x.toString, typeof x.valueOf, String(x.length), String(x[0]), x.constructor.name);
}
var b = Object(true);
b.own = 'mine';
print('boolean own', b.own, b.toString(), b.valueOf());
Boolean.prototype.extra = 'extra';
print('boolean proto', b.extra, Object(false).extra, true.extra);
Boolean.prototype.toString = function () { return 'patched ' + this.valueOf(); };
print('patched', b.toString(), Object(false).toString(), true.toString());
delete Boolean.prototype.toString;
print('deleted', b.toString());
Object.setPrototypeOf(b, { toString: function () { return 'replaced proto'; } });
print('replaced proto', b.toString(), String(b.extra));
var n = Object(42);
Object.defineProperty(Number.prototype, 'twice', { get: function () { return this * 2; }, configurable: true });
print('number getter', n.twice, (5).twice);
delete Number.prototype.twice;
print('number after', String(n.twice));
var sealed = Object.freeze(Object('ab'));
print('frozen string', sealed[0], sealed.length, String(sealed[2]));
var counter = 0;
var s = Object('abcdefghijklmn');
for (var r = 0; r < 30000; r++) {
  var k = r % 16;
  if (s[k] === 'c') counter++;
  counter += s.length;
  if (true.toString().length === 4) counter++;
}
print('loop', counter);
