// The RegExp built-ins and the String methods on the regexp protocols, called from script through
// the whole pipeline: each case's completion text, or its uncaught error as "Name: message". The
// cases cover what the conformance suite leaves open: lastIndex held in the record and in a
// backing object, the engine's messages, the matcher budget's errors, the escapes of source and
// RegExp.escape, named groups and indices, the string length cap and the UTF-16 subject cache
// across collections.
//
// Script helpers: gc() runs a full collection; S(x) is String(x); J(x) is JSON.stringify(x).
#include <gtest/gtest.h>

#include <string>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/script_case_test_support.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm.h"

namespace vemla {
namespace {

using Case = testing_support::ScriptCase;

constexpr const char* kPrelude =
    "function S(x) { return '' + x; }\n"
    "function J(x) { return JSON.stringify(x); }\n";

class RegExpObjects : public testing_support::ScriptCaseTest {
 protected:
  RegExpObjects() : ScriptCaseTest(kPrelude) {
    const Object global = realm::global_object(heap, realm);
    put(global, "gc", function("gc", [this](Agent&, Value, std::span<const Value>, GcScope& scope) -> JsResult<Value> {
          collect(scope);
          return Value::undefined();
        }).value());
  }
  std::string run(const std::string& source) {
    return ScriptCaseTest::run("try {\n" + source +
                               "\n} catch (e) { e && e.name ? e.name + ': ' + e.message : 'thrown ' + e; }");
  }
  void check(std::span<const Case> cases) {
    for (const Case& c : cases) EXPECT_EQ(run(c.source), c.expected) << c.source;
  }
};

TEST_F(RegExpObjects, LastIndexLivesInTheRecordUntilABackingObjectHoldsIt) {
  const Case cases[] = {
      {"var re = new RegExp('a'.repeat(10)); S(re.lastIndex)", "0"},
      {"var re = /a/; re.lastIndex = 2 ** 32 - 1; S(re.lastIndex)", "4294967295"},
      {"var re = /a/; re.lastIndex = -1; S(re.lastIndex)", "-1"},
      {"var re = /a/; re.lastIndex = undefined; S(re.lastIndex) + S(Object.keys(re).length)", "undefined0"},
      {"J(Object.getOwnPropertyDescriptor(/a/, 'lastIndex'))",
       "{\"value\":0,\"writable\":true,\"enumerable\":false,\"configurable\":false}"},
      {"S(Object.keys(/a/).length) + J(Reflect.ownKeys(/a/))", "0[\"lastIndex\"]"},
      {"var re = /a/; re.x = 1; re.lastIndex = 3; J(Reflect.ownKeys(re)) + re.lastIndex", "[\"lastIndex\",\"x\"]3"},
      {"S(delete /a/.lastIndex)", "false"},
      // A read-only lastIndex: sloppy writes do nothing, strict ones and exec's writes throw.
      {"var re = /a/g; Object.defineProperty(re, 'lastIndex', {writable: false}); re.lastIndex = 5; S(re.lastIndex)",
       "0"},
      {"(function () { 'use strict'; var re = /a/g; Object.defineProperty(re, 'lastIndex', {writable: false}); "
       "re.lastIndex = 5; })()",
       "TypeError: Could not set property 'lastIndex'."},
      {"var re = /a/g; Object.defineProperty(re, 'lastIndex', {writable: false}); re.exec('b')",
       "TypeError: Could not set property 'lastIndex'."},
      // Each evaluation of a literal is a new object with lastIndex 0.
      {"var a = []; for (var i = 0; i < 2; i++) { var r = /x/g; r.exec('xx'); a.push(r); } "
       "S(a[0] !== a[1]) + a[0].lastIndex + a[1].lastIndex",
       "true11"},
      // An object lastIndex is converted once per exec.
      {"var n = 0, re = /a/g; re.lastIndex = {valueOf() { n++; return 1; }}; re.exec('aa'); S(n) + re.lastIndex", "12"},
  };
  check(cases);
}

TEST_F(RegExpObjects, ConstructorSourceFlagsAndToString) {
  const Case cases[] = {
      {"S(RegExp.prototype.global)", "undefined"},
      {"Object.getOwnPropertyDescriptor(RegExp.prototype, 'global').get.call({})", "TypeError: not a RegExp object"},
      {"Object.getOwnPropertyDescriptor(RegExp.prototype, 'global').get.call(1)", "TypeError: not an object"},
      {"RegExp.prototype.source + new RegExp('').source + new RegExp('/').source", "(?:)(?:)\\/"},
      {"new RegExp('a\\nb').source", "a\\nb"},
      {"new RegExp('a', 'dgimsuy').flags + new RegExp('a', 'v').flags + RegExp.prototype.flags", "dgimsuyv"},
      {"S(/a/gi)", "/a/gi"},
      {"var re = /a/; Object.defineProperty(re, 'source', {value: 'x'}); re.toString()", "/a/"},
      {"RegExp.prototype.toString.call({source: 'a', flags: 'g'})", "/a/g"},
      {"var re = /a/; S(RegExp(re) === re) + S(new RegExp(re) === re) + new RegExp(re, 'g').flags", "truefalseg"},
      {"RegExp.prototype.exec.call({}, 'a')", "TypeError: Expected this to be RegExp"},
      {"RegExp.prototype.exec.call(1, 'a')", "TypeError: 1 is not an object"},
      {"RegExp.prototype.test.call(1, 'a')", "TypeError: not an object"},
      {"new RegExp('a', 'gg')", "SyntaxError: Invalid regular expression flags 'gg'"},
      {"var re = /a/g; re.lastIndex = 3; re.compile(/b/g); re.source + re.flags + re.lastIndex", "bg0"},
      {"/a/.compile(/b/, 'i')", "TypeError: RegExp.prototype.compile takes no flags with a RegExp"},
      {"class R extends RegExp {} var r = new R('b', 'g'); S(r instanceof R) + 'abcb'.replace(r, 'X')", "trueaXcX"},
  };
  check(cases);
}

// Nesting: every "(" outside a class counts, "[" only with v. The guard refuses 257 levels before
// the parser runs; the parser's own limit already refuses 256.
TEST_F(RegExpObjects, NestingGuard) {
  const Case cases[] = {
      {"S(new RegExp('('.repeat(255) + ')'.repeat(255)).test(''))", "true"},
      {"new RegExp('('.repeat(256) + ')'.repeat(256))", "SyntaxError: Regular expression is too deeply nested"},
      {"new RegExp('('.repeat(257) + ')'.repeat(257))", "SyntaxError: regular expression is nested too deeply"},
      {"new RegExp('[['.repeat(129) + ']]'.repeat(129), 'v')", "SyntaxError: regular expression is nested too deeply"},
      {"S(new RegExp('\\\\('.repeat(300)).test('('.repeat(300)))", "true"},
      {"S(new RegExp('[(]'.repeat(300)).test('('.repeat(300)))", "true"},
  };
  check(cases);
}

// EscapeRegExpPattern reads back through eval as the same pattern.
TEST_F(RegExpObjects, SourceRoundTripsThroughEval) {
  const Case cases[] = {
      {"new RegExp('a/b').source", "a\\/b"},
      {"new RegExp('a\\\\/b').source", "a\\/b"},
      {"J(new RegExp('\\b').source)", "\"\\b\""},
      {"new RegExp('\\r\\u2028\\u2029').source", "\\r\\u2028\\u2029"},
      {"var p = ['a/b', 'a\\\\/b', 'x\\ny', '[/]', '\\u2028']; "
       "S(p.every(function (s) { var r = new RegExp(s); return eval(String(r)).source === r.source; }))",
       "true"},
  };
  check(cases);
}

TEST_F(RegExpObjects, Escape) {
  const Case cases[] = {
      {"RegExp.escape('1a.b')", "\\x31a\\.b"},
      {"RegExp.escape('a b')", "\\x61\\x20b"},
      {"RegExp.escape('_x')", "_x"},
      {"RegExp.escape('\\u2028')", "\\u2028"},
      {"RegExp.escape('\\u0085') === '\\u0085' ? 'kept' : 'escaped'", "kept"},
      {"RegExp.escape('\\ufeff\\u00a0/')", "\\ufeff\\xa0\\/"},
      {"RegExp.escape(1)", "TypeError: expected string"},
  };
  check(cases);
}

TEST_F(RegExpObjects, ExecAndTest) {
  const Case cases[] = {
      {"var re = /a/g; re.lastIndex = 5; S(re.exec('abc')) + re.lastIndex", "null0"},
      {"var re = /a/; re.lastIndex = 5; re.exec('abc').index + ',' + re.lastIndex", "0,5"},
      {"var re = /\\u{1F600}/gu; re.lastIndex = 1; re.exec('\\u{1F600}').index + ',' + re.lastIndex", "0,2"},
      {"var re = /./gu; re.exec('\\u{1F600}')[0].length + ',' + re.lastIndex", "2,2"},
      {"var g = /(?<x>a)|b/.exec('b').groups; S('x' in g) + S(g.x)", "trueundefined"},
      {"S(Object.getPrototypeOf(/(?<x>a)/.exec('a').groups))", "null"},
      {"var m = /a/.exec('a'); S('groups' in m) + S(m.groups)", "trueundefined"},
      // Duplicate names: the participating group wins.
      {"J(/(?<y>a)|(?<y>b)/.exec('b').groups)", "{\"y\":\"b\"}"},
      // The d flag: index pairs, and their groups.
      {"J(/a(?<z>b)?/d.exec('xab').indices)", "[[1,3],[2,3]]"},
      {"J(/a(?<z>b)?/d.exec('xa').indices.groups)", "{}"},
      {"S('indices' in /a/.exec('a'))", "false"},
      {"var re = /a/; re.exec = function () { return 1; }; re.test('a')",
       "TypeError: 'exec' function result was not object or null"},
      {"var re = /a/; re.exec = 5; S(re.test('a'))", "true"},
      {"var re = /a/; re.exec = new Proxy(function () { return null; }, {}); S(re.test('a'))", "true"},
      {"/(?<n>x)/.exec('ax').groups.n + /é(.)/.exec('aéb')[1]", "xb"},
  };
  check(cases);
}

// Match arrays get their named properties in one store: the keys and their order stay those of
// the definitions one by one, before and after a collection renumbers the shapes.
TEST_F(RegExpObjects, MatchArraysKeepTheirKeys) {
  const Case cases[] = {
      {"var m = /(?<x>a)(b)?/d.exec('zab'); J(Object.keys(m)) + J(m.indices) + J(m.indices.groups)",
       "[\"0\",\"1\",\"2\",\"index\",\"input\",\"groups\",\"indices\"][[1,3],[1,2],[2,3]]{\"x\":[1,2]}"},
      {"var m = /a/.exec('ba'); m.extra = 1; J(Object.keys(m)) + J(Object.keys(/a/.exec('a')))",
       "[\"0\",\"index\",\"input\",\"groups\",\"extra\"][\"0\",\"index\",\"input\",\"groups\"]"},
      {"/a/.exec('a'); gc(); var m = /a/.exec('ba'); J(Object.keys(m)) + m.index + S(Array.isArray(m))",
       "[\"0\",\"index\",\"input\",\"groups\"]1true"},
      {"var m = /a/.exec('a'); S(Object.getPrototypeOf(m) === Array.prototype) + "
       "J(Object.getOwnPropertyDescriptor(m, 'index'))",
       "true{\"value\":0,\"writable\":true,\"enumerable\":true,\"configurable\":true}"},
  };
  check(cases);
}

// The built-in paths (test, RegExpExec, the native replace and split loops) are taken while
// %RegExp.prototype% keeps its own "exec" and flag getters where they were found; after a
// change, once the places are remembered, the general steps see it. Each case puts the
// prototype back.
TEST_F(RegExpObjects, BuiltInPathsFollowPrototypeChanges) {
  constexpr const char* kRestore =
      "Object.defineProperty(RegExp.prototype, 'exec', {value: saved, writable: true, configurable: true});";
  const std::string cases[][2] = {
      {"var saved = RegExp.prototype.exec; /a/.test('a'); RegExp.prototype.exec = function () { return null; };"
       "try { S(/a/.test('a')) + S('aa'.replace(/a/g, 'b')) } finally { RegExp.prototype.exec = saved; }",
       "falseaa"},
      {"var saved = RegExp.prototype.exec; /a/.test('a'); delete RegExp.prototype.exec;"
       "RegExp.prototype.exec = function () { return {}; };"
       "try { S(/b/.test('a')) } finally { delete RegExp.prototype.exec; " + std::string(kRestore) + " }",
       "true"},
      {"var saved = RegExp.prototype.exec; /a/.test('a'); delete RegExp.prototype.exec;"
       "Object.prototype.exec = function () { return null; };"
       "try { S(/a/.test('a')) } finally { delete Object.prototype.exec; " + std::string(kRestore) + " }",
       "false"},
      {"var d = Object.getOwnPropertyDescriptor(RegExp.prototype, 'global'); 'aa'.replace(/a/g, 'b');"
       "Object.defineProperty(RegExp.prototype, 'global', {get: function () { return false; }, configurable: true});"
       "try { 'aa'.replace(/a/g, 'b') + J('a,b'.split(/,/)) } finally { Object.defineProperty(RegExp.prototype, "
       "'global', d); }",
       "ba[\"a\",\"b\"]"},
      {"S(/a/.test('a')) + 'aa'.replace(/a/g, 'b') + J('a,b'.split(/,/))", "truebb[\"a\",\"b\"]"},
      // The checks are remembered between collections: one after a collection sees a change.
      {"var saved = RegExp.prototype.exec; 'aa'.replace(/a/g, 'b'); /a/.test('a'); gc(); /a/.test('a');"
       "RegExp.prototype.exec = function () { return null; };"
       "try { S(/a/.test('a')) + 'aa'.replace(/a/g, 'b') + S([...'aa'.matchAll(/a/g)].length) } finally {"
       " RegExp.prototype.exec = saved; }",
       "falseaa0"},
      {"gc(); S(/a/.test('a')) + 'aa'.replace(/a/g, 'b') + J(Object.keys(/(?<x>a)/d.exec('a')))",
       "truebb[\"0\",\"1\",\"index\",\"input\",\"groups\",\"indices\"]"},
  };
  for (const auto& c : cases) EXPECT_EQ(run(c[0]), c[1]) << c[0];
}

// A run that the budget stops leaves lastIndex as it was and throws the RangeError.
TEST_F(RegExpObjects, BudgetStops) {
  const Case cases[] = {
      {"var re = /(a+)+$/g; re.lastIndex = 0; try { re.exec('a'.repeat(30) + 'b'); } catch (e) { "
       "e.name + ': ' + e.message + ' ' + re.lastIndex }",
       "RangeError: regular expression is too complex to match 0"},
  };
  check(cases);
}

TEST_F(RegExpObjects, MatchReplaceSearchSplit) {
  const Case cases[] = {
      {"J('x1y22z'.match(/\\d+/g))", "[\"1\",\"22\"]"},
      {"S('abc'.match(/x/g))", "null"},
      {"J('abc'.match(/(?:)/g))", "[\"\",\"\",\"\",\"\"]"},
      {"J([...'aXbX'.matchAll(/X/g)].map(function (m) { return m.index; }))", "[1,3]"},
      {"J([...'abc'.matchAll(/(?:)/g)].map(function (m) { return m.index; }))", "[0,1,2,3]"},
      {"J([...'\\u{1F600}'.matchAll(/(?:)/gu)].map(function (m) { return m.index; }))", "[0,2]"},
      {"J([...RegExp.prototype[Symbol.matchAll].call(/a/y, 'aa')].length)", "1"},
      {"'a'.matchAll(/a/)", "TypeError: matchAll must be called with a global RegExp"},
      {"Object.prototype.toString.call('a'.matchAll(/a/g))", "[object RegExp String Iterator]"},
      {"'aaa'.replace(/a/g, '$&$&') + 'abc'.replace(/(b)/, '[$1]') + 'abc'.replace(/b/, '$`$\\'')", "aaaaaaa[b]caacc"},
      {"'abc'.replace(/(?<l>b)/, '<$<l>>') + 'abc'.replace(/b/, '$<l>') + 'abc'.replace(/(b)/, '$01$10$2')",
       "a<b>ca$<l>cabb0$2c"},
      {"'abc'.replace(/b/g, function (m, i, s) { return m + i + s.length; })", "ab13c"},
      {"'2024-05'.replace(/(?<y>\\d+)-(?<m>\\d+)/, function () { return J(arguments[5]); })",
       "{\"y\":\"2024\",\"m\":\"05\"}"},
      {"'x'.replaceAll('x', '$$') + 'aaa'.replaceAll(/a/g, 'b') + 'a.a'.replaceAll('.', '!')", "$bbba!a"},
      {"'a'.replaceAll(/a/, 'b')", "TypeError: replaceAll must be called with a global RegExp"},
      {"S('abc'.search(/c/)) + S('abc'.search(/x/))", "2-1"},
      {"var re = /b/g; re.lastIndex = 2; 'abc'.search(re) + ',' + re.lastIndex", "1,2"},
      {"J('a-b_c'.split(/[-_]/)) + J('abc'.split(/(b)/)) + J('abc'.split(/b/, 1))", "[\"a\",\"b\",\"c\"][\"a\",\"b\",\"c\"][\"a\"]"},
      {"J('abc'.split(/(?:)/)) + J(''.split(/a/)) + J(''.split(/(?:)/))", "[\"a\",\"b\",\"c\"][\"\"][]"},
      {"J('\\u{1F600}x'.split(/(?:)/u).length) + J('a,b,,c'.split(',')) + J('abc'.split(''))",
       "2[\"a\",\"b\",\"\",\"c\"][\"a\",\"b\",\"c\"]"},
      {"J('ab'.split(undefined)) + J('ab'.split('', 0)) + J('ab'.split('', 1))", "[\"ab\"][][\"a\"]"},
      // A string separator: searched by its bytes unless it holds a surrogate half, which may
      // split a pair of the subject.
      {"J('Stra\\u00dfe \\u0395\\u039b\\u039b\\u0391\\u03a3 \\u00e9t\\u00e9 '.split(' ').map(function (p) { return p.length; }))",
       "[6,5,3,0]"},
      {"J('x\\u00e9y\\u00e9\\u00e9z'.split('\\u00e9')) + J('a--b--'.split('--', 2)) + J('--'.split('--'))",
       "[\"x\",\"y\",\"\",\"z\"][\"a\",\"b\"][\"\",\"\"]"},
      {"J('a\\u{1F600}b\\u{1F600}'.split('\\u{1F600}')) + J('a\\u{1F600}b'.split('\\ude00').map(function (p) { return p.length; }))",
       "[\"a\",\"b\",\"\"][2,1]"},
      {"J('a\\ud83d|b'.split('\\ud83d').length) + J('long piece number one, long piece number two'.split(', '))",
       "2[\"long piece number one\",\"long piece number two\"]"},
      // The protocols reach objects only, never primitives.
      {"Number.prototype[Symbol.split] = function () { return 'hijacked'; }; var r = 'a1b'.split(1); "
       "delete Number.prototype[Symbol.split]; J(r)",
       "[\"a\",\"b\"]"},
      {"'abc'.replace({[Symbol.replace]: function (s, r) { return s + r; }}, '!')", "abc!"},
  };
  check(cases);
}

// A replacer that rewrites lastIndex, exec or %RegExp.prototype% meets the standard's steps: the
// matches are all collected before the first replacer runs.
TEST_F(RegExpObjects, ReplacersThatChangeTheRegExp) {
  const Case cases[] = {
      {"var re = /a/g; 'aaaa'.replace(re, function () { re.lastIndex = 0; return 'b'; })", "bbbb"},
      {"var re = /a/g, n = 0; 'aaa'.replace(re, function () { re.exec = function () { return null; }; return 'b'; })",
       "bbb"},
      {"var saved = RegExp.prototype.exec; var r = 'aa'.replace(/a/g, function () { "
       "RegExp.prototype.exec = function () { return null; }; return 'b'; }); RegExp.prototype.exec = saved; r",
       "bb"},
      {"function f(d) { return d > 0 ? 'a'.replace(/a/, function () { return f(d - 1); }) : 'x'; } f(100000)",
       "RangeError: Maximum call stack size exceeded"},
      // The replacer runs the same RegExp, recompiles it, or replaces it: the matches were found
      // before the first call, and their group names stay those of the program that found them.
      {"var re = /(a)(b)?/g; 'xaab'.replace(re, function (m, a, b) { return re.exec('zzab')[0] + re.test('ab') + m + b; })",
       "xabfalseaundefinedabfalseabb"},
      {"var re = /(?<x>a)/g; 'aa'.replace(re, function (m, x, i, s, g) { re.compile('(?<y>b)(c)', 'g'); return g.x + i + "
       "J(Object.keys(g)); }) + re.source",
       "a0[\"x\"]a1[\"x\"](?<y>b)(c)"},
      {"var re = /a/g; 'aa'.replace(re, function () { return 'aba'.replace(re, function () { return 'c'; }) + re.lastIndex; })",
       "cbc0cbc0"},
      {"'aaa'.replace(/a/g, function (m, i) { return i < 2 ? { toString: function () { return 'Q'; } } : 7; })", "QQ7"},
      {"'ab'.replace(/(a)|(b)/g, function (m, a, b, i) { return [m, a, b, i].join('/'); })", "a/a//0b//b/1"},
      {"'a'.replace(/(a)(b)?(c)?(d)?(e)?(f)?(g)?(h)?(i)?/, function () { return arguments.length; })", "12"},
      // A replacer that collects: the text before each match of a long non-ASCII subject, found
      // before the call, is read again from where the collection left the subject.
      {"var s = ''; for (var i = 0; i < 12; i++) s += 'w' + i + (i % 3 ? ' é ' : ' \\ud83d\\ude00 ');"
       "var r = s.replace(/(\\d+)/g, function (m, d) { gc(); return '<' + d + '>'; });"
       "S(r === s.replace(/(\\d+)/g, '<$1>')) + r.slice(0, 14)",
       "truew<0> \xF0\x9F\x98\x80 w<1> \xC3\xA9"},
  };
  check(cases);
}

TEST_F(RegExpObjects, MatchAllStepsThatChangeTheRegExp) {
  // matchAll steps its own RegExp clone: a lastIndex write on the original does not reach it, an
  // exec replaced on the prototype mid-iteration is called by the next step, empty matches advance
  // by code points with u.
  const Case cases[] = {
      {"var it = 'a1a2a3'.matchAll(/a(\\d)/g), out = []; for (var m of it) out.push(m[1] + m.index); J(out)",
       "[\"10\",\"22\",\"34\"]"},
      {"var re = /a/g, it = re[Symbol.matchAll]('aaaa'), out = []; var first = it.next().value.index; "
       "re.lastIndex = 0; J([first, it.next().value.index, it.next().value.index])",
       "[0,1,2]"},
      {"var it = 'aaa'.matchAll(/a/g); it.next(); var saved = RegExp.prototype.exec; "
       "RegExp.prototype.exec = function () { return null; }; var r = it.next(); RegExp.prototype.exec = saved; "
       "J([r.done, it.next().done])",
       "[true,true]"},
      {"var re = /(?:)/g, it = re[Symbol.matchAll]('ab'), out = []; for (var m of it) { out.push(m.index); } J(out)",
       "[0,1,2]"},
      {"var re = /(?:)/gu, out = []; for (var m of '\\u{1F600}x'.matchAll(re)) out.push(m.index); J(out)", "[0,2,3]"},
      {"var out = []; for (var m of 'aXbX'.matchAll(/X/g)) { out.push(m.index, m.input.length, m.length); } J(out)",
       "[1,4,1,3,4,1]"},
      // A for-of steps the iterator without result objects while its next is the intrinsic one;
      // the loop sees what calls of next would give.
      {"var saved = RegExp.prototype.exec, out = []; for (var m of 'a1a2a3'.matchAll(/a\\d/g)) { out.push(m.index); "
       "RegExp.prototype.exec = function (s) { out.push('exec'); RegExp.prototype.exec = saved; return null; }; } J(out)",
       "[0,\"exec\"]"},
      {"var proto = Object.getPrototypeOf('a'.matchAll(/a/g)), saved = proto.next, out = []; "
       "proto.next = function () { var r = saved.call(this); out.push(r.done); return r; }; "
       "for (var m of 'aa'.matchAll(/a/g)) out.push(m.index); proto.next = saved; J(out)",
       "[false,0,false,1,true]"},
      {"var it = 'aaa'.matchAll(/a/g), out = []; for (var m of it) { out.push(m.index); break; } "
       "for (var m of it) out.push(m.index); J(out)",
       "[0,1,2]"},
      {"var out = []; for (var m of RegExp.prototype[Symbol.matchAll].call(/a/, 'aa')) out.push(m.index); J(out)", "[0]"},
      {"class R extends RegExp { exec(s) { var m = super.exec(s); if (m) m.tag = 'sub'; return m; } } "
       "var out = []; for (var m of 'xaxa'.matchAll(new R('a', 'g'))) out.push(m.index + m.tag); J(out)",
       "[\"1sub\",\"3sub\"]"},
      {"var out = []; for (var m of 'x'.matchAll(/(a+)+$/g)) out.push(m.index); J(out)", "[]"},
  };
  check(cases);
}

// Results past the string length cap are refused after every append, template expansions
// included. Under a cap of 2^20 units: two expansions of 2^19 units each reach it.
TEST_F(RegExpObjects, StringLengthCap) {
  agent.set_max_string_length(1u << 20);
  const Case cases[] = {
      {"var t = 'y'.repeat(2 ** 19 - 2) + '$&$&'; 'xx'.replace(/x/g, t)", "RangeError: Invalid string length"},
      {"var t = 'y'.repeat(2 ** 19 - 3) + '$&$&'; S('xx'.replace(/x/g, t).length)", "1048574"},
      {"var t = 'y'.repeat(2 ** 19 - 2) + '$&$&'; 'xx'.replaceAll('x', t)", "RangeError: Invalid string length"},
  };
  check(cases);
}

// The match lists that native loops hold outside the heap count against the heap limit; a replace
// with a replacement text holds no list at all. 2^24 one-character matches over a 16 MiB subject
// under a 64 MiB heap: a list of their positions or pieces (128 MiB) is refused.
TEST_F(RegExpObjects, NativeMatchListsStayUnderTheHeapLimit) {
  agent.set_heap_limit(64u << 20);
  const Case cases[] = {
      {"S((globalThis.big = 'x'.repeat(2 ** 24)).length)", "16777216"},
      {"S(big.replace(/x/g, '').length)", "0"},
      {"S(big.replace(/(x)/g, '$1$1').length)", "33554432"},
      {"big.replace(/x/g, function () { return ''; }).length",
       "RangeError: Out of memory: allocation over the heap limit"},
      {"big.split(/x/).length", "RangeError: Out of memory: allocation over the heap limit"},
      {"big.split('').length", "RangeError: Out of memory: allocation over the heap limit"},
      {"big.split('x').length", "RangeError: Out of memory: allocation over the heap limit"},
  };
  check(cases);
}

// A replace with a text substitutes each match as it is found, yet a result past the length cap
// is reported only when the exec loop has ended, as the general steps (an exec of the RegExp's
// own) report it: a run stopped later in the loop comes first. Under a cap of 2^20 units.
TEST_F(RegExpObjects, ResultErrorsWaitForTheExecLoop) {
  agent.set_max_string_length(1u << 20);
  const Case cases[] = {
      {"var t = 'y'.repeat(2 ** 19 - 2) + '$&$&', s = 'xx' + 'a'.repeat(30) + 'b';"
       "var own = /x|(a+)+$/g, exec = RegExp.prototype.exec; own.exec = function (v) { return exec.call(this, v); };"
       "var m = []; [/x|(a+)+$/g, own].forEach(function (re) {"
       "  try { s.replace(re, t); } catch (e) { m.push(e.name + ': ' + e.message + ' ' + re.lastIndex); } }); m.join('; ')",
       "RangeError: regular expression is too complex to match 2; RangeError: regular expression is too complex to match 2"},
      {"var t = 'y'.repeat(2 ** 19 - 2) + '$&$&'; 'xx'.replace(/x/g, t)", "RangeError: Invalid string length"},
  };
  check(cases);
}

// Every collection empties the UTF-16 cache of a RegExp: a later run rebuilds it from the subject
// it is given, never from a string that died.
TEST_F(RegExpObjects, Utf16CacheAcrossCollections) {
  const Case cases[] = {
      {"var re = /é(.)/g; var s = 'aébéc'; var a = re.exec(s)[1]; gc(); var b = re.exec(s)[1]; "
       "gc(); var t = 'xéy'; re.lastIndex = 0; a + b + re.exec(t)[1]",
       "bcy"},
      {"var out = []; for (var i = 0; i < 50; i++) { var s = 'ü' + i; out.push(/ü(\\d+)/.exec(s)[1]); gc(); } "
       "S(out.join('').length)",
       "90"},
  };
  check(cases);
}

// The fresh RegExp of each evaluation of a literal takes the UTF-16 units another RegExp decoded
// from the same subject; one subject's units never serve another, before or after a collection.
TEST_F(RegExpObjects, Utf16UnitsSharedBetweenLiteralEvaluations) {
  const Case cases[] = {
      {"var s = 'éxaéxb', t = 'üya'; var out = []; for (var i = 0; i < 3; i++) { "
       "out.push(s.replace(/é(x)/g, '[$1]'), t.replace(/ü(y)/g, '<$1>'), /é(x)(.)/.exec(s)[2]); } out.join()",
       "[x]a[x]b,<y>a,a,[x]a[x]b,<y>a,a,[x]a[x]b,<y>a,a"},
      {"var out = []; for (var i = 0; i < 3; i++) { var s = 'é' + i + 'é'; out.push(/(\\d)é/.exec(s)[1]); "
       "out.push(/é(\\d)/.exec(s)[1]); if (i == 1) gc(); } out.join('')",
       "001122"},
      {"var s = 'aé'.repeat(4); var n = 0; for (var i = 0; i < 4; i++) { var re = /é/g; re.lastIndex = 2 * i; "
       "n += re.exec(s).index; } String(n)",
       "16"},
  };
  check(cases);
}

}  // namespace
}  // namespace vemla
