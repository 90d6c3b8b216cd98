#include <gtest/gtest.h>

#include <bit>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>

#include "vemla-safe/vemla_vm/heap/gc_bits.h"
#include "vemla-safe/vemla_vm/heap/gc_trace.h"
#include "vemla-safe/vemla_vm/heap/heap.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

namespace vemla {
namespace {

Value str(HeapString h) { return Value::heap(ValueTag::String, h.id()); }
Value obj(OrdinaryObject h) { return Value::heap(ValueTag::Object, h.id()); }
Value sym(Symbol h) { return Value::heap(ValueTag::Symbol, h.id()); }

// A full collection under the heap's own token.
void collect(Heap& heap, std::span<Realm> realms = {}) {
  GcScope gc = heap.gc_scope();
  heap_gc(heap, gc, realms);
}

std::vector<uint8_t> bits_of(std::initializer_list<int> marks) {
  std::vector<uint8_t> b((marks.size() + 7) / 8, 0);
  int i = 0;
  for (int m : marks) {
    if (m) b[i >> 3] |= uint8_t(1u << (i & 7));
    ++i;
  }
  return b;
}

TEST(CompactionList, ShiftsStrongAndWeakHandles) {
  auto b = bits_of({1, 0, 1, 1, 0});
  CompactionList c = CompactionList::from_bits(BitRange{0, 5}, b);
  EXPECT_EQ(c.dead(), 2u);
  EXPECT_EQ(c.shift_index(3), 2u);
  EXPECT_EQ(c.shift_index(4), 3u);
  EXPECT_EQ(c.shift_weak_index(1), 1u);
  EXPECT_EQ(c.shift_weak_index(2), 0u);
  EXPECT_EQ(c.shift_weak_index(5), 0u);
  // Past the range (records made after marking began) move down by the dead count.
  EXPECT_EQ(c.shift_index(70), 68u);
  auto all = bits_of({1, 1, 1});
  CompactionList none = CompactionList::from_bits(BitRange{0, 3}, all);
  EXPECT_EQ(none.dead(), 0u);
  EXPECT_EQ(none.word_count(), 0u);
  EXPECT_EQ(none.shift_weak_index(2), 2u);
}

TEST(CompactionList, CountBitsMatchesPopcount) {
  const uint64_t cases[] = {0, 1, 0x8000000000000000ull, ~0ull, 0x5555555555555555ull, 0xAAAAAAAAAAAAAAAAull,
                            0x00FF00FF00FF00FFull, 0x0123456789ABCDEFull, 0xFFFFFFFF00000000ull, 0x7FFFFFFFFFFFFFFFull};
  for (uint64_t x : cases) EXPECT_EQ(count_bits(x), static_cast<uint64_t>(std::popcount(x))) << std::hex << x;
}

// Every word read from a bit array, at every offset and of the widths the readers take (the
// ends of the array among them), is the array's bits in order.
TEST(BitRange, LoadWordReadsTheBitsInOrderAtEveryOffset) {
  std::vector<uint8_t> bytes(24);
  std::mt19937_64 rng(7);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(rng());
  const BitRange range{5, 8 * bytes.size()};
  for (unsigned n : {1u, 7u, 8u, 9u, 31u, 63u, 64u}) {
    for (uint64_t offset = 0; offset + n <= range.len(); ++offset) {
      uint64_t expected = 0;
      for (unsigned i = 0; i < n; ++i) {
        const uint64_t bit = range.start + offset + i;
        expected |= uint64_t{(bytes[bit >> 3] >> (bit & 7)) & 1u} << i;
      }
      ASSERT_EQ(range.load_word(bytes, offset, n), expected) << n << " bits at " << offset;
    }
  }
}

// The marked count of bit arrays of whole words and of words and a tail of bytes, marked in
// runs that cross words and end in the tail.
TEST(HeapBits, CountMarkedCountsWholeWordsAndTheTail) {
  struct Case {
    uint64_t length;
    uint64_t start, count;
  };
  const Case cases[] = {{64, 0, 64}, {128, 3, 100}, {5, 1, 3}, {100, 60, 40}, {200, 0, 0}, {77, 76, 1}};
  for (const Case& c : cases) {
    std::array<uint64_t, kGcKindCount> lengths{};
    lengths[0] = c.length;
    HeapBits bits(lengths);
    bits.mark_range(bits.range(static_cast<GcKind>(0)).start + c.start, c.count);
    EXPECT_EQ(bits.count_marked(), c.count) << c.length << " " << c.start;
  }
}

// Every handle of a dense random marking maps to its rank among the survivors.
TEST(CompactionList, ShiftMatchesRankOverManyWords) {
  std::mt19937_64 rng(7);
  const uint64_t n = 64 * 5 + 17;
  std::vector<uint8_t> b((n + 7) / 8, 0);
  std::vector<bool> live(n);
  for (uint64_t i = 0; i < n; ++i) {
    live[i] = (rng() % 3) != 0;
    if (live[i]) b[i >> 3] |= uint8_t(1u << (i & 7));
  }
  CompactionList c = CompactionList::from_bits(BitRange{0, n}, b);
  uint32_t rank = 0;
  for (uint64_t i = 0; i < n; ++i) {
    const uint32_t handle = static_cast<uint32_t>(i + 1);
    if (live[i]) {
      ++rank;
      EXPECT_EQ(c.shift_index(handle), rank) << i;
      EXPECT_EQ(c.shift_weak_index(handle), rank) << i;
    } else {
      EXPECT_EQ(c.shift_weak_index(handle), 0u) << i;
    }
  }
  EXPECT_EQ(c.dead(), n - rank);
}

TEST(CompactionList, WordBoundaries) {
  for (uint64_t n : {64u, 65u, 130u}) {
    std::vector<uint8_t> b((n + 7) / 8, 0xFF);
    b[0] = 0xFE;  // record 0 dead
    CompactionList c = CompactionList::from_bits(BitRange{0, n}, b);
    EXPECT_EQ(c.word_count(), (n + 63) / 64) << n;
    EXPECT_EQ(c.shift_index(uint32_t(n)), n - 1) << n;
    EXPECT_EQ(c.shift_weak_index(1), 0u);
    EXPECT_EQ(c.shift_weak_index(2), 1u);
  }
}

// The survivors a list names, ascending: the marked positions of its range, every position past
// its last mark word (records made after marking began), and every position of a list without
// dead; the same positions is_live answers true for.
TEST(CompactionList, ForEachLiveNamesTheSurvivorsInOrder) {
  struct Case {
    uint64_t length;  // marked range
    uint64_t asked;   // positions asked about (past the range only from a word's end)
  };
  const Case cases[] = {{5, 5}, {64, 64}, {64, 70}, {128, 200}, {130, 130}, {200, 3}};
  std::mt19937_64 rng(11);
  for (const Case& c : cases) {
    std::vector<uint8_t> b((c.length + 7) / 8, 0);
    std::vector<bool> live(c.length);
    for (uint64_t i = 0; i < c.length; ++i) {
      live[i] = i == 0 || (rng() % 3) == 0;  // record 1 lives, a few more die than live
      if (live[i]) b[i >> 3] |= uint8_t(1u << (i & 7));
    }
    const CompactionList list = CompactionList::from_bits(BitRange{0, c.length}, b);
    std::vector<uint64_t> expected;
    for (uint64_t i = 0; i < c.asked; ++i) {
      if (i >= c.length || live[i]) expected.push_back(i);
    }
    std::vector<uint64_t> seen;
    list.for_each_live(c.asked, [&](uint64_t i) { seen.push_back(i); });
    EXPECT_EQ(seen, expected) << c.length << " " << c.asked;
    for (uint64_t i = 0; i < c.asked; ++i) EXPECT_EQ(list.is_live(i), i >= c.length || live[i]) << i;
  }
  const CompactionList none = CompactionList::from_bits(BitRange{0, 3}, bits_of({1, 1, 1}));
  std::vector<uint64_t> seen;
  none.for_each_live(4, [&](uint64_t i) { seen.push_back(i); });
  EXPECT_EQ(seen, (std::vector<uint64_t>{0, 1, 2, 3}));
}

// Handles below the first dead record keep their numbers; the first dead one and those past it
// are shifted or dropped as anywhere else, with the first death in the first word, at a word's
// last bit and past a whole live word.
TEST(CompactionList, HandlesBeforeTheFirstDeadKeepTheirNumbers) {
  for (uint64_t first_dead : {0u, 1u, 63u, 64u, 100u}) {
    const uint64_t n = 150;
    std::vector<uint8_t> b((n + 7) / 8, 0xFF);
    b[first_dead >> 3] &= uint8_t(~(1u << (first_dead & 7)));
    b[140 >> 3] &= uint8_t(~(1u << (140 & 7)));
    const CompactionList c = CompactionList::from_bits(BitRange{0, n}, b);
    EXPECT_EQ(c.dead(), 2u);
    for (uint64_t i = 0; i < n; ++i) {
      const uint32_t handle = static_cast<uint32_t>(i + 1);
      const uint32_t expected = static_cast<uint32_t>(handle - (i > first_dead) - (i > 140));
      if (i == first_dead || i == 140) {
        EXPECT_EQ(c.shift_weak_index(handle), 0u) << first_dead << " " << i;
      } else {
        EXPECT_EQ(c.shift_index(handle), expected) << first_dead << " " << i;
        EXPECT_EQ(c.shift_weak_index(handle), expected) << first_dead << " " << i;
      }
    }
    EXPECT_EQ(c.shift_index(200), 198u) << first_dead;  // past the last mark word
  }
}

TEST(BitRange, LoadsUnalignedWordsAndIterates) {
  std::vector<uint8_t> b(12, 0);
  b[1] = 0b10100000;  // bits 13 and 15
  b[9] = 0x01;        // bit 72
  BitRange r{13, 80};
  EXPECT_EQ(r.load_word(b, 0, 3), 0b101u);
  EXPECT_EQ(r.load_word(b, 0, 64), 0b101u | (uint64_t{1} << 59));
  EXPECT_EQ(r.load_word(b, 59, 1), 1u);
  EXPECT_EQ(r.load_word(b, 0, 0), 0u);
  BitRangeIterator it(b, BitRange{13, 17});
  EXPECT_EQ(it.size_hint(), 4u);
  std::string s;
  for (int i = 0; i < 4; ++i) s += it.next() ? '1' : '0';
  EXPECT_EQ(s, "1010");
}

// The marker's one-load table agrees with the general tests for every tag byte: a kind only for
// tags with records (the kind of kind_of_tag), inline only for tags whose word is the value, and
// the general path for the rest (the kind without records, unnamed bytes, the zero word's 0).
TEST(Tracing, MarkTableAgreesWithTheTagTable) {
  for (unsigned t = 0; t < 256; ++t) {
    const auto tag = static_cast<uint8_t>(t);
    const uint8_t kind = gc_detail::kMarkKinds.kinds[tag];
    if (kind < kGcKindCount) {
      EXPECT_FALSE(value_tags::is_inline(tag)) << t;
      EXPECT_TRUE(value_tags::exists(tag)) << t;
      EXPECT_EQ(idx(kind_of_tag(tag)), kind) << t;
    } else if (kind == gc_detail::kInlineTag) {
      EXPECT_TRUE(value_tags::is_inline(tag)) << t;
      EXPECT_FALSE(value_tags::has_no_records(tag)) << t;
    } else {
      EXPECT_EQ(kind, gc_detail::kUnusualTag) << t;
      EXPECT_TRUE(value_tags::has_no_records(tag) || !value_tags::exists(tag) ||
                  gc_detail::kTagKinds.kinds[tag] == GcKind::Count) << t;
    }
  }
}

TEST(Trimming, FollowsTheSpareRule) {
  EXPECT_EQ(trimmed_capacity(10000, 100, 24), 125u);
  EXPECT_EQ(trimmed_capacity(250, 100, 24), 250u);
  EXPECT_EQ(trimmed_capacity(140, 100, 24), 140u);
  EXPECT_EQ(trimmed_capacity(10000, 0, 24), 0u);
}

// The cut memo forgets its strings at a collection: a second record of a dead cut's text, kept
// out of the string table, that takes the cut's id is never answered for the text.
TEST(HeapGc, CutsAfterACollectionAreTheTablesStrings) {
  Heap heap;
  const std::string text = "a cut that dies";
  const uint32_t first = heap.alloc_substring_text(text, text.size()).id();
  EXPECT_EQ(heap.alloc_substring_text(text, text.size()).id(), first);
  collect(heap);
  const HeapString second = heap.alloc_string_record(text);
  EXPECT_EQ(second.id(), first);
  const HeapString cut = heap.alloc_substring_text(text, text.size());
  EXPECT_NE(cut.id(), second.id());
  EXPECT_EQ(heap.find_equal_string(text).string.id(), cut.id());
  EXPECT_EQ(heap.alloc_substring_text(text, text.size()).id(), cut.id());
  const Value word = str(cut);
  EXPECT_EQ(heap.string_bytes(word), text);
}

TEST(HeapGc, BuiltinsSurviveAndDeadStringsLeaveTheTable) {
  Heap heap;
  HeapString a = heap.alloc_str("garbage string one");
  (void)heap.alloc_str("garbage string two");
  Global kept(heap, str(heap.alloc_str("kept string three")));
  Symbol s = heap.create_symbol({str(a)});
  (void)s;
  collect(heap);
  EXPECT_EQ(heap.string_count(), 261u);
  EXPECT_EQ(heap.symbol_count(), 13u);
  EXPECT_EQ(heap.string_table().len(), 261u);
  EXPECT_EQ(heap.find_equal_string("garbage string one").string.id(), 0u);
  Value kv = kept.get(heap);
  EXPECT_EQ(heap.string_bytes(kv), "kept string three");
  EXPECT_EQ(kept.get(heap).heap_id(), 261u);
  EXPECT_EQ(heap.find_equal_string("kept string three").string.id(), 261u);
  EXPECT_EQ(heap.find_equal_string("toString").string.id(), 236u);
  // Interning after the collection still finds one record per text.
  EXPECT_EQ(heap.alloc_str("kept string three").id(), 261u);
  EXPECT_EQ(heap.gc_count(), 1u);
  EXPECT_EQ(heap.heap_bytes(), 0u);
  EXPECT_EQ(heap.gc_threshold(), 2097152u);
}

TEST(Rooting, InlineValuesNeedNoSlot) {
  Heap heap;
  const Value inline_values[] = {Value::undefined(), Value::boolean(true), *Value::try_from_str("sevenby"),
                                 Value::integer(-42), *Value::try_from_f64(0.5), Value::small_bigint(7),
                                 sym(Heap::well_known(WellKnownSymbol::Iterator))};
  for (Value v : inline_values) {
    Scoped s(heap, v);
    Global g(heap, v);
    EXPECT_FALSE(s.repr().is_slot());
    collect(heap);
    EXPECT_EQ(s.get(heap), v);
    EXPECT_EQ(g.take(heap), v);
  }
  EXPECT_TRUE(heap.roots().scoped.empty());
  EXPECT_TRUE(heap.roots().globals.empty());
}

TEST(Rooting, SlotsFollowTheirRecords) {
  Heap heap;
  (void)heap.create_symbol({});
  NativeScope scope(heap);
  Scoped s(heap, sym(heap.create_symbol({})));
  EXPECT_TRUE(s.repr().is_slot());
  EXPECT_EQ(s.get(heap).heap_id(), 15u);
  collect(heap);
  EXPECT_EQ(s.get(heap).heap_id(), 14u);
  EXPECT_EQ(heap.symbol_count(), 14u);
  // Arguments before the start offset are not rooted; argument reads past the end are undefined.
  std::vector<Value> args = {sym(heap.create_symbol({})), sym(heap.create_symbol({})), sym(heap.create_symbol({})),
                             Value::integer(4)};
  ScopedCollection list = ScopedCollection::scope_arguments(heap, args, 2);
  collect(heap);
  EXPECT_EQ(heap.symbol_count(), 15u);
  EXPECT_EQ(list.argument(heap, 0).heap_id(), 15u);
  EXPECT_EQ(list.argument(heap, 1), Value::integer(4));
  EXPECT_EQ(list.argument(heap, 2), Value::undefined());
}

TEST(Rooting, ScopedReplaceReusesItsSlot) {
  Heap heap;
  NativeScope scope(heap);
  Scoped s(heap, Value::integer(1));
  s.replace(heap, sym(heap.create_symbol({})));
  EXPECT_EQ(heap.roots().scoped.size(), 1u);
  s.replace(heap, sym(heap.create_symbol({})));
  EXPECT_EQ(heap.roots().scoped.size(), 1u);
  collect(heap);
  EXPECT_EQ(s.get(heap).heap_id(), 14u);
  s.replace(heap, Value::null());
  EXPECT_TRUE(heap.roots().scoped.empty());
  EXPECT_EQ(s.get(heap), Value::null());
}

TEST(HeapGc, EmptyRealmSlotsStayEmpty) {
  Heap heap;
  std::vector<Realm> realms(3);
  collect(heap, realms);
  for (Realm r : realms) EXPECT_FALSE(r);
}

// Handles carry their collection count in checked builds (the ones the tests run).
#if VEMLA_CHECKED
TEST(HeapGc, DebugModeCatchesHandlesHeldAcrossAGcPoint) {
  Heap heap;
  heap.set_collect_at_every_gc_point(true);
  OrdinaryObject o = heap.create_object(ObjectShape::from_id(1), {});
  Global rooted(heap, obj(o));
  GcScope gc = heap.gc_scope();
  heap.gc_point(gc);
  EXPECT_EQ(heap.gc_count(), 1u);
  EXPECT_DEATH((void)heap.object(o), "stale handle used after a collection");
  EXPECT_EQ(heap.object(OrdinaryObject::from_id(rooted.get(heap).heap_id())).shape, 1u);
}
#endif

TEST(HeapGc, CollectsAtTheThreshold) {
  Heap heap;
  heap.set_collect_at_every_gc_point(false);
  GcScope gc = heap.gc_scope();
  heap.gc_point(gc);
  EXPECT_EQ(heap.gc_count(), 0u);
  while (heap.heap_bytes() < heap.gc_threshold()) (void)heap.push_number(0.1);
  heap.gc_point(gc);
  EXPECT_EQ(heap.gc_count(), 1u);
  EXPECT_EQ(heap.number_count(), 0u);
  EXPECT_EQ(heap.heap_bytes(), 0u);
}

TEST(HeapGc, NumberStorageKeepsRoomForOneCycleAndNoMore) {
  Heap heap;
  heap.set_collect_at_every_gc_point(false);
  GcScope gc = heap.gc_scope();
  // Cycles of short-lived numbers: after the first, no collection trims the vector below what
  // the next cycle makes, so it never grows again.
  size_t capacity_after_first = 0;
  for (int cycle = 0; cycle < 4; ++cycle) {
    const uint64_t collections = heap.gc_count();
    while (heap.gc_count() == collections) {
      (void)heap.push_number(0.5);
      heap.gc_point(gc);
    }
    EXPECT_EQ(heap.number_count(), 0u);
    EXPECT_GE(heap.number_capacity(), heap.gc_threshold() / 16);
    if (cycle == 0) capacity_after_first = heap.number_capacity();
    EXPECT_EQ(heap.number_capacity(), capacity_after_first) << cycle;
  }
  // The room kept is bounded by that cycle: a burst far past the threshold is trimmed back to
  // the survivors plus one cycle's numbers (16 bytes charged each).
  for (int i = 0; i < 4 * 1048576; ++i) (void)heap.push_number(0.25);
  heap_gc(heap, gc, {});
  EXPECT_EQ(heap.number_count(), 0u);
  EXPECT_LE(heap.number_capacity(), heap.gc_threshold() / 16);
}

// Under an embedding whose cycles allocate more than the heap's own threshold, the record
// vectors keep room for what a cycle allocated: after the first cycle neither numbers nor
// objects regrow (a copy of the whole vector each time); the room follows the cycles down.
TEST(HeapGc, RecordVectorsKeepRoomForTheEmbeddingsCycle) {
  Heap heap;
  heap.set_collect_at_every_gc_point(false);
  heap.set_cycle_bytes(uint64_t{4} << 20);
  GcScope gc = heap.gc_scope();
  auto cycle = [&](int objects, int numbers) {
    for (int i = 0; i < objects; ++i) (void)heap.create_object(ObjectShape::from_id(1), {});
    for (int i = 0; i < numbers; ++i) (void)heap.push_number(0.5);
    heap_gc(heap, gc, {});
  };
  size_t objects_room = 0, numbers_room = 0;
  for (int i = 0; i < 4; ++i) {
    cycle(300000 + 1000 * (i % 2), 200000 + 1000 * (i % 2));
    if (i == 0) {
      objects_room = heap.object_capacity();
      numbers_room = heap.number_capacity();
      EXPECT_GE(objects_room, 300000u);
      EXPECT_GE(numbers_room, 200000u);
    }
    EXPECT_EQ(heap.object_capacity(), objects_room) << i;
    EXPECT_EQ(heap.number_capacity(), numbers_room) << i;
  }
  // Smaller cycles give the room back.
  cycle(1000, 1000);
  cycle(1000, 1000);
  EXPECT_LT(heap.object_capacity(), 10000u);
  EXPECT_LE(heap.number_capacity(), heap.gc_threshold() / 16);
}

TEST(Rooting, GlobalListIsCutAfterItsLastSlot) {
  Heap heap;
  std::vector<Global> g;
  for (int i = 0; i < 10; ++i) g.emplace_back(heap, sym(heap.create_symbol({})));
  for (int i : {6, 8, 2, 5, 7, 9}) g[i].take(heap);
  collect(heap);
  EXPECT_EQ(heap.roots().globals.size(), 5u);
  EXPECT_EQ(heap.roots().free_globals, std::vector<uint32_t>{2});
  EXPECT_EQ(heap.symbol_count(), 13u + 4u);
  EXPECT_EQ(g[4].get(heap).heap_id(), 17u);
}

TEST(Rooting, DroppedScopedStops) {
  Heap heap;
  std::optional<Scoped<>> s;
  {
    NativeScope scope(heap);
    s.emplace(heap, sym(heap.create_symbol({})));
  }
  EXPECT_DEATH((void)s->get(heap), "Scoped used after its NativeScope ended");
  ScopedCollection keys = ScopedCollection::scope_keys(heap, {});
  EXPECT_DEATH((void)keys.take_values(heap), "ScopedCollection taken as another kind of list than it holds");
}

// An object whose shape keeps its values in a larger class than its keys (as after a delete):
// the sweep renumbers its values array through the values class.
TEST(HeapGc, ObjectValuesMoveThroughTheValuesClass) {
  Heap heap;
  uint64_t keys[] = {Value::try_from_str("a")->raw()};
  ObjectShape wide = heap.create_shape(0, keys, ObjectShape::from_id(1), ElementArrayKey::E3);
  ObjectShape narrow = heap.create_shape(0, keys, ObjectShape::from_id(1));
  // Dead arrays in both classes before the live ones, different numbers in each.
  for (int i = 0; i < 3; ++i) (void)heap.create_object(wide, std::array<Value, 1>{Value::integer(-1)});
  (void)heap.create_object(narrow, std::array<Value, 1>{Value::integer(-2)});
  Value label = Value::heap(ValueTag::String, heap.alloc_str("the label of the wide one").id());
  Global w(heap, obj(heap.create_object(wide, std::array<Value, 1>{label})));
  Global n(heap, obj(heap.create_object(narrow, std::array<Value, 1>{Value::integer(7)})));
  collect(heap);
  EXPECT_EQ(heap.object_count(), 2u);
  EXPECT_EQ(heap.elements().size_class(ElementArrayKey::E3).vector_count(), 1u);
  EXPECT_EQ(heap.elements().size_class(ElementArrayKey::E1).vector_count(), 1u);
  Value wv = heap.object_values(OrdinaryObject::from_id(w.get(heap).heap_id()))[0];
  EXPECT_EQ(heap.string_bytes(wv), "the label of the wide one");
  EXPECT_EQ(heap.object_values(OrdinaryObject::from_id(n.get(heap).heap_id()))[0], Value::integer(7));
}

TEST(HeapStrings, RestoredStringsAreInterned) {
  Heap heap;
  HeapString a = heap.alloc_str("compiled constant text");
  EXPECT_EQ(heap.restore_string("compiled constant text"), a);
  HeapString b = heap.restore_string("restored first, found later");
  EXPECT_EQ(heap.find_equal_string("restored first, found later").string, b);
}

TEST(HeapGc, NothingDiedLeavesEveryWordAlone) {
  Heap heap;
  uint64_t keys[] = {sym(heap.create_symbol({})).raw(), str(heap.alloc_str("a key that is a heap string")).raw()};
  ObjectShape shape = heap.create_shape(0, keys, ObjectShape::from_id(1));
  OrdinaryObject a = heap.create_object(shape, std::array<Value, 2>{Value::null(), Value::undefined()});
  OrdinaryObject b = heap.create_object(shape, std::array<Value, 2>{obj(a), Value::heap(ValueTag::Number, heap.push_number(0.1).id())});
  heap.object_values(a)[0] = obj(b);  // a cycle
  Global root(heap, obj(a));
  collect(heap);
  EXPECT_EQ(root.get(heap), obj(OrdinaryObject::from_id(a.id())));
  OrdinaryObject a2 = OrdinaryObject::from_id(a.id()), b2 = OrdinaryObject::from_id(b.id());
  EXPECT_EQ(heap.object_values(a2)[0], obj(b2));
  EXPECT_EQ(heap.object_values(b2)[0], obj(a2));
  EXPECT_EQ(heap.object(b2).shape, shape.id());
  EXPECT_EQ(heap.shape_keys(ObjectShape::from_id(shape.id()))[0].raw(), keys[0]);
  EXPECT_EQ(heap.shape_keys(ObjectShape::from_id(shape.id()))[1].raw(), keys[1]);
}

// The sweep leaves alone a kind that lost no record and held no handle of a kind that did; a
// kind that lost nothing but holds a handle of a kind that lost a record still rewrites it. Each
// case makes dead records of one kind before the live one a surviving object holds (so the
// live one moves down), and nothing else dies: the object, its values array and its key array
// each lose nothing.
TEST(HeapGc, HoldersThatLostNothingFollowTheRecordsThatMoved) {
  // Strings: the text in the values array and the key in the key array both move.
  enum class Moving { String, Number, Shape, Nothing };
  const Moving cases[] = {Moving::String, Moving::Number, Moving::Shape, Moving::Nothing};
  for (Moving moving : cases) {
    SCOPED_TRACE(static_cast<int>(moving));
    Heap heap;
    for (int i = 0; i < 3; ++i) {
      if (moving == Moving::String) (void)heap.alloc_str("a dead text, kept by no one " + std::to_string(i));
      if (moving == Moving::Number) (void)heap.push_number(0.5 + i);
      if (moving == Moving::Shape) {
        uint64_t dead_keys[] = {Value::try_from_str("dead")->raw(), Value::try_from_str("keys")->raw()};
        (void)heap.create_shape(0, dead_keys, ObjectShape::from_id(1));
      }
    }
    const HeapString key_text = heap.alloc_str("a property key that is a heap string");
    uint64_t keys[] = {Value::try_from_str("a")->raw(), str(key_text).raw(), Value::try_from_str("c")->raw()};
    const ObjectShape shape = heap.create_shape(0, keys, ObjectShape::from_id(1));
    const Value text = str(heap.alloc_str("the text the object holds"));
    const Value number = Value::heap(ValueTag::Number, heap.push_number(0.25).id());
    Global root(heap, obj(heap.create_object(shape, std::array<Value, 3>{text, number, Value::integer(9)})));
    const size_t objects = heap.object_count();
    const size_t shapes_before = heap.shape_count();
    collect(heap);
    EXPECT_EQ(heap.object_count(), objects);
    if (moving == Moving::Shape) {
      EXPECT_EQ(heap.shape_count(), shapes_before - 3);
    }
    const OrdinaryObject o = OrdinaryObject::from_id(root.get(heap).heap_id());
    const std::span<const Value> values = heap.object_values(o);
    EXPECT_EQ(heap.string_bytes(values[0]), "the text the object holds");
    EXPECT_EQ(heap.number(HeapNumber::from_id(values[1].heap_id())), 0.25);
    EXPECT_EQ(values[2], Value::integer(9));
    const std::span<const Value> shape_keys = heap.shape_keys(heap.object(o).shape_handle());
    ASSERT_EQ(shape_keys.size(), 3u);
    EXPECT_EQ(shape_keys[0].raw(), keys[0]);
    EXPECT_EQ(heap.string_bytes(shape_keys[1]), "a property key that is a heap string");
    EXPECT_EQ(shape_keys[2].raw(), keys[2]);
  }
}

TEST(Tracing, ShapeWordsKeepTheirFlag) {
  auto marks = bits_of({0, 1, 1});
  CompactionLists lists;
  lists.lists[idx(GcKind::ObjectShape)] = CompactionList::from_bits(BitRange{0, 3}, marks);
  uint32_t flagged = 0x80000000u | 3, plain = 2, none = 0;
  sweep_shape_word(flagged, lists);
  sweep_shape_word(plain, lists);
  sweep_shape_word(none, lists);
  EXPECT_EQ(flagged, 0x80000000u | 2);
  EXPECT_EQ(plain, 1u);
  EXPECT_EQ(none, 0u);
  uint32_t broken = 0x80000000u;
  EXPECT_DEATH(sweep_shape_word(broken, lists), "object shape word without a shape handle");
  Value inline_value = *Value::try_from_str("short");
  sweep_values(inline_value, lists);
  EXPECT_EQ(inline_value, *Value::try_from_str("short"));
  Value revoker = Value::from_raw(tag_bits(ValueTag::BuiltinProxyRevokerFunction));
  EXPECT_DEATH(sweep_values(*std::make_unique<Value>(revoker), lists), "a value of a kind without records was traced");
}

TEST(PropertyKeySet, CapacityAndEquality) {
  Heap heap;
  const std::pair<uint64_t, uint32_t> capacities[] = {{0, 0}, {7, 1}, {8, 2}, {15, 4}};
  for (auto [n, groups] : capacities) EXPECT_EQ(PropertyKeySet::with_capacity(n).group_count(), groups) << n;
  PropertyKeySet set;
  uint64_t one = Value::integer(1).raw();
  uint64_t text_one = Value::try_from_str("1")->raw();
  EXPECT_TRUE(set.insert(heap, one));
  EXPECT_EQ(set.group_count(), 1u);
  EXPECT_FALSE(set.insert(heap, one));
  EXPECT_FALSE(set.contains(heap, text_one));
  EXPECT_TRUE(set.insert(heap, text_one));
  for (int i = 0; i < 100; ++i) EXPECT_TRUE(set.insert(heap, Value::integer(1000 + i).raw()));
  EXPECT_EQ(set.len(), 102u);
  for (int i = 0; i < 100; ++i) EXPECT_TRUE(set.contains(heap, Value::integer(1000 + i).raw()));
}

TEST(PropertyKeySet, RootedSetFindsMovedKeys) {
  Heap heap;
  std::vector<Symbol> dead;
  for (int i = 0; i < 40; ++i) dead.push_back(heap.create_symbol({}));
  for (int i = 0; i < 40; ++i) (void)heap.alloc_str("a dead string number " + std::to_string(i));
  std::vector<uint64_t> keys;
  for (int i = 0; i < 30; ++i) keys.push_back(sym(heap.create_symbol({})).raw());
  for (int i = 0; i < 30; ++i) keys.push_back(str(heap.alloc_str("a live key string " + std::to_string(i))).raw());
  keys.push_back(Value::integer(3).raw());
  PropertyKeySet set;
  for (uint64_t k : keys) EXPECT_TRUE(set.insert(heap, k));
  ScopedCollection rooted = ScopedCollection::scope_key_set(heap, std::move(set));
  collect(heap);
  EXPECT_EQ(heap.symbol_count(), 13u + 30u);
  EXPECT_EQ(heap.string_count(), 260u + 30u);
  for (int i = 0; i < 30; ++i) {
    EXPECT_TRUE(rooted.contains_key(heap, sym(Symbol::from_id(14 + i)).raw())) << i;
    HeapString s = heap.find_equal_string("a live key string " + std::to_string(i)).string;
    EXPECT_TRUE(rooted.contains_key(heap, str(s).raw())) << i;
  }
  EXPECT_TRUE(rooted.contains_key(heap, Value::integer(3).raw()));
  EXPECT_FALSE(rooted.insert(heap, sym(Symbol::from_id(20)).raw()));
  EXPECT_EQ(rooted.take_key_set(heap).len(), 61u);
  EXPECT_TRUE(heap.roots().collections.size() == 0);
}

TEST(Rooting, KeyListsAndObjectSlots) {
  Heap heap;
  (void)heap.create_symbol({});
  Value s = sym(heap.create_symbol({}));
  ScopedCollection keys = ScopedCollection::scope_keys(heap, {});
  keys.push_key(heap, Value::integer(1).raw());
  keys.push_key(heap, s.raw());
  collect(heap);
  EXPECT_EQ(keys.len(heap), 2u);
  EXPECT_EQ(keys.key_at(heap, 1), sym(Symbol::from_id(14)).raw());
  EXPECT_TRUE(keys.contains_list_key(heap, Value::integer(1).raw()));
  EXPECT_FALSE(keys.contains_list_key(heap, Value::try_from_str("1")->raw()));
  EXPECT_DEATH((void)keys.key_at(heap, 2), "ScopedPropertyKey read after its collection was dropped");
  const auto tag = [](ValueTag t) { return static_cast<uint8_t>(t); };
  const auto realm = static_cast<uint8_t>(RecordRootTag::Realm);
  EXPECT_EQ(object_from_heap_data({tag(ValueTag::Object), 3}), Value::heap(ValueTag::Object, 3));
  EXPECT_EQ(object_from_heap_data({tag(ValueTag::Symbol), 3}), std::nullopt);
  EXPECT_EQ(object_from_heap_data({realm, 1}), std::nullopt);
  EXPECT_EQ(from_heap_data({realm, 1}), std::nullopt);
  EXPECT_EQ(from_heap_data({kEmptyRootTag, 0}), std::nullopt);
}

TEST(Rooting, ValueListsCompareRepresentations) {
  Heap heap;
  Value a = Value::heap(ValueTag::Number, heap.push_number(0.1).id());
  Value b = Value::heap(ValueTag::Number, heap.push_number(0.1).id());
  ScopedCollection list = ScopedCollection::scope_values(heap, {a});
  EXPECT_TRUE(list.contains(heap, a));
  EXPECT_FALSE(list.contains(heap, b));
  EXPECT_EQ(list.last(heap), a);
  EXPECT_EQ(list.pop(heap), a);
  EXPECT_EQ(list.pop(heap), std::nullopt);
  EXPECT_EQ(list.last(heap), std::nullopt);
  EXPECT_TRUE(list.is_empty(heap));
}

TEST(WeakCollections, EphemeronsAndWeakRefs) {
  Heap heap;
  ObjectShape empty = ObjectShape::from_id(1);
  OrdinaryObject k1 = heap.create_object(empty, {});
  OrdinaryObject k2 = heap.create_object(empty, {});
  OrdinaryObject self_key = heap.create_object(empty, {});
  uint64_t key_words[] = {Value::try_from_str("next")->raw()};
  ObjectShape one = heap.create_shape(0, key_words, empty);
  Value self_val = obj(heap.create_object(one, std::array<Value, 1>{obj(self_key)}));
  WeakMap m1 = heap.create_weak_map();
  WeakMap m2 = heap.create_weak_map();
  // k2 is reachable only through m1's value under the live key k1.
  heap.weak_map_set(m1, obj(k1), obj(k2));
  Value leaf = str(heap.alloc_str("the value under k2"));
  heap.weak_map_set(m2, obj(k2), leaf);
  // A value that refers back to its own key keeps neither alive.
  heap.weak_map_set(m2, obj(self_key), self_val);
  WeakRef kept = heap.create_weak_ref(obj(self_key));
  WeakRef lost = heap.create_weak_ref(obj(self_key));
  Global gm1(heap, Value::heap(ValueTag::WeakMap, m1.id()));
  Global gm2(heap, Value::heap(ValueTag::WeakMap, m2.id()));
  Global gk1(heap, obj(k1));
  Global gr1(heap, Value::heap(ValueTag::WeakRef, kept.id()));
  Global gr2(heap, Value::heap(ValueTag::WeakRef, lost.id()));
  heap.clear_kept_alive();
  heap.weak_ref_deref(WeakRef::from_id(gr1.get(heap).heap_id()));
  collect(heap);
  // k1, k2, self_key (kept by the weak ref read in this job) and its value object survive.
  EXPECT_EQ(heap.object_count(), 4u);
  WeakMap n1 = WeakMap::from_id(gm1.get(heap).heap_id());
  WeakMap n2 = WeakMap::from_id(gm2.get(heap).heap_id());
  Value v2 = heap.weak_map_get(n1, gk1.get(heap));
  ASSERT_TRUE(v2.is_some());
  Value leaf_now = heap.weak_map_get(n2, v2);
  EXPECT_EQ(heap.string_bytes(leaf_now), "the value under k2");
  EXPECT_EQ(heap.weak_map(n2).size(), 2u);
  Value target = heap.weak_ref_deref(WeakRef::from_id(gr2.get(heap).heap_id()));
  EXPECT_TRUE(target.is_some());
  // An unregistered symbol key behaves like an object key.
  Symbol dead_sym = heap.create_symbol({});
  Symbol live_sym = heap.create_symbol({});
  Global gs(heap, sym(live_sym));
  heap.weak_map_set(n2, sym(dead_sym), Value::integer(1));
  heap.weak_map_set(n2, sym(live_sym), Value::integer(2));
  // Once the job ends the self-referring entry and the targets go.
  heap.clear_kept_alive();
  collect(heap);
  EXPECT_EQ(heap.object_count(), 2u);
  WeakMap m2_now = WeakMap::from_id(gm2.get(heap).heap_id());
  EXPECT_EQ(heap.weak_map(m2_now).size(), 2u);
  EXPECT_EQ(heap.symbol_count(), 14u);
  EXPECT_EQ(heap.weak_map_get(m2_now, gs.get(heap)), Value::integer(2));
  EXPECT_FALSE(heap.weak_ref_deref(WeakRef::from_id(gr1.get(heap).heap_id())).is_some());
  EXPECT_FALSE(heap.weak_ref_deref(WeakRef::from_id(gr2.get(heap).heap_id())).is_some());
}

// A map larger than one table group whose keys die and move in one collection: the survivors are
// found under their new handles (the table is rebuilt for the moved keys) and the dead are gone.
TEST(WeakCollections, ManyKeysMoveAndDie) {
  Heap heap;
  ObjectShape empty = ObjectShape::from_id(1);
  WeakMap m = heap.create_weak_map();
  std::vector<Global> kept;
  for (int i = 0; i < 200; ++i) {
    Value key = obj(heap.create_object(empty, {}));
    heap.weak_map_set(m, key, Value::integer(i));
    if (i % 3 == 1) kept.emplace_back(heap, key);
  }
  Global map(heap, Value::heap(ValueTag::WeakMap, m.id()));
  collect(heap);
  WeakMap now = WeakMap::from_id(map.get(heap).heap_id());
  EXPECT_EQ(heap.object_count(), kept.size());
  EXPECT_EQ(heap.weak_map(now).size(), kept.size());
  for (size_t j = 0; j < kept.size(); ++j) {
    EXPECT_EQ(heap.weak_map_get(now, kept[j].get(heap)), Value::integer(3 * int64_t(j) + 1)) << j;
  }
  // Setting an existing key replaces its value; a new key is added.
  heap.weak_map_set(now, kept[0].get(heap), Value::integer(-1));
  EXPECT_EQ(heap.weak_map_get(now, kept[0].get(heap)), Value::integer(-1));
  EXPECT_EQ(heap.weak_map(now).size(), kept.size());
}

}  // namespace
}  // namespace vemla
