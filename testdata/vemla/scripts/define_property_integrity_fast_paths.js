// Object.defineProperty, freeze, seal and their tests over ordinary objects (answered without
// rooting) and the objects that must take the general path: arrays, functions, proxies with
// logging handlers, getters on the attributes, keys converted by script, refused definitions.
function describe(o, k) {
  var d = Object.getOwnPropertyDescriptor(o, k);
  if (!d) return 'none';
  return ['value' in d ? 'v=' + String(d.value) : 'get=' + typeof d.get + ',set=' + typeof d.set,
          'w=' + d.writable, 'e=' + d.enumerable, 'c=' + d.configurable].join(' ');
}
var sym = Symbol('s');
var keys = ['a', 'long property name', 7, '7', -1, 4294967295, 1.5, sym, true, null, undefined];
for (var i = 0; i < keys.length; i++) {
  var o = { a: 0 };
  var r = Object.defineProperty(o, keys[i], { value: i, enumerable: i % 2 === 0 });
  print('key', String(keys[i]), r === o, describe(o, keys[i]), Object.keys(o).join());
}
var attrs = [
  {}, { value: 1 }, { writable: true }, { get: function () { return 5; } }, { set: function (v) {} },
  { get: undefined, set: undefined, enumerable: true }, { value: 2, writable: 0, enumerable: 'yes', configurable: 1 },
];
for (var i = 0; i < attrs.length; i++) {
  var o = {};
  Object.defineProperty(o, 'p', attrs[i]);
  print('attrs', i, describe(o, 'p'));
}
var inherited = Object.create({ value: 'from proto', enumerable: true });
var o = {};
Object.defineProperty(o, 'q', inherited);
print('inherited attrs', describe(o, 'q'));
var log = [];
var getterAttrs = { get value() { log.push('value'); return 9; }, get configurable() { log.push('configurable'); return true; } };
var keyObject = { toString: function () { log.push('key'); return 'k'; } };
Object.defineProperty(o, keyObject, getterAttrs);
print('getters', log.join(), describe(o, 'k'));
var bad = [null, 1, 'str', { get: 1 }, { value: 1, get: function () {} }];
for (var i = 0; i < bad.length; i++) {
  try { Object.defineProperty({}, 'x', bad[i]); print('no throw', i); } catch (e) { print('bad attrs', i, e.name); }
}
var fixed = {};
Object.defineProperty(fixed, 'f', { value: 1 });
try { Object.defineProperty(fixed, 'f', { value: 2 }); } catch (e) { print('redefine', e.name); }
Object.defineProperty(fixed, 'f', { value: 1 });
print('same value ok', describe(fixed, 'f'));
var closed = Object.preventExtensions({ z: 1 });
try { Object.defineProperty(closed, 'y', { value: 1 }); } catch (e) { print('closed', e.name); }
Object.defineProperty(closed, 'z', { value: 3 });
print('closed existing', closed.z);
var arr = [1, 2, 3];
Object.defineProperty(arr, 'length', { value: { valueOf: function () { return 1; } } });
print('array length object', arr.length, arr.join());
Object.defineProperty(arr, 5, { value: 'x', enumerable: true, writable: true, configurable: true });
print('array index', arr.length, JSON.stringify(arr));
try { Object.defineProperty(arr, 'length', { value: -1 }); } catch (e) { print('array length', e.name); }
function fn(a, b) {}
Object.defineProperty(fn, 'length', { value: 9 });
Object.defineProperty(fn, 'extra', { value: 'e', enumerable: true });
print('function', fn.length, Object.keys(fn).join());
var trapLog = [];
var proxy = new Proxy({}, {
  defineProperty: function (t, k, d) { trapLog.push('define ' + String(k) + ' ' + JSON.stringify(d)); return Reflect.defineProperty(t, k, d); },
  getOwnPropertyDescriptor: function (t, k) { trapLog.push('gopd ' + String(k)); return Reflect.getOwnPropertyDescriptor(t, k); },
  ownKeys: function (t) { trapLog.push('ownKeys'); return Reflect.ownKeys(t); },
  preventExtensions: function (t) { trapLog.push('preventExtensions'); return Reflect.preventExtensions(t); },
  isExtensible: function (t) { trapLog.push('isExtensible'); return Reflect.isExtensible(t); },
});
Object.defineProperty(proxy, 'm', { value: 1, writable: true, configurable: true });
Object.defineProperty(proxy, 'n', { get: function () { return 1; }, configurable: true });
print('proxy target', trapLog.join(' | '));
trapLog = [];
print('proxy isFrozen before', Object.isFrozen(proxy), trapLog.join(' | '));
trapLog = [];
Object.freeze(proxy);
print('proxy freeze', trapLog.join(' | '));
trapLog = [];
print('proxy isFrozen after', Object.isFrozen(proxy), Object.isSealed(proxy), trapLog.join(' | '));
var attrProxy = new Proxy({ value: 4 }, { has: function (t, k) { trapLog.push('has ' + k); return k in t; } });
trapLog = [];
var p2 = {};
Object.defineProperty(p2, 'v', attrProxy);
print('proxy attributes', describe(p2, 'v'), trapLog.join(','));

// Integrity levels over ordinary objects and the other kinds.
function levels(label, x) {
  print(label, Object.isExtensible(x), Object.isSealed(x), Object.isFrozen(x));
}
var samples = {
  empty: function () { return {}; },
  data: function () { return { a: 1, b: 2 }; },
  accessor: function () { return { get a() { return 1; }, b: 2 }; },
  symbolKey: function () { var o = { a: 1 }; o[sym] = 2; return o; },
  nonConfigurable: function () { var o = {}; Object.defineProperty(o, 'a', { value: 1, writable: true }); return o; },
  readOnly: function () { var o = {}; Object.defineProperty(o, 'a', { value: 1, configurable: true }); return o; },
  array: function () { return [1, 2]; },
  arrow: function () { return (a, b) => a; },
  date: function () { return new Date(0); },
  boxed: function () { return new String('ab'); },
  nullProto: function () { var o = Object.create(null); o.x = 1; return o; },
};
for (var name in samples) {
  levels(name + ' fresh', samples[name]());
  var n = Object.preventExtensions(samples[name]());
  levels(name + ' closed', n);
  var s = samples[name]();
  print(name + ' seal returns', Object.seal(s) === s);
  levels(name + ' sealed', s);
  var f = samples[name]();
  print(name + ' freeze returns', Object.freeze(f) === f);
  levels(name + ' frozen', f);
  print(name + ' after', JSON.stringify(Object.getOwnPropertyNames(f).map(function (k) { return describe(f, k); })));
}
var twice = Object.freeze(Object.freeze({ a: 1 }));
levels('frozen twice', twice);
var sealedThenFrozen = Object.freeze(Object.seal({ a: 1 }));
levels('sealed then frozen', sealedThenFrozen);
for (var i = 0; i < 3; i++) {
  var t = { x: i, y: i };
  Object.freeze(t);
  t.x = 99;
  print('loop frozen', i, t.x, Object.isFrozen(t), Object.isFrozen({ x: i, y: i }));
}
print(Object.freeze(1), Object.isFrozen('s'), Object.isSealed(undefined), Object.seal(null));
// instanceof reads "prototype" from the function's own slot only while it is a data property.
var reads = [];
var nativeTarget = Math.min;
Object.defineProperty(nativeTarget, 'prototype', { get: function () { reads.push('getter'); return Object.prototype; }, configurable: true });
print('instanceof accessor', {} instanceof nativeTarget, [] instanceof nativeTarget, reads.join());
Object.defineProperty(nativeTarget, 'prototype', { value: Array.prototype });
print('instanceof data', [] instanceof nativeTarget, {} instanceof nativeTarget);
function Prim() {}
Prim.prototype = 3;
try { ({}) instanceof Prim; } catch (e) { print('primitive prototype', e.name); }
print('primitive operand', 3 instanceof Prim, null instanceof Object);
// A function's own Symbol.hasInstance is called; a function with many own keys is read as well.
function Ctor() {}
var instance = new Ctor();
Object.defineProperty(Ctor, Symbol.hasInstance, { value: function (v) { return v === 1; } });
print('own hasInstance', instance instanceof Ctor, 1 instanceof Ctor);
function Wide() {}
for (var i = 0; i < 40; i++) Wide['k' + i] = i;
var wide = new Wide();
print('many keys', wide instanceof Wide, {} instanceof Wide, Object.keys(Wide).length);
Object.defineProperty(Wide, Symbol.hasInstance, { value: function () { return 'yes'; } });
print('many keys own hasInstance', {} instanceof Wide);
