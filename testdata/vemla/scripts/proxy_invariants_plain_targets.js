// Proxy get and set trap answers checked against targets with and without non-configurable own
// properties: integer and named keys, frozen and non-extensible targets, accessors without a
// getter, a target made fixed by the trap itself or after reads that found it plain, arrays.
var cases = [];
function t(label, f) { try { cases.push(label + ' ' + f()); } catch (e) { cases.push(label + ' ' + e.name); } }
var a = {}; Object.defineProperty(a, 0, { value: 1, configurable: false, writable: false });
var pa = new Proxy(a, { get: function () { return 2; }, set: function () { return true; } });
t('int key get', function () { return pa[0]; });
t('int key set', function () { pa[0] = 5; return 'ok'; });
t('int key str', function () { return pa['0']; });
var b = { x: 1 }; Object.defineProperty(b, 'y', { value: 1, configurable: false, writable: false });
var pb = new Proxy(b, { get: function () { return 2; }, set: function () { return true; } });
t('named plain', function () { return pb.x; });
t('named fixed', function () { return pb.y; });
t('named fixed set', function () { 'use strict'; pb.y = 3; return 'ok'; });
var c = Object.freeze({ z: 1 });
var pc = new Proxy(c, { get: function () { return 9; } });
t('frozen', function () { return pc.z; });
var d = {}; Object.defineProperty(d, 'g', { get: undefined, set: function () {}, configurable: false });
var pd = new Proxy(d, { get: function () { return 1; }, set: function () { return true; } });
t('accessor no getter', function () { return pd.g; });
t('accessor set ok', function () { pd.g = 1; return 'ok'; });
var e = { q: 1 }; var pe = new Proxy(e, { get: function (t, k) { Object.defineProperty(t, k, { value: 1, writable: false, configurable: false }); return 2; } });
t('made fixed by trap', function () { return pe.q; });
var arr = [1]; Object.defineProperty(arr, 0, { configurable: false, writable: false });
var parr = new Proxy(arr, { get: function () { return 7; } });
t('array target', function () { return parr[0]; });
var f = { x: 1, y: 2 };
var pf = new Proxy(f, { get: function (t, k) { return k === 'x' ? 'lie' : t[k]; }, set: function () { return true; } });
for (var i = 0; i < 3; i++) t('plain then fixed ' + i, function () { return pf.x + ',' + pf.y; });
Object.defineProperty(f, 'y', { writable: false, configurable: false });
t('after y fixed', function () { return pf.x + ',' + pf.y; });
Object.defineProperty(f, 'x', { writable: false, configurable: false });
t('after x fixed', function () { return pf.x; });
t('set after x fixed', function () { 'use strict'; pf.x = 2; return 'ok'; });
t('set same value', function () { 'use strict'; pf.x = 1; return 'ok'; });
var n = Object.preventExtensions({ w: 1 });
var pn = new Proxy(n, { get: function () { return 'free'; }, set: function () { return true; } });
t('non-extensible plain', function () { pn.w = 3; return pn.w + ',' + pn.other; });
var s = Object.seal({ v: 1 });
var ps = new Proxy(s, { get: function () { return 'sealed answer'; }, set: function () { return true; } });
t('sealed writable', function () { ps.v = 5; return ps.v; });
print(cases.join('\n'));
