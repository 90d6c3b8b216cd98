// Methods and properties read off primitive Booleans and Numbers (integers and doubles) through
// their kinds' prototypes: built-in methods, methods added, replaced and deleted between reads,
// inherited ones from Object.prototype, getters (which see the primitive as this), prototypes
// replaced by a proxy or another object, absent names and symbols, and the calls' this values.
function attempt(label, f) {
  try { print(label, String(f())); } catch (e) { print(label, e.name); }
}
var values = [true, false, 0, -0, 7, -3.5, 1e21, NaN, Infinity];
values.forEach(function (v) {
  print('builtin', String(v), v.toString(), v.valueOf(), typeof v.toString, v.hasOwnProperty('x'), v.constructor.name);
});
print('number methods', (3.14159).toFixed(2), (255).toString(16), (1e21).toLocaleString === Number.prototype.toLocaleString);
Boolean.prototype.twice = function () { return String(this) + String(this); };
Number.prototype.twice = function () { 'use strict'; return typeof this + ':' + this * 2; };
print('added', true.twice(), (4).twice(), (2.5).twice());
for (var i = 0; i < 3; i++) print('loop', i, (i % 2 === 0).twice(), i.twice());
Number.prototype.twice = function () { return 'replaced'; };
print('replaced', (5).twice());
delete Number.prototype.twice;
attempt('deleted', function () { return (5).twice(); });
print('absent', true.nothing, (1).nothing, (1.5)[Symbol.iterator]);
Object.prototype.fromObject = function () { return 'object ' + typeof this; };
print('inherited', true.fromObject(), (8).fromObject());
Object.defineProperty(Boolean.prototype, 'viaGetter', { get: function () { 'use strict'; return typeof this + ' ' + this; }, configurable: true });
Object.defineProperty(Number.prototype, 'viaGetter', { get: function () { return typeof this; }, configurable: true });
print('getters', true.viaGetter, (9).viaGetter, false.viaGetter);
var saved = Object.getPrototypeOf(Number.prototype);
Object.setPrototypeOf(Number.prototype, new Proxy({}, { get: function (t, k, r) { return typeof k === 'string' ? 'trap ' + k + ' ' + typeof r : undefined; } }));
print('proxy chain', (1).missing, (2.5).another, (3).toFixed(1));
Object.setPrototypeOf(Number.prototype, saved);
print('restored', (1).missing, (2).fromObject());
Boolean.prototype.toString = function () { return 'mine'; };
print('own replaced', true.toString(), String(true), `${false}`);
