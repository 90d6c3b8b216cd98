// The realm image: the first realm of a new heap is a copy of the process's image, record for
// record what building it from the tables makes, and each copy is the heap's own.

#include <gtest/gtest.h>

#include <string>

#include "vemla-safe/vemla_vm/ecmascript/execution/execution_context.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_methods.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/realm_intrinsics.h"
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"
#include "vemla-safe/vemla_vm/heap/gc_census.h"
#include "vemla-safe/vemla_vm/heap/kind_records.h"

namespace vemla {
namespace {

// Member order matters: the agent is constructed from hooks, so hooks must be declared first. Each
// Engine has its own agent and heap, which lets a test hold two side by side.
struct Engine {
  HostHooks hooks;
  Agent agent{AgentOptions{}, hooks};
  Heap& heap() { return agent.heap(); }
};

// Dumps with the realm's context on top of the stack and pops it again, so the agent's context
// stack is left as it was found and the caller can go on creating realms.
std::string image_dump_of(Agent& agent, Realm realm) {
  agent.push_execution_context(ExecutionContext::realm_only(realm));
  std::string d = realm::dump_intrinsics(agent, realm);
  agent.pop_execution_context();
  return d;
}

// Every record the two heaps hold, compared field by field (value words, shape keys,
// attributes and transitions, accessor maps, function records, texts and their interning).
void expect_same_records(Heap& a, Heap& b) {
  // The totals come first, as non-fatal checks. The loops below stop at the shorter heap, so a
  // difference in count is reported here and not by reading past the end.
  EXPECT_EQ(count_records(a), count_records(b));
  EXPECT_EQ(a.heap_bytes(), b.heap_bytes());
  EXPECT_EQ(a.string_bytes(), b.string_bytes());
  EXPECT_EQ(a.epoch(), b.epoch());
  EXPECT_EQ(a.prototype_root_count(), b.prototype_root_count());
  EXPECT_EQ(a.accessor_map_count(), b.accessor_map_count());
  EXPECT_EQ(a.global_binding_cache().realm_mode, b.global_binding_cache().realm_mode);
  // Handles start at 1. Walking both heaps by the same id also demands the same order of creation,
  // not just the same contents.
  for (uint32_t id = 1; id <= a.shape_count() && id <= b.shape_count(); ++id) {
    const ObjectShape s = ObjectShape::from_id(id);
    EXPECT_EQ(a.shape(s).prototype, b.shape(s).prototype) << "shape " << id;
    EXPECT_EQ(a.shape(s).len, b.shape(s).len) << "shape " << id;
    EXPECT_EQ(a.shape(s).parent, b.shape(s).parent) << "shape " << id;
    EXPECT_EQ(a.find_root_shape(a.shape(s).prototype).id(), b.find_root_shape(b.shape(s).prototype).id()) << "shape " << id;
    const std::span<const Value> ka = a.shape_keys(s), kb = b.shape_keys(s);
    // The sizes must be asserted before the elements are indexed. A failed ASSERT returns from
    // this helper only; the calling test runs on.
    ASSERT_EQ(ka.size(), kb.size()) << "shape " << id;
    // Raw words are compared, so a key that is a heap handle must have the same id in both heaps.
    // The texts behind string ids are compared in the last loop.
    for (size_t i = 0; i < ka.size(); ++i) EXPECT_EQ(ka[i].raw(), kb[i].raw()) << "shape " << id << " key " << i;
    const std::span<const uint8_t> aa = a.shape_attributes(s), ab = b.shape_attributes(s);
    // The four-iterator std::equal also returns false when the lengths differ, so no size check is
    // needed before it.
    EXPECT_TRUE(std::equal(aa.begin(), aa.end(), ab.begin(), ab.end())) << "shape " << id;
    ASSERT_EQ(a.shape_transitions(s).size(), b.shape_transitions(s).size()) << "shape " << id;
    // Transitions are compared by position, so their order has to agree as well.
    for (size_t i = 0; i < a.shape_transitions(s).size(); ++i) {
      EXPECT_EQ(a.shape_transitions(s)[i].key, b.shape_transitions(s)[i].key);
      EXPECT_EQ(a.shape_transitions(s)[i].child, b.shape_transitions(s)[i].child);
      EXPECT_EQ(a.shape_transitions(s)[i].kind, b.shape_transitions(s)[i].kind);
    }
  }
  for (uint32_t id = 1; id <= a.object_count() && id <= b.object_count(); ++id) {
    const OrdinaryObject o = OrdinaryObject::from_id(id);
    EXPECT_EQ(a.object(o).shape, b.object(o).shape) << "object " << id;
    const std::span<Value> va = a.object_values(o), vb = b.object_values(o);
    ASSERT_EQ(va.size(), vb.size()) << "object " << id;
    for (size_t i = 0; i < va.size(); ++i) EXPECT_EQ(va[i].raw(), vb[i].raw()) << "object " << id << " value " << i;
    const ElementDescriptorMap* ma = a.accessors(o);
    const ElementDescriptorMap* mb = b.accessors(o);
    // Either both objects have an accessor map or neither has. The loop below is skipped unless
    // both exist.
    EXPECT_EQ(ma == nullptr, mb == nullptr) << "object " << id;
    for (uint32_t i = 0; ma && mb && i < va.size(); ++i) {
      const std::optional<ElementDescriptor> da = a.property_attributes(o, i), db = b.property_attributes(o, i);
      // Both lookups must agree on being present before either is dereferenced; after this,
      // testing da alone is enough.
      ASSERT_EQ(da.has_value(), db.has_value()) << "object " << id << " slot " << i;
      if (da) {
        EXPECT_EQ(da->kind(), db->kind()) << "object " << id << " slot " << i;
        EXPECT_EQ(da->getter_function(), db->getter_function()) << "object " << id << " slot " << i;
        EXPECT_EQ(da->setter_function(), db->setter_function()) << "object " << id << " slot " << i;
      }
    }
  }
  const KindRecords& ra = a.kinds();
  const KindRecords& rb = b.kinds();
  ASSERT_EQ(ra.builtin_functions.size(), rb.builtin_functions.size());
  for (size_t i = 0; i < ra.builtin_functions.size(); ++i) {
    const BuiltinFunctionRecord& fa = ra.builtin_functions[i];
    const BuiltinFunctionRecord& fb = rb.builtin_functions[i];
    EXPECT_EQ(fa.behaviour, fb.behaviour) << "function " << i;
    // Equal words here, plus equal texts per string id below, together show that the names are the
    // same.
    EXPECT_EQ(fa.name.raw(), fb.name.raw()) << "function " << i;
    EXPECT_EQ(fa.length, fb.length) << "function " << i;
    EXPECT_EQ(fa.realm, fb.realm) << "function " << i;
    EXPECT_EQ(fa.backing, fb.backing) << "function " << i;
  }
  ASSERT_EQ(ra.primitive_objects.size(), rb.primitive_objects.size());
  for (size_t i = 0; i < ra.primitive_objects.size(); ++i) {
    EXPECT_EQ(ra.primitive_objects[i].primitive.raw(), rb.primitive_objects[i].primitive.raw());
    EXPECT_EQ(ra.primitive_objects[i].backing, rb.primitive_objects[i].backing);
  }
  ASSERT_EQ(ra.arrays.size(), rb.arrays.size());
  // Backing objects and elements are parallel columns, so one index reads both sides of the same
  // array.
  for (size_t i = 0; i < ra.arrays.size(); ++i) {
    EXPECT_EQ(ra.arrays.backing[i], rb.arrays.backing[i]);
    EXPECT_EQ(ra.arrays.elements[i].len, rb.arrays.elements[i].len);
    EXPECT_EQ(ra.arrays.elements[i].cap, rb.arrays.elements[i].cap);
  }
  // The bases say where the realm's blocks start. The first test calls this helper again after a
  // second realm, so those of the later realm are checked too.
  ASSERT_EQ(ra.realm_bases.size(), rb.realm_bases.size());
  for (size_t i = 0; i < ra.realm_bases.size(); ++i) {
    EXPECT_EQ(ra.realm_bases[i].object_base, rb.realm_bases[i].object_base);
    EXPECT_EQ(ra.realm_bases[i].builtin_function_base, rb.realm_bases[i].builtin_function_base);
    EXPECT_EQ(ra.realm_bases[i].object_shape_base, rb.realm_bases[i].object_shape_base);
  }
  // Only the content and the lookup result are compared here, never a hash, since the hash depends
  // on the heap's own hasher.
  for (uint32_t id = 1; id <= a.string_count() && id <= b.string_count(); ++id) {
    const StringRecord& sa = a.string(HeapString::from_id(id));
    const StringRecord& sb = b.string(HeapString::from_id(id));
    EXPECT_EQ(sa.as_bytes(), sb.as_bytes()) << "string " << id;
    EXPECT_EQ(sa.form(), sb.form()) << "string " << id;
    // Interned alike, each under its own heap's hasher.
    EXPECT_EQ(a.find_equal_string(sa.as_bytes()).string.id(), b.find_equal_string(sb.as_bytes()).string.id());
  }
}

// One engine goes through create_realm, which may take the image, the other is forced to build
// from the tables; the two heaps must then be indistinguishable.
TEST(RealmImage, TheFirstRealmOfANewHeapIsRecordForRecordTheBuiltOne) {
  Engine copied, built;
  // Precondition of the image path. If a new agent already left something in its heap, both
  // engines would build from the tables and the comparison would show nothing.
  ASSERT_TRUE(copied.heap().holds_only_initial_records());
  const Realm a = realm::create_realm(copied.agent);
  const Realm b = realm::create_realm_from_tables(built.agent);
  EXPECT_EQ(a, b);
  // From here on create_realm has to build from the tables in this heap too, which the second
  // realm below relies on.
  EXPECT_FALSE(copied.heap().holds_only_initial_records());
  expect_same_records(copied.heap(), built.heap());
  // Both engines get the same calls in the same order, the dumps included, so that the second
  // comparison still starts from like heaps.
  EXPECT_EQ(image_dump_of(copied.agent, a), image_dump_of(built.agent, b));
  // A later realm in the same heap is built from the tables and lands where it would have.
  const Realm second_copied = realm::create_realm(copied.agent);
  const Realm second_built = realm::create_realm_from_tables(built.agent);
  EXPECT_EQ(second_copied, second_built);
  expect_same_records(copied.heap(), built.heap());
  // The comparison only shows that the two modes are equal; this pins the value after a second
  // realm.
  EXPECT_EQ(copied.heap().global_binding_cache().realm_mode, RealmMode::ManyRealms);
}

// Changes the first heap's realm, then creates the second heap's. The order is the point: a write
// that reached the process's image would show up in the later copy.
TEST(RealmImage, EachCopyIsItsHeapsOwn) {
  Engine first, second;
  const Realm r = realm::create_realm(first.agent);
  first.agent.push_execution_context(ExecutionContext::realm_only(r));
  const Object proto = Object::ordinary(realm_intrinsics(first.heap(), r).object_prototype());
  // A change to the first heap's %Object.prototype% and a text only that heap holds.
  const PropertyKey key = PropertyKey::from_str(first.heap(), "onlyInTheFirstHeap");
  PropertyDescriptor desc{Value::integer(7), true, std::nullopt, std::nullopt, true, true};
  // The outer star unwraps the completion, and the boolean inside says whether the definition took
  // effect. Both it and the delete are asserted, because without a real change the checks on the
  // second heap would pass for nothing.
  ASSERT_TRUE(*try_define_own_property(first.agent, proto, key, desc));
  // An addition and a removal are both tried, since a shared record could leak either one.
  ASSERT_TRUE(*try_delete(first.agent, proto, PropertyKey::from_str(first.heap(), "toString")));
  first.agent.pop_execution_context();
  const Realm r2 = realm::create_realm(second.agent);
  second.agent.push_execution_context(ExecutionContext::realm_only(r2));
  const Object proto2 = Object::ordinary(realm_intrinsics(second.heap(), r2).object_prototype());
  // Must come before the next line, where PropertyKey::from_str is given the second heap and can
  // put this very text into it.
  EXPECT_FALSE(second.heap().find_equal_string("onlyInTheFirstHeap").string);
  EXPECT_FALSE(*try_get_own_property(second.agent, proto2, PropertyKey::from_str(second.heap(), "onlyInTheFirstHeap")));
  // toString was deleted in the first heap only, so it must still be found here.
  EXPECT_TRUE(*try_get_own_property(second.agent, proto2, PropertyKey::from_str(second.heap(), "toString")));
  second.agent.pop_execution_context();
  // The hashers differ, yet each heap finds the realm's texts in its own table.
  EXPECT_NE(first.heap().text_hasher().x(), second.heap().text_hasher().x());
  // Starts just after the builtin strings, so the walk covers the texts added to this heap since
  // it was new.
  for (uint32_t id = kBuiltinStringCount + 1; id <= second.heap().string_count(); ++id) {
    const std::string_view text = second.heap().string(HeapString::from_id(id)).as_bytes();
    // The lookup has to return the very id the text was read from. If a text were stored twice,
    // one of the two ids would fail here.
    EXPECT_EQ(second.heap().find_equal_string(text).string.id(), id) << text;
  }
}

// A string made beforehand takes the next string id, so the realm's own texts land one higher than
// in a new heap. A record-for-record copy would carry the wrong handles, which is why the tables
// must be used.
TEST(RealmImage, AHeapThatHoldsAnythingBuildsItsRealmFromTheTables) {
  Engine engine, reference;
  (void)String::from_str(engine.heap(), "a string made before the realm");
  (void)String::from_str(reference.heap(), "a string made before the realm");
  // Confirms that the string really counts as a record; otherwise create_realm could still take
  // the image and this test would repeat the first one.
  ASSERT_FALSE(engine.heap().holds_only_initial_records());
  const Realm a = realm::create_realm(engine.agent);
  const Realm b = realm::create_realm_from_tables(reference.agent);
  EXPECT_EQ(a, b);
  // The reference heap was given the same string first, so equal records mean that create_realm
  // took the leftover content into account just as the table build does.
  expect_same_records(engine.heap(), reference.heap());
}

}  // namespace
}  // namespace vemla
