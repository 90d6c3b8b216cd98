// A with statement over a Proxy (or an object with a Proxy on its prototype chain) reads
// @@unscopables after the proxy reports the name present, and honours what it says.
function logged(target, unscopables, log) {
  return new Proxy(target, {
    get(t, k, r) {
      log.push("get:" + String(k));
      if (k === Symbol.unscopables) return unscopables;
      return Reflect.get(t, k, r);
    },
    set(t, k, v, r) { log.push("set:" + String(k)); t[k] = v; return true; },
  });
}
var p = "outer p", q = "outer q";
function run(title, unscopables, body) {
  var log = [];
  var env = logged({ p: "inner p", f() { return "inner f"; } }, unscopables, log);
  var value;
  try { value = body(env); } catch (e) { value = e.name; }
  print(title + ":", value, "|", log.join(", "));
}
run("read", undefined, (env) => { with (env) { return p; } });
run("write", undefined, (env) => { with (env) { p = "w"; } return p; });
run("call", undefined, (env) => { with (env) { return f(); } });
run("typeof", undefined, (env) => { with (env) { return typeof p; } });
run("absent name", undefined, (env) => { with (env) { return q; } });
run("blocked read", { p: true }, (env) => { with (env) { return p; } });
run("blocked write", { p: 1 }, (env) => { with (env) { p = "changed outer"; } var v = p; p = "outer p"; return v; });
run("not blocked", { p: 0, other: true }, (env) => { with (env) { return p; } });
run("unscopables not an object", "p", (env) => { with (env) { return p; } });
run("nested function", undefined, (env) => { with (env) { return (function () { return p; })(); } });
run("direct eval", undefined, (env) => { with (env) { return eval("p"); } });

// A Proxy on the binding object's prototype chain.
(function () {
  var log = [];
  var proto = logged({ p: "proto p" }, undefined, log);
  var o = Object.create(proto);
  with (o) { print("prototype proxy:", p, "|", log.join(", ")); }
  log.length = 0;
  var blocking = Object.create(logged({ p: "proto p" }, { p: true }, log));
  with (blocking) { print("prototype proxy blocked:", p, "|", log.join(", ")); }
})();

// A throwing @@unscopables getter surfaces from the lookup.
(function () {
  var env = new Proxy({ p: 1 }, { get(t, k) { if (k === Symbol.unscopables) throw new RangeError("no"); return t[k]; } });
  try { with (env) { p; } print("no error"); } catch (e) { print("throwing unscopables:", e.name, e.message); }
})();
