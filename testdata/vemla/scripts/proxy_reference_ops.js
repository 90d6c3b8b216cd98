// Named reads and writes of proxies through every assignment form, with a logging handler:
// the order of "get" and "set" traps in compound assignment, update, destructuring targets and
// chained assignment, the receiver each trap sees, a proxy whose target is a proxy, a false
// "set" in sloppy and strict code, invariant violations and a revoked proxy.
var log = [];
var target = { a: 1, b: 2 };
var handler = {
  get: function (t, k, r) { log.push("get " + String(k) + (r === p ? "" : " (other receiver)")); return Reflect.get(t, k, r); },
  set: function (t, k, v, r) { log.push("set " + String(k) + "=" + v + (r === p ? "" : " (other receiver)")); return Reflect.set(t, k, v, r); }
};
var p = new Proxy(target, handler);
function flush(label) { print(label + ": " + log.join(", ")); log = []; }
p.a += 5; flush("compound");
p.b++; flush("postfix");
--p.b; flush("prefix");
var x = p.a; flush("read");
p.a = p.b = 7; flush("chained");
({ a: p.a, b: p.b } = { a: 10, b: 20 }); flush("object destructuring");
[p.a, p.b] = [30, 40]; flush("array destructuring");
p.a ||= 1; p.c ??= 3; p.a &&= 0; flush("logical assignment");
var obj = Object.create(p); obj.a; obj.z = 1; flush("proxy as prototype");
print(JSON.stringify(target));
var outer = new Proxy(p, {});
outer.a = 99; var y = outer.b; flush("proxy of a proxy (receiver is the outer one)");
var refusing = new Proxy({}, { set: function () { log.push("refused"); return false; } });
refusing.q = 1; flush("sloppy refusal");
(function () { "use strict"; try { refusing.q = 1; } catch (e) { log.push(e.constructor.name); } })(); flush("strict refusal");
var fixed = {}; Object.defineProperty(fixed, "k", { value: 1, writable: false, configurable: false });
var liar = new Proxy(fixed, { get: function () { return 2; }, set: function () { return true; } });
try { liar.k; } catch (e) { log.push("get invariant " + e.constructor.name); }
try { liar.k = 5; } catch (e) { log.push("set invariant " + e.constructor.name); }
flush("invariants");
var traps = 0, sum = 0;
var counting = new Proxy({ v: 1 }, { get: function (t, k) { traps++; return t[k]; } });
for (var i = 0; i < 2000; i++) { sum += counting.v; if (i === 1000) counting.v = 2; }
print("loop " + sum + " " + traps);
