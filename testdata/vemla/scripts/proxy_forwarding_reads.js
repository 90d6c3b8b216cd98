// Reads and writes through proxies whose handlers lack "get" or "set", from one site, as the
// target's properties change: own and inherited data properties, getters and setters that see
// the proxy as receiver, absent keys, integer and symbol keys, a proxy on the target's chain,
// non-writable and accessor properties, and handlers that gain a trap later.
var sym = Symbol("s");
var log = [];
var proto = { inherited: "from proto", get viaGetter() { return "getter this=" + (this === p ? "proxy" : this === target ? "target" : typeof this); } };
var target = Object.create(proto);
target.a = 1; target[0] = "zero"; target[sym] = "symbol";
var handler = {};
var p = new Proxy(target, handler);
var keys = ["a", "inherited", "viaGetter", "missing", 0, 1, sym, "b"];
function readAll(label) {
  var r = [];
  for (var round = 0; round < 2; round++)
    for (var i = 0; i < keys.length; i++) r.push(String(p[keys[i]]));
  print(label + ": " + r.join(" "));
}
readAll("start");
target.b = "added"; target[1] = "one";
readAll("added");
delete target.a; proto.a = "a from proto";
readAll("a moved to proto");
Object.defineProperty(target, "a", { get: function () { return "own getter this=" + (this === p); }, configurable: true });
readAll("own getter");
Object.setPrototypeOf(proto, new Proxy({ missing: "from proxy on chain" }, { get: function (t, k, r) { log.push("chain get " + String(k)); return Reflect.get(t, k, r); } }));
readAll("proxy on chain");
handler.get = function (t, k, r) { return "trap:" + String(k); };
readAll("get trap added");
delete handler.get;
readAll("get trap removed");
// Writes: own writable, own non-writable, inherited setter, new keys, frozen target.
var wt = { w: 1, set s(v) { log.push("setter this=" + (this === wp) + " v=" + v); } };
Object.defineProperty(wt, "ro", { value: "fixed", writable: false, configurable: true });
var wh = {};
var wp = new Proxy(wt, wh);
function writeAll(label) {
  var r = [];
  for (var i = 0; i < 3; i++) {
    wp.w = i; wp.ro = i; wp.s = i; wp["n" + i] = i;
    r.push(wt.w, wt.ro, wt["n" + i]);
  }
  print(label + ": " + r.join(" ") + " keys=" + Object.keys(wt).join(","));
}
writeAll("writes");
wh.defineProperty = function (t, k, d) { log.push("defineProperty " + k + " " + JSON.stringify(d)); return Reflect.defineProperty(t, k, d); };
writeAll("with defineProperty trap");
delete wh.defineProperty;
wh.getOwnPropertyDescriptor = function (t, k) { log.push("gOPD " + k); return Reflect.getOwnPropertyDescriptor(t, k); };
writeAll("with getOwnPropertyDescriptor trap");
delete wh.getOwnPropertyDescriptor;
Object.freeze(wt);
writeAll("frozen");
(function () {
  "use strict";
  try { wp.w = 5; } catch (e) { print("strict write to frozen: " + e.constructor.name); }
})();
print(log.join("\n"));
