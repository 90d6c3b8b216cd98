#pragma once
// The loop's inline reads and writes through global binding sites: a global-object site (a data
// property of the global object, validated by the agent's global binding memo) with its write
// memo, and a global lexical site (a let, const or class binding of the running realm's global
// declarative record). Header-inline so that a cached global read or write in the main loop is a
// few compares and one indexed load or store, no call.
//
// A write must not go into a slot whose property is read-only or an accessor. Var globals are
// non-configurable, so nearly every global a script writes has a descriptor of its own in the
// global object's attribute list. The write memo remembers, per value offset, that the offset's
// descriptor allowed a plain write as of one generation of the global binding cache and one
// global memo id: while both are the same, the write skips the lookup. A site holds only while
// the global object's shape word is the key's, and a shape's attributes change in place only
// for a unique shape, which raises the generation when it is the global object's
// (Heap::set_shape_attributes); so the memo outlives the object-model epoch, which every
// property added to any object raises.

#include <array>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/environment_records.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/resolution.h"
#include "vemla-safe/vemla_vm/heap/heap.h"

namespace vemla::bytecode::global_sites {

// Offsets whose descriptor was found not to block a plain write, in one generation of the global
// binding cache. An entry keeps the whole site word (offset, tag and global memo epoch), so one
// compare tells both the offset and the epoch.
struct WriteMemo {
  struct Entry {
    uint64_t generation = 0;  // never current
    uint64_t site = 0;  // never a global-object site word (tag 0 is a depth site)
  };
  static constexpr uint32_t kEntries = 16;  // a power of two: entry = offset mod kEntries
  std::array<Entry, kEntries> entries;
};

// Where the global object's values lie (kept in the heap's global binding cache state, which
// empties it whenever its generation rises).
using SlotMemo = GlobalSlotMemo;

// The tag and epoch bits of a site word (the offset lies above them).
inline constexpr uint64_t kSiteEpochBits = (uint64_t{1} << 48) - 1;

// An object record as one word: the hit path compares shape word and values index at once.
inline uint64_t record_word(const ObjectRecord& o) {
  static_assert(sizeof(ObjectRecord) == sizeof(uint64_t) && std::is_trivially_copyable_v<ObjectRecord>);
  uint64_t w;
  std::memcpy(&w, &o, sizeof w);
  return w;
}

// The global object's record when a global-object site still holds: the memo id, a valid memo
// of a flat values class (sites are made for E1 .. E16 only; the invalid class lies above, so one
// unsigned range test covers both), the realm (only when the agent has more than one) and the
// global object's shape. Null otherwise.
inline const ObjectRecord* object_site_record(const Agent& agent, resolution::BindingSite s) {
  const Heap& heap = agent.heap();
  const GlobalBindingCacheState& st = heap.global_binding_cache();
  const GlobalBindingCacheKey& key = st.key;
  constexpr auto kFirst = static_cast<uint8_t>(ElementArrayKey::E1);
  constexpr auto kLast = static_cast<uint8_t>(ElementArrayKey::E16);
  if (s.epoch() != st.epoch || static_cast<uint8_t>(key.storage_class - kFirst) > kLast - kFirst) return nullptr;
  if (st.realm_mode != RealmMode::OneRealm && !resolution::global_object_site_valid(agent, s)) return nullptr;
  // One unsigned compare rules out both id 0 and an id past the records.
  if (key.global_object - 1u >= heap.object_count()) return nullptr;
  const ObjectRecord& o = heap.object(OrdinaryObject::from_id(key.global_object));
  return o.shape == key.shape ? &o : nullptr;
}

// The full check of a global-object site and its slot; with one realm, the memo is filled for
// the hit path.
[[gnu::noinline]] inline Value* object_site_slot_checked(Agent& agent, SlotMemo& memo, resolution::BindingSite s) {
  const ObjectRecord* o = object_site_record(agent, s);
  if (o == nullptr) return nullptr;
  Heap& heap = agent.heap();
  const GlobalBindingCacheState& st = heap.global_binding_cache();
  ElementSizeClass& c = heap.elements().size_class_of_checked(static_cast<ElementArrayKey>(st.key.storage_class));
  Value* slot = c.find_slot(o->values, s.offset());
  // The whole vector lies in the array (find_slot checked that) and the site's offset inside
  // it: every site of this epoch was made under the same key, whose class is this one.
  if (slot != nullptr && st.realm_mode == RealmMode::OneRealm && !c.separate()) {
    memo = SlotMemo{s.raw() & kSiteEpochBits, record_word(*o), o, &c.flat_slots(),
                    (uint64_t{o->values} - 1) * c.capacity()};
  }
  return slot;
}

// Whether the memo serves site `s`: the site word's tag and epoch are the memo's (so `s` is a
// global-object site; an empty memo serves none, so its record is never read) and the global
// object's record is the one it saw.
static_assert(resolution::BindingSite::global_object(0, 0).raw() == SlotMemo::kNoSite);
[[gnu::always_inline]] inline bool memo_serves(const SlotMemo& memo, resolution::BindingSite s) {
  if ((s.raw() & kSiteEpochBits) != memo.site) return false;
  uint64_t record;
  std::memcpy(&record, memo.object, sizeof record);  // the record's word, as record_word reads it
  return record == memo.record;
}

// The value of the slot that a served site names.
[[gnu::always_inline]] inline Value served_value(const SlotMemo& memo, resolution::BindingSite s) {
  return memo.slots->data()[memo.first + s.offset()];
}

// The global object's value slot that a global-object site names, or null when the site no
// longer holds or the slot lies outside the object's values.
[[gnu::always_inline, gnu::flatten]] inline Value* object_site_slot(Agent& agent, SlotMemo& memo, resolution::BindingSite s) {
  if (__builtin_expect(!memo_serves(memo, s), 0)) {
    if (!s.is(resolution::SiteTag::GlobalObject)) return nullptr;
    return object_site_slot_checked(agent, memo, s);
  }
  return memo.slots->data() + memo.first + s.offset();
}

// Whether a global-object site still holds.
[[gnu::always_inline]] inline bool object_site_holds(Agent& agent, SlotMemo& memo, resolution::BindingSite s) {
  return object_site_slot(agent, memo, s) != nullptr;
}

// The read of a global-object site that the memo does not serve (the full check, which fills
// the memo when it can).
[[gnu::noinline]] inline Value object_site_read_checked(Agent& agent, SlotMemo& memo, resolution::BindingSite s) {
  if (!s.is(resolution::SiteTag::GlobalObject)) return Value();
  const Value* slot = object_site_slot_checked(agent, memo, s);
  return slot ? *slot : Value();
}

// The value through a global-object site, or the empty word (a miss; an accessor's slot is empty).
// The hit path loads the slot at once; only the checked path can find no slot.
[[gnu::always_inline]] inline Value object_site_read(Agent& agent, SlotMemo& memo, resolution::BindingSite s) {
  if (__builtin_expect(!memo_serves(memo, s), 0)) return object_site_read_checked(agent, memo, s);
  return served_value(memo, s);
}

// Whether the descriptor of the global object's slot `offset` lets a plain write through (none,
// or writable data), for a site that holds (its slot was found); the memo answers while the
// global binding cache's generation is the same.
[[gnu::always_inline]] inline bool offset_writable(Heap& heap, WriteMemo& memo, resolution::BindingSite s) {
  const uint32_t offset = s.offset();
  WriteMemo::Entry& e = memo.entries[offset & (WriteMemo::kEntries - 1)];
  const uint64_t generation = heap.global_binding_cache().generation;
  if (e.site == s.raw() && e.generation == generation) return true;
  const OrdinaryObject o = OrdinaryObject::from_id(heap.global_binding_cache().key.global_object);
  if (ElementDescriptor::kind_blocks_write(heap.attribute_kind(heap.object(o).shape_handle(), offset))) return false;
  e = WriteMemo::Entry{generation, s.raw()};
  return true;
}

// Writes through a global-object site: true when written (the site holds, the slot holds a value
// and its descriptor allows the write).
[[gnu::always_inline]] inline bool object_site_write(Agent& agent, SlotMemo& slots, WriteMemo& memo, resolution::BindingSite s, Value value) {
  Value* slot = object_site_slot(agent, slots, s);
  if (slot == nullptr || !slot->is_some() || !offset_writable(agent.heap(), memo, s)) return false;
  *slot = value;
  return true;
}

// The running realm's global declarative record (its realm row names the global environment),
// or null when the running realm has no global environment yet.
[[gnu::always_inline]] inline DeclarativeEnvironmentRecord* running_global_declarative(Agent& agent) {
  const uint32_t realm = agent.current_realm().id();
  const std::vector<RealmBlockBases>& rows = agent.heap().kinds().realm_bases;
  if (realm == 0 || realm > rows.size()) return nullptr;
  const RealmBlockBases& row = rows[realm - 1];
  if (row.realm != realm || row.global_environment == 0) return nullptr;
  Environments& envs = agent.environments();
  return &envs.get(envs.get(GlobalEnvironment::from_id(row.global_environment)).declarative_record);
}

// The binding of a global lexical site when it still names the site's key, or null.
[[gnu::always_inline]] inline Binding* declarative_site_binding(Agent& agent, resolution::BindingSite s, uint64_t key) {
  if (!s.is(resolution::SiteTag::GlobalDeclarative)) return nullptr;
  DeclarativeEnvironmentRecord* r = running_global_declarative(agent);
  if (r == nullptr) return nullptr;
  BindingMap& map = r->bindings;
  const uint32_t slot = s.slot();
  if (slot >= map.size() || map.key(slot) != key) return nullptr;
  return &map.binding(slot);
}

// The value through a global lexical site, or the empty word (a miss; a binding in its temporal
// dead zone holds no value).
[[gnu::always_inline]] inline Value declarative_site_read(Agent& agent, resolution::BindingSite s, uint64_t key) {
  const Binding* b = declarative_site_binding(agent, s, key);
  return b ? b->value : Value();
}

// Writes through a global lexical site: true when written (a mutable, initialised binding).
[[gnu::always_inline]] inline bool declarative_site_write(Agent& agent, resolution::BindingSite s, uint64_t key, Value value) {
  Binding* b = declarative_site_binding(agent, s, key);
  if (b == nullptr || !b->is_mutable || !b->initialized()) return false;
  b->value = value;
  return true;
}

}  // namespace vemla::bytecode::global_sites
