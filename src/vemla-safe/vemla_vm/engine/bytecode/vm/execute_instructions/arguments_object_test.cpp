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

// A body that begins by keeping its arguments object is entered past those instructions only
// where nothing can tell: the trace still shows them run, and when the heap is full the object's
// failed allocation ends the script as the instruction's own failure does (every tier alike).
TEST(ArgumentsObject, EntryPastTheObjectKeepsTraceAndLimits) {
  const char* keeps = "function f() { var a = arguments; return a.length + a[1]; } f(1, 2) + f(3, 4, 5)";
  std::FILE* trace = std::tmpfile();
  ASSERT_NE(trace, nullptr);
  testing::HarnessOptions traced;
  traced.print_internals = true;
  traced.trace = trace;
  EXPECT_EQ(testing::run_script(keeps, traced), "11");
  std::rewind(trace);
  std::string lines;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, trace)) > 0;) lines.append(buffer, n);
  std::fclose(trace);
  EXPECT_NE(lines.find("Executing: CreateUnmappedArgumentsObject\nExecuting: Load\nExecuting: IteratorPop\n"),
            std::string::npos)
      << lines;

  const char* fills = "var keep = []; function f() { var a = arguments; return a; } "
                      "try { for (;;) keep.push(f(1, 2, 3), f.call(null, 4)); } catch (e) { 'caught ' + e.constructor.name }";
  testing::HarnessOptions limited;
  limited.heap_limit = uint64_t{8} << 20;
  testing::HarnessOptions limited_off = limited;
  limited_off.tiers = VmTiers{false, false, false};
  const std::string answer = testing::run_script(fills, limited);
  EXPECT_EQ(answer, testing::run_script(fills, limited_off));
  EXPECT_EQ(answer.rfind("Uncaught", 0), 0u) << answer;
}

}  // namespace
}  // namespace vemla::bytecode
