// An Array's "length" read by name in a hot function, from a local, from the result of an
// expression and as an operand pushed for the next operation, over Arrays in every state that
// touches the length or the record: plain, holey, shortened and lengthened, frozen, with own
// named properties (a backing object), a match array, a subclass instance, a changed prototype
// whose own "length" must not answer, a long sparse one, and non-Array bases whose "length" is
// someone else's (a proxy, an arguments object, an array-like, a string) so the read goes on.
function fromLocal(a) { var n = 0; for (var r = 0; r < 3; r++) n = a.length; return n; }
function fromResult(o) { var n = 0; for (var r = 0; r < 3; r++) n = o.list.length; return n; }
function asOperand(a) { var s = 0; for (var r = 0; r < 3; r++) s = s + a.length * 2 + a.length; return s; }
function inCondition(a) { var c = 0; for (var i = 0; i < a.length; i++) c++; return c; }
function methodOfLength(a) { return a.length.toString(16); }
function callOfLength(a) { try { return a.length(); } catch (e) { return e.constructor.name; } }
class Sub extends Array {}
var sparse = [];
sparse[4999] = "end";
var cases = {
  plain: function () { return [1, 2, 3]; },
  empty: function () { return []; },
  holey: function () { return [1, , 3, , ]; },
  shortened: function () { var a = [1, 2, 3, 4, 5]; a.length = 2; return a; },
  lengthened: function () { var a = [1]; a.length = 40; return a; },
  pushed: function () { var a = []; for (var i = 0; i < 20; i++) a.push(i); return a; },
  frozen: function () { return Object.freeze([1, 2]); },
  readOnlyLength: function () { var a = [1, 2, 3]; Object.defineProperty(a, "length", { writable: false }); return a; },
  namedProperty: function () { var a = [7, 8]; a.length2 = 5; a.foo = "x"; return a; },
  matchArray: function () { return /(b)(c)?/.exec("abc"); },
  subclass: function () { var s = new Sub(); s.push(1, 2, 3, 4); return s; },
  prototypeWithLength: function () { var a = [1, 2]; Object.setPrototypeOf(a, { length: 99 }); return a; },
  nullPrototype: function () { var a = [1, 2, 3]; Object.setPrototypeOf(a, null); return a; },
  sparse: function () { return sparse; },
  proxy: function () { return new Proxy([1, 2, 3], { get: function (t, k) { return k === "length" ? "trapped" : t[k]; } }); },
  argumentsObject: function () { return (function () { return arguments; })(1, 2); },
  arrayLike: function () { return { length: "like" }; },
  string: function () { return "four"; },
  getterOnPrototype: function () {
    var p = Object.create(Array.prototype);
    Object.defineProperty(p, "length", { get: function () { return "getter"; } });
    return Object.create(p);
  },
};
for (var name in cases) {
  for (var k = 0; k < 2; k++) {
    var a = cases[name]();
    var big = name === "sparse" || name === "lengthened";
    print(name, fromLocal(a), fromResult({ list: a }), asOperand(a), big ? "-" : inCondition(a), methodOfLength(a), callOfLength(a));
  }
}
