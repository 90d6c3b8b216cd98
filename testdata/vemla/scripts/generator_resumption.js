// Generators resumed from script (for-of, next calls, yield*, spreads) through every state:
// values sent in, return and throw at the start, at a yield inside and outside try/finally and
// after completion, re-entry from the generator's own body, errors thrown out of a body into the
// consumer's handlers, delegation to generators and to iterators with getters, deep chains of
// generators resuming each other, and the generator's this, arguments and closures.
var out = [];
function log() { out.push(Array.prototype.join.call(arguments, " ")); }
function show(r) { return r && typeof r === "object" ? "{" + String(r.value) + "," + r.done + "}" : String(r); }

function* range(n) { for (var i = 0; i < n; i++) yield i; }
var s = 0;
for (var r = 0; r < 50; r++) for (const x of range(40)) s = (s + x * r) | 0;
log("sum", s);

// break and return close through finally; a yield inside finally.
function* guarded(tag) {
  try { yield tag + 1; yield tag + 2; } finally { log("finally", tag); }
}
for (const x of guarded("a")) { log("got", x); if (x === "a1") break; }
function* finallyYields() { try { yield 1; } finally { yield "f"; log("after f"); } }
var fy = finallyYields();
log(show(fy.next()), show(fy.return(7)), show(fy.next()), show(fy.next()));

// State x method.
function* states() { var got = yield "start"; log("sent", got); try { yield "in try"; } catch (e) { log("caught", e); yield "after catch"; } return "end"; }
var st = states();
log(show(st.return("early")), show(st.next()));
st = states();
try { st.throw("at start"); } catch (e) { log("thrown out", e); }
log(show(st.next()));
st = states();
log(show(st.next("ignored")), show(st.next("v1")), show(st.throw("E1")), show(st.next()), show(st.next()), show(st.next()));
st = states();
st.next(); st.next(1);
log(show(st.return("r")), show(st.throw === undefined), show(st.next()));
try { st.throw("after end"); } catch (e) { log("after end", e); }

// Re-entry from the body: next, return and throw.
var self;
function* reenter(kind) {
  try { self[kind](); } catch (e) { log(kind, e instanceof TypeError); }
  yield kind;
}
["next", "return", "throw"].forEach(function (k) { self = reenter(k); log(show(self.next())); });
self = (function* () { for (const x of self) log("never", x); yield 1; })();
try { self.next(); } catch (e) { log("for-of self", e.constructor.name); }

// Errors out of a body into the consumer.
function* thrower() { yield 1; throw new RangeError("boom"); }
try { for (const x of thrower()) log("v", x); } catch (e) { log("consumer caught", e.name, e.message); }
var t = thrower(); t.next();
try { t.next(); } catch (e) { log("next caught", e.message); }
log(show(t.next()));
function* catchesInside() { for (;;) { try { yield "x"; } catch (e) { log("inside", e); return "stopped"; } } }
var ci = catchesInside(); ci.next();
log(show(ci.throw("T")), show(ci.next()));

// Delegation.
function* inner() { var a = yield "i1"; log("inner got", a); yield "i2"; return "inner done"; }
function* outer() { var r = yield* inner(); log("yield* gave", r); yield* [7, 8]; yield* range(2); }
for (const x of outer()) log("outer", x);
var od = outer(); log(show(od.next("a")), show(od.next("b")), show(od.next("c")));
var getterIt = {
  [Symbol.iterator]() { return this; }, n: 0,
  next() { var self = this; self.n++; return { get done() { log("done read", self.n); return self.n > 2; }, get value() { log("value read", self.n); return self.n; } }; }
};
function* overGetters() { yield* getterIt; }
for (const x of overGetters()) log("delegated", x);
function* badResult() { yield* { [Symbol.iterator]() { return { next() { return 5; } }; } }; }
try { for (const x of badResult()) log(x); } catch (e) { log("bad result", e.constructor.name); }

// Spreads, destructuring and Array.from over generators.
log([...range(4)].join(), Array.from(range(3)).join());
var [p, q, ...rest] = range(6);
log(p, q, rest.join());
log(Math.max(...range(5)));

// Deep chains: generators resuming generators, and yield* nesting.
function* chain(n) { if (n === 0) { yield "bottom"; return; } const it = chain(n - 1); yield it.next().value; }
log(show(chain(200).next()));
function* nest(n) { if (n > 0) yield* nest(n - 1); else yield "deep"; }
for (const x of nest(300)) log(x);
try { chain(200000).next(); } catch (e) { log("deep chain", e.constructor.name, e.message); }

// this, arguments and closures.
var holder = { k: 5, *values(a, b = 2, ...more) { yield this.k; yield a + b; yield more.length; yield arguments.length; } };
for (const x of holder.values(1, undefined, 3, 4)) log("values", x);
function counterGen() { var c = 0; return function* () { while (c < 3) yield c++; }; }
var cg = counterGen();
log([...cg()].join(), [...cg()].join());
function* twoLoops() { for (const a of range(2)) for (const b of range(2)) yield a * 10 + b; }
log([...twoLoops()].join());
for (const x of twoLoops()) { if (x === 10) break; log("two", x); }
var sharedIt = range(6);
for (const a of sharedIt) { for (const b of sharedIt) { log("shared", a, b); break; } }

out.forEach(function (line) { print(line); });
