// Calls of bodies that keep captured parameters in their environment, entered by the loop with
// the parameters bound from where the arguments lie: each case runs with every tier on, with the
// caches and sites off and with the inline calls off (the general binding steps), and all must
// agree.

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/family_test_support.h"

namespace vemla::bytecode {
namespace {

using family_test::Case;

TEST(EnvironmentParameters, BindingsFromTheCallsArguments) {
  const Case cases[] = {
      // Fewer, as many and more arguments than parameters.
      {"function mk(a, b) { return function () { return [a, b].join('/'); }; } mk()() + '|' + mk(1)() + '|' + mk(1, 2)() + '|' + mk(1, 2, 3)()",
       "\"/|1/|1/2|1/2\""},
      // Captured and plain parameters mixed, in every order.
      {"function mk(a, b, c) { var q = b * 10; return function () { return a + q + c; }; } mk(1, 2, 3)()", "24"},
      {"function mk(a, b, c) { return function () { return b; }; } mk(1, 2, 3)() + mk(4, 5)() + mk(7)()", "NaN"},
      {"function mk(a, b, c) { return [a, function () { return b; }, c]; } var r = mk('x', 'y', 'z'); r[0] + r[1]() + r[2]",
       "\"xyz\""},
      // The closure and the body share the binding: writes either way are seen.
      {"function mk(n) { var inc = function () { return ++n; }; n = n * 10; return inc; } var f = mk(4); f(); f()", "42"},
      {"function mk(n) { var set = function (v) { n = v; }; set(7); return n; } mk(1)", "7"},
      // Each call has its own environment.
      {"function mk(n) { return function () { return n++; }; } var a = mk(0), b = mk(100); a(); a(); b(); a() + ':' + b()",
       "\"2:101\""},
      // A var or a function declaration of a parameter's name in the body.
      {"function mk(a) { var a; return function () { return a; }; } mk(5)()", "5"},
      {"function mk(a) { var a = 6; return function () { return a; }; } mk(5)()", "6"},
      {"function mk(a) { function a() { return 'fn'; } return function () { return typeof a; }; } mk(5)()", "\"function\""},
      // Many parameters: past the lean entry's count the general steps bind them.
      {"function mk(a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p) { return function () { return a + p; }; } mk(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16)()",
       "17"},
      {"function mk(a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q) { return function () { return a + q; }; } mk(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17)()",
       "18"},
      // this, strict and sloppy; an arrow's captured parameters; recursion through the entry.
      {"function mk(a) { var t = this; return function () { return t === globalThis && a; }; } mk(3)()", "3"},
      {"function mk(a) { 'use strict'; var t = this; return function () { return t === undefined && a; }; } mk(3)()", "3"},
      {"var o = {k: 2, mk: function (a) { var self = this; return function () { return self.k * a; }; }}; o.mk(21)()", "42"},
      {"var mk = (a, b) => () => a - b; mk(50, 8)()", "42"},
      {"function sum(n) { return n ? function () { return n + sum(n - 1)(); } : function () { return 0; }; } sum(40)()",
       "820"},
      // An error thrown in the body after the bindings.
      {"function mk(a) { var f = function () { return a; }; throw new Error('at ' + f()); } try { mk(9); } catch (e) { e.message }",
       "\"at 9\""},
      // The arguments object beside captured parameters takes the general steps.
      {"function mk(a) { return function () { return a + arguments.length; }; } mk(1)(1, 2)", "3"},
      {"function mk(a) { var g = function () { return a; }; return arguments.length + g(); } mk(1, 2, 3)", "4"},
  };
  ALL_TIERS_TABLE(cases);
}

// Calls in a loop, so the entry's memo of the body's steps is filled, then taken across
// collections (the loop's garbage brings them) and for bodies of other shapes that share its slots.
TEST(EnvironmentParameters, RepeatedCallsAcrossCollections) {
  const Case cases[] = {
      {"function mk(a, b) { return function () { return a * b; }; } var s = 0;"
       " for (var i = 0; i < 3000; i++) { s += mk(i, 2)(); var junk = new Array(400).join('garbage'); } s",
       "8997000"},
      {"var makers = []; for (var k = 0; k < 20; k++) makers.push(new Function('a', 'b', 'return function () { return a + b + ' + k + '; };'));"
       " var s = 0; for (var n = 0; n < 3; n++) for (var k = 0; k < 20; k++) s += makers[k](k, 1)(); s",
       "1200"},
  };
  ALL_TIERS_TABLE(cases);
}

}  // namespace
}  // namespace vemla::bytecode
