// Named stores that an object's own property refuses (read-only data, an accessor with or
// without a setter, frozen and sealed objects) in sloppy and strict code, beside stores that add
// or overwrite, on the same shapes before and after the property changes kind.
var out = [];
function sloppyStore(o, v) { o.p = v; return o.p; }
function strictStore(o, v) { 'use strict'; o.p = v; return o.p; }
function attempt(label, f) { try { out.push(label + ' ' + f()); } catch (e) { out.push(label + ' ' + e.name); } }
var makers = {
  data: function () { return { p: 1 }; },
  readOnly: function () { return Object.defineProperty({}, 'p', { value: 1, writable: false, configurable: true }); },
  getterOnly: function () { return Object.defineProperty({}, 'p', { get: function () { return 'g'; }, configurable: true }); },
  setter: function () { var o = {}; Object.defineProperty(o, 'p', { get: function () { return this.q; }, set: function (v) { this.q = 's' + v; }, configurable: true }); return o; },
  frozen: function () { return Object.freeze({ p: 1 }); },
  sealed: function () { return Object.seal({ p: 1 }); },
  absent: function () { return {}; },
  nonExtensible: function () { return Object.preventExtensions({}); },
};
Object.keys(makers).forEach(function (name) {
  for (var i = 0; i < 3; i++) {
    attempt(name + ' sloppy ' + i, function () { return sloppyStore(makers[name](), i); });
    attempt(name + ' strict ' + i, function () { return strictStore(makers[name](), i); });
  }
});
// One object whose p changes kind after stores were cached on its shape.
var o = { p: 0 };
for (var j = 0; j < 3; j++) sloppyStore(o, j);
Object.defineProperty(o, 'p', { writable: false });
attempt('made read-only sloppy', function () { return sloppyStore(o, 7); });
attempt('made read-only strict', function () { return strictStore(o, 8); });
Object.defineProperty(o, 'p', { get: function () { return 'now a getter'; }, set: function (v) { out.push('now a setter ' + v); } });
attempt('made accessor', function () { return strictStore(o, 9); });
// A class accessor on the prototype and a data property inherited from it.
class Box { get p() { return 'box ' + this._p; } set p(v) { this._p = v * 2; } }
var box = new Box();
for (var k = 0; k < 3; k++) attempt('class accessor ' + k, function () { return strictStore(box, k); });
var inherit = Object.create({ p: 'inherited' });
attempt('inherited data', function () { return strictStore(inherit, 5) + ' own ' + Object.keys(inherit); });
print(out.join('\n'));
