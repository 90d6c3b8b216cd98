// Arguments objects through the harness.

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/family_test_support.h"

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

}  // namespace
}  // namespace vemla::bytecode
