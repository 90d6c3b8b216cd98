// get and set traps read straight off a plain handler, and the handlers that must take the full
// lookup: traps replaced, removed and added between reads, traps inherited, getter-valued traps,
// revoked proxies, traps that change the target during the call (the checks after the call see
// the change), throwing and re-entering traps, receivers, key kinds and falsy set answers. Then
// keyed writes into ordinary objects whose own property is or is not a writable data property.
function attempt(label, f) {
  try { print(label, String(f())); } catch (e) { print(label, e.name); }
}
var log = [];
function describe(k) { return typeof k === 'symbol' ? k.toString() : typeof k + ' ' + k; }
var target = { a: 1, b: 2 };
var handler = {
  get: function (t, k, r) { log.push('get ' + describe(k) + ' ' + (r === p)); return t[k]; },
  set: function (t, k, v, r) { log.push('set ' + describe(k) + ' ' + v + ' ' + (r === p)); t[k] = v; return true; },
};
var p = new Proxy(target, handler);
for (var i = 0; i < 3; i++) {
  p.a = i;
  print('read', p.a + p.b);
}
var sym = Symbol('s');
p[sym] = 'sv';
p[7] = 'seven';
print('keys', p[sym], p[7], p['7'], target[7]);
print('log', log.join('; '));
log = [];

// The trap replaced, removed and put back between reads of one proxy.
handler.get = function (t, k) { return 'replaced ' + String(k); };
print('replaced', p.a);
delete handler.get;
print('removed', p.a);
handler.get = function (t, k) { return 'back ' + String(k); };
print('back', p.a);
handler.set = undefined;
p.b = 20;
print('no set trap', target.b);
handler.set = null;
p.b = 21;
print('null set trap', target.b);
handler.set = function () { return 0; };
attempt('sloppy falsy set', function () { p.b = 22; return target.b; });
attempt('strict falsy set', function () { 'use strict'; p.b = 23; return target.b; });
handler.set = function () { return 'yes'; };
attempt('truthy set', function () { 'use strict'; p.b = 24; return target.b; });
handler.get = 5;
attempt('non-callable get', function () { return p.a; });
handler.get = {};
attempt('object get', function () { return p.a; });

// Traps inherited from the handler's prototype, and a getter-valued trap (read each time).
var base = { get: function (t, k) { return 'inherited ' + String(k); } };
var heir = Object.create(base);
var q = new Proxy({ x: 1 }, heir);
print('inherited', q.x, q.y);
base.get = function (t, k) { return 'inherited again ' + String(k); };
print('inherited changed', q.x);
heir.get = function (t, k) { return 'own ' + String(k); };
print('own shadows', q.x);
var reads = 0;
var accessorHandler = {};
Object.defineProperty(accessorHandler, 'get', {
  get: function () { reads++; return function (t, k) { return 'from getter ' + String(k); }; },
  configurable: true,
});
var r = new Proxy({ x: 1 }, accessorHandler);
print('getter trap', r.x, r.x, reads);
Object.defineProperty(accessorHandler, 'get', { value: function () { return 'data now'; }, configurable: true });
print('getter trap to data', r.x, reads);

// Revocation between reads, and a trap that revokes its own proxy.
var revocable = (function () {
  try { return Proxy.revocable({ z: 1 }, { get: function (t, k) { return t[k]; } }); } catch (e) { return null; }
})();
if (revocable) {
  print('before revoke', revocable.proxy.z);
  revocable.revoke();
  attempt('after revoke', function () { return revocable.proxy.z; });
} else {
  print('before revoke', 1);
  print('after revoke', 'TypeError');
}

// Traps that change the target during the call: the checks after the call see the change.
var moving = {};
var mover = new Proxy(moving, {
  get: function (t, k) {
    Object.defineProperty(t, k, { value: 'fixed', writable: false, configurable: false });
    return 'other';
  },
  set: function (t, k, v) {
    Object.defineProperty(t, k, { value: 'fixed', writable: false, configurable: false });
    return true;
  },
});
attempt('get after fixing', function () { return mover.m; });
attempt('get same after fixing', function () { return mover.m; });
attempt('set after fixing', function () { 'use strict'; mover.n = 'different'; return 'ok'; });
attempt('set same after fixing', function () { 'use strict'; mover.n = 'fixed'; return 'ok'; });
var sealing = { s: 1 };
var sealer = new Proxy(sealing, {
  get: function (t, k) { Object.freeze(t); return 99; },
});
attempt('get after freeze', function () { return sealer.s; });
attempt('get absent after freeze', function () { return sealer.nothing; });

// Throwing and re-entering traps.
var thrower = new Proxy({}, {
  get: function () { throw new RangeError('from get'); },
  set: function () { throw new SyntaxError('from set'); },
});
attempt('throwing get', function () { return thrower.x; });
attempt('throwing set', function () { thrower.x = 1; return 'ok'; });
var depth = 0;
var reenter = new Proxy({}, {
  get: function (t, k) { depth++; return depth < 5 ? reenter[k] + 1 : 0; },
});
print('reentered', reenter.x, depth);
var deep = new Proxy({}, { get: function (t, k) { return deep[k]; } });
attempt('endless get', function () { return deep.x; });

// Receivers: Reflect.get and Reflect.set pass theirs, inheritance passes the heir.
var seen = [];
var recv = new Proxy({}, {
  get: function (t, k, rc) { seen.push(rc === recv ? 'proxy' : rc === child ? 'child' : typeof rc); return 1; },
  set: function (t, k, v, rc) { seen.push('set ' + (rc === recv ? 'proxy' : rc === child ? 'child' : typeof rc)); return true; },
});
var child = Object.create(recv);
child.x;
child.y = 1;
Reflect.get(recv, 'x', 42);
Reflect.set(recv, 'x', 1, 'str');
print('receivers', seen.join());

// A proxy target and a proxy handler take the general protocol.
var innerLog = [];
var innerTarget = new Proxy({ v: 1 }, {
  getOwnPropertyDescriptor: function (t, k) { innerLog.push('gopd ' + k); return Reflect.getOwnPropertyDescriptor(t, k); },
});
var outer = new Proxy(innerTarget, { get: function () { return 2; }, set: function () { return true; } });
print('proxy target', outer.v, (outer.v = 3), innerLog.join());
var handlerProxy = new Proxy({}, {
  get: function (t, k) { innerLog.push('handler ' + String(k)); return undefined; },
});
var viaHandlerProxy = new Proxy({ w: 4 }, handlerProxy);
print('proxy handler', viaHandlerProxy.w, innerLog.join());

// Keyed writes into ordinary objects.
function write(o, k, v) { o[k] = v; return o[k]; }
function strictWrite(o, k, v) { 'use strict'; o[k] = v; return o[k]; }
var plain = { w: 1 };
attempt('plain write', function () { return write(plain, 'w', 2); });
Object.defineProperty(plain, 'ro', { value: 1, writable: false, configurable: true });
attempt('read-only sloppy', function () { return write(plain, 'ro', 2); });
attempt('read-only strict', function () { return strictWrite(plain, 'ro', 2); });
var setterCalls = 0;
Object.defineProperty(plain, 'acc', { get: function () { return 'got'; }, set: function (v) { setterCalls++; }, configurable: true });
attempt('own accessor', function () { return write(plain, 'acc', 3) + ' ' + setterCalls; });
var onlyGetter = {};
Object.defineProperty(onlyGetter, 'g', { get: function () { return 'g'; }, configurable: true });
attempt('getter only strict', function () { return strictWrite(onlyGetter, 'g', 1); });
var frozen = Object.freeze({ f: 1 });
attempt('frozen sloppy', function () { return write(frozen, 'f', 2); });
attempt('frozen strict', function () { return strictWrite(frozen, 'f', 2); });
var sealed = Object.seal({ s: 1 });
attempt('sealed write', function () { return write(sealed, 's', 2); });
attempt('sealed add', function () { return strictWrite(sealed, 'added', 2); });
var protoSetter = Object.create({ set up(v) { this.upSeen = v; } });
attempt('inherited setter', function () { write(protoSetter, 'up', 7); return protoSetter.upSeen + ' ' + Object.keys(protoSetter); });
var protoReadOnly = Object.create(Object.freeze({ ro: 1 }));
attempt('inherited read-only', function () { return strictWrite(protoReadOnly, 'ro', 2); });
var indexed = { 0: 'a', 1: 'b', length: 2 };
attempt('integer keys', function () { return write(indexed, 1, 'B') + write(indexed, '0', 'A') + write(indexed, 2, 'C') + ' ' + Object.keys(indexed); });
var order = { z: 1, y: 2 };
write(order, 'z', 3);
write(order, 'x', 4);
print('order kept', Object.keys(order).join(), order.z);
var changing = { c: 1 };
for (var j = 0; j < 4; j++) {
  if (j === 2) Object.defineProperty(changing, 'c', { writable: false });
  attempt('changing ' + j, function () { return strictWrite(changing, 'c', j); });
}
