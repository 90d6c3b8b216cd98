// Keyed groups: first-appearance order, integer-like keys in one group, symbol, object and string
// keys found again after a collection moved them, SameValueZero for value keys.

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/keyed_group.h"

#include <string>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/realm_test_support.h"

namespace vemla {
namespace {

using keyed_group::KeyedGroup;
using keyed_group::KeyKind;
using testing_support::RealmTest;

// Fixture whose helpers put strings on the heap ahead of the keys and render groups as text, so
// one comparison checks key order and value order together.
class KeyedGroups : public RealmTest {
 protected:
  // The texts are distinct and too long to be inline, and no handle keeps them, so a collection
  // can drop them and move what was made later.
  void garbage() {
    for (int i = 0; i < 40; ++i) String::from_str(heap, "garbage made before the keys " + std::to_string(i));
  }
  // "key: v v ..." per group, values as texts or integers.
  std::vector<std::string> shown(const KeyedGroup& g, bool property_keys) {
    std::vector<std::string> out;
    for (const auto& [key, values] : g.groups(heap)) {
      // Value keys print as a bare "key:", so for them only the group order and the values are
      // compared.
      std::string line = property_keys ? PropertyKey::from_raw(key.raw()).display(heap) + ":" : "key:";
      for (Value v : values) line += " " + (v.tag() == ValueTag::Integer ? std::to_string(v.integer_value()) : text(v));
      out.push_back(line);
    }
    return out;
  }
};

TEST_F(KeyedGroups, PropertyKeysInFirstAppearanceOrder) {
  NativeScope scope(heap);
  KeyedGroup g(heap, KeyKind::PropertyKey);
  g.add_property_key(heap, key("b"), str("b"));
  g.add_property_key(heap, key("a"), str("a"));
  g.add_property_key(heap, key("b"), str("b"));
  // The text "1" and the integer 1 must come to the same key word, because property keys match by
  // word equality alone: both values land in group 2, shown as "1: 1 2".
  g.add_property_key(heap, key("1"), Value::integer(1));
  g.add_property_key(heap, *PropertyKey::try_from(1), Value::integer(2));
  EXPECT_EQ(shown(g, true), (std::vector<std::string>{"b: b b", "a: a", "1: 1 2"}));
}

// The callback collects between two elements: symbol, object and long-text keys, and the values,
// are found again, one group each.
TEST_F(KeyedGroups, KeysFoundAgainAfterACollection) {
  // Runs before the keys are made, so that they lie behind strings the collection can drop.
  garbage();
  NativeScope scope(heap);
  KeyedGroup names(heap, KeyKind::PropertyKey);
  KeyedGroup values(heap, KeyKind::Value);
  // The handles follow their values through the collection; each use reads them again with get, as
  // a raw value held across it could be stale.
  Scoped<> sym(heap, symbol());
  Scoped<> obj(heap, object().value());
  Scoped<> long_text(heap, str("a key text longer than seven bytes"));
  names.add_property_key(heap, PropertyKey::from(Symbol::from_id(sym.get(heap).heap_id())), str("first value text"));
  names.add_property_key(heap, key("short"), Value::integer(1));
  values.add_value(heap, obj.get(heap), Value::integer(1));
  values.add_value(heap, long_text.get(heap), Value::integer(2));
  // Changes the heap's collection count, so the next add to each group rebuilds its index before
  // looking up the key.
  collect(gc);
  names.add_property_key(heap, PropertyKey::from(Symbol::from_id(sym.get(heap).heap_id())), str("second value text"));
  names.add_property_key(heap, key("short"), Value::integer(2));
  values.add_value(heap, obj.get(heap), Value::integer(3));
  // Passes the text afresh instead of the handle: strings hash by their text, so it joins group 1
  // beside the value 2.
  values.add_value(heap, str("a key text longer than seven bytes"), Value::integer(4));
  EXPECT_EQ(shown(names, true), (std::vector<std::string>{"Symbol(): first value text second value text", "short: 1 2"}));
  EXPECT_EQ(values.group_count(), 2u);
  EXPECT_EQ(shown(values, false), (std::vector<std::string>{"key: 1 3", "key: 2 4"}));
}

TEST_F(KeyedGroups, ValueKeysCompareBySameValueZero) {
  NativeScope scope(heap);
  KeyedGroup g(heap, KeyKind::Value);
  // The key is normalized before it is hashed and stored, so the integer 0 added next finds this
  // group.
  g.add_value(heap, Value::neg_zero(), Value::integer(1));
  g.add_value(heap, Value::integer(0), Value::integer(2));
  g.add_value(heap, Value::nan(), Value::integer(3));
  // A computed NaN joins the group of the NaN constant, since SameValueZero holds NaN equal to
  // itself.
  g.add_value(heap, num(0.0 / 0.0), Value::integer(4));
  g.add_value(heap, str("1"), Value::integer(5));
  g.add_value(heap, Value::integer(1), Value::integer(6));
  auto groups = g.groups(heap);
  // Stops the test here on a wrong count, before the indexing below could run past the end.
  ASSERT_EQ(groups.size(), 4u);
  EXPECT_EQ(groups[0].first, Value::integer(0));  // -0 is kept as +0
  EXPECT_EQ(groups[0].second.size(), 2u);
  EXPECT_EQ(groups[1].second.size(), 2u);
  EXPECT_EQ(groups[2].second.size(), 1u);  // the string "1" and the number 1 differ
}

}  // namespace
}  // namespace vemla
