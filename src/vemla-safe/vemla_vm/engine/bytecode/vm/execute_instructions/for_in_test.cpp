// for-in enumeration through the harness.

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/family_test_support.h"

namespace vemla::bytecode {
namespace {

using family_test::Case;

TEST(ForIn, OrderAndShadowing) {
  const Case cases[] = {
      // Integer keys first, ascending, then strings in creation order; symbols never.
      {"var o = { b: 1, 2: 1, a: 1, 1: 1 }; o[Symbol.iterator] = 1; var s = ''; for (var k in o) s += k + ','; s",
       "\"1,2,b,a,\""},
      {"var s = ''; for (var k in { 10: 1 }) s += typeof k; s", "\"string\""},
      {"var p = { a: 1, z: 2 }; var o = { a: 3 }; Reflect.setPrototypeOf(o, p); var s = ''; for (var k in o) s += k; s", "\"az\""},
      // A non-enumerable own property hides an enumerable inherited one.
      {"var p = { h: 1 }; var o = {}; Reflect.setPrototypeOf(o, p); Reflect.defineProperty(o, 'h', { value: 1 }); var s = ''; "
       "for (var k in o) s += k; s",
       "\"\""},
      {"var s = ''; for (var k in 'ab') s += k; s", "\"01\""},
      {"var n = 0; for (var k in 5) n++; n", "0"},
      {"var n = 0; for (var k in null) n++; for (var k in undefined) n++; n", "0"},
      {"var s = ''; for (var k in [7, , 9]) s += k; s", "\"02\""},
  };
  FAMILY_TABLE(cases);
}

TEST(ForIn, ChangesDuringTheLoop) {
  const Case cases[] = {
      // Deleted before it is reached: not produced.
      {"var o = { a: 1, b: 2, c: 3 }; var s = ''; for (var k in o) { s += k; delete o.b; } s", "\"ac\""},
      // Added to the object: not produced (its keys were loaded); added to a prototype not yet
      // reached: produced.
      {"var p = {}; var o = { a: 1 }; Reflect.setPrototypeOf(o, p); var s = ''; for (var k in o) { s += k; o.x = 1; p.y = 1; } s",
       "\"ay\""},
      // A property deleted before it is reached does not hide the prototype's one.
      {"var p = { a: 'p' }; var o = { b: 1, a: 1 }; Reflect.setPrototypeOf(o, p); var s = ''; for (var k in o) { s += k; delete o.a; } s",
       "\"ba\""},
      {"var s = ''; for (let k in { x: 1, y: 2 }) { if (k == 'y') break; s += k; } s", "\"x\""},
  };
  FAMILY_TABLE(cases);
}

}  // namespace
}  // namespace vemla::bytecode
