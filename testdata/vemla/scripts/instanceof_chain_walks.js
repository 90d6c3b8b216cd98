// instanceof along prototype chains of ordinary objects and of the other kinds, with the links
// changed between tests: prototypes replaced, chains ending in null, proxies in the chain (their
// getPrototypeOf trap runs once per test), functions, arrays, errors and wrappers as instances,
// bound and custom Symbol.hasInstance targets. Also Object.prototype.toString tags of the same
// objects and of functions without and with own properties.
function attempt(label, f) {
  try { print(label, String(f())); } catch (e) { print(label, e.name); }
}
function A() {}
function B() {}
B.prototype = new A();
function C() {}
C.prototype = new B();
var c = new C();
print('chain', c instanceof A, c instanceof B, c instanceof C, c instanceof Object, c instanceof Function);
var bare = Object.create(null);
print('null chain', bare instanceof Object, bare instanceof A);
var deep = c;
for (var i = 0; i < 50; i++) deep = Object.create(deep);
print('deep', deep instanceof A, deep instanceof Array);
Object.setPrototypeOf(B.prototype, Array.prototype);
print('relinked', c instanceof A, c instanceof Array, c instanceof B);
Object.setPrototypeOf(B.prototype, A.prototype);
print('restored', c instanceof A, c instanceof Array);
C.prototype = {};
print('replaced prototype', c instanceof C, new C() instanceof C, new C() instanceof B);
var log = [];
var trapped = new Proxy(Object.create(A.prototype), {
  getPrototypeOf: function (t) { log.push('getPrototypeOf'); return Object.getPrototypeOf(t); },
});
var behind = Object.create(trapped);
print('proxy in chain', behind instanceof A, behind instanceof B, log.length);
var lying = new Proxy({}, { getPrototypeOf: function () { log.push('lie'); return B.prototype; } });
print('proxy lies', Object.create(lying) instanceof A, lying instanceof A, log.join());
var throwing = Object.create(new Proxy({}, { getPrototypeOf: function () { throw new EvalError('trap'); } }));
attempt('throwing trap', function () { return throwing instanceof A; });
print('kinds', [] instanceof Array, [] instanceof Object, function () {} instanceof Function,
  new Error('x') instanceof Error, new TypeError('x') instanceof Error, Object(1) instanceof Number,
  new Map() instanceof Map, /x/ instanceof RegExp, new Date(0) instanceof Object);
print('primitives', 1 instanceof Number, 'a' instanceof String, null instanceof Object, undefined instanceof Object);
var Bound = A.bind(null);
print('bound', c instanceof Bound, new Bound() instanceof A, Bound.bind(null) && c instanceof Bound.bind(null));
var custom = {};
custom[Symbol.hasInstance] = function (v) { return v === 42; };
print('custom', 42 instanceof custom, c instanceof custom);
function D() {}
Object.defineProperty(D, Symbol.hasInstance, { value: function () { return true; } });
print('own hasInstance', 1 instanceof D, {} instanceof D);
function E() {}
E.prototype = 3;
attempt('primitive prototype', function () { return c instanceof E; });
attempt('not callable', function () { return c instanceof {}; });
attempt('not object', function () { return c instanceof 5; });
var toString = Object.prototype.toString;
print('tags', toString.call(c), toString.call(bare), toString.call([]), toString.call(A), toString.call(Bound),
  toString.call(new Error('x')), toString.call(Object(1)), toString.call(trapped), toString.call(deep));
A.extra = 1;
var tagged = Object.create(A.prototype);
A.prototype[Symbol.toStringTag] = 'Tagged';
print('tag added', toString.call(tagged), toString.call(c), toString.call(new A()));
delete A.prototype[Symbol.toStringTag];
print('tag removed', toString.call(tagged), toString.call(c));
Object.defineProperty(Array.prototype, Symbol.toStringTag, { get: function () { return 'Getter'; }, configurable: true });
print('tag getter', toString.call([]), toString.call([1]));
delete Array.prototype[Symbol.toStringTag];
print('tag getter removed', toString.call([]));
