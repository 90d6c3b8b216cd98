// Computed property names of object literals and class elements are converted to keys
// (ToPropertyKey) where they are evaluated: before the property value, before later keys, and
// for class fields at class definition, whether or not an instance is ever made.
var log = [];
function k(name) { return { toString() { log.push("key " + name); return name; } }; }
function v(name) { log.push("value " + name); return name; }
var o = { [k("a")]: v("a"), [k("b")]: v("b"), m() {}, [k("c")]() {}, get [k("d")]() { return 1; } };
print(log.join(", ")); log = [];
print(Object.keys(o).join());
class C {
  [k("f1")] = v("f1");
  static [k("s1")] = v("s1");
  [k("m1")]() {}
  [k("f2")];
  static [k("s2")];
  ["lit"] = 1;
  [1 + 1] = 2;
  [Symbol.iterator] = 3;
  [/re/] = 4;
}
print(log.join(", ")); log = [];
var c = new C();
print(log.join(", "), Object.keys(c).join(), Object.keys(C).join());
for (const bad of [
  () => { class D { [{ [Symbol.toPrimitive]() { throw new RangeError("tp"); } }] = 1 } },
  () => { class D { [{ [Symbol.toPrimitive]: 1 }] } },
  () => { class D { [{ [Symbol.toPrimitive]() { return {}; } }] } },
  () => { class D { static [{ toString() { throw new SyntaxError("ts"); } }] } },
  () => { class D { [{ toString: undefined, valueOf() { throw new URIError("vo"); } }] } },
  () => ({ [{ toString() { throw new EvalError("lit"); } }]: v("never") }),
]) {
  try { bad(); print("no error"); } catch (e) { print(e.constructor.name); }
}
print(log.join(", "));
// Anonymous functions take the converted key as their name.
var sym = Symbol("desc");
class N { [k("fn")] = function () {}; static [sym] = () => {}; }
print(new N().fn.name, N[sym].name);
var lit = { [k("arrow")]: () => {} };
print(lit.arrow.name);
