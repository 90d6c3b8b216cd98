// A repeated eval text runs a kept body. The body never carries what one run resolved into
// another run that starts from different environments: not a nested run of the same text
// through a function the body calls, not a run from a function after runs from the top level.
var a = "global";
var n = 0;
var T = "(n++ === 1 ? g() : '') + a";
function g() { return eval(T); }
function f() { var a = "local"; var first = eval(T); var second = eval(T); return first + "|" + second; }
print(f());

// The same text from the top level, from a function with its own binding, from the top level.
var S = "a + '!'";
var out = [];
for (var i = 0; i < 3; i++) out.push(eval(S));
(function () { var a = "inner"; for (var j = 0; j < 3; j++) out.push(eval(S)); })();
for (var k = 0; k < 3; k++) out.push(eval(S));
print(out.join(","));

// Top-level runs see a global made, shadowed by a later let-free var change, and deleted.
var U = "typeof made === 'undefined' ? 'none' : made";
var seen = [];
for (var m = 0; m < 6; m++) {
  if (m === 2) globalThis.made = "yes";
  if (m === 3) made = "changed";
  if (m === 4) delete globalThis.made;
  seen.push(eval(U));
}
print(seen.join(","));

// Indirect evals always start at the global environment, also when called from a function.
var indirect = eval;
var V = "a + n";
(function () { var a = "local"; var n = -1; print(indirect(V), indirect(V), eval(V), indirect(V)); })();

// A body that recurses into itself through a function with a shadowing binding.
var depth = 0;
var W = "depth++ < 2 ? (function () { var a = 'level' + depth; return eval(W); })() + ':' + a : a";
print(eval(W), eval(W));
