// instanceof from one site over several constructors in turn, as their "prototype" properties,
// own Symbol.hasInstance methods, prototypes and the instances' chains change between rounds;
// more constructors than a small memo holds, bound, built-in and arrow targets, primitives.
function A() {}
function B() {}
B.prototype = new A();
function C() {}
C.prototype = new B();
function D() {}
function E() {}
function F() {}
var c = new C(), d = new D(), e = new E();
var wrapped = Object(true);
var targets = [A, B, C, D, E, F, Boolean, Object, Function, A.bind(null)];
var names = ["A", "B", "C", "D", "E", "F", "Boolean", "Object", "Function", "boundA"];
var values = [c, d, e, wrapped, A, 1, "s", null];
function round(label) {
  var r = [];
  for (var rep = 0; rep < 2; rep++) {
    for (var t = 0; t < targets.length; t++) {
      var bits = "";
      for (var v = 0; v < values.length; v++) {
        try { bits += values[v] instanceof targets[t] ? "1" : "0"; } catch (err) { bits += "E"; }
      }
      r.push(names[t] + ":" + bits);
    }
  }
  print(label + " " + r.join(" "));
}
round("start");
var oldB = B.prototype;
B.prototype = {};
round("B.prototype replaced");
B.prototype = oldB;
round("B.prototype restored");
Object.defineProperty(D, Symbol.hasInstance, { value: function (x) { return x === e; }, configurable: true });
round("D has its own Symbol.hasInstance");
delete D[Symbol.hasInstance];
round("D's removed");
E.prototype = 5;
round("E.prototype not an object");
E.prototype = D.prototype;
round("E.prototype is D's");
Object.setPrototypeOf(F, null);
round("F without Function.prototype");
Object.setPrototypeOf(F, Function.prototype);
Object.setPrototypeOf(c, D.prototype);
round("c moved under D");
Object.defineProperty(A, "prototype", { writable: false });
A.prototype = D.prototype;
round("A.prototype read-only");
Object.defineProperty(C, Symbol.hasInstance, { get: function () { return function (x) { return x === d; }; }, configurable: true });
round("C's Symbol.hasInstance a getter");
var arrow = () => 1;
try { ({}) instanceof arrow; } catch (err) { print("arrow: " + err.constructor.name); }
try { ({}) instanceof {}; } catch (err) { print("object target: " + err.constructor.name); }
// A loop over two constructors whose prototype is swapped midway.
function P() {}
function Q() {}
var p = new P(), hits = 0;
for (var i = 0; i < 3000; i++) {
  if (i === 1500) P.prototype = Q.prototype;
  if (p instanceof P) hits++;
  if (p instanceof Q) hits += 10;
}
print("loop " + hits);
// Constructors whose Symbol.hasInstance is inherited through another constructor: the native
// errors through %Error%, derived classes through their base; the base gains and loses its own
// Symbol.hasInstance, and a constructor's chain is cut.
class Base {}
class Derived extends Base {}
class Deeper extends Derived {}
var samples = [new RangeError("r"), new TypeError("t"), new Error("e"), new Derived(), new Deeper(), new Base(), {}];
var ctors = [RangeError, TypeError, Error, Base, Derived, Deeper];
var ctorNames = ["RangeError", "TypeError", "Error", "Base", "Derived", "Deeper"];
function inheritedRound(label) {
  var r = [];
  for (var rep = 0; rep < 2; rep++)
    for (var c = 0; c < ctors.length; c++) {
      var bits = "";
      for (var s = 0; s < samples.length; s++) {
        try { bits += samples[s] instanceof ctors[c] ? "1" : "0"; } catch (err) { bits += "E"; }
      }
      if (rep === 1) r.push(ctorNames[c] + ":" + bits);
    }
  print(label + " " + r.join(" "));
}
inheritedRound("inherited start");
Object.defineProperty(Error, Symbol.hasInstance, { value: function (x) { return x === samples[0] || x === samples[6]; }, configurable: true });
Object.defineProperty(Base, Symbol.hasInstance, { value: function (x) { return true; }, configurable: true });
inheritedRound("bases answer themselves");
delete Error[Symbol.hasInstance];
delete Base[Symbol.hasInstance];
inheritedRound("bases restored");
Object.setPrototypeOf(TypeError, null);
Object.setPrototypeOf(Deeper, { [Symbol.hasInstance]: function () { return false; } });
inheritedRound("chains cut");
Object.setPrototypeOf(TypeError, Error);
Object.setPrototypeOf(Deeper, Derived);
var caught = 0;
for (var i = 0; i < 3000; i++) {
  try { if (i & 1) null.x; else throw new RangeError("x"); } catch (e) { if (e instanceof TypeError) caught++; if (e instanceof RangeError) caught += 10; }
  if (i === 1500) Object.defineProperty(Error, Symbol.hasInstance, { value: function () { return false; }, configurable: true });
}
print("errors loop " + caught);
