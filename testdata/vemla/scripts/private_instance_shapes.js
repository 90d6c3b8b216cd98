// Instances of classes with private elements made in loops, where the shape an instance starts on
// changes: other new.target prototypes (Reflect.construct), subclasses whose base adds public
// fields first, classes evaluated again and again (a new set of private names each time, many
// classes alive at once), instances made from static blocks, and collections in between. Each
// instance must hold exactly its class's elements, in order, whatever instance came before.
function probe(o, C) {
  try { return C.read(o); } catch (e) { return e.constructor.name; }
}
function makeClass(tag) {
  return class {
    #a = tag + "a";
    #m() { return tag + "m"; }
    get #g() { return tag + "g"; }
    #b = this.#a + "b";
    static read(o) { return [o.#a, o.#b, o.#m(), o.#g, #a in o].join("/"); }
  };
}
var classes = [];
for (var i = 0; i < 9; i++) classes.push(makeClass("c" + i));
var out = [];
for (var r = 0; r < 300; r++) {
  var C = classes[r % classes.length], D = classes[(r * 7 + 3) % classes.length];
  var x = new C();
  var y = Reflect.construct(C, [], D);
  var z = Reflect.construct(C, [], Object);
  if (r % 37 === 0) {
    out.push(probe(x, C), probe(y, C), probe(z, C), probe(y, D), Object.getPrototypeOf(y) === D.prototype);
    var junk = [];
    for (var j = 0; j < 2000; j++) junk.push({ j: j, s: "s" + j });
  }
}
print(out.join(" "));
class Base { constructor() { this.pub = 1; } }
class Sub extends Base {
  #s = "sub";
  static read(o) { return o.#s + ":" + Object.keys(o).join(); }
}
class Bare { #s = "bare"; static read(o) { return o.#s + ":" + Object.keys(o).join(); } }
var mixed = [];
for (var k = 0; k < 6; k++) mixed.push(Sub.read(new Sub()), Bare.read(new Bare()));
print(mixed.join(" "));
var early = [];
class Early {
  #p = "p";
  static #made = new Early();
  static { early.push(Early.read(Early.#made), Early.read(new Early())); }
  #q = "q";
  static read(o) { return o.#p + o.#q; }
}
early.push(Early.read(new Early()));
print(early.join(" "));
