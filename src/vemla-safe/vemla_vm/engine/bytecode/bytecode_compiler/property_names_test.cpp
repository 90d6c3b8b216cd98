#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/property_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/caches/lookup_cache.h"
#include "vemla-safe/vemla_vm/ecmascript/types/property_key.h"
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"
#include "vemla-safe/vemla_vm/heap/heap.h"

namespace vemla::bytecode {
namespace {

// Texts that differ only where the hash reads overlapping words: a changed middle byte, one
// byte more or less, the same bytes in another buffer.
std::vector<std::string> lookalike_texts() {
  std::vector<std::string> t = {"prototype", "prototypf", "prototypes", "prototyp", "ownerDocument",
                                "ownerDocumenT", "ownerXocument", "a", "ab", "abc", "abcd", "abcde", "abcdefg",
                                "abcdefgh", "abcdefghi", "abcdXfgh", "abcdefghabcdefgh", "abcdefghabcdefgX"};
  // Strings of lengths 1 to 40 made of one repeated byte, each a prefix of the next.
  for (size_t n = 1; n <= 40; ++n) t.push_back(std::string(n, 'q'));
  return t;
}

// Every text gets the interned String of its bytes, made at most once per ask; a text asked
// again right away is found without making its String; a key word set on an entry that was kept
// is found again; and past kMaxEntries texts still get their own Strings.
TEST(PropertyNamesTest, EachTextKeepsItsOwnStringAndKey) {
  // The same, whether the table grows from empty or was sized first, for few or more texts than
  // it keeps.
  for (const size_t reserved : {size_t{0}, size_t{1000}, 2 * PropertyNames::kMaxEntries}) {
    SCOPED_TRACE(reserved);
    Heap heap;
    PropertyNames names;
    names.reserve(heap, reserved);
    const std::vector<std::string> lookalikes = lookalike_texts();
    std::vector<std::string> texts = lookalikes;
    for (size_t i = 0; texts.size() < PropertyNames::kMaxEntries + 500; ++i) {
      texts.push_back("name_" + std::to_string(i));
    }
    std::vector<unsigned> made(texts.size(), 0);
    auto ask = [&](size_t i, std::string_view text) -> PropertyNames::Name& {
      return names.name(heap, text, [&] {
        ++made[i];
        return String::from_str(heap, text).value();
      });
    };
    // The lookalikes go in first, while the table has room: each one asked twice in a row is made
    // once.
    for (size_t i = 0; i < lookalikes.size(); ++i) {
      ask(i, texts[i]);
      ask(i, texts[i]);
      EXPECT_EQ(made[i], 1u) << texts[i];
    }
    // The second round asks through copies: equal bytes in another buffer find the entry (the
    // copies live as long as the table, which may keep views of them).
    const std::vector<std::string> copies = texts;
    std::vector<unsigned> made_before(texts.size(), 0);
    for (int round = 0; round < 2; ++round) {
      for (size_t i = 0; i < texts.size(); ++i) {
        made_before[i] = made[i];
        PropertyNames::Name& n = ask(i, round == 0 ? texts[i] : copies[i]);
        ASSERT_EQ(n.string.raw(), String::from_str(heap, texts[i]).value().raw()) << texts[i];
        EXPECT_LE(made[i], made_before[i] + 1) << texts[i];
        if (round == 0) {
          n.key = i + 1;
        } else if (made[i] == made_before[i]) {
          // Found, not made again: the entry kept its key.
          EXPECT_EQ(n.key, i + 1) << texts[i];
        } else {
          EXPECT_EQ(n.key, 0u) << texts[i];
        }
      }
    }
    EXPECT_LE(names.names_kept(), PropertyNames::kMaxEntries);
    // Most texts past the table's room are made again on the second ask; most before it are not.
    size_t found_again = 0;
    for (size_t i = 0; i < texts.size(); ++i) found_again += made[i] == made_before[i];
    EXPECT_GT(found_again, PropertyNames::kMaxEntries / 2);
    EXPECT_LE(found_again, PropertyNames::kMaxEntries);
  }
}

// The table keeps its own copy of each text: a caller's buffer that changes or dies after the
// ask (a message built for one throw) neither hides the entry nor answers for its new bytes.
TEST(PropertyNamesTest, KeptTextsOutliveTheCallersBuffers) {
  Heap heap;
  PropertyNames names;
  const std::vector<std::string> texts = {"a message built for one throw", "prototype", std::string(200, 'm'),
                                          std::string(PropertyNames::kMaxKeptText + 1, 'n')};
  for (const std::string& text : texts) {
    std::string buffer = text;
    const Value first = names.name(heap, buffer, [&] { return String::from_str(heap, buffer).value(); }).string;
    buffer.assign(buffer.size(), 'Z');
    unsigned made = 0;
    const Value changed = names.name(heap, buffer, [&] {
      ++made;
      return String::from_str(heap, buffer).value();
    }).string;
    EXPECT_EQ(made, 1u) << text;
    EXPECT_EQ(changed.raw(), String::from_str(heap, buffer).value().raw()) << text;
    const std::string again = text;
    EXPECT_EQ(names.name(heap, again, [&] { return String::from_str(heap, again).value(); }).string.raw(), first.raw())
        << text;
  }
}

// The cache memo answers each key with the heap's own cache of it: for keys asked once and again,
// in and out of order, for more keys than the memo has slots (so keys meet in a slot and push
// each other out), for inline and heap Strings alike, and for keys whose caches the heap made
// before the memo first saw them.
TEST(PropertyNamesTest, CacheMemoAnswersTheHeapsCacheOfEachKey) {
  Heap heap;
  PropertyNames names;
  std::vector<uint64_t> keys;
  for (const char* text : {"a", "length", "prototype", "ownerDocument", "0", "4294967295"})
    keys.push_back(PropertyKey::from_str(heap, text).raw());
  for (size_t i = 0; keys.size() < 3 * PropertyNames::kCacheMemoSlots; ++i)
    keys.push_back(PropertyKey::from_str(heap, (i % 2 ? "k" : "a_longer_name_") + std::to_string(i)).raw());
  // Some caches exist before the memo is asked.
  for (size_t i = 0; i < keys.size(); i += 7) PropertyLookupCache::get_or_create(heap, PropertyKey::from_raw(keys[i]));
  struct Order {
    const char* name;
    bool reversed;
    size_t repeat;
  };
  for (const Order& order : {Order{"forward", false, 1}, Order{"forward twice in a row", false, 2},
                             Order{"backward", true, 1}, Order{"forward again", false, 1}}) {
    SCOPED_TRACE(order.name);
    for (size_t n = 0; n < keys.size(); ++n) {
      const uint64_t key = keys[order.reversed ? keys.size() - 1 - n : n];
      for (size_t r = 0; r < order.repeat; ++r) {
        const uint32_t expected = PropertyLookupCache::get_or_create(heap, PropertyKey::from_raw(key)).id();
        ASSERT_NE(expected, 0u);
        EXPECT_EQ(names.cache_of_key(heap, key), expected) << n;
      }
    }
  }
}

// The inline String of every short text is the word String::from_str makes: each length from 1
// to 7, bytes with the high bit set, NUL bytes, and a text read from inside a larger buffer
// (the loads must take only its own bytes).
TEST(PropertyNamesTest, ShortStringIsTheStringOfItsBytes) {
  Heap heap;
  const std::string buffer =
      std::string("\xFE\xFD") + "abcdefg\xC3\xA9\xE2\x82\xAC" + std::string(1, '\0') + "x\xF0\x9F\x98\x80\xFE\xFD";
  std::vector<std::string_view> texts = {"a", "ab", "abc", "abcd", "abcde", "abcdef", "abcdefg", "\xC3\xA9",
                                         "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "a\xF0\x9F\x98\x80" "b"};
  const std::string_view inner(buffer.data() + 2, buffer.size() - 4);
  for (size_t at = 0; at < inner.size(); ++at)
    for (size_t n = 1; n <= 7 && at + n <= inner.size(); ++n) texts.push_back(inner.substr(at, n));
  for (std::string_view text : texts) {
    SCOPED_TRACE(::testing::PrintToString(std::string(text)));
    EXPECT_EQ(short_string(text).raw(), String::from_str(heap, text).value().raw());
  }
}

}  // namespace
}  // namespace vemla::bytecode
