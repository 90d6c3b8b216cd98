// Class fields and computed literal keys define own data properties (CreateDataPropertyOrThrow),
// whatever the prototype chain holds and whatever the object already has: setters and read-only
// properties up the chain are not consulted, an own non-enumerable property becomes an
// enumerable one, an own non-configurable one or a non-extensible object refuses with a
// TypeError. Objects built alike share their fields' order.
var out = [];
function log() { out.push(Array.prototype.join.call(arguments, " ")); }
function desc(o, k) {
  var d = Object.getOwnPropertyDescriptor(o, k);
  return d ? [d.value, d.writable, d.enumerable, d.configurable].join("/") : "none";
}

class Plain { a = 1; b = "two"; c; ["d" + 1] = 4; 5 = "five"; "-x" = 6; }
for (var i = 0; i < 3; i++) {
  var p = new Plain();
  log(Object.keys(p).join(), p.a, p.b, p.c, p.d1, p[5], p["-x"]);
}

var setterCalls = 0;
class WithSetterAbove { constructor() {} }
Object.defineProperty(WithSetterAbove.prototype, "a", { set(v) { setterCalls++; }, get() { return "getter"; } });
Object.defineProperty(WithSetterAbove.prototype, "ro", { value: "proto", writable: false });
class Sub extends WithSetterAbove { a = "own"; ro = "own too"; }
for (var j = 0; j < 3; j++) {
  var s = new Sub();
  log(s.a, s.ro, desc(s, "a"), desc(s, "ro"), setterCalls);
}

class Hidden { constructor() { Object.defineProperty(this, "h", { value: 0, writable: true, enumerable: false, configurable: true }); } }
class Shown extends Hidden { h = 1; k = 2; }
for (var k = 0; k < 2; k++) { var sh = new Shown(); log(desc(sh, "h"), Object.keys(sh).join()); }

class Fixed { constructor() { Object.defineProperty(this, "f", { value: 0, writable: true, configurable: false }); } }
class OverFixed extends Fixed { f = 1; }
try { new OverFixed(); log("no error"); } catch (e) { log(e.constructor.name); }

class Frozen { constructor() { return Object.preventExtensions({}); } }
class OnFrozen extends Frozen { late = 1; }
try { new OnFrozen(); log("no error"); } catch (e) { log(e.constructor.name); }

class Twice { x = 1; x = 2; }
var t = new Twice(); log(t.x, desc(t, "x"), Object.keys(t).join());

var key = "dyn";
for (var n = 0; n < 3; n++) {
  var o = { [key]: n, [key + "2"]: n * 2, ["__proto__"]: "own proto key" };
  log(Object.keys(o).join(), o.dyn, o.dyn2, desc(o, "__proto__"), Object.getPrototypeOf(o) === Object.prototype);
}

out.forEach(function (line) { print(line); });
