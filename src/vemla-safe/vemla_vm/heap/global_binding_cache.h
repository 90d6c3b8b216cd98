#pragma once
// The agent's global binding cache state: the key of the last global-object binding site made
// and an epoch that rises each time that key changes. A site of a global-object property holds the
// epoch it was made in; it still holds while the epoch is the same, the storage class is not the
// invalid one, the running realm is the one of the key (when there is more than one realm) and the
// global object's shape word is unchanged. Everything that may move a global object's values
// without changing its shape word (a delete, private fields, a change of storage class, a
// collection, a new global object, a new global lexical binding) sets the invalid storage class
// through Heap::invalidate_global_binding, so the next site computation raises the epoch.
//
// The generation rises with every invalidation, every new epoch and every change of the realm
// mode (advance_generation, which also empties the slot memo): a memo of where a global-object
// site's slot lies, filled while a site held, still holds while the generation is the same (and
// the global object's record word with it).

#include <cstdint>

namespace vemla {

class SlotArray;

// What a global-object site depends on.
struct GlobalBindingCacheKey {
  uint64_t declarative_count = 0;   // bindings of the global declarative record
  uint32_t realm = 0;               // Realm id
  uint32_t global_environment = 0;  // GlobalEnvironment id
  uint32_t global_object = 0;       // OrdinaryObject id
  uint32_t shape = 0;               // the global object's shape word
  uint32_t declarative_record = 0;  // DeclarativeEnvironment id
  uint8_t storage_class = 0;        // values class of the global object (2..10), 13 invalid
  friend bool operator==(const GlobalBindingCacheKey&, const GlobalBindingCacheKey&) = default;
};

// How many realms the agent has made: sites skip the realm check while there is exactly one.
enum class RealmMode : uint8_t { NoRealm = 0, OneRealm = 1, ManyRealms = 2 };

// Where the global object's values lie while nothing the global-object sites depend on changed.
// It is filled by a site that held (with one realm and a flat values class) and emptied whenever
// the generation rises, so the hit path of a site compares only the site word's tag and epoch
// with the memo's (an empty memo's are the global-object tag with epoch 0, which no site word
// has: epochs start at 1, and no other tag matches) and the global object's record word (its shape and values index: a property added, removed or
// redefined changes the shape), then reads the slot at the kept position. The flat slot array's
// data moves when its class grows, so the memo keeps the array and reads its data on each hit;
// the array shrinks only in a collection, which raises the generation. The memo keeps where the
// global object's record lies: the object records move in a collection and when their vector
// grows, which empties the memo (Heap::try_create_object).
struct GlobalSlotMemo {
  // The global-object site tag (0xfffc) above epoch 0: the tag and epoch bits of no site word.
  static constexpr uint64_t kNoSite = uint64_t{0xfffc} << 32;
  uint64_t site = kNoSite;           // the tag and epoch bits of the sites it serves
  uint64_t record = 0;               // the global object's record (shape word and values index)
  const void* object = nullptr;      // where the global object's record lies (read as a word)
  SlotArray* slots = nullptr;        // the flat slot array of the values class
  uint64_t first = 0;                // the index of the object's first value in it
};

struct GlobalBindingCacheState {
  static constexpr uint8_t kInvalidClass = 13;
  GlobalBindingCacheKey key{0, 0, 0, 0, 0, 0, kInvalidClass};
  uint32_t epoch = 0;
  RealmMode realm_mode = RealmMode::NoRealm;
  uint64_t generation = 1;  // 0 is never current: an unfilled memo holds it
  GlobalSlotMemo slots;     // empty whenever the generation has risen since it was filled
  void advance_generation() {
    ++generation;
    slots = GlobalSlotMemo{};
  }
};

}  // namespace vemla
