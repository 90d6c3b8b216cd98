// The field initialisers of a derived class run when super() returns: this is bound first, the
// super call answers the object, an initialiser that throws is caught around super(), a second
// super() throws after the fields exist, and deep chains of classes whose initialisers construct
// further instances (each on a frame of its own) keep their order.
var out = [];
var quiet = false;
function log() { if (!quiet) out.push(Array.prototype.join.call(arguments, " ")); }
class Base { constructor(x) { this.x = x; log("base", x); } }
class D extends Base {
  y = this.x + 1;
  #p = 5;
  z = () => this.#p;
  constructor(x) { var r = super(x); this.same = r === this; log("after super", this.y); }
}
var d = new D(3);
log("d", d.x, d.y, d.z(), d.same, Object.keys(d).join());
class E extends Base {
  w = (() => { throw new Error("init " + this.x); })();
  constructor(x) { try { super(x); } catch (e) { log("caught", e.message, this.x); } }
}
log("e", new E(1).w);
class F extends Base { a = log("field a"); constructor() { super(1); super(2); } }
try { new F(); } catch (e) { log("twice", e.constructor.name); }
class G extends D { g = this.y * 10; }
var g = new G(4);
log("g", g.x, g.y, g.g, g.z(), g.same);
class H extends Base { h = new.target; k = eval("this.x"); constructor() { super(9); } }
var h = new H();
log("h", h.h, h.k);
class I extends Base { i = 1; constructor() { return (super(2), { other: true }); } }
log("i", JSON.stringify(new I()));
log("reflect", Reflect.construct(D, [7], G).g, Reflect.construct(G, [7]).g);
function deep(n) { class L extends Base { l = n > 0 ? deep(n - 1).l + 1 : 0; } return new L(n); }
log("deep", deep(40).l);
class Counter extends Base { static made = 0; n = ++Counter.made; }
class Arrowed extends Base { constructor() { const make = () => super(5); make(); this.t = this.x; } f = this.x * 2; }
log("arrow super", new Arrowed().f, new Arrowed().t);
var s = 0;
quiet = true;
for (var i = 0; i < 500; i++) s += new G(i).g + new Counter(i).n;
quiet = false;
log("loop", s, Counter.made);
for (var line of out) print(line);
