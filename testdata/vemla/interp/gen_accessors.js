// Generates the interpreter's differential cases for accessor calls and super calls: getters and
// setters (own, inherited, class, defineProperty, strict and sloppy, throwing, recursive, native,
// generator and arrow functions) read and written through every form of property access, and
// derived constructors calling super() (this before and after, twice, return overrides, fields,
// new.target, arrows, function-style bases, thrown errors), each a one-line script run once with
// node 20 and written with node's answers to accessors_cases.txt as "source<TAB>answer" (the
// harness's text form, or "Uncaught <Kind>").
// Run: node gen_accessors.js > accessors_cases.txt
'use strict';
const { answer } = require('./case_text.js');

// Objects with a property v behind accessors; k is where the setters store.
const definitions = [
  'var o = { k: 1, get v() { return this.k; }, set v(x) { this.k = x * 2; } };',
  'var o = { k: 1 }; Object.defineProperty(o, "v", { get: function () { return this.k + 10; }, set: function (x) { this.k = x; return 99; } });',
  'class C { constructor() { this.k = 3; } get v() { return this.k * 3; } set v(x) { this.k = x + 1; } } var o = new C();',
  'var p = { get v() { return this === o ? this.k : -1; }, set v(x) { this.k = [x, this === o][1] ? x : -x; } }; var o = Object.create(p); o.k = 4;',
  'var o = { k: 2 }; Object.defineProperty(o, "v", { get: function () { "use strict"; return typeof this + this.k; }, set: function (x) { "use strict"; this.k = x; } });',
  'var o = { k: 0, get v() { throw new RangeError("get"); }, set v(x) { throw new TypeError("set"); } };',
  'var o = { k: 5, get v() { return arguments.length + this.k; }, set v(x) { this.k = arguments.length * 100 + x; } };',
  'var self = this; var o = { k: 6 }; Object.defineProperty(o, "v", { get: () => this === self, set: (x) => { o.k = x; } });',
  'var o = { k: 7 }; Object.defineProperty(o, "v", { get: Object.prototype.valueOf, set: Object.prototype.hasOwnProperty });',
  'var o = { k: 8 }; Object.defineProperty(o, "v", { get: function* () { yield this.k; } });',
  'var o = { k: 9, get v() { return this.v; }, set v(x) { this.v = x; } };',
  'var o = { k: 1, get v() { return this.k; } };',
  'var o = { k: 1, set v(x) { this.k = x; } };',
  'class B { get v() { return "B" + this.k; } set v(x) { this.k = "b" + x; } } class C extends B { get v() { return "C" + super.v; } set v(x) { super.v = x + "c"; } } var o = new C(); o.k = 0;',
  'var o = { k: 1, get v() { var t = 0; for (var i = 0; i < 3; i++) t += this.k; return t; }, set v(x) { try { throw x; } catch (e) { this.k = e; } } };',
];
const uses = [
  'o.v',
  'o.v + o.v',
  '[o.v, o.v].length + ":" + [o.v][0]',
  '(o.v = 5)',
  'o.v = 5; o.k',
  'o.v += 3; o.k',
  'o.v++; o.k',
  'var r = o.v++; r',
  'typeof o.v',
  'try { o.v; "read" } catch (e) { e.name + ":" + e.message }',
  'try { o.v = 1; "written:" + o.k } catch (e) { e.name + ":" + e.message }',
  'var s = 0; for (var i = 0; i < 50; i++) { o.v = i; s += o.v; } s',
  '(function () { "use strict"; try { o.v = 1; return "ok:" + o.k; } catch (e) { return e.name; } })()',
  'function* g() { yield o.v; o.v = 4; yield o.v; } var it = g(); var a = it.next().value; a + ":" + it.next().value',
  'var x = o; var r = (x.v = x.v = 7); r + ":" + o.k',
  'var f = function () { return o.v; }; f() === f()',
  'var q = { o: o }; q.o.v',
  'o["v"] + ":" + (o["v"] = 2) + ":" + o.k',
  'var n = 0; function h() { n++; return o; } h().v = 3; h().v += 1; n + ":" + o.k',
  'var log = []; try { log[log.length] = o.v; log[log.length] = "after"; } catch (e) { log[log.length] = "caught"; } log.length + ":" + log[log.length - 1]',
];

const cases = [];
for (const d of definitions) for (const u of uses) cases.push(d + ' ' + u);

// Derived constructors and super calls.
const supers = [
  'class A { constructor(x) { this.x = x; } } class B extends A { constructor(x) { super(x + 1); this.y = this.x * 2; } } var b = new B(1); b.x + ":" + b.y',
  'class A { constructor() { this.a = 1; } } class B extends A { constructor() { super(); super(); } } new B()',
  'class A { constructor() { this.a = 1; } } class B extends A { constructor() { super(); try { super(); } catch (e) { this.e = e.name; } } } var b = new B(); b.a + ":" + b.e',
  'class A { constructor() { this.a = 1; } } class B extends A { constructor() { this.b = 2; super(); } } new B()',
  'class A { constructor() { this.a = 1; } } class B extends A { constructor() { try { this.b = 2; } catch (e) { super(); this.e = e.name; } } } var b = new B(); b.a + ":" + b.e',
  'class A { constructor() { return { z: 1 }; } } class B extends A { constructor() { super(); this.w = 2; } } var b = new B(); b.z + ":" + b.w + ":" + (b instanceof B)',
  'class A { constructor() { this.a = 1; return 5; } } class B extends A { constructor() { super(); } } var b = new B(); b.a + ":" + (b instanceof B)',
  'class A { constructor() { this.a = 1; } } class B extends A { constructor() { super(); return 1; } } new B()',
  'class A { constructor() { this.a = 1; } } class B extends A { constructor() { super(); return { o: 1 }; } } new B().o',
  'class A { constructor() { this.a = 1; } } class B extends A { constructor() { return undefined; } } new B()',
  'class A { constructor() { this.a = 1; } } class B extends A { constructor() { return { x: 3 }; } } new B().x',
  'class A { constructor() { this.a = 2; } } class B extends A { f = this.a + 1; constructor() { super(); this.g = this.f * 10; } } var b = new B(); b.f + ":" + b.g',
  'var n = 0; class A { constructor() { this.a = 2; } } class B extends A { f = ++n; constructor() { super(); try { super(); } catch (e) {} } } var b = new B(); b.f + ":" + n',
  'class A { constructor() { this.nt = new.target; } } class B extends A { constructor() { super(); } } var b = new B(); (b.nt === B) + ":" + (Object.getPrototypeOf(b) === B.prototype)',
  'class A { constructor() { this.a = 1; } } class B extends A { constructor() { var f = () => super(); f(); this.b = 2; } } var b = new B(); b.a + b.b',
  'class A { constructor() { this.a = 1; } } class B extends A { constructor() { var f = () => super(); f(); f(); } } new B()',
  'function F(x) { this.x = x; } F.prototype.m = function () { return this.x * 3; }; class B extends F { constructor() { super(4); } } new B().m()',
  'class A { constructor(a, b) { this.s = a + b; } } class B extends A { constructor() { super(...[1, 2]); } } new B().s',
  'class A { constructor() { this.l = arguments.length; } } class B extends A { constructor() { super(1, 2, 3); } } new B().l',
  'class A { constructor() { throw new TypeError("base"); } } class B extends A { constructor() { try { super(); } catch (e) { this.e = 1; } } } new B()',
  'class A { constructor() { throw new TypeError("base"); } } class B extends A { constructor() { try { super(); } catch (e) { return { e: e.message }; } } } new B().e',
  'class A { constructor() { this.a = 1; } } class B extends A { constructor() { super(); } } class C extends B { constructor() { super(); this.c = 3; } } var c = new C(); c.a + c.c + ":" + (c instanceof A)',
  'class A { } class B extends A { } class C extends B { constructor() { super(); this.c = 1; } } new C().c',
  'class A { constructor() { this.a = 1; } } class B extends A { constructor() { super(); } } class D { } var r = Reflect.construct(B, [], D); (Object.getPrototypeOf(r) === D.prototype) + ":" + r.a',
  'class A { constructor() { this.a = 1; } } class B extends A { constructor() { super(); } } Object.setPrototypeOf(B, function () { this.q = 2; }); var b = new B(); b.q + ":" + b.a',
  'class A { constructor() { this.a = 1; } } class B extends A { constructor() { super(); } } Object.setPrototypeOf(B, null); new B()',
  'class A { constructor() { this.a = 1; } } class B extends A { constructor() { super(); } } Object.setPrototypeOf(B, () => 1); new B()',
  'class A { constructor() { this.a = 1; } m() { return "A" + this.a; } } class B extends A { constructor() { super(); } m() { return "B" + super.m(); } } new B().m()',
  'class A { m() { return this.k; } } class B extends A { m() { return super.m() + 1; } } var b = new B(); b.k = 4; var s = 0; for (var i = 0; i < 30; i++) s += b.m(); s',
  'class A { static s() { return this.n; } } class B extends A { static s() { return super.s() * 2; } } B.n = 21; B.s()',
  'var d = 0; class A { constructor() { d++; if (d < 5) new B(); } } class B extends A { constructor() { super(); } } new B(); d',
  'class A { constructor() { this.a = 1; } } class B extends A { constructor() { super(); } } var s = 0; for (var i = 0; i < 200; i++) s += new B().a; s',
  'function* g() { class A { constructor() { this.a = 1; } } class B extends A { constructor() { super(); } } yield new B().a; yield new B().a + 1; } var it = g(); it.next().value + it.next().value',
  'class A { constructor() { this.t = typeof this; } } class B extends A { constructor() { "use strict"; super(); } } new B().t',
  'class A { constructor() { this.a = this instanceof B; } } class B extends A { constructor() { super(); } } new B().a',
  'class A { constructor() { return 1; } } class B extends A { constructor() { super(); this.b = 1; } } var b = new B(); b.b + ":" + (b instanceof A)',
  'class A { constructor() { this.x = 1; } } class B extends A { x = 5; constructor() { super(); } } new B().x',
  'class A { x = 1; constructor() { this.y = this.x + 1; } } class B extends A { z = this.y + 1; constructor() { super(); } } var b = new B(); b.x + ":" + b.y + ":" + b.z',
  'var o = { get v() { return new.target === undefined; } }; o.v',
  'class A { constructor() { this.a = 1; } } class B extends A { constructor() { var r = super(); this.same = r === this; } } new B().same',
];
for (const s of supers) cases.push(s);

for (const src of cases) {
  const a = answer(src);
  if (a === null) continue;
  process.stdout.write(src + '\t' + a + '\n');
}
