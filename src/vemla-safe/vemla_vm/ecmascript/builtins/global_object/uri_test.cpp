// The URI functions and escape/unescape called as the realm's global functions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/realm_test_support.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/global_object/escape.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/global_object/uri.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm/intrinsics.h"
#include "vemla-safe/vemla_vm/ecmascript/types/function/function.h"

namespace vemla {
namespace {

using testing_support::RealmTest;
using namespace global_object;

// Runs the URI functions and escape/unescape through the realm's intrinsics, mostly as tables of
// an input against an expected text. A row can expect a result or an error because run folds both
// into one string: debug text on success, the error's kind and message on failure. Expected
// results pass through the same debug_text by way of quoted, so both sides are spelled alike. The
// last two tests also check the character sets, the exact length counts and the refusal of
// oversized results without going through a script-level call.
class UriTest : public RealmTest {
 protected:
  Intrinsics in() { return current_intrinsics(agent); }
  JsResult<Value> call(BuiltinFunction f, Value v) {
    // The argument span points at the by-value parameter v, which stays alive until the call
    // returns.
    return function_object::call(agent, Object::make(ValueTag::BuiltinFunction, f.id()), Value::undefined(), {&v, 1}, gc);
  }
  // The result's text, or "Kind: message".
  std::string run(BuiltinFunction f, Value v) {
    auto r = call(f, v);
    if (!r) return error_of(r);
    // The conversion is dereferenced unchecked, so run suits functions whose successful result is
    // a string.
    return String::try_from(*r)->as_wtf8(heap).debug_text();
  }
  std::string quoted(std::string_view wtf8) { return Wtf8Str(wtf8).debug_text(); }
  // Builds a string from raw UTF-16 code units, which lets a row hold a lone surrogate such as
  // 0xD800.
  Value units(std::vector<uint16_t> u) {
    return String::from_wtf8_buf(heap, Wtf8Buf::from_ill_formed_utf16(u.data(), u.size())).value();
  }
};

TEST_F(UriTest, EncodeTable) {
  struct Case {
    bool component;
    Value input;
    std::string expected;  // the result's text, or the error
  };
  // Encoding works on UTF-8 bytes: U+00E9 is the two bytes C3 A9 and so gives two escapes. The
  // same input under both functions shows the sets differ, as encodeURI keeps ":" and "/" while
  // encodeURIComponent escapes them. Inputs that are not strings are converted first, so 42
  // encodes as "42".
  const Case cases[] = {
      {false, str("http://a.b/c?d=e#f"), quoted("http://a.b/c?d=e#f")},
      {true, str("http://a.b/c?d=e#f"), quoted("http%3A%2F%2Fa.b%2Fc%3Fd%3De%23f")},
      {false, str("\u00e9"), quoted("%C3%A9")},
      {false, str("\U0001F600"), quoted("%F0%9F%98%80")},
      {true, str(" "), quoted("%20")},
      {true, str("["), quoted("%5B")},
      {false, str("[]"), quoted("%5B%5D")},
      {true, str("!'()*-._~aZ09"), quoted("!'()*-._~aZ09")},
      {false, str("@;,$&+"), quoted("@;,$&+")},
      {true, str("@;,$&+"), quoted("%40%3B%2C%24%26%2B")},
      {false, units({0xD800}), "URIError: ill-formed Unicode string"},
      {true, units({'a', 0xDC00, 'b'}), "URIError: ill-formed Unicode string"},
      {false, Value::integer(42), quoted("42")},
      {false, Value::undefined(), quoted("undefined")},
  };
  for (const Case& c : cases) {
    BuiltinFunction f = c.component ? in().encode_uri_component() : in().encode_uri();
    EXPECT_EQ(run(f, c.input), c.expected) << c.expected;
  }
  // Nothing to escape: the very same string value comes back.
  Value s = str("abcdefghijklmnop/:?=#.");
  // The input holds ":", "/", "?", "=" and "#", which encodeURI keeps, so this checks the
  // unchanged outcome and not a rebuilt equal text.
  EXPECT_EQ(*call(in().encode_uri(), s), s);
}

// The error rows pin the order of the checks as well as the messages. The remaining length is
// tested before the characters, so "%C3x" is non-terminated and not a missing "%", while "%C3A9A9"
// has enough units left and fails on the missing sign.
TEST_F(UriTest, DecodeTable) {
  struct Case {
    bool component;
    std::string input;
    std::string expected;
  };
  // A reserved character keeps its escape exactly as written, so decodeURI leaves "%2f" in lower
  // case. A byte that cannot lead a sequence (80, F8) is an invalid escaped character. An overlong
  // form (C0 80), an encoded surrogate (ED A0 80) or a value above U+10FFFF (F4 90 80 80) passes
  // the lead check and fails as invalid UTF-8.
  const Case cases[] = {
      {false, "%3B%2f", quoted("%3B%2f")},
      {true, "%3B%2f", quoted(";/")},
      {false, "%E4%BD%A0", quoted("\u4f60")},
      {false, "%e4%bd%a0", quoted("\u4f60")},
      {false, "%F0%9F%98%80x", quoted("\U0001F600x")},
      {false, "%41%42", quoted("AB")},
      {false, "%E4%BD", "URIError: non-terminated escape character found"},
      {false, "%C3%A", "URIError: non-terminated escape character found"},
      {false, "%C3x", "URIError: non-terminated escape character found"},
      {false, "%C3%%41", "URIError: invalid hexadecimal digit found"},
      {false, "%C3A9A9", "URIError: escape characters must be preceded with a % sign"},
      {false, "%80", "URIError: invalid escaped character found"},
      {false, "%F8%80%80%80", "URIError: invalid escaped character found"},
      {false, "%C0%80", "URIError: invalid UTF-8 encoding found"},
      {false, "%ED%A0%80", "URIError: invalid UTF-8 encoding found"},
      {false, "%F4%90%80%80", "URIError: invalid UTF-8 encoding found"},
      {false, "%C3%C3", "URIError: invalid UTF-8 encoding found"},
      {false, "%", "URIError: invalid escape character found"},
      {false, "%4", "URIError: invalid escape character found"},
      {false, "ab%4", "URIError: invalid escape character found"},
      {false, "%zz", "URIError: invalid hexadecimal digit found"},
      {false, "%4z", "URIError: invalid hexadecimal digit found"},
      // Code units, not bytes, decide whether two follow the "%".
      {false, "%\u00e9", "URIError: invalid escape character found"},
      {false, "%\u00e9\u00e9", "URIError: invalid hexadecimal digit found"},
      {false, "%\U0001F600", "URIError: invalid hexadecimal digit found"},
      {false, "%C3%A\u00e9", "URIError: invalid hexadecimal digit found"},
      {false, "%E4%BD\u00e9\u00e9\u00e9", "URIError: escape characters must be preceded with a % sign"},
  };
  for (const Case& c : cases) {
    BuiltinFunction f = c.component ? in().decode_uri_component() : in().decode_uri();
    EXPECT_EQ(run(f, str(c.input)), c.expected) << c.input;
  }
  // A lone surrogate without "%" decodes to the same string; with escapes around it it survives.
  Value lone = units({'a', 0xD800, 'b'});
  EXPECT_EQ(*call(in().decode_uri(), lone), lone);
  // The decoded "A" stands between the two surrogates, which stay lone. The expected text is
  // therefore spelled out in debug form.
  EXPECT_EQ(run(in().decode_uri_component(), units({0xDC00, '%', '4', '1', 0xD800})), "\"\\u{DC00}A\\u{D800}\"");
}

TEST_F(UriTest, EscapeAndUnescapeTables) {
  struct Case {
    bool unescape;
    Value input;
    std::string expected;
  };
  // Unlike the URI functions, escape works on UTF-16 code units: U+00E9 becomes "%E9", and a
  // character above U+FFFF becomes two "%u" escapes. Malformed escapes are not errors for
  // unescape, which keeps the "%" and reads on from the next unit, so "%%41" gives "%A". In the
  // last row the lead D83D is followed by a complete pair, so it has no lone trail to join.
  const Case cases[] = {
      {false, str(" "), quoted("%20")},
      {false, str("\u00e9"), quoted("%E9")},
      {false, str("\u4f60"), quoted("%u4F60")},
      {false, str("\U0001F600"), quoted("%uD83D%uDE00")},
      {false, units({0xDC00}), quoted("%uDC00")},
      {false, str("A-z_0.9/*+@"), quoted("A-z_0.9/*+@")},
      {false, str("a~b"), quoted("a%7Eb")},
      {true, str("%41"), quoted("A")},
      {true, str("%u0041"), quoted("A")},
      {true, str("%E9"), quoted("\u00e9")},
      {true, str("%uD83D%uDE00"), quoted("\U0001F600")},
      {true, str("%"), quoted("%")},
      {true, str("%4"), quoted("%4")},
      {true, str("%zz"), quoted("%zz")},
      {true, str("x%u004"), quoted("x%u004")},
      {true, str("%u00zz"), quoted("%u00zz")},
      {true, str("%%41"), quoted("%A")},
      {true, str("%u%41"), quoted("%uA")},
      {true, str("%uD83D\U0001F600"), "\"\\u{D83D}\U0001F600\""},
  };
  for (const Case& c : cases) {
    BuiltinFunction f = c.unescape ? in().unescape() : in().escape();
    EXPECT_EQ(run(f, c.input), c.expected) << c.expected;
  }
  // An escaped lead followed by a lone trail in the text joins into one character.
  EXPECT_EQ(run(in().unescape(), units({'%', 'u', 'D', '8', '3', 'D', 0xDE00})), quoted("\U0001F600"));
  Value plain = str("no percent sign here");
  EXPECT_EQ(*call(in().unescape(), plain), plain);
  // The spaces make escape build a new text here, so this compares two separately built results,
  // which must be equal as values.
  EXPECT_EQ(*call(in().escape(), plain), *call(in().escape(), plain));
  Value kept = str("Only_Kept-Chars.0123456789");
  EXPECT_EQ(*call(in().escape(), kept), kept);
}

TEST_F(UriTest, HexDigitsAndSets) {
  std::string out;
  // The first four values give "09AF"; 16 and 255 are out of range and give "0" each.
  for (uint32_t v : {0u, 9u, 10u, 15u, 16u, 255u}) push_hex_digit(out, v);
  EXPECT_EQ(out, "09AF00");
  EXPECT_TRUE(is_encode_uri_unescaped('@'));
  EXPECT_TRUE(is_encode_uri_unescaped('#'));
  // "%" is outside the set, so encoding an already encoded text escapes its percent signs again.
  EXPECT_FALSE(is_encode_uri_unescaped('%'));
  EXPECT_FALSE(is_encode_uri_unescaped(0xC3));
  EXPECT_FALSE(in_uri_set(UriSet::EncodeUriComponentUnescaped, '#'));
  EXPECT_TRUE(in_uri_set(UriSet::DecodeUriReserved, '@'));
  // The reserved sets hold no letters or digits, so "%61" decodes to "a".
  EXPECT_FALSE(in_uri_set(UriSet::DecodeUriReserved, 'a'));
}

TEST_F(UriTest, ResultsPastTheStringCapsAreRangeErrors) {
  // Sizes are decided before building: the escape of a text whose result would pass the cap is
  // the RangeError, found from the exact length.
  EXPECT_EQ(escaped_len("\u4f60"), 6u);
  // Two "%u" escapes of 6 for the pair, 1 for "a" and 3 for the space make 16.
  EXPECT_EQ(escaped_len("\U0001F600a "), 16u);
  // "a" and "b" count 1 each, the space 3 and the two bytes of U+00E9 6, which makes 11.
  EXPECT_EQ(encoded_len("a b\u00e9", UriSet::EncodeUriUnescaped), 11u);
  // A hundred spaces encode to 300 bytes, so a bound of 299 refuses and 300, being inclusive,
  // accepts.
  auto refused = encode_text(std::string(100, ' '), UriSet::EncodeUriUnescaped, 299);
  EXPECT_FALSE(refused.has_value());
  EXPECT_TRUE(encode_text(std::string(100, ' '), UriSet::EncodeUriUnescaped, 300).has_value());
  // A heap limit refuses a large result the same way, without building it.
  agent.set_heap_limit(uint64_t{4} << 20);
  // The 2 MiB input fits under the 4 MiB limit, but each "~" escapes to the three bytes "%7E", and
  // the 6 MiB result does not.
  Value big = str(std::string(uint64_t{2} << 20, '~'));
  EXPECT_EQ(error_of(call(in().escape(), big)), "RangeError: Out of memory: allocation over the heap limit");
  agent.set_heap_limit(std::nullopt);
}

}  // namespace
}  // namespace vemla
