// Object statics over small objects (ES5): keys, getOwnPropertyNames, defineProperty,
// getOwnPropertyDescriptor, create, getPrototypeOf and freeze with its test, in one hot loop.
var proto = { shared: 1 };
var total = 0;
for (var i = 0; i < 100000; i++) {
  var o = Object.create(proto);
  o.a = i; o.b = i + 1; o.c = i + 2;
  Object.defineProperty(o, 'd', { value: i, enumerable: false, writable: true, configurable: true });
  total += Object.keys(o).length + Object.getOwnPropertyNames(o).length;
  total += Object.getOwnPropertyDescriptor(o, 'a').value & 1;
  if (Object.getPrototypeOf(o) === proto) total++;
  Object.freeze(o);
  if (Object.isFrozen(o)) total++;
}
total;
