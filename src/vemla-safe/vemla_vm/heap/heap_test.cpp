#include "vemla-safe/vemla_vm/heap/heap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "vemla-safe/vemla_vm/heap/builtin_string_index.h"
#include "vemla-safe/vemla_vm/heap/object_side_tables.h"

namespace vemla {
namespace {

Value heap_str(HeapString h) { return Value::heap(ValueTag::String, h.id()); }
Value small(std::string_view s) { return *Value::try_from_str(s); }

TEST(HeapCreation, HoldsBuiltinsAndNothingElse) {
  Heap heap;
  EXPECT_EQ(heap.string_count(), 260u);
  EXPECT_EQ(heap.symbol_count(), 13u);
  EXPECT_EQ(heap.shape_count(), 1u);
  EXPECT_EQ(heap.number_count(), 0u);
  EXPECT_EQ(heap.heap_bytes(), 0u);
  EXPECT_EQ(heap.string_bytes(), 0u);
  EXPECT_EQ(heap.gc_threshold(), 2097152u);
  EXPECT_EQ(heap.string(HeapString::from_id(1)).as_bytes(), "*default*");
  EXPECT_EQ(heap.string(HeapString::from_id(260)).as_bytes(), "writable");
  EXPECT_EQ(heap.string(HeapString::from_id(207)).as_bytes(), "Symbol()");
  EXPECT_EQ(heap.string(HeapString::from_id(1)).form(), StringRecord::Form::Static);
  Value d = heap.symbol(Heap::well_known(WellKnownSymbol::Iterator)).description;
  EXPECT_EQ(Heap::well_known(WellKnownSymbol::Iterator).id(), 4u);
  EXPECT_EQ(d.heap_id(), 211u);
  EXPECT_EQ(heap.string_bytes(d), "Symbol.iterator");
  EXPECT_EQ(heap.string_bytes(heap.symbol(Symbol::from_id(13)).description), "Symbol.unscopables");
  EXPECT_EQ(heap.find_equal_string("toString").string.id(), 236u);
  EXPECT_EQ(heap.string_count(), 260u);
  EXPECT_EQ(heap.shape(ObjectShape::from_id(1)).prototype, 0u);
  for (uint32_t i = 1; i <= 260; ++i) {
    EXPECT_GT(heap.string(HeapString::from_id(i)).len(), 7u) << i;
    EXPECT_EQ(heap.find_equal_string(kBuiltinStrings[i - 1]).string.id(), i);
  }
  EXPECT_EQ(heap.create_symbol({}).id(), 14u);
  EXPECT_EQ(heap.push_number(0.1).id(), 1u);
}

TEST(HeapCreation, InvalidHandlesStop) {
  Heap heap;
  EXPECT_DEATH((void)heap.string(HeapString::from_id(261)), "Invalid handle HeapString\\(260\\)");
  EXPECT_DEATH((void)heap.number(HeapNumber::from_id(0)), "Invalid handle");
  // The empty handle and the one past the end stop on vectors that hold records too (the empty
  // handle's index wraps past every vector's end).
  EXPECT_EQ(heap.number(heap.push_number(0.5)), 0.5);
  EXPECT_DEATH((void)heap.number(HeapNumber::from_id(0)), "Invalid handle HeapNumber\\(0\\)");
  EXPECT_DEATH((void)heap.number(HeapNumber::from_id(2)), "Invalid handle HeapNumber\\(1\\)");
  EXPECT_DEATH((void)heap.shape(ObjectShape::from_id(0)), "Invalid handle ObjectShape\\(0\\)");
  EXPECT_DEATH((void)heap.string(HeapString::from_id(0)), "Invalid handle HeapString\\(0\\)");
}

TEST(HeapStrings, AllocStrInternsAndChargesOnce) {
  Heap heap;
  HeapString a = heap.alloc_str("twenty bytes of text");
  uint64_t hb = heap.heap_bytes(), sb = heap.string_bytes();
  EXPECT_EQ(hb, 68u);
  EXPECT_EQ(sb, 20u);
  HeapString b = heap.alloc_str("twenty bytes of text");
  EXPECT_EQ(a, b);
  EXPECT_EQ(heap.heap_bytes(), hb);
  EXPECT_NE(heap.string(a).cached_hash(), StringRecord::kNoHash);
}

// Room made in the string table moves every string it held: built-ins, strings made before and
// after it are each found as their one record, and the room asked for is there at once.
TEST(HeapStrings, ReservedRoomKeepsEveryStringFindable) {
  for (const uint64_t room : {uint64_t{0}, uint64_t{10}, uint64_t{5000}}) {
    SCOPED_TRACE(room);
    Heap heap;
    std::vector<HeapString> made;
    for (int i = 0; i < 300; ++i) made.push_back(heap.alloc_str("made before " + std::to_string(i)));
    heap.reserve_strings(room);
    EXPECT_GE(heap.string_table().growth_left(), room);
    for (int i = 0; i < 300; ++i) made.push_back(heap.alloc_str("made after " + std::to_string(i)));
    for (int i = 0; i < 300; ++i) {
      EXPECT_EQ(heap.find_equal_string("made before " + std::to_string(i)).string, made[i]);
      EXPECT_EQ(heap.alloc_str("made after " + std::to_string(i)), made[300 + i]);
    }
    for (uint32_t i = 1; i <= kBuiltinStringCount; ++i) {
      EXPECT_EQ(heap.find_equal_string(kBuiltinStrings[i - 1]).string.id(), i);
    }
  }
}

TEST(HeapStrings, JoinedFormDependsOnThreshold) {
  Heap heap;
  HeapString a = heap.alloc_str(std::string(100, 'a'));
  HeapString b155 = heap.alloc_str(std::string(155, 'b'));
  HeapString b156 = heap.alloc_str(std::string(156, 'c'));
  HeapString j1 = heap.alloc_joined(heap_str(a), heap_str(b155), 256);
  HeapString j2 = heap.alloc_joined(heap_str(a), heap_str(b156), 256);
  EXPECT_EQ(heap.string(j1).form(), StringRecord::Form::Owned);
  EXPECT_EQ(heap.string(j2).form(), StringRecord::Form::Concatenated);
  size_t count = heap.string_count();
  EXPECT_EQ(heap.alloc_joined(heap_str(a), heap_str(b155), 256), j1);
  EXPECT_EQ(heap.alloc_joined(heap_str(a), heap_str(b156), 256), j2);
  EXPECT_EQ(heap.string_count(), count);
  EXPECT_EQ(heap.string(j1).cached_hash(), heap.text_hash(std::string(100, 'a') + std::string(155, 'b')));
  EXPECT_EQ(heap.alloc_str(std::string(100, 'a') + std::string(156, 'c')), j2);
  // Inline operands.
  HeapString j3 = heap.alloc_joined(small("abcd"), small("efgh"), 256);
  EXPECT_EQ(heap.string(j3).as_bytes(), "abcdefgh");
}

TEST(HeapStrings, AppendedHashEqualsFlatHash) {
  Heap heap;
  std::string s300(300, 's');
  HeapString s = heap.alloc_concatenation(s300);
  HeapString r = heap.alloc_appended(s, small("xyz"));
  EXPECT_EQ(heap.string(r).form(), StringRecord::Form::Built);
  EXPECT_EQ(heap.string(r).cached_hash(), heap.text_hash(s300 + "xyz"));
  EXPECT_EQ(heap.alloc_str(s300 + "xyz"), r);
}

// A long heap string appended joins by its kept hash, to a flat base and then to the built
// result; the result is found again by its text.
TEST(HeapStrings, AppendedLongStringHashEqualsFlatHash) {
  Heap heap;
  const std::string s300(300, 's'), t400 = std::string(399, 't') + "\xC3\xA9";
  HeapString s = heap.alloc_concatenation(s300);
  HeapString t = heap.alloc_str(t400);
  const Value tv = Value::heap(ValueTag::String, t.id());
  HeapString once = heap.alloc_appended(s, tv);
  EXPECT_EQ(heap.string(once).cached_hash(), heap.text_hash(s300 + t400));
  HeapString twice = heap.alloc_appended(once, tv);
  EXPECT_EQ(heap.string(twice).cached_hash(), heap.text_hash(s300 + t400 + t400));
  EXPECT_EQ(heap.alloc_str(s300 + t400 + t400), twice);
}

TEST(HeapStrings, PrependedHashAndPower) {
  Heap heap;
  std::string s300(300, 's');
  HeapString s = heap.alloc_concatenation(s300);
  HeapString r = heap.alloc_prepended(small("pq"), s);
  const auto& h = heap.text_hasher();
  uint64_t want = hashing::add_mod(heap.text_hash(s300), hashing::mul_mod(h.power(300), heap.text_hash("pq")));
  EXPECT_EQ(heap.string(r).cached_hash(), want);
  EXPECT_EQ(want, heap.text_hash("pq" + s300));
  EXPECT_EQ(heap.string(r).built_text()->len_power, h.power(302));
  EXPECT_EQ(heap.string(r).as_bytes(), "pq" + s300);
}

TEST(HeapStrings, RestoredRecordsAreNotInterned) {
  Heap heap;
  HeapString restored = heap.alloc_string_record("restored text");
  EXPECT_FALSE(heap.find_equal_string("restored text").string);
  HeapString again = heap.alloc_str("restored text");
  EXPECT_NE(restored, again);
  EXPECT_TRUE(StringRecord::text_eq(heap.string(restored), heap.string(again)));
}

TEST(HeapStrings, StaticStringsReuseOrPointAtTheText) {
  Heap heap;
  static const char kText[] = "a static message";
  HeapString s = heap.alloc_static(kText);
  EXPECT_EQ(heap.string(s).form(), StringRecord::Form::Static);
  EXPECT_EQ(heap.string(s).as_bytes().data(), kText);
  EXPECT_EQ(heap.alloc_static("toString").id(), 236u);
  size_t hb = heap.heap_bytes();
  HeapString c = heap.from_str_interned("compiler constant");
  EXPECT_EQ(heap.heap_bytes(), hb + 4);
  EXPECT_EQ(heap.alloc_str("compiler constant"), c);
}

// The process-wide index answers exactly the handles a heap gives the built-in texts, and 0 for
// texts that are no built-in string (longer texts, shorter ones, near misses).
TEST(HeapStrings, BuiltinIndexAgreesWithTheHeap) {
  Heap heap;
  for (uint32_t i = 0; i < kBuiltinStringCount; ++i) {
    const std::string_view text = kBuiltinStrings[i];
    ASSERT_EQ(builtin_string_id(text), i + 1) << text;
    ASSERT_EQ(heap.alloc_str(std::string(text)).id(), i + 1) << text;
    const std::string longer = std::string(text) + "x";
    EXPECT_EQ(builtin_string_id(longer), 0u) << longer;
    const std::string_view shorter = text.substr(0, text.size() - 1);
    uint32_t expected = 0;  // "getOwnPropertyDescriptor" is one
    for (uint32_t j = 0; j < kBuiltinStringCount; ++j) {
      if (kBuiltinStrings[j] == shorter) expected = j + 1;
    }
    EXPECT_EQ(builtin_string_id(shorter), expected) << shorter;
  }
  for (std::string_view other : {"", "a", "hasOwnPropertx", "toStrinG", "get sizes", "[Symbol.iteratoR]"}) {
    EXPECT_EQ(builtin_string_id(other), 0u) << other;
  }
}

TEST(BuiltText, GrowsInPlaceSharesAndCopies) {
  Heap heap;
  std::string s300(300, 'q');
  HeapString base = heap.alloc_concatenation(s300);
  uint64_t live0 = heap.text_budget().live_bytes;
  HeapString r301 = heap.alloc_appended(base, small("x"));
  const BuiltText* t301 = heap.string(r301).built_text();
  EXPECT_EQ(t301->buffer->capacity(), 301u);
  EXPECT_EQ(heap.text_budget().live_bytes - live0, 429u);
  HeapString r302 = heap.alloc_appended(r301, small("y"));
  const BuiltText* t302 = heap.string(r302).built_text();
  t301 = heap.string(r301).built_text();
  EXPECT_EQ(t302->buffer.get(), t301->buffer.get());
  EXPECT_EQ(t302->buffer->capacity(), 376u);
  EXPECT_EQ(t301->start, 0);
  EXPECT_EQ(t301->len, 301u);
  EXPECT_EQ(t302->len, 302u);

  // The 301-byte string no longer covers the buffer: z is copied, y is shared and interned away.
  HeapString z = heap.alloc_appended(r301, small("z"));
  EXPECT_NE(heap.string(z).built_text()->buffer.get(), t302->buffer.get());
  size_t count = heap.string_count();
  EXPECT_EQ(heap.alloc_appended(r301, small("y")), r302);
  EXPECT_EQ(heap.string_count(), count);

  // Prepending onto the covering window.
  HeapString p = heap.alloc_prepended(small("<"), r302);
  const BuiltText* tp = heap.string(p).built_text();
  EXPECT_EQ(tp->buffer.get(), heap.string(r302).built_text()->buffer.get());
  EXPECT_EQ(tp->start, -1);
  EXPECT_EQ(tp->len, 303u);
  EXPECT_EQ(heap.string(p).as_bytes(), "<" + s300 + "xy");  // freezes

  // A frozen buffer is never extended again.
  HeapString after = heap.alloc_appended(p, small("!"));
  EXPECT_NE(heap.string(after).built_text()->buffer.get(), tp->buffer.get());
  EXPECT_EQ(heap.string(after).as_bytes(), "<" + s300 + "xy!");
  EXPECT_EQ(heap.string(after).utf16_len(), 304u);
}

TEST(BuiltText, GrowthStopsAtTheHeapLimit) {
  Heap heap;
  heap.text_budget().heap_limit = 1000;
  HeapString base = heap.alloc_concatenation(std::string(989, 'w'));
  HeapString r990 = heap.alloc_appended(base, small("1"));
  EXPECT_EQ(heap.string(r990).built_text()->buffer->capacity(), 990u);
  HeapString r995 = heap.alloc_appended(r990, small("22222"));
  EXPECT_EQ(heap.string(r995).built_text()->buffer->capacity(), 1000u);

  HeapString base2 = heap.alloc_concatenation(std::string(989, 'v'));
  HeapString s990 = heap.alloc_appended(base2, small("1"));
  HeapString big(heap.alloc_str(std::string(20, 'u')));
  HeapString s1010 = heap.alloc_appended(s990, heap_str(big));
  EXPECT_EQ(heap.string(s1010).built_text()->buffer->capacity(), 1010u);
}

// The in-place append of s += piece answers what alloc_appended answers: the same interned
// string (so the same text and hash), its UTF-16 length and hash power, and the allocation the
// limits are checked against; it declines every operand alloc_appended treats otherwise.
TEST(BuiltText, InPlaceAppendIsTheGeneralAppend) {
  Heap heap;
  HeapString heap8 = heap.alloc_str("abcdefgh");
  HeapString heap255 = heap.alloc_str(std::string(255, 'r'));
  HeapString mixed = heap.alloc_str("a\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9");
  HeapString base = heap.alloc_concatenation(std::string(300, 'b'));
  HeapString s = heap.alloc_appended(base, small("!"));  // Built, covering its buffer
  struct Case {
    const char* what;
    Value piece;
    uint64_t units;
  };
  const Case cases[] = {
      {"one byte", small("x"), 1},
      {"seven bytes", small("abcdefg"), 7},
      {"inline, not ASCII after the first", small("a\xc3\xa9"), 2},
      {"heap piece", heap_str(heap8), 8},
      {"heap piece, not ASCII after the first", heap_str(mixed), 5},
      {"heap piece of 255 bytes", heap_str(heap255), 255},
  };
  std::string text(300, 'b');
  text += "!";
  uint64_t units = 301;
  for (int round = 0; round < 40; ++round) {
    for (const Case& c : cases) {
      const std::optional<Heap::InPlaceAppend> a = heap.in_place_append(heap_str(s), c.piece);
      ASSERT_TRUE(a.has_value()) << c.what;
      EXPECT_EQ(a->base_len, text.size()) << c.what;
      EXPECT_EQ(a->units, c.units) << c.what;
      EXPECT_EQ(a->allocation, heap.string(s).growth_allocation(heap.string_bytes(c.piece), true)) << c.what;
      const HeapString r = heap.append_in_place(*a);
      text += heap.string_bytes(c.piece);
      units += c.units;
      const StringRecord& rec = heap.string(r);
      ASSERT_NE(rec.built_text(), nullptr) << c.what;
      EXPECT_EQ(rec.built_text()->peek(), text) << c.what;
      EXPECT_EQ(rec.utf16_len(), units) << c.what;
      EXPECT_EQ(rec.cached_hash(), heap.text_hash(text)) << c.what;
      const uint64_t power = rec.built_text()->len_power;  // 0: not kept
      EXPECT_TRUE(power == 0 || power == heap.text_hasher().power(text.size())) << c.what;
      // The general path finds this very string; the older one still reads as before.
      const size_t count = heap.string_count();
      EXPECT_EQ(heap.alloc_appended(s, c.piece).id(), r.id()) << c.what;
      EXPECT_EQ(heap.string_count(), count) << c.what;
      EXPECT_EQ(heap.find_equal_string(text).string.id(), r.id()) << c.what;
      EXPECT_EQ(heap.string(s).len() + heap.string_bytes(c.piece).size(), text.size()) << c.what;
      s = r;
    }
  }
  // Declined: the piece or the base is one the general path treats otherwise.
  HeapString fork = heap.alloc_appended(s, small("F"));
  HeapString built_piece = heap.alloc_appended(heap.alloc_concatenation(std::string(300, 'p')), small("p"));
  HeapString heap256 = heap.alloc_str(std::string(256, 'r'));
  HeapString starts_wide = heap.alloc_str("\xc3\xa9\x61\x62\x63\x64\x65\x66\x67");
  const Value declined_pieces[] = {small(""), small("\xc3\xa9"), heap_str(built_piece), heap_str(heap256), heap_str(starts_wide)};
  for (const Value piece : declined_pieces) EXPECT_FALSE(heap.in_place_append(heap_str(fork), piece).has_value());
  EXPECT_FALSE(heap.in_place_append(heap_str(s), small("G")).has_value());  // fork took the run past s
  EXPECT_FALSE(heap.in_place_append(heap_str(base), small("x")).has_value());  // not Built
  EXPECT_FALSE(heap.in_place_append(small("abc"), small("x")).has_value());
  // An equal string made before is the answer, and the buffer is not extended.
  text += "FF";
  HeapString equal = heap.alloc_str(text);
  const uint64_t run = heap.string(fork).built_text()->buffer->len();
  const std::optional<Heap::InPlaceAppend> again = heap.in_place_append(heap_str(fork), small("F"));
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(heap.append_in_place(*again).id(), equal.id());
  EXPECT_EQ(heap.string(fork).built_text()->buffer->len(), run);
  (void)heap.string(fork).as_bytes();  // freezes
  EXPECT_FALSE(heap.in_place_append(heap_str(fork), small("x")).has_value());
}

// The in-place append reads the piece from the answer: a piece's value word may be gone by
// then (a temporary of the asking statement, a local of an ended scope, as an interpreter's
// operand register is rewritten), and the answer may have been copied.
TEST(BuiltText, InPlaceAppendOutlivesThePiecesValue) {
  Heap heap;
  HeapString s = heap.alloc_appended(heap.alloc_concatenation(std::string(300, 'b')), small("!"));
  std::string text(300, 'b');
  text += "!";
  const HeapString heap_piece = heap.alloc_str("a piece on the heap");
  const char* const inline_pieces[] = {"x", "abcdefg", "a\xc3\xa9"};
  for (const char* p : inline_pieces) {
    std::optional<Heap::InPlaceAppend> a;
    {
      const Value piece = small(p);
      a = heap.in_place_append(heap_str(s), piece);
    }
    ASSERT_TRUE(a.has_value()) << p;
    const Heap::InPlaceAppend copy = *a;
    a.reset();
    s = heap.append_in_place(copy);
    text += p;
    EXPECT_EQ(heap.string(s).built_text()->peek(), text) << p;
    EXPECT_EQ(heap.string(s).cached_hash(), heap.text_hash(text)) << p;
  }
  const std::optional<Heap::InPlaceAppend> a = heap.in_place_append(heap_str(s), small("y"));
  ASSERT_TRUE(a.has_value());
  s = heap.append_in_place(*a);
  text += "y";
  EXPECT_EQ(heap.string(s).built_text()->peek(), text);
  const std::optional<Heap::InPlaceAppend> b = heap.in_place_append(heap_str(s), heap_str(heap_piece));
  ASSERT_TRUE(b.has_value());
  s = heap.append_in_place(*b);
  text += "a piece on the heap";
  EXPECT_EQ(heap.string(s).built_text()->peek(), text);
  EXPECT_EQ(heap.find_equal_string(text).string.id(), s.id());
}

// Joins of two inline pieces answer alloc_str's string, before and after a collection that
// frees it and hands its handle to another text.
TEST(BuiltText, PieceJoinsAreTheInternedStrings) {
  Heap heap;
  heap.set_collect_at_every_gc_point(false);
  const char* texts[][2] = {{"abcdefg", "1"}, {"abcdefg", "2"}, {"a", "bcdefgh"}, {"abcdefg", "hijklmn"}, {"abcd", "efgh"}};
  for (int round = 0; round < 3; ++round) {
    for (const auto& t : texts) {
      const SmallString a = small(t[0]).small_string_value(), b = small(t[1]).small_string_value();
      const std::string joined = std::string(t[0]) + t[1];
      const HeapString h = heap.join_ascii_pieces(a, b);
      EXPECT_EQ(heap.string(h).as_bytes(), joined);
      EXPECT_EQ(h.id(), heap.alloc_str(joined).id());
      EXPECT_EQ(heap.join_ascii_pieces(a, b).id(), h.id());
    }
    // Nothing is rooted: the joins die, and new texts take their handles.
    GcScope gc = heap.gc_scope();
    heap_gc(heap, gc, {});
    for (int i = 0; i < 8; ++i) (void)heap.alloc_str("zzzzzzzz" + std::to_string(round * 8 + i));
  }
}

// Short joins answer alloc_str's string, the memo answers it again for the same words, and a
// collection that frees the joins and hands their handles to other texts leaves nothing behind.
TEST(BuiltText, ShortJoinsAreTheInternedStrings) {
  Heap heap;
  heap.set_collect_at_every_gc_point(false);
  const char* texts[][2] = {{"a heap string", "!"}, {"<", "a heap string"}, {"a heap string", "and another"},
                            {"\xC3\xA9t\xC3\xA9 heap", "\xE2\x82\xAC"}, {"abcdefgh", "ijklmnop"}};
  auto word = [&](const char* t) { return std::strlen(t) <= SmallString::kMaxLen ? small(t) : heap_str(heap.alloc_str(t)); };
  for (int round = 0; round < 3; ++round) {
    for (const auto& t : texts) {
      const Value a = word(t[0]), b = word(t[1]);
      const std::string joined = std::string(t[0]) + t[1];
      EXPECT_FALSE(heap.remembered_join(a, b));
      const HeapString h = heap.join_short(a, b, 256);
      EXPECT_EQ(heap.string(h).as_bytes(), joined);
      EXPECT_EQ(h.id(), heap.alloc_str(joined).id());
      EXPECT_EQ(heap.remembered_join(a, b).id(), h.id());
      EXPECT_FALSE(heap.remembered_join(b, a));
    }
    // Nothing is rooted: the joins die, and new texts take their handles.
    GcScope gc = heap.gc_scope();
    heap_gc(heap, gc, {});
    for (int i = 0; i < 8; ++i) (void)heap.alloc_str("zzzzzzzz" + std::to_string(round * 8 + i));
  }
  // Past the joins the memo first holds it is made anew larger; every join still answers the
  // interned string, the latest from the memo.
  const Value base = heap_str(heap.alloc_str("a heap string"));
  for (int i = 0; i < 40000; ++i) {
    const Value piece = small(std::to_string(i));
    const HeapString h = heap.join_short(base, piece, 256);
    ASSERT_EQ(heap.string(h).as_bytes(), "a heap string" + std::to_string(i));
    ASSERT_EQ(heap.remembered_join(base, piece).id(), h.id());
    if (i % 997 == 0) {
      ASSERT_EQ(h.id(), heap.alloc_str("a heap string" + std::to_string(i)).id());
    }
  }
}

TEST(BuiltText, BudgetReturnsWhenRecordsGo) {
  TextBudget budget;
  {
    TextBufferRef b(TextBuffer::create(&budget, "abc", "def"));
    EXPECT_EQ(budget.live_bytes, 134u);
    TextBufferRef c = b;
  }
  EXPECT_EQ(budget.live_bytes, 0u);
  EXPECT_EQ(budget.bytes_since_collection, 134u);
}

}  // namespace
}  // namespace vemla

namespace vemla {
namespace {

TEST(BuiltText, GrowthAllocation) {
  Heap heap;
  std::string s300(300, 'g');
  HeapString plain = heap.alloc_str(s300);
  EXPECT_EQ(heap.string(plain).growth_allocation("0123456789", true), 438u);
  HeapString base = heap.alloc_concatenation(std::string(300, 'h'));
  HeapString r301 = heap.alloc_appended(base, *Value::try_from_str("x"));
  // Covering window of a full buffer: the policy's next capacity.
  EXPECT_EQ(heap.string(r301).growth_allocation("y", true), 376u);
  HeapString r302 = heap.alloc_appended(r301, *Value::try_from_str("y"));
  EXPECT_EQ(heap.string(r302).growth_allocation("z", true), 0u);  // room left in place
  EXPECT_EQ(heap.string(r301).growth_allocation("y", true), 0u);  // the buffer holds y there
  EXPECT_EQ(heap.string(r301).growth_allocation("q", true), 301u + 1 + 128);
}

// Handles carry their collection count in checked builds (the ones the tests run).
#if VEMLA_CHECKED
TEST(HeapHandles, StaleHandlesAreCaughtInDebugBuilds) {
  Heap heap;
  HeapString s = heap.alloc_str("a string of some length");
  EXPECT_EQ(heap.string(s).len(), 23u);
  heap.note_collection_started();
  EXPECT_DEATH((void)heap.string(s), "stale handle used after a collection");
  // A handle made from a stored word carries no count and is not checked.
  EXPECT_EQ(heap.string(HeapString::from_id(s.id())).len(), 23u);
}
#endif

}  // namespace
}  // namespace vemla

namespace vemla {
namespace {

struct TestOutOfMemory {};

TEST(HeapGrowth, AllocationFailureGoesToTheHandler) {
  Heap heap;
  EXPECT_DEATH(heap.grow([] { throw std::bad_alloc(); }), "Script terminated: out of memory");
  heap.set_out_of_memory_handler([](void*) { throw TestOutOfMemory{}; }, nullptr);
  EXPECT_THROW(heap.grow([] { throw std::bad_alloc(); }), TestOutOfMemory);
  EXPECT_THROW(heap.grow([] { std::vector<int> v; v.reserve(v.max_size() + 1); }), TestOutOfMemory);
  // The heap is still usable afterwards.
  EXPECT_EQ(heap.string(heap.alloc_str("still usable text")).len(), 17u);
}

// The key table of the lookup caches: every entered key is found with its own cache through
// growth, renumbering copies and swaps; an absent key (lookalike words one bit apart, zero) is
// not; a key entered twice keeps its first cache; for_each visits each key once.
TEST(LookupCacheKeysTest, FindsEveryKeyWithItsOwnCache) {
  struct Case {
    const char* name;
    uint64_t first, step;
    size_t count;
  };
  const Case cases[] = {
      {"dense small words", 1, 1, 3000},
      {"string-like words one handle apart", 0x0700000000000000ull, 0x100000000ull, 5000},
      {"words of a high stride", 0x12345, uint64_t{1} << 40, 2000},
  };
  for (const Case& t : cases) {
    LookupCacheKeys keys;
    EXPECT_EQ(keys.find(t.first), 0u) << t.name;
    for (size_t i = 0; i < t.count; ++i) {
      if (keys.full()) keys.grow();
      keys.insert(t.first + i * t.step, static_cast<uint32_t>(i + 1));
    }
    // A second entry of a present key keeps the first cache.
    if (keys.full()) keys.grow();
    keys.insert(t.first, 999999);
    EXPECT_EQ(keys.size(), t.count) << t.name;
    LookupCacheKeys moved;
    moved.reserve(keys.size());
    keys.for_each([&](uint64_t k, uint32_t c) { moved.insert(k, c); });
    LookupCacheKeys swapped;
    swapped.swap(moved);
    for (const LookupCacheKeys* table : {&keys, &swapped}) {
      for (size_t i = 0; i < t.count; ++i) {
        const uint64_t k = t.first + i * t.step;
        ASSERT_EQ(table->find(k), i + 1) << t.name << " " << i;
        EXPECT_EQ(table->find(k ^ (uint64_t{1} << 63)), 0u) << t.name << " " << i;
      }
      EXPECT_EQ(table->find(t.first + t.count * t.step), 0u) << t.name;
      size_t visited = 0;
      uint64_t cache_sum = 0;
      table->for_each([&](uint64_t, uint32_t c) {
        ++visited;
        cache_sum += c;
      });
      EXPECT_EQ(visited, t.count) << t.name;
      EXPECT_EQ(cache_sum, uint64_t{t.count} * (t.count + 1) / 2) << t.name;
    }
    EXPECT_TRUE(moved.empty()) << t.name;
  }
}

}  // namespace
}  // namespace vemla
