// JSON.parse and JSON.stringify from script: the exact messages and positions, numbers, strings
// with lone surrogates, the nesting limit, revivers, replacers, gaps, toJSON, cycles, and depth
// far past the native stack (the walks keep their frames on the heap).
#include "vemla-safe/vemla_vm/ecmascript/builtins/structured_data/json_object.h"

#include <algorithm>
#include <fstream>

#include "vemla-safe/vemla_vm/ecmascript/builtins/structured_data/structured_data_test_support.h"

namespace vemla {
namespace {

using structured_data_test::Case;
using structured_data_test::ScriptTest;

using JsonParse = ScriptTest;
using JsonStringify = ScriptTest;

TEST_F(JsonParse, SyntaxErrors) {
  const Case cases[] = {
      {"JSON.parse('')", "SyntaxError: Unexpected end of JSON input"},
      {"JSON.parse('   ')", "SyntaxError: Unexpected end of JSON input"},
      {"JSON.parse('tru')", "SyntaxError: Unexpected end of JSON input"},
      {"JSON.parse('[1')", "SyntaxError: Unexpected end of JSON input"},
      {"JSON.parse('1e')", "SyntaxError: Unexpected end of JSON input"},
      {"JSON.parse('1.')", "SyntaxError: Unexpected end of JSON input"},
      {"JSON.parse('-')", "SyntaxError: Unexpected end of JSON input"},
      {"JSON.parse('{\"a\":')", "SyntaxError: Unexpected end of JSON input"},
      {"JSON.parse('trux')", "SyntaxError: Unexpected token 'x' in JSON at position 3"},
      {"JSON.parse('[1,]')", "SyntaxError: Unexpected token ']' in JSON at position 3"},
      {"JSON.parse('{\"a\":1,}')", "SyntaxError: Unexpected token '}' in JSON at position 7"},
      {"JSON.parse('01')", "SyntaxError: Unexpected non-whitespace character after JSON at position 1"},
      {"JSON.parse('1 2')", "SyntaxError: Unexpected non-whitespace character after JSON at position 2"},
      {"JSON.parse('[01]')", "SyntaxError: Unexpected token '1' in JSON at position 2"},
      {"JSON.parse('\"ab\\tc\"')", "SyntaxError: Bad control character in string literal in JSON at position 3"},
      {"JSON.parse('\"\\\\x\"')", "SyntaxError: Bad escaped character in JSON at position 2"},
      {"JSON.parse('\"\\\\u12g4\"')", "SyntaxError: Bad escaped character in JSON at position 5"},
      {"JSON.parse('[\"\\u{1F600}\" 1]')", "SyntaxError: Unexpected token '1' in JSON at position 6"},
      {"JSON.parse('\\u00e9')", "SyntaxError: Unexpected token '\xC3\xA9' in JSON at position 0"},
      {"JSON.parse('\\ud800')", "SyntaxError: Unexpected token '\xEF\xBF\xBD' in JSON at position 0"},
      {"JSON.parse('{1:2}')", "SyntaxError: Unexpected token '1' in JSON at position 1"},
      {"JSON.parse('{\"a\" 1}')", "SyntaxError: Unexpected token '1' in JSON at position 5"},
      {"JSON.parse('\"\\\\u12')", "SyntaxError: Unexpected end of JSON input"},
  };
  check(cases);
}

TEST_F(JsonParse, Values) {
  const Case cases[] = {
      {"S(1 / JSON.parse('-0'))", "-Infinity"},
      {"S(JSON.parse('1e400'))", "Infinity"},
      {"S(1 / JSON.parse('-1e-400'))", "-Infinity"},
      {"S(JSON.parse('9007199254740993'))", "9007199254740992"},
      {"S(JSON.parse('123456789012345'))", "123456789012345"},
      {"S(JSON.parse('-123456789012345'))", "-123456789012345"},
      {"S(JSON.parse('1.5e3'))", "1500"},
      {"var o = JSON.parse('{\"a\":1,\"b\":2,\"a\":3}'); Object.keys(o).join() + ':' + o.a", "a,b:3"},
      {"var o = JSON.parse('{\"__proto__\":1}'); S(Object.getPrototypeOf(o) === Object.prototype) +"
       " Object.keys(o)",
       "true__proto__"},
      {"var o = JSON.parse('{\"01\":1,\"1\":2}'); Object.keys(o).join()", "1,01"},
      // An escaped name is an integer key by the same rule as a plain one.
      {"var o = JSON.parse('{\"\\\\u0031234567890\":1,\"4294967295\":2}'); o[1234567890] + ':' + o[4294967295]"
       " + ':' + Object.keys(o)",
       "1:2:1234567890,4294967295"},
      {"var s = JSON.parse('\"\\\\ud83d\\\\ude00\"'); s.length + ':' + s.codePointAt(0)", "2:128512"},
      {"var s = JSON.parse('\"\\\\ud800\"'); s.length + ':' + s.charCodeAt(0)", "1:55296"},
      {"var s = JSON.parse('\"a\\ud800b\"'); s.length + ':' + s.charCodeAt(1)", "3:55296"},
      // A lead surrogate and a trail surrogate join whether each is escaped or in the text, also
      // after other escapes.
      {"var s = JSON.parse('\"\\\\n\\\\ud83d\\\\ude00\"'); s.length + ':' + s.codePointAt(1)", "3:128512"},
      {"var s = JSON.parse('\"\\\\n\\ud83d\\\\ude00\"'); s.length + ':' + s.codePointAt(1)", "3:128512"},
      {"var s = JSON.parse('\"\\\\n\\\\ud83d\\ude00x\"'); s.length + ':' + s.codePointAt(1)", "4:128512"},
      {"var s = JSON.parse('\"\\\\t\\\\ud83d\\\\u0041\\\\ude00\"'); s.length + ':' + s.charCodeAt(1) + ':' + s.charCodeAt(3)",
       "4:55357:56832"},
      {"JSON.parse(' [ 1 , {\"x\" : [ ] } , \"s\" , true , false , null ] ').length + ''", "6"},
      {"S(JSON.parse('\"\\\\/\\\\b\\\\f\\\\n\\\\r\\\\t\"').length)", "6"},
      // Escaped names and values are decoded one after another into one buffer: each string
      // keeps its own text.
      {"var o = JSON.parse('{\"a\\\\tb\":\"c\\\\nd\",\"e\\\\\"\":[\"\\\\u00e9long escaped text\",\"x\\\\/\"]}');"
       " JSON.stringify(o) + Object.keys(o).length",
       "{\"a\\tb\":\"c\\nd\",\"e\\\"\":[\"\xC3\xA9long escaped text\",\"x/\"]}2"},
  };
  check(cases);
}

// String literals with escapes are decoded a word at a time: every escape at every offset of a
// word, after plain runs of every length, near the end of the text and in literals far longer
// than any before them, with encoded bytes (surrogates joined or kept, U+D7FF's 0xED lead) in
// the plain runs. The expected strings are built by hand.
TEST_F(JsonParse, EscapedLiteralsAtEveryOffset) {
  const Case cases[] = {
      {R"JS(
        var escapes = [['\\"', '"'], ['\\\\', '\\'], ['\\/', '/'], ['\\n', '\n'], ['\\u0041', 'A'],
                       ['\\u00e9', '\u00e9'], ['\\u2028', '\u2028'], ['\\ud83d\\ude00', '\ud83d\ude00'],
                       ['\\ud800', '\ud800'], ['\\udfff\\ud800', '\udfff\ud800'], ['\\ud83d\ude00', '\ud83d\ude00'],
                       ['\ud83d\\ude00', '\ud83d\ude00'], ['\ud7ff\\t', '\ud7ff\t']];
        var bad = [];
        for (var k = 0; k < 20; k++) {
          var pre = 'abcdefghijklmnopqrstuvwxyz'.slice(0, k);
          for (var i = 0; i < escapes.length; i++) {
            var a = escapes[i], b = escapes[(i + 5) % escapes.length];
            var text = '"' + pre + a[0] + pre + b[0] + pre + '"';
            var want = pre + a[1] + pre + b[1] + pre;
            if (JSON.parse(text) !== want) bad.push(k + ':' + i);
            // The same literal last in an array, and as a member name.
            if (JSON.parse('[1,' + text + ']')[1] !== want) bad.push('a' + k + ':' + i);
            if (Object.keys(JSON.parse('{' + text + ':0}'))[0] !== want) bad.push('k' + k + ':' + i);
          }
        }
        var long = ('\\t' + 'x'.repeat(100)).repeat(2000);
        var s = JSON.parse('["\\n", "' + long + '", "\\r"]');
        bad.join() + ':' + s[1].length + ':' + (s[1] === ('\t' + 'x'.repeat(100)).repeat(2000)) + ':' + s[2].charCodeAt(0))JS",
       ":202000:true:13"},
      {"JSON.parse('\"\\\\n' + 'x'.repeat(30) + '\\u0001\"')",
       "SyntaxError: Bad control character in string literal in JSON at position 33"},
      {"JSON.parse('\"\\\\n' + 'x'.repeat(30))", "SyntaxError: Unexpected end of JSON input"},
      {"JSON.parse('\"\\\\nab')", "SyntaxError: Unexpected end of JSON input"},
      {"JSON.parse('\"\\\\n' + 'x'.repeat(30) + '\\\\x\"')",
       "SyntaxError: Bad escaped character in JSON at position 34"},
  };
  check(cases);
}

// A \u escape after another escape: four hex digits of either case decode in one step; a bad
// digit at any of the four places, a quote in their stead, or a text cut inside them gives the
// error at the place the digits stop.
TEST_F(JsonParse, UnicodeEscapesAfterOtherEscapes) {
  const Case cases[] = {
      {"String(JSON.parse('\"\\\\n\\\\u00C9\\\\u00e9\\\\uFFFF\"') === '\\n\\u00c9\\u00e9\\uffff')", "true"},
      {"JSON.parse('\"\\\\n\\\\ug000\"')", "SyntaxError: Bad escaped character in JSON at position 5"},
      {"JSON.parse('\"\\\\n\\\\u0g00\"')", "SyntaxError: Bad escaped character in JSON at position 6"},
      {"JSON.parse('\"\\\\n\\\\u00g1\"')", "SyntaxError: Bad escaped character in JSON at position 7"},
      {"JSON.parse('\"\\\\n\\\\uABCg\"')", "SyntaxError: Bad escaped character in JSON at position 8"},
      {"JSON.parse('\"\\\\n\\\\u12\"')", "SyntaxError: Bad escaped character in JSON at position 7"},
      {"JSON.parse('\"\\\\n\\\\u\"' + 'x'.repeat(20))", "SyntaxError: Bad escaped character in JSON at position 5"},
      {"JSON.parse('\"\\\\n\\\\u123')", "SyntaxError: Unexpected end of JSON input"},
      {"JSON.parse('\"\\\\n\\\\u')", "SyntaxError: Unexpected end of JSON input"},
      {"JSON.parse('\"\\\\n\\\\')", "SyntaxError: Unexpected end of JSON input"},
  };
  check(cases);
}

// Records with the names of one seen before take its shape: the same names in another order, a
// repeated name (its first place, its last value), integer names, "__proto__", a record that
// gains or loses a property after the parse, and records whose name lists share a memo slot all
// keep their own keys, order and values (node 20's answer).
TEST_F(JsonParse, LikeRecordsShareShapes) {
  const Case cases[] = {
      {R"JS(
        var text = '[{"a":1,"b":2},{"a":3,"b":4},{"b":5,"a":6},{"a":7,"b":8,"a":9},{"a":10,"b":11},{"a":7,"b":8,"a":9},'
                 + '{"2":1,"a":2,"1":3},{"2":4,"a":5,"1":6},{"__proto__":1,"x":2},{"__proto__":3,"x":4},'
                 + '{"a":1},{"i":1},{"q":1},{"y":1},{"a":{"a":{"a":null}}},{"a":[{"b":2,"a":1}],"b":{"b":2,"a":1}}]';
        var v = JSON.parse(text);
        var out = v.map(function (o) { return Object.keys(o).join('') + '=' + Object.keys(o).map(function (k) { return JSON.stringify(o[k]); }).join(''); });
        v[0].c = 1; delete v[1].a; v[4].a = 'x';
        out.push(Object.keys(v[0]).join(''), Object.keys(v[1]).join(''), JSON.stringify(v[4]), JSON.stringify(v[10]));
        out.push(String(Object.getPrototypeOf(v[8]) === Object.prototype), String(v[9].__proto__ === 3));
        var d = Object.getOwnPropertyDescriptor(v[4], 'b');
        out.push([d.writable, d.enumerable, d.configurable].join());
        out.join(' '))JS",
       "ab=12 ab=34 ba=56 ab=98 ab=1011 ab=98 12a=312 12a=645 __proto__x=12 __proto__x=34 a=1 i=1 q=1 y=1 "
       "a={\"a\":{\"a\":null}} ab=[{\"b\":2,\"a\":1}]{\"b\":2,\"a\":1} abc b {\"a\":\"x\",\"b\":11} {\"a\":1} "
       "true true true,true,true"},
  };
  check(cases);
}

// A name at the place where the last object at its depth had one is taken from that one when the
// text has the same literal there: names that extend, shorten or differ from the remembered one,
// an escaped spelling of it, integer names, U+D7FF (lead byte 0xED), names longer and objects
// wider and deeper than what is remembered, repeated names (node 20's length, hash and opening).
TEST_F(JsonParse, NamesAtTheirRememberedPlaces) {
  EXPECT_EQ(run(R"JS(
        var long = 'n'.repeat(70), wide = {}, deep = '1';
        for (var i = 0; i < 70; i++) wide['w' + i] = i;
        for (var d = 0; d < 10; d++) deep = '{"d":' + deep + ',"e":' + d + '}';
        var text = '[{"op":1,"a":2},{"ops":3,"a":4},{"op":5,"ab":6},{"o":7,"a":8},{"\\u006fp":9,"a":10},{"1":11,"a":12},{"1":13,"a":14},'
          + '{"\ud7ff":15,"a":16},{"\ud7ff":17,"a":18},{"' + long + '":19},{"' + long + '":20},{"a":21,"a":22,"b":23},{"a":24,"a":25,"b":26},'
          + JSON.stringify(wide) + ',' + JSON.stringify(wide).replace('"w65"', '"x65"') + ',' + deep + ',' + deep.replace(/"e"/g, '"f"') + ']';
        var v = JSON.parse(text);
        var out = JSON.stringify(v.map(function (o) { return Object.keys(o); })) + JSON.stringify(v);
        var h = 0;
        for (var j = 0; j < out.length; j++) h = (h * 31 + out.charCodeAt(j)) | 0;
        out.length + ':' + h + ':' + JSON.stringify(v.slice(0, 7)))JS"),
            "2909:-2115750473:[{\"op\":1,\"a\":2},{\"ops\":3,\"a\":4},{\"op\":5,\"ab\":6},{\"o\":7,\"a\":8},{\"op\":9,\"a\":10},"
            "{\"1\":11,\"a\":12},{\"1\":13,\"a\":14}]");
}

TEST_F(JsonParse, NestingLimit) {
  EXPECT_EQ(run("S(JSON.parse('['.repeat(5000) + '1' + ']'.repeat(5000)).length)"), "1");
  EXPECT_EQ(run("JSON.parse('['.repeat(5001) + '1' + ']'.repeat(5001))"),
            "RangeError: JSON text is nested deeper than 5000 levels");
  EXPECT_EQ(run("S(JSON.parse('['.repeat(5000) + '[]' + ']'.repeat(5000)).length)"), "1");
  EXPECT_EQ(run("JSON.parse('{\"a\":'.repeat(5001) + '1' + '}'.repeat(5001))"),
            "RangeError: JSON text is nested deeper than 5000 levels");
  EXPECT_EQ(run("JSON.parse('['.repeat(1000000))"), "RangeError: JSON text is nested deeper than 5000 levels");
}

TEST_F(JsonParse, Reviver) {
  const Case cases[] = {
      {"var seen = []; JSON.parse('[1,[2],{\"a\":3}]', function (k, v) { seen.push(typeof k + ':' + k); return v; });"
       " seen.join()",
       "string:0,string:0,string:1,string:a,string:2,string:"},
      {"S(JSON.parse('{\"a\":1,\"b\":2}', function (k, v) { return k === 'a' ? undefined : v; }).hasOwnProperty('a'))",
       "false"},
      {"S(JSON.parse('1', function (k, v) { return [k, v, this[k]]; }).join('|'))", "|1|1"},
      {"S(JSON.parse('[5]', function (k, v) { return k === '0' ? v * 2 : v; })[0])", "10"},
      {"S(JSON.parse('[1]', new Proxy(function () { return 7; }, {})))", "1"},
      {"S(JSON.parse('[1]', 5))", "1"},
      {"try { JSON.parse('[1]', function () { throw new TypeError('no'); }); } catch (e) { e.message }", "no"},
      // A reviver walk far deeper than the native stack: the frames live on the heap.
      {"var t = JSON.parse('['.repeat(4999) + ']'.repeat(4999)); var n = 0;"
       " JSON.parse(JSON.stringify(t), function (k, v) { n++; return v; }); S(n)",
       "4999"},
  };
  check(cases);
}

TEST_F(JsonStringify, Values) {
  const Case cases[] = {
      {"S(JSON.stringify(undefined)) + S(JSON.stringify(function () {})) + S(JSON.stringify(Symbol()))",
       "undefinedundefinedundefined"},
      {"JSON.stringify([NaN, Infinity, -Infinity, -0, 1e21, 0.1, -5])", "[null,null,null,0,1e+21,0.1,-5]"},
      {"JSON.stringify({a: undefined, b: function () {}, c: Symbol(), d: 1})", "{\"d\":1}"},
      {"JSON.stringify({a: undefined}, null, 2)", "{}"},
      {"JSON.stringify([undefined, function () {}, Symbol()])", "[null,null,null]"},
      {"JSON.stringify(1n)", "TypeError: Cannot serialize BigInt to JSON"},
      {"JSON.stringify({a: [1n]})", "TypeError: Cannot serialize BigInt to JSON"},
      {"BigInt.prototype.toJSON = function () { return 'big'; }; var r = JSON.stringify([1n]);"
       " delete BigInt.prototype.toJSON; r",
       "[\"big\"]"},
      {"var o = {}; o.o = o; JSON.stringify(o)", "TypeError: Cyclical structure in JSON"},
      {"var a = []; a.push(a); JSON.stringify(a)", "TypeError: Cyclical structure in JSON"},
      {"var x = {}; JSON.stringify([x, x])", "[{},{}]"},
      {"JSON.stringify({2: 1, a: 2, 1: 3})", "{\"1\":3,\"2\":1,\"a\":2}"},
      {"JSON.stringify(new Proxy(function () {}, {}))", "{}"},
      {"JSON.stringify([new Number(3), new String('s'), new Boolean(false), Object(Symbol())])",
       "[3,\"s\",false,{}]"},
      {"JSON.stringify('\\u001f\\ud800\\u2028\\u007f\\ud83d\\ude00\"\\\\\\b\\f\\n\\r\\t')",
       "\"\\u001f\\ud800\xE2\x80\xA8\x7F\xF0\x9F\x98\x80\\\"\\\\\\b\\f\\n\\r\\t\""},
      {"JSON.stringify({'\\udc00': 1})", "{\"\\udc00\":1}"},
      {"JSON.stringify({toJSON(k) { return 'k=' + k; }})", "\"k=\""},
      {"JSON.stringify({a: {toJSON(k) { return typeof k + k; }}})", "{\"a\":\"stringa\"}"},
      {"JSON.stringify([{toJSON(k) { return typeof k + k; }}])", "[\"string0\"]"},
      {"JSON.stringify(new Date(0))", "\"1970-01-01T00:00:00.000Z\""},
  };
  check(cases);
}

// Strings are scanned and written eight bytes at a time: every kind of byte that stops a plain
// run, at every offset within a word, and a long escaped tail (counted exactly before it is
// written) both ways.
TEST_F(JsonStringify, EscapesAtEveryOffset) {
  const Case cases[] = {
      {R"JS(
        var specials = ['"', '\\', '\n', '\u0001', '\u001f', '\ud800', '\ud7ff', '\udfff', '\ud83d\ude00', '\u00e9', '/'];
        function esc(c) {
          var short = {'"': '\\"', '\\': '\\\\', '\n': '\\n'};
          if (short[c]) return short[c];
          var u = c.charCodeAt(0);
          if (c.length == 1 && (u < 32 || (u >= 0xd800 && u <= 0xdfff))) return '\\u' + ('000' + u.toString(16)).slice(-4);
          return c;
        }
        var bad = [];
        for (var k = 0; k < 20; k++) {
          for (var i = 0; i < specials.length; i++) {
            var pre = 'abcdefghijklmnopqrstuvwxyz'.slice(0, k);
            var a = specials[i], b = specials[(i + 1) % specials.length];
            var s = pre + a + pre + b + pre;
            var want = '"' + pre + esc(a) + pre + esc(b) + pre + '"';
            if (JSON.stringify(s) !== want || JSON.parse(want) !== s) bad.push(k + ':' + i);
          }
        }
        var long = 'x\u0001"\ud800'.repeat(3000) + 'z';
        var text = JSON.stringify(long);
        bad.length + ':' + text.length + ':' + (JSON.parse(text) === long))JS",
       "0:45003:true"},
  };
  check(cases);
}

// Plain objects are walked by their shape and their slots; every change a toJSON or the replacer
// makes to a holder mid-walk, and every property that is not plain, takes the full [[Get]] path
// with the keys taken when the object was entered. Expected texts are node 20's.
TEST_F(JsonStringify, PlainObjectsChangedOrNotPlain) {
  const Case cases[] = {
      {"var o = {a: 1, b: {toJSON() { delete o.c; o.d = 4; return 2; }}, c: 3}; JSON.stringify(o)",
       "{\"a\":1,\"b\":2}"},
      {"var o = {a: {toJSON() { Object.defineProperty(o, 'b', {get() { return 'g'; }, enumerable: true}); return 1; }},"
       " b: 2}; JSON.stringify(o)",
       "{\"a\":1,\"b\":\"g\"}"},
      {"var o = {a: {toJSON() { Object.defineProperty(o, 'b', {enumerable: false}); return 1; }}, b: 2, c: 3};"
       " JSON.stringify(o)",
       "{\"a\":1,\"b\":2,\"c\":3}"},
      {"var o = {a: 1, b: 2}; JSON.stringify(o, function (k, v) { if (k === 'a') o.b = 'changed'; return v; })",
       "{\"a\":1,\"b\":\"changed\"}"},
      {"Object.prototype.toJSON = function () { return 'proto'; }; var r = JSON.stringify({a: {b: 1}});"
       " delete Object.prototype.toJSON; r",
       "\"proto\""},
      {"var p = {toJSON() { return 'p'; }}; var o = Object.create(p); o.x = 1; JSON.stringify([o, {y: o}])",
       "[\"p\",{\"y\":\"p\"}]"},
      {"var o = {a: 1}; Object.defineProperty(o, 'h', {value: 2, enumerable: false}); o.z = 3; JSON.stringify(o)",
       "{\"a\":1,\"z\":3}"},
      {"var o = {a: 1}; o[Symbol('s')] = 2; o.b = 3; JSON.stringify(o)", "{\"a\":1,\"b\":3}"},
      {"JSON.stringify(Object.freeze({a: 1, b: [2]}))", "{\"a\":1,\"b\":[2]}"},
      {"var o = {get a() { return 'got'; }, b: 1}; JSON.stringify(o)", "{\"a\":\"got\",\"b\":1}"},
      {"var o = {b: 1, a: 2, 10: 'ten', 2: 'two'}; JSON.stringify(o)", "{\"2\":\"two\",\"10\":\"ten\",\"b\":1,\"a\":2}"},
      {"var o = {a: 1, b: 2, c: 3}; delete o.b; JSON.stringify(o)", "{\"a\":1,\"c\":3}"},
      {"var a = [1, 2]; a.toJSON = function () { return 'arr'; }; JSON.stringify({a: a})", "{\"a\":\"arr\"}"},
      {"Array.prototype.toJSON = function () { return 'all'; }; var r = JSON.stringify([[1]]);"
       " delete Array.prototype.toJSON; r",
       "\"all\""},
      {"var o = {a: 1}; o.toJSON = 5; JSON.stringify(o)", "{\"a\":1,\"toJSON\":5}"},
      {"var o = {}; for (var i = 0; i < 100; i++) o['k' + i] = i; S(JSON.stringify(o).length)", "881"},
      {"JSON.stringify({x: 1, y: 'two', z: [true, null, false], w: {v: -0}}, null, 1)",
       "{\n \"x\": 1,\n \"y\": \"two\",\n \"z\": [\n  true,\n  null,\n  false\n ],\n \"w\": {\n  \"v\": 0\n }\n}"},
      // Strings are scanned eight bytes at a time: escapes at every place of a word.
      {"JSON.stringify({k: 'abcdefgh\\u0001ijklmnop\"qrstuvw\\\\xyz\\ud800abcdefghi'})",
       "{\"k\":\"abcdefgh\\u0001ijklmnop\\\"qrstuvw\\\\xyz\\ud800abcdefghi\"}"},
      {"JSON.stringify(['', '\"', '\\ud7ff\\ud800', 'abc\\udfff', '\\u0000\\u0007\\u000b\\u001e',"
       " '\\u00e9\\\\x\\ud83d\\ude00\\ud83d'])",
       "[\"\",\"\\\"\",\"\xED\x9F\xBF\\ud800\",\"abc\\udfff\",\"\\u0000\\u0007\\u000b\\u001e\","
       "\"\xC3\xA9\\\\x\xF0\x9F\x98\x80\\ud83d\"]"},
      {"JSON.stringify('x'.repeat(13) + '\\n' + 'y'.repeat(7) + '\\ud800')", "\"xxxxxxxxxxxxx\\nyyyyyyy\\ud800\""},
      {"JSON.stringify([-9007199254740991, 9007199254740991, -1, 0, 123456789])",
       "[-9007199254740991,9007199254740991,-1,0,123456789]"},
  };
  check(cases);
}

// Primitive elements are written straight from an array's slots; everything else in the same
// array still goes through [[Get]], toJSON and the replacer.
TEST_F(JsonStringify, ArraysOfPrimitivesAndTheRest) {
  const Case cases[] = {
      {"JSON.stringify([1, -0, 1.5, NaN, -Infinity, 'a\\n', true, false, null, 1e21, 5e-7])",
       "[1,0,1.5,null,null,\"a\\n\",true,false,null,1e+21,5e-7]"},
      {"JSON.stringify([1, , 3, undefined, function () {}, Symbol('s'), {a: [2, , 4]}])",
       "[1,null,3,null,null,null,{\"a\":[2,null,4]}]"},
      {"Array.prototype[1] = 'proto'; var r = JSON.stringify([0, , 2]); delete Array.prototype[1]; r",
       "[0,\"proto\",2]"},
      {"var a = [1, 2, 3]; Object.defineProperty(a, 1, {get() { a.length = 1; return 'g'; }}); JSON.stringify(a)",
       "[1,\"g\",null]"},
      {"var a = [1, {toJSON() { a.length = 2; a.push('late'); return 't'; }}, 3, 4]; JSON.stringify(a)",
       "[1,\"t\",\"late\",null]"},
      {"var a = [1, {toJSON() { a[2] = {toJSON() { return 'obj'; }}; return 0; }}, 3]; JSON.stringify(a)",
       "[1,0,\"obj\"]"},
      {"Number.prototype.toJSON = function () { return 'never'; }; var r = JSON.stringify([1, 2.5]);"
       " delete Number.prototype.toJSON; r",
       "[1,2.5]"},
      {"JSON.stringify([1, 'x', [true]], function (k, v) { return typeof v === 'number' ? v * 2 : v; })",
       "[2,\"x\",[true]]"},
      {"JSON.stringify([1, [2, 'b']], null, 1)", "[\n 1,\n [\n  2,\n  \"b\"\n ]\n]"},
      {"try { JSON.stringify([1, 2n]); } catch (e) { S(e) }", "TypeError: Cannot serialize BigInt to JSON"},
  };
  check(cases);
}

// The cycle check scans the shallow frames and keeps the deeper ones in an identity set.
TEST_F(JsonStringify, CyclesAtEveryDepth) {
  const Case cases[] = {
      {"var deep = {}; var top = deep; for (var i = 0; i < 40; i++) { deep.n = {}; deep = deep.n; } deep.n = top;"
       " JSON.stringify(top)",
       "TypeError: Cyclical structure in JSON"},
      {"var deep = {}; var top = deep; for (var i = 0; i < 40; i++) { deep.n = {}; deep = deep.n; } var m = {};"
       " deep.n = {a: m, b: m}; m.back = top.n.n.n.n.n.n.n.n.n.n.n.n.n.n.n.n.n.n.n.n.n.n.n.n.n.n.n.n.n.n;"
       " JSON.stringify(top)",
       "TypeError: Cyclical structure in JSON"},
      {"var deep = {}; var top = deep; for (var i = 0; i < 40; i++) { deep.n = {}; deep = deep.n; } var leaf = {v: 1};"
       " deep.n = [leaf, leaf]; S(JSON.stringify(top).length)",
       "263"},
      {"var a = []; var cur = a; for (var i = 0; i < 30; i++) { var n = []; cur.push(n); cur = n; } cur.push(a[0]);"
       " JSON.stringify(a)",
       "TypeError: Cyclical structure in JSON"},
  };
  check(cases);
}

// Doubles are written as Number::toString writes them; those of at most 15 significant digits
// take a short path, which must agree with the general one on every value: decimals of every
// length, products that round off an integer (4.35 * 100), the 1e-6 and 1e15 edges, the
// exponent forms and -0. String(x) is the general path.
TEST_F(JsonStringify, NumbersAsNumberToString) {
  const Case cases[] = {
      {R"JS(
        var bad = [], n = 0;
        function check(x) { n++; var a = JSON.stringify([x]), b = '[' + String(x) + ']'; if (a !== b) bad.push(b); }
        [0.5, -0.5, 1e-6, -1e-6, 1.5e-6, 9.99999e-7, 1e-7, 0.1, 0.3, 0.1 + 0.2, 123.456, 1e15 - 0.5, 999999999999999.9,
         99999999999999.98, 1e14 + 0.5, 0.0000015, 12345678.12345678, 1.23456789012345, 1.234567890123456, 4.35, 0.07,
         1 / 3, 5e-324, 1.7976931348623157e308, 1e21, 1e21 + 1, 123e-20, 1e15, 1e15 + 2, 2 ** 52 + 0.5, -0].forEach(check);
        for (var i = 0; i < 3000; i++) {
          check(i * 1.5); check(-i / 7); check(i * 1e-3); check(0.1 * i); check(i / 1e8); check(i * 1.1);
          check(Math.round(i * 7919 % 100000) / 100); check((i * 2654435761 % 4294967296) / 65536); check(i * 1e9 + 0.25);
        }
        n + ':' + bad.slice(0, 5).join())JS",
       "27031:"},
      {"JSON.stringify([-0, 0.5, -1e-7, 1e21, NaN, -Infinity, 2 ** 53, -(2 ** 63)])",
       "[0,0.5,-1e-7,1e+21,null,null,9007199254740992,-9223372036854776000]"},
  };
  check(cases);
}

// The text is written into room made a page at a time: long texts of every kind of piece, with
// and without a gap, against node 20's lengths and hash of the three texts.
TEST_F(JsonStringify, LongTextsOfMixedPieces) {
  EXPECT_EQ(run(R"JS(
        var parts = [];
        for (var i = 0; i < 3000; i++) {
          parts.push(i % 5 == 0 ? {k: 'v' + i, n: [i, -i / 7, 1e21 + i, 0.5 + i, NaN], s: 'x'.repeat(i % 40) + '"\u0001'}
                     : i % 5 == 1 ? 'y'.repeat(i % 300) : i % 5 == 2 ? -i * 1e-3 : i % 5 == 3 ? [[], {}, null, true] : 2 ** 53 + i * 2);
        }
        var a = JSON.stringify(parts), b = JSON.stringify(parts, null, 3), c = JSON.stringify(parts, null, '\t-');
        var h = 0;
        for (var t of [a, b, c]) for (var j = 0; j < t.length; j++) h = (h * 31 + t.charCodeAt(j)) | 0;
        a.length + ':' + b.length + ':' + c.length + ':' + h + ':' + (JSON.stringify(JSON.parse(b)) === a))JS"),
            "172358:254559:231759:-1947132600:true");
}

// The names of plain records are quoted once per shape and copied for each like record: six
// shapes taking turns in the few memo slots, names that need escapes, members that write nothing
// (undefined, functions), nested like records, and a toJSON that allocates enough to collect
// midway (node 20's length, hash and opening).
TEST_F(JsonStringify, NamesOfLikeRecords) {
  EXPECT_EQ(run(R"JS(
        var shapes = [];
        for (var s = 0; s < 6; s++) {
          var o = {};
          o['k' + s] = s; o['q"\u0001' + s] = 'v'; o['\ud800' + s] = null; o['f' + s] = function () {}; o.u = undefined; o.last = [s];
          shapes.push(o);
        }
        var list = [];
        for (var i = 0; i < 60; i++) {
          var base = shapes[i % 6], c = {};
          for (var k in base) c[k] = base[k];
          if (i % 7 == 0) c.last = {toJSON: function (key) { var junk = []; for (var j = 0; j < 20000; j++) junk.push({j: j}); return key + junk.length; }};
          list.push(c, {a: i, b: {a: i, b: null}});
        }
        var t = JSON.stringify(list);
        var h = 0;
        for (var j = 0; j < t.length; j++) h = (h * 31 + t.charCodeAt(j)) | 0;
        t.length + ':' + h + ':' + t.slice(0, 80))JS"),
            "5033:1643910102:[{\"k0\":0,\"q\\\"\\u00010\":\"v\",\"\\ud8000\":null,\"last\":\"last20000\"},{\"a\":0,\"b\":{\"a\":0,\"");
}

TEST_F(JsonStringify, ReplacerAndSpace) {
  const Case cases[] = {
      {"JSON.stringify({a: 1, b: 2, 1: 3}, ['a', 'a', 1, '1', true, null, {}])", "{\"a\":1,\"1\":3}"},
      {"JSON.stringify({a: 1, b: 2}, [new String('b')])", "{\"b\":2}"},
      {"JSON.stringify({1: 'x'}, [new Number(1)])", "{\"1\":\"x\"}"},
      {"JSON.stringify({abcdefgh1: 1}, ['abcdefgh' + 1, 'abcdefgh1'])", "{\"abcdefgh1\":1}"},
      {"var r = []; r.length = 2 ** 20; r[0] = 'a'; JSON.stringify({a: 1}, r)", "{\"a\":1}"},
      {"JSON.stringify({a: 1, b: [2]}, function (k, v) { return typeof v === 'number' ? v * 10 : v; })",
       "{\"a\":10,\"b\":[20]}"},
      {"var keys = []; JSON.stringify({a: 1}, function (k, v) { keys.push(typeof k + k + (this === undefined)); return v; });"
       " keys.join()",
       "stringfalse,stringafalse"},
      {"JSON.stringify({2: 1}, function (k, v) { return k === '2' ? 'two' : v; })", "{\"2\":\"two\"}"},
      {"JSON.stringify([1], new Proxy(function () { return 0; }, {}))", "[1]"},
      {"JSON.stringify({a: [1, {}], b: []}, null, 20)", "{\n          \"a\": [\n                    1,\n                    {}\n          ],\n          \"b\": []\n}"},
      {"JSON.stringify([1], null, -5)", "[1]"},
      {"JSON.stringify([1], null, {})", "[1]"},
      {"JSON.stringify([1], null, '123456789012')", "[\n12345678901\n]"},
      {"JSON.stringify([1], null, '\\u00e9'.repeat(11)) === '[\\n' + '\\u00e9'.repeat(10) + '1\\n]' ? 'ok' : 'no'", "ok"},
      {"S(JSON.stringify([1], null, '\\ud800').charCodeAt(2))", "55296"},
      {"JSON.stringify([1], null, new Number(1))", "[\n 1\n]"},
      {"JSON.stringify({a: 1}, null, new String('--'))", "{\n--\"a\": 1\n}"},
  };
  check(cases);
}

TEST_F(JsonStringify, DepthIsBoundedByTheHeapNotTheStack) {
  EXPECT_EQ(run("var a = []; for (var i = 0; i < 100000; i++) a = [a]; S(JSON.stringify(a).length)"), "200002");
  EXPECT_EQ(run("var o = {}; for (var i = 0; i < 100000; i++) o = {x: o}; S(JSON.stringify(o).length)"), "600002");
}

TEST_F(JsonStringify, OutputMeetsTheHeapLimit) {
  agent.set_heap_limit(8u << 20);
  const std::string r = run("var s = 'x'.repeat(1 << 20); var a = []; for (var i = 0; i < 64; i++) a.push(s);"
                            " JSON.stringify(a).length");
  EXPECT_NE(r.find("ut of memory"), std::string::npos) << r;
}

TEST_F(JsonParse, ManyObjectsMeetTheHeapLimit) {
  agent.set_heap_limit(8u << 20);
  const std::string r = run("var t = '[' + '{},'.repeat(1 << 20) + '{}]'; S(JSON.parse(t).length)");
  EXPECT_NE(r.find("ut of memory"), std::string::npos) << r;
}

// The JSONTestSuite's 318 parsing cases with node 20's answers (tools/gen/json_suite/gen.mjs):
// every y case parses to node's value, every n case throws SyntaxError, and the i cases (the
// implementation's choice) answer as node does. Deviations: texts opening more than 5000
// containers meet the nesting limit (RangeError) before their syntax error.
TEST_F(JsonParse, JsonTestSuiteAgainstNode) {
  const std::string deviations[] = {
      "n_structure_100000_opening_arrays.json error:RangeError / error:SyntaxError",
      "n_structure_open_array_object.json error:RangeError / error:SyntaxError",
  };
  std::ifstream in(ZW_SOURCE_DIR "/testdata/vemla/json_suite.jsonl");
  ASSERT_TRUE(in) << "testdata/vemla/json_suite.jsonl is missing";
  std::string line;
  int cases = 0;
  while (std::getline(in, line)) {
    ++cases;
    const std::string answer =
        run("var c = " + line + "; var r; try { r = 'ok:' + JSON.stringify(JSON.parse(c.input)); }"
            " catch (e) { r = 'error:' + e.name; } r === c.node ? 'same' : c.name + ' ' + r + ' / ' + c.node");
    if (answer == "same") continue;
    EXPECT_NE(std::find(std::begin(deviations), std::end(deviations), answer), std::end(deviations)) << answer;
  }
  EXPECT_EQ(cases, 318);
}

// 12,000 generated programs with node 20's answers (tools/gen/json_differential/gen.mjs):
// stringify with replacers, gaps and toJSON over -0, 1e21, lone surrogates and integer-like keys,
// round trips through parse, and DataView's methods in both byte orders at random offsets with
// NaN payloads and 2^63 edges. Errors are compared by their class, not their text.
TEST_F(JsonStringify, DifferentialAgainstNode) {
  std::ifstream in(ZW_SOURCE_DIR "/testdata/vemla/json_differential.jsonl");
  ASSERT_TRUE(in) << "testdata/vemla/json_differential.jsonl is missing";
  std::string line;
  int cases = 0, differ = 0;
  while (std::getline(in, line)) {
    ++cases;
    const std::string answer =
        run("var c = " + line + "; var r; try { r = '' + (0, eval)(c.src); } catch (e) { r = 'error:' + e.name; }"
            " r === c.node ? 'same' : c.src + ' => ' + r + ' / ' + c.node");
    if (answer != "same" && ++differ <= 20) ADD_FAILURE() << answer;
  }
  EXPECT_EQ(cases, 12000);
  EXPECT_EQ(differ, 0);
}

}  // namespace
}  // namespace vemla
