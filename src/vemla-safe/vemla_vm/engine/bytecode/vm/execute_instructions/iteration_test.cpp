// for-of, spreads and the iterator protocol through the harness.

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/family_test_support.h"

namespace vemla::bytecode {
namespace {

using family_test::Case;

// An iterable over a counter whose protocol calls are logged into `log`.
constexpr const char* kLogged =
    "var log = ''; function it(n, ret) { var i = 0; var o = { next: function () { log += 'n'; "
    "return i < n ? { value: i++, done: false } : { value: 'end', done: true }; } }; "
    "if (ret) o['return'] = ret; var w = {}; w[Symbol.iterator] = function () { log += 'i'; return o; }; return w; } ";

std::string logged(const char* rest) { return std::string(kLogged) + rest; }

TEST(Iteration, ForOfOverArraysAndProtocols) {
  const Case cases[] = {
      {"var s = 0; for (var x of [1, 2, 3]) s += x; s", "6"},
      {"var s = ''; for (const x of []) s += x; s", "\"\""},
      // An Array that grows during the loop: the length is read at every step.
      {"var a = [1, 2]; var n = 0; for (var x of a) { if (a.length < 5) a[a.length] = x; n++; } n", "5"},
      // A hole reads through the prototype chain.
      {"Array.prototype[1] = 'p'; var s = ''; for (var x of [0, , 2]) s += x; s", "\"0p2\""},
      {"var s = ''; for (var x of [0, , 2]) s += x; s", "\"0undefined2\""},
      {"var s = 0; for (let x of [1, 2, 3]) { if (x == 2) break; s += x; } s", "1"},
      {"var s = 0; for (let x of [1, 2, 3]) { if (x == 2) continue; s += x; } s", "4"},
      {"function f() { for (var x of [7, 8]) return x; } f()", "7"},
  };
  FAMILY_TABLE(cases);
}

TEST(Iteration, GenericIteratorProtocol) {
  std::string a = logged("var s = 0; for (var x of it(3)) s += x; s + log");
  std::string b = logged("for (var x of it(3, function () { log += 'r'; return {}; })) { if (x == 1) break; } log");
  std::string c = logged("try { for (var x of it(3, function () { log += 'r'; return 1; })) break; } catch (e) { log += e.message; } log");
  std::string d = logged("try { for (var x of it(3, function () { log += 'r'; return 1; })) throw 'mine'; } catch (e) { log += e; } log");
  std::string e = logged("var o = it(2); o[Symbol.iterator]().return = undefined; for (var x of o) break; log");
  const Case cases[] = {
      {a.c_str(), "\"3innnn\""},
      // break calls return once.
      {b.c_str(), "\"innr\""},
      // A primitive from return after a normal break is a TypeError; after a throw the pending
      // error wins.
      {c.c_str(), "\"inriterator.return() returned a non-object value\""},
      {d.c_str(), "\"inrmine\""},
      {e.c_str(), "\"iin\""},
      {"var o = {}; o[Symbol.iterator] = function () { return { next: 1 }; }; try { for (var x of o); } catch (e) { e.message }",
       "\"not a function\""},
      {"var o = {}; o[Symbol.iterator] = function () { return { next: function () { return 1; } }; }; "
       "try { for (var x of o); } catch (e) { e.message }",
       "\"Iterator returned a non-object result\""},
      // A truthy done never reads value.
      {"var read = 0; var r = { done: 1 }; Reflect.defineProperty(r, 'value', { get: function () { read++; } }); "
       "var o = {}; o[Symbol.iterator] = function () { return { next: function () { return r; } }; }; for (var x of o); read",
       "0"},
      {"try { for (var x of 5); } catch (e) { e.message }", "\"Iterator method cannot be undefined\""},
      {"try { for (var x of {}); } catch (e) { e.message }", "\"Iterator method cannot be undefined\""},
      {"var o = {}; o[Symbol.iterator] = 1; try { for (var x of o); } catch (e) { e.message }", "\"not a function\""},
      {"var o = {}; o[Symbol.iterator] = function () { return 1; }; try { for (var x of o); } catch (e) { e.message }",
       "\"Iterator is not an object\""},
  };
  FAMILY_TABLE(cases);
}

TEST(Iteration, SpreadAndRest) {
  std::string a = logged("var a = [...it(3)]; a.length + ':' + a[2] + log");
  const Case cases[] = {
      {"var a = [1, ...[2, 3], 4]; a.length * 10 + a[2]", "43"},
      {"var a = [...[], 1]; a[0]", "1"},
      {a.c_str(), "\"3:2innnn\""},
      {"function f(a, ...r) { return r.length * 10 + r[1]; } f(1, 2, 3)", "23"},
      {"function f(...r) { return r.length; } f()", "0"},
      {"var [a, ...r] = [1, 2, 3]; r.length * 10 + r[0]", "22"},
      {"var [a, b, ...r] = [1]; r.length + ':' + b", "\"0:undefined\""},
  };
  FAMILY_TABLE(cases);
}

}  // namespace
}  // namespace vemla::bytecode
