// Array methods that write elements and the length through [[Set]]: splice, reverse, fill,
// copyWithin, unshift, shift and sort over holes, with setters and integer keys on the prototype
// chain, a non-writable length, sealed and frozen arrays, and arrays used as prototypes.
function show(a) {
  var s = "";
  for (var i = 0; i < a.length; i++) s += (i in a ? (a.hasOwnProperty(i) ? String(a[i]) : "^" + String(a[i])) : "_") + ",";
  return "[" + s + "] len " + a.length;
}
function attempt(name, f) {
  try { print(name, f()); } catch (e) { print(name, "threw", e.name); }
}
var log = "";
function withSetters(f) {
  Object.defineProperty(Array.prototype, 1, { set: function (v) { log += "set1(" + v + ")"; }, get: function () { return "p1"; }, configurable: true });
  Object.defineProperty(Object.prototype, 4, { set: function (v) { log += "set4(" + v + ")"; }, configurable: true });
  log = "";
  try { return f() + " " + log; } finally { delete Array.prototype[1]; delete Object.prototype[4]; }
}
attempt("splice plain", function () { var a = [0, 1, 2, 3, 4, 5]; var r = a.splice(2, 1, "x", "y"); return show(a) + " " + show(r); });
attempt("splice grow holes", function () { var a = [0, , 2, , 4]; a.splice(1, 0, "a", "b", "c"); return show(a); });
attempt("splice shrink holes", function () { var a = [0, , 2, , 4, , 6]; a.splice(0, 3); return show(a); });
attempt("splice setters", function () { return withSetters(function () { var a = [0, , 2, 3]; a.splice(0, 0, "x"); return show(a); }); });
attempt("splice setters shrink", function () { return withSetters(function () { var a = [0, 1, , 3, , 5, 6]; a.splice(0, 2); return show(a); }); });
attempt("splice fixed length", function () { var a = [1, 2, 3]; Object.defineProperty(a, "length", { writable: false }); return a.splice(0, 1); });
attempt("splice fixed length insert", function () { var a = [1, 2, 3]; Object.defineProperty(a, "length", { writable: false }); a.splice(1, 0, 9); return show(a); });
attempt("splice sealed", function () { var a = Object.seal([1, 2, 3]); a.splice(1, 1); return show(a); });
attempt("splice frozen", function () { var a = Object.freeze([1, 2, 3]); a.splice(0, 0, 1); return show(a); });
attempt("splice non-extensible", function () { var a = Object.preventExtensions([1, 2, 3]); a.splice(3, 0, 4); return show(a); });
attempt("splice non-extensible inside", function () { var a = Object.preventExtensions([1, 2, 3]); a.splice(0, 1, 7); return show(a); });
attempt("splice array as prototype", function () { var a = [1, , 3]; var o = Object.create(a); a.splice(0, 0, 0); return show(a) + " " + o[1]; });
attempt("reverse holes", function () { var a = [0, , 2, , , 5]; a.reverse(); return show(a); });
attempt("reverse setters", function () { return withSetters(function () { var a = [0, , 2, 3, , 5]; a.reverse(); return show(a); }); });
attempt("fill setters", function () { return withSetters(function () { var a = [0, , 2, , 4]; a.fill(9, 1); return show(a); }); });
attempt("copyWithin holes", function () { var a = [0, , 2, 3, , 5]; a.copyWithin(0, 2); return show(a); });
attempt("copyWithin setters", function () { return withSetters(function () { var a = [0, 1, 2, , , 5]; a.copyWithin(1, 3); return show(a); }); });
attempt("unshift holes", function () { var a = [, 1, , 3]; a.unshift("u"); return show(a); });
attempt("unshift setters", function () { return withSetters(function () { var a = [0, , 2]; a.unshift("u", "v"); return show(a); }); });
attempt("shift holes", function () { var a = [0, , 2, , 4]; var x = a.shift(); return x + " " + show(a); });
attempt("shift setters", function () { return withSetters(function () { var a = [0, 1, , 3, 4, , 6]; a.shift(); return show(a); }); });
attempt("sort holes", function () { var a = [3, , 1, undefined, 2, , 0]; a.sort(); return show(a); });
attempt("sort setters", function () { return withSetters(function () { var a = [3, , 1, , 0]; a.sort(); return show(a); }); });
attempt("length shrink", function () { var a = [1, 2, 3, 4]; a.length = 2; a.length = 4; return show(a); });
attempt("pop fixed length", function () { var a = [1, 2]; Object.defineProperty(a, "length", { writable: false }); a.pop(); return show(a); });
attempt("push past setter", function () { return withSetters(function () { var a = [0]; a.push("p"); return show(a); }); });
attempt("splice after many", function () { var a = []; for (var i = 0; i < 40; i++) a.push(i); for (var r = 0; r < 30; r++) a.splice(r % 7, 2, r, r + 1, r + 2); return a.length + " " + a.join("|"); });
