// The + operator joining strings through the harness: numbers beside strings at the edges of the
// inline digit text, inline pieces joined into heap strings, and appends onto a growing string.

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

}  // namespace
}  // namespace vemla::bytecode
