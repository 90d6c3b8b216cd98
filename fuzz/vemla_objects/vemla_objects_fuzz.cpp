// Drives the ordinary object model with byte-coded operations over 8 objects and 48 keys:
// defines (data, read-only, accessor), runs of 36 defines (objects past 32 keys use the key
// index), gets, sets with other receivers, has, deletes, own keys, prototype changes,
// preventExtensions, private batches and collections, with and without lookup caches. Data answers are checked against a plain model; every collection must leave
// exactly the records an independent walk from the roots reaches.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/fatal.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/ordinary_object.h"
#include "vemla-safe/vemla_vm/ecmascript/types/symbol.h"
#include "vemla-safe/vemla_vm/heap/gc_census.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

namespace {

using namespace vemla;
using namespace vemla::ordinary;

// Interprets the input as operations on a small set of rooted objects, predicts each answer from a
// plain model and stops at the first difference. Driver::run creates the keys, objects and getter,
// then calls step until the bytes or the step limit run out, and ends with a collection. Each step
// works on engine object o and model_[o], which share an index, and the model changes only when
// the operation is expected to succeed. Later steps depend on that agreement, since lookups walk
// the prototypes and properties earlier steps recorded.
constexpr int kObjects = 8;
constexpr int kKeys = 48;
// A run of defines: enough keys to take an object past the key index's threshold of 32.
constexpr int kRun = 36;

// The model: per object its properties in order (value, or none for an accessor; writable) and
// its prototype and extensibility.
struct Property {
  // An index into key_roots_; its remainder by 4 also tells the kind of key, 3 being a symbol.
  int key;
  std::optional<int64_t> value;  // none: an accessor
  bool writable = true;
  bool configurable = true;
};
struct Model {
  std::vector<Property> props;
  // The index of another model, or -1 for no prototype.
  int proto = -1;
  bool extensible = true;
  std::set<uint32_t> privates;
  // The pointer goes into props, so it is valid only until an element is added or erased.
  Property* find(int k) {
    for (Property& p : props) {
      if (p.key == k) return &p;
    }
    return nullptr;
  }
};

void check(bool ok, const char* what) {
  if (!ok) zw::fatal(what);
}

class Driver {
 public:
  Driver(const uint8_t* data, size_t size) : p_(data), end_(data + size), gc_(heap_.gc_scope()) {}

  void run() {
    for (int i = 0; i < kKeys; ++i) {
      Value v;
      switch (i % 4) {
        case 0: v = String::from_str(heap_, "key number " + std::to_string(i)).value(); break;
        case 1: v = PropertyKey::from_str(heap_, "k" + std::to_string(i)).to_value(); break;
        // Integer keys that are not array indices: 4294967295 is one past the largest index, and
        // the others are negative, such as -6 for i = 6. The own keys check relies on this, as
        // array indices would be listed first in ascending order.
        case 2: v = PropertyKey::try_from(i == 2 ? 4294967295 : -i)->to_value(); break;
        default: v = Value::heap(ValueTag::Symbol, symbols::create(heap_, std::nullopt).id()); break;
      }
      key_roots_.emplace_back(heap_, v);
    }
    for (int i = 0; i < kObjects; ++i) {
      object_roots_.emplace_back(heap_, Value::heap(ValueTag::Object, create_object(heap_, std::nullopt, {})->id()));
    }
    // An ordinary object used only as a recognisable getter value; get hands the getter back and
    // nothing here calls it.
    getter_.emplace(heap_, Value::heap(ValueTag::Object, create_object(heap_, std::nullopt, {})->id()));
    int steps = 0;
    while (p_ < end_ && steps++ < 3000) step();
    collect();
  }

 private:
  // Past the end this yields 0, so a step cut short by the end of the input still runs with zero
  // arguments.
  uint8_t byte() { return p_ < end_ ? *p_++ : 0; }
  PropertyKey key(int i) { return PropertyKey::from_raw(key_roots_[i].get(heap_).raw()); }
  OrdinaryObject object(int i) { return OrdinaryObject::from_id(object_roots_[i].get(heap_).heap_id()); }
  PropertyLookupCache cache(int k) {
    // Caches belong to a key, not an object, so one serves lookups on different objects. Toggling
    // them midway also tests entries filled before changes that were made while caches were off.
    return use_caches_ ? PropertyLookupCache::get_or_create(heap_, key(k)) : PropertyLookupCache();
  }
  std::optional<Property> model_lookup(int o, int k) {
    std::set<int> seen;
    // The nearest holder of the key wins. The seen set ends the walk even if the prototypes formed
    // a loop.
    for (int p = o; p >= 0 && seen.insert(p).second; p = model_[p].proto) {
      if (Property* found = model_[p].find(k)) return *found;
    }
    return std::nullopt;
  }
  bool model_define_data(int o, int k, int64_t v, bool writable) {
    Model& m = model_[o];
    if (Property* p = m.find(k)) {
      // This define asks for a configurable property, so it is refused here even when the value is
      // the same, unlike the read-only define in step.
      if (!p->configurable) return false;  // the model's non-configurable properties are read-only
      *p = Property{k, v, writable, true};
      return true;
    }
    if (!m.extensible) return false;
    m.props.push_back(Property{k, v, writable, true});
    return true;
  }

  void step() {
    // Four bytes are read for every operation, used or not; cases 5 and 9 read a fifth.
    uint8_t op = byte();
    int o = byte() % kObjects;
    int k = byte() % kKeys;
    int64_t v = byte();
    switch (op % 15) {
      case 0:
      case 1: {
        check(*create_data_property(heap_, object(o), key(k), Value::integer(v)) == model_define_data(o, k, v, true),
              "define answered unlike the model");
        break;
      }
      case 13:
        for (int i = 0; i < kRun; ++i) {
          // The run wraps around: k = 20 covers keys 20 to 47 and then 0 to 7. As 36 is below 48,
          // no key repeats within a run.
          int ki = (k + i) % kKeys;
          check(*create_data_property(heap_, object(o), key(ki), Value::integer(v + i)) ==
                    model_define_data(o, ki, v + i, true),
                "a run of defines answered unlike the model");
        }
        break;
      case 2: {
        // A read-only, non-configurable property: later defines and deletes are refused.
        PropertyDescriptor d;
        d.value = Value::integer(v);
        d.writable = false;
        d.enumerable = true;
        d.configurable = false;
        Model& m = model_[o];
        // Redefining an existing property, here or as an accessor, overwrites its entry in place,
        // because a redefinition must not change its position among the own keys.
        Property* p = m.find(k);
        // A non-configurable property here is always this kind: only the same value is accepted.
        bool want = p ? (p->configurable || p->value == v) : m.extensible;
        check(*define_own_property(heap_, object(o), key(k), d) == want, "read-only define answered unlike the model");
        if (want) {
          if (p) {
            *p = Property{k, v, false, false};
          } else {
            m.props.push_back(Property{k, v, false, false});
          }
        }
        break;
      }
      case 3: {
        // A configurable accessor with a getter.
        PropertyDescriptor d;
        d.get = getter_->get(heap_);
        d.set = Value::undefined();
        d.configurable = true;
        Model& m = model_[o];
        Property* p = m.find(k);
        bool want = p ? p->configurable : m.extensible;
        check(*define_own_property(heap_, object(o), key(k), d) == want, "accessor define answered unlike the model");
        if (want) {
          if (p) {
            *p = Property{k, std::nullopt, false, true};
          } else {
            m.props.push_back(Property{k, std::nullopt, false, true});
          }
        }
        break;
      }
      case 4: {
        GetResult r = get(heap_, object(o), key(k), cache(k));
        auto want = model_lookup(o, k);
        if (!want) {
          check(!r.getter && r.value == Value::undefined(), "get found a missing key");
        } else if (!want->value) {
          check(r.getter.has_value(), "get missed a getter");
        } else {
          check(!r.getter && r.value == Value::integer(*want->value), "get answered unlike the model");
        }
        break;
      }
      case 5: {
        int receiver = byte() % kObjects;
        SetResult r = *set(heap_, object(o), key(k), Value::integer(v), object(receiver), cache(k));
        // The first match on o's prototype chain decides whether the write may go on; the receiver
        // then decides where it lands. If object 1 holds a writable 5 and the receiver is object 2
        // without the key, setting 9 leaves object 1 at 5 and adds 9 to object 2.
        auto found = model_lookup(o, k);
        bool want;
        if (found && !found->value) {
          want = false;  // an accessor without setter
        } else if (found && !found->writable) {
          want = false;
        } else {
          Property* own = model_[receiver].find(k);
          if (own) {
            // An accessor or read-only property on the receiver refuses the write even if the
            // lookup from o found a writable one.
            want = own->value.has_value() && own->writable;
            if (want) own->value = v;
          } else {
            want = model_[receiver].extensible;
            if (want) model_[receiver].props.push_back(Property{k, v, true, true});
          }
        }
        check(!r.setter && r.success == want, "set answered unlike the model");
        break;
      }
      case 6: check(has_property(heap_, object(o), key(k), cache(k)).found == model_lookup(o, k).has_value(), "has"); break;
      case 7: {
        Model& m = model_[o];
        Property* p = m.find(k);
        // Deleting a missing key succeeds. Adding the key again later puts it at the end, which
        // the own keys check then expects.
        bool want = !p || p->configurable;
        check(*delete_property(heap_, object(o), key(k)) == want, "delete answered unlike the model");
        if (p && want) std::erase_if(m.props, [&](const Property& q) { return q.key == k; });
        break;
      }
      case 8: {
        // No key here is an array index, so the order is the order of addition, symbols last.
        std::vector<PropertyKey> got = own_property_keys(heap_, object(o));
        std::vector<uint64_t> want;
        // Two passes, strings and integers first and symbols second, each in order of addition.
        // Private names are kept apart in privates, so they must not show up among the keys.
        for (bool symbols : {false, true}) {
          for (const Property& p : model_[o].props) {
            if ((p.key % 4 == 3) == symbols) want.push_back(key(p.key).raw());
          }
        }
        check(got.size() == want.size(), "own keys count unlike the model");
        for (size_t i = 0; i < got.size(); ++i) check(got[i].raw() == want[i], "own keys order unlike the model");
        break;
      }
      case 9: {
        // Gives -1 to 7, where -1 clears the prototype.
        int p = static_cast<int>(byte() % (kObjects + 1)) - 1;
        bool want;
        // Tested before extensibility, since setting the current prototype again succeeds even on
        // a non-extensible object.
        if (p == model_[o].proto) {
          want = true;
        } else if (!model_[o].extensible) {
          want = false;
        } else {
          want = true;
          std::set<int> seen;
          // Refuses a prototype whose chain reaches o. If object 1 inherits from 2, giving 2 the
          // prototype 1 walks 1, 2 and meets o; p equal to o fails at once.
          for (int q = p; q >= 0 && seen.insert(q).second; q = model_[q].proto) want = want && q != o;
        }
        std::optional<OrdinaryObject> proto;
        if (p >= 0) proto = object(p);
        check(*set_prototype_of(heap_, object(o), proto) == want, "setPrototypeOf answered unlike the model");
        if (want) model_[o].proto = p;
        break;
      }
      case 10:
        // Only a quarter of the values prevent extensions, as it cannot be undone and later
        // additions to the object are refused; the rest just query the flag.
        if (v % 4 == 0) {
          prevent_extensions(heap_, object(o));
          model_[o].extensible = false;
        }
        check(is_extensible(heap_, object(o)) == model_[o].extensible, "extensibility unlike the model");
        break;
      case 11: {
        uint32_t first = static_cast<uint32_t>(v % 6);
        const PrivateElement batch[] = {{PrivateElementKind::Field, PropertyKey::private_name(first), {}, {}},
                                        {PrivateElementKind::Field, PropertyKey::private_name(first + 6), {}, {}}};
        auto& names = model_[o].privates;
        // A batch is added whole or not at all. v = 8 gives names 2 and 8, and a second such batch
        // must be refused and add nothing. Extensibility plays no part in the expected answer.
        bool fresh = !names.count(first) && !names.count(first + 6);
        check(*add_private_elements(heap_, object(o), batch) == fresh, "private batch answered unlike the model");
        if (fresh) {
          names.insert(first);
          names.insert(first + 6);
        }
        break;
      }
      case 12: use_caches_ = !use_caches_; break;
      default: collect(); break;
    }
  }

  void collect() {
    heap_gc(heap_, gc_, {});
    // Counted after the collection, when unreachable records must be gone; the two censuses must
    // then be equal.
    HeapCensus after = count_records(heap_);
    check(after == count_reachable(heap_, gc_.nogc()), "a collection left records the roots do not reach");
  }

  const uint8_t* p_;
  const uint8_t* end_;
  // Must stay ahead of gc_, which is initialised from it, and ahead of the roots, which are
  // destroyed before it.
  Heap heap_;
  GcScope gc_;
  std::vector<Global> key_roots_;
  std::vector<Global> object_roots_;
  std::optional<Global> getter_;
  Model model_[kObjects];
  bool use_caches_ = false;
};

}  // namespace

// Every input starts with a new heap and model; an empty one still runs the setup and the final
// collection.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Driver(data, size).run();
  return 0;
}
