/*
 * Checks the ordinary-object operations in two ways: short cases with written-out expectations,
 * and a long random run that applies the same operation to real heap objects and to a plain C++
 * model and compares the answers. The short cases cover key order, deletion, growth, shape sharing
 * and prototype chains. The random run takes a flag that sends reads, writes and has-checks
 * through lookup caches, while the other operations go without one. Handles held in C++ variables
 * do not outlive a collection, so whatever is needed afterwards sits in a Global and is fetched
 * again.
 */
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/ordinary_object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "vemla-safe/vemla_vm/ecmascript/types/symbol.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

namespace vemla::ordinary {
namespace {

// The tests' short forms of the fallible operations (no storage failure is expected here).
OrdinaryObject make(Heap& heap, std::optional<OrdinaryObject> prototype, std::span<const Entry> entries) {
  return *create_object(heap, prototype, entries);
}
bool define(Heap& heap, OrdinaryObject o, PropertyKey k, Value v) { return *create_data_property(heap, o, k, v); }
// Keeps only the value of the answer: a getter to call or a prototype of another kind would both
// show up as undefined, so this form suits chains of ordinary objects with data properties.
Value read(Heap& heap, OrdinaryObject o, PropertyKey k, PropertyLookupCache cache = {}) {
  return get(heap, o, k, cache).value;
}
// A setter to call and a hand-over to another kind of prototype both carry success = false, so
// they look like a refusal here.
bool write(Heap& heap, OrdinaryObject o, PropertyKey k, Value v, OrdinaryObject receiver, PropertyLookupCache cache = {}) {
  return set(heap, o, k, v, receiver, cache)->success;
}
bool remove(Heap& heap, OrdinaryObject o, PropertyKey k) { return *delete_property(heap, o, k); }
bool reparent(Heap& heap, OrdinaryObject o, std::optional<OrdinaryObject> p) { return *set_prototype_of(heap, o, p); }

// Turns keys into text in their given order, so an expectation can check the order as well as the
// set of keys.
std::vector<std::string> displayed(const Heap& heap, const std::vector<PropertyKey>& keys) {
  std::vector<std::string> out;
  for (PropertyKey k : keys) out.push_back(k.display(heap));
  return out;
}

TEST(OrdinaryObject, OwnKeysOrder) {
  Heap heap;
  auto key = [&](std::string_view t) { return PropertyKey::from_str(heap, t); };
  PropertyKey sym = PropertyKey::from(symbols::create(heap, String::from_str(heap, "s")));
  OrdinaryObject o = make(heap, std::nullopt, {});
  // The symbol is added second yet must come last, and "1" must precede "2" although it is added
  // later. 4294967294 (2^32 - 2) is the largest array index, so 4294967295 and "-1" stay among the
  // strings in the order they were added.
  for (PropertyKey k : {key("b"), sym, key("2"), key("-1"), key("4294967295"), key("a"), key("1"),
                        key("4294967294"), key("a long string key")}) {
    EXPECT_TRUE(define(heap, o, k, Value::integer(1)));
  }
  EXPECT_EQ(displayed(heap, own_property_keys(heap, o)),
            (std::vector<std::string>{"1", "2", "4294967294", "b", "-1", "4294967295", "a", "a long string key",
                                      "Symbol(\"s\")"}));
}

TEST(OrdinaryObject, DeleteKeepsOrderAndValues) {
  Heap heap;
  auto key = [&](std::string_view t) { return PropertyKey::from_str(heap, t); };
  const Entry entries[] = {{key("a"), Value::integer(1)}, {key("b"), Value::integer(2)},
                           {key("c"), Value::integer(3)}, {key("d"), Value::integer(4)}};
  OrdinaryObject o = make(heap, std::nullopt, entries);
  // Removes a key from the middle, so the reads below show that "c" and "d" still find their own
  // values once "b" no longer stands before them.
  EXPECT_TRUE(remove(heap, o, key("b")));
  EXPECT_TRUE(remove(heap, o, key("zz")));  // absent: true
  EXPECT_EQ(displayed(heap, own_property_keys(heap, o)), (std::vector<std::string>{"a", "c", "d"}));
  EXPECT_EQ(read(heap, o, key("c")), Value::integer(3));
  EXPECT_EQ(read(heap, o, key("d")), Value::integer(4));
  EXPECT_EQ(read(heap, o, key("b")), Value::undefined());
  // Adding again after a delete reuses the kept class.
  EXPECT_TRUE(define(heap, o, key("b"), Value::integer(5)));
  // A key that is deleted and added again counts as new: "b" goes to the end, not back to its old
  // second place.
  EXPECT_EQ(displayed(heap, own_property_keys(heap, o)), (std::vector<std::string>{"a", "c", "d", "b"}));
  EXPECT_EQ(read(heap, o, key("b")), Value::integer(5));
}

TEST(OrdinaryObject, CreateWithRepeatedKeysAndClassBoundaries) {
  Heap heap;
  // Each size makes keys 0 to n - 1 with their number as value, then repeats key 0. With n = 3 the
  // entries are 0, 1, 2, 0, which must give 3 keys, -1 under key 0 and 2 under key 2.
  for (uint32_t n : {1u, 2u, 3u, 9u, 16u, 17u, 65u}) {
    std::vector<Entry> entries;
    for (uint32_t i = 0; i < n; ++i) entries.push_back({*PropertyKey::try_from(i), Value::integer(i)});
    entries.push_back({*PropertyKey::try_from(0), Value::integer(-1)});  // repeated: first place, last value
    OrdinaryObject o = make(heap, std::nullopt, entries);
    EXPECT_EQ(own_property_keys(heap, o).size(), n) << n;
    EXPECT_EQ(read(heap, o, *PropertyKey::try_from(0)), Value::integer(-1)) << n;
    // With n = 1 the last key is also the repeated key 0, so it reads -1 instead of n - 1.
    EXPECT_EQ(read(heap, o, *PropertyKey::try_from(n - 1)), Value::integer(n == 1 ? -1 : int64_t{n} - 1)) << n;
    // Growing across a class boundary keeps every value.
    EXPECT_TRUE(define(heap, o, PropertyKey::from_str(heap, "x"), Value::integer(99)));
    // Starts at 1 because key 0 holds -1 and no longer its own number. ASSERT ends the test at the
    // first lost value.
    for (uint32_t i = 1; i < n; ++i) ASSERT_EQ(read(heap, o, *PropertyKey::try_from(i)), Value::integer(i)) << n;
    EXPECT_EQ(read(heap, o, PropertyKey::from_str(heap, "x")), Value::integer(99));
  }
}

TEST(OrdinaryObject, ObjectsBuiltAlikeShareShapes) {
  Heap heap;
  GcScope gc = heap.gc_scope();
  auto key = [&](std::string_view t) { return PropertyKey::from_str(heap, t); };
  OrdinaryObject a = make(heap, std::nullopt, {});
  OrdinaryObject b = make(heap, std::nullopt, {});
  define(heap, a, key("x"), Value::integer(1));
  define(heap, b, key("x"), Value::integer(2));
  // The values differ (1 and 2) but the shapes match: a shape depends on the keys and their order,
  // while values are stored with the object.
  EXPECT_EQ(heap.object(a).shape, heap.object(b).shape);
  const Entry entries[] = {{key("x"), Value::integer(3)}};
  OrdinaryObject c = make(heap, std::nullopt, entries);
  // Building from entries in one call must reach the same shape as defining the key on an empty
  // object.
  EXPECT_EQ(heap.object(c).shape, heap.object(a).shape);
  // Siblings: another key makes another child of the same parent.
  define(heap, b, key("y"), Value::integer(2));
  define(heap, a, key("z"), Value::integer(2));
  EXPECT_NE(heap.object(a).shape, heap.object(b).shape);
  // "y" and "z" were both added to an object that had only "x", so the two shapes differ but hang
  // under the same parent.
  EXPECT_EQ(heap.shape(heap.object(a).shape_handle()).parent, heap.shape(heap.object(b).shape_handle()).parent);
  // Shape id 1 is taken as the starting shape of objects with a null prototype. Its single
  // transition is "x", shared by all three objects; "y" and "z" branch off one level further down.
  ObjectShape root = ObjectShape::from_id(1);
  EXPECT_EQ(heap.shape_transitions(root).size(), 1u);
  // After a collection the dead branch ("z", only `a` used it) goes; the live one is found again.
  Global keep(heap, Value::heap(ValueTag::Object, b.id()));
  // Only `b` is rooted, so `a` and `c` may go, and their handles must not be used after this call.
  heap_gc(heap, gc, {});
  b = OrdinaryObject::from_id(keep.get(heap).heap_id());
  // The shape of "x" is looked up again from the root, since a shape handle taken before the
  // collection may no longer hold.
  ObjectShape x = ObjectShape::from_id(heap.shape_transitions(ObjectShape::from_id(1))[0].child);
  ASSERT_EQ(heap.shape_transitions(x).size(), 1u);
  EXPECT_EQ(heap.shape_transitions(x)[0].child, shape_id_of(heap.object(b).shape));
  // A new object given the same keys must follow the surviving transitions to the shape of `b`,
  // not grow a second branch beside them.
  OrdinaryObject d = make(heap, std::nullopt, {});
  define(heap, d, key("x"), Value::integer(1));
  define(heap, d, key("y"), Value::integer(1));
  EXPECT_EQ(heap.object(d).shape, heap.object(b).shape);
  EXPECT_EQ(read(heap, b, key("y")), Value::integer(2));
}

TEST(OrdinaryObject, PrototypesAndExtensibility) {
  Heap heap;
  auto key = [&](std::string_view t) { return PropertyKey::from_str(heap, t); };
  const Entry p_entries[] = {{key("x"), Value::integer(1)}};
  OrdinaryObject p = make(heap, std::nullopt, p_entries);
  OrdinaryObject q = make(heap, p, {});
  // The chain is o -> q -> p with "x" only on p, so a lookup from o has to pass the empty q.
  OrdinaryObject o = make(heap, q, {});
  EXPECT_EQ(read(heap, o, key("x")), Value::integer(1));
  EXPECT_TRUE(has_property(heap, o, key("x")).found);
  // [[Set]] from the chain lands on the receiver.
  EXPECT_TRUE(write(heap, o, key("x"), Value::integer(2), o));
  EXPECT_EQ(read(heap, p, key("x")), Value::integer(1));
  EXPECT_EQ(read(heap, o, key("x")), Value::integer(2));
  // A cycle is refused; the unchanged prototype is accepted.
  EXPECT_FALSE(reparent(heap, p, o));
  // An object as its own prototype is the shortest cycle.
  EXPECT_FALSE(reparent(heap, p, p));
  EXPECT_TRUE(reparent(heap, o, q));
  // Non-extensible: no new keys, no new prototype, but updates and deletes still work.
  prevent_extensions(heap, o);
  EXPECT_FALSE(is_extensible(heap, o));
  EXPECT_FALSE(define(heap, o, key("y"), Value::integer(3)));
  EXPECT_FALSE(reparent(heap, o, std::nullopt));
  EXPECT_TRUE(reparent(heap, o, q));
  EXPECT_TRUE(define(heap, o, key("x"), Value::integer(4)));
  EXPECT_TRUE(remove(heap, o, key("x")));
  // Deleting a property changes the shape, and the object must stay non-extensible through that
  // change.
  EXPECT_FALSE(is_extensible(heap, o));
  // With the own "x" (4) gone, the inherited one on p (1) is visible again.
  EXPECT_EQ(read(heap, o, key("x")), Value::integer(1));
  // Cuts the chain at q, which is still extensible. Lookups from o must notice, although o itself
  // was not touched.
  EXPECT_TRUE(reparent(heap, q, std::nullopt));
  EXPECT_FALSE(has_property(heap, o, key("x")).found);
}

// Random operations against a plain model, with collections between them.
struct ModelProperty {
  // An index into the run's key table, not a key handle, so the model needs no update when a
  // collection replaces the handles.
  uint64_t first;   // the key's number
  int64_t second;   // the value
  // The defaults are those of CreateDataProperty, so ModelProperty{k, v} stands for a plain data
  // property.
  bool writable = true;
  bool enumerable = true;
  bool configurable = true;
};
struct ModelObject {
  std::vector<ModelProperty> props;  // insertion order
  // Index of the prototype in the model's object list, -1 for null.
  int proto = -1;
  bool extensible = true;
  // The pointer leads into `props`, so it holds only until the next push_back or erase on this
  // object.
  ModelProperty* find(uint64_t k) {
    for (auto& p : props) {
      if (p.first == k) return &p;
    }
    return nullptr;
  }
};

// Applies one random operation per step to heap and model and stops at the first ASSERT mismatch,
// before the two can drift further apart. With caches on, defines, deletes, prototype changes and
// collections still happen outside the cached calls, so an outdated cache entry shows as a wrong
// answer.
void run_model(bool through_caches) {
  constexpr int kObjects = 32;
  constexpr int kKeys = 64;
  constexpr int kOperations = 1000000;
  Heap heap;
  GcScope gc = heap.gc_scope();
  // Fixed seeds make a failing step repeatable; the two modes use different seeds and so run
  // different sequences.
  std::mt19937_64 rng(through_caches ? 19 : 18);
  auto cache_of = [&](PropertyKey k) { return through_caches ? PropertyLookupCache::get_or_create(heap, k) : PropertyLookupCache(); };
  // Keys: short and long strings, integers (2^32 - 1 and negatives among them), symbols. The heap
  // keys are rooted and read again after every collection.
  std::vector<Global> key_roots;
  for (int i = 0; i < kKeys; ++i) {
    Value v;
    switch (i % 4) {
      case 0: v = String::from_str(heap, "k" + std::to_string(i)).value(); break;
      case 1: v = String::from_str(heap, "a long key number " + std::to_string(i)).value(); break;
      // i = 2 gives 4294967295, i = 10, 18, 26 and so on give -10, -18, -26, and i = 6, 14, 22 and
      // so on give the number itself.
      case 2: v = PropertyKey::try_from(i == 2 ? 4294967295 : (i % 8 == 2 ? -i : i))->to_value(); break;
      default: v = Value::heap(ValueTag::Symbol, symbols::create(heap, std::nullopt).id()); break;
    }
    key_roots.emplace_back(heap, v);
  }
  std::vector<Global> object_roots;
  for (int i = 0; i < kObjects; ++i) {
    object_roots.emplace_back(heap, Value::heap(ValueTag::Object, make(heap, std::nullopt, {}).id()));
  }
  std::vector<PropertyKey> keys(kKeys, *PropertyKey::try_from(0));
  std::vector<OrdinaryObject> objects(kObjects);
  // Must run after every collection: `keys` and `objects` hold plain handles, and only the Globals
  // give the current ones.
  auto reload = [&] {
    for (int i = 0; i < kKeys; ++i) keys[i] = PropertyKey::from_raw(key_roots[i].get(heap).raw());
    for (int i = 0; i < kObjects; ++i) objects[i] = OrdinaryObject::from_id(object_roots[i].get(heap).heap_id());
  };
  reload();
  std::vector<ModelObject> model(kObjects);
  // Private names are tracked apart from `props` because own_property_keys leaves them out, and
  // the key counts would not match otherwise.
  std::vector<std::set<uint32_t>> model_private(kObjects);
  // Returns the nearest property on the chain, so an own one hides an inherited one. The loop ends
  // because a prototype change that would close a cycle is never applied to the model.
  auto model_find = [&](int o, uint64_t k) -> ModelProperty* {
    for (int p = o; p >= 0; p = model[p].proto) {
      if (ModelProperty* found = model[p].find(k)) return found;
    }
    return nullptr;
  };
  auto model_get = [&](int o, uint64_t k) -> std::optional<int64_t> {
    if (ModelProperty* p = model_find(o, k)) return p->second;
    return std::nullopt;
  };
  // CreateDataProperty: a non-configurable property refuses the plain attributes.
  auto model_define = [&](int o, uint64_t k, int64_t v) {
    if (ModelProperty* p = model[o].find(k)) {
      // CreateDataProperty asks for configurable = true, which a non-configurable property cannot
      // grant, even for the same value.
      if (!p->configurable) return false;
      *p = ModelProperty{k, v};
      return true;
    }
    if (!model[o].extensible) return false;
    model[o].props.push_back(ModelProperty{k, v});
    return true;
  };
  // OrdinarySet of a data property: a read-only one on the chain refuses, else the receiver's
  // own property takes the value or a new one is made.
  auto model_set = [&](int o, uint64_t k, int64_t v, int receiver) {
    // Only the nearest property counts: a writable own one lets the write through even if a
    // read-only one lies further up the chain.
    if (ModelProperty* p = model_find(o, k); p && !p->writable) return false;
    if (ModelProperty* own = model[receiver].find(k)) {
      if (!own->writable) return false;
      // Changes the value and keeps the attributes, unlike model_define, which resets all three to
      // true.
      own->second = v;
      return true;
    }
    if (!model[receiver].extensible) return false;
    model[receiver].props.push_back(ModelProperty{k, v});
    return true;
  };
  // ValidateAndApplyPropertyDescriptor for a data descriptor with every field present.
  auto model_define_attributes = [&](int o, const ModelProperty& d) {
    ModelProperty* p = model[o].find(d.first);
    if (!p) {
      if (!model[o].extensible) return false;
      model[o].props.push_back(d);
      return true;
    }
    if (!p->configurable) {
      if (d.configurable || d.enumerable != p->enumerable) return false;
      // While still writable, a non-configurable property may change its value and turn read-only.
      // Holding 5, it accepts {7, read-only}; after that {8, read-only} is refused and {7,
      // read-only} still passes.
      if (!p->writable && (d.writable || d.second != p->second)) return false;
    }
    *p = d;
    return true;
  };
  size_t most_keys = 0;
  for (int step = 0; step < kOperations; ++step) {
    int o = static_cast<int>(rng() % kObjects);
    int ki = static_cast<int>(rng() % kKeys);
    PropertyKey k = keys[ki];
    uint64_t mk = static_cast<uint64_t>(ki);
    int64_t value = static_cast<int64_t>(rng() % 1000);
    SCOPED_TRACE(step);
    switch (rng() % 10) {
      case 0:
      case 1: ASSERT_EQ(define(heap, objects[o], k, Value::integer(value)), model_define(o, mk, value)); break;
      case 2: {
        auto want = model_get(o, mk);
        ASSERT_EQ(read(heap, objects[o], k, cache_of(k)), want ? Value::integer(*want) : Value::undefined());
        break;
      }
      case 3: {
        // The receiver is drawn independently of `o`, so a write often looks up one object's chain
        // and stores on an unrelated object.
        int receiver = static_cast<int>(rng() % kObjects);
        ASSERT_EQ(write(heap, objects[o], k, Value::integer(value), objects[receiver], cache_of(k)),
                  model_set(o, mk, value, receiver));
        break;
      }
      case 4: ASSERT_EQ(has_property(heap, objects[o], k, cache_of(k)).found, model_get(o, mk).has_value()); break;
      case 5: {
        const ModelProperty* p = model[o].find(mk);
        // `p` is read here, before the erase below makes it invalid. An absent key counts as
        // deleted, so the answer is true.
        ASSERT_EQ(remove(heap, objects[o], k), !p || p->configurable);
        auto& props = model[o].props;
        props.erase(std::remove_if(props.begin(), props.end(),
                                   [&](const auto& p) { return p.first == mk && p.configurable; }),
                    props.end());
        break;
      }
      case 6: {
        std::vector<PropertyKey> got = own_property_keys(heap, objects[o]);
        ASSERT_EQ(got.size(), model[o].props.size());
        most_keys = std::max(most_keys, got.size());
        // Same set of keys; the order rule has its own test.
        std::vector<uint64_t> a, b;
        // Raw key words can be compared because both sides come from handles of the same
        // collection period.
        for (PropertyKey g : got) a.push_back(g.raw());
        for (const auto& p : model[o].props) b.push_back(keys[p.first].raw());
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        ASSERT_EQ(a, b);
        // And every property's attributes and value.
        for (const ModelProperty& p : model[o].props) {
          std::optional<PropertyDescriptor> d = get_own_property(heap, objects[o], keys[p.first]);
          ASSERT_TRUE(d.has_value());
          EXPECT_EQ(*d->value, Value::integer(p.second));
          EXPECT_EQ(*d->writable, p.writable);
          EXPECT_EQ(*d->enumerable, p.enumerable);
          EXPECT_EQ(*d->configurable, p.configurable);
        }
        break;
      }
      case 7: {
        // Ranges from -1 (null) to 31, so clearing the prototype is tried as well.
        int p = static_cast<int>(rng() % (kObjects + 1)) - 1;
        bool want;
        // Checked before extensibility, because setting the prototype an object already has
        // succeeds even when it is non-extensible.
        if (p == model[o].proto) {
          want = true;
        } else if (!model[o].extensible) {
          want = false;
        } else {
          want = true;
          // Walks up from the new prototype and refuses if `o` turns up, which covers p == o at
          // the first step.
          for (int q = p; q >= 0; q = model[q].proto) want = want && q != o;
        }
        std::optional<OrdinaryObject> proto;
        if (p >= 0) proto = objects[p];
        ASSERT_EQ(reparent(heap, objects[o], proto), want);
        if (want) model[o].proto = p;
        break;
      }
      case 8:
        if (rng() % 8 == 0) {
          prevent_extensions(heap, objects[o]);
          model[o].extensible = false;
        }
        // Drawn separately from the step above, so the pass also meets extensible objects. It
        // changes attributes only, and such an object can still gain new keys later.
        if (rng() % 64 == 0) {
          // Sealed or frozen (the key pass after preventExtensions).
          bool frozen = rng() % 2 == 0;
          ASSERT_TRUE(*fix_own_properties(heap, objects[o], frozen, [] { return true; }));
          for (ModelProperty& p : model[o].props) {
            p.configurable = false;
            if (frozen) p.writable = false;
          }
          // The callback never stops the pass, so the optional holds an answer, and it must be
          // true right after fixing. An object without properties passes too.
          ASSERT_TRUE(*own_properties_fixed(heap, objects[o], frozen, [] { return true; }));
        }
        ASSERT_EQ(is_extensible(heap, objects[o]), model[o].extensible);
        break;
      default:
        // Tested first, so a step divisible by both 97 and 3 collects instead of defining.
        if (step % 97 == 0) {
          heap_gc(heap, gc, {});
          reload();
        } else if (step % 3 == 0) {
          // A definition with every attribute given (non-configurable ones now and then).
          ModelProperty d{mk, value, rng() % 2 == 0, rng() % 2 == 0, rng() % 16 != 0};
          PropertyDescriptor desc;
          desc.value = Value::integer(value);
          desc.writable = d.writable;
          desc.enumerable = d.enumerable;
          desc.configurable = d.configurable;
          ASSERT_EQ(*define_own_property(heap, objects[o], k, desc), model_define_attributes(o, d));
        } else if (step % 13 == 0) {
          // A batch of two private fields: refused as a whole when the object has one already.
          uint32_t first = static_cast<uint32_t>(rng() % 8);
          const PrivateElement batch[] = {{PrivateElementKind::Field, PropertyKey::private_name(first), {}, {}},
                                          {PrivateElementKind::Field, PropertyKey::private_name(first + 8), {}, {}}};
          auto& names = model_private[o];
          // The second name is the first plus 8 (3 goes with 11), and pairs enter together, so an
          // object has both or neither. Extensibility plays no part, since non-extensible objects
          // take private names too.
          bool fresh = !names.count(first) && !names.count(first + 8);
          ASSERT_EQ(*add_private_elements(heap, objects[o], batch), fresh);
          if (fresh) {
            names.insert(first);
            names.insert(first + 8);
          }
          ASSERT_TRUE(private_set(heap, objects[o], PropertyKey::private_name(first), Value::integer(value)).has_value() ==
                      (names.count(first) > 0));
        }
        break;
    }
  }
  // The run took objects past 32 keys, where lookups go through the key index.
  EXPECT_GT(most_keys, size_t{KeyOffsetIndex::kThreshold});
}

TEST(OrdinaryObject, RandomOperationsMatchAModel) { run_model(false); }
TEST(OrdinaryObject, RandomOperationsThroughCachesMatchAModel) { run_model(true); }

}  // namespace
}  // namespace vemla::ordinary
