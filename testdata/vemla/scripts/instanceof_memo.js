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
