// Arguments objects through the harness.

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/family_test_support.h"

#include <cstdio>
#include <string>

namespace vemla::bytecode {
namespace {

using family_test::Case;

TEST(ArgumentsObject, Layout) {
  const Case cases[] = {
      {"function f() { return arguments.length + ':' + Reflect.ownKeys(arguments).length; } f()", "\"0:3\""},
      {"function f() { return arguments[0] + arguments[1] + arguments[2]; } f(1, 2, 3)", "6"},
      {"function f() { var n = 0; for (var k in arguments) n++; return n; } f(1, 2, 3)", "3"},
      {"function f() { var d = Reflect.getOwnPropertyDescriptor(arguments, 'length'); "
       "return d.writable + ':' + d.enumerable + ':' + d.configurable; } f()",
       "\"true:false:true\""},
      {"function f() { try { arguments.callee; } catch (e) { return e instanceof TypeError; } } f()", "true"},
      {"function f() { 'use strict'; try { delete arguments.callee; } catch (e) { return e instanceof TypeError; } } f()", "true"},
      {"function f() { return arguments[Symbol.iterator] === Array.prototype.values; } f()", "true"},
      // Unmapped: parameters and elements do not alias.
      {"function f(a) { a = 2; return arguments[0]; } f(1)", "1"},
      {"function f(a) { arguments[0] = 2; return a; } f(1)", "1"},
      {"function f(a, b) { return arguments.length; } f(1, 2, 3, 4, 5, 6, 7, 8, 9, 10)", "10"},
  };
  FAMILY_TABLE(cases);
}

// The "callee" accessor is kept without an accessor map entry; every way of reaching it answers
// %ThrowTypeError% as getter and setter, wherever later changes moved it.
TEST(ArgumentsObject, CalleeAccessorWithoutMapEntry) {
  const Case cases[] = {
      {"function f() { return arguments; } var t = Object.getOwnPropertyDescriptor(f(), 'callee').get; "
       "var a = f(1), b = f(2); var d = Object.getOwnPropertyDescriptor(b, 'callee'); "
       "d.get === t && d.set === t && !d.enumerable && !d.configurable",
       "true"},
      {"function f() { return arguments; } var a = f(1, 2); delete a.length; "
       "var d = Object.getOwnPropertyDescriptor(a, 'callee'); typeof d.get + Reflect.ownKeys(a).length",
       "\"function4\""},
      {"function f() { return arguments; } var a = f(1); "
       "Object.defineProperty(a, 'x', { get() { return 7; } }); "
       "var d = Object.getOwnPropertyDescriptor(a, 'callee'); a.x + ':' + (d.get === d.set)",
       "\"7:true\""},
      {"function f() { return arguments; } var a = f(1); Object.freeze(a); "
       "try { a.callee; 'no throw' } catch (e) { e.constructor.name + Object.isFrozen(a) }",
       "\"TypeErrortrue\""},
      {"function f() { return arguments; } var k = []; for (var i = 0; i < 50000; i++) { var a = f(i); "
       "if (i % 9999 === 0) k.push(a); } k.every(function (a) { "
       "var d = Object.getOwnPropertyDescriptor(a, 'callee'); return typeof d.get === 'function'; })",
       "true"},
  };
  FAMILY_TABLE(cases);
}

// The execution trace of `source`, whose answer must be `answer`.
std::string traced_run(const char* source, const char* answer) {
  std::FILE* trace = std::tmpfile();
  if (trace == nullptr) {
    ADD_FAILURE() << "no temporary file for the trace";
    return {};
  }
  testing::HarnessOptions traced;
  traced.print_internals = true;
  traced.trace = trace;
  EXPECT_EQ(testing::run_script(source, traced), answer);
  std::rewind(trace);
  std::string lines;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, trace)) > 0;) lines.append(buffer, n);
  std::fclose(trace);
  return lines;
}

// A script filling an 8 MiB heap ends uncaught, alike with every tier on and off.
void expect_heap_full_ends_alike(const char* fills) {
  testing::HarnessOptions limited;
  limited.heap_limit = uint64_t{8} << 20;
  testing::HarnessOptions limited_off = limited;
  limited_off.tiers = VmTiers{false, false, false};
  const std::string answer = testing::run_script(fills, limited);
  EXPECT_EQ(answer, testing::run_script(fills, limited_off));
  EXPECT_EQ(answer.rfind("Uncaught", 0), 0u) << answer;
}

// A body that begins by keeping its arguments object is entered past those instructions only
// where nothing can tell: the trace still shows them run, and when the heap is full the object's
// failed allocation ends the script as the instruction's own failure does (every tier alike).
TEST(ArgumentsObject, EntryPastTheObjectKeepsTraceAndLimits) {
  const std::string lines =
      traced_run("function f() { var a = arguments; return a.length + a[1]; } f(1, 2) + f(3, 4, 5)", "11");
  EXPECT_NE(lines.find("Executing: CreateUnmappedArgumentsObject\nExecuting: Load\nExecuting: IteratorPop\n"),
            std::string::npos)
      << lines;
  expect_heap_full_ends_alike(
      "var keep = []; function f() { var a = arguments; return a; } "
      "try { for (;;) keep.push(f(1, 2, 3), f.call(null, 4)); } catch (e) { 'caught ' + e.constructor.name }");
}

// A body that only reads `arguments.length` and `arguments[key]` keeps the call's arguments below
// its frame; a read the kept values cannot answer makes the object, which later reads then see,
// as an object made at entry would be seen (every way of calling, every tier).
TEST(ArgumentsObject, KeptBelowTheFrame) {
  const Case cases[] = {
      {"function f() { var s = 0; for (var i = 0; i < arguments.length; i++) s += arguments[i]; return s; } "
       "f() + ':' + f(1, 2, 3) + ':' + f('a', 'b')",
       "\"0:6:0ab\""},
      {"function f(k) { return arguments[k]; } function g() { return arguments[5] + ':' + arguments[-1] + ':' + "
       "arguments[0.5] + ':' + arguments['0'] + ':' + arguments['length'] + ':' + typeof arguments[Symbol.iterator]; } "
       "f(1, 'x') + ':' + g(7)",
       "\"x:undefined:undefined:undefined:7:1:function\""},
      {"function f() { try { return arguments['callee']; } catch (e) { return e instanceof TypeError; } } f(1)", "true"},
      {"function f() { var k = { toString: function () { return '1'; } }; return arguments[k]; } f(1, 2)", "2"},
      // Reads in every position the analysis lets through.
      {"function f() { if (!arguments.length) return 'none'; var x; x = arguments[1]; "
       "return (arguments.length > 1 ? x : arguments[0]) + (arguments[0] || 'z') + String(arguments[0]); } "
       "f() + f(1) + f(0, 2)",
       "\"none212z0\""},
      {"function f() { throw arguments[0]; } try { f('boom'); } catch (e) { 'caught ' + e }", "\"caught boom\""},
      // Frames above and below: recursion, another body keeping its arguments, every way of calling.
      {"function f() { return arguments.length ? arguments[0] + f.apply(null, [].slice.call([], 0)) + g(4, 5) : 0; } "
       "function g() { return arguments[1]; } f(1, 2)",
       "6"},
      {"function f() { return arguments.length + ':' + arguments[1]; } "
       "[f.call(null, 1, 2), f.apply(null, [3, 4, 5]), f.bind(null, 6)(7), Reflect.apply(f, null, [8]), "
       "[1, 2].map(f).join(' ')].join('|')",
       "\"2:2|3:4|2:7|1:undefined|3:0 3:1\""},
      {"function C() { this.n = arguments.length; this.v = arguments[0]; } var c = new C(4, 5); c.n + ':' + c.v", "\"2:4\""},
      {"var o = { base: 10, m() { return this.base + arguments[0]; } }; o.m(5)", "15"},
      {"function f() { 'use strict'; return arguments.length + arguments[0]; } f(5, 6)", "7"},
      {"function f() { return arguments[30] + arguments.length; } var a = []; for (var i = 0; i < 40; i++) a.push(i); "
       "f.apply(null, a)",
       "70"},
      // The object made by a read: a getter on the prototype receives it, and what it changes
      // later reads see; it stays the one object.
      {"Object.defineProperty(Object.prototype, '1007', { get: function () { this[0] = 'changed'; "
       "return 'seven:' + this.length; }, configurable: true }); "
       "function f() { var a = arguments[1007]; return a + ':' + arguments[0] + ':' + arguments.length; } f('orig')",
       "\"seven:1:changed:1\""},
      {"Object.defineProperty(Object.prototype, '1008', { get: function () { "
       "Object.defineProperty(this, 'length', { value: 99 }); delete this[0]; return 'eight'; }, configurable: true }); "
       "function f() { return arguments[1008] + ':' + arguments.length + ':' + arguments[0]; } f(1, 2)",
       "\"eight:99:undefined\""},
      {"Object.defineProperty(Object.prototype, '1009', { get: function () { return this; }, configurable: true }); "
       "function f() { var o = arguments[1009]; return (o === arguments[1009]) + ':' + "
       "Object.prototype.toString.call(o) + ':' + Object.keys(o).join(','); } f(3, 4)",
       "\"true:[object Arguments]:0,1\""},
      // Uses the analysis keeps out take the object at entry.
      {"function f() { arguments[0] = 9; return arguments[0]; } function g() { delete arguments[0]; return arguments[0]; } "
       "function h() { return arguments[0](); } function k() { return arguments?.[0]; } function m() { return arguments; } "
       "f(1) + ':' + g(1) + ':' + h(function () { return 'called'; }) + ':' + k(3) + ':' + m(1, 2).length",
       "\"9:undefined:called:3:2\""},
      // Inside a with statement the name is the object's property when it has one.
      {"function f() { var o = { arguments: [42] }; with (o) { return arguments[0] + ':' + arguments.length; } } "
       "function g() { with ({}) { return arguments[0] + ':' + arguments.length; } } "
       "function h() { var o = { arguments: [5] }; with (o) { var a = arguments; } return a.length + ':' + arguments.length; } "
       "f(1, 2, 3) + '|' + g(7, 8) + '|' + h(1, 2)",
       "\"42:1|7:2|1:2\""},
      {"function f() { { let arguments = [8]; return arguments[0]; } } function* g() { yield arguments[0]; } "
       "f(1) + ':' + g(3).next().value",
       "\"8:3\""},
  };
  ALL_TIERS_TABLE(cases);
}

// The trace shows the entry instruction run; the object's failed allocation when a read makes it
// ends the script alike in every tier.
TEST(ArgumentsObject, KeptBelowTheFrameTraceAndLimits) {
  const std::string lines =
      traced_run("function f() { return arguments.length + arguments[1]; } f(1, 2) + f(3, 4, 5)", "11");
  EXPECT_NE(lines.find("Executing: KeepArgumentsBelowFrame\n"), std::string::npos) << lines;
  expect_heap_full_ends_alike(
      "var keep = []; Object.defineProperty(Object.prototype, 'self', { get: function () { return this; } }); "
      "function f() { return arguments['self']; } "
      "try { for (;;) keep.push(f(1, 2, 3), f.call(null, 4)); } catch (e) { 'caught ' + e.constructor.name }");
}

}  // namespace
}  // namespace vemla::bytecode
