// Completions carried through several finally blocks: return, break, continue and throw leave
// through each level in turn, a finally block may replace the completion with its own, and the
// completion value of a script-level try is what the last statement gave.
var log = [];
function note(s) { log.push(s); }
function take() { var s = log.join(","); log = []; return s; }

// A return through three levels keeps its value unless a finally returns.
function ret3() {
  try { try { try { return "r"; } finally { note("a"); } } finally { note("b"); } } finally { note("c"); }
}
print("ret3", ret3(), take());
function retOverride() {
  try { try { return 1; } finally { note("in"); return 2; } } finally { note("out"); }
}
print("retOverride", retOverride(), take());
function retOverriddenByThrow() {
  try { try { return 1; } finally { throw new Error("f"); } } catch (e) { note(e.message); return 3; } finally { note("z"); }
}
print("retOverriddenByThrow", retOverriddenByThrow(), take());

// Breaks and continues to labels at different depths.
function loops() {
  outer: for (var i = 0; i < 3; i++) {
    inner: for (var j = 0; j < 3; j++) {
      try {
        try {
          if (j === 0) continue inner;
          if (j === 1 && i === 0) continue outer;
          if (i === 1) break inner;
          if (i === 2) break outer;
        } finally { note("f1:" + i + j); }
      } finally { note("f2:" + i + j); }
    }
    note("after-inner:" + i);
  }
  return i;
}
print("loops", loops(), take());
function breakSwallowsThrow() {
  for (var k = 0; k < 2; k++) {
    try { throw new Error("lost"); } finally { note("k" + k); break; }
  }
  return k;
}
print("breakSwallowsThrow", breakSwallowsThrow(), take());
function continueSwallowsReturn() {
  var n = 0;
  for (var k = 0; k < 3; k++) {
    try { try { return "never"; } finally { n++; } } finally { continue; }
  }
  return n;
}
print("continueSwallowsReturn", continueSwallowsReturn(), take());

// A throw through levels with catches in between.
function throws() {
  try {
    try {
      try { throw 1; } finally { note("t1"); }
    } catch (e) { note("c" + e); throw e + 1; } finally { note("t2"); }
  } catch (e) { note("c" + e); } finally { note("t3"); }
  return "done";
}
print("throws", throws(), take());

// Nested finally blocks inside finally blocks, with every way out at each level.
function nested(mode) {
  for (var i = 0; i < 2; i++) {
    try {
      note("body" + i);
      if (mode === "ret") return "R" + i;
      if (mode === "brk") break;
      if (mode === "cnt") continue;
      if (mode === "thr") throw new Error("T" + i);
    } finally {
      try {
        note("f" + i);
      } finally {
        try { note("ff" + i); } finally { note("fff" + i); }
      }
    }
  }
  return "end" + i;
}
["ret", "brk", "cnt", "thr", "none"].forEach(function (m) {
  var r;
  try { r = nested(m); } catch (e) { r = "caught " + e.message; }
  print("nested", m, r, take());
});

// Generators: return() and throw() run the finally blocks of every level.
function* gen() {
  try { try { yield 1; yield 2; } finally { note("g1"); } } finally { note("g2"); }
}
var g = gen(); g.next();
print("gen-return", JSON.stringify(g.return(9)), take());
g = gen(); g.next();
try { g.throw(new Error("gt")); } catch (e) { note(e.message); }
print("gen-throw", take());

// Completion values of script-level try statements.
print("cv1", eval("1; try { 2; } finally { 3; }"));
print("cv2", eval("1; try { } finally { 3; }"));
print("cv3", eval("L: try { 4; break L; } finally { 5; }"));
print("cv4", eval("do { 6; try { 7; continue; } finally { 8; } } while (false)"));
print("cv5", eval("try { throw 1; } catch (e) { 9; } finally { 10; }"));

// A deep chain of finally blocks, each adding to the value on the normal and the return path.
function deep(ret) {
  var x = 0;
  try { try { try { try { try { try { if (ret) return x; x++; } finally { x += 10; } } finally { x += 100; } }
  finally { x += 1000; } } finally { x += 10000; } } finally { x += 100000; } } finally { note("x" + x); }
  return x;
}
print("deep", deep(false), deep(true), take());
