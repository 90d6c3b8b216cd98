// Private fields and methods read and written on instances whose values outgrow the small storage
// classes (many public fields, properties added and deleted afterwards), on frozen instances and
// on objects whose constructor returns another object, each read several times in a loop.
function makeWide(n) {
  var src = "return class Wide { #p = 'p0'; #m() { return 'm'; }\n";
  for (var i = 0; i < n; i++) src += "f" + i + " = " + i + ";\n";
  src += "get p() { return this.#p; } set p(v) { this.#p = v; } m() { return this.#m(); } };";
  return Function(src)();
}
function exercise(o) {
  var seen = [];
  for (var r = 0; r < 3; r++) { o.p = "p" + (r + 1); seen.push(o.p, o.m()); }
  return seen.join();
}
[0, 5, 31, 32, 33, 70, 300].forEach(function (n) {
  var W = makeWide(n);
  var a = new W(), b = new W();
  b.extra = 1; delete b.f0; for (var k = 0; k < 40; k++) b["x" + k] = k;
  var c = Object.freeze(new W());
  var out = [n, exercise(a), exercise(b)];
  try { c.p = "frozen"; out.push(c.p); } catch (e) { out.push(e.constructor.name); }
  out.push(Object.keys(b).length, "p" in a);
  print(out.join(" "));
});
class Base { constructor(o) { return o; } }
class Stamp extends Base {
  #tag = "t";
  static tag(o) { return o.#tag; }
  static set(o, v) { o.#tag = v; }
}
var targets = [{}, Object.preventExtensions({ q: 1 }), Object.seal({ r: 2 }), []];
targets.forEach(function (t, i) {
  new Stamp(t);
  Stamp.set(t, "v" + i);
  var again;
  try { new Stamp(t); again = "no error"; } catch (e) { again = e.constructor.name; }
  print(i, Stamp.tag(t), again, Object.keys(t).join("/"));
});
try { Stamp.tag({}); } catch (e) { print(e.constructor.name); }
