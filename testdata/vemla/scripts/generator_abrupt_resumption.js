// return() and throw() on suspended generators: at the start and after completion, at a yield
// inside and outside try/catch/finally, with yields inside the finally blocks, with a return
// overridden by a finally's return, rethrown errors, a catch that yields, nested try blocks,
// delegation through yield* to generators and to plain iterators with and without return and
// throw methods, and re-entry from the generator's own body.
var out = [];
function log() { out.push(Array.prototype.join.call(arguments, " ")); }
function r(x) { return x.done + ":" + String(x.value); }
function attempt(what, f) {
  try { log(what, f()); } catch (e) {
    log(what, "threw", e instanceof TypeError ? "TypeError" : e && e.message !== undefined ? e.message : String(e));
  }
}

function* plain() { yield 1; yield 2; }
attempt("return at start", function () { var g = plain(); return [r(g.return(9)), r(g.next())].join(); });
attempt("throw at start", function () { var g = plain(); try { g.throw(new Error("s")); } catch (e) { return e.message + " " + r(g.next()); } });
attempt("return after yield", function () { var g = plain(); g.next(); return [r(g.return(8)), r(g.next())].join(); });
attempt("throw after yield", function () { var g = plain(); g.next(); return g.throw(new Error("y")); });
attempt("after done", function () { var g = plain(); g.next(); g.next(); g.next(); return [r(g.return(1)), r(g.next())].join(); });
attempt("throw after done", function () { var g = plain(); g.return(); return g.throw(new Error("late")); });

function* guarded() {
  try { yield "in try"; yield "second"; }
  catch (e) { log("caught", e); yield "from catch " + e; yield "again"; }
  finally { log("finally"); yield "from finally"; log("finally end"); }
  yield "after";
}
attempt("return in try", function () { var g = guarded(); g.next(); return [r(g.return("R")), r(g.next()), r(g.next())].join(); });
attempt("throw in try", function () { var g = guarded(); g.next(); return [r(g.throw("T")), r(g.next()), r(g.next()), r(g.next()), r(g.next())].join(); });
attempt("throw in catch", function () { var g = guarded(); g.next(); g.throw("T1"); return [r(g.throw("T2")), r(g.next())].join(); });
attempt("return in finally", function () { var g = guarded(); g.next(); g.return("R1"); return [r(g.return("R2")), r(g.next())].join(); });
attempt("throw in finally", function () { var g = guarded(); g.next(); g.return("R1"); return g.throw("T3"); });

function* overriding() { try { yield 1; } finally { return "from finally"; } }
attempt("finally overrides return", function () { var g = overriding(); g.next(); return r(g.return("ignored")); });
attempt("finally overrides throw", function () { var g = overriding(); g.next(); return r(g.throw("ignored")); });

function* nested() {
  try {
    try { yield "inner"; } finally { log("inner finally"); }
  } catch (e) { log("outer caught", e); return "handled " + e; } finally { log("outer finally"); }
}
attempt("nested return", function () { var g = nested(); g.next(); return r(g.return("NR")); });
attempt("nested throw", function () { var g = nested(); g.next(); return r(g.throw("NT")); });
function* rethrow() { try { yield 1; } catch (e) { throw new Error("re " + e); } }
attempt("rethrow", function () { var g = rethrow(); g.next(); return g.throw("x"); });
attempt("rethrow then next", function () { var g = rethrow(); g.next(); try { g.throw("x"); } catch (e) {} return r(g.next()); });

// Delegation: yield* forwards return and throw.
function* inner() { try { yield "i1"; yield "i2"; } finally { log("inner cleanup"); } }
function* outer() { try { var v = yield* inner(); log("delegate gave", v); yield "o"; } finally { log("outer cleanup"); } }
attempt("yield* return", function () { var g = outer(); g.next(); return [r(g.return("DR")), r(g.next())].join(); });
attempt("yield* throw", function () { var g = outer(); g.next(); return g.throw(new Error("DT")); });
function iterable(withReturn, withThrow) {
  var it = { i: 0, next: function () { return { value: "p" + this.i++, done: this.i > 3 }; } };
  if (withReturn) it.return = function (v) { log("plain return", v); return { value: "closed " + v, done: true }; };
  if (withThrow) it.throw = function (e) { log("plain throw", e); return { value: "handled " + e, done: false }; };
  return { [Symbol.iterator]: function () { return it; } };
}
function* over(src) { var v = yield* src; log("over got", v); return "over done"; }
attempt("plain return", function () { var g = over(iterable(true, false)); g.next(); return [r(g.return("PR")), r(g.next())].join(); });
attempt("plain no return", function () { var g = over(iterable(false, false)); g.next(); return r(g.return("PN")); });
attempt("plain throw", function () { var g = over(iterable(true, true)); g.next(); return [r(g.throw("PT")), r(g.next())].join(); });
attempt("plain no throw", function () { var g = over(iterable(true, false)); g.next(); return g.throw("PX"); });

// Re-entry from the body, and calls through other receivers.
var self;
function* reentrant(kind) { try { yield 1; self[kind](); } catch (e) { log("reentry", kind, e.constructor.name); yield "after reentry"; } }
for (var kind of ["next", "return", "throw"]) {
  self = reentrant(kind); self.next();
  attempt("reentry " + kind, function () { return r(self.next()); });
}
attempt("wrong receiver", function () { return plain.prototype.return.call({}, 1); });
attempt("generic call", function () { var g = plain(); g.next(); var ret = g.return; return r(ret.call(g, "via call")); });

// Many generators closed in a loop.
var closed = 0;
function* counted() { try { for (;;) yield closed; } finally { closed++; } }
for (var i = 0; i < 2000; i++) {
  var g = counted(); g.next();
  if (i % 2) g.return(i); else { try { g.throw(i); } catch (e) { if (e !== i) throw e; } }
}
log("closed", closed);
for (var line of out) print(line);
