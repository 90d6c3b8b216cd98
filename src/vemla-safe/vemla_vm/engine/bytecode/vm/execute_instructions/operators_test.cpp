// The + operator joining strings through the harness: numbers beside strings at the edges of the
// inline digit text, inline pieces joined into heap strings, and appends onto a growing string;
// == and != in values and in conditions, with the inline tiers and without; === over every word.

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/family_test_support.h"

namespace vemla::bytecode {
namespace {

using family_test::Case;

TEST(Operators, StringAndNumberJoins) {
  const Case cases[] = {
      {"'a' + 0", "\"a0\""},
      {"'a' + -0", "\"a0\""},
      {"'a' + 7 + 'b' + 42", "\"a7b42\""},
      {"var n = 9999999; 'a' + n", "\"a9999999\""},
      {"var n = 10000000; 'a' + n", "\"a10000000\""},
      {"var n = -1; 'a' + n", "\"a-1\""},
      {"var n = -9999999; n + 'a'", "\"-9999999a\""},
      {"var n = 2 ** 53; 'a' + n", "\"a9007199254740992\""},
      {"var n = 1.5; n + 'b'", "\"1.5b\""},
      {"var n = 1e21; 'a' + n", "\"a1e+21\""},
      {"var n = NaN; 'a' + n", "\"aNaN\""},
      {"var k = 5; k + '' + k", "\"55\""},
      {"var s = 'abcdefg'; var t = s + 1; t === 'abcdefg1' && t.length === 8", "true"},
      {"var o = {}; for (var i = 0; i < 20; i++) o['abcdefg' + i] = i; o.abcdefg13 + Object.keys(o).length", "33"},
      {"var s = 'abcdefg', t = 'hijklmn'; (s + t) + ':' + (s + t === 'abcdefghijklmn')", "\"abcdefghijklmn:true\""},
      {"'\\u00e9bcdefg' + 1", "\"\\u00e9bcdefg1\""},
  };
  FAMILY_TABLE(cases);
}

TEST(Operators, AppendsOntoAGrowingString) {
  const Case cases[] = {
      {"var s = ''; for (var i = 0; i < 600; i++) s += 'abcdefg' + (i & 1); s.length + ':' + s.slice(-8)",
       "\"4800:abcdefg1\""},
      {"var s = 'x'.repeat(300) + '!'; var a = s + 'y'; var b = s + 'z'; s += 'y'; (s === a) + ':' + b.slice(-2) + ':' + a.slice(-2)",
       "\"true:!z:!y\""},
      {"var s = ''; for (var i = 0; i < 500; i++) s += i % 10; var o = {}; o[s] = 1; var t = ''; for (var j = 0; j < 500; j++) t += j % 10; o[t]",
       "1"},
      {"var s = 'h'.repeat(300) + '\\ud83d'; s += '\\ude00'; s.length + ':' + s.codePointAt(300)", "\"302:128512\""},
      {"var s = 'q'.repeat(300); for (var i = 0; i < 3; i++) s += s; s.length", "2400"},
  };
  FAMILY_TABLE(cases);
}

// Short strings built again from the same pieces (the joins a repeated build answers from its
// memo) are the same texts: keys of one property, equal to literals and to texts made apart,
// in one- and two-byte texts, and right again after collections between the builds.
TEST(Operators, ShortStringsBuiltAgainAreTheSameTexts) {
  const Case cases[] = {
      {"var o = {}, r = []; for (var k = 0; k < 3; k++) { var s = ''; for (var i = 0; i < 12; i++) s += 'ab';"
       " o[s] = (o[s] || 0) + 1; r.push(s === 'ab'.repeat(12), s.length); } r.join() + ':' + o['ab'.repeat(12)] + ':' + Object.keys(o).length",
       "\"true,24,true,24,true,24:3:1\""},
      {"var p = ['alpha', 'beta', '\\u00e9t\\u00e9', '\\u20ac\\ud83d\\ude00'], r = []; for (var k = 0; k < 2; k++)"
       " for (var i = 0; i < 4; i++) { var s = 'heap text ' + p[i]; r.push(s === 'heap text ' + p[i], s.length); } r.join()",
       "\"true,15,true,14,true,13,true,13,true,15,true,14,true,13,true,13\""},
      {"var o = {}; for (var k = 0; k < 2; k++) for (var i = 0; i < 40; i++) { var s = 'key number ' + (i % 7); s += '!';"
       " o[s] = i; } [Object.keys(o).length, o['key number 6!'], 'key number 3' + '!' in o].join()",
       "\"7,34,true\""},
      {"var s = 'x'.repeat(250), t = s + 'abcde'; var u = s + 'abcdef'; var v = s + 'abcde'; [t === v, u.length, v.slice(-6)].join()",
       "\"true,256,xabcde\""},
      {"var r = []; for (var k = 0; k < 2; k++) { var t = 'abcdefgh\\ud83d' + '\\ude00', w = '\\ud83dabcdefgh' + '!';"
       " r.push(t.length, t.codePointAt(8), t === 'abcdefgh\\ud83d\\ude00', w.length, w.charCodeAt(0), w === '\\ud83dabcdefgh!'); } r.join()",
       "\"10,128512,true,10,55357,true,10,128512,true,10,55357,true\""},
      {"var keep = [], r = []; for (var k = 0; k < 3; k++) { var s = 'built ' + 'text'; s += ' here'; for (var j = 0; j < 20000; j++)"
       " keep.push({a: 'filler string ' + j}); keep.length = 0; r.push(s === 'built text here'); var o = {}; o[s] = k; r.push(o['built text here']); }"
       " r.join()",
       "\"true,0,true,1,true,2\""},
  };
  FAMILY_TABLE(cases);
}

// Joins of three or more strings: short ones copied at once equal the texts made apart and key
// one property; surrogate halves meeting at a seam join into their pair; texts at and past the
// threshold, built parts and empty parts take the general join.
TEST(Operators, JoinsOfSeveralStrings) {
  const Case cases[] = {
      {"var t = 'section', o = {}; for (var i = 0; i < 3; i++) { var s = '<' + t + ' class=\"a\">'; o[s] = i; }"
       " [Object.keys(o).length, o['<section class=\"a\">'], '<' + t + '>' === '<section>'].join()",
       "\"1,2,true\""},
      {"var a = 'abcdefgh\\ud83d', b = '\\ude00', c = 'xyz'; var s = a + b + c; [s.length, s.codePointAt(8), s === 'abcdefgh\\ud83d\\ude00xyz'].join()",
       "\"13,128512,true\""},
      {"var a = 'abcdefgh', b = '\\ud83d', c = '\\ude00'; var s = a + b + c + '!'; [s.length, s.codePointAt(8), s.slice(-1)].join()",
       "\"11,128512,!\""},
      {"var e = '', a = 'a heap string'; var s = e + a + e + '!' + e; [s, s === 'a heap string!'].join()",
       "\"a heap string!,true\""},
      {"var x = 'x'.repeat(250); var s = x + 'abc' + 'de'; var u = x + 'abc' + 'def'; [s.length, u.length, s === x + 'abcde', u.slice(-4)].join()",
       "\"255,256,true,cdef\""},
      {"var b = 'q'.repeat(300); b += '!'; var s = '<' + b + '>'; var t = '<' + 'caf\\u00e9' + ' cr\\u00e8me>'; [s.length, s.slice(-3), t, t.length].join()",
       "\"303,q!>,<caf\\u00e9 cr\\u00e8me>,12\""},
  };
  FAMILY_TABLE(cases);
}

// Loose equality: the pairs that answer without a conversion (undefined and null, two objects,
// one type on both sides, numbers in their inline and heap forms, strings by text) and the mixed
// pairs that convert (valueOf and toString run once, in order, and may throw).
TEST(Operators, LooseEqualityWithAndWithoutConversions) {
  const Case cases[] = {
      {"var vs = [undefined, null, 0, -0, 1, 0.1, NaN, '', '0', '1', 'abcdefghij', true, false, 1n, {}, []], r = '';"
       " for (var i = 0; i < vs.length; i++) { for (var j = 0; j < vs.length; j++) r += vs[i] == vs[j] ? 1 : 0; r += ' '; } r",
       "\"1100000000000000 1100000000000000 0011000110001001 0011000110001001 0000100001010100 0000010000000000 "
       "0000000000000000 0011000100001001 0011000010001000 0000100001010100 0000000000100000 0000100001010100 "
       "0011000110001001 0000100001010100 0000000000000010 0011000100001001 \""},
      {"var a = 0.1 + 0.2, b = 0.3 + 0.00000000000000004, o = {}, p = o; [a == b, a != 0.3, o == p, o != {}, 'abcdefghij' == 'abcdefghi' + 'j'].join()",
       "\"true,true,true,true,true\""},
      {"var n = 0, log = []; var o = {valueOf() { log.push('v'); return 2; }, toString() { log.push('s'); return 'x'; }};"
       " for (var i = 0; i < 3; i++) { if (o == 2) n++; if (o != '2') n += 10; } n + ':' + log.join('')", "\"3:vvvvvv\""},
      {"var o = {valueOf() { throw new Error('boom'); }}; try { o == 1; 'no' } catch (e) { e.message }", "\"boom\""},
      {"var s = Symbol('k'), t = Symbol('k'); [s == s, s == t, s != t, Object(s) == s].join()", "\"true,false,true,true\""},
      {"var x, hits = 0; for (var i = 0; i < 4; i++) { if (x == null) hits++; if (x != undefined) hits += 100; x = i ? {} : null; } hits",
       "202"},
  };
  FAMILY_TABLE(cases);
}

// Double results on both sides of 2^44, where the boxing's shortcut for non-integral doubles
// ends: integral answers (doubled halves, 2^52 + 1) stay numbers equal to their integer
// constants, keys and array indexes.
TEST(Operators, DoubleResultsAroundTheBoxingShortcut) {
  const Case cases[] = {
      {"var a = 2 ** 44, b = 0.5, r = []; r.push(a - b, a + b, (a - b) * 2, 2 ** 52 + 1, (2 ** 52 + 1) - 2 ** 52, -(a - b) - 0.25, 0.1 * 3,"
       " 1 / 3, (2 ** 53 + 2) / 2, 3.5 * 2); r.join()",
       "\"17592186044415.5,17592186044416.5,35184372088831,4503599627370497,1,-17592186044415.75,0.30000000000000004,"
       "0.3333333333333333,4503599627370497,7\""},
      {"var a = 2 ** 44 - 0.5, o = {}, x = [0, 0, 0]; o[(a * 2)] = 'k'; x[1.5 * 2 - 2] = 'i'; [o[35184372088831], (a * 2) === 35184372088831,"
       " x[1], (2.5 * 2) === 5, Object.is((0.5 - 0.5) * -1, -0)].join()",
       "\"k,true,i,true,true\""},
  };
  FAMILY_TABLE(cases);
}

// Strict equality over every kind of word: numbers in their inline and heap forms (0 and -0,
// equal heap doubles made apart, NaN), inline and heap strings (equal texts made apart), inline
// and heap BigInts, symbols and objects; and in conditions and switch cases.
TEST(Operators, StrictEqualityOverEveryKindOfWord) {
  const Case cases[] = {
      {"var vs = [undefined, null, 0, -0, 1, 0.1, 0.1 * 3, 0.30000000000000004, NaN, '', 'a', 'abcdefgh', 'abcdefg' + 'h', true, false,"
       " 1n, 2n ** 70n, 2n ** 70n + 0n, Symbol.iterator, {}, []], r = '';"
       " for (var i = 0; i < vs.length; i++) { for (var j = 0; j < vs.length; j++) r += vs[i] === vs[j] ? 1 : 0; r += ' '; } r",
       "\"100000000000000000000 010000000000000000000 001100000000000000000 001100000000000000000 000010000000000000000 "
       "000001000000000000000 000000110000000000000 000000110000000000000 000000000000000000000 000000000100000000000 "
       "000000000010000000000 000000000001100000000 000000000001100000000 000000000000010000000 000000000000001000000 "
       "000000000000000100000 000000000000000011000 000000000000000011000 000000000000000000100 000000000000000000010 "
       "000000000000000000001 \""},
      // A NaN with a payload read from a Float64Array is a heap double: equal to nothing, itself included.
      {"var f = new Float64Array(2), u = new Uint32Array(f.buffer); u[0] = 1; u[1] = 0x7ff00000; f[1] = NaN; var x = f[0], y = f[1], r = [];"
       " for (var i = 0; i < 2; i++) r.push(x === x, x == x, x !== x, x != x, y === y, [x].includes(x)); r.join()",
       "\"false,false,true,true,false,true,false,false,true,true,false,true\""},
      {"var n = NaN, c = 0; for (var i = 0; i < 3; i++) { if (n !== n) c++; if (-0 === 0) c += 10; switch ('ab' + 'cdefghij') { case 'abcdefghij': c += 100; } } c",
       "333"},
  };
  FAMILY_TABLE(cases);
}


// A short string (at most 7 bytes, always inline) against other words, as `ch === '{'` compares a
// local with a constant and as === compares two values: texts made apart (cut, joined, from a
// code unit), non-ASCII and lone-surrogate texts, the 7- and 8-byte edge, numbers and their
// texts, and a binding read before its declaration (which throws rather than compares).
TEST(Operators, StrictEqualityOfShortStrings) {
  const Case cases[] = {
      {"var s = 'ab{c}d', r = ''; for (var i = 0; i < 6; i++) { var ch = s[i]; r += (ch === '{' ? 1 : 0) + (ch !== '}' ? 'y' : 'n'); } r",
       "\"0y0y1y0y0n0y\""},
      {"var t = ['\\u00e9', '\\u20ac', '\\ud83d\\ude00', '\\ud800'], u = 'x\\u00e9\\u20ac\\ud83d\\ude00\\ud800', r = [];"
       " for (var i = 0; i < 3; i++) { var a = u.slice(1, 2), b = u.slice(2, 3), c = u.slice(3, 5), d = u.charAt(5);"
       " r.push(a === '\\u00e9', b === '\\u20ac', c === '\\ud83d\\ude00', d === '\\ud800', d === t[3], a !== t[0], c === '\\ud83d'); } r.slice(0, 7).join()",
       "\"true,true,true,true,true,false,false\""},
      {"var p = 'abcdefg', q = 'abcdefgh', r = []; for (var i = 0; i < 3; i++) { var x = 'abcdef' + 'g', y = 'abcdefg' + 'h';"
       " r.push(x === p, p === x, y === q, q === y, x === q, y !== p, x.slice(0, 7) === p, y.slice(0, 7) === p); } r.slice(0, 8).join()",
       "\"true,true,true,true,false,true,true,true\""},
      {"var vs = ['1', 1, '', 0, 'NaN', NaN, 'true', true, 'null', null, 'undefined', undefined], r = '';"
       " for (var i = 0; i < vs.length; i++) { var v = vs[i]; r += (v === '1' ? 1 : 0) + '' + (v === '' ? 1 : 0) + (v !== 'null' ? 1 : 0) + ' '; } r",
       "\"101 001 011 001 001 001 001 001 000 001 001 001 \""},
      {"function f(n) { var r = []; for (var i = 0; i < n; i++) { try { r.push(k === 'a'); } catch (e) { r.push(e.name); } } return r; }"
       " var out = f(2); let k = 'a'; out.concat(f(2)).join()",
       "\"ReferenceError,ReferenceError,true,true\""},
  };
  FAMILY_TABLE(cases);
}

// Chains of `+`, `-`, `*` and `/` whose answers are heap doubles: an operator that takes the
// answer of another may write its own answer into that record, which nothing else holds. No
// value held elsewhere changes: bindings, an assignment's value, array elements, a valueOf's
// answer, a value kept by a call, a generator's suspended operand, a thrown-through operand, and
// every pushed answer of a loop.
// `+ - * /` in every fused form (slot and slot, slot and constant, result and constant, slot and
// result, pushed answers, chains of dead temporaries) over a table of Integers, -0, inline and heap
// doubles, the safe-integer edge, NaN and the infinities: each form's answers for every pair, as
// text with -0 told apart, digested (length and a polynomial hash) and compared with the answers
// another engine gave for the same program.
#define ARITHMETIC_TABLE(form)                                                                                    \
  "var v = [0, -0, 1, -1, 7, 3, 2.5, 0.1, -0.2, 1e300, -1e300, 9007199254740991, 4503599627370496, NaN, "       \
  "Infinity, -Infinity, 65536 * 65536]; "                                                                        \
  "function show(x) { return x === 0 ? (1 / x > 0 ? '0' : '-0') : String(x); } "                                \
  "function digest(s) { var h = 0; for (var i = 0; i < s.length; i++) h = (h * 33 + s.charCodeAt(i)) % 1000000007; " \
  "return s.length + ':' + h; } " form                                                                           \
  " var r = []; for (var i = 0; i < v.length; i++) for (var j = 0; j < v.length; j++) r.push(f(v[i], v[j])); "   \
  "digest(r.join(';'))"
TEST(Operators, ArithmeticInEveryFusedForm) {
  const Case cases[] = {
      {ARITHMETIC_TABLE("function f(a, b) { var s; s = a + b; var o = show(s); s = a - b; o += ',' + show(s); "
                        "s = a * b; o += ',' + show(s); s = a / b; o += ',' + show(s); return o; }"),
       "\"9806:923659943\""},
      {ARITHMETIC_TABLE("function f(a) { return [show(a + 2.5), show(a - 3), show(a * -0.5), show(a / 4), show(a * 0), "
                        "show(a / -0)].join(','); }"),
       "\"11661:836903176\""},
      {ARITHMETIC_TABLE("function f(a, b) { return [show((a + b) * 0.5), show((a - b) + 3), show((a * b) / -2), "
                        "show((a / b) - 0.25)].join(','); }"),
       "\"10115:246388380\""},
      {ARITHMETIC_TABLE("function f(a, b) { return [show(a + (b * 2)), show(a - (b + 1)), show(a * (b - 0.5)), "
                        "show(a / (b * 3))].join(','); }"),
       "\"11140:348578449\""},
      {ARITHMETIC_TABLE("function f(a, b) { var x = [a + b, a - b, a * b, a / b]; return x.map(show).join(','); }"),
       "\"9806:923659943\""},
      {ARITHMETIC_TABLE("function f(a, b) { return show(a * b + b * a - a / b + (a - b) * (b - a)); }"),
       "\"3156:492449355\""},
      // Answers stored from the plain operators' dead-operand form (into an element, a local
      // and a named reference): `-0 + x` is x, so the digest is the first row's.
      {ARITHMETIC_TABLE("function f(a, b) { var o = [], s; o[0] = -0 + (a + b); o[1] = -0 + (a - b); s = -0 + (a * b); "
                        "o[2] = s; var t = -0 + (a / b); o[3] = t; return o.map(show).join(','); }"),
       "\"9806:923659943\""},
      // The same form with dead operands on either side and both (this engine's digest before the
      // form existed).
      {ARITHMETIC_TABLE("function f(a, b) { var o = []; o[0] = (a + b) * (a - b); o[1] = a * ((a - b) * b); "
                        "o[2] = (a * b) / (b - a); var s = (a / b) - (b + 0.5); o[3] = s; return o.map(show).join(','); }"),
       "\"11010:184254696\""},
  };
  FAMILY_TABLE(cases);
}
#undef ARITHMETIC_TABLE

// A member's ++ and -- before and after it (`o.n++`, `--this.n`): Integers at the ends of the
// safe range (one step past them is a double), doubles, -0, strings, booleans, undefined, BigInts
// and an object whose valueOf runs, each stepped as prefix and postfix in both directions.
TEST(Operators, MemberUpdatesOverEveryKindOfValue) {
  const Case cases[] = {
      {"var vs = [0, -1, 9007199254740991, -9007199254740991, 9007199254740990, 1.5, -0, '7', 'x', true, undefined, null, 10n]; "
       "function f(v) { var o = {n: v}; var r = [o.n++, o.n, ++o.n, o.n--, o.n, --o.n]; "
       "return r.map(function (x) { return typeof x === 'bigint' ? x + 'n' : 1 / x === -Infinity ? '-0' : String(x); }).join(' '); } "
       "vs.map(f).join(';')",
       "\"0 1 2 2 1 0;-1 0 1 1 0 -1;9007199254740991 9007199254740992 9007199254740992 9007199254740992 9007199254740991 "
       "9007199254740990;-9007199254740991 -9007199254740990 -9007199254740989 -9007199254740989 -9007199254740990 "
       "-9007199254740991;9007199254740990 9007199254740991 9007199254740992 9007199254740992 9007199254740991 "
       "9007199254740990;1.5 2.5 3.5 3.5 2.5 1.5;-0 1 2 2 1 0;7 8 9 9 8 7;NaN NaN NaN NaN NaN NaN;1 2 3 3 2 1;"
       "NaN NaN NaN NaN NaN NaN;0 1 2 2 1 0;10n 11n 12n 12n 11n 10n\""},
      {"var log = []; function C() { this.n = {valueOf: function () { log.push('v'); return 4; }}; } "
       "C.prototype.up = function () { return this.n++; }; var c = new C(); [c.up(), c.n, c.up(), log.join('')].join()",
       "\"4,5,5,v\""},
  };
  FAMILY_TABLE(cases);
}

TEST(Operators, ChainedDoubleAnswersLeaveHeldValuesAlone) {
  const Case cases[] = {
      {"var a = 0.1, b = 0.7, c = 0.3; var r = a * b + c * a + b; [r, a, b, c].join()", "\"0.7999999999999999,0.1,0.7,0.3\""},
      {"var a = 0.1, b = 0.7, c = 0.3, t; var u = (t = a * b) + c + a; [t, u].join()", "\"0.06999999999999999,0.47\""},
      {"var a = 0.1, b = 0.7, c = 0.3; var g = a * c; var o = {valueOf() { return g; }}; var r = (a * b) + o + c; [r, g, a * c === g].join()",
       "\"0.39999999999999997,0.03,true\""},
      {"var a = 0.1, b = 0.7; var o = {valueOf() { return a; }}; var r = o + (a * b) + b; [r, a].join()", "\"0.8699999999999999,0.1\""},
      {"var x = [0.1, 0.7, 0.3, 0.9]; var s = x[0] + x[1] + x[2] + x[3]; [s, x.join()].join(';')", "\"2;0.1,0.7,0.3,0.9\""},
      {"var a = 0.1, b = 0.7; function* gen() { var r = (a * b) + (yield 1) + a; return r; } var it = gen(); it.next(); [it.next(0.25).value, a, b].join()",
       "\"0.42000000000000004,0.1,0.7\""},
      {"var a = 0.1, b = 0.7; function boom() { throw new Error('no'); } var r; try { r = (a * b) + boom() + a; } catch (e) { r = e.message; } [r, a * b].join()",
       "\"no,0.06999999999999999\""},
      {"var a = 0.5, b = 0.25; var r = (a + b) + b + 1; [r, r === 2, Object.is((a - a) * -1 + -0 + -0, -0), (a * b) + (0 / 0) + b, (a * b) + 1 / 0 + b].join()",
       "\"2,true,true,NaN,Infinity\""},
      {"var a = 0.1, b = 0.7, out = []; for (var i = 0; i < 5; i++) out.push(a * i + b * i + a); out.join()",
       "\"0.1,0.8999999999999999,1.7,2.4999999999999996,3.3\""},
      {"var a = 0.1; var r = ('x' + a) + a + a; var q = (1n * 3n) + 2n + 1n; [r, q].join()", "\"x0.10.10.1,6\""},
      {"var a = 0.1, b = 0.7; var r = (a * b) - (a / b) * (b - a) + a; var k = a + b * a + b; [r, k].join()",
       "\"0.08428571428571427,0.8699999999999999\""},
      {"var a = 2 ** 44 - 0.5, b = 0.25; var r = (a * 2 + b) + b + b; [r, r === 2 ** 45 - 0.25].join()", "\"35184372088831.75,true\""},
      {"var a = 0.1, b = 0.7; var s = 0; for (var i = 0; i < 20000; i++) s = (s * a + b) + a * b + i; s", "22221.843209876544"},
      {"var a = 0.1, b = 0.7, keep = []; function f(v) { keep.push(v); return v; } var r = f(a * b) + a + b; [r, keep[0]].join()",
       "\"0.8699999999999999,0.06999999999999999\""},
      {"var a = 0.1, b = 0.7; var r = ((a * b) % 0.05) + a + b; var e = (a ** 2) + a + b; [r, e].join()", "\"0.82,0.8099999999999999\""},
      {"var a = 0.1, b = 0.7, c = 0.3; var r = (a < b ? a * b : c) + c + a; var s = (a > b ? a * b : c) + c + a; [r, s, c].join()",
       "\"0.47,0.7,0.3\""},
      {"function f(a, b, c) { var r = a * (b * c + b); var s = [a - (b * c), a + (b / c)]; var t; var u = a * (t = b * c);"
       " return [r, s.join(' '), u, t, a, b, c].join(); } f(0.1, 0.7, 0.3)",
       "\"0.091,-0.10999999999999999 2.4333333333333336,0.021,0.21,0.1,0.7,0.3\""},
      // Answers stored into elements, locals and properties (plain, compound and through a
      // reference) leave the elements and values they were computed from alone.
      {"var a = 0.1, b = 0.7, x = [0.5, 0.25, 0.125]; var k = x[0]; x[1] = (x[0] + x[2]) / b; x[2] = -0 + (a * b); "
       "var y = x[2]; x[0] = (x[1] + a) * b; [x.join(), k, y, x[2] === y].join(';')",
       "\"0.695,0.8928571428571429,0.06999999999999999;0.5;0.06999999999999999;true\""},
      {"(function (x, c) { for (var n = 0; n < 3; n++) for (var i = 1; i < 4; i++) x[i] = (x[i] + 0.1 * (x[i - 1] + x[i + 1])) / c;"
       " return x.join(); })([0.5, 0.25, 0.125, 1.5, 2.5], 1.2)",
       "\"0.5,0.3042906458976338,0.44426778576174564,1.4709122827405194,2.5\""},
      {"function f(a, b, c) { var v = (a * b) - c; var w = c - (a * b); var u; u = (a + b) * (b + c); return [v, w, u, a, b, c].join(); }"
       " f(0.1, 0.7, 0.3)",
       "\"-0.22999999999999998,0.22999999999999998,0.7999999999999999,0.1,0.7,0.3\""},
      {"var a = 0.1, b = 0.7, o = {x: 0.3}, x = [0.2]; x[0] += a * b; o.x -= a / b; o['x'] *= (a + b); var g = x[0]; x[0] += g * 2;"
       " [x[0], g, o.x].join()",
       "\"0.81,0.27,0.12571428571428567\""},
      // The form's other operands: a valueOf (run on a frame, the operator again after it), a
      // string, BigInts, Integers, -0, and ** (never the form); a yield and a throw between its
      // operands.
      {"(function (a, b, g) { var o = {valueOf() { return g; }}, x = [], y = [a]; var k = y[0]; x[0] = (a * b) / o; "
       "var v = (a * b) - o; x[1] = o * (a + b); y[0] = (y[0] + b) * (a - b); return [x.join(), v, g, y[0], k].join(';'); })(0.1, 0.7, 0.25)",
       "\"0.27999999999999997,0.19999999999999998;-0.18;0.25;-0.4799999999999999;0.1\""},
      {"var a = 0.1, b = 0.7, s = 's', m = 3n, n = 2n, d = 4n, i6 = 6, i7 = 7, z = -0, x = []; x[0] = (a * b) + s; "
       "x[1] = (m * n) / d; x[2] = (i6 * i7) / 2; var q = (i7 * 3) % 4; x[3] = (a * b) ** 2; x[4] = (z * 1) / 1; var t = (m + n) - d;"
       " [x.slice(0, 4).join(), q, t, Object.is(x[4], -0)].join(';')",
       "\"0.06999999999999999s,1,21,0.004899999999999999;1;1;true\""},
      {"var a = 0.1, b = 0.7; function* gen(x) { x[0] = (a * b) + (yield 1); var s = (a + b) - (yield 2); return [x[0], s].join(); }"
       " var it = gen([]); it.next(); it.next(0.5); it.next(0.25).value",
       "\"0.57,0.5499999999999999\""},
      {"var a = 0.1, b = 0.7; function boom() { throw new Error('no'); } var x = [1.5], r; try { x[0] = (a * b) / boom(); }"
       " catch (e) { r = e.message; } [r, x[0], a * b].join()",
       "\"no,1.5,0.06999999999999999\""},
  };
  FAMILY_TABLE(cases);
}

// Compare-and-jump on Numbers of every form (Integers, inline and heap doubles, -0, NaN,
// Infinity) by slot against slot, slot against constant and result against constant: each
// relation, its negation and strict (in)equality jump as the general comparison decides.
TEST(Operators, CompareAndJumpOnDoubles) {
  const Case cases[] = {
      {"(function () { function f(vs) { var r = ''; for (var i = 0; i < vs.length; i++) for (var j = 0; j < "
       "vs.length; j++) { var x = vs[i], y = vs[j]; if (x < y) r += 'a'; if (x <= y) r += 'b'; if (x > y) r "
       "+= 'c'; if (x >= y) r += 'd'; if (x === y) r += 'e'; if (x !== y) r += 'f'; if (!(x < y)) r += 'g'; "
       "if (!(x >= y)) r += 'h'; r += ' '; } return r; } return f([0.5, -0, 0, 0 / 0, 0.1 + 0.2, 1, 1 / 0, "
       "-1.5]); })()",
       "\"bdeg cdfg cdfg fgh cdfg abfh abfh cdfg abfh bdeg bdeg fgh abfh abfh abfh cdfg abfh bdeg bdeg fgh "
       "abfh abfh abfh cdfg fgh fgh fgh fgh fgh fgh fgh fgh abfh cdfg cdfg fgh bdeg abfh abfh cdfg cdfg "
       "cdfg cdfg fgh cdfg bdeg abfh cdfg cdfg cdfg cdfg fgh cdfg cdfg bdeg cdfg abfh abfh abfh fgh abfh "
       "abfh abfh bdeg \""},
      {"(function () { function f(vs) { var r = ''; for (var i = 0; i < vs.length; i++) { var x = vs[i]; if "
       "(x < 0.5) r += 'a'; if (x <= 0.5) r += 'b'; if (x > 0.5) r += 'c'; if (x >= 0.5) r += 'd'; if (x "
       "=== 0.5) r += 'e'; if (x !== 0.5) r += 'f'; if (x < 0) r += 'g'; if (x >= 0) r += 'h'; if (x === 0) "
       "r += 'i'; if (x > 0.30000000000000004) r += 'j'; r += ' '; } return r; } return f([0.5, -0, 0, 0 / "
       "0, 0.1 + 0.2, 1, 1 / 0, -1.5, 0.25 + 0.25]); })()",
       "\"bdehj abfhi abfhi f abfh cdfhj cdfhj abfg bdehj \""},
      {"(function () { function f(vs) { var r = ''; for (var i = 0; i < vs.length; i++) { var o = {x: "
       "vs[i]}; if (o.x < 0.5) r += 'a'; if (o.x <= 0.5) r += 'b'; if (o.x > 0.5) r += 'c'; if (o.x >= 0.5) "
       "r += 'd'; if (o.x === 0.5) r += 'e'; if (o.x !== 0.5) r += 'f'; if (!(o.x < 0)) r += 'g'; if (o.x "
       "=== 0) r += 'i'; r += ' '; } return r; } return f([0.5, -0, 0, 0 / 0, 0.1 + 0.2, 1, 1 / 0, -1.5]); "
       "})()",
       "\"bdeg abfgi abfgi fg abfg cdfg cdfg abf \""},
      // A local against a global (`i <= N` in a function, decided by the global's read): each
      // relation and its negation over less, equal and greater Integers, then with the global a
      // double, a string and NaN, and loops counted up and down to a global bound.
      {"var N = 1; function f() { var s = ''; for (var k = 0; k < 12; k++) { var i = k % 3; if (k === 3) N = 1.5; "
       "if (k === 6) N = '1'; if (k === 9) N = NaN; if (i < N) s += 'a'; if (i <= N) s += 'b'; if (i > N) s += 'c'; "
       "if (i >= N) s += 'd'; if (!(i < N)) s += 'e'; if (!(i <= N)) s += 'f'; if (!(i > N)) s += 'g'; "
       "if (!(i >= N)) s += 'h'; s += ' '; } var c = 0; N = 5; for (var j = 0; j <= N; j++) c++; "
       "for (var m = 9; m > N; m--) c += 10; return s + c; } f()",
       "\"abgh bdeg cdef abgh abgh cdef abgh bdeg cdef efgh efgh efgh 46\""},
  };
  FAMILY_TABLE(cases);
}

}  // namespace
}  // namespace vemla::bytecode
