// Generates the interpreter's ES2015+ differential cases: destructuring, spread, for-in and
// for-of, classes with private fields and methods, tagged templates, generators and classes with
// super calls, default constructors and static blocks, each a one-line script
// that uses only built-ins the engine has (no Object.keys, no Array methods, no Symbol()),
// run once with node 20 and written with node's answers to es2015_cases.txt as
// "source<TAB>answer" (the harness's text form, or "Uncaught <Kind>").
// Run: node gen_es2015.js > es2015_cases.txt
'use strict';
const { answer } = require('./case_text.js');

// A string of every element of an array-like, for answers that are arrays.
const J = 'function j(a) { var s = ""; for (var i = 0; i < a.length; i++) s += (i ? "," : "") + a[i]; return s; } ';
// An iterable over 0..n-1 that logs next and return calls.
const IT = 'var log = ""; function it(n) { var i = 0; var o = { next: function () { log += "n"; ' +
  'return i < n ? { value: i++, done: false } : { value: undefined, done: true }; }, ' +
  'return: function () { log += "r"; return {}; } }; var w = {}; w[Symbol.iterator] = function () { return o; }; return w; } ';

const cases = [];
const values = ['[]', '[1]', '[1, 2]', '[1, 2, 3]', '[, 2]', '[1, , 3]', '"ab"', '"\\u00e9x"', 'it(0)', 'it(1)', 'it(2)', 'it(4)',
  'null', 'undefined', '5', '{}', '{ a: 1 }'];
const arrayPatterns = ['[a]', '[a, b]', '[, b]', '[a, ...r]', '[a = 9, b = 8]', '[[a], b]', '[a, [b, ...r]]', '[...r]', '[a, , c]'];
for (const p of arrayPatterns) {
  for (const v of values) {
    cases.push(`${J}${IT}var a, b, c, r; var ${p} = ${v}; j([a, b, c]) + "|" + (r ? j(r) : "-") + "|" + log`);
  }
}
const objects = ['{}', '{ a: 1 }', '{ a: 1, b: 2, c: 3 }', '{ b: { c: 4 } }', '"str"', '[7, 8]', 'null', '5', '{ get a() { return "g"; } }'];
const objectPatterns = ['{ a }', '{ a, b }', '{ a: x, ...r }', '{ a = 5, b: { c } = { c: 6 } }', '{ 0: x, length }', '{ ["a"]: x, b = x }',
  '{ a, ...r }'];
for (const p of objectPatterns) {
  for (const v of objects) {
    cases.push(`var a, b, c, x, r, length; var ${p} = ${v}; "" + a + b + c + x + length + "|" + (r ? JSON_LESS(r) : "-")`
      .replace('JSON_LESS(r)', '(function () { var s = ""; for (var k in r) s += k + "=" + r[k] + ";"; return s; })()'));
  }
}
const spreads = ['[...[]]', '[...[1, 2], 3]', '[0, ...[1, , 3]]', '[..."ab"]', '[...it(3), 9]', '[...[...[1]]]'];
for (const s of spreads) cases.push(`${J}${IT}var a = ${s}; j(a) + ":" + a.length + ":" + log`);
const objectSpreads = ['{ ...{} }', '{ ...{ a: 1 }, b: 2 }', '{ a: 1, ...{ a: 2 } }', '{ ..."hi" }', '{ ...null, ...undefined }', '{ ...[5, 6] }'];
for (const s of objectSpreads)
  cases.push(`var o = ${s}; var t = ""; for (var k in o) t += k + "=" + o[k] + ";"; t`);
const callSpreads = ['f(...[1, 2, 3])', 'f(0, ...[], 1)', 'f(..."xyz")', 'f(...it(3))'];
for (const s of callSpreads)
  cases.push(`${IT}function f() { var t = ""; for (var i = 0; i < arguments.length; i++) t += arguments[i]; return t + arguments.length; } ${s}`);
const forIns = ['{ b: 1, a: 2, 1: 3, 0: 4 }', '[3, , 5]', '"abc"', '5', 'null', '{ x: 1, y: { z: 2 } }'];
for (const s of forIns) cases.push(`var t = ""; for (var k in ${s}) t += k + ","; t`);
cases.push('var p = { a: 1, b: 2 }; var o = { c: 3, a: 4 }; Reflect.setPrototypeOf(o, p); var t = ""; for (var k in o) t += k; t');
cases.push('var o = { a: 1, b: 2, c: 3 }; var t = ""; for (var k in o) { t += k; delete o.c; } t');
cases.push('var o = { a: 1 }; var t = ""; for (var k in o) { t += k; o.b = 2; } t');
const forOfs = ['[1, 2, 3]', '"h\\u00e9"', 'it(3)', '[]', '[, 1]'];
for (const s of forOfs) {
  cases.push(`${IT}var t = ""; for (var x of ${s}) t += x; t + log`);
  cases.push(`${IT}var t = ""; for (const x of ${s}) { t += x; break; } t + log`);
  cases.push(`${IT}var t = ""; try { for (let x of ${s}) { t += x; throw "e"; } } catch (e) { t += e; } t + log`);
}
cases.push(`${IT}function f() { for (var x of it(5)) if (x == 2) return x; } f() + log`);
cases.push(`${IT}var t = ""; for (var [a, b] of [[1, 2], [3, 4]]) t += a + b; t`);
cases.push(`${IT}var t = ""; for (var { a, b = 1 } of [{ a: 1 }, { a: 2, b: 3 }]) t += a + b; t`);
const functions = ['function f(a, b = a * 2) { return a + b; } f(1)', 'function f(a, ...r) { return r.length + a; } f(1, 2, 3)',
  'function f({ a, b } = { a: 1, b: 2 }) { return a + b; } f()', 'function f([a, b]) { return a * b; } f([3, 4])',
  'var f = (a = 1, { b } = { b: 2 }) => a + b; f()', 'function f() { return arguments.length; } f(1, 2, 3)',
  'function f(a) { a = 9; return arguments[0]; } f(1)', 'function f() { return arguments[1]; } f("x", "y")',
  'function f(a, b) { "use strict"; arguments[0] = 5; return a; } f(1)'];
for (const s of functions) cases.push(s);
// Class declarations inside a function (the class is a binding of the function's scope).
const classes = [
  ['class A { #x = 1; constructor() {} get() { return this.#x; } }', 'new A().get()'],
  ['class A { #x = 1; constructor() {} inc() { return ++this.#x; } } var a = new A(); a.inc();', 'a.inc()'],
  ['class A { #x; constructor(v) { this.#x = v; } static has(o) { return #x in o; } }', 'A.has(new A(1)) + ":" + A.has({})'],
  ['class A { #m() { return "m"; } constructor() {} call() { return this.#m(); } }', 'new A().call()'],
  ['class A { get #g() { return 2; } constructor() {} read() { return this.#g; } }', 'new A().read()'],
  ['class A { #x = 1; constructor() {} static read(o) { return o.#x; } }', 'A.read({})'],
  ['class A { constructor(a) { this.a = a; } get d() { return this.a * 2; } static s() { return "s"; } }', 'new A(4).d + A.s()'],
  ['class A { constructor() {} }', 'typeof A + A.name'],
  ['class A { constructor() {} }', 'A()'],
  ['function mk() { return class { #p; constructor() {} static has(o) { return #p in o; } }; } var A = mk(), B = mk();', 'A.has(new B())'],
  ['class A { y = 2; #x = 3; constructor() {} sum() { return this.y + this.#x; } }', 'new A().sum()'],
  ['class A { #a = 1; #b = 2; constructor() {} swap() { [this.#a, this.#b] = [this.#b, this.#a]; return this.#a * 10 + this.#b; } }', 'new A().swap()'],
];
for (const [decl, expr] of classes) cases.push(`(function () { ${decl} return ${expr}; })()`);

const tags = ['t`a${1}b${2}c`', 't`\\u00e9${"x"}`', 't``', 't`${1}${2}`', 'raw`a\\nb`', 'same() === same()'];
for (const s of tags)
  cases.push('function t(s) { var o = s.length + ":"; for (var i = 0; i < s.length; i++) o += s[i] + "|"; ' +
    'for (var i = 1; i < arguments.length; i++) o += arguments[i] + ";"; return o; } ' +
    'function raw(s) { return s.raw[0]; } function id(s) { return s; } function same() { return id`x`; } ' + s);

// Generators (next, return and throw in each state, yield*, iteration over generators) and
// classes with super calls, super properties, default constructors, fields and static blocks.
const S = 'function steps(it, n) { var s = ""; for (var i = 0; i < n; i++) { var r = it.next(i); s += r.value + "/" + r.done + " "; } return s; } ';
const generators = [
  'function* g() { yield 1; yield 2; return 3; } steps(g(), 4)',
  'function* g() { var a = yield 1; var b = yield a + 1; return a * b; } steps(g(), 4)',
  'function* g(n) { for (var i = 0; i < n; i++) yield i * i; } j([...g(5)])',
  'function* g() { yield 1; yield 2; yield 3; } var [a, , b] = g(); a + b',
  'function* g() { yield 1; yield 2; yield 3; } var [a, ...r] = g(); a + ":" + j(r)',
  'function* g() { yield 1; yield 2; } var t = 0; for (var x of g()) t += x; t',
  'function* g(a, b) { yield a; yield b; } function f(x, y) { return x * y; } f(...g(6, 7))',
  'var t = ""; function* g() { try { yield 1; yield 2; } finally { t += "f"; } } for (var x of g()) { t += x; break; } t',
  'var t = ""; function* g() { try { yield 1; } finally { t += "f"; } } var it = g(); it.next(); var r = it.return(5); t + r.value + r.done',
  'var t = ""; function* g() { t += "ran"; yield 1; } var it = g(); var r = it.return(5); t + r.value + r.done + it.next().done',
  'function* g() { try { yield 1; } finally { yield 2; } } var it = g(); it.next(); var a = it.return(9); var b = it.next(); a.value + "/" + a.done + " " + b.value + "/" + b.done',
  'function* g() { try { yield 1; } finally { return 4; } } var it = g(); it.next(); it.return(9).value',
  'function* g() { try { yield 1; } catch (e) { yield "c" + e; } } var it = g(); it.next(); it.throw("x").value + it.next().done',
  'function* g() { yield 1; } var it = g(); it.next(); var t; try { it.throw("x"); } catch (e) { t = e; } t + it.next().done',
  'var ran = false; function* g() { ran = true; yield 1; } var it = g(); var t; try { it.throw("x"); } catch (e) { t = e; } t + ran',
  'function* inner() { var x = yield 1; return x * 2; } function* outer() { var r = yield* inner(); yield r; } var it = outer(); it.next(); it.next(21).value',
  'var t = ""; function* inner() { try { yield 1; } finally { t += "i"; } } function* outer() { try { yield* inner(); } finally { t += "o"; } } var it = outer(); it.next(); it.return(7).value + t',
  'function* inner() { try { yield 1; } catch (e) { yield "in" + e; } } function* outer() { yield* inner(); } var it = outer(); it.next(); it.throw("x").value',
  'function* g() { yield* [1, 2]; yield* [3]; } j([...g()])',
  'var it; function* g() { try { it.next(); } catch (e) { yield e.name; } } it = g(); it.next().value',
  'function* g() {} Reflect.getPrototypeOf(g()) === g.prototype',
  'function* g() {} var t; try { new g(); } catch (e) { t = e.name; } t',
  'var o = { *m() { yield this.v; }, v: 4 }; o.m().next().value',
  'function* nat() { var i = 0; for (;;) yield i++; } var t = 0; for (var x of nat()) { if (x > 100) break; t += x; } t',
  'function* g() { var x = 0; while (true) { var y = yield x; if (y === undefined) return "end"; x += y; } } var it = g(); it.next(); it.next(2); it.next(3).value + it.next().value',
];
for (const s of generators) cases.push(`${J}${S}${s}`);
const superClasses = [
  ['class A { constructor(x) { this.x = x; } m() { return "A" + this.x; } } class B extends A { constructor(x) { super(x * 2); } m() { return "B" + super.m(); } }', 'new B(3).m()'],
  ['class A { static s() { return "sA"; } constructor() {} } class B extends A { static s() { return "sB" + super.s(); } constructor() { super(); } }', 'B.s()'],
  ['class A { constructor() {} } class B extends A { constructor() { this.x = 1; super(); } }', 'new B()'],
  ['class A { constructor() {} } class B extends A { constructor() { super(); super(); } }', 'new B()'],
  ['class A { constructor() { this.seen = this.f; } } class B extends A { f = 5; constructor() { super(); } }', 'new B().seen + ":" + new B().f'],
  ['class A {}', 'typeof new A() + A.length + A.name'],
  ['class A { constructor(a, b) { this.s = a + b; } } class B extends A {}', 'new B(2, 3).s'],
  ['class A { x = 1; #y = 2; get y() { return this.#y; } }', 'new A().x + new A().y'],
  ['class A { constructor() {} } class B extends A { z = 9; }', 'new B().z'],
  ['class B extends null {}', 'new B()'],
  ['var t = ""; class C { static x = 1; static { t += this.x; } static y = this.x + 1; }', 't + C.y'],
  ['class C { static #n = 3; static { C.read = () => C.#n; } }', 'C.read()'],
  ['class C { static { var t = typeof new.target; C.t = t; } }', 'C.t'],
  ['var o = { __proto__: { get w() { return this.n; } }, n: "o", r() { return super.w; } };', 'o.r()'],
  ['class A { k() { return "k"; } } class B extends A { m() { var key = "k"; return (() => super[key]())(); } }', 'new B().m()'],
  ['class A { constructor(...r) { this.n = r.length; } } class B extends A { constructor(...r) { super(...r); } }', 'new B(1, 2, 3).n'],
  ['class A {} class B extends A { constructor() { super(); } } Reflect.setPrototypeOf(B, function () {}); var b = new B();', 'b instanceof A'],
];
for (const [decl, expr] of superClasses) cases.push(`${J}(function () { ${decl} return ${expr}; })()`);

let out = '';
for (const c of cases) {
  const a = answer(c);
  if (a === null) continue;
  out += c + '\t' + a + '\n';
}
process.stdout.write(out);
