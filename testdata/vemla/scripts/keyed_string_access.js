// Reads and writes of ordinary objects by computed string keys (o[k], o[k] = v) from one site, for
// keys also used as identifiers elsewhere and keys that never are: own, inherited, getter and
// setter properties, read-only and frozen ones, new properties on extensible, non-extensible
// and sealed objects, integer-like strings, and a proxy or null on the chain.
var proto = { inherited: "p", get viaGetter() { return "g:" + (this === o); }, set viaSetter(v) { this.setterSaw = v; } };
Object.defineProperty(proto, "readOnly", { value: "ro", writable: false, configurable: true });
var o = Object.create(proto);
o.own = 1; o.a = 2;
var named = { own: 0, inherited: 0, viaGetter: 0, viaSetter: 0, readOnly: 0, a: 0, fresh: 0 };
named.own; named.inherited; named.a; named.fresh;  // these keys have identifier uses too
var keys = ["own", "inherited", "viaGetter", "viaSetter", "readOnly", "missing", "a", "0", "01", "-0", "fresh", "neverNamed" + 1];
function readAll(obj) {
  var r = [];
  for (var j = 0; j < keys.length; j++) r.push(String(obj[keys[j]]));
  return r.join(",");
}
function writeAll(obj, tag) {
  var r = [];
  for (var j = 0; j < keys.length; j++) {
    try { obj[keys[j]] = tag + j; r.push("ok"); } catch (e) { r.push(e.constructor.name); }
  }
  return r.join(",");
}
function writeAllStrict(obj, tag) {
  "use strict";
  var r = [];
  for (var j = 0; j < keys.length; j++) {
    try { obj[keys[j]] = tag + j; r.push("ok"); } catch (e) { r.push(e.constructor.name); }
  }
  return r.join(",");
}
print("read: " + readAll(o));
print("write: " + writeAll(o, "w") + " -> " + readAll(o) + " keys=" + Object.keys(o).join(" ") + " setterSaw=" + o.setterSaw);
print("strict: " + writeAllStrict(o, "s") + " -> " + readAll(o));
var ne = Object.preventExtensions({ own: 1 });
print("non-extensible: " + writeAll(ne, "n") + " -> " + readAll(ne) + " keys=" + Object.keys(ne).join(" "));
print("non-extensible strict: " + writeAllStrict(ne, "t"));
var sealed = Object.seal({ own: 1, a: 2 });
print("sealed: " + writeAll(sealed, "x") + " -> " + readAll(sealed));
var frozen = Object.freeze({ own: 1, a: 2 });
print("frozen strict: " + writeAllStrict(frozen, "f") + " -> " + readAll(frozen));
var onProxy = Object.create(new Proxy({ inherited: "from proxy" }, {}));
print("proxy on chain: " + readAll(onProxy) + " | " + writeAll(onProxy, "q") + " -> " + Object.keys(onProxy).join(" "));
var bare = Object.create(null);
print("null prototype: " + readAll(bare) + " | " + writeAll(bare, "b") + " -> " + Object.keys(bare).join(" "));
// One site over objects of several shapes, with a key turned into an accessor halfway.
var objs = [{ k: 1 }, { j: 0, k: 2 }, Object.create({ k: 3 }), { k: 4, z: 0 }];
var sum = 0, key = "k";
for (var i = 0; i < 4000; i++) {
  var t = objs[i & 3];
  sum += t[key];
  if (i === 2000) Object.defineProperty(objs[1], "k", { get: function () { return 100; } });
  if ((i & 7) === 0) t[key] = t[key];
}
print("loop " + sum);
