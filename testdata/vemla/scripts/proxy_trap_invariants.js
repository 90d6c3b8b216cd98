// Invariant checks of "get" and "set" answers when the trap itself changes the target: a
// property made non-configurable and read-only (or an accessor without getter or setter)
// during the trap, on targets of shared and of many-key shapes, read from one site so that the
// target's key is known to the lookup caches before the change.
function run(label, makeTarget) {
  var out = [];
  for (var round = 0; round < 3; round++) {
    var t = makeTarget();
    var change = round === 2;
    var p = new Proxy(t, {
      get: function (target, k) {
        if (change && k === "x") Object.defineProperty(target, "x", { value: 1, writable: false, configurable: false });
        if (change && k === "acc") Object.defineProperty(target, "acc", { set: function () {}, configurable: false });
        return 42;
      },
      set: function (target, k, v) {
        if (change && k === "y") Object.defineProperty(target, "y", { value: 1, writable: false, configurable: false });
        if (change && k === "acc2") Object.defineProperty(target, "acc2", { get: function () {}, configurable: false });
        return true;
      }
    });
    var r = [];
    ["x", "acc", "other"].forEach(function (k) { try { r.push(k + "=" + p[k]); } catch (e) { r.push(k + ":" + e.constructor.name); } });
    ["y", "acc2", "other"].forEach(function (k) { try { p[k] = 7; r.push(k + " set"); } catch (e) { r.push(k + ":" + e.constructor.name); } });
    out.push(r.join(" "));
  }
  print(label + ": " + out.join(" | "));
}
run("plain", function () { return { x: 0, y: 0, acc: 0, acc2: 0, other: 0 }; });
run("absent", function () { return {}; });
run("many keys", function () { var o = {}; for (var i = 0; i < 40; i++) o["k" + i] = i; o.x = 0; o.y = 0; return o; });
run("deleted keys", function () { var o = { x: 0, y: 0, z: 0 }; delete o.z; return o; });
var frozen = Object.freeze({ x: 5, y: 6 });
var fp = new Proxy(frozen, { get: function () { return 5; }, set: function () { return true; } });
try { print("frozen same " + fp.x); fp.y = 6; print("frozen same write ok"); } catch (e) { print("frozen: " + e.constructor.name); }
try { fp.y = 7; } catch (e) { print("frozen other write: " + e.constructor.name); }
