// Array literals whose elements or spreads throw part way, in every place a throw can go: out
// of the function, to a try around the literal or around its call, through finally, out of a
// loop that keeps a completion value, a for-of that must close its iterator, a generator and
// an async function. After each throw the code goes on computing with values on its stack (an
// enclosing literal, call arguments, a sum), which a value left behind would shift.
// An iterable of 0, 1, 2 whose next throws when it reaches `at` (never for 4 or more).
function thrower(at) {
  var n = 0;
  return {
    [Symbol.iterator]() { return this; },
    next() {
      if (n === at) throw new Error("next " + n);
      return n < 3 ? { value: n++, done: false } : { value: "end", done: true };
    },
    return() { print("return called"); return {}; },
  };
}
var getterThrows = { get x() { throw new Error("getter"); } };
function plainLiteral(k) { return [k, ...thrower(k), getterThrows.x, k]; }
function literalGetter() { return [1, 2, getterThrows.x, 3]; }
function spreadLast(k) { return [0, ...thrower(k)]; }
function describe(f) {
  try { return String(f()); } catch (e) { return "caught " + e.message; }
}
var cases = {
  outOfFunction: function () { return describe(function () { return plainLiteral(2); }); },
  getterOut: function () { return describe(literalGetter); },
  spreadLastOut: function () { return describe(function () { return spreadLast(1); }); },
  insideTry: function () {
    var out = [];
    for (var i = 0; i < 5; i++) {
      try { out.push([i, ...thrower(i), "after"]); } catch (e) { out.push(["c", i, e.message]); }
    }
    return JSON.stringify(out);
  },
  insideFinally: function () {
    var log = [];
    try { try { log.push([1, ...thrower(1)]); } finally { log.push("finally", [9, 8]); } } catch (e) { log.push(e.message); }
    return JSON.stringify(log);
  },
  nestedInCallArguments: function () {
    function f(a, b, c) { return [a, b, c].join("|"); }
    var r = [];
    for (var i = 0; i < 5; i++) {
      try { r.push(f("x", [...thrower(i)], "z")); } catch (e) { r.push(f("y", e.message, [i, i].length)); }
    }
    return r.join(";");
  },
  loopCompletion: function () {
    return String(eval("var t = 0; try { for (var j = 0; j < 4; j++) { t += [j, ...thrower(j === 2 ? 0 : 9)].length; } } catch (e) { t += 100; } t;"));
  },
  forOfCloses: function () {
    var seen = [];
    try {
      for (var v of [1, 2, 3]) { seen.push(v); var a = [v, ...thrower(v === 2 ? 0 : 5)]; seen.push(a.length); }
    } catch (e) { seen.push(e.message); }
    return seen.join();
  },
  forOfOuterIterator: function () {
    var seen = [];
    try {
      for (var v of thrower(99)) { if (v === 2) [v, getterThrows.x]; seen.push(v); }
    } catch (e) { seen.push(e.message); }
    return seen.join();
  },
  generator: function () {
    function* g() { var a = yield 1; yield [a, ...thrower(1), a]; yield "unreached"; }
    var it = g();
    var out = [it.next().value];
    try { it.next("A"); } catch (e) { out.push(e.message); }
    out.push(JSON.stringify(it.next()));
    function* h() { try { yield [1, yield 2, ...thrower(0)]; } catch (e) { yield "inner " + e.message; } }
    var it2 = h();
    out.push(it2.next().value, it2.next("B").value, JSON.stringify(it2.next()));
    return out.join(" / ");
  },
  arrowAndSum: function () {
    var f = (k) => [...thrower(k)];
    var s = 0;
    for (var i = 0; i < 4; i++) { try { s += f(i).length * 10; } catch (e) { s += 1 + [i].length; } }
    return s;
  },
  strictAndLabels: function () {
    "use strict";
    var r = [];
    outer: for (var i = 0; i < 5; i++) {
      inner: { try { r.push([...thrower(i), i]); } catch (e) { r.push(e.message); continue outer; } }
    }
    return JSON.stringify(r);
  },
};
for (var name in cases) print(name, cases[name]());
async function asyncLiteral() {
  try { return [await 1, ...thrower(1)]; } catch (e) { return "async " + e.message; }
}
async function asyncOut() { return [await 2, ...thrower(0)]; }
asyncLiteral().then(function (v) { print("asyncLiteral", v); });
asyncOut().then(function (v) { print("asyncOut", v); }, function (e) { print("asyncOut rejected", e.message); });
