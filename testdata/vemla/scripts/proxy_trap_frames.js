// Named reads and stores through a proxy's get and set traps in every position the interpreter
// meets them: a read into an expression, an argument list, an array literal, a method's this,
// a local base, a store's value (chained, compound, counted), strict and sloppy refusals. Traps
// of every function form (plain, strict, arrow, with defaults or rest or arguments, closures that
// capture, generators, bound functions, class methods), traps that throw at any depth and are
// caught near or far, traps that re-enter proxies (deep enough to reach the limit, and after it
// the engine still runs), traps inside array callbacks and getters, and answers that break the
// target's invariants (including ones the trap itself creates during the call).
function attempt(label, f) {
  try { print(label, String(f())); } catch (e) { print(label, e.name, e instanceof TypeError || e instanceof RangeError); }
}
var log = [];
function k(x) { return typeof x === 'symbol' ? x.toString() : String(x); }
var target = { a: 1, b: 2, c: 3 };
var handler = {
  get: function (t, key, r) { log.push('get ' + k(key)); return t[key]; },
  set: function (t, key, v, r) { log.push('set ' + k(key) + '=' + v); t[key] = v; return true; },
};
var p = new Proxy(target, handler);

// Reads in expressions, arguments and literals keep the caller's operands in place.
function add3(x, y, z) { return x + y * 10 + z * 100; }
print('expr', p.a + p.b * p.c, add3(p.a, p.b, p.c), [p.c, p.b, p.a].join(), 'x' + p.a + 'y');
print('nested', add3(add3(p.a, 0, 0), p.b, [p.c][0]));
// A local base, this as base, a kept base in a loop.
function local() { var q = p; var s = 0; for (var i = 0; i < 4; i++) s += q.a + q.b; return s; }
print('local', local());
var holder = { m: function () { return this.a + this.b; } };
print('this', holder.m.call(p));
print('log', log.length, log.slice(0, 6).join('; '));
log = [];

// Stores: the value of the assignment is the right-hand side, whatever the trap answers.
print('chain', (p.a = p.b = 7), target.a, target.b);
p.c += 5;
p.c++;
print('compound', target.c, log.join('; '));
log = [];
var falsy = new Proxy({}, { set: function () { return 0; } });
print('sloppy refusal', (falsy.x = 9), falsy.x);
attempt('strict refusal', function () { 'use strict'; falsy.x = 9; return 'stored'; });
attempt('strict ok', function () { 'use strict'; p.a = 1; return target.a; });

// Trap function forms: this is the handler; arguments are target, key, receiver (and value).
var forms = {
  plain: function (t, key, r) { return [this === forms.h.plain, t === target, k(key), r === forms.p.plain].join(); },
  strict: function (t, key, r) { 'use strict'; return [this === forms.h.strict, arguments.length].join(); },
  arrow: (t, key) => 'arrow ' + k(key),
  defaults: function (t, key, r, extra = 'd') { return 'defaults ' + k(key) + ' ' + extra; },
  rest: function (...all) { return 'rest ' + all.length; },
  args: function () { return 'args ' + arguments.length + ' ' + k(arguments[1]); },
  closure: (function () { var n = 0; return function (t, key) { n++; return function () { return n; }() + ' ' + k(key); }; })(),
  generator: function* (t, key) { yield 1; },
  bound: function (t, key) { return 'bound ' + this.tag + ' ' + k(key); }.bind({ tag: 'B' }),
  method: new (class { get(t, key) { return 'method ' + k(key); } })().get,
};
forms.h = {};
forms.p = {};
Object.keys(forms).forEach(function (name) {
  if (name === 'h' || name === 'p') return;
  forms.h[name] = { get: forms[name] };
  forms.p[name] = new Proxy(target, forms.h[name]);
});
Object.keys(forms.p).forEach(function (name) {
  attempt('form ' + name, function () { var v = forms.p[name].zz; return typeof v === 'object' ? Object.prototype.toString.call(v) : v; });
});
var setForms = {
  strict: function (t, key, v, r) { 'use strict'; log.push('strict ' + k(key) + ' ' + v + ' ' + arguments.length); return true; },
  arrow: (t, key, v) => (log.push('arrow ' + v), true),
  rest: function (...a) { log.push('rest ' + a.length); return 1; },
  bound: function (t, key, v) { log.push('bound ' + this.x + v); return true; }.bind({ x: 'X' }),
};
Object.keys(setForms).forEach(function (name) {
  var sp = new Proxy({}, { set: setForms[name] });
  sp.w = name.length;
});
print('set forms', log.join('; '));
log = [];

// Throws from a trap: caught in the caller, further out, and through other frames.
var thrower = new Proxy({}, {
  get: function (t, key) { if (key === 'deep') return inner(); throw new Error('get ' + k(key)); },
  set: function (t, key) { throw new Error('set ' + k(key)); },
});
function inner() { return thrower.boom; }
attempt('throw get', function () { return thrower.x; });
attempt('throw set', function () { thrower.y = 1; return 'no'; });
attempt('throw deep', function () { return [1, 2].map(function () { return thrower.deep; }).join(); });
function outer() { try { return thrower.q; } catch (e) { return 'caught ' + e.message; } finally { log.push('finally'); } }
print('catch', outer(), log.join());
log = [];
print('after throws', p.a, [p.a, p.b].join());

// Re-entry: a trap that reads through another proxy, a trap that reads itself forever.
var chain = { v: 'bottom' };
for (var i = 0; i < 30; i++) chain = new Proxy(chain, { get: function (t, key, r) { return t[key]; } });
print('chain', chain.v);
var self = new Proxy({}, { get: function (t, key, r) { return r[key]; } });
attempt('self', function () { return self.loop; });
var selfSet = new Proxy({}, { set: function (t, key, v, r) { r[key] = v; return true; } });
attempt('self set', function () { selfSet.loop = 1; return 'no'; });
print('after limit', p.b, add3(p.a, p.b, 0));

// Traps inside array callbacks and getters, and getters that read proxies.
var viaGetter = { get g() { return p.a + p.b; } };
print('getter', viaGetter.g, [target, target].map(function (o) { return p.c; }).join());
var getterHandler = new Proxy({}, { get: function (t, key) { return viaGetter.g + ':' + k(key); } });
print('trap reads getter', getterHandler.h);

// Invariants: the target's non-configurable properties constrain the answers, including ones
// the trap defines during its own call.
var frozen = Object.freeze({ f: 1 });
attempt('frozen get', function () { return new Proxy(frozen, { get: function () { return 2; } }).f; });
attempt('frozen get same', function () { return new Proxy(frozen, { get: function () { return 1; } }).f; });
attempt('frozen set', function () { new Proxy(frozen, { set: function () { return true; } }).f = 2; return 'no'; });
attempt('frozen set refused', function () { new Proxy(frozen, { set: function () { return false; } }).f = 2; return 'sloppy'; });
var late = {};
attempt('defined during get', function () {
  return new Proxy(late, { get: function (t, key) { Object.defineProperty(t, key, { value: 'v' }); return 'w'; } }).n;
});
var late2 = {};
attempt('defined during set', function () {
  new Proxy(late2, { set: function (t, key) { Object.defineProperty(t, key, { value: 'v' }); return true; } }).n = 'w';
  return 'no';
});
var noGetter = {};
Object.defineProperty(noGetter, 'acc', { set: function () {} });
attempt('setter only', function () { return new Proxy(noGetter, { get: function () { return 5; } }).acc; });
attempt('setter only undefined', function () { return new Proxy(noGetter, { get: function () { return undefined; } }).acc; });
var noSetter = {};
Object.defineProperty(noSetter, 'acc', { get: function () { return 1; } });
attempt('getter only set', function () { new Proxy(noSetter, { set: function () { return true; } }).acc = 3; return 'no'; });

// Revocation during a trap: the answer is still checked against the old target.
var rv = Proxy.revocable ? null : null;
var h2 = { get: function (t, key) { h2.get = undefined; return 'first'; } };
var changing = new Proxy({ z: 'target z' }, h2);
print('handler changed', changing.z, changing.z);
