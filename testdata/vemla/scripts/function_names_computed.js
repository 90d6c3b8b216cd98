// Anonymous functions, arrows and classes defined under a computed key take the key as their
// name: symbols as "[description]", numbers as their text, objects through ToPropertyKey once.
var s = Symbol('desc'), bare = Symbol();
var calls = 0;
var keyObject = { toString: function () { calls++; return 'fromObject'; } };
var o = {
  [s]: function () {},
  [bare]: function () {},
  [Symbol.iterator]: () => 0,
  [1]: function () {},
  [2.5]: () => 0,
  [-0]: function () {},
  [1e21]: function () {},
  ['k' + 1]: function* () {},
  [keyObject]: function () {},
  [s.toString()]: class {},
};
print(JSON.stringify(o[s].name), JSON.stringify(o[bare].name), JSON.stringify(o[Symbol.iterator].name));
print(JSON.stringify(o[1].name), JSON.stringify(o[2.5].name), JSON.stringify(o[0].name), JSON.stringify(o[1e21].name));
print(JSON.stringify(o.k1.name), JSON.stringify(o.fromObject.name), calls, JSON.stringify(o['Symbol(desc)'].name));
print(JSON.stringify(Object.getOwnPropertyDescriptor({ get [s]() { return 1; } }, s).get.name));
// A function with its own name keeps it; a parenthesised or comma value is not named.
var p = { [s]: function own() {}, [bare]: (0, function () {}), ['x']: (function () {}) };
print(JSON.stringify(p[s].name), JSON.stringify(p[bare].name), JSON.stringify(p.x.name));
// A key whose conversion throws leaves the literal with that error; nothing is defined.
var thrown = 'none';
try {
  var q = { [{ toString: function () { throw new RangeError('no key'); } }]: function () {} };
} catch (e) {
  thrown = e.name + ': ' + e.message;
}
print(thrown, typeof q);
// Classes: static and instance methods, fields holding functions.
class C {
  static [s]() {}
  [bare]() {}
  static [2] = function () {};
  [s] = () => 0;
}
print(JSON.stringify(C[s].name), JSON.stringify(C.prototype[bare].name), JSON.stringify(C[2].name),
      JSON.stringify(new C()[s].name));
