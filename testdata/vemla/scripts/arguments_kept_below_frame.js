// Bodies without parameters that only read arguments.length and arguments[key], which keep the
// call's arguments below their frame: entered from every kind of call (plain, method, new,
// call/apply/bind, Reflect, callbacks of built-ins, getters, setters, proxy traps, conversions,
// tagged templates, iterator protocol), with keys the kept values answer and keys that make the
// object (past the count, strings, symbols, objects, a getter on Object.prototype that sees and
// changes the object), nested and recursive frames, throws and finally blocks. Each runs many
// times so the inline paths are warm.
function sum() { var s = 0; for (var i = 0; i < arguments.length; i++) s += arguments[i]; return s; }
function pick(k) { return arguments[k]; }
function keys() {
  return [arguments[5], arguments[-1], arguments[0.5], arguments["0"], arguments["length"],
          typeof arguments[Symbol.iterator], arguments[{ toString: function () { return "1"; } }]].map(String).join(",");
}
function conditional() {
  if (!arguments.length) return "none";
  var x;
  x = arguments[1];
  return (arguments.length > 1 ? x : arguments[0]) + "/" + (arguments[0] || "z") + "/" + String(arguments[0]);
}
function thrower() { throw arguments[0]; }
function inTry() { try { throw 1; } catch (e) { return arguments[0] + e; } finally { log.push("finally " + arguments.length); } }
function deep(n) { return n === 0 ? 0 : 1 + deep2(n - 1, n); }
function deep2() { return deep(arguments[0]) + arguments.length; }
function many() { return arguments[30] + arguments.length; }
function Ctor() { this.n = arguments.length; this.first = arguments[0]; }
function strictOne() { "use strict"; return arguments.length + arguments[0]; }
function tag() { return arguments.length + ":" + arguments[0].length + ":" + arguments[1]; }
Object.defineProperty(Object.prototype, "1007", { get: function () { this[0] = "changed"; return "seen " + this.length; }, configurable: true });
function protoGetter() { var a = arguments[1007]; return a + ":" + arguments[0] + ":" + arguments.length; }
Object.defineProperty(Object.prototype, "1008", { get: function () { Object.defineProperty(this, "length", { value: 99 }); delete this[0]; return "redefined"; }, configurable: true });
function lengthChanged() { return arguments[1008] + ":" + arguments.length + ":" + arguments[0]; }
Object.defineProperty(Object.prototype, "1009", { get: function () { return this; }, configurable: true });
function identity() { var o = arguments[1009]; return (o === arguments[1009]) + ":" + Object.prototype.toString.call(o) + ":" + Object.keys(o).join(","); }
var log = [];
var big = [];
for (var q = 0; q < 40; q++) big.push(q);
var proxy = new Proxy({}, { get: function () { return arguments.length + ":" + String(arguments[1]); } });
var accessor = { get x() { return arguments.length; }, set x(v) { this.y = arguments[0] + arguments.length; } };
var numberish = { valueOf: function () { return arguments.length + 10; } };
var stringish = { toString: function () { return "t" + arguments.length; } };
var method = { base: 10, m: function () { return this.base + arguments[0]; } };
class Static { static m() { return arguments[0] + arguments.length; } }
var bound = function () { return arguments.length + ":" + arguments[0] + arguments[2]; }.bind(null, "b");
var iterable = { [Symbol.iterator]: function () { var n = 0; return { next: function () { n++; return { value: arguments.length + n, done: n > 2 }; } }; } };
var rounds = [];
for (var r = 0; r < 30; r++) {
  var line = [sum(), sum(1, 2, 3), sum("a", "b"), sum.apply(null, big), pick(1, "x"), keys(7), conditional(), conditional(1), conditional(0, 2)];
  try { thrower("boom"); } catch (e) { line.push("caught " + e); }
  line.push(inTry(5), deep(20), many.apply(null, big), new Ctor(4, 5).n + ":" + new Ctor(4, 5).first, strictOne(5, 6), tag`a${1}b${2}c`);
  line.push(protoGetter("orig"), lengthChanged(1, 2), identity(3, 4));
  line.push(sum.call(null, 4, 5), sum.bind(null, 1)(2, 3), Reflect.apply(sum, null, [7, 8]), Reflect.construct(Ctor, [9]).first);
  line.push([1, 2, 3].map(function () { return arguments.length + ":" + arguments[1]; }).join(" "));
  line.push([3, 1, 2].sort(function () { return arguments[0] - arguments[1]; }).join(), [1, 2, 3].reduce(function () { return arguments[0] + arguments[1]; }));
  line.push(JSON.stringify(JSON.parse('{"a":1}', function () { return typeof arguments[1] === "object" ? arguments[1] : arguments[1] + 1; })));
  line.push("abc".replace(/b/, function () { return arguments.length + arguments[1]; }), Array.from([1, 2], function () { return arguments[0] * 10 + arguments.length; }).join());
  line.push(proxy.foo);
  accessor.x = 5;
  line.push(accessor.x, accessor.y, numberish + 1, `${stringish}`, method.m(5), Static.m(42), bound(1, 2), new bound(1) instanceof Object);
  for (var v of iterable) line.push(v);
  line.push(Function.prototype.call.call(function () { return arguments[1]; }, null, 1, 2));
  rounds.push(line.map(String).join(","));
}
print(rounds[0]);
print(rounds.every(function (l) { return l === rounds[0]; }), log.length, log[0]);
