// Typed array callback loops whose callback runs as a frame of the calling interpreter loop:
// every method over several kinds, views that the callback shrinks or grows (a length-tracking
// view and a fixed one, which goes out of bounds and then reads undefined), map results that are
// objects with a valueOf (called in order, between the callbacks), strings, undefined and
// BigInts, species constructors of another kind, throws at each position caught at every level,
// re-entry of the same method from its callback, and deep recursion through map.
function show(v) {
  if (v && typeof v === 'object' && typeof v.length === 'number') {
    return v.constructor.name + '[' + Array.prototype.map.call(v, String).join() + ']';
  }
  return typeof v === 'bigint' ? v + 'n' : String(v);
}
var methods = ['forEach', 'map', 'some', 'every', 'find', 'findIndex', 'findLast', 'findLastIndex', 'reduce', 'reduceRight'];
function run(name, ta, f, initial) {
  var log = '';
  var r;
  try {
    if (name === 'reduce' || name === 'reduceRight') {
      var g = function (acc, v, i, o) { log += ' ' + i + ':' + show(v); return f(v, i, o, acc); };
      r = initial === undefined ? ta[name](g) : ta[name](g, initial);
    } else {
      r = ta[name](function (v, i, o) { log += ' ' + i + ':' + show(v); return f(v, i, o); });
    }
  } catch (e) {
    r = 'threw ' + (e && e.message !== undefined ? e.constructor.name : e);
  }
  return name + ' ' + show(r) + ' {' + log + ' }';
}
var kinds = [Float64Array, Int8Array, Uint8ClampedArray, Float32Array, Uint32Array];
methods.forEach(function (m) {
  kinds.forEach(function (K) {
    print(K.name, run(m, new K([1.5, -2, 300, 4, NaN]), function (v, i) { return v > 3 ? v * 2 : 0; }, 0.25));
    print(K.name, run(m, new K(0), function () { return true; }, 7));
  });
  print(run(m, new BigInt64Array([1n, -2n, 3n]), function (v, i) { return v > 1n ? v * 3n : 0n; }, 0n));
});
// reduce of an empty view without an initial value, of a one-element one.
print(run('reduce', new Int16Array(0), function (v) { return v; }));
print(run('reduceRight', new Int16Array([9]), function (v) { return v; }));
print(run('reduce', new Int16Array([9, 8, 7]), function (v, i, o, acc) { return acc - v; }));
// Shrink and grow mid-loop: a length-tracking view and a fixed-length view over the same buffer.
['shrink', 'grow', 'empty'].forEach(function (action) {
  methods.forEach(function (m) {
    [true, false].forEach(function (tracking) {
      var K = m.length % 2 ? Float64Array : Int32Array;
      var buffer = new ArrayBuffer(6 * K.BYTES_PER_ELEMENT, { maxByteLength: 16 * K.BYTES_PER_ELEMENT });
      var ta = tracking ? new K(buffer) : new K(buffer, 0, 6);
      for (var i = 0; i < 6; i++) ta[i] = i * 10 + 1;
      var out = run(m, ta, function (v, i) {
        if (i === 2 && action === 'shrink') buffer.resize(3 * K.BYTES_PER_ELEMENT);
        if (i === 2 && action === 'grow') buffer.resize(12 * K.BYTES_PER_ELEMENT);
        if (i === 1 && action === 'empty') buffer.resize(0);
        return m === 'map' ? v + 0.5 : m === 'every';
      }, 100);
      print(action, tracking ? 'tracking' : 'fixed', out, show(ta), ta.length);
    });
  });
});
// Map results converted on store, in order: valueOf between the callbacks, objects, strings,
// undefined, a throwing valueOf, BigInt results into a Number kind and Numbers into a BigInt kind.
var order = [];
var mapped = new Float64Array([1, 2, 3, 4]).map(function (v, i) {
  order.push('cb' + i);
  if (i === 1) return { valueOf: function () { order.push('valueOf' + i); return v * 100; } };
  if (i === 2) return '  7e1 ';
  if (i === 3) return undefined;
  return v;
});
print(show(mapped), order.join());
order = [];
print(run('map', new Int8Array([1, 2, 3]), function (v, i) {
  order.push('cb' + i);
  return { valueOf: function () { order.push('v' + i); if (i === 1) throw new RangeError('no'); return i; } };
}), order.join());
print(run('map', new Int8Array([1, 2]), function (v) { return 5n; }));
print(run('map', new BigInt64Array([1n, 2n]), function (v) { return 5; }));
print(run('map', new BigUint64Array([1n, 2n]), function (v, i) { return i ? { valueOf: function () { return 9n; } } : -1n; }));
// A valueOf that shrinks the source mid-map.
(function () {
  var buffer = new ArrayBuffer(4, { maxByteLength: 8 });
  var ta = new Uint8Array(buffer);
  ta.set([1, 2, 3, 4]);
  print(run('map', ta, function (v, i) { return { valueOf: function () { if (i === 0) buffer.resize(1); return 42; } }; }));
})();
// Species: another kind of the same content type, a subclass, a species that throws.
(function () {
  function Other(n) { return new Int8Array(n); }
  var a = new Float64Array([1.7, 200, -3]);
  a.constructor = { [Symbol.species]: Other };
  print(run('map', a, function (v) { return v * 2; }));
  class Sub extends Uint16Array {}
  var s = new Sub([1, 2, 3]);
  var r = s.map(function (v) { return v * 1000; });
  print(r instanceof Sub, show(r));
  var b = new Int32Array([1, 2]);
  b.constructor = { [Symbol.species]: function () { throw new TypeError('species'); } };
  print(run('map', b, function (v) { return v; }));
})();
// Throws at each position, caught in the callback's caller, then at outer levels.
methods.forEach(function (m) {
  for (var at = 0; at < 4; at++) {
    print(run(m, new Uint8Array([5, 6, 7, 8]), function (v, i) { if (i === at) throw new Error('at ' + at); return 0; }, 1));
  }
  try {
    new Float64Array([1, 2]).forEach(function (v) {
      new Int8Array([3, 4])[m](function (w) { if (w === 4) throw 'inner ' + m; return 0; }, 0);
    });
  } catch (e) { print('caught', e); }
});
// Re-entry: the same method from its callback, nested three deep; a this argument.
var depth = 0;
function nest(v) {
  if (++depth > 3) { depth--; return v; }
  var r = new Int16Array([v, v + 1]).map(nest).reduce(function (a, b) { return a + b; });
  depth--;
  return r;
}
print(show(new Int16Array([1, 2]).map(nest)));
print(new Float64Array([1, 2, 3]).some(function (v) { return v === this.want; }, { want: 3 }));
print(new Float64Array([1, 2, 3]).find(function (v) { 'use strict'; return this === 5; }, 5));
// Deep recursion through map ends in a RangeError, caught.
function deep(n) { return new Int8Array([n]).map(function (v) { return deep(v + 1)[0]; }); }
try { deep(0); } catch (e) { print('deep', e.constructor.name); }
// Many loops abandoned by a throw, then entered again.
var caught = 0;
for (var n = 0; n < 5000; n++) {
  try { new Float32Array(3).map(function (v, i) { if (i === 1) throw n; return v; }); } catch (e) { caught += e === n; }
}
print('abandoned', caught, show(new Float32Array([1, 2]).map(function (v) { return v / 4; })));
