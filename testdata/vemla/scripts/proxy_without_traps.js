// Reads and writes through proxies whose handlers lack the get or set trap (forwarded to the
// target) beside handlers whose other traps the forwarding must still run: getOwnPropertyDescriptor
// and defineProperty during a write, getters on the handler, a proxy handler, setters and getters
// on the target's chain seeing the proxy as this, frozen and closed targets, proxies on a chain.
function attempt(label, f) {
  try { print(label, String(f())); } catch (e) { print(label, e.name); }
}
var log = [];
var target = { a: 1, b: 2 };
var plain = new Proxy(target, {});
for (var i = 0; i < 3; i++) { plain.a = i; plain.c = i * 10; }
print('plain', plain.a, plain.b, plain.c, plain.missing, target.a, target.c, Object.keys(target).join());
var watched = new Proxy({ a: 1 }, {
  getOwnPropertyDescriptor: function (t, k) { log.push('gopd ' + k); return Reflect.getOwnPropertyDescriptor(t, k); },
  defineProperty: function (t, k, d) { log.push('define ' + k + ' ' + JSON.stringify(d)); return Reflect.defineProperty(t, k, d); },
});
for (var i = 0; i < 2; i++) { watched.a = i + 5; watched.z = i; }
print('watched', watched.a, watched.z, log.join(' | '));
log = [];
var handlerWithGetter = {};
Object.defineProperty(handlerWithGetter, 'get', { get: function () { log.push('handler get read'); return undefined; } });
Object.defineProperty(handlerWithGetter, 'set', { get: function () { log.push('handler set read'); return undefined; } });
var viaGetter = new Proxy({ a: 3 }, handlerWithGetter);
viaGetter.a = 4;
print('handler getters', viaGetter.a, log.join(','));
log = [];
var metaHandler = new Proxy({}, { get: function (t, k) { log.push('trap lookup ' + String(k)); return undefined; } });
var viaProxyHandler = new Proxy({ a: 7 }, metaHandler);
viaProxyHandler.a = 8;
print('proxy handler', viaProxyHandler.a, log.join(','));
log = [];
var proto = {
  get computed() { return this === chained ? 'this is the proxy' : 'this is another'; },
  set stored(v) { log.push('setter this is proxy ' + (this === chained)); },
};
var chained = new Proxy(Object.create(proto), {});
chained.stored = 1;
print('accessors', chained.computed, log.join(','));
var inheriting = Object.create(plain);
inheriting.a = 99;
print('proxy on chain', inheriting.a, target.a, Object.keys(inheriting).join(), inheriting.b);
var frozen = new Proxy(Object.freeze({ a: 1 }), {});
attempt('frozen sloppy write', function () { frozen.a = 2; return frozen.a; });
attempt('frozen strict write', function () { 'use strict'; frozen.a = 2; return frozen.a; });
var closed = new Proxy(Object.preventExtensions({ a: 1 }), {});
attempt('closed new key', function () { 'use strict'; closed.b = 1; return closed.b; });
attempt('closed existing key', function () { 'use strict'; closed.a = 5; return closed.a; });
var readOnly = {};
Object.defineProperty(readOnly, 'r', { value: 1, writable: false, configurable: true });
var viaReadOnly = new Proxy(readOnly, {});
attempt('read-only write', function () { 'use strict'; viaReadOnly.r = 2; return viaReadOnly.r; });
var arrayTarget = new Proxy([1, 2, 3], {});
arrayTarget[1] = 20;
arrayTarget.length = 2;
print('array target', arrayTarget.length, arrayTarget[1], arrayTarget[2], JSON.stringify(arrayTarget));
var nested = new Proxy(new Proxy({ n: 1 }, {}), {});
nested.n = 2;
print('nested', nested.n);
print('reflect receiver', Reflect.set(plain, 'a', 42, {}), target.a, Reflect.get(plain, 'b', {}));
var other = {};
print('other receiver', Reflect.set(plain, 'a', 43, other), target.a, other.a);
var symbolKey = Symbol('k');
plain[symbolKey] = 's';
plain[5] = 'five';
print('keys', plain[symbolKey], plain[5], target[5], String(Object.getOwnPropertySymbols(target)[0]));
