// Array patterns over Arrays stepped by index in a hot loop (let, var, parameters, assignment,
// nested, with defaults and a rest), and over Arrays whose elements a step must not read by
// index alone: holes read through the prototype chain, accessor elements, an Array that a
// default's initializer shortens, lengthens or fills while the pattern walks it, and the walk
// after %Array.prototype%[Symbol.iterator] or %ArrayIteratorPrototype%.next was replaced
// (before the pattern, and from a default in the middle of it).
var log = [];
function counted(v) { log.push("default " + v); return v; }
var forms = {
  letDefaults: function (arr) { let [a, b, c = counted("c")] = arr; return [a, b, c]; },
  varNested: function (arr) { var [a, [b, c] = ["nb", "nc"], ...rest] = arr; return [a, b, c, rest]; },
  parameters: function (arr) { return (function ([a, , b = counted("b")], [c] = ["pc"]) { return [a, b, c]; })(arr); },
  assignment: function (arr) { var o = {}; var x, y; [x, o.p, y = counted("y")] = arr; return [x, o.p, y]; },
  elisionsAndRest: function (arr) { const [, , third, ...more] = arr; return [third, more]; },
};
var inputs = {
  dense: function () { return [1, 2, 3, 4, 5]; },
  short: function () { return [1]; },
  empty: function () { return []; },
  holes: function () { return [, 2, , 4]; },
  holesThroughPrototype: function () { Array.prototype[0] = "proto0"; Array.prototype[2] = "proto2"; return [, "x", , "y"]; },
  accessorElement: function () {
    var a = [1, 2, 3];
    Object.defineProperty(a, 1, { get: function () { log.push("getter"); return "g"; } });
    return a;
  },
  undefinedValues: function () { return [undefined, null, undefined]; },
};
function run(name, make) {
  for (var r = 0; r < 3; r++) {
    for (var f in forms) {
      log = [];
      var arr = make();
      var out;
      try { out = JSON.stringify(forms[f](arr)); } catch (e) { out = "threw " + e.constructor.name; }
      if (r === 2) print(name, f, out, log.join("|"));
    }
  }
  delete Array.prototype[0];
  delete Array.prototype[2];
}
for (var name in inputs) run(name, inputs[name]);
// An Array changed while its pattern walks it, from the defaults.
var changing = [undefined, undefined, 3];
var [p = changing.pop(), q = changing.push(8, 9), r, s, t] = changing;
print("changed while walked", p, q, r, s, t, JSON.stringify(changing));
var growing = [undefined];
var [g0 = (growing[3] = "late", "g0"), g1, g2, g3, g4] = growing;
print("grown while walked", g0, g1, g2, g3, g4);
for (var k = 0; k < 3; k++) {
  var ended = [1];
  var [e0, e1 = (ended.push(5, 6), "pushed"), e2, e3 = "d3"] = ended;
  var shortened = [1, 2, 3];
  var [h0, h1 = "h1", h2] = (shortened.length = 1, shortened);
}
print("grown after the end", e0, e1, e2, e3, JSON.stringify(ended), "shortened first", h0, h1, h2);
// The iteration replaced before a pattern, and %ArrayIteratorPrototype%.next from a default.
var ArrayIteratorPrototype = Object.getPrototypeOf([][Symbol.iterator]());
var originalNext = ArrayIteratorPrototype.next;
var originalIterator = Array.prototype[Symbol.iterator];
Array.prototype[Symbol.iterator] = function* () { yield "replaced"; yield this.length; };
for (var k = 0; k < 3; k++) { var [i1, i2 = "none", i3 = "none"] = [1, 2, 3]; }
print("iterator replaced", i1, i2, i3);
Array.prototype[Symbol.iterator] = originalIterator;
var replaceNext = function () {
  ArrayIteratorPrototype.next = function () { return { value: "patched", done: false }; };
  return "d";
};
for (var k = 0; k < 2; k++) {
  var [n1 = replaceNext(), n2, n3] = [undefined, 2, 3];
  var [m1, m2] = [10, 20];
  print("next replaced", n1, n2, n3, m1, m2);
  ArrayIteratorPrototype.next = originalNext;
}
var [after1, after2] = [1, 2];
print("restored", after1, after2);
