// Random operations through the internal-method dispatch on objects of mixed kinds (ordinary
// objects, Maps, Sets, Dates, Errors, built-in functions and arrays), checked against a plain
// model after every step, with collections between them that move every object. Each kind keeps
// its own first keys ("length" and "name" of a function, "length" of an array) before the
// properties the test defines, and answers through its backing object once it has one.

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/builtins/builtin_function/builtin_function.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/date/date.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/error/error.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/map/map.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/set/set.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_methods.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_slots.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/test_realm.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

namespace vemla {
namespace {

// Steps come from a seeded generator: run picks an object, a key, a value and one of nine
// operations, applies it to the real object and to its ModelObject, and asserts that both give the
// same answer. An object's number ties everything together: it indexes roots_ and model_ alike,
// and its remainder by kKinds gives its kind, which make and model_keys must read the same way.
// With 21 objects, each of the seven kinds has three. Handles are read from roots_ again at each
// use, because a collection moves the objects.
constexpr int kKinds = 7;
constexpr int kObjects = 21;
constexpr int kKeys = 4;
// Both markers are negative, so a walk up the model's prototype chain ends at either one, while 0
// and up name a test object.
constexpr int kDefaultProto = -1;
constexpr int kNullProto = -2;

struct ModelObject {
  // The order is checked too: updating a key keeps its place, while deleting and defining it again
  // puts it last.
  std::vector<std::pair<int, int64_t>> props;  // key number, value; in definition order
  int proto = kDefaultProto;
  bool extensible = true;
  const int64_t* find(int k) const {
    for (const auto& p : props) {
      if (p.first == k) return &p.second;
    }
    return nullptr;
  }
};

class KindsModel {
 public:
  KindsModel() : agent_(AgentOptions{}, hooks_) {
    // The realm must be entered before the first make, which takes the object prototype from the
    // current intrinsics.
    testing_realm::enter_test_realm(agent_);
    for (int i = 0; i < kObjects; ++i) roots_.emplace_back(heap(), make(i % kKinds));
    // The names "a" to "d" are no array indexes, and model_get assumes that no built-in prototype
    // has them. The keys are held without a root across collections; one letter fits in the value
    // word.
    for (int k = 0; k < kKeys; ++k) keys_.push_back(PropertyKey::from_str(heap(), std::string(1, static_cast<char>('a' + k))));
    model_.resize(kObjects);
  }

  void run(uint64_t seed, int steps) {
    std::mt19937_64 rng(seed);
    for (int step = 0; step < steps; ++step) {
      int o = static_cast<int>(rng() % kObjects);
      int k = static_cast<int>(rng() % kKeys);
      int64_t value = static_cast<int64_t>(rng() % 1000);
      switch (rng() % 9) {
        // Define and model_define touch separate state, so the order in which the two arguments
        // are evaluated does not matter.
        case 0: ASSERT_EQ(define(o, k, value), model_define(o, k, value)) << step; break;
        case 1: {
          std::optional<int64_t> want = model_get(o, k);
          auto got = try_get(agent_, object(o), keys_[k], object(o).value());
          ASSERT_TRUE(got) << step;
          if (want) {
            ASSERT_EQ(got->kind, TryGetResult::Kind::Value) << step;
            ASSERT_EQ(got->value, Value::integer(*want)) << step;
          } else {
            ASSERT_EQ(got->kind, TryGetResult::Kind::Unset) << step;
          }
          break;
        }
        case 2: {
          // [[Set]] with the object itself as the receiver: an own or inherited writable property
          // takes the value as an own one; a non-extensible receiver refuses a new key.
          auto got = try_set(agent_, object(o), keys_[k], Value::integer(value), object(o).value());
          ASSERT_TRUE(got) << step;
          // The model needs no separate rule for set, since every property the test defines is
          // plain writable data.
          bool want = model_define(o, k, value);
          ASSERT_EQ(got->kind == SetResult::Kind::Done, want) << step;
          break;
        }
        case 3: ASSERT_EQ(try_has_property(agent_, object(o), keys_[k])->found(), model_get(o, k).has_value()) << step; break;
        case 4: {
          // Deleting succeeds whether or not the key is present, also on a non-extensible object.
          ASSERT_TRUE(*try_delete(agent_, object(o), keys_[k])) << step;
          auto& props = model_[o].props;
          for (size_t i = 0; i < props.size(); ++i) {
            if (props[i].first == k) props.erase(props.begin() + static_cast<std::ptrdiff_t>(i));
          }
          break;
        }
        case 5: ASSERT_EQ(own_keys(o), model_keys(o)) << step; break;
        case 6: {
          // Draws -1 to 20. Null becomes kNullProto in the model, because -1 there already means
          // the default prototype.
          int p = static_cast<int>(rng() % (kObjects + 1)) - 1;  // -1: null
          std::optional<Object> proto = p < 0 ? std::nullopt : std::optional<Object>(object(p));
          int target = p < 0 ? kNullProto : p;
          bool want = true;
          // Setting the prototype an object already has succeeds even when it is not extensible,
          // so only a real change is tested further.
          if (target != model_[o].proto) {
            want = model_[o].extensible;
            // Refuses a cycle: if object 5 inherits from 3, giving 3 the prototype 5 walks 5, then
            // 3, and fails. The walk ends because accepted changes never close a loop.
            for (int q = target; want && q >= 0; q = model_[q].proto) want = q != o;
          }
          ASSERT_EQ(*try_set_prototype_of(agent_, object(o), proto), want) << step;
          if (want) model_[o].proto = target;
          ASSERT_TRUE(same_object(*try_get_prototype_of(agent_, object(o)), model_proto(o))) << step;
          break;
        }
        case 7:
          // Preventing extensions cannot be undone, so it is done in about one draw of eight,
          // leaving objects open to new keys for longer.
          if (rng() % 8 == 0) {
            ASSERT_TRUE(*try_prevent_extensions(agent_, object(o))) << step;
            model_[o].extensible = false;
          }
          ASSERT_EQ(*try_is_extensible(agent_, object(o)), model_[o].extensible) << step;
          break;
        case 8:
          if (rng() % 16 == 0) {
            GcScope gc = heap().gc_scope();
            heap_gc(heap(), gc, {});
          }
          break;
      }
    }
  }

 private:
  Heap& heap() { return agent_.heap(); }
  // Do not keep the result across a collection; the root is what follows the move.
  Object object(int i) { return Object::from_value(roots_[i].get(heap())); }

  Value make(int kind) {
    switch (kind) {
      case 0: return Object::ordinary(*ordinary::create_object(heap(), current_intrinsics(agent_).object_prototype(), {})).value();
      case 1: return Value::heap(ValueTag::Map, map::create(heap()).id());
      case 2: return Value::heap(ValueTag::Set, set::create(heap()).id());
      case 3: return Value::heap(ValueTag::Date, date::create(heap(), int64_t{0}).id());
      // Without a message or cause the error has no own keys at first, which is why model_keys
      // lists none for this kind.
      case 4: return Value::heap(ValueTag::Error, error::create(heap(), ErrorKind::TypeError, std::nullopt, std::nullopt).id());
      case 5:
        return Value::heap(ValueTag::BuiltinFunction,
                           builtin_function::create(agent_, testing_realm::kPlaceholderBehaviour, Value(), 1).id());
      default: return Value::heap(ValueTag::Array, array::create_empty(heap()).id());
    }
  }

  std::optional<Object> model_proto(int o) {
    int p = model_[o].proto;
    if (p == kNullProto) return std::nullopt;
    if (p >= 0) return object(p);
    // The model has no number for the realm's prototypes, so the engine is asked for the kind's
    // default.
    return default_prototype(agent_, object(o));
  }

  std::optional<int64_t> model_get(int o, int k) {
    for (int p = o; p >= 0; p = model_[p].proto) {
      if (const int64_t* v = model_[p].find(k)) return *v;
    }
    return std::nullopt;
  }

  // A plain writable data property defined on `o`: an existing one is updated in place.
  bool model_define(int o, int k, int64_t v) {
    for (auto& p : model_[o].props) {
      if (p.first == k) {
        p.second = v;
        return true;
      }
    }
    // Checked only after the search for an existing key, so a non-extensible object still accepts
    // new values for keys it has.
    if (!model_[o].extensible) return false;
    model_[o].props.emplace_back(k, v);
    return true;
  }

  bool define(int o, int k, int64_t v) {
    return *try_define_own_property(agent_, object(o), keys_[k], PropertyDescriptor::data(Value::integer(v)));
  }

  std::vector<std::string> own_keys(int o) {
    std::vector<std::string> out;
    std::vector<PropertyKey> keys = *try_own_property_keys(agent_, object(o));
    for (PropertyKey key : keys) out.push_back(key.display(heap()));
    return out;
  }
  std::vector<std::string> model_keys(int o) {
    std::vector<std::string> out;
    // These keys stay in front even after the function gets a backing object.
    if (o % kKinds == 5) out = {"length", "name"};
    if (o % kKinds == 6) out = {"length"};
    for (const auto& p : model_[o].props) out.push_back(keys_[p.first].display(heap()));
    return out;
  }

  // Members are built in this order: agent_ takes hooks_ in its constructor, and roots_ is
  // destroyed before the agent whose heap it refers to.
  HostHooks hooks_;
  Agent agent_;
  std::vector<Global> roots_;
  std::vector<PropertyKey> keys_;
  std::vector<ModelObject> model_;
};

TEST(KindsModel, MixedKindsAgainstAPlainModel) {
  for (uint64_t seed : {1, 2, 3}) {
    KindsModel m;
    m.run(seed, 20000);
    // A fatal assertion only leaves run, so without this check the next seed would still start.
    if (::testing::Test::HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace vemla
