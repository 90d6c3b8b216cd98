// Attributes, accessors, private elements, caches and long chains of the ordinary methods.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/ordinary_object.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/shape/shape.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

namespace vemla::ordinary {
namespace {

PropertyKey key(Heap& heap, std::string_view t) { return PropertyKey::from_str(heap, t); }
OrdinaryObject make(Heap& heap, std::optional<OrdinaryObject> p = std::nullopt) { return *create_object(heap, p, {}); }
// Stand-ins for functions: the ordinary methods only hand them back.
Value fn(OrdinaryObject o) { return Value::heap(ValueTag::Object, o.id()); }

TEST(OrdinaryProperties, ReadOnlyAndAccessors) {
  Heap heap;
  OrdinaryObject o = make(heap);
  OrdinaryObject getter = make(heap);
  PropertyKey x = key(heap, "x"), y = key(heap, "y");
  PropertyDescriptor ro;
  ro.value = Value::integer(1);
  ro.writable = false;
  ASSERT_TRUE(*define_own_property(heap, o, x, ro));
  EXPECT_FALSE(set(heap, o, x, Value::integer(2), o)->success);
  EXPECT_EQ(get(heap, o, x).value, Value::integer(1));
  // Not configurable: no delete, no change to an accessor, no other value; the same value is fine.
  EXPECT_FALSE(*delete_property(heap, o, x));
  PropertyDescriptor acc;
  acc.get = fn(getter);
  EXPECT_FALSE(*define_own_property(heap, o, x, acc));
  PropertyDescriptor other;
  other.value = Value::integer(3);
  EXPECT_FALSE(*define_own_property(heap, o, x, other));
  EXPECT_TRUE(*define_own_property(heap, o, x, ro));
  // An accessor hands its getter back; without a setter a write fails.
  acc.configurable = true;
  ASSERT_TRUE(*define_own_property(heap, o, y, acc));
  GetResult g = get(heap, o, y);
  ASSERT_TRUE(g.getter.has_value());
  EXPECT_EQ(*g.getter, fn(getter));
  EXPECT_FALSE(set(heap, o, y, Value::integer(1), o)->success);
  auto d = *get_own_property(heap, o, y);
  EXPECT_TRUE(d.set->is_undefined());
  EXPECT_FALSE(*d.enumerable);
  // An inherited read-only property blocks a write to the receiver too.
  OrdinaryObject child = make(heap, o);
  EXPECT_FALSE(set(heap, child, x, Value::integer(5), child)->success);
  EXPECT_FALSE(get_own_property(heap, child, x).has_value());
  // Deleting a configurable accessor drops its descriptor; a later key keeps its attributes.
  PropertyKey z = key(heap, "z");
  PropertyDescriptor hidden;
  hidden.value = Value::integer(9);
  hidden.writable = true;
  hidden.configurable = true;
  ASSERT_TRUE(*define_own_property(heap, o, z, hidden));
  EXPECT_TRUE(*delete_property(heap, o, y));
  auto dz = *get_own_property(heap, o, z);
  EXPECT_FALSE(*dz.enumerable);
  EXPECT_EQ(*dz.value, Value::integer(9));
}

TEST(OrdinaryProperties, CachedWriteRespectsAttributeChanges) {
  Heap heap;
  OrdinaryObject global = make(heap);
  PropertyKey x = key(heap, "x");
  PropertyLookupCache cache = PropertyLookupCache::get_or_create(heap, x);
  ASSERT_TRUE(*create_data_property(heap, global, x, Value::integer(1)));
  EXPECT_TRUE(set(heap, global, x, Value::integer(2), global, cache)->success);
  EXPECT_EQ(get(heap, global, x, cache).value, Value::integer(2));
  ASSERT_TRUE(cache.find(heap, heap.object(global).shape).has_value());
  uint64_t epoch = heap.epoch();
  PropertyDescriptor freeze;
  freeze.writable = false;
  ASSERT_TRUE(*define_own_property(heap, global, x, freeze));
  EXPECT_GT(heap.epoch(), epoch);
  EXPECT_FALSE(set(heap, global, x, Value::integer(3), global, cache)->success);
  EXPECT_EQ(get(heap, global, x, cache).value, Value::integer(2));
}

// A data descriptor with every field given.
PropertyDescriptor data(Value v, bool writable, bool enumerable, bool configurable) {
  return PropertyDescriptor{v, writable, std::nullopt, std::nullopt, enumerable, configurable};
}
// (writable, enumerable, configurable) of an own data property.
std::tuple<bool, bool, bool> attributes(Heap& heap, OrdinaryObject o, PropertyKey k) {
  PropertyDescriptor d = *get_own_property(heap, o, k);
  return {d.writable.value_or(false), *d.enumerable, *d.configurable};
}

TEST(OrdinaryProperties, AttributesLiveInSharedShapes) {
  Heap heap;
  PropertyKey a = key(heap, "a"), b = key(heap, "b"), c = key(heap, "c");
  auto build = [&] {
    const Entry entries[] = {{a, Value::integer(1)}, {b, Value::integer(2)}, {c, Value::integer(3)}};
    return *create_object(heap, std::nullopt, entries);
  };
  OrdinaryObject x = build(), y = build();
  // Objects whose attributes change alike keep sharing a shape, and need no map of their own.
  for (OrdinaryObject o : {x, y}) ASSERT_TRUE(*define_own_property(heap, o, b, data(Value::integer(2), true, false, true)));
  EXPECT_EQ(heap.object(x).shape, heap.object(y).shape);
  EXPECT_FALSE(shape::is_unique(heap, heap.object(x).shape_handle()));
  EXPECT_EQ(heap.accessor_map_count(), 0u);
  EXPECT_EQ(attributes(heap, x, b), std::make_tuple(true, false, true));
  EXPECT_EQ(attributes(heap, x, a), std::make_tuple(true, true, true));
  // Back to plain: the shape of objects that never changed.
  OrdinaryObject z = build();
  ASSERT_TRUE(*define_own_property(heap, y, b, data(Value::integer(2), true, true, true)));
  EXPECT_EQ(heap.object(y).shape, heap.object(z).shape);
  // Frozen alike, shared alike; a frozen object's keys keep their values and order.
  for (OrdinaryObject o : {x, z}) {
    prevent_extensions(heap, o);
    ASSERT_TRUE(*fix_own_properties(heap, o, true, [] { return true; }));
  }
  EXPECT_TRUE(*own_properties_fixed(heap, z, true, [] { return true; }));
  EXPECT_FALSE(*own_properties_fixed(heap, y, false, [] { return true; }));
  EXPECT_EQ(attributes(heap, x, b), std::make_tuple(false, false, false));
  EXPECT_EQ(attributes(heap, z, b), std::make_tuple(false, true, false));
  EXPECT_NE(heap.object(x).shape, heap.object(z).shape);  // b's enumerability differs
  EXPECT_EQ(get(heap, z, c).value, Value::integer(3));
  EXPECT_FALSE(set(heap, z, c, Value::integer(4), z)->success);
  EXPECT_FALSE(*delete_property(heap, z, a));
  // Deletion and a new prototype keep the other keys' attributes.
  OrdinaryObject w = build();
  ASSERT_TRUE(*define_own_property(heap, w, a, data(Value::integer(1), false, true, true)));
  ASSERT_TRUE(*define_own_property(heap, w, c, data(Value::integer(3), true, false, true)));
  ASSERT_TRUE(*delete_property(heap, w, b));
  EXPECT_EQ(attributes(heap, w, a), std::make_tuple(false, true, true));
  EXPECT_EQ(attributes(heap, w, c), std::make_tuple(true, false, true));
  OrdinaryObject p = make(heap);
  ASSERT_TRUE(*set_prototype_of(heap, w, p));
  EXPECT_EQ(attributes(heap, w, a), std::make_tuple(false, true, true));
  EXPECT_EQ(attributes(heap, w, c), std::make_tuple(true, false, true));
  ASSERT_TRUE(*delete_property(heap, w, a));
  EXPECT_EQ(attributes(heap, w, c), std::make_tuple(true, false, true));
  // An accessor's functions are the only per-object record.
  OrdinaryObject g = make(heap);
  PropertyDescriptor acc;
  acc.get = fn(g);
  acc.configurable = true;
  ASSERT_TRUE(*define_own_property(heap, w, a, acc));
  EXPECT_EQ(heap.accessor_map_count(), 1u);
  EXPECT_EQ(*get(heap, w, a).getter, fn(g));
  ASSERT_TRUE(*delete_property(heap, w, c));
  EXPECT_EQ(*get(heap, w, a).getter, fn(g));
  ASSERT_TRUE(*delete_property(heap, w, a));
  EXPECT_EQ(heap.accessor_map_count(), 0u);
}

TEST(OrdinaryProperties, LargeObjectsTakeAttributesInTheirOwnShape) {
  Heap heap;
  OrdinaryObject big = make(heap), twin = make(heap);
  constexpr int kKeys = 100;
  for (OrdinaryObject o : {big, twin}) {
    for (int i = 0; i < kKeys; ++i) ASSERT_TRUE(*create_data_property(heap, o, *PropertyKey::try_from(-1 - i), Value::integer(i)));
  }
  EXPECT_EQ(heap.object(big).shape, heap.object(twin).shape);
  PropertyKey first = *PropertyKey::try_from(-1), last = *PropertyKey::try_from(-kKeys);
  ASSERT_TRUE(*define_own_property(heap, big, first, data(Value::integer(0), true, false, true)));
  EXPECT_TRUE(shape::is_unique(heap, heap.object(big).shape_handle()));
  EXPECT_FALSE(shape::is_unique(heap, heap.object(twin).shape_handle()));
  EXPECT_EQ(attributes(heap, big, first), std::make_tuple(true, false, true));
  EXPECT_EQ(attributes(heap, twin, first), std::make_tuple(true, true, true));
  // A key with attributes past the limit of tree shapes.
  PropertyKey extra = key(heap, "extra");
  ASSERT_TRUE(*define_own_property(heap, twin, extra, data(Value::integer(7), false, false, false)));
  EXPECT_TRUE(shape::is_unique(heap, heap.object(twin).shape_handle()));
  EXPECT_EQ(attributes(heap, twin, extra), std::make_tuple(false, false, false));
  EXPECT_EQ(attributes(heap, twin, last), std::make_tuple(true, true, true));
  // Frozen in place; a delete of an early key shifts the later attributes.
  ASSERT_TRUE(*delete_property(heap, big, *PropertyKey::try_from(-2)));
  EXPECT_EQ(attributes(heap, big, first), std::make_tuple(true, false, true));
  EXPECT_EQ(attributes(heap, big, *PropertyKey::try_from(-3)), std::make_tuple(true, true, true));
  ASSERT_TRUE(*fix_own_properties(heap, big, true, [] { return true; }));
  EXPECT_EQ(attributes(heap, big, last), std::make_tuple(false, true, false));
  EXPECT_TRUE(*own_properties_fixed(heap, big, true, [] { return true; }));
}

TEST(OrdinaryProperties, CachedAccessOfSharedShapesSeesAttributes) {
  Heap heap;
  PropertyKey x = key(heap, "x");
  PropertyLookupCache cache = PropertyLookupCache::get_or_create(heap, x);
  const Entry entries[] = {{x, Value::integer(1)}};
  OrdinaryObject o1 = *create_object(heap, std::nullopt, entries);
  OrdinaryObject o2 = *create_object(heap, std::nullopt, entries);
  OrdinaryObject o3 = *create_object(heap, std::nullopt, entries);
  ASSERT_TRUE(set(heap, o1, x, Value::integer(2), o1, cache)->success);
  ASSERT_TRUE(cache.find(heap, heap.object(o1).shape).has_value());
  // A read-only x: the cached store must not write it.
  ASSERT_TRUE(*define_own_property(heap, o2, x, data(Value::integer(1), false, true, true)));
  EXPECT_FALSE(set(heap, o2, x, Value::integer(3), o2, cache)->success);
  EXPECT_EQ(get(heap, o2, x, cache).value, Value::integer(1));
  EXPECT_TRUE(set(heap, o1, x, Value::integer(4), o1, cache)->success);
  // An accessor x: the cached read hands the getter back.
  OrdinaryObject g = make(heap);
  PropertyDescriptor acc;
  acc.get = fn(g);
  ASSERT_TRUE(*define_own_property(heap, o3, x, acc));
  (void)get(heap, o3, x, cache);
  GetResult r = get(heap, o3, x, cache);
  ASSERT_TRUE(r.getter.has_value());
  EXPECT_EQ(*r.getter, fn(g));
  EXPECT_EQ(get(heap, o1, x, cache).value, Value::integer(4));
}

TEST(OrdinaryProperties, CacheEntriesFollowPrototypeChanges) {
  Heap heap;
  GcScope gc = heap.gc_scope();
  OrdinaryObject p = make(heap);
  OrdinaryObject o = make(heap, p);
  PropertyKey x = key(heap, "x");
  PropertyLookupCache cache = PropertyLookupCache::get_or_create(heap, x);
  EXPECT_TRUE(shape::is_unique(heap, heap.object(p).shape_handle()));
  // Missing, then found on the prototype after it gains the key in place.
  EXPECT_EQ(get(heap, o, x, cache).value, Value::undefined());
  EXPECT_EQ(cache.find(heap, heap.object(o).shape)->where, PropertyLookupCache::Found::Where::Missing);
  uint32_t p_word = heap.object(p).shape;
  ASSERT_TRUE(*create_data_property(heap, p, x, Value::integer(1)));
  EXPECT_EQ(heap.object(p).shape, p_word);
  auto f = cache.find(heap, heap.object(o).shape);
  ASSERT_TRUE(f.has_value());
  EXPECT_EQ(f->where, PropertyLookupCache::Found::Where::Holder);
  EXPECT_EQ(get(heap, o, x, cache).value, Value::integer(1));
  // Deleting from the unique prototype frees the holder entry.
  ASSERT_TRUE(*delete_property(heap, p, x));
  EXPECT_FALSE(cache.find(heap, heap.object(o).shape).has_value());
  EXPECT_EQ(get(heap, o, x, cache).value, Value::undefined());
  // A prototype change of the unique prototype: to Q holding x, then to null.
  const Entry qe[] = {{x, Value::integer(7)}};
  OrdinaryObject q = *create_object(heap, std::nullopt, qe);
  ASSERT_TRUE(*set_prototype_of(heap, p, q));
  EXPECT_EQ(get(heap, o, x, cache).value, Value::integer(7));
  ASSERT_TRUE(*set_prototype_of(heap, p, std::nullopt));
  EXPECT_EQ(get(heap, o, x, cache).value, Value::undefined());
  // Offsets past 8191 are never cached.
  OrdinaryObject big = make(heap);
  for (int i = 0; i < 8200; ++i) ASSERT_TRUE(*create_data_property(heap, big, *PropertyKey::try_from(-1 - i), Value::integer(i)));
  PropertyKey last = *PropertyKey::try_from(-8200);
  PropertyLookupCache c2 = PropertyLookupCache::get_or_create(heap, last);
  EXPECT_EQ(get(heap, big, last, c2).value, Value::integer(8199));
  EXPECT_FALSE(c2.find(heap, heap.object(big).shape).has_value());
  // A collection empties the front cache; the key table still finds the cache.
  Global keep(heap, Value::heap(ValueTag::Object, o.id()));
  heap_gc(heap, gc, {});
  EXPECT_EQ(PropertyLookupCache::get(heap, x), cache);
}

TEST(OrdinaryProperties, CachesCapTheirRecords) {
  Heap heap;
  PropertyKey x = key(heap, "x");
  PropertyLookupCache cache = PropertyLookupCache::get_or_create(heap, x);
  // 1000 objects of distinct shapes (distinct first keys) read x: at most 32 records.
  for (int i = 0; i < 1000; ++i) {
    OrdinaryObject o = make(heap);
    ASSERT_TRUE(*create_data_property(heap, o, *PropertyKey::try_from(i), Value::integer(i)));
    ASSERT_TRUE(*create_data_property(heap, o, x, Value::integer(i)));
    ASSERT_EQ(get(heap, o, x, cache).value, Value::integer(i));
    ASSERT_EQ(get(heap, o, x, cache).value, Value::integer(i));
  }
  EXPECT_EQ(cache.record_count(heap), kMaxCacheRecords);
}

// A computed read's cache is made for an inline-text key read so twice in a row (not for one read
// once, nor while another key took its slot between), and no more once the records reach the cap.
TEST(OrdinaryProperties, RepeatedKeyedReadsMakeTheirCache) {
  Heap heap;
  PropertyKey a = key(heap, "alpha"), b = key(heap, "beta");
  EXPECT_FALSE(PropertyLookupCache::get_for_repeated_read(heap, a));
  EXPECT_FALSE(PropertyLookupCache::get(heap, a));
  const PropertyLookupCache made = PropertyLookupCache::get_for_repeated_read(heap, a);
  ASSERT_TRUE(made);
  EXPECT_EQ(PropertyLookupCache::get(heap, a), made);
  EXPECT_EQ(PropertyLookupCache::get_for_repeated_read(heap, a), made);
  // Keys read once each (a dictionary's) make no records.
  const size_t records = heap.lookup_caches().records.size();
  for (int i = 0; i < 500; ++i) {
    EXPECT_FALSE(PropertyLookupCache::get_for_repeated_read(heap, key(heap, "k" + std::to_string(i))));
  }
  EXPECT_EQ(heap.lookup_caches().records.size(), records);
  // At the cap a key read again stays without a cache.
  for (size_t i = 0; heap.lookup_caches().records.size() < PropertyLookupCache::kMaxRepeatedKeyRecords; ++i) {
    PropertyLookupCache::get_or_create(heap, key(heap, "c" + std::to_string(i)));
  }
  EXPECT_FALSE(PropertyLookupCache::get_for_repeated_read(heap, b));
  EXPECT_FALSE(PropertyLookupCache::get_for_repeated_read(heap, b));
  EXPECT_FALSE(PropertyLookupCache::get(heap, b));
}

TEST(OrdinaryProperties, KeyIndexOfLargeShapes) {
  Heap heap;
  // 31 keys scan, 32 use the index; objects of 40 and 50 keys built alike share one key array.
  OrdinaryObject a = make(heap);
  OrdinaryObject b = make(heap);
  for (int i = 0; i < 50; ++i) {
    PropertyKey k = key(heap, "key" + std::to_string(i));
    if (i < 40) { ASSERT_TRUE(*create_data_property(heap, a, k, Value::integer(i))); }
    ASSERT_TRUE(*create_data_property(heap, b, k, Value::integer(i)));
    if (i == 30 || i == 31) { EXPECT_EQ(get(heap, b, k).value, Value::integer(i)); }
  }
  const ObjectShapeRecord& sa = heap.shape(heap.object(a).shape_handle());
  const ObjectShapeRecord& sb = heap.shape(heap.object(b).shape_handle());
  EXPECT_EQ(sa.keys, sb.keys);
  EXPECT_EQ(sa.keys_cap, sb.keys_cap);
  EXPECT_EQ(get(heap, b, key(heap, "key45")).value, Value::integer(45));
  // The 40-key shape does not see the keys past its length through the shared index.
  EXPECT_FALSE(find_own_offset(heap, a, key(heap, "key45")).has_value());
  EXPECT_EQ(get(heap, a, key(heap, "key39")).value, Value::integer(39));
  // A unique shape of 40 keys loses key5 in place: the keys behind it answer smaller offsets.
  OrdinaryObject c = make(heap);
  for (int i = 0; i < 40; ++i) ASSERT_TRUE(*create_data_property(heap, c, key(heap, "key" + std::to_string(i)), Value::integer(i)));
  ASSERT_TRUE(shape::make_shape_unique(heap, c));
  EXPECT_EQ(*find_own_offset(heap, c, key(heap, "key39")), 39u);
  ASSERT_TRUE(*delete_property(heap, c, key(heap, "key5")));
  EXPECT_EQ(*find_own_offset(heap, c, key(heap, "key39")), 38u);
  EXPECT_EQ(get(heap, c, key(heap, "key6")).value, Value::integer(6));
  EXPECT_FALSE(find_own_offset(heap, c, key(heap, "key5")).has_value());
  // After a collection (key arrays renumbered) the first lookups rebuild the index.
  GcScope gc = heap.gc_scope();
  Global keep_b(heap, Value::heap(ValueTag::Object, b.id()));
  Global keep_c(heap, Value::heap(ValueTag::Object, c.id()));
  heap_gc(heap, gc, {});
  b = OrdinaryObject::from_id(keep_b.get(heap).heap_id());
  c = OrdinaryObject::from_id(keep_c.get(heap).heap_id());
  EXPECT_EQ(heap.key_index().entry_count(), 0u);
  EXPECT_EQ(get(heap, b, key(heap, "key49")).value, Value::integer(49));
  EXPECT_EQ(get(heap, c, key(heap, "key39")).value, Value::integer(39));
  EXPECT_EQ(*find_own_offset(heap, c, key(heap, "key39")), 38u);
}

TEST(OrdinaryProperties, PrivateElements) {
  Heap heap;
  OrdinaryObject method = make(heap);
  OrdinaryObject a = make(heap);
  OrdinaryObject b = make(heap);
  PropertyKey pub = key(heap, "pub");
  ASSERT_TRUE(*create_data_property(heap, b, pub, Value::integer(1)));
  const PrivateElement batch[] = {{PrivateElementKind::Field, PropertyKey::private_name(1), {}, {}},
                                  {PrivateElementKind::Method, PropertyKey::private_name(2), fn(method), {}}};
  ASSERT_TRUE(*add_private_elements(heap, a, batch));
  ASSERT_TRUE(*add_private_elements(heap, b, batch));
  // A fresh instance takes the names at 0..n-1; one with public keys gets them in front.
  EXPECT_EQ(*find_own_offset(heap, a, PropertyKey::private_name(2)), 1u);
  EXPECT_EQ(*find_own_offset(heap, b, pub), 2u);
  EXPECT_EQ(get(heap, b, pub).value, Value::integer(1));
  EXPECT_TRUE(own_property_keys(heap, b).size() == 1);
  // A field is empty until written; a method is read-only; twice is refused.
  EXPECT_EQ(private_get(heap, a, PropertyKey::private_name(1))->value, Value::undefined());
  EXPECT_TRUE(private_set(heap, a, PropertyKey::private_name(1), Value::integer(5))->success);
  EXPECT_EQ(private_get(heap, a, PropertyKey::private_name(1))->value, Value::integer(5));
  EXPECT_FALSE(private_set(heap, a, PropertyKey::private_name(2), Value::integer(5))->success);
  EXPECT_EQ(private_get(heap, a, PropertyKey::private_name(2))->value, fn(method));
  EXPECT_FALSE(*add_private_elements(heap, a, batch));
  EXPECT_FALSE(private_get(heap, a, PropertyKey::private_name(3)).has_value());
  // A second batch goes after the first; non-extensible objects take it too.
  prevent_extensions(heap, b);
  const PrivateElement second[] = {{PrivateElementKind::Field, PropertyKey::private_name(3), {}, {}}};
  ASSERT_TRUE(*add_private_elements(heap, b, second));
  EXPECT_EQ(*find_own_offset(heap, b, PropertyKey::private_name(3)), 2u);
  EXPECT_EQ(*find_own_offset(heap, b, pub), 3u);
  EXPECT_FALSE(is_extensible(heap, b));
  // Instances of one class share the shape.
  OrdinaryObject c = make(heap);
  ASSERT_TRUE(*add_private_elements(heap, c, batch));
  EXPECT_EQ(heap.object(c).shape, heap.object(a).shape);
}

TEST(OrdinaryProperties, DeletionShapes) {
  Heap heap;
  PropertyKey a = key(heap, "a"), b = key(heap, "b"), c = key(heap, "c"), d = key(heap, "d");
  const Entry abcd[] = {{a, Value::integer(1)}, {b, Value::integer(2)}, {c, Value::integer(3)}, {d, Value::integer(4)}};
  OrdinaryObject o1 = *create_object(heap, std::nullopt, abcd);
  OrdinaryObject o2 = *create_object(heap, std::nullopt, abcd);
  size_t before = heap.shape_count();
  ASSERT_TRUE(*delete_property(heap, o1, b));
  size_t made = heap.shape_count() - before;
  EXPECT_EQ(made, 2u);  // {a, c} and {a, c, d}
  ASSERT_TRUE(*delete_property(heap, o2, b));
  EXPECT_EQ(heap.shape_count() - before, made);  // found again
  EXPECT_EQ(heap.object(o1).shape, heap.object(o2).shape);
  EXPECT_EQ(get(heap, o2, d).value, Value::integer(4));
  // Three keys (E2) minus one moves the values to E1.
  const Entry abc[] = {{a, Value::integer(1)}, {b, Value::integer(2)}, {c, Value::integer(3)}};
  OrdinaryObject o3 = *create_object(heap, std::nullopt, abc);
  EXPECT_EQ(heap.shape(heap.object(o3).shape_handle()).values_cap, ElementArrayKey::E2);
  ASSERT_TRUE(*delete_property(heap, o3, a));
  EXPECT_EQ(heap.shape(heap.object(o3).shape_handle()).values_cap, ElementArrayKey::E1);
  EXPECT_EQ(get(heap, o3, c).value, Value::integer(3));
}

// Deleting the last-added key steps back to the parent shape: the object then shares the shape of
// one built without the key, whether its values keep their class or move to a smaller one, and the
// vacated slot reads as absent when the key comes back as an accessor-free plain property.
TEST(OrdinaryProperties, LastKeyDeletesStepBackToTheParent) {
  Heap heap;
  std::vector<PropertyKey> keys;
  for (int i = 0; i < 20; ++i) keys.push_back(key(heap, "k" + std::to_string(i)));
  for (uint32_t n : {1u, 2u, 3u, 4u, 5u, 8u, 9u, 16u, 17u, 20u}) {
    OrdinaryObject full = make(heap);
    OrdinaryObject shorter = make(heap);
    for (uint32_t i = 0; i < n; ++i) ASSERT_TRUE(*create_data_property(heap, full, keys[i], Value::integer(i)));
    for (uint32_t i = 0; i + 1 < n; ++i) ASSERT_TRUE(*create_data_property(heap, shorter, keys[i], Value::integer(i)));
    size_t shapes = heap.shape_count();
    ASSERT_TRUE(*delete_property(heap, full, keys[n - 1])) << n;
    EXPECT_EQ(heap.shape_count(), shapes) << n;  // no shape made
    EXPECT_EQ(heap.object(full).shape, heap.object(shorter).shape) << n;
    EXPECT_EQ(heap.object_values(full).size(), n - 1) << n;
    for (uint32_t i = 0; i + 1 < n; ++i) EXPECT_EQ(get(heap, full, keys[i]).value, Value::integer(i)) << n;
    EXPECT_FALSE(get_own_property(heap, full, keys[n - 1])) << n;
    // Back again, as a plain property with a new value.
    ASSERT_TRUE(*create_data_property(heap, full, keys[n - 1], Value::integer(100)));
    EXPECT_EQ(get(heap, full, keys[n - 1]).value, Value::integer(100)) << n;
  }
  // A last key with attributes leaves none behind for the key that takes its slot.
  OrdinaryObject o = make(heap);
  ASSERT_TRUE(*create_data_property(heap, o, keys[0], Value::integer(0)));
  PropertyDescriptor hidden;
  hidden.value = Value::integer(1);
  hidden.writable = false;
  hidden.enumerable = false;
  hidden.configurable = true;
  ASSERT_TRUE(*define_own_property(heap, o, keys[1], hidden));
  ASSERT_TRUE(*delete_property(heap, o, keys[1]));
  ASSERT_TRUE(*create_data_property(heap, o, keys[2], Value::integer(2)));
  auto d = get_own_property(heap, o, keys[2]);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->writable, std::optional<bool>(true));
  EXPECT_EQ(d->enumerable, std::optional<bool>(true));
  EXPECT_EQ(d->configurable, std::optional<bool>(true));
}

TEST(OrdinaryProperties, DeadPrototypeCyclesAreCollected) {
  Heap heap;
  GcScope gc = heap.gc_scope();
  {
    OrdinaryObject p = make(heap);
    OrdinaryObject o = make(heap, p);
    ASSERT_TRUE(*create_data_property(heap, p, key(heap, "self"), Value::heap(ValueTag::Object, o.id())));
  }
  EXPECT_EQ(heap.prototype_root_count(), 1u);
  heap_gc(heap, gc, {});
  EXPECT_EQ(heap.prototype_root_count(), 0u);
  EXPECT_EQ(heap.object_count(), 0u);
  EXPECT_EQ(heap.shape_count(), 1u);
}

TEST(OrdinaryProperties, RecentTransitionsAndTheNotExtensibleBit) {
  Heap heap;
  GcScope gc = heap.gc_scope();
  PropertyKey a = key(heap, "a"), b = key(heap, "b");
  OrdinaryObject first = make(heap);
  ASSERT_TRUE(*create_data_property(heap, first, a, Value::integer(1)));
  Global keep(heap, Value::heap(ValueTag::Object, first.id()));
  // A collection makes the recent-transition cache stale: the list answers and refills it.
  heap_gc(heap, gc, {});
  EXPECT_NE(heap.shape_memos().recent_gc_count, heap.gc_count());
  OrdinaryObject second = make(heap);
  ASSERT_TRUE(*create_data_property(heap, second, a, Value::integer(2)));
  EXPECT_EQ(heap.shape_memos().recent_gc_count, heap.gc_count());
  first = OrdinaryObject::from_id(keep.get(heap).heap_id());
  EXPECT_EQ(heap.object(second).shape, heap.object(first).shape);
  // Adding the same key again from one parent gives the same child.
  size_t shapes = heap.shape_count();
  OrdinaryObject third = make(heap);
  ASSERT_TRUE(*create_data_property(heap, third, a, Value::integer(3)));
  EXPECT_EQ(heap.shape_count(), shapes);
  // A not-extensible object keeps bit 31 through a delete and private additions.
  ASSERT_TRUE(*create_data_property(heap, third, b, Value::integer(3)));
  prevent_extensions(heap, third);
  ASSERT_TRUE(*delete_property(heap, third, a));
  EXPECT_NE(heap.object(third).shape & kShapeWordFlag, 0u);
  const PrivateElement field[] = {{PrivateElementKind::Field, PropertyKey::private_name(1), {}, {}}};
  ASSERT_TRUE(*add_private_elements(heap, third, field));
  EXPECT_NE(heap.object(third).shape & kShapeWordFlag, 0u);
  EXPECT_EQ(get(heap, third, b).value, Value::integer(3));
}

// Objects built alike repeat the first one's transitions through the recent-transition memo:
// same shapes, every value in place across the values classes' boundaries (2, 4, 8, 16), and a
// collection in between (a stale memo) changes nothing.
TEST(OrdinaryProperties, ObjectsBuiltAlikeRepeatTransitions) {
  Heap heap;
  GcScope gc = heap.gc_scope();
  constexpr int kKeys = 20;
  std::vector<PropertyKey> keys;
  for (int i = 0; i < kKeys; ++i) keys.push_back(key(heap, "k" + std::to_string(i)));
  auto build = [&](int base) {
    OrdinaryObject o = make(heap);
    for (int i = 0; i < kKeys; ++i) {
      EXPECT_TRUE(add_absent_data_property(heap, o, keys[i], Value::integer(base + i)));
    }
    return o;
  };
  OrdinaryObject first = build(0);
  Global keep(heap, Value::heap(ValueTag::Object, first.id()));
  size_t shapes = heap.shape_count();
  for (int round = 0; round < 3; ++round) {
    if (round == 2) heap_gc(heap, gc, {});
    first = OrdinaryObject::from_id(keep.get(heap).heap_id());
    OrdinaryObject other = build(100 * (round + 1));
    EXPECT_EQ(heap.shape_count(), shapes) << round;
    EXPECT_EQ(heap.object(other).shape, heap.object(first).shape) << round;
    for (int i = 0; i < kKeys; ++i) {
      EXPECT_EQ(get(heap, other, keys[i]).value, Value::integer(100 * (round + 1) + i)) << round << " " << i;
      EXPECT_EQ(get(heap, first, keys[i]).value, Value::integer(i)) << round << " " << i;
    }
  }
  // A non-extensible object of a remembered shape takes no property.
  OrdinaryObject closed = make(heap);
  ASSERT_TRUE(add_absent_data_property(heap, closed, keys[0], Value::integer(1)));
  prevent_extensions(heap, closed);
  EXPECT_FALSE(*create_data_property(heap, closed, keys[1], Value::integer(2)));
  EXPECT_FALSE(find_own_offset(heap, closed, keys[1]));
}

// A transition seen once (from the shape after `before` keys to the shape after `before + added`)
// taken again by another object: only an object of exactly the first shape with room in its
// values class takes it, ending with the same keys, values and shape as the general appends give.
TEST(OrdinaryProperties, AppendAlongTransition) {
  Heap heap;
  std::vector<PropertyKey> keys;
  for (int i = 0; i < 10; ++i) keys.push_back(key(heap, "t" + std::to_string(i)));
  auto build = [&](int count, int base) {
    OrdinaryObject o = make(heap);
    for (int i = 0; i < count; ++i) EXPECT_TRUE(add_absent_data_property(heap, o, keys[i], Value::integer(base + i)));
    return o;
  };
  struct Case {
    const char* name;
    int before;
    int added;
    int other_before;  // the keys the object taking the transition has
    bool closed;       // that object made non-extensible first
    bool taken;
  };
  const Case cases[] = {
      {"one into a class with room", 1, 1, 1, false, true},
      {"three filling a class", 5, 3, 5, false, true},
      {"into the next class", 2, 3, 2, false, false},
      {"from no values", 0, 1, 0, false, false},
      {"another shape", 1, 1, 2, false, false},
      {"not extensible", 1, 1, 1, true, false},
  };
  for (const Case& c : cases) {
    const OrdinaryObject seen = build(c.before, 0);
    const uint32_t from = heap.object(seen).shape;
    for (int i = 0; i < c.added; ++i) ASSERT_TRUE(add_absent_data_property(heap, seen, keys[c.before + i], Value::integer(10 + i)));
    const uint32_t to = heap.object(seen).shape;
    const OrdinaryObject other = build(c.other_before, 100);
    if (c.closed) prevent_extensions(heap, other);
    const uint32_t other_shape = heap.object(other).shape;
    std::vector<Value> values;
    for (int i = 0; i < c.added; ++i) values.push_back(Value::integer(20 + i));
    EXPECT_EQ(append_along_transition(heap, other, from, to, values), c.taken) << c.name;
    if (!c.taken) {
      EXPECT_EQ(heap.object(other).shape, other_shape) << c.name;
      EXPECT_FALSE(find_own_offset(heap, other, keys[c.other_before])) << c.name;
      continue;
    }
    EXPECT_EQ(heap.object(other).shape, to) << c.name;
    for (int i = 0; i < c.before; ++i) EXPECT_EQ(get(heap, other, keys[i]).value, Value::integer(100 + i)) << c.name;
    for (int i = 0; i < c.added; ++i) {
      EXPECT_EQ(get(heap, other, keys[c.before + i]).value, Value::integer(20 + i)) << c.name;
      EXPECT_EQ(get(heap, seen, keys[c.before + i]).value, Value::integer(10 + i)) << c.name;
    }
    // The next append goes on from the transition's shape as the general one would.
    ASSERT_TRUE(add_absent_data_property(heap, other, keys[9], Value::integer(9)));
    EXPECT_EQ(get(heap, other, keys[9]).value, Value::integer(9)) << c.name;
  }
}

TEST(OrdinaryProperties, DeleteFromUniqueShapeScansCaches) {
  Heap heap;
  OrdinaryObject p = make(heap);
  OrdinaryObject o = make(heap, p);
  PropertyKey a = key(heap, "a"), b = key(heap, "b"), c = key(heap, "c"), z = key(heap, "z");
  for (PropertyKey k : {a, b, c}) ASSERT_TRUE(*create_data_property(heap, p, k, Value::integer(1)));
  uint32_t p_word = heap.object(p).shape;
  PropertyLookupCache ca = PropertyLookupCache::get_or_create(heap, a);
  PropertyLookupCache cc = PropertyLookupCache::get_or_create(heap, c);
  PropertyLookupCache cz = PropertyLookupCache::get_or_create(heap, z);
  for (OrdinaryObject x : {p, o}) {
    (void)get(heap, x, a, ca);
    (void)get(heap, x, c, cc);
    (void)get(heap, x, z, cz);
  }
  uint64_t epoch = heap.epoch();
  ASSERT_TRUE(*delete_property(heap, p, b));
  EXPECT_EQ(heap.object(p).shape, p_word);
  EXPECT_GT(heap.epoch(), epoch);
  // Offsets below the deleted one stay, those at or above it go (own and holder), misses stay.
  EXPECT_TRUE(ca.find(heap, p_word).has_value());
  EXPECT_TRUE(ca.find(heap, heap.object(o).shape).has_value());
  EXPECT_FALSE(cc.find(heap, p_word).has_value());
  EXPECT_FALSE(cc.find(heap, heap.object(o).shape).has_value());
  EXPECT_TRUE(cz.find(heap, heap.object(o).shape).has_value());
  EXPECT_EQ(get(heap, o, c, cc).value, Value::integer(1));
}

// A prototype's unique shape is never handed away by the copying fast path: it refuses, and the
// full path updates the caches of the heirs.
TEST(OrdinaryProperties, CopyIntoAPrototypeGoesTheFullWay) {
  Heap heap;
  OrdinaryObject p = make(heap);
  OrdinaryObject o = make(heap, p);
  PropertyKey x = key(heap, "x");
  PropertyLookupCache cache = PropertyLookupCache::get_or_create(heap, x);
  EXPECT_EQ(get(heap, o, x, cache).value, Value::undefined());
  const Entry se[] = {{x, Value::integer(1)}};
  OrdinaryObject source = *create_object(heap, std::nullopt, se);
  EXPECT_FALSE(try_copy_data_properties(heap, p, source, {}).has_value());
  ASSERT_TRUE(*create_data_property(heap, p, x, get(heap, source, x).value));
  EXPECT_EQ(get(heap, o, x, cache).value, Value::integer(1));
  // Into a plain object the fast path copies.
  OrdinaryObject plain = make(heap);
  auto copied = try_copy_data_properties(heap, plain, source, {});
  ASSERT_TRUE(copied.has_value());
  EXPECT_EQ(get(heap, plain, x).value, Value::integer(1));
}

// A chain of 10^6 objects, each with its own root shape: get, has and set walk it in loops (an
// 8 MiB thread would overflow on any per-object recursion).
TEST(OrdinaryProperties, MillionDeepChain) {
  std::thread t([] {
    Heap heap;
    PropertyKey x = key(heap, "x");
    PropertyKey y = key(heap, "y");
    const Entry base[] = {{x, Value::integer(42)}};
    OrdinaryObject p = *create_object(heap, std::nullopt, base);
    for (int i = 0; i < 1000000; ++i) p = *create_object(heap, p, {});
    EXPECT_EQ(get(heap, p, x).value, Value::integer(42));
    EXPECT_TRUE(has_property(heap, p, x).found);
    EXPECT_FALSE(has_property(heap, p, y).found);
    EXPECT_TRUE(set(heap, p, x, Value::integer(1), p)->success);
    EXPECT_EQ(get(heap, p, x).value, Value::integer(1));
    PropertyLookupCache cache = PropertyLookupCache::get_or_create(heap, y);
    EXPECT_EQ(get(heap, p, y, cache).value, Value::undefined());
    EXPECT_EQ(get(heap, p, y, cache).value, Value::undefined());
  });
  t.join();
}

}  // namespace
}  // namespace vemla::ordinary
