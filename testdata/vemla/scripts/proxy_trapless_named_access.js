// Named reads and stores through proxies whose handlers lack get or set, which the interpreter
// forwards to the target at once where that runs no script: data properties own and inherited,
// absent keys, getters and setters that must see the proxy as receiver, read-only and frozen
// targets, targets that are proxies or arrays, handlers whose getOwnPropertyDescriptor or
// defineProperty traps a forwarded store must still call, traps added and removed between
// accesses, and traps that are inherited or read through a getter.
function attempt(label, f) {
  try { print(label, String(f())); } catch (e) { print(label, e.name); }
}
var log = [];
var proto = { inherited: 'i' };
Object.defineProperty(proto, 'viaGetter', { get: function () { return this === p ? 'receiver is proxy' : 'other'; } });
Object.defineProperty(proto, 'viaSetter', { set: function (v) { log.push('setter ' + v + ' ' + (this === p)); } });
var target = Object.create(proto);
target.a = 1;
var handler = {};
var p = new Proxy(target, handler);
for (var i = 0; i < 3; i++) { p.a = i; print('loop', p.a, p.inherited, p.absent, p.viaGetter); }
p.viaSetter = 5;
p.fresh = 'new';
print('stores', target.a, target.fresh, Object.keys(target).join(), log.join());
log = [];
Object.defineProperty(target, 'ro', { value: 'r', writable: false, configurable: true });
p.ro = 'changed';
print('read-only sloppy', target.ro);
attempt('read-only strict', function () { 'use strict'; p.ro = 'changed'; return 'stored'; });
var frozen = new Proxy(Object.freeze({ f: 1 }), {});
attempt('frozen strict', function () { 'use strict'; frozen.f = 2; return 'stored'; });
attempt('frozen add strict', function () { 'use strict'; frozen.g = 2; return 'stored'; });
var inner = new Proxy({ x: 'inner' }, { get: function (t, k) { log.push('inner get ' + String(k)); return t[k]; } });
var outer = new Proxy(inner, {});
print('proxy target', outer.x, outer.y, log.join());
log = [];
var arr = new Proxy([1, 2, 3], {});
print('array target', arr.length, arr[1], arr.join('-'));
arr.length = 1;
print('array length', arr.length);
var watched = new Proxy({ w: 1 }, {
  getOwnPropertyDescriptor: function (t, k) { log.push('gopd ' + String(k)); return Reflect.getOwnPropertyDescriptor(t, k); },
  defineProperty: function (t, k, d) { log.push('define ' + String(k)); return Reflect.defineProperty(t, k, d); },
});
watched.w = 2;
print('traps on store', watched.w, log.join());
log = [];
handler.get = function (t, k) { return 'trap ' + String(k); };
print('get added', p.a, p.inherited);
delete handler.get;
print('get removed', p.a);
handler.set = function (t, k, v) { log.push('set trap ' + String(k)); t[k] = v * 10; return true; };
p.a = 4;
print('set added', target.a, log.join());
delete handler.set;
p.a = 5;
print('set removed', target.a);
var inheritedHandler = new Proxy(target, Object.create({ get: function () { return 'inherited trap'; } }));
print('inherited trap', inheritedHandler.a);
var getterHandler = {};
Object.defineProperty(getterHandler, 'get', { get: function () { log.push('handler getter'); return undefined; } });
var viaHandlerGetter = new Proxy(target, getterHandler);
log = [];
print('handler getter', viaHandlerGetter.a, log.join());
var sym = Symbol('s');
target[sym] = 'symbol';
print('symbol key', p[sym]);
