// The "ownKeys" trap of proxies: [[OwnPropertyKeys]] (ECMAScript 10.5.11).

#include <algorithm>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/array_likes.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/proxy/proxy_methods.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/proxy/proxy_trap.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_methods.h"
#include "vemla-safe/vemla_vm/heap/property_key_set.h"

namespace vemla::proxy {

using namespace detail;

namespace {

// The list is reserved for at most this many keys whatever length the trap's object claims.
constexpr int64_t kInitialKeyRoom = 1024;
// The heap limit is checked when the low 12 bits of the index are all ones.
constexpr int64_t kHeapCheckMask = 0xFFF;

// CreateListFromArrayLike(trapResultArray, « String, Symbol »), onto `keys` (rooted).
JsResult<void> collect_keys(Agent& agent, Value array_like, ScopedCollection& keys, GcScope& gc) {
  Heap& heap = agent.heap();
  // 1. Not an object.
  if (!array_like.is_object()) return zw::Err(type_error(agent, "Not an object"));
  Scoped<Object> array(heap, Object::from_value(array_like));
  // 2. len = LengthOfArrayLike(obj).
  auto length = operations_on_objects::length_of_array_like(agent, array.get(heap), gc);
  if (!length) return zw::Err(length.error());
  // 3. Room for min(len, 1024) keys: a claimed length costs nothing until elements arrive.
  heap.grow([&] { keys.entry(heap).keys.reserve(static_cast<size_t>(std::min(*length, kInitialKeyRoom))); });
  // 4. Each element, in order.
  for (int64_t i = 0; i < *length; ++i) {
    auto polled = agent.charge(1);
    if (!polled) return zw::Err(polled.error());
    if ((i & kHeapCheckMask) == kHeapCheckMask) {
      auto room = agent.check_heap_limit(8 * static_cast<uint64_t>(i));
      if (!room) return zw::Err(room.error());
    }
    PropertyKey index = *PropertyKey::try_from(i);
    Object o = array.get(heap);
    auto element = handle_try_get_result(agent, o, index, try_get(agent, o, index, o.value()), gc);
    if (!element) return zw::Err(element.error());
    std::optional<PropertyKey> key;
    if (element->is_string() || element->is_symbol()) key = type_conversion::to_property_key_value(heap, *element);
    if (!key) {
      return zw::Err(type_error(agent, "proxy [[OwnPropertyKeys]] must return an array with only string and symbol elements"));
    }
    keys.push_key(heap, key->raw());
  }
  return zw::Ok();
}

}  // namespace

JsResult<std::vector<PropertyKey>> internal_own_property_keys(Agent& agent, Proxy p, GcScope& gc) {
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  // 1-6. The trap protocol.
  auto t = find_trap(agent, p, "ownKeys", gc);
  if (!t) return zw::Err(t.error());
  Object target = t->target.get(heap);
  if (!t->function) return vemla::internal_own_property_keys(agent, target, gc);
  // 7. trapResultArray = Call(trap, handler, « target »).
  Value args[] = {target.value()};
  auto result = call_trap(agent, *t, args, gc);
  if (!result) return zw::Err(result.error());
  // 8. trapResult = CreateListFromArrayLike(trapResultArray, « String, Symbol »).
  ScopedCollection collected = ScopedCollection::scope_keys(heap, {});
  auto done = collect_keys(agent, *result, collected, gc);
  if (!done) return zw::Err(done.error());
  // 9. No key twice.
  const size_t count = collected.entry(heap).keys.size();
  {
    PropertyKeySet seen = PropertyKeySet::with_capacity(count);
    for (size_t i = 0; i < count; ++i) {
      auto polled = agent.charge(1);
      if (!polled) return zw::Err(polled.error());
      uint64_t key = collected.key_at(heap, i);
      bool fresh = false;
      heap.grow([&] { fresh = seen.insert(heap, key); });
      if (!fresh) {
        return zw::Err(key_error(agent, "proxy [[OwnPropertyKeys]] can't report property '", PropertyKey::from_raw(key),
                                 "' more than once"));
      }
    }
  }
  // 10. extensibleTarget = IsExtensible(target).
  auto extensible = vemla::internal_is_extensible(agent, t->target.get(heap), gc);
  if (!extensible) return zw::Err(extensible.error());
  // 11. targetKeys = target.[[OwnPropertyKeys]]().
  auto target_keys = vemla::internal_own_property_keys(agent, t->target.get(heap), gc);
  if (!target_keys) return zw::Err(target_keys.error());
  std::vector<uint64_t> target_words;
  target_words.reserve(target_keys->size());
  for (PropertyKey k : *target_keys) target_words.push_back(k.raw());
  ScopedCollection rooted_target_keys = ScopedCollection::scope_keys(heap, std::move(target_words));
  // 14-16. The target's keys split by configurability, in order.
  ScopedCollection configurable = ScopedCollection::scope_keys(heap, {});
  ScopedCollection non_configurable = ScopedCollection::scope_keys(heap, {});
  for (size_t i = 0; i < rooted_target_keys.entry(heap).keys.size(); ++i) {
    PropertyKey k = PropertyKey::from_raw(rooted_target_keys.key_at(heap, i));
    auto desc = vemla::internal_get_own_property(agent, t->target.get(heap), k, gc);
    if (!desc) return zw::Err(desc.error());
    k = PropertyKey::from_raw(rooted_target_keys.key_at(heap, i));
    if (*desc && (*desc)->configurable.has_value() && !*(*desc)->configurable) {
      non_configurable.push_key(heap, k.raw());
    } else {
      configurable.push_key(heap, k.raw());
    }
  }
  // The answer: the collected keys in the trap's order. Nothing below runs script.
  std::vector<PropertyKey> answer;
  answer.reserve(count);
  for (size_t i = 0; i < count; ++i) answer.push_back(PropertyKey::from_raw(collected.key_at(heap, i)));
  // 17. An extensible target without non-configurable keys accepts any distinct list.
  const std::vector<uint64_t>& fixed = non_configurable.entry(heap).keys;
  if (*extensible && fixed.empty()) return answer;
  // 18. uncheckedResultKeys: the answer's keys (all distinct), removed one by one below, so
  //     counting the removals tells whether any is left.
  PropertyKeySet unchecked = PropertyKeySet::with_capacity(count);
  for (PropertyKey k : answer) heap.grow([&] { unchecked.insert(heap, k.raw()); });
  size_t removed = 0;
  // 19. Every non-configurable key of the target must be reported.
  for (uint64_t k : fixed) {
    if (!unchecked.contains(heap, k)) {
      return zw::Err(key_error(agent, "proxy can't skip a non-configurable property '", PropertyKey::from_raw(k), "'"));
    }
    ++removed;
  }
  // 20. An extensible target allows extra keys.
  if (*extensible) return answer;
  // 21. A non-extensible target must report exactly its own keys.
  for (uint64_t k : configurable.entry(heap).keys) {
    if (!unchecked.contains(heap, k)) {
      return zw::Err(key_error(agent, "proxy can't report an existing own property '", PropertyKey::from_raw(k),
                               "' as non-existent on a non-extensible object"));
    }
    ++removed;
  }
  // 22. Keys the target lacks.
  if (removed != count) return zw::Err(type_error(agent, "trap returned extra keys but proxy target is non-extensible"));
  return answer;
}

}  // namespace vemla::proxy
