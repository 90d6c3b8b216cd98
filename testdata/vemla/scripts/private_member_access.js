// Private fields, methods and accessors read, written, called and updated (o.#x, o.#x = v,
// o.#m(), o.#x += v, o.#x++, destructuring targets) on instances, on objects of other classes,
// on primitives, null and undefined (proxies are refused with an error of their own); private
// method names; the brand check with `in`; static private elements; errors caught and the run
// going on.
var out = [];
function log() { out.push(Array.prototype.join.call(arguments, " ")); }
function attempt(what, f) {
  try { log(what, f()); } catch (e) { log(what, e.constructor.name); }
}

class Point {
  #x;
  #y = 0;
  static #count = 0;
  constructor(x, y) { this.#x = x; this.#y = y; Point.#count++; }
  #norm() { return this.#x * this.#x + this.#y * this.#y; }
  get #sum() { return this.#x + this.#y; }
  set #sum(v) { this.#x = v - this.#y; }
  get #onlyGet() { return "g"; }
  set #onlySet(v) { this.#y = v; }
  norm() { return this.#norm(); }
  sum() { return this.#sum; }
  setSum(v) { this.#sum = v; return this.#x; }
  bump() { var one = 1; this.#x += one; this.#y++; ++this.#y; return [this.#x, this.#y].join(); }
  swap() { [this.#x, this.#y] = [this.#y, this.#x]; return [this.#x, this.#y].join(); }
  fromObject() { ({ a: this.#x, b: this.#y = 7 } = { a: 40 }); return [this.#x, this.#y].join(); }
  readOf(o) { return o.#x; }
  writeOf(o) { var v = 5; o.#x = v; return "wrote"; }
  callOf(o) { return o.#norm(); }
  getterOf(o) { return o.#sum; }
  writeMethod() { var f = function () {}; this.#norm = f; }
  readSetterOnly() { return this.#onlySet; }
  writeGetterOnly() { var v = 1; this.#onlyGet = v; }
  writeSetterOnly() { var v = 9; this.#onlySet = v; return this.#y; }
  has(o) { return #x in o; }
  names() { return [this.#norm.name, Object.getOwnPropertyNames(this).length].join(); }
  static count() { return Point.#count; }
  static resetCount() { var zero = 0; Point.#count = zero; return Point.#count; }
}

var p = new Point(3, 4);
log("basic", p.norm(), p.sum(), p.setSum(10), p.norm(), p.bump(), p.swap(), p.fromObject());
log("names", p.names(), Point.count(), Point.resetCount(), Point.count());
attempt("read other", function () { return p.readOf({}); });
attempt("write other", function () { return p.writeOf({}); });
attempt("call other", function () { return p.callOf({}); });
attempt("getter other", function () { return p.getterOf({}); });
attempt("read null", function () { return p.readOf(null); });
attempt("read undefined", function () { return p.readOf(undefined); });
attempt("call undefined", function () { return p.callOf(undefined); });
attempt("read number", function () { return p.readOf(1); });
attempt("write string", function () { return p.writeOf("s"); });
attempt("write method", function () { return p.writeMethod(); });
attempt("read setter only", function () { return p.readSetterOnly(); });
attempt("write getter only", function () { return p.writeGetterOnly(); });
log("write setter only", p.writeSetterOnly());
log("brand", p.has(p), p.has({}), p.has(Object.create(p)));
attempt("brand primitive", function () { return p.has(1); });

// A subclass adds its own names; the base's stay reachable through base methods only.
class Point3 extends Point {
  #z = 1;
  z() { var v = 8; this.#z = v; return this.#z + this.norm(); }
  zOf(o) { return o.#z; }
}
var q = new Point3(1, 2);
log("subclass", q.z(), q.readOf(q), p.has(q));
attempt("base lacks z", function () { return q.zOf(p); });

// A constructor returning another object stamps the fields on it (and twice is an error).
class Stamp { constructor(o) { return o; } }
class Stamped extends Stamp { #tag = "stamped"; static tag(o) { return o.#tag; } }
var target = {};
new Stamped(target);
log("stamped", Stamped.tag(target));
attempt("stamped twice", function () { return new Stamped(target); });

// A class of many private elements, initialised on every instance.
class Wide {
  #a = 1; #b = 2; #c = 3; #d = 4; #e = 5; #f = 6; #g = 7; #h = 8; #i = 9; #j = 10;
  #m() { return this.#a + this.#j; }
  get #k() { return this.#e * this.#f; }
  all() { return [this.#a, this.#b, this.#c, this.#d, this.#e, this.#f, this.#g, this.#h, this.#i, this.#j, this.#m(), this.#k].join(); }
}
log("wide", new Wide().all(), new Wide().all() === new Wide().all());

// Many instances and accesses, so that the fast reads and writes run warm.
var total = 0;
for (var i = 0; i < 2000; i++) {
  var pt = new Point(i & 7, 3);
  total = (total + pt.norm() + pt.sum()) | 0;
  if (i % 500 === 0) total += p.readOf(pt);
}
log("loop", total, Point.count());
for (var line of out) print(line);
