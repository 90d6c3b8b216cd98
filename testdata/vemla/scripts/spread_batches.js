// Spreads of Arrays into array literals and argument lists, whose data elements move in batches:
// holes read through the prototype, accessor elements that grow, shrink or throw midway, lengths
// around the batch size of 256, argument lists at their limit, and sources whose
// iteration is replaced or is a generator that throws midway.
function count() { return arguments.length; }
function lastOf() { return arguments.length ? arguments[arguments.length - 1] : "none"; }
function range(n) { var a = []; for (var i = 0; i < n; i++) a.push(i); return a; }
function sum(a) { var s = 0; for (var i = 0; i < a.length; i++) s += a[i]; return s; }

var lengths = [0, 1, 255, 256, 257, 511, 512, 1000];
for (var n of lengths) {
  var a = range(n);
  var copy = [...a];
  var framed = ["<", ...a, ">", ...a];
  print("n", n, copy.length, sum(copy), framed.length, framed[0], framed[n + 1], count(...a), lastOf(...a), count(0, ...a, ...a));
}

// Holes: the prototype's elements, or undefined.
var holey = [1, , 3, , 5];
print("holes", [...holey].map(String).join(), count(...holey), lastOf(...holey));
Array.prototype[3] = "proto3";
print("proto hole", [...holey].join(), lastOf(...[, , , ,]));
delete Array.prototype[3];
var sparse = []; sparse[600] = "end"; sparse[3] = "three";
var sc = [...sparse];
print("sparse", sc.length, sc[3], sc[600], sc[599], count(...sparse));

// Accessor elements run midway and may change the source.
var grows = range(300);
Object.defineProperty(grows, 280, { get() { grows.push("pushed"); return "g"; } });
var gc = [...grows];
print("grows", gc.length, gc[280], gc[300], count(...grows));
var shrinks = range(300);
Object.defineProperty(shrinks, 10, { get() { shrinks.length = 20; return "s"; }, configurable: true });
print("shrinks", [...shrinks].length);
var throws = range(400);
Object.defineProperty(throws, 299, { get() { throw new Error("element 299"); } });
try { [...throws]; } catch (e) { print("literal", e.message); }
try { count(...throws); } catch (e) { print("call", e.message); }

// Iteration replaced: on the instance, on the prototype, through next.
var own = [1, 2, 3];
own[Symbol.iterator] = function* () { yield "own"; };
print("own iterator", [...own].join(), count(...own));
var saved = Array.prototype[Symbol.iterator];
Array.prototype[Symbol.iterator] = function* () { yield "proto"; yield this.length; };
print("proto iterator", [...[7, 8, 9]].join(), count(...[7, 8, 9]));
Array.prototype[Symbol.iterator] = saved;
var ai = Object.getPrototypeOf([][Symbol.iterator]());
var savedNext = ai.next;
ai.next = function () { var r = savedNext.call(this); if (!r.done) r.value = r.value * 10; return r; };
print("next replaced", [...[1, 2]].join(), lastOf(...[1, 2]));
ai.next = savedNext;
print("restored", [...[1, 2]].join());

// Generators that throw midway, in spreads and array patterns; the finally blocks run.
function* failing(n) {
  try { for (var i = 0; i < n; i++) yield i; throw new Error("failed after " + n); }
  finally { print("finally", n); }
}
try { [...failing(3)]; } catch (e) { print("spread", e.message); }
try { count(...failing(300)); } catch (e) { print("args", e.message); }
try { var [p, q, ...r] = failing(2); } catch (e) { print("pattern", e.message); }
var [x1, x2] = failing(5);
print("pattern closed", x1, x2);

// Argument lists near their limit.
var big = range(65535);
print("limit", count(...big), lastOf(...big));
print("apply", Math.max(...range(5000)), String.fromCharCode(...[104, 105]));
class Holder { constructor() { this.n = arguments.length; } }
print("new", new Holder(...range(300)).n);

// Elements after a spread at every storage size around 2, 4, 8, 16 and 64 elements: one more,
// an elision, another spread, nested literals, and pushes and writes after the literal is made.
for (var n of [0, 1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 63, 64, 65]) {
  var a = range(n);
  var one = [...a, "x"];
  var elided = [...a, , "y"];
  var two = [...a, ...a, "z"];
  var nested = [[...a], [...a, n]];
  one.push("p");
  elided[elided.length + 2] = "far";
  print("after", n, one.length, one[n], one[n + 1], elided.length, n in elided, elided[n + 1], elided[n + 4],
        two.length, two[2 * n], nested[0].length, nested[1][n], sum(one.slice(0, n)));
}

// Spreads run whole from their iterator's creation, around the handlers and records of the code
// about them: a throw right after the spread in the same literal or argument list, spreads in
// try/finally, in a for-of body with break and continue, in a generator whose literal yields after
// the spread, a spread of a spread, and a spread whose source has an accessor midway.
function thrower() { throw new Error("after spread"); }
var small = [1, 2, 3];
var caught = [];
for (var round = 0; round < 3; round++) {
  try { var lit = [...small, thrower()]; } catch (e) { caught.push("lit " + e.message); }
  try { count(...small, thrower()); } catch (e) { caught.push("call " + e.message); }
  try { new Array(...small, ...thrower()); } catch (e) { caught.push("new " + e.message); }
}
print("caught", caught.length, caught[0], caught[1], caught[2]);
var order = [];
function inFinally() {
  try { order.push([...small].length); return count(...small, ...small); } finally { order.push([...small, ...small].length); }
}
print("finally", inFinally(), order.join());
var visits = [];
for (var outer of [small, [4, 5], [], [6]]) {
  if (outer.length === 0) continue;
  var copied = [0, ...outer];
  visits.push(copied.join("-"));
  for (var inner of copied) { if (inner > 4) break; visits.push(count(...copied, inner)); }
}
print("for-of", visits.join(" "));
function* gen() { var got = [...small, yield "first", ...small]; yield got.join(); return count(...got, yield "last"); }
var g = gen();
print("generator", g.next().value, g.next("sent").value, g.next().value, g.next("x").value);
print("nested", count(...[...small, ...[...small, ...small]]), [...[...small], ...[]].join());
var withGetter = [1, 2, 3, 4, 5];
Object.defineProperty(withGetter, 2, { get: function () { withGetter.push(99); return "g"; }, configurable: true });
print("getter midway", [...withGetter].join(), count(...withGetter), withGetter.length);
