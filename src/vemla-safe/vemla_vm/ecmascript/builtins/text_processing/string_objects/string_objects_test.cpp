// The String built-ins called from script through the whole pipeline: each case's completion value
// (a string the script builds) or its uncaught error ("Kind: message"). Strings with surrogates
// are shown by `U(s)`, the code units in hexadecimal. The cases cover the engine's messages and
// limits, the surrogate seams of WTF-8 storage, and the decisions on faults: lone surrogates pass
// through case mapping, trim, the HTML methods and normalize; growing outputs are bounded;
// localeCompare answers 0 for canonically equivalent strings; fromCodePoint has one message form.
#include <gtest/gtest.h>

#include <string>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/script_case_test_support.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/text_processing/string_objects/string_constructor.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/text_processing/string_objects/string_prototype.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/script.h"

namespace vemla {
namespace {

using testing_support::RealmTest;

using Case = testing_support::ScriptCase;

constexpr const char* kPrelude =
    "function U(s) { var r = []; for (var i = 0; i < s.length; i++) r.push(s.charCodeAt(i).toString(16)); "
    "return r.join(' '); }\n";

// The fixture of every test here. GoogleTest constructs it anew for each TEST_F, so the prelude is
// handed over again each time and any case may call U.
class StringObjects : public testing_support::ScriptCaseTest {
 protected:
  StringObjects() : ScriptCaseTest(kPrelude) {}
};

// Checks the shape of String.prototype: its own string data, function lengths and names, property
// attributes, and which receivers toString, valueOf and the iterator method accept.
TEST_F(StringObjects, PrototypeTable) {
  // The aliases must be the same function objects, which is why trimLeft reports the name
  // trimStart. String.prototype itself holds the empty string, hence "0", then nothing, then
  // "true" in the second case. A Proxy around a String object is refused because it has no string
  // data of its own, whereas the iterator method converts its receiver and so accepts the number
  // 123.
  const Case cases[] = {
      {"String(Object.getPrototypeOf(String.prototype) === Object.prototype)", "true"},
      {"String(String.prototype.length) + String.prototype.valueOf() + Object.isExtensible(String.prototype)", "0true"},
      {"var P = String.prototype; [P.substring.length, P.slice.length, P.padStart.length, P.normalize.length, "
       "P.replace.length, P.concat.length, P.at.length].join()",
       "2,2,1,0,2,1,1"},
      {"var P = String.prototype; String(P.trimLeft === P.trimStart && P.trimRight === P.trimEnd) + P.trimLeft.name + "
       "P.trimRight.name",
       "truetrimStarttrimEnd"},
      {"var P = String.prototype; String(P.toString !== P.valueOf && P.toLowerCase !== P.toLocaleLowerCase)", "true"},
      {"var f = String.prototype[Symbol.iterator]; f.name + f.length", "[Symbol.iterator]0"},
      {"var P = String.prototype; ['at', 'constructor', 'trimLeft'].map(function (k) { var d = "
       "Object.getOwnPropertyDescriptor(P, k); return '' + d.writable + d.enumerable + d.configurable; }).join()",
       "truefalsetrue,truefalsetrue,truefalsetrue"},
      {"String(Object.keys(String.prototype).length)", "0"},
      {"String(Object.getOwnPropertyNames(String.prototype).length)", "52"},  // the 51 text keys and "length"
      {"String.prototype.valueOf.call(new String('ab'))", "ab"},
      {"String.prototype.toString.call(5)", "TypeError: Not a string value"},
      {"String.prototype.toString.call({})", "TypeError: Not a string value"},
      {"String.prototype.toString.call(Object(Symbol()))", "TypeError: Not a string value"},
      {"String.prototype.toString.call(new Proxy(new String('a'), {}))", "TypeError: Not a string value"},
      {"String.prototype[Symbol.iterator].call(undefined)", "TypeError: Argument cannot be converted into an object"},
      {"[...String.prototype[Symbol.iterator].call(123)].join()", "1,2,3"},
      {"String.prototype[Symbol.iterator].call(Symbol())", "TypeError: Cannot turn Symbol into string"},
  };
  check(cases);
}

// Checks String called as a function and as a constructor, then fromCharCode, fromCodePoint and
// raw, with their numeric edges.
TEST_F(StringObjects, ConstructorAndStatics) {
  // fromCharCode keeps the low 16 bits, so 0x1F600 gives f600 and -1 gives ffff, while
  // fromCodePoint rejects what is no code point: 1114112 is 0x110000, one past the last. Two
  // arguments that form a surrogate pair must equal the literal character, which holds only if the
  // pair is joined in storage. A raw length of -1 counts as 0 and gives an empty string; a string
  // given as raw is read by index, so 'xyz' with 1 and 2 gives x1y2z.
  const Case cases[] = {
      {"String() + '|' + String(null) + '|' + String(Symbol('a'))", "|null|Symbol(a)"},
      {"new String(Symbol())", "TypeError: Cannot turn Symbol into string"},
      {"var s = new String('ab'); typeof s + s.length + (Object.getPrototypeOf(s) === String.prototype)", "object2true"},
      {"String.fromCharCode(65, 66)", "AB"},
      {"U(String.fromCharCode(0x1F600)) + ';' + U(String.fromCharCode(-1))", "f600;ffff"},
      {"var s = String.fromCharCode(0xD83D, 0xDE00); s.length + ':' + (s === '\\u{1F600}')", "2:true"},
      {"U(String.fromCodePoint(0x1F600)) + ';' + (String.fromCodePoint(0xD83D, 0xDE00) === '\\u{1F600}')",
       "d83d de00;true"},
      {"U(String.fromCodePoint(0xD800)) + ';' + U(String.fromCodePoint(-0))", "d800;0"},
      {"String.fromCharCode({valueOf: function () { return 97; }}, 98)", "ab"},
      // One message form: the number's ToString (not hexadecimal, not "inf").
      {"String.fromCodePoint(1114112)", "RangeError: 1114112 is not a valid code point"},
      {"String.fromCodePoint(65, 1114112)", "RangeError: 1114112 is not a valid code point"},
      {"String.fromCodePoint(65, -1)", "RangeError: -1 is not a valid code point"},
      {"String.fromCodePoint(1.5)", "RangeError: 1.5 is not a valid code point"},
      {"String.fromCodePoint(NaN)", "RangeError: NaN is not a valid code point"},
      {"String.fromCodePoint(Infinity)", "RangeError: Infinity is not a valid code point"},
      {"String.fromCodePoint(2 ** 53)", "RangeError: 9007199254740992 is not a valid code point"},
      {"String.raw({raw: ['a', 'b', 'c']}, 1)", "a1bc"},
      {"String.raw({raw: []}) + '|' + String.raw({raw: {length: -1}})", "|"},
      {"String.raw({raw: 'xyz'}, 1, 2)", "x1y2z"},
      {"String.raw`a${1}\\n`", "a1\\n"},
      {"String.raw({})", "TypeError: Argument cannot be converted into an object"},
  };
  check(cases);
}

// The iterator steps by code point, stays finished once it is finished, and refuses a receiver of
// another iterator kind.
TEST_F(StringObjects, Iterator) {
  const Case cases[] = {
      {"[...'a\\u{1F600}b'].map(function (c) { return c.length; }).join()", "1,2,1"},
      {"[...'\\uD800x'].map(U).join()", "d800,78"},
      {"var it = 'a'[Symbol.iterator](); it.next(); var r = it.next(); var q = it.next(); "
       "'' + r.done + q.done + q.value",
       "truetrueundefined"},
      {"var next = ''[Symbol.iterator]().next; next.call([][Symbol.iterator]())", "TypeError: not a string iterator"},
      {"var p = Object.getPrototypeOf(''[Symbol.iterator]()); p[Symbol.toStringTag] + Object.getOwnPropertyNames(p)",
       "String Iteratornext"},
  };
  check(cases);
}

// Checks charAt, charCodeAt, codePointAt and at: how the position is converted, what lies outside
// the string, and how the halves of a pair are read.
TEST_F(StringObjects, PositionAccess) {
  // join shows undefined as an empty field, so the blanks for charAt are empty strings and those
  // for at are undefined. Positions are truncated (1.9 reads index 1), and NaN or a missing
  // position reads index 0. codePointAt(0) on a pair gives 1f600, but codePointAt(1) lands on the
  // trail and gives de00. The log "SP" fixes the order of conversions, receiver before position;
  // when the receiver throws, the position is not converted and the log stays empty.
  const Case cases[] = {
      {"var s = 'abc'; [s.charAt(1), s.charAt(-1), s.charAt(3), s.charAt(Infinity), s.charAt(1.9), s.charAt(NaN), "
       "s.charAt(), s.charAt(undefined)].join()",
       "b,,,,b,a,a,a"},
      {"'' + 'abc'.charCodeAt(3) + 'abc'.codePointAt(3) + 'abc'.codePointAt(-1)", "NaNundefinedundefined"},
      {"var s = '\\u{1F600}'; [U(s.charAt(0)), U(s.charAt(1)), s.charCodeAt(0).toString(16), "
       "s.charCodeAt(1).toString(16), s.codePointAt(0).toString(16), s.codePointAt(1).toString(16)].join()",
       "d83d,de00,d83d,de00,1f600,de00"},
      {"var s = '\\uD800a'; [s.codePointAt(0).toString(16), U(s.charAt(0)), s.codePointAt(1)].join()", "d800,d800,97"},
      {"var s = 'abc'; [s.at(-1), s.at(-3), s.at(-4), s.at(3), s.at(-Infinity), s.at('1')].join()", "c,a,,,,b"},
      {"String.prototype.charAt.call(undefined)", "TypeError: Argument cannot be converted into an object"},
      {"String.prototype.charAt.call(12345, 2)", "3"},
      {"var log = ''; String.prototype.charAt.call({toString: function () { log += 'S'; return 'x'; }}, "
       "{valueOf: function () { log += 'P'; return 0; }}); log",
       "SP"},
      {"var log = ''; try { String.prototype.charAt.call({toString: function () { throw 1; }}, "
       "{valueOf: function () { log += 'P'; return 0; }}); } catch (e) {} log + '-'",
       "-"},
      {"'a'.charAt(Symbol())", "TypeError: cannot convert symbol to number"},
      {"'a'.charAt(1n)", "TypeError: cannot convert bigint to number"},
  };
  check(cases);
}

// Long non-ASCII strings answer the same before and after their UTF-16 index exists.
TEST_F(StringObjects, LongNonAsciiPositions) {
  // Each turn adds 1 + 1 + 2 = 4 units in 1 + 2 + 4 = 7 bytes, so 40 turns make 160 units in 280
  // bytes and a unit index differs from its byte offset almost everywhere. Unit 159 is the last
  // trail, 158 starts the last pair, and at(-3) is unit 157, the é written here as its two UTF-8
  // bytes. Both loops read every unit from the end backwards, and the second must repeat the
  // answers of the first.
  const Case cases[] = {
      {"var s = ''; for (var i = 0; i < 40; i++) s += 'a\\u00e9\\u{1F600}'; var a = []; "
       "for (var k = s.length - 1; k >= 0; k--) a.push(s.charCodeAt(k)); var b = []; "
       "for (var k = s.length - 1; k >= 0; k--) b.push(s.charCodeAt(k)); "
       "s.length + ':' + (a.join() === b.join()) + ':' + s.charCodeAt(s.length - 1).toString(16) + ':' + "
       "s.codePointAt(s.length - 2).toString(16) + ':' + s.at(-3)",
       "160:true:de00:1f600:\xC3\xA9"},
  };
  check(cases);
}

// Checks the five searches: clamped positions, empty needles, needles that are half of a pair, the
// refusal of RegExp-like arguments, and the order of conversions.
TEST_F(StringObjects, Search) {
  // For lastIndexOf, NaN means no bound and gives 5, while -1 is clamped to 0, where 'a' matches
  // and 'c' does not. Answers count units and not bytes: in 'xéyéy' the last 'éy' is at unit 3 but
  // byte 4. In "SMTP" the Symbol.match getter runs before the needle's toString, as the RegExp
  // test comes first; indexOf has no such test. The periodic text has 240 units with a 'b' at
  // every index that is 5 modulo 6, so the last 'aaaaab' starts at 234, and the last 'aab' at or
  // before 100 starts at 99.
  const Case cases[] = {
      {"var s = 'abcabc'; [s.indexOf('c'), s.indexOf('c', 3), s.indexOf('c', -5), s.indexOf('', 4), s.indexOf('', 99), "
       "s.indexOf('x')].join()",
       "2,5,2,4,6,-1"},
      {"var s = 'abcabc'; [s.lastIndexOf('c'), s.lastIndexOf('c', 4), s.lastIndexOf('c', -1), s.lastIndexOf('c', NaN), "
       "s.lastIndexOf('a', -1), s.lastIndexOf('', 2), s.lastIndexOf(''), 'ab'.lastIndexOf('abc')].join()",
       "5,2,-1,5,0,2,6,-1"},
      {"var s = 'abc'; [s.includes(''), s.includes('c', 3), s.startsWith('', 99), s.startsWith('c', 2), "
       "s.endsWith('a', 1), s.endsWith('', 0), s.endsWith('bc', 99)].join()",
       "true,false,true,true,true,true,true"},
      {"var s = '\\u{1F600}'; [s.indexOf('\\uDE00'), s.indexOf('\\uD83D'), s.includes('\\uDE00'), "
       "s.endsWith('\\uDE00'), s.startsWith('\\uD83D'), s.lastIndexOf('\\uDE00'), (s + s).lastIndexOf(s)].join()",
       "1,0,true,true,true,1,2"},
      {"var s = '\\u{1F600}a'; [s.indexOf('a', 1), s.lastIndexOf('a', 1), s.lastIndexOf('a', 2)].join()", "2,-1,2"},
      {"var s = 'x\\u00e9y\\u00e9y'; [s.lastIndexOf('\\u00e9y'), s.lastIndexOf('\\u00e9y', 2), s.indexOf('y', 3)].join()",
       "3,1,4"},
      {"'abc'.startsWith({[Symbol.match]: true})", "TypeError: searchString is RegExp"},
      {"'abc'.includes({[Symbol.match]: 1})", "TypeError: searchString is RegExp"},
      {"'abc'.endsWith({[Symbol.match]: 'x'})", "TypeError: searchString is RegExp"},
      {"String('a[object Object]b'.indexOf({[Symbol.match]: true}))", "1"},
      {"String.prototype.indexOf.call(null, 'a')", "TypeError: Argument cannot be converted into an object"},
      {"var log = ''; String.prototype.indexOf.call({toString: function () { log += 'S'; return 'a'; }}, "
       "{toString: function () { log += 'T'; return 'a'; }}, {valueOf: function () { log += 'P'; return 0; }}); log",
       "STP"},
      {"var log = ''; var t = {toString: function () { log += 'T'; return 'a'; }}; "
       "Object.defineProperty(t, Symbol.match, {get: function () { log += 'M'; }}); "
       "String.prototype.startsWith.call({toString: function () { log += 'S'; return 'a'; }}, t, "
       "{valueOf: function () { log += 'P'; return 0; }}); log",
       "SMTP"},
      // Backward search on periodic and long needles.
      {"var s = 'aaaaabaaaaab'.repeat(20); [s.lastIndexOf('aaaaab'), s.lastIndexOf('aab', 100), "
       "s.lastIndexOf('baaaaabaa'), s.lastIndexOf('abab')].join()",
       "234,99,227,-1"},
  };
  check(cases);
}

// localeCompare orders by the code points of the canonical decompositions and ignores its locale
// arguments.
TEST_F(StringObjects, LocaleCompare) {
  // 'B' (0x42) comes before 'a' (0x61), so the order is not alphabetical. U+FFFF comes before
  // U+10000, which a comparison by UTF-16 units would reverse, because the pair starts with d800.
  // Without an argument the other side is the text "undefined", hence 0. In the equivalent pairs,
  // U+0323 (class 220) is sorted before U+0308 (class 230), so both spellings end up as o, 323,
  // 308.
  const Case cases[] = {
      {"['a'.localeCompare('b'), 'b'.localeCompare('a'), 'a'.localeCompare('a'), 'a'.localeCompare('ab'), "
       "'B'.localeCompare('a')].join()",
       "-1,1,0,-1,-1"},
      {"['\\uFFFF'.localeCompare('\\u{10000}'), '\\u{10000}'.localeCompare('\\uD800')].join()", "-1,1"},
      {"[String.prototype.localeCompare.call('undefined'), 'a'.localeCompare('b', 'tr', {})].join()", "0,-1"},
      // Canonically equivalent strings are equal.
      {"['\\u00C5'.localeCompare('A\\u030A'), 'o\\u0308\\u0323'.localeCompare('o\\u0323\\u0308'), "
       "'\\u1E9B\\u0323'.localeCompare('\\u017F\\u0323\\u0307')].join()",
       "0,0,0"},
  };
  check(cases);
}

// Checks the methods that cut or join strings. Cuts may split a surrogate pair, and joins must
// form one at the seam, otherwise the result would not equal the literal character.
TEST_F(StringObjects, SlicingAndJoining) {
  // The bounds are converted even when the result is already known to be empty, so slice(5, …)
  // still logs "E". Padding returns early in two cases: a target no longer than the receiver
  // leaves the filler unconverted, so its throwing toString does not run, and an empty filler
  // returns the receiver even for a target of 2 ** 40. A filler is cut by units: padding 'ab' to 5
  // with a pair leaves room for 3, a whole pair and a lone lead. repeat checks its count first, so
  // an infinite count throws even for ''.
  const Case cases[] = {
      {"var s = 'abc'; [s.slice(-2), s.slice(2, 1), s.slice(0), s.slice(-Infinity)].join()", "bc,,abc,abc"},
      {"var log = ''; 'abc'.slice(5, {valueOf: function () { log += 'E'; return 1; }}); log", "E"},
      {"var s = 'abc'; [s.substring(2, 0), s.substring(NaN, 2), s.substring(-1, 100)].join()", "ab,ab,abc"},
      {"var s = 'abc'; [s.substr(-2, 1), s.substr(1), s.substr(1, -Infinity)].join()", "b,bc,"},
      {"var s = '\\u{1F600}'; U(s.slice(0, 1)) + ';' + U(s.slice(1))", "d83d;de00"},
      {"var s = '\\uD83D'.concat('\\uDE00'); s.length + ':' + (s === '\\u{1F600}')", "2:true"},
      {"['\\uD83D'.padEnd(2, '\\uDE00') === '\\u{1F600}', '\\uDE00'.padStart(2, '\\uD83D') === '\\u{1F600}'].join()",
       "true,true"},
      {"var s = '\\uDE00\\uD83D'.repeat(2); s.length + ':' + (s.slice(1, 3) === '\\u{1F600}')", "4:true"},
      {"''.repeat(Infinity)", "RangeError: count must be less than infinity"},
      {"'a'.repeat(-1)", "RangeError: count must not be negative"},
      {"''.repeat(5) + '|' + 'abc'.repeat(0) + '|' + 'ab'.repeat(2)", "||abab"},
      {"'x'.repeat(2 ** 30)", "RangeError: Invalid string length"},
      {"var s = 'abc'; [s.padEnd(6, 12), s.padStart(6, 12), s.padStart(10, ''), s.padStart(2)].join()",
       "abc121,121abc,abc,abc"},
      {"'x'.padStart(2 ** 30)", "RangeError: Invalid string length"},
      {"'x'.padStart(2 ** 40, '')", "x"},
      {"var s = 'ab'.padEnd(5, '\\u{1F600}'); s.length + ':' + U(s)", "5:61 62 d83d de00 d83d"},
      {"'abc'.padStart(3, {toString: function () { throw 1; }})", "abc"},
      {"var log = ''; 'a'.concat({toString: function () { log += 1; return 'b'; }}, "
       "{toString: function () { log += 2; return 'c'; }}) + log",
       "abc12"},
      {"'a'.concat(Symbol())", "TypeError: Cannot turn Symbol into string"},
      {"'a'.slice(1n)", "TypeError: cannot convert bigint to number"},
      {"'a'.repeat(2n)", "TypeError: cannot convert bigint to number"},
      {"'a'.repeat(Symbol())", "TypeError: cannot convert symbol to number"},
      {"var a = 'ab'.repeat(8); var b = 'abab'.repeat(4); String(a === b)", "true"},
  };
  check(cases);
}

// Checks case mapping, trimming, well-formedness and the HTML methods, including mappings that
// change the length and ones that depend on the neighbouring characters.
TEST_F(StringObjects, CaseTrimAndHtml) {
  // A capital sigma maps to the final form 3c2 after a letter unless another letter follows. The
  // full stop and U+0301 are skipped in that search, so the fourth sigma is still final, while a
  // sigma alone gives 3c3. U+0130 becomes two units, and the leading 2 in "269 307" is that
  // length. The locale argument is not converted, so even a Symbol passes. trim removes U+FEFF,
  // U+3000 and U+2028 but leaves U+0085, U+180E and U+200B. The HTML methods write a quote in the
  // attribute as &quot;.
  const Case cases[] = {
      {"var s = '\\u0130'.toLowerCase(); s.length + U(s)", "269 307"},
      {"'\\u00DF'.toUpperCase() + '\\uFB01'.toUpperCase()", "SSFI"},
      {"U('\\u0391\\u03A3'.toLowerCase()) + ';' + U('\\u03A3'.toLowerCase()) + ';' + "
       "U('\\u0391\\u03A3\\u0391'.toLowerCase()) + ';' + U('\\u0391\\u03A3.\\u0301'.toLowerCase())",
       "3b1 3c2;3c3;3b1 3c3 3b1;3b1 3c2 2e 301"},
      {"'i'.toLocaleUpperCase('tr') + 'I'.toLocaleLowerCase(Symbol())", "Ii"},
      // Lone surrogates are code points without a mapping: they stay.
      {"U('a\\uD800'.toUpperCase()) + ';' + U('\\uDC00B'.toLowerCase())", "41 d800;dc00 62"},
      {"U(' \\uD800 '.trim()) + ';' + U('\\uD800'.trim())", "d800;d800"},
      {"U('\\u0085x\\u180E\\u200B'.trim()) + ';' + U('\\uFEFF\\u3000x\\u2028'.trim())", "85 78 180e 200b;78"},
      {"'  x  '.trimStart() + '|' + '  x  '.trimEnd() + '|'", "x  |  x|"},
      {"[''.trim() === '', '   '.trim() === ''].join()", "true,true"},
      {"['\\uD800'.isWellFormed(), '\\u{1F600}'.isWellFormed()].join()", "false,true"},
      {"U('a\\uDC00b'.toWellFormed())", "61 fffd 62"},
      {"'x'.anchor('a\"b')", "<a name=\"a&quot;b\">x</a>"},
      {"'x'.link() + 'x'.big() + 'x'.fontcolor('red')", "<a href=\"undefined\">x</a><big>x</big><font color=\"red\">x</font>"},
      {"U('\\uD800'.bold())", "3c 62 3e d800 3c 2f 62 3e"},
      {"String.prototype.sub.call(null)", "TypeError: Argument cannot be converted into an object"},
      {"var log = ''; try { String.prototype.anchor.call({toString: function () { throw 1; }}, "
       "{toString: function () { log += 'A'; }}); } catch (e) {} log + '-'",
       "-"},
  };
  check(cases);
}

// Checks the four normalization forms on small texts, the handling of the form argument, and
// inputs large enough to leave the normalizer's short paths.
TEST_F(StringObjects, Normalize) {
  const Case cases[] = {
      {"['A\\u030A'.normalize() === '\\u00C5', U('\\u00C5'.normalize('NFD')), '\\uFB01'.normalize('NFKC'), "
       "'\\u2460'.normalize('NFKD'), U('\\uFB01'.normalize('NFC'))].join()",
       "true,41 30a,fi,1,fb01"},
      {"U('\\uAC00'.normalize('NFD')) + ';' + U('\\u1100\\u1161'.normalize('NFC'))", "1100 1161;ac00"},
      {"U('a\\u0301\\u0323'.normalize('NFD')) + ';' + U('a\\u0301\\u0323'.normalize('NFC'))", "61 323 301;1ea1 301"},
      {"'\\u00C5'.normalize(undefined) === '\\u00C5'.normalize('NFC') ? 'same' : 'differ'", "same"},
      {"'a'.normalize('nfc')", "RangeError: The normalization form should be one of NFC, NFD, NFKC, NFKD."},
      {"'a'.normalize(null)", "RangeError: The normalization form should be one of NFC, NFD, NFKC, NFKD."},
      // A lone surrogate stays under every form.
      {"['NFC', 'NFD', 'NFKC', 'NFKD'].map(function (f) { return U('\\uD800'.normalize(f)); }).join()",
       "d800,d800,d800,d800"},
      {"U('\\uD800A\\u030A'.normalize('NFC'))", "d800 c5"},
      {"['NFC', 'NFD', 'NFKC', 'NFKD'].map(function (f) { return ''.normalize(f).length; }).join()", "0,0,0,0"},
      {"var s = 'x\\u0300'; String(s.normalize() === s)", "true"},
      // More marks waiting than fit in place, and pieces longer than a poll's 4,096 bytes.
      {"var t = 'a' + '\\u0301\\u0323'.repeat(20) + 'b';"
       "String(t.normalize('NFD') === 'a' + '\\u0323'.repeat(20) + '\\u0301'.repeat(20) + 'b')",
       "true"},
      {"String('\\uFB01'.repeat(3000).normalize('NFKC') === 'fi'.repeat(3000))", "true"},
      {"var e = 'e' + '\\u0301'.repeat(5000);"
       "[e.normalize('NFC') === '\\u00e9' + '\\u0301'.repeat(4999), e.normalize('NFD') === e].join()",
       "true,true"},
  };
  check(cases);
}

// The text normalizes piece by piece, cut before each ASCII code point: marks before any ASCII,
// pieces side by side, compatibility pieces and Hangul between ASCII runs answer as one pass would.
TEST_F(StringObjects, NormalizeByPieces) {
  // A script expression that reads the global t and gives its units under NFC, NFD, NFKC and NFKD,
  // in that order, joined by semicolons. Each expected text below therefore has four parts, and a
  // change of order here would have to be made in all rows.
  const std::string forms = "['NFC', 'NFD', 'NFKC', 'NFKD'].map(function (f) { return U(t.normalize(f)); }).join(';')";
  // The backslashes are doubled so that the escapes reach the script and are decoded there. In the
  // second row, a with 327 has no composite, but 301 has a higher class (230 over 202) and is not
  // blocked, so NFC gives e1 327. In the last row the mark between the Hangul parts does block:
  // ac00 301 11a8 stays apart, where ac00 11a8 would compose to ac01.
  const struct {
    const char* text;
    const char* forms;
  } rows[] = {
      {"Cafe\\u0301 de\\u0301ja\\u0300 \\u1100\\u1161\\u11a8 \\ufb01 x",
       "43 61 66 e9 20 64 e9 6a e0 20 ac01 20 fb01 20 78;43 61 66 65 301 20 64 65 301 6a 61 300 20 1100 1161 11a8 20 fb01 "
       "20 78;43 61 66 e9 20 64 e9 6a e0 20 ac01 20 66 69 20 78;43 61 66 65 301 20 64 65 301 6a 61 300 20 1100 1161 11a8 "
       "20 66 69 20 78"},
      {"\\u0301a\\u0327\\u0301b", "301 e1 327 62;301 61 327 301 62;301 e1 327 62;301 61 327 301 62"},
      {"ab\\u00c5c\\u0327\\u0301d\\u00e9",
       "61 62 c5 1e09 64 e9;61 62 41 30a 63 327 301 64 65 301;61 62 c5 1e09 64 e9;61 62 41 30a 63 327 301 64 65 301"},
      {"x\\ufb01y\\u2460z\\u1100\\u1161",
       "78 fb01 79 2460 7a ac00;78 fb01 79 2460 7a 1100 1161;78 66 69 79 31 7a ac00;78 66 69 79 31 7a 1100 1161"},
      {"e\\u0301e\\u0301e\\u0301", "e9 e9 e9;65 301 65 301 65 301;e9 e9 e9;65 301 65 301 65 301"},
      // A starter that decomposes before its one mark, a mark that decomposes between starters,
      // decompositions whose marks reorder with their neighbours, Hangul with a mark between.
      {"\\u00e9\\u0323 \\u1e0b\\u0323",
       "1eb9 301 20 1e0d 307;65 323 301 20 64 323 307;1eb9 301 20 1e0d 307;65 323 301 20 64 323 307"},
      {"a\\u0344b\\u0344", "e4 301 62 308 301;61 308 301 62 308 301;e4 301 62 308 301;61 308 301 62 308 301"},
      {"\\u0344\\u0f73 \\u0f73",
       "f71 f72 308 301 20 f71 f72;f71 f72 308 301 20 f71 f72;f71 f72 308 301 20 f71 f72;f71 f72 308 301 20 f71 f72"},
      {"\\uac00\\u0301\\u11a8 \\u1100\\u0301\\u1161",
       "ac00 301 11a8 20 1100 301 1161;1100 1161 301 11a8 20 1100 301 1161;ac00 301 11a8 20 1100 301 1161;"
       "1100 1161 301 11a8 20 1100 301 1161"},
  };
  for (const auto& r : rows) {
    // The row's text is put between single quotes as it stands, so a row must not contain a bare
    // single quote.
    const std::string source = "var t = '" + std::string(r.text) + "'; " + forms;
    EXPECT_EQ(run(source.c_str()), r.forms) << r.text;
  }
}

// Growth is bounded: the length cap and the heap limit stop large results without a crash.
TEST_F(StringObjects, BoundedGrowth) {
  // The limit is 8 MiB, while each case asks for 2 ** 28 one-byte characters, 256 MiB. That length
  // is still accepted by the string length cap, so the heap limit has to stop it, which the
  // message tells apart from "Invalid string length".
  agent.set_heap_limit(8u << 20);
  const Case cases[] = {
      {"String('a'.repeat(2 ** 28).length)", "RangeError: Out of memory: allocation over the heap limit"},
      {"String('x'.padEnd(2 ** 28, 'ab').length)", "RangeError: Out of memory: allocation over the heap limit"},
  };
  check(cases);
}

// Every path that builds a long string refuses one at the agent's cap, here lowered to 2^20 units.
TEST_F(StringObjects, LoweredLengthCap) {
  // The cap is exclusive: a result of 2 ** 20 - 1 = 1,048,575 units is made and one of 2 ** 20 is
  // refused.
  agent.set_max_string_length(1u << 20);
  // The sizes sit at the edge. h + h.slice(1) is 2 ** 19 + 2 ** 19 - 1 units and passes, while h +
  // h is one more and fails. An array of 2 ** 19 + 1 holes has 2 ** 19 separators of two units,
  // exactly the cap. encodeURI turns each é into the six units %C3%A9, so an input of 2 ** 18
  // units, well under the cap, would grow to 1,572,864.
  const Case cases[] = {
      {"String('x'.repeat(2 ** 20 - 1).length)", "1048575"},
      {"'x'.repeat(2 ** 20)", "RangeError: Invalid string length"},
      {"'x'.padEnd(2 ** 20)", "RangeError: Invalid string length"},
      {"var h = 'x'.repeat(2 ** 19); String((h + h.slice(1)).length)", "1048575"},
      {"var h = 'x'.repeat(2 ** 19); h + h", "RangeError: Invalid string length"},
      {"var h = 'x'.repeat(2 ** 19); `${h}${h}`", "RangeError: Invalid string length"},
      {"var h = 'x'.repeat(2 ** 18); h.concat(h, h, h)", "RangeError: Invalid string length"},
      {"new Array(2 ** 19 + 1).join('xx')", "RangeError: Invalid string length"},
      {"JSON.stringify('x'.repeat(2 ** 20))", "RangeError: Invalid string length"},
      {"encodeURI('\\u00e9'.repeat(2 ** 18))", "RangeError: Invalid string length"},
  };
  check(cases);
}

// Here the input fits under the heap limit and only the mapped result does not, so the mappings
// themselves have to notice their growth.
TEST_F(StringObjects, BoundedGrowthOfMappings) {
  // With 64 MiB allowed, U+FDFA takes 3 bytes and decomposes under NFKD to 18 code points in 33
  // bytes, so 12 MiB of input would become 132 MiB. U+0390 grows from 2 bytes to 6 in upper case,
  // 32 MiB to 96 MiB, and each quote grows from 1 byte to the 6 of &quot;, 16 MiB to 96 MiB.
  agent.set_heap_limit(64u << 20);
  const Case cases[] = {
      {"String('\\uFDFA'.repeat(2 ** 22).normalize('NFKD').length)",
       "RangeError: Out of memory: allocation over the heap limit"},
      {"String('\\u0390'.repeat(2 ** 24).toUpperCase().length)",
       "RangeError: Out of memory: allocation over the heap limit"},
      {"String('x'.anchor('\"'.repeat(2 ** 24)).length)", "RangeError: Out of memory: allocation over the heap limit"},
  };
  check(cases);
}

// Long mappings and String.raw poll: a stop request ends them with the termination error, not
// after the whole text.
// Under an 8 MiB heap, loops that drop a new 64 KiB text every turn (a join, which shares a
// growable buffer, and a flat slice of one) stay within the limit: the texts' bytes drive the
// collections. Texts that are kept end in the out-of-memory termination, not past the limit.
TEST_F(StringObjects, TextBytesDriveCollectionsAndTheHeapLimit) {
  // The dropping loops make about 2,000 × 64 KiB = 125 MiB in all, far over these 8 MiB, so they
  // finish only if dropped texts are collected on the way. The keeping loops hold up to 300 × 64
  // KiB, nearly 19 MiB, which no collection can bring under the limit.
  agent.set_heap_limit(8u << 20);
  // With this set, running out of memory ends the script with the termination error that the last
  // two cases expect, in place of the RangeError seen in the tests above.
  agent.out_of_memory_fatal = true;
  const struct {
    const char* source;
    const char* expected;
  } cases[] = {
      {"var b = 'x'.repeat(65536), s; for (var i = 0; i < 2000; i++) s = b + i; String(s.length)", "65540"},
      {"var b = 'x'.repeat(65536), s; for (var i = 0; i < 2000; i++) s = (b + i).slice(1); String(s.length)",
       "65539"},
      {"var b = 'x'.repeat(65536), k = []; for (var i = 0; i < 300; i++) k.push(b + i); 'kept'",
       "Error: Script terminated: out of memory"},
      {"var b = 'x'.repeat(65536), k = []; for (var i = 0; i < 300; i++) k.push((b + i).slice(1)); 'kept'",
       "Error: Script terminated: out of memory"},
  };
  for (const auto& c : cases) {
    // The last turn has i = 1999, four digits, so the text has 65536 + 4 = 65540 units, and 65539
    // after slice(1).
    EXPECT_EQ(run(c.source), c.expected) << c.source;
    // The last measurement: within the limit, or past it by about one text when it ended.
    EXPECT_LE(agent.measured_usage, (8u << 20) + (1u << 17)) << c.source;
    // The termination reason is kept on the agent, so it is cleared before anything else runs. The
    // script after it overwrites the globals, which outlive a run and would otherwise keep this
    // case's texts reachable during the next one.
    agent.termination = TerminationReason::None;
    (void)run("b = s = k = undefined");
  }
}

// Calls the built-ins straight from C++, so no script loop is there to notice the stop request:
// the termination error can only come from the polls inside each method.
TEST_F(StringObjects, StopsPromptlyOnInterrupt) {
  using Method = JsResult<Value> (*)(Agent&, Value, std::span<const Value>, std::optional<Object>, GcScope&);
  // The script runs first: it may collect, and the long texts below are held by bare values.
  auto template_object = script::run_script(agent, gc, "({raw: {length: 2 ** 40}})");
  // An object whose raw has a length of 2 ** 40 but no elements. It costs nothing to build, yet
  // String.raw would have to step through that length, so the test ends in reasonable time only if
  // raw polls.
  ASSERT_TRUE(template_object);
  const String ypsilon = String::from_str(heap, "\xCE\x90");  // U+0390
  const String ligature = String::from_str(heap, "\xEF\xB7\xBA");  // U+FDFA
  // 2 ** 20 copies of two bytes, 2 MiB of text in which every character has a longer upper case.
  const String long_ypsilon = string_prototype::repeat_direct(heap, ypsilon, 1 << 20);
  const String long_ligature = string_prototype::repeat_direct(heap, ligature, 1 << 20);
  // NFKD is the form that takes the ligature apart; under NFC or NFD the same text would pass the
  // quick check unchanged.
  const Value nfkd = String::from_str(heap, "NFKD").value();
  // Set only after the script has run and the long texts are built, so that the request meets just
  // the three calls below.
  hooks.stop = true;
  struct Call {
    Method method;
    Value receiver;
    std::vector<Value> args;
  };
  // raw ignores its receiver, so undefined will do, and takes the template object as its first
  // argument. For normalize, the whole 3 MiB is one piece: the scan for its end polls at byte
  // 4,098, the first character boundary past 4,096, and returns the error before any output is
  // made.
  const Call calls[] = {
      {&string_prototype::to_upper_case, long_ypsilon.value(), {}},
      {&string_prototype::normalize, long_ligature.value(), {nfkd}},
      {&string_constructor::raw, Value::undefined(), {*template_object}},
  };
  for (const Call& c : calls) {
    auto r = c.method(agent, c.receiver, c.args, std::nullopt, gc);
    // All three must fail with the same uncaught termination error; a normal result would mean
    // that the method ran through its whole input without asking.
    EXPECT_EQ(error_of(r), "Error: Script terminated: interrupted");
  }
}

}  // namespace
}  // namespace vemla
