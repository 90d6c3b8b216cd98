#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/enumeration.h"

#include <optional>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/array_likes.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/ordinary_object.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_methods.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/realm_intrinsics.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"

namespace vemla::operations_on_objects {
namespace {

std::vector<uint64_t> words_of(std::span<const PropertyKey> keys) {
  std::vector<uint64_t> words;
  words.reserve(keys.size());
  for (PropertyKey k : keys) words.push_back(k.raw());
  return words;
}

// [[OwnPropertyKeys]], try form first.
JsResult<std::vector<PropertyKey>> own_keys(Agent& agent, Object o, GcScope& gc) {
  auto keys = try_own_property_keys(agent, o);
  if (keys) return std::move(*keys);
  if (!keys.error().is_gc_needed()) return zw::Err(keys.error().error);
  return internal_own_property_keys(agent, o, gc);
}

// An own property of the try phase: found and enumerable, not there (or not enumerable), or the
// try form cannot finish.
enum class TryStep : uint8_t { Take, Skip, Full };

bool enumerable(const std::optional<PropertyDescriptor>& d) {
  if (!d) return false;
  if (!d->enumerable) vemla::engine_fault("[[GetOwnProperty]] answered a descriptor without [[Enumerable]]");
  return *d->enumerable;
}

// The try form of [[GetOwnProperty]] for an enumeration step; `value` gets the property's value
// when `want_value` (a data value directly, except for proxies; else the try [[Get]]).
JsResult<TryStep> try_step(Agent& agent, Object o, PropertyKey key, bool want_value, Value& value) {
  // An ordinary object answers from its shape and slot.
  if (o.kind() == ValueTag::Object) {
    const OrdinaryObject oo = OrdinaryObject::from_id(o.id());
    const std::optional<uint32_t> at = ordinary::find_own_offset(agent.heap(), oo, key);
    if (!at) return TryStep::Skip;
    const ordinary::PropertyDescriptor d = ordinary::own_property_at(agent.heap(), oo, *at);
    if (!*d.enumerable) return TryStep::Skip;
    if (!want_value) return TryStep::Take;
    if (!d.value) return TryStep::Full;
    value = *d.value;
    return TryStep::Take;
  }
  auto d = try_get_own_property(agent, o, key);
  if (!d) {
    if (d.error().is_gc_needed()) return TryStep::Full;
    return zw::Err(d.error().error);
  }
  if (!enumerable(*d)) return TryStep::Skip;
  if (!want_value) return TryStep::Take;
  if ((*d)->value && o.kind() != ValueTag::Proxy) {
    value = *(*d)->value;
    return TryStep::Take;
  }
  auto g = try_get(agent, o, key, o.value());
  if (!g) {
    if (g.error().is_gc_needed()) return TryStep::Full;
    return zw::Err(g.error().error);
  }
  switch (g->kind) {
    case TryGetResult::Kind::Unset: value = Value::undefined(); return TryStep::Take;
    case TryGetResult::Kind::Value: value = g->value; return TryStep::Take;
    default: return TryStep::Full;
  }
}

// The full form of one step: the full [[GetOwnProperty]] and, for an enumerable property that
// `want_value`, the full [[Get]]. The object and key stay rooted across the first, which may
// collect (a proxy's trap runs script).
JsResult<bool> full_step(Agent& agent, Object o, PropertyKey key, bool want_value, Value& value, GcScope& gc) {
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  Scoped<Object> rooted_o(heap, o);
  Scoped<PropertyKey> rooted_key(heap, key);
  auto d = internal_get_own_property(agent, o, key, gc);
  if (!d) return zw::Err(d.error());
  if (!enumerable(*d)) return false;
  if (!want_value) return true;
  auto v = get(agent, rooted_o.get(heap), rooted_key.get(heap), gc);
  if (!v) return zw::Err(v.error());
  value = *v;
  return true;
}

JsResult<Value> entry_of(Agent& agent, PropertyKey key, Value value) {
  Heap& heap = agent.heap();
  // The value stays rooted while the key's text may be made.
  NativeScope scope(heap);
  Scoped<> v(heap, value);
  Value pair[] = {key.convert_to_value(heap), v.get(heap)};
  auto a = create_array_from_list(agent, pair);
  if (!a) return zw::Err(a.error());
  return Value::heap(ValueTag::Array, a->id());
}

// A native loop over many keys polls the host once per batch of 256, so a stop waits for a
// batch and never for the whole copy. A termination is the error, to be propagated.
class KeyBatchPoll {
 public:
  explicit KeyBatchPoll(Agent& agent) : agent_(agent) {}
  JsResult<void> tick() {
    if (__builtin_expect(++count_ < 256, 1)) return zw::Ok();
    count_ = 0;
    return agent_.poll_interrupt_now();
  }

 private:
  Agent& agent_;
  uint32_t count_ = 0;
};

// EnumerableOwnProperties over the non-symbol keys; `entries` (a rooted value list of the caller)
// gets [key, value] Arrays, else `keys_out` gets the keys.
JsResult<void> enumerate(Agent& agent, Object o, ScopedCollection* entries, std::vector<PropertyKey>* keys_out,
                         GcScope& gc) {
  Heap& heap = agent.heap();
  const bool want_value = entries != nullptr;
  // The object stays rooted across [[OwnPropertyKeys]], which may collect (a proxy's trap runs
  // script); the scope lasts the whole enumeration.
  NativeScope scope(heap);
  Scoped<Object> obj(heap, o);
  auto keys = own_keys(agent, o, gc);
  if (!keys) return zw::Err(keys.error());
  o = obj.get(heap);
  // Try phase: nothing more rooted while every step answers without collecting (a poll never
  // collects).
  KeyBatchPoll poll(agent);
  size_t i = 0;
  for (; i < keys->size(); ++i) {
    if (auto polled = poll.tick(); !polled) return polled;
    PropertyKey key = (*keys)[i];
    if (key.is_symbol() || key.is_private_name()) continue;
    Value value;
    auto step = try_step(agent, o, key, want_value, value);
    if (!step) return zw::Err(step.error());
    if (*step == TryStep::Full) break;
    if (*step == TryStep::Skip) continue;
    if (!want_value) {
      keys_out->push_back(key);
      continue;
    }
    auto entry = entry_of(agent, key, value);
    if (!entry) return zw::Err(entry.error());
    entries->push(heap, *entry);
  }
  if (i == keys->size()) return zw::Ok();
  // Full phase from the first key that needs it: the remaining keys and the keys kept so far are
  // rooted too.
  ScopedCollection remaining = ScopedCollection::scope_keys(heap, words_of(std::span(*keys).subspan(i)));
  ScopedCollection kept = ScopedCollection::scope_keys(heap, keys_out ? words_of(*keys_out) : std::vector<uint64_t>{});
  const size_t count = keys->size() - i;
  for (size_t j = 0; j < count; ++j) {
    if (auto polled = poll.tick(); !polled) return polled;
    PropertyKey key = PropertyKey::from_raw(remaining.key_at(heap, j));
    if (key.is_symbol() || key.is_private_name()) continue;
    Value value;
    auto take = full_step(agent, obj.get(heap), key, want_value, value, gc);
    if (!take) return zw::Err(take.error());
    if (!*take) continue;
    key = PropertyKey::from_raw(remaining.key_at(heap, j));
    if (!want_value) {
      kept.push_key(heap, key.raw());
      continue;
    }
    auto entry = entry_of(agent, key, value);
    if (!entry) return zw::Err(entry.error());
    entries->push(heap, *entry);
  }
  if (keys_out) {
    keys_out->clear();
    for (uint64_t w : kept.take_keys(heap)) keys_out->push_back(PropertyKey::from_raw(w));
  }
  return zw::Ok();
}

}  // namespace

JsResult<std::vector<PropertyKey>> enumerable_own_keys(Agent& agent, Object o, GcScope& gc) {
  std::vector<PropertyKey> keys;
  auto r = enumerate(agent, o, nullptr, &keys, gc);
  if (!r) return zw::Err(r.error());
  return keys;
}

JsResult<ScopedCollection> enumerable_own_entries(Agent& agent, Object o, GcScope& gc) {
  ScopedCollection entries = ScopedCollection::scope_values(agent.heap(), {});
  auto r = enumerate(agent, o, &entries, nullptr, gc);
  if (!r) return zw::Err(r.error());
  return entries;
}

JsResult<ScopedCollection> enumerable_own_keys_for_serialize(Agent& agent, Object o, GcScope& gc) {
  ScopedCollection out = ScopedCollection::scope_keys(agent.heap(), {});
  auto keys = enumerable_own_keys(agent, o, gc);
  if (!keys) return zw::Err(keys.error());
  for (PropertyKey k : *keys) out.push_key(agent.heap(), k.raw());
  return out;
}

JsResult<Object> copy_data_properties(Agent& agent, Object source, const ScopedCollection* excluded, GcScope& gc) {
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  Scoped<Object> from(heap, source);
  // 1. The source's own keys, symbols included.
  auto keys = own_keys(agent, source, gc);
  if (!keys) return zw::Err(keys.error());
  source = from.get(heap);
  auto is_excluded = [&](PropertyKey k) { return excluded && excluded->contains_key(heap, k.raw()); };
  // 2. Try phase: gather (key, value) pairs until a step cannot finish here.
  std::vector<ordinary::Entry> gathered;
  KeyBatchPoll poll(agent);
  size_t i = 0;
  for (; i < keys->size(); ++i) {
    if (auto ok = poll.tick(); !ok) return zw::Err(ok.error());
    PropertyKey key = (*keys)[i];
    if (key.is_private_name() || is_excluded(key)) continue;
    Value value;
    auto step = try_step(agent, source, key, true, value);
    if (!step) return zw::Err(step.error());
    if (*step == TryStep::Full) break;
    if (*step == TryStep::Take) gathered.push_back({key, value});
  }
  // 3. The new object, its shape following one transition per gathered key: a first batch in
  //    one step, the rest appended key by key (distinct own keys of a fresh extensible object)
  //    with a poll per batch, since a walk over 10^5 new transitions takes tens of milliseconds.
  //    A poll runs no script and collects nothing, so the gathered values stay as they are.
  constexpr size_t kFirstBatch = 4096;
  const size_t first = std::min(gathered.size(), kFirstBatch);
  auto made = ordinary::create_object(heap, current_intrinsics(agent).object_prototype(),
                                      std::span<const ordinary::Entry>(gathered).first(first));
  if (!made) return zw::Err(agent.throw_allocation_exception(Agent::AllocationFailureReason::AllocatorError));
  for (size_t g = first; g < gathered.size(); ++g) {
    if (auto ok = poll.tick(); !ok) return zw::Err(ok.error());
    if (auto added = ordinary::add_absent_data_property(heap, *made, gathered[g].key, gathered[g].value); !added) {
      return zw::Err(agent.throw_allocation_exception(Agent::AllocationFailureReason::AllocatorError));
    }
  }
  // 4. Every key covered: done.
  if (i == keys->size()) return Object::ordinary(*made);
  // 5. The rest in full form, the new object and the remaining keys rooted.
  Scoped<Object> target(heap, Object::ordinary(*made));
  ScopedCollection remaining = ScopedCollection::scope_keys(heap, words_of(std::span(*keys).subspan(i)));
  const size_t count = keys->size() - i;
  for (size_t j = 0; j < count; ++j) {
    if (auto ok = poll.tick(); !ok) return zw::Err(ok.error());
    PropertyKey key = PropertyKey::from_raw(remaining.key_at(heap, j));
    if (key.is_private_name() || is_excluded(key)) continue;
    Value value;
    auto take = full_step(agent, from.get(heap), key, true, value, gc);
    if (!take) return zw::Err(take.error());
    if (!*take) continue;
    key = PropertyKey::from_raw(remaining.key_at(heap, j));
    OrdinaryObject t = OrdinaryObject::from_id(target.get(heap).id());
    auto created = create_ordinary_data_property_or_throw(agent, t, key, value);
    if (!created) return zw::Err(created.error());
  }
  // 6. Return the new object.
  return target.get(heap);
}

}  // namespace vemla::operations_on_objects
