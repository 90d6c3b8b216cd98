// A named function expression's own name is an immutable binding: sloppy writes to it are
// ignored (the assignment still has its value), strict writes throw a TypeError.
function attempt(f) {
  try { return String(f()); } catch (e) { return e.constructor.name + ": " + (e instanceof TypeError ? "type" : e.message); }
}
function kind(v) { return typeof v === "function" ? "function " + v.name : typeof v + " " + String(v); }

// Sloppy writes of every form leave the binding holding the function.
const sloppy = [
  ["plain", function g() { g = 1; return kind(g); }],
  ["value of assignment", function g() { var x = (g = 5); return x + " " + kind(g); }],
  ["chained", function g() { var a, b; a = b = g = 7; return a + " " + b + " " + kind(g); }],
  ["compound", function g() { var x = (g += 1); return typeof x + " " + kind(g); }],
  ["postfix", function g() { var x = g++; return x + " " + kind(g); }],
  ["prefix", function g() { var x = --g; return x + " " + kind(g); }],
  ["logical and", function g() { var x = (g &&= 3); return x + " " + kind(g); }],
  ["logical or", function g() { var x = (g ||= 3); return kind(x) + " " + kind(g); }],
  ["nullish", function g() { var x = (g ??= 3); return kind(x) + " " + kind(g); }],
  ["arrow", function g() { (() => { g = 1; })(); return kind(g); }],
  ["arrow value", function g() { return (() => (g = 2))() + " " + kind(g); }],
  ["nested function", function g() { (function () { g = 1; })(); return kind(g); }],
  ["direct eval", function g() { eval("g = 1"); return kind(g); }],
  ["direct eval value", function g() { return eval("g = 4") + " " + kind(g); }],
  ["array pattern", function g() { [g] = [1]; return kind(g); }],
  ["object pattern", function g() { ({ g } = { g: 2 }); ({ a: g } = { a: 3 }); return kind(g); }],
  ["for-in", function g() { for (g in { a: 1 }); return kind(g); }],
  ["for-of", function g() { for (g of [1, 2]); return kind(g); }],
  ["with miss", function g() { with ({}) { g = 3; } return kind(g); }],
  ["delete", function g() { return delete g + " " + kind(g); }],
  ["loop", function g() { for (var i = 0; i < 3; i++) g = i; return kind(g); }],
];
for (const [name, f] of sloppy) print(name + ":", attempt(f));

// Generators and async functions behave the same way.
const gen = function* g() { g = 1; yield kind(g); (() => { g = 2; })(); yield kind(g); };
print("generator:", [...gen()].join(", "));
const agen = async function* g() { g = 1; yield kind(g); };
agen().next().then((r) => print("async generator:", r.value));
const af = async function g() { g = 1; await null; eval("g = 2"); return kind(g); };
af().then((v) => print("async function:", v));
const aarrow = async function g() { await (async () => { g = 3; })(); return kind(g); };
aarrow().then((v) => print("async function arrow:", v));

// Strict code throws, whether the function or only the writer is strict.
const strict = [
  ["strict body", function g() { "use strict"; g = 1; }],
  ["strict body compound", function g() { "use strict"; g += 1; }],
  ["strict body update", function g() { "use strict"; g++; }],
  ["strict arrow", function g() { (() => { "use strict"; g = 1; })(); }],
  ["strict nested", function g() { (function () { "use strict"; g = 1; })(); }],
  ["strict eval", function g() { eval("'use strict'; g = 1"); }],
  ["strict pattern", function g() { "use strict"; [g] = [1]; }],
  ["strict for-of", function g() { "use strict"; for (g of [1]); }],
];
for (const [name, f] of strict) print(name + ":", attempt(f));
print("strict generator:", attempt(() => (function* g() { "use strict"; g = 1; })().next()));

// A var, parameter or inner function of the same name shadows the own name and is writable.
print("var shadow:", attempt(function g() { var g = 1; g = 2; return kind(g); }));
print("param shadow:", attempt(function g(g) { g = 3; return kind(g); }));
print("inner function shadow:", attempt(function g() { function g() {} g = 4; return kind(g); }));
print("let shadow:", attempt(function g() { { let g = 1; g = 5; return kind(g); } }));
// The outer binding that received the function is untouched by the inner write.
var outer = function inner() { inner = 0; return kind(inner); };
print("outer:", outer(), kind(outer));
// A function declaration's name is an ordinary writable binding.
function decl() { decl = 9; return kind(decl); }
print("declaration:", decl(), kind(decl));
