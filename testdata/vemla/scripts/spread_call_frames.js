// Spread calls of script functions: the callee's frame over the spread arguments (fewer, as
// many and more than its parameters, none at all), methods called on their receiver, sloppy
// and strict this, callees that need an arguments object or an environment, recursion through
// spread calls, a throw caught by the caller (whose stack must be as before the call), and
// spread calls inside expressions whose operands wait on the stack.
function sum3(a, b, c) { return [a, b, c].join("/"); }
function count() { return arguments.length; }
function sloppyThis() { return typeof this; }
function strictThis() { "use strict"; return this === undefined ? "undefined" : typeof this; }
function closure(a) { return () => a; }
function rec(n, ...rest) { return n <= 0 ? rest.length : rec(...[n - 1, n, ...rest]); }
function thrower(x) { throw new Error("t" + x); }
var o = { k: 5, m(a, b) { return this.k + a + b; } };
var out = [];
for (var i = 0; i < 40; i++) {
  var args = i % 4 === 0 ? [] : i % 4 === 1 ? [1] : i % 4 === 2 ? [1, 2, 3] : [1, 2, 3, 4, 5];
  var line = sum3(...args) + "|" + count(...args) + "|" + o.m(...args.concat([1, 1])) + "|" + closure(...args)();
  var caught;
  try { caught = 10 + thrower(...args); } catch (e) { caught = e.message; }
  var mixed = 100 + sum3(...args, "x").length * 2 + count(...args, ...args);
  if (i < 8) out.push(line + "|" + caught + "|" + mixed);
}
print(out.join(" "));
print(sloppyThis(...[]), strictThis(...[1]), rec(...[30]), [1, 2].map((x) => sum3(...[x, x])).join(","));
