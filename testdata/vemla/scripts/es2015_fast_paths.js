// The ES2015+ instructions' short paths against their full forms: for-of, spreads and array
// patterns over Arrays while Array.prototype[Symbol.iterator] and %ArrayIteratorPrototype%.next
// are replaced by writes, getters and own properties; object rest over plain and unusual
// sources; spread calls and spread construction (script, built-in and class callees); the
// arguments object's properties; array literals with spreads and holes; generators and async
// functions resumed in turns.
var out = [];
function show(v) {
  if (Array.isArray(v)) return "[" + v.map(show).join(",") + "]";
  if (v && typeof v === "object") {
    return "{" + Reflect.ownKeys(v).map(function (k) { return String(k) + ":" + show(v[k]); }).join(",") + "}";
  }
  return String(v);
}

// --- Array iteration as the iteration protocol changes ----------------------------------------
function iterate(a) {
  var r = [];
  for (var x of a) r.push(x);
  var [p, q = "dq", ...rest] = a;
  return show(r) + " " + show([...a, "end"]) + " " + show([p, q, rest]) + " " + Math.max(...a, -1);
}
var arr = [3, 1, 2];
out.push(iterate(arr));
var values = Array.prototype[Symbol.iterator];
Array.prototype[Symbol.iterator] = function* () { yield "replaced"; yield this.length; };
out.push(iterate(arr));
Array.prototype[Symbol.iterator] = values;
out.push(iterate(arr));
var ArrayIteratorPrototype = Object.getPrototypeOf([][Symbol.iterator]());
var next = ArrayIteratorPrototype.next;
var calls = 0;
ArrayIteratorPrototype.next = function () { calls++; return next.call(this); };
out.push(iterate(arr) + " calls " + calls);
ArrayIteratorPrototype.next = next;
out.push(iterate(arr));
Object.defineProperty(Array.prototype, Symbol.iterator, {
  get: function () { calls++; return values; }, configurable: true
});
out.push(iterate(arr) + " calls " + calls);
Object.defineProperty(Array.prototype, Symbol.iterator, { value: values, writable: true, configurable: true });
out.push(iterate(arr));
var own = [5, 6];
own[Symbol.iterator] = function* () { yield "own"; };
out.push(iterate(own) + " " + iterate([5, 6]));
var other = [7, 8];
Object.setPrototypeOf(other, { __proto__: Array.prototype, [Symbol.iterator]: function* () { yield "proto"; } });
out.push(iterate(other));
delete Array.prototype[Symbol.iterator];
try { iterate(arr); } catch (e) { out.push("no iterator: " + e.constructor.name); }
Array.prototype[Symbol.iterator] = values;
out.push(iterate(arr));
ArrayIteratorPrototype.return = function () { out.push("return called"); return {}; };
for (var x of arr) break;
var [first] = arr;
delete ArrayIteratorPrototype.return;
for (var x of arr) break;
out.push("first " + first);
var holes = [1, , 3];
out.push(show([...holes]) + " " + show([, ...holes, , 9]));
Array.prototype[1] = "inherited";
out.push(show([...holes]));
delete Array.prototype[1];

// --- Object rest ------------------------------------------------------------------------------
function rest(o) {
  var { a, ["b"]: b, ...others } = o;
  return show([a, b, others]);
}
out.push(rest({ a: 1, b: 2, c: 3, d: 4 }));
out.push(rest({ z: 1, 2: "two", a: 3, 1: "one", b: 4 }));
var sym = Symbol("s");
out.push(rest({ a: 1, [sym]: "symbol", c: 2 }));
var hidden = { a: 1, c: 2 };
Object.defineProperty(hidden, "h", { value: "hidden", enumerable: false });
Object.defineProperty(hidden, "g", { get: function () { return "getter"; }, enumerable: true });
out.push(rest(hidden));
var deleted = { a: 1, x: 2, y: 3 };
delete deleted.x;
deleted.x = 4;
out.push(rest(deleted));
out.push(rest(Object.create({ inherited: 1 }, { own: { value: 2, enumerable: true } })));
out.push(rest([9, 8]) + " " + rest("str") + " " + rest(5));
try { rest(null); } catch (e) { out.push("null rest: " + e.constructor.name); }
var many = {};
for (var i = 0; i < 40; i++) many["k" + i] = i;
var { k0, k39, ...middle } = many;
out.push(k0 + " " + k39 + " " + Object.keys(middle).length + " " + middle.k20);
var frozen = Object.freeze({ a: 1, b: 2, c: 3 });
var { ...copied } = frozen;
copied.c = 4;
out.push(show(copied) + " " + Object.isFrozen(copied));

// --- Spread calls and spread construction -----------------------------------------------------
function sum() {
  var s = 0;
  for (var i = 0; i < arguments.length; i++) s += arguments[i];
  return s + "/" + arguments.length;
}
function three(a, b, c = "dc", ...r) { return show([a, b, c, r, this === undefined ? "u" : typeof this]); }
var list = [1, 2, 3, 4];
out.push(sum(...list) + " " + sum(...list, 5, ...list) + " " + sum(...[]));
out.push(three(...list) + " " + three(...[1]) + " " + three.call("x", ...list));
var holder = { m: function (...args) { return this.tag + args.length; }, tag: "holder" };
out.push(holder.m(...list) + " " + holder["m"](...[1, 2]));
function depth(n) { return n === 0 ? 0 : 1 + depth(...[n - 1]); }
out.push(depth(200));
function thrower() { throw new Error("spread " + arguments.length); }
try { thrower(...list); } catch (e) { out.push(e.message); }
function strictThis() { "use strict"; return this; }
out.push(String(strictThis(...list)));
class Point {
  constructor(x, y) { this.x = x; this.y = y; }
}
class Point3 extends Point {
  constructor(...c) { super(...c); this.z = c[2]; }
}
out.push(show(new Point(...[1, 2])) + " " + show(new Point3(...[1, 2, 3])));
function Old(a, b) { this.sum = a + b; }
out.push(new Old(...[4, 5]).sum);
out.push(Math.max(...list) + " " + String.fromCharCode(...[104, 105]) + " " + [].concat(...[[1], [2]]).length);
var bound = sum.bind(null, 100);
out.push(bound(...list));
try { undefined(...list); } catch (e) { out.push("spread callee: " + e.constructor.name); }
function gen() { return arguments.length; }
out.push(gen(...(function* () { yield 1; yield 2; })()));

// --- The arguments object ---------------------------------------------------------------------
function args() { return arguments; }
var a0 = args(1, "b", undefined);
out.push(show(Object.getOwnPropertyNames(a0)) + " " + a0.length + " " + show(Array.from(a0)));
var lengthDesc = Object.getOwnPropertyDescriptor(a0, "length");
out.push(show([lengthDesc.writable, lengthDesc.enumerable, lengthDesc.configurable]));
var iteratorDesc = Object.getOwnPropertyDescriptor(a0, Symbol.iterator);
out.push(show([iteratorDesc.value === values, iteratorDesc.writable, iteratorDesc.enumerable, iteratorDesc.configurable]));
var calleeDesc = Object.getOwnPropertyDescriptor(function () { "use strict"; return arguments; }(), "callee");
out.push(show([typeof calleeDesc.get, calleeDesc.get === calleeDesc.set, calleeDesc.enumerable, calleeDesc.configurable]));
out.push(show(Object.keys(a0)) + " " + JSON.stringify(a0) + " " + show([...a0]));
a0.length = 1;
a0[5] = "five";
out.push(show([...a0]) + " " + Object.keys(a0).length);
out.push(args().length + " " + Object.prototype.toString.call(args()));
function argsAfter(a, b) { return arguments.length + ":" + arguments[0] + arguments[1]; }
out.push(argsAfter(1) + " " + argsAfter(1, 2, 3));

// --- Generators and async functions in turns --------------------------------------------------
function* counter(name, n) {
  for (var i = 0; i < n; i++) {
    try { yield name + i; } finally { if (i === n - 1) out.push(name + " done"); }
  }
}
var g1 = counter("a", 3), g2 = counter("b", 2);
out.push(show([g1.next().value, g2.next().value, g1.next().value, g2.next().value, g2.next().done, g1.next().value]));
out.push(show(g1.return("early")) + " " + show(g1.next()));
function* outer() { for (var v of counter("in", 2)) yield v + "!"; }
out.push(show([...outer()]));
var g3 = counter("t", 5);
g3.next();
try { g3.throw(new Error("into")); } catch (e) { out.push("thrown " + e.message); }
async function waiter(name, n) {
  for (var i = 0; i < n; i++) out.push(name + (await i));
  return name;
}
Promise.all([waiter("x", 3), waiter("y", 2)]).then(function (r) {
  out.push(show(r));
  out.forEach(function (line) { print(line); });
});
