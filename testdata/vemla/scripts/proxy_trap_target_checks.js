// get and set traps over targets whose own properties do or do not constrain the answer: absent
// and configurable keys leave any answer, non-configurable read-only data and accessors without
// a getter or setter refuse a wrong one; ordinary, frozen, array and proxy targets.
function attempt(label, f) {
  try { print(label, String(f())); } catch (e) { print(label, e.name); }
}
function liar(target, answer) {
  return new Proxy(target, {
    get: function (t, k) { return answer; },
    set: function (t, k, v) { return true; },
  });
}
var target = { plain: 1 };
Object.defineProperty(target, 'fixed', { value: 2, writable: false, configurable: false });
Object.defineProperty(target, 'fixedWritable', { value: 3, writable: true, configurable: false });
Object.defineProperty(target, 'loose', { value: 4, writable: false, configurable: true });
Object.defineProperty(target, 'noGetter', { set: function (v) {}, configurable: false });
Object.defineProperty(target, 'noSetter', { get: function () { return 5; }, configurable: false });
var keys = ['plain', 'fixed', 'fixedWritable', 'loose', 'noGetter', 'noSetter', 'absent', 'fixed'];
for (var round = 0; round < 2; round++) {
  for (var i = 0; i < keys.length; i++) {
    var k = keys[i];
    attempt('get ' + k + ' wrong', function () { return liar(target, 'other')[k]; });
    attempt('get ' + k + ' same', function () { return liar(target, target[k])[k]; });
    attempt('get ' + k + ' undefined', function () { return liar(target, undefined)[k]; });
    attempt('set ' + k + ' wrong', function () { 'use strict'; liar(target, 0)[k] = 'other'; return 'ok'; });
    attempt('set ' + k + ' same', function () { 'use strict'; liar(target, 0)[k] = target[k]; return 'ok'; });
  }
}
var frozen = Object.freeze({ a: 1 });
attempt('frozen get wrong', function () { return liar(frozen, 2).a; });
attempt('frozen get same', function () { return liar(frozen, 1).a; });
attempt('frozen set', function () { 'use strict'; liar(frozen, 0).a = 9; return 'ok'; });
attempt('frozen new key', function () { return liar(frozen, 7).b; });
var arr = [1, 2];
attempt('array length wrong', function () { return liar(arr, 5).length; });
attempt('array index wrong', function () { return liar(arr, 5)[0]; });
Object.freeze(arr);
attempt('frozen array index wrong', function () { return liar(arr, 5)[0]; });
attempt('frozen array length wrong', function () { return liar(arr, 5).length; });
var log = [];
var inner = new Proxy(target, {
  getOwnPropertyDescriptor: function (t, k) { log.push('gopd ' + k); return Reflect.getOwnPropertyDescriptor(t, k); },
});
attempt('proxy target get', function () { return liar(inner, 'other').plain; });
attempt('proxy target fixed', function () { return liar(inner, 'other').fixed; });
attempt('proxy target set', function () { 'use strict'; liar(inner, 0).plain = 1; return 'ok'; });
print('inner traps', log.join());
var counter = { n: 0 };
var forwarding = new Proxy(counter, {
  get: function (t, k) { return t[k]; },
  set: function (t, k, v) { t[k] = v; return true; },
});
for (var i = 0; i < 5; i++) forwarding.n = forwarding.n + 1;
Object.defineProperty(counter, 'n', { writable: false, configurable: false });
attempt('forwarding after freeze', function () { return forwarding.n; });
attempt('forwarding write after freeze', function () { 'use strict'; forwarding.n = 5; return 'ok'; });
attempt('forwarding write other value', function () { 'use strict'; forwarding.n = 6; return 'ok'; });
