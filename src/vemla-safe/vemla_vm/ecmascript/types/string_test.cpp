#include "vemla-safe/vemla_vm/ecmascript/types/string.h"

#include <gtest/gtest.h>

#include <cstring>

#include "vemla-safe/vemla_vm/ecmascript/types/string_search.h"
#include "vemla-safe/vemla_vm/ecmascript/types/symbol.h"
#include "vemla-safe/vemla_vm/ecmascript/types/value_ops.h"
#include "vemla-safe/vemla_vm/heap/builtin_strings.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/fault_of_for_tests.h"

namespace vemla {
namespace {

class StringTest : public ::testing::Test {
 protected:
  Heap heap;
  String s(std::string_view t) { return String::from_str(heap, t); }
  String units(std::vector<uint16_t> u) {
    return String::from_wtf8_buf(heap, Wtf8Buf::from_ill_formed_utf16(u.data(), u.size()));
  }
  std::string bytes(const String& x) { return std::string(x.as_wtf8(heap).bytes()); }
  String cat(std::vector<String> parts) { return String::concat(heap, parts); }
};

TEST_F(StringTest, ConcatEmptyOperandsReturnTheOtherOperand) {
  EXPECT_EQ(cat({}), String::empty());
  EXPECT_EQ(cat({String(), String()}), String::empty());
  String x = s("a heap string");
  EXPECT_EQ(String::concat2(heap, String(), x), x);
  EXPECT_EQ(String::concat2(heap, x, String()), x);
  EXPECT_EQ(cat({String(), x, String()}), x);
}

// A long joined text is copied in chunks with a poll before each one but the first; a stop at
// any poll makes no string, and a copy that goes on gives concat2's text.
TEST_F(StringTest, PolledConcatStopsBetweenChunksAndMakesNothing) {
  const std::string left(Heap::kCopyChunkBytes + 5, 'l'), right(Heap::kCopyChunkBytes + 7, 'r');
  const String a = s(left), b = s(right);
  for (int stop_at = 1; stop_at <= 3; ++stop_at) {
    int polls = 0;
    const size_t count = heap.string_count();
    std::optional<String> r = String::concat2_polled(heap, a, b, [&] { return ++polls < stop_at; });
    EXPECT_FALSE(r.has_value()) << stop_at;
    EXPECT_EQ(polls, stop_at);
    EXPECT_EQ(heap.string_count(), count) << stop_at;
  }
  int polls = 0;
  std::optional<String> whole = String::concat2_polled(heap, a, b, [&] { return ++polls > 0; });
  ASSERT_TRUE(whole.has_value());
  EXPECT_EQ(polls, 3);  // chunks of 8 MiB + 5 bytes, then 8 MiB + 7: four chunks
  EXPECT_EQ(bytes(*whole), left + right);
}

// A long text is hashed for the string table a chunk at a time, with a poll before each chunk
// but the first: a stop at any poll makes no string; going on, a text equal to a string already
// made is that string (compared a chunk at a time, polling as it goes), and the hash is the one
// the unpolled path gives, so either path finds the other's strings.
TEST_F(StringTest, PolledLookupStopsBetweenChunksAndFindsEqualTexts) {
  const std::string text = std::string(2 * Heap::kCopyChunkBytes, 'x') + "tail";  // three chunks
  for (int stop_at = 1; stop_at <= 2; ++stop_at) {
    int polls = 0;
    const size_t count = heap.string_count();
    std::optional<String> r = String::from_string_polled(heap, text, [&] { return ++polls < stop_at; });
    EXPECT_FALSE(r.has_value()) << stop_at;
    EXPECT_EQ(polls, stop_at);
    EXPECT_EQ(heap.string_count(), count) << stop_at;
  }
  int polls = 0;
  std::optional<String> made = String::from_string_polled(heap, text, [&] { return ++polls > 0; });
  ASSERT_TRUE(made.has_value());
  EXPECT_EQ(polls, 2);
  EXPECT_EQ(bytes(*made), text);
  // The unpolled path finds it, and the polled path finds an equal text: the lookup's two hashing
  // polls, then the comparison's two.
  EXPECT_EQ(String::from_string(heap, text), *made);
  polls = 0;
  const size_t count = heap.string_count();
  std::optional<String> again = String::from_string_polled(heap, text, [&] { return ++polls > 0; });
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(*again, *made);
  EXPECT_EQ(polls, 4);
  EXPECT_EQ(heap.string_count(), count);
  // A stop during that comparison makes nothing either.
  polls = 0;
  EXPECT_FALSE(String::from_string_polled(heap, text, [&] { return ++polls < 3; }).has_value());
  EXPECT_EQ(heap.string_count(), count);
  // A text that differs only in its last chunk is a new string.
  std::string other = text;
  other.back() = 'm';
  std::optional<String> different = String::from_string_polled(heap, other, [] { return true; });
  ASSERT_TRUE(different.has_value());
  EXPECT_NE(*different, *made);
  EXPECT_EQ(heap.string_count(), count + 1);
}

TEST_F(StringTest, ConcatShortResultsStayInline) {
  String r = String::concat2(heap, s("ab"), s("cd"));
  EXPECT_TRUE(r.is_small());
  EXPECT_EQ(bytes(r), "abcd");
  size_t count = heap.string_count();
  String j = String::concat2(heap, s("abcd"), s("efgh"));
  EXPECT_FALSE(j.is_small());
  EXPECT_EQ(heap.string_count(), count + 1);
  EXPECT_EQ(bytes(j), "abcdefgh");
}

// concat2_short answers a short join of flat texts with concat2's own string (the one equal
// string in the table), and declines, making nothing, two inline texts, a built operand, a join
// at the threshold and a surrogate pair meeting at the seam; a second pass over the same
// strings answers and declines alike.
TEST_F(StringTest, ShortJoinIsConcat2sString) {
  const String built = String::concat2(heap, String::from_heap(heap.alloc_concatenation(std::string(300, 'c'))), s("x"));
  ASSERT_TRUE(built.is_built(heap));
  const String lead_end = units({'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 0xD83D});
  const String trail = units({0xDE00});
  const struct {
    String left, right;
    bool answered;
  } cases[] = {
      {s("a heap string"), s("!"), true},
      {s("<"), s("a heap string"), true},
      {s("a heap string"), s("and another"), true},
      {s("a heap string"), String(), true},
      {String(), s("a heap string"), true},
      {s("\xC3\xA9t\xC3\xA9 heap"), s("\xE2\x82\xAC"), true},
      {s(std::string(247, 'a')), s("12345678"), true},
      {s(std::string(248, 'a')), s("12345678"), false},
      {s("ab"), s("cd"), false},
      {built, s("y"), false},
      {s("y"), built, false},
      {lead_end, trail, false},
  };
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& k : cases) {
      const size_t count = heap.string_count();
      const std::optional<String> r = String::concat2_short(heap, k.left, k.right);
      EXPECT_EQ(r.has_value(), k.answered) << bytes(k.left) << " + " << bytes(k.right);
      if (!r) {
        EXPECT_EQ(heap.string_count(), count);
        continue;
      }
      EXPECT_EQ(*r, String::concat2(heap, k.left, k.right)) << bytes(k.left) << " + " << bytes(k.right);
      EXPECT_EQ(bytes(*r), bytes(k.left) + bytes(k.right));
    }
  }
}

TEST_F(StringTest, ConcatJoinsSurrogatesAtSeams) {
  String lead = String::from_code_point(0xD83D), trail = String::from_code_point(0xDE00);
  String r = String::concat2(heap, lead, trail);
  EXPECT_TRUE(r.is_small());
  EXPECT_EQ(bytes(r), "\xF0\x9F\x98\x80");
  EXPECT_EQ(r.utf16_len(heap), 2u);
  String four = cat({s("a"), lead, trail, s("b")});  // 8 bytes before the join, 6 after
  EXPECT_TRUE(four.is_small());
  EXPECT_EQ(bytes(four), "a\xF0\x9F\x98\x80" "b");
}

TEST_F(StringTest, ConcatExtendsBuiltStrings) {
  String big = String::from_heap(heap.alloc_concatenation(std::string(300, 'c')));
  String r = String::concat2(heap, big, s("x"));
  EXPECT_EQ(heap.string(r.heap_string()).form(), StringRecord::Form::Built);
  String r2 = String::concat2(heap, r, s("y"));
  EXPECT_EQ(heap.string(r2.heap_string()).built_text()->buffer.get(),
            heap.string(r.heap_string()).built_text()->buffer.get());
  // A built string that ends with a lead surrogate takes the general path and joins the pair.
  String lead_end = String::concat2(heap, big, String::from_code_point(0xD83D));
  String joined = String::concat2(heap, lead_end, units({0xDE00, 'z'}));
  EXPECT_EQ(joined.len(heap), 305u);
  EXPECT_EQ(bytes(joined).substr(300), "\xF0\x9F\x98\x80z");
  // Prepending onto a built string.
  String p = String::concat2(heap, s("<<"), r2);
  EXPECT_EQ(bytes(p), "<<" + std::string(300, 'c') + "xy");
}

TEST_F(StringTest, ConcatResultsFromTheStringTable) {
  std::string a(100, 'a'), b(100, 'b'), c(100, 'c');
  String r = cat({s(a), s(b), s(c)});
  EXPECT_EQ(heap.string(r.heap_string()).form(), StringRecord::Form::Concatenated);
  EXPECT_EQ(String::from_str(heap, a + b + c), r);
  String existing = s(std::string(255, 'q'));
  String again = cat({s(std::string(100, 'q')), s(std::string(100, 'q')), s(std::string(55, 'q'))});
  EXPECT_EQ(again, existing);
}

// A static text that is a built-in string is its fixed handle, whether found or remembered; a
// buffer reused for another text at the same address is never mistaken for the remembered one.
TEST_F(StringTest, StaticTextsOfBuiltinStrings) {
  static const char kPrototype[] = "prototype";
  EXPECT_EQ(String::from_static_str(heap, kPrototype).heap_string().id(), builtin_string::kPrototype);
  EXPECT_EQ(String::from_static_str(heap, kPrototype).heap_string().id(), builtin_string::kPrototype);
  char buffer[] = "constructor";
  EXPECT_EQ(String::from_static_str(heap, buffer).heap_string().id(), builtin_string::kConstructor);
  std::memcpy(buffer, "constructed", sizeof buffer);
  const String other = String::from_static_str(heap, buffer);
  EXPECT_NE(other.heap_string().id(), builtin_string::kConstructor);
  EXPECT_EQ(bytes(other), "constructed");
  Heap second;
  EXPECT_EQ(String::from_static_str(second, kPrototype).heap_string().id(), builtin_string::kPrototype);
}

TEST_F(StringTest, AsStr) {
  String lone = String::from_code_point(0xD800);
  EXPECT_EQ(lone.as_str(heap), std::nullopt);
  String a = s("ascii");
  EXPECT_EQ(a.as_str(heap), std::optional<std::string_view>("ascii"));
}

TEST_F(StringTest, Substrings) {
  String two = units({0xD83D, 0xDE00, 0xD83D, 0xDE00});
  EXPECT_FALSE(two.is_small());
  String mid = two.substring_utf16(heap, 1, 3);
  EXPECT_TRUE(mid.is_small());
  EXPECT_EQ(bytes(mid), "\xED\xB8\x80\xED\xA0\xBD");
  EXPECT_EQ(two.substring_utf16(heap, 0, 4), two);
  EXPECT_EQ(two.substring_utf16(heap, 2, 2), String::empty());
  String long_text = s("0123456789abcdef");
  EXPECT_EQ(bytes(long_text.substring_utf16(heap, 2, 12)), "23456789ab");
  EXPECT_EQ(long_text.substring_utf16(heap, 0, 9), s("012345678"));
  EXPECT_NE(::vemla::testing_support::fault_of([&] { (void)long_text.substring_utf16(heap, 0, 17); }).find("end past the string's UTF-16 length"), std::string::npos);
}

// Cuts of heap strings, each made twice (the second found through the cut memo): the expected
// units, and the very string the table holds for that text (inline at 7 bytes and below). The
// alike texts share their length and first and last eight bytes, so they meet in one memo set
// and push each other out.
TEST_F(StringTest, CutsAreTheStringTablesStrings) {
  const std::vector<uint16_t> ascii = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
  const std::vector<uint16_t> wide = {'a', 'b', 0xE9, 0x4E2D, 'c', 'd', 0xFC, 'x', 0xD83D, 0xDE00, 'y', 'z', 0x4E2D, '-', '-', '-'};
  std::vector<uint16_t> alike;
  for (uint16_t middle : {u'X', u'Y', u'Z', u'X'}) {
    for (uint16_t u : std::u16string(u"head-of-") + std::u16string(4, middle) + u"-tail-end") alike.push_back(u);
  }
  struct Case {
    const std::vector<uint16_t>* text;
    uint64_t from, to;
  };
  const Case cases[] = {
      {&ascii, 0, 16}, {&ascii, 0, 7}, {&ascii, 0, 8}, {&ascii, 1, 15}, {&ascii, 8, 16}, {&ascii, 5, 5},
      {&wide, 0, 16},  {&wide, 0, 3},  {&wide, 0, 4},  {&wide, 2, 8},   {&wide, 8, 10},  {&wide, 9, 16},
      {&wide, 1, 9},   {&wide, 9, 10}, {&wide, 8, 9},  {&wide, 3, 13},  {&alike, 0, 21}, {&alike, 21, 42},
      {&alike, 42, 63}, {&alike, 63, 84}, {&alike, 0, 21}, {&alike, 21, 42}, {&alike, 1, 20}, {&alike, 43, 62},
  };
  for (const Case& c : cases) {
    const String text = units(*c.text);
    const std::vector<uint16_t> want(c.text->begin() + static_cast<ptrdiff_t>(c.from), c.text->begin() + static_cast<ptrdiff_t>(c.to));
    const String expected = want.empty() ? String::empty() : units(want);
    for (int round = 0; round < 2; ++round) {
      const String cut = text.substring_utf16(heap, c.from, c.to);
      EXPECT_EQ(cut.to_utf16(heap), want) << c.from << ".." << c.to << " round " << round;
      EXPECT_EQ(cut, expected) << c.from << ".." << c.to << " round " << round;
      EXPECT_EQ(cut.utf16_len(heap), want.size());
      EXPECT_EQ(cut.is_small(), cut.len(heap) <= SmallString::kMaxLen);
    }
  }
}

TEST_F(StringTest, MatchesAt) {
  String h = units({'a', 0xD83D, 0xDE00});
  EXPECT_TRUE(h.matches_at(heap, String::from_code_point(0xDE00), 2));
  EXPECT_TRUE(h.matches_at(heap, String::from_code_point(0x1F600), 1));
  EXPECT_FALSE(h.matches_at(heap, String::from_code_point(0x1F600), 2));
  EXPECT_TRUE(h.matches_at(heap, String(), 3));
  EXPECT_FALSE(h.matches_at(heap, String(), 4));
}

TEST_F(StringTest, PushRangeJoinsWithTheBuffer) {
  Wtf8Buf b;
  b.push_code_point(0xD83D);
  String::from_code_point(0x1F600).push_utf16_range_to_wtf8(heap, b, 1, 2);
  EXPECT_EQ(b.bytes(), "\xF0\x9F\x98\x80");
}

TEST_F(StringTest, OwnProperties) {
  String abc = s("abc");
  static constexpr Value kLength = Value::small_string(SmallString::from_payload(0xFF6874676E656Cull));
  EXPECT_EQ(abc.get_property_value(heap, Value::integer(1)), s("b").value());
  EXPECT_EQ(abc.get_property_value(heap, Value::integer(3)), std::nullopt);
  EXPECT_EQ(abc.get_property_value(heap, Value::integer(-1)), std::nullopt);
  EXPECT_EQ(abc.get_property_value(heap, kLength), Value::integer(3));
  EXPECT_EQ(abc.get_property_value(heap, s("other").value()), std::nullopt);
  auto p0 = abc.get_own_property(heap, Value::integer(0));
  ASSERT_TRUE(p0);
  EXPECT_TRUE(p0->enumerable);
  EXPECT_FALSE(p0->writable || p0->configurable);
  auto len = abc.get_own_property(heap, kLength);
  ASSERT_TRUE(len);
  EXPECT_FALSE(len->enumerable || len->writable || len->configurable);
  EXPECT_EQ(kLength, s("length").value());
}

TEST_F(StringTest, Equality) {
  String seven = s("1234567");
  String heap_one = s("12345678");
  EXPECT_FALSE(String::eq(heap, seven, heap_one));
  String restored = String::from_heap(heap.alloc_string_record("12345678"));
  EXPECT_NE(restored, heap_one);
  EXPECT_TRUE(String::eq(heap, restored, heap_one));
  EXPECT_EQ(String::from_code_point(0xD800).value().raw(), 0xFFFFFFFF80A0ED05ull);
  EXPECT_EQ(String::from_code_point(0x20AC).value().raw(), 0xFFFFFFFFAC82E205ull);
  EXPECT_NE(::vemla::testing_support::fault_of([&] { String::from_small_string("abcdefgh"); }).find("a small string holds at most 7 bytes"), std::string::npos);
  EXPECT_NE(::vemla::testing_support::fault_of([&] { (void)heap_one.scope_static(); }).find("only a small string needs no root"), std::string::npos);
}

TEST_F(StringTest, IndexOfByUtf16Position) {
  String smiley = String::from_code_point(0x1F600);
  struct Case { String hay; String needle; uint64_t start; std::optional<uint64_t> want; };
  const Case cases[] = {
      {s("abc"), String(), 3, 3},
      {s("abc"), String(), 4, std::nullopt},
      {s("abc"), s("c"), 3, std::nullopt},
      {s("abc"), s("bcd"), 0, std::nullopt},
      {smiley, String::from_code_point(0xDE00), 0, 1},
      {smiley, String::from_code_point(0xD83D), 0, 0},
      {units({0xD83D, 0xDE00, 'a'}), s("a"), 1, 2},
      {units({0xD83D, 0xDE00, 0xD83D, 0xDE00}), smiley, 1, 2},
      {s("aaaaaaab"), s("aaab"), 0, 4},
      {s("abababab"), s("abab"), 1, 2},
      {s("xxxxxxxxxxxxxxxxxxxxyzabcxyzabd"), s("xyzabd"), 0, 25},
      {s("the needle in the haystack needle"), s("needle"), 5, 27},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.hay.index_of(heap, c.needle, c.start), c.want)
        << c.hay.to_string_lossy(heap) << " / " << c.needle.to_string_lossy(heap) << " from " << c.start;
  }
}

// The two-way search against a plain scan over many small alphabets and overlaps.
TEST(StringSearch, AgreesWithNaiveSearch) {
  uint64_t state = 12345;
  auto rnd = [&] {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<uint32_t>(state >> 33);
  };
  for (int iter = 0; iter < 3000; ++iter) {
    int alpha = 1 + rnd() % 3;
    std::string h(rnd() % 40, 'a'), n(1 + rnd() % 6, 'a');
    for (auto& c : h) c = static_cast<char>('a' + rnd() % alpha);
    for (auto& c : n) c = static_cast<char>('a' + rnd() % alpha);
    size_t start = rnd() % (h.size() + 2);
    auto span = [](const std::string& x) {
      return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(x.data()), x.size());
    };
    string_search::TwoWaySearcher<uint8_t> searcher{span(n)};
    auto got = searcher.find_from(span(h), start);
    size_t want = start <= h.size() ? h.find(n, start) : std::string::npos;
    ASSERT_EQ(got.value_or(std::string::npos), want) << h << " / " << n << " from " << start;
  }
}

TEST_F(StringTest, Symbols) {
  Symbol none = symbols::create(heap, std::nullopt);
  EXPECT_EQ(none.id(), 14u);
  size_t count = heap.string_count();
  EXPECT_EQ(symbols::descriptive_string(heap, none).heap_string().id(), 207u);
  Symbol empty = symbols::create(heap, String());
  EXPECT_EQ(symbols::descriptive_string(heap, empty).heap_string().id(), 207u);
  EXPECT_EQ(heap.string_count(), count);
  Symbol a = symbols::create(heap, s("a"));
  String da = symbols::descriptive_string(heap, a);
  EXPECT_EQ(bytes(da), "Symbol(a)");
  EXPECT_EQ(da.len(heap), 9u);
  Symbol lone = symbols::create(heap, String::from_code_point(0xD800));
  String dl = symbols::descriptive_string(heap, lone);
  EXPECT_EQ(dl.utf16_len(heap), 9u);
  EXPECT_EQ(bytes(dl), "Symbol(\xED\xA0\x80)");
  EXPECT_EQ(bytes(symbols::descriptive_string(heap, Heap::well_known(WellKnownSymbol::Iterator))),
            "Symbol(Symbol.iterator)");
}

TEST_F(StringTest, ByteOrderOfStrings) {
  EXPECT_TRUE(wtf8_less_than(heap, s("ab"), s("abc")));
  EXPECT_FALSE(wtf8_less_than(heap, s("b"), s("ab")));
  EXPECT_TRUE(wtf8_less_than(heap, s("abcdefgh1"), s("abcdefgh2")));
}

TEST_F(StringTest, ValueHashBytes) {
  auto hash_of = [&](Value v) {
    hashing::SipHasher13 h({1, 2});
    value_hash(v, heap, h);
    return h.finish();
  };
  auto hash_bytes = [](std::vector<uint8_t> b) {
    hashing::SipHasher13 h({1, 2});
    h.write(b.data(), b.size());
    return h.finish();
  };
  EXPECT_EQ(hash_of(s("abc").value()), hash_bytes({0x61, 0x62, 0x63, 0xFE}));
  EXPECT_EQ(hash_of(Value::boolean(true)), hash_bytes({0x03, 0x01}));
  EXPECT_NE(hash_of(Value::integer(0)), hash_of(Value::neg_zero()));
  // Equal heap texts hash alike, whether or not a hash was cached first.
  String restored = String::from_heap(heap.alloc_string_record("twelve bytes"));
  uint64_t before = hash_of(restored.value());
  String interned = s("twelve bytes");
  EXPECT_NE(restored, interned);
  EXPECT_EQ(hash_of(interned.value()), before);
  EXPECT_EQ(hash_of(restored.value()), before);
}

TEST_F(StringTest, NumericPredicatesAndKindNames) {
  Value heap_neg_zero = Value::heap(ValueTag::Number, heap.push_number(-0.0).id());
  EXPECT_TRUE(numeric::is_neg_zero(heap, heap_neg_zero));
  EXPECT_TRUE(numeric::is_neg_zero(heap, Value::neg_zero()));
  EXPECT_TRUE(numeric::is_pos_zero(heap, Value::integer(0)));
  EXPECT_FALSE(numeric::is_neg_zero(heap, Value::integer(0)));
  EXPECT_FALSE(numeric::is_pos_zero(heap, Value::small_bigint(0)));
  EXPECT_TRUE(numeric::is_nan(heap, Value::nan()));
  EXPECT_FALSE(numeric::is_pos_infinity(heap, Value::nan()) || numeric::is_neg_infinity(heap, Value::nan()));
  EXPECT_TRUE(numeric::is_pos_infinity(heap, Value::pos_inf()));
  EXPECT_EQ(bytes(kind_name(Value::heap(ValueTag::Array, 1))), "[object Array]");
  EXPECT_EQ(bytes(kind_name(Value::heap(ValueTag::Date, 1))), "[object Object]");
  EXPECT_EQ(bytes(kind_name(Value::heap(ValueTag::BoundFunction, 1))), "[object Function]");
  EXPECT_EQ(bytes(kind_name(Value::small_bigint(5))), "BigInt");
  EXPECT_TRUE(values::is_pos_zero(heap, Value::small_bigint(0)));
  EXPECT_FALSE(values::is_pos_zero(heap, Value::neg_zero()));
  EXPECT_FALSE(values::is_neg_zero(heap, Value::integer(0)));
  EXPECT_EQ(values::from_f64(heap, 9007199254740992.0).raw(), 0x4340000000000009ull);
  EXPECT_EQ(values::from_static_str(heap, "toString").heap_id(), 236u);
  EXPECT_EQ(values::from_str(heap, "short").tag(), ValueTag::SmallString);
}

}  // namespace
}  // namespace vemla
