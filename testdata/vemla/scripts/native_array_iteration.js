// Native loops over arrays (Promise combinators, Map and Set constructors, Array.from) see every change to the array iterator protocol: a replaced next, a replaced
// @@iterator, next throwing, arrays growing and shrinking under the walk.
var log = [];
function show(label, v) { print(label + ': ' + v); }
var ArrayIteratorProto = Object.getPrototypeOf([][Symbol.iterator]());
var originalNext = ArrayIteratorProto.next;

function run(label) {
  show(label + ' Map', JSON.stringify(Array.from(new Map([[1, 'a'], [2, 'b']]))));
  show(label + ' Set', JSON.stringify(Array.from(new Set([3, 4, 3]))));
  show(label + ' from', JSON.stringify(Array.from([5, 6, 7])));
  Promise.all([8, Promise.resolve(9)]).then(function (v) { show(label + ' all', JSON.stringify(v)); });
  Promise.allSettled([10]).then(function (v) { show(label + ' allSettled', JSON.stringify(v)); });
  Promise.race([11, 12]).then(function (v) { show(label + ' race', v); });
  Promise.any([Promise.reject(13), 14]).then(function (v) { show(label + ' any', v); });
}

run('intact');

// A logging next that still answers as the intrinsic one does.
ArrayIteratorProto.next = function () {
  var r = originalNext.call(this);
  log.push(r.done ? 'done' : 'value ' + JSON.stringify(r.value));
  return r;
};
run('logged');
show('log length', log.length);
show('log head', log.slice(0, 6).join(', '));

// A next that doubles every value.
ArrayIteratorProto.next = function () {
  var r = originalNext.call(this);
  return r.done ? r : { value: typeof r.value === 'number' ? r.value * 2 : r.value, done: false };
};
run('doubled');

// A next that throws on its third call.
var calls = 0;
ArrayIteratorProto.next = function () {
  if (++calls === 3) throw new Error('third next');
  return originalNext.call(this);
};
try { new Set([1, 2, 3, 4]); } catch (e) { show('Set throws', e.message); }
calls = 0;
try { Array.from([1, 2, 3, 4]); } catch (e) { show('from throws', e.message); }
calls = 0;
Promise.all([1, 2, 3]).then(null, function (e) { show('all rejects', e.message); });
ArrayIteratorProto.next = originalNext;

// An array that grows and shrinks while a native loop walks it.
var grow = [1, 2];
var seen = [];
new Set(grow).forEach(function (x) { seen.push(x); });
show('grow Set', JSON.stringify(seen));
var shrink = [1, 2, 3, 4];
var m = new Map();
var adder = Map.prototype.set;
Map.prototype.set = function (k, v) { if (shrink.length > 2) shrink.length = 2; return adder.call(this, k, v); };
try { m = new Map(shrink.map(function (x) { return [x, x]; })); } catch (e) { show('Map error', e.message); }
show('shrink Map size', m.size);
var arr = [[1, 1], [2, 2], [3, 3]];
Map.prototype.set = function (k, v) { if (arr.length > 1) arr.length = 1; return adder.call(this, k, v); };
show('shrink live Map size', new Map(arr).size);
Map.prototype.set = adder;

// A replaced @@iterator on Array.prototype is called.
var originalIterator = Array.prototype[Symbol.iterator];
Array.prototype[Symbol.iterator] = function () {
  var i = 0, a = this;
  return { next: function () { return i < a.length ? { value: typeof a[i] === 'number' ? a[i++] + 100 : a[i++], done: false } : { value: undefined, done: true }; } };
};
run('own iterator');
Array.prototype[Symbol.iterator] = originalIterator;

// Holes read as undefined; getters on elements run in order.
var holey = [1, , 3];
show('holey Set', JSON.stringify(Array.from(new Set(holey))));
var withGetter = [1, 2];
Object.defineProperty(withGetter, 1, { get: function () { log.push('getter'); return 20; } });
log = [];
show('getter from', JSON.stringify(Array.from(withGetter)) + ' ' + log.join(','));
