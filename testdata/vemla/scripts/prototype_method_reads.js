// Method reads on Map, Set, Date, DataView, RegExp and Array values that have no own named
// properties, in loops where the answer must change with the value or its prototype: an own
// property added to one value, a value given another prototype, the kind's prototype given
// another prototype, a method turned into a getter (called with the value as this), a method
// deleted and replaced, values of another realm, proxies around values and prototypes, and one
// read site over several kinds.
var out = [];
function show(v) { return typeof v === 'function' ? 'fn:' + (v.name || '?') : String(v); }
var kinds = [
  { name: 'Map', make: function () { return new Map([[1, 'one']]); }, proto: Map.prototype, key: 'get', arg: 1 },
  { name: 'Set', make: function () { return new Set([1]); }, proto: Set.prototype, key: 'has', arg: 1 },
  { name: 'Date', make: function () { return new Date(86400000); }, proto: Date.prototype, key: 'getTime', arg: 0 },
  { name: 'DataView', make: function () { return new DataView(new ArrayBuffer(4)); }, proto: DataView.prototype, key: 'getInt8', arg: 0 },
  { name: 'RegExp', make: function () { return /a/; }, proto: RegExp.prototype, key: 'test', arg: 'a' },
  { name: 'Array', make: function () { return [1, 2]; }, proto: Array.prototype, key: 'indexOf', arg: 2 }
];
function readKey(o, k) { return o[k]; }
kinds.forEach(function (kind) {
  var key = kind.key, P = kind.proto, original = P[key];
  function read(o) {
    switch (key) {
      case 'get': return o.get;
      case 'has': return o.has;
      case 'getTime': return o.getTime;
      case 'getInt8': return o.getInt8;
      case 'test': return o.test;
      default: return o.indexOf;
    }
  }
  function call(o) { var f = read(o); return typeof f === 'function' ? show(f.call(o, kind.arg)) : show(f); }
  var a = kind.make(), b = kind.make(), seen = [];
  // An own property on one value; the other still reads the prototype's method.
  for (var i = 0; i < 6; i++) {
    seen.push(call(a) + '/' + call(b));
    if (i == 1) a[key] = function () { return 'own'; };
    if (i == 3) delete a[key];
  }
  out.push(kind.name + ' own: ' + seen.join(' '));
  // A value given another prototype, and back.
  seen = [];
  var other = Object.create(P);
  other[key] = function () { return 'other'; };
  for (var i = 0; i < 6; i++) {
    seen.push(call(a) + '/' + call(b));
    if (i == 1) Object.setPrototypeOf(a, other);
    if (i == 3) Object.setPrototypeOf(a, P);
  }
  out.push(kind.name + ' setPrototypeOf: ' + seen.join(' '));
  // A key above the prototype (from Object.prototype), while the prototype's own prototype changes.
  seen = [];
  var above = { isPrototypeOf: function () { return 'above'; } };
  Object.setPrototypeOf(above, Object.prototype);
  for (var i = 0; i < 6; i++) {
    var f = b.isPrototypeOf;
    seen.push(f === Object.prototype.isPrototypeOf ? 'object' : show(f.call(b)));
    if (i == 1) Object.setPrototypeOf(P, above);
    if (i == 3) Object.setPrototypeOf(P, Object.prototype);
  }
  out.push(kind.name + ' prototype of prototype: ' + seen.join(' '));
  // A getter on the prototype, called with the value read from as this; then data again.
  seen = [];
  for (var i = 0; i < 6; i++) {
    seen.push(call(b));
    if (i == 1) Object.defineProperty(P, key, { get: function () { return this === b ? 'getter-b' : 'getter-other'; }, configurable: true });
    if (i == 3) Object.defineProperty(P, key, { value: original, writable: true, configurable: true, enumerable: false });
  }
  out.push(kind.name + ' getter: ' + seen.join(' '));
  // Deleted, put back, replaced by assignment, restored.
  seen = [];
  for (var i = 0; i < 8; i++) {
    seen.push(call(b));
    if (i == 1) delete P[key];
    if (i == 3) P[key] = original;
    if (i == 5) P[key] = function () { return 'replaced'; };
    if (i == 6) P[key] = original;
  }
  out.push(kind.name + ' replaced: ' + seen.join(' '));
  // Proxies: around a value (the trap answers) and as a value's prototype.
  seen = [];
  var logged = [];
  var around = new Proxy(b, { get: function (t, k) { logged.push(String(k)); return k === key ? 'trapped' : t[k]; } });
  var c = kind.make();
  Object.setPrototypeOf(c, new Proxy(P, { get: function (t, k, r) { logged.push('p:' + String(k) + ':' + (r === c)); return t[k]; } }));
  for (var i = 0; i < 3; i++) seen.push(show(read(around)) + '/' + show(read(c)));
  out.push(kind.name + ' proxy: ' + seen.join(' ') + ' ' + logged.join(','));
  // A subclass instance reads through its own prototype.
  if (kind.name != 'Array' || true) {
    var Sub = function () {};
    var sub = Reflect.construct(P.constructor, kind.name == 'DataView' ? [new ArrayBuffer(4)] : [], Sub);
    Sub.prototype = Object.create(P);
    var sub2 = Reflect.construct(P.constructor, kind.name == 'DataView' ? [new ArrayBuffer(4)] : [], Sub);
    Sub.prototype[key] = function () { return 'sub'; };
    seen = [];
    for (var i = 0; i < 3; i++) seen.push(call(sub2) + '/' + call(b));
    out.push(kind.name + ' subclass: ' + seen.join(' ') + ' ' + (Object.getPrototypeOf(sub) === Object.prototype));
  }
});
// One site over every kind and an ordinary object, with the same key (toString, valueOf).
var values = kinds.map(function (k) { return k.make(); });
values.push({ toString: function () { return 'plain'; } }, Object.create(null));
var names = [];
for (var r = 0; r < 3; r++) {
  for (var j = 0; j < values.length; j++) {
    var t = values[j].toString;
    names.push(t === undefined ? 'none' : t === Object.prototype.toString ? 'object' : t === Date.prototype.toString ? 'date'
      : t === RegExp.prototype.toString ? 'regexp' : t === Array.prototype.toString ? 'array' : show(t.call(values[j])));
  }
  if (r == 0) Map.prototype.toString = function () { return 'map!'; };
  if (r == 1) delete Map.prototype.toString;
}
out.push('toString site: ' + names.join(','));
// Many keys at one loop, more than the recent reads hold, with one method replaced part way.
var d = new Date(2020, 1, 29, 13, 45, 30, 500), m = new Map([['k', 1]]), s = new Set(['k']);
var sum = [];
for (var i = 0; i < 40; i++) {
  sum.push(d.getFullYear() + d.getMonth() + d.getDate() + d.getDay() + d.getHours() + d.getMinutes() + d.getSeconds() +
    d.getMilliseconds() + d.getUTCDate() + m.get('k') + m.size + (s.has('k') ? 1 : 0) + (m.has('k') ? 1 : 0) + s.size);
  if (i == 10) Date.prototype.getMonth = function () { return 100; };
  if (i == 20) Map.prototype.get = function () { return 1000; };
  if (i == 30) { delete Date.prototype.getMonth; Date.prototype.getMonth = Date.prototype.getUTCMonth; }
}
out.push('many keys: ' + sum.join(','));
print(out.join('\n'));
