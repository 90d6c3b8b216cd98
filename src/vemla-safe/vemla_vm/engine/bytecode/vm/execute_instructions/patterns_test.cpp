// Destructuring binding patterns through the harness.

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/family_test_support.h"

namespace vemla::bytecode {
namespace {

using family_test::Case;

constexpr const char* kCounted =
    "var calls = ''; function g(n) { var i = 0; var o = { next: function () { calls += 'n'; "
    "return { value: i++, done: i > n }; }, return: function () { calls += 'r'; return {}; } }; "
    "var w = {}; w[Symbol.iterator] = function () { return o; }; return w; } ";

TEST(Patterns, ObjectPatterns) {
  const Case cases[] = {
      {"var { a, b: c } = { a: 1, b: 2 }; a * 10 + c", "12"},
      {"let { x, y = 5 } = { x: 1 }; x + y", "6"},
      {"const { p: { q } } = { p: { q: 'deep' } }; q", "\"deep\""},
      {"var { a, ...r } = { a: 1, b: 2, c: 3 }; Reflect.ownKeys(r).length + ('a' in r ? 'a' : '')", "\"2\""},
      // Keys read only to feed a nested pattern are excluded from the rest too.
      {"var { n: { m }, ...r } = { n: { m: 1 }, z: 2 }; ('n' in r) + ':' + r.z", "\"false:2\""},
      {"try { var { a } = null; } catch (e) { e instanceof TypeError }", "true"},
      {"var { length } = 'abc'; length", "3"},
      // A throwing getter ends the pattern; earlier names keep their values.
      {"var a = 0, b = 0; try { ({ a, b } = { a: 1, get b() { throw 'g'; } }); } catch (e) {} a + ':' + b", "\"1:0\""},
      {"function f({ a, b }) { return a + b; } f({ a: 1, b: 2 })", "3"},
      {"var o = {}; ({ a: o.x, b: o['y'] } = { a: 1, b: 2 }); o.x + o.y", "3"},
  };
  FAMILY_TABLE(cases);
}

TEST(Patterns, ArrayPatterns) {
  std::string fewer = std::string(kCounted) + "var [a, b, c] = g(1); calls + ':' + a + ':' + b";
  std::string more = std::string(kCounted) + "var [a] = g(5); calls + ':' + a";
  std::string elision = std::string(kCounted) + "var [, , x] = g(5); calls + ':' + x";
  const Case cases[] = {
      {"var [a, b] = [1, 2]; a * 10 + b", "12"},
      {"let [a, , b] = [1, 2, 3]; a * 10 + b", "13"},
      {"var [a = 4, b = 5] = [undefined, null]; a + ':' + b", "\"4:null\""},
      {"var [[a], { b }] = [[1], { b: 2 }]; a + b", "3"},
      // Fewer values than names: undefined, and no return call (the iterator is done).
      {fewer.c_str(), "\"nn:0:undefined\""},
      // Values left over: return is called once.
      {more.c_str(), "\"nr:0\""},
      {elision.c_str(), "\"nnnr:2\""},
      {"Array.prototype[1] = 'p'; var [a, b] = [0, , 2]; b", "\"p\""},
      {"var [a, b] = [0, , 2]; b", "undefined"},
      {"try { var [a] = {}; } catch (e) { e.message }", "\"Iterator method cannot be undefined\""},
      {"function f([a, b], c) { return a + b + c; } f([1, 2], 3)", "6"},
      {"var x, y; [x, y] = [y, x] = [1, 2]; x * 10 + y", "12"},
  };
  FAMILY_TABLE(cases);
}

TEST(Patterns, Parameters) {
  const Case cases[] = {
      {"function f(a, b = a + 1) { return a * 10 + b; } f(1)", "12"},
      {"function f(a, b = 2) { return b; } f(1, 5)", "5"},
      {"function f(a, { b } = { b: 7 }) { return b; } f()", "7"},
      {"function f(...[a, b]) { return a + b; } f(1, 2)", "3"},
      {"var f = (a, [b] = [2]) => a + b; f(1)", "3"},
      {"function f(a = 1) { return arguments.length; } f()", "0"},
  };
  FAMILY_TABLE(cases);
}

}  // namespace
}  // namespace vemla::bytecode
