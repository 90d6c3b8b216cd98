// Array and object literals through the harness.

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/family_test_support.h"

namespace vemla::bytecode {
namespace {

using family_test::Case;

TEST(Literals, Arrays) {
  const Case cases[] = {
      {"[1, 2, 3].length", "3"},
      {"var a = [1, , 3]; a.length + ':' + (1 in a) + ':' + a[2]", "\"3:false:3\""},
      {"[,].length", "1"},
      {"[].length", "0"},
      {"var a = [1, 'x', null]; a[1] + a[2]", "\"xnull\""},
      // A setter on the prototype does not see literal elements (they are defined, not set).
      {"var hit = 0; Reflect.defineProperty(Array.prototype, '0', { set: function () { hit++; }, configurable: true }); "
       "var a = [...[5]]; hit + ':' + a[0]",
       "\"0:5\""},
  };
  FAMILY_TABLE(cases);
}

// Literals of plain elements made in their class's free room and, once a class fills, on the
// general path that grows it: every class size up to 256 elements and one past it, heap doubles
// among the elements, literals that outlive many collections, and a literal in a loop that
// keeps every array it makes.
TEST(Literals, ArraysOfEveryShortClass) {
  const Case cases[] = {
      {"var s = ''; for (var n = 1; n <= 257; n++) { var src = '['; for (var i = 0; i < n; i++) src += (i ? ',' : '') + i; "
       "var a = eval(src + ']'); if (a.length !== n || a[n - 1] !== n - 1 || a[0] !== 0) s += n + ' '; } s",
       "\"\""},
      {"var a = [0.1, 2, 'x', null, undefined, 0.25]; a.length + ':' + a[0] + ':' + a[2] + ':' + a[3] + ':' + a[4] + ':' + "
       "a[5] + ':' + (4 in a)",
       "\"6:0.1:x:null:undefined:0.25:true\""},
      {"var keep = []; for (var i = 0; i < 20000; i++) keep[i] = [i + 0.1, i * 0.5, i]; var s = 0; "
       "for (var j = 0; j < keep.length; j++) s += keep[j][0] + keep[j][1] + keep[j][2]; "
       "Math.round(s) + ':' + keep[19999][0] + ':' + keep[7].length",
       "\"499977000:19999.1:3\""},
      {"var s = 0; for (var i = 0; i < 30000; i++) { var v = [i, i + 0.5, -i]; s += v[0] + v[1] + v[2]; } s", "450000000"},
      {"function vec(x, y, z) { return [x, y, z]; } var a = vec(1, 2, 3), b = vec(1, 2, 3); "
       "(a !== b) + ':' + a.join() + ':' + Array.isArray(b)",
       "\"true:1,2,3:true\""},
      // A literal's elements are defined, not set: a setter on Array.prototype never runs.
      {"var hit = 0; Reflect.defineProperty(Array.prototype, '1', { set: function () { hit++; }, configurable: true }); "
       "var a = [4, 5, 6]; hit + ':' + a[1] + ':' + a.hasOwnProperty(1)",
       "\"0:5:true\""},
  };
  FAMILY_TABLE(cases);
}

// Arrays made by another realm's code hold that realm's %Array.prototype% wherever they are
// read, on each path that makes them: the literal instruction, the literal of a loop, of a
// function answered without a frame, a spread literal, `[]`, and the Array constructor and
// methods; this realm's literals keep this realm's. Maps and Sets of the other realm's
// constructors likewise.
TEST(Literals, ArraysOfAnotherRealm) {
  const Case cases[] = {
      {"other.eval('[1, 2]')", "other"},
      {"other.eval('[]')", "other"},
      {"other.eval('var q = [1, 2]; [...q, 3]')", "other"},
      {"other.eval('var r; for (var i = 0; i < 200; i++) r = [i, i + 1]; r')", "other"},
      {"other.eval('function mk(a, b) { return [a, b]; } var z; for (var i = 0; i < 200; i++) z = mk(i, 2); z')", "other"},
      {"var f = other.eval('(function (a, b) { return [a, b]; })'), z; for (var i = 0; i < 200; i++) z = f(i, 2); z",
       "other"},
      {"other.eval('Array.of(1, 2)')", "other"},
      {"other.Array.of(1, 2)", "other"},
      {"new other.Array(1, 2)", "other"},
      {"new other.Array(3)", "other"},
      {"other.eval('[1, 2].map(function (x) { return x; })')", "other"},
      {"other.eval('[1, 2].concat([3])')", "other"},
      {"new other.Map()", "other Map"},
      {"other.eval('new Set([1])')", "other Set"},
      {"function mk() { return [1, 2]; } other.eval('(function (f) { return f(); })')(mk)", "own"},
      {"var a; for (var i = 0; i < 200; i++) a = [i, 1]; a", "own"},
      {"[]", "own"},
  };
  for (const VmTiers tiers : {VmTiers{}, VmTiers{false, false, false}, VmTiers{false, false, false, false}}) {
    for (const Case& c : cases) {
      testing::HarnessOptions options;
      options.tiers = tiers;
      testing::Harness h(options);
      h.define_other_realm("other");
      const std::string expected = std::string(c.answer) == "own"          ? "\"true:false\""
                                   : std::string(c.answer) == "other"      ? "\"false:true\""
                                   : std::string(c.answer) == "other Map" ? "\"map\""
                                                                           : "\"set\"";
      const std::string program =
          std::string("var v = eval(\"") + c.source +
          "\"); var p = Object.getPrototypeOf(v); "
          "p === other.Map.prototype ? 'map' : p === other.Set.prototype ? 'set' : "
          "(p === Array.prototype) + ':' + (p === other.Array.prototype)";
      EXPECT_EQ(h.run(program), expected) << tiers.caches << tiers.inline_calls << " " << c.source;
      // The Array still behaves as one: appends and writes past the end.
      if (std::string(c.answer) == "other") {
        EXPECT_EQ(h.run("v.push(7); v[9] = 1; v.length + ':' + Array.isArray(v) + ':' + (v instanceof other.Array)"),
                  "\"10:true:true\"")
            << c.source;
      }
    }
  }
}

TEST(Literals, Objects) {
  const Case cases[] = {
      {"var o = { a: 1, b: 2 }; o.a + o.b", "3"},
      {"function f() { return { a: 1 }; } f() === f()", "false"},
      {"var s = ''; for (var k in { a: 1, b: 2 }) s += k; s", "\"ab\""},
      {"var k = 'x'; var o = { [k + 1]: 5 }; o.x1", "5"},
      {"var o = { __proto__: null }; Reflect.getPrototypeOf(o)", "null"},
      {"var o = { __proto__: 1 }; Reflect.getPrototypeOf(o) === Object.prototype", "true"},
      {"var p = { z: 9 }; var o = { __proto__: p }; o.z", "9"},
      {"var o = { ['__proto__']: 1 }; Reflect.getPrototypeOf(o) === Object.prototype && Reflect.getOwnPropertyDescriptor(o, '__proto__').value === 1",
       "true"},
      {"var o = { m() { return 3; } }; o.m()", "3"},
      {"var o = { get g() { return 4; } }; o.g", "4"},
      {"var seen; var o = { set s(v) { seen = v; } }; o.s = 8; seen", "8"},
      {"var s = Symbol.iterator; var o = { [s]() {} }; o[s].name", "\"[Symbol.iterator]\""},
      {"var s = Symbol.iterator; var o = { get [s]() {} }; Reflect.getOwnPropertyDescriptor(o, s).get.name",
       "\"get [Symbol.iterator]\""},
      {"var o = { get ['x']() {} }; Reflect.getOwnPropertyDescriptor(o, 'x').get.name", "\"get x\""},
      {"var o = { f: function () {} }; o.f.name", "\"f\""},
      {"var k = { toString: function () { throw 'key'; } }; try { ({ [k]: 1 }); } catch (e) { e }",
       "\"key\""},
  };
  FAMILY_TABLE(cases);
}

TEST(Literals, SpreadAndRest) {
  const Case cases[] = {
      {"var o = { ...null, ...undefined, a: 1 }; Reflect.ownKeys(o).length", "1"},
      {"var o = { ...'ab' }; Reflect.ownKeys(o).length + o[1]", "\"2b\""},
      {"var n = 0; var src = { get g() { n++; return 1; } }; var o = { ...src }; n + ':' + o.g", "\"1:1\""},
      {"var o = { a: 1, ...{ b: 2, a: 3 } }; o.a * 10 + o.b", "32"},
      {"var s = Symbol.iterator; var src = { a: 1, b: 2 }; src[s] = 3; var a, r; ({ a, ...r } = src); "
       "('a' in r) + ':' + r.b + ':' + r[s]",
       "\"false:2:3\""},
  };
  FAMILY_TABLE(cases);
}

}  // namespace
}  // namespace vemla::bytecode
