/*
 * Pins down how host text, strings and integers become one-word property keys, and how keys turn
 * back into values, text and hashes. The boundaries under test are 7 bytes for an inline string,
 * 2^53 - 1 for an Integer key and 2^32 - 2 for an array index. Each test builds its own Heap, so
 * no record or id carries over from one to the next. Conversions that end the process are tested
 * by looking for a part of their message in the fault text.
 */
#include "vemla-safe/vemla_vm/ecmascript/types/property_key.h"

#include <gtest/gtest.h>

#include "vemla-safe/vemla_vm/ecmascript/types/symbol.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/fault_of_for_tests.h"

namespace vemla {
namespace {

TEST(PropertyKey, IntegerKeyRule) {
  struct Case {
    std::string_view text;
    std::optional<int64_t> integer;
  };
  // The table sits on both sides of the limit: 9007199254740991 is 2^53 - 1 and becomes an Integer
  // key, 9007199254740992 stays text, and the same holds with a minus sign. Texts such as "01" or
  // "1e3" are not the decimal spelling of the integer they suggest; turning them into Integer keys
  // would merge names that scripts keep apart, such as "01" and "1".
  const Case cases[] = {
      {"0", 0},
      {"-5", -5},
      {"42", 42},
      {"9007199254740991", 9007199254740991},
      {"-9007199254740991", -9007199254740991},
      {"9007199254740992", std::nullopt},
      {"-9007199254740992", std::nullopt},
      {"99999999999999999999999", std::nullopt},  // would overflow a plain sum
      {"", std::nullopt},
      {"-", std::nullopt},
      {"-0", std::nullopt},
      {"01", std::nullopt},
      {"00", std::nullopt},
      {"-01", std::nullopt},
      {"+1", std::nullopt},
      {"1e3", std::nullopt},
      {"1.5", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
  };
  Heap heap;
  for (const Case& c : cases) {
    EXPECT_EQ(integer_key_of_text(c.text), c.integer) << c.text;
    PropertyKey k = PropertyKey::from_str(heap, c.text);
    if (c.integer) {
      ASSERT_TRUE(k.is_integer()) << c.text;
      EXPECT_EQ(k.integer(), *c.integer);
      // Text and back gives the same key.
      PropertyKey again = PropertyKey::from(heap, *String::try_from(k.convert_to_value(heap)));
      if (c.text.size() <= 7) {
        EXPECT_EQ(again, k) << c.text;
      }
    } else {
      ASSERT_TRUE(k.is_string()) << c.text;
      // Length alone picks the kind of a string key: "1e3" has 3 bytes and is inline,
      // "9007199254740992" has 16 and needs a heap record. The empty text is a valid inline key.
      EXPECT_EQ(k.kind(), c.text.size() <= 7 ? PropertyKeyKind::SmallString : PropertyKeyKind::String) << c.text;
      Value v = k.to_value();
      EXPECT_EQ(heap.string_bytes(v), c.text);
    }
  }
}

TEST(PropertyKey, FromInlineStringAndIntegers) {
  Heap heap;
  EXPECT_EQ(PropertyKey::from(heap, String::from_str(heap, "+7")).kind(), PropertyKeyKind::SmallString);
  // Seven digits still fit inline, so from tests the bytes by the integer-key rule and gives the
  // same key as the number 1234567 would.
  PropertyKey k = PropertyKey::from(heap, String::from_str(heap, "1234567"));
  ASSERT_TRUE(k.is_integer());
  EXPECT_EQ(k.integer(), 1234567);
  EXPECT_FALSE(PropertyKey::try_from(kMaxSafeInteger + 1).has_value());
  EXPECT_FALSE(PropertyKey::try_from(-kMaxSafeInteger - 1).has_value());
  EXPECT_TRUE(PropertyKey::try_from(-kMaxSafeInteger).has_value());
  EXPECT_FALSE(PropertyKey::try_from_u64(uint64_t{1} << 53).has_value());
  EXPECT_EQ(PropertyKey::try_from_u64((uint64_t{1} << 53) - 1)->integer(), kMaxSafeInteger);
}

TEST(PropertyKey, ArrayIndexRange) {
  struct Case {
    int64_t n;
    std::optional<uint32_t> index;
  };
  // 4294967294 is 2^32 - 2, the last array index. 4294967295 and -1 are still Integer keys, so
  // try_from has a value to dereference, but into_u32 gives none for them.
  const Case cases[] = {{0, 0u}, {4294967294, 4294967294u}, {4294967295, std::nullopt}, {-1, std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(PropertyKey::try_from(c.n)->into_u32(), c.index) << c.n;
  Heap heap;
  EXPECT_FALSE(PropertyKey::from_str(heap, "x").into_u32().has_value());
}

TEST(PropertyKey, ConvertToValue) {
  Heap heap;
  // Eight digits are one byte over the inline limit, so this text goes to a heap record, while 42
  // below stays inline.
  Value big = PropertyKey::try_from(12345678)->convert_to_value(heap);
  EXPECT_EQ(big.tag(), ValueTag::String);
  EXPECT_EQ(heap.string_bytes(big), "12345678");
  Value small = PropertyKey::try_from(42)->convert_to_value(heap);
  EXPECT_EQ(small.tag(), ValueTag::SmallString);
  EXPECT_EQ(heap.string_bytes(small), "42");
  // An inline string holds its bytes in the word, so equal texts give equal words here; two heap
  // strings of equal text may differ.
  EXPECT_EQ(PropertyKey::try_from(-3)->convert_to_value(heap), String::from_str(heap, "-3").value());
  EXPECT_EQ(PropertyKey::try_from(42)->to_value(), Value::integer(42));
}

TEST(PropertyKey, EqualsAcrossIntegerAndText) {
  Heap heap;
  PropertyKey seven = *PropertyKey::try_from(7);
  // Strings made without the integer-key rule, as a computed name may be.
  PropertyKey text7 = PropertyKey::from_raw(String::from_str(heap, "7").value().raw());
  PropertyKey text07 = PropertyKey::from_str(heap, "07");
  EXPECT_TRUE(PropertyKey::equals(heap, seven, text7));
  EXPECT_TRUE(PropertyKey::equals(heap, text7, seven));
  EXPECT_FALSE(PropertyKey::equals(heap, seven, text07));
  EXPECT_FALSE(PropertyKey::equals(heap, seven, *PropertyKey::try_from(8)));
  PropertyKey sym = PropertyKey::from(symbols::create(heap, std::nullopt));
  EXPECT_FALSE(PropertyKey::equals(heap, seven, sym));
  EXPECT_TRUE(PropertyKey::equals(heap, sym, sym));
}

TEST(PropertyKey, HashFollowsContentNotRecord) {
  Heap heap;
  // A second record of an equal text hashes alike: heap strings hash by their content.
  HeapString a = heap.alloc_string_record("a long property name");
  HeapString b = heap.alloc_string_record("a long property name");
  // Different ids mean different key words, so the equal hashes below must come from the content.
  ASSERT_NE(a.id(), b.id());
  EXPECT_EQ(PropertyKey::from(heap, String::from_heap(a)).hash(heap),
            PropertyKey::from(heap, String::from_heap(b)).hash(heap));
  EXPECT_NE(PropertyKey::try_from(1)->hash(heap), PropertyKey::try_from(2)->hash(heap));
  EXPECT_NE(PropertyKey::try_from(1)->hash(heap), PropertyKey::from_str(heap, "x").hash(heap));
}

TEST(PropertyKey, DisplayForms) {
  Heap heap;
  struct Case {
    PropertyKey key;
    std::string_view text;
  };
  const Case cases[] = {
      {*PropertyKey::try_from(-12), "-12"},
      {PropertyKey::from_str(heap, "name"), "name"},
      {PropertyKey::from_str(heap, "a much longer name"), "a much longer name"},
      {PropertyKey::from(symbols::create(heap, std::nullopt)), "Symbol()"},
      {PropertyKey::from(symbols::create(heap, String::from_str(heap, "say \"hi\"\\\n"))),
       "Symbol(\"say \\\"hi\\\"\\\\\\n\")"},
      {PropertyKey::private_name(3), "##3"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.key.display(heap), c.text);
  // A lone surrogate shows as U+FFFD.
  PropertyKey lone = PropertyKey::from(heap, String::from_code_point(0xD800));
  EXPECT_EQ(lone.display(heap), "\xEF\xBF\xBD");
}

TEST(PropertyKeyDeathTest, PrivateNamesAndRooting) {
  Heap heap;
  EXPECT_NE(::vemla::testing_support::fault_of([&] { (void)PropertyKey::private_name(1).to_value(); }).find("private name was converted"), std::string::npos);
  EXPECT_NE(::vemla::testing_support::fault_of([&] { (void)PropertyKey::private_name(1).convert_to_value(heap); }).find("private name was converted"), std::string::npos);
  EXPECT_NE(::vemla::testing_support::fault_of([&] { (void)PropertyKey::from_str(heap, "a long property name").scope_static(); }).find("PropertyKey required rooting"), std::string::npos);
  // An inline key has no heap record that could move, so it comes back unchanged without a root.
  EXPECT_EQ(PropertyKey::from_str(heap, "short").scope_static(), PropertyKey::from_str(heap, "short"));
  EXPECT_NE(::vemla::testing_support::fault_of([&] { (void)PropertyKey::from_raw(Value::null().raw()); }).find("no property key"), std::string::npos);
}

}  // namespace
}  // namespace vemla
