// RegExp records: a literal's template and its clones (source, flags, lastIndex, one charge per
// program), and clones that keep their pattern text across a collection that moves both.

#include "vemla-safe/vemla_vm/ecmascript/builtins/regexp/regexp.h"

#include <gtest/gtest.h>

#include <string>

#include "vemla-safe/vemla_vm/heap/roots.h"

namespace vemla {
namespace {

Value heap_text(Heap& heap, std::string_view text) { return Value::heap(ValueTag::String, heap.alloc_str(text).id()); }

TEST(RegExpRecords, LiteralTemplateAndClones) {
  Heap heap;
  Value source = heap_text(heap, "a+b*c?d{2}");
  const uint64_t before = heap.heap_bytes();
  RegExp t = regexp::regexp_create_literal(heap, source, 0x01 | 0x10);
  const uint64_t template_cost = heap.heap_bytes() - before;
  EXPECT_EQ(template_cost, record_charge::kRegExp);
  // The first evaluation compiles the template, which is charged the program's size once; every
  // clone costs one record and shares the program.
  RegExp c1 = regexp::regexp_clone_literal(heap, t);
  RegExp c2 = regexp::regexp_clone_literal(heap, t);
  const uint64_t program = regexp::record(heap, t).charge;
  EXPECT_EQ(program, regexp::matcher(heap, t).regex->byte_size());
  EXPECT_GT(program, 0u);
  EXPECT_EQ(heap.heap_bytes() - before, 3 * record_charge::kRegExp + program);
  EXPECT_EQ(regexp::record(heap, c2).charge, program);
  EXPECT_EQ(regexp::matcher(heap, c1).regex, regexp::matcher(heap, t).regex);
  // Every evaluation is a new object over the same pattern and flags.
  EXPECT_NE(regexp::to_value(c1), regexp::to_value(c2));
  EXPECT_NE(regexp::to_value(c1), regexp::to_value(t));
  for (RegExp r : {t, c1, c2}) {
    const RegExpRecord& rec = regexp::record(heap, r);
    EXPECT_EQ(rec.source, source);
    EXPECT_EQ(rec.flags, 0x11);
    EXPECT_EQ(rec.last_index, 0u);
    EXPECT_EQ(rec.backing, 0u);
  }
  EXPECT_EQ(regexp::try_from(regexp::to_value(c2))->id(), c2.id());
  EXPECT_FALSE(regexp::try_from(source));
}

TEST(RegExpRecords, ClonesSurviveACollectionThatMovesThem) {
  Heap heap;
  // Garbage before the live records shifts every index down.
  for (int i = 0; i < 20; ++i) {
    (void)regexp::regexp_create_literal(heap, heap_text(heap, "dead pattern " + std::to_string(i)), 0);
  }
  Global live(heap, regexp::to_value(regexp::regexp_create_literal(heap, heap_text(heap, "[a-z]+ kept"), 0x02)));
  {
    GcScope gc = heap.gc_scope();
    heap_gc(heap, gc, {});
  }
  EXPECT_EQ(heap.kinds().reg_exps.size(), 1u);
  RegExp moved = *regexp::try_from(live.get(heap));
  EXPECT_EQ(moved.id(), 1u);
  const RegExpRecord& rec = regexp::record(heap, moved);
  EXPECT_EQ(heap.string_bytes(rec.source), "[a-z]+ kept");
  EXPECT_EQ(rec.flags, 0x02);
}

}  // namespace
}  // namespace vemla
