// Object.assign, Object.fromEntries and Object.groupBy (ECMAScript 20.1.2.1, 20.1.2.7, 20.1.2.12).

#include <string>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/array_likes.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/keyed_group.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_iterator_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/testing_and_comparison.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/object_objects/object_constructor.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/from_constructor.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_methods.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"

namespace vemla::object_constructor {

using fundamental::arg;
namespace iter = operations_on_iterator_objects;

namespace {

// Native lists that script grows are held to the heap limit every this many entries.
constexpr size_t kHeapCheckEvery = 4096;

// The rooted iterator of a GetIterator, or "not a function" when its next is not callable.
struct RootedIterator {
  // Both roots belong to the scope open where the struct is built. from_entries and group_by build
  // it before opening their per-step scopes, so it lasts for the whole loop.
  Scoped<Object> iterator;
  Scoped<Object> next;
  // The record is rebuilt from the roots for each step, because script run during a step may
  // collect and a record kept across it would not be rooted.
  iter::IteratorRecord get(const Heap& heap) const { return {iterator.get(heap), next.get(heap)}; }
};
// On success the optional is always filled, so callers test only the outer result before
// dereferencing. The record comes back unrooted, and callers root both of its parts before
// anything else runs.
JsResult<std::optional<iter::IteratorRecord>> open_iterator(Agent& agent, Value items, GcScope& gc) {
  auto record = iter::get_iterator(agent, items, gc);
  if (!record) return zw::Err(record.error());
  if (!*record) return zw::Err(agent.throw_not_a_function());
  return *record;
}

}  // namespace

// Object.assign(target, ...sources).
JsResult<Value> assign(Agent& agent, Value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  Heap& heap = agent.heap();
  // 1. to = ToObject(target).
  auto to_or = type_conversion::to_object(agent, arg(a, 0));
  if (!to_or) return zw::Err(to_or.error());
  // 2. With no source, return to.
  if (a.size() <= 1) return to_or->value();
  NativeScope scope(heap);
  Scoped<Object> to(heap, *to_or);
  // At least one source exists here, so begin() + 1 is valid: for assign(t, x, y) the list is [x,
  // y] and source_count is 2. The list is rooted because copying one source can run script before
  // the next is read.
  ScopedCollection sources = ScopedCollection::scope_values(heap, std::vector<Value>(a.begin() + 1, a.end()));
  const size_t source_count = a.size() - 1;
  // 3. Each source in order.
  for (size_t s = 0; s < source_count; ++s) {
    const Value source = sources.entry(heap).values[s];
    // Skipped before ToObject, which throws for both of these values. Other primitives are
    // wrapped, so the string "ab" contributes the keys "0" and "1".
    if (source.is_undefined() || source.is_null()) continue;
    auto from_or = type_conversion::to_object(agent, source);
    if (!from_or) return zw::Err(from_or.error());
    // Releases this source's object and key list at the end of its turn, so roots do not pile up
    // with the number of sources.
    NativeScope per_source(heap);
    Scoped<Object> from(heap, *from_or);
    // strings_only keeps its default of false, so symbol keys are copied as well. The list is
    // fixed here: a key that a getter adds to the source later is not visited.
    auto own = scoped_own_property_keys(agent, from.get(heap), gc);
    if (!own) return zw::Err(own.error());
    ScopedCollection keys = std::move(*own);
    const size_t n = keys.entry(heap).keys.size();
    for (size_t i = 0; i < n; ++i) {
      // Charged for skipped keys too. An error here or below leaves the properties already copied
      // on the target.
      if (auto c = agent.charge(1); !c) return zw::Err(c.error());
      auto desc = internal_get_own_property(agent, from.get(heap), PropertyKey::from_raw(keys.key_at(heap, i)), gc);
      if (!desc) return zw::Err(desc.error());
      // The descriptor is read at the key's own turn, so a property that an earlier getter deleted
      // or made non-enumerable is passed over.
      if (!*desc || !(*desc)->enumerable.value_or(false)) continue;
      auto value = operations_on_objects::get(agent, from.get(heap), PropertyKey::from_raw(keys.key_at(heap, i)), gc);
      if (!value) return zw::Err(value.error());
      // An ordinary Set, not a definition, so setters on the target run. The true argument makes a
      // refused write throw instead of being ignored.
      auto ok = operations_on_objects::set(agent, to.get(heap), PropertyKey::from_raw(keys.key_at(heap, i)), *value, true, gc);
      if (!ok) return zw::Err(ok.error());
    }
  }
  return to.get(heap).value();
}

// Object.fromEntries(iterable).
JsResult<Value> from_entries(Agent& agent, Value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  Heap& heap = agent.heap();
  // 1. RequireObjectCoercible(iterable).
  if (auto ok = testing_and_comparison::require_object_coercible(agent, arg(a, 0)); !ok) return zw::Err(ok.error());
  NativeScope scope(heap);
  Scoped<> iterable(heap, arg(a, 0));
  // 2. obj = OrdinaryObjectCreate(%Object.prototype%).
  auto obj_or = ordinary::create_builtin_object(agent, ProtoIntrinsics::Object, std::nullopt);
  if (!obj_or) return zw::Err(obj_or.error());
  Scoped<Object> obj(heap, *obj_or);
  // AddEntriesFromIterable(obj, iterable, CreateDataPropertyOnObject).
  auto opened = open_iterator(agent, iterable.get(heap), gc);
  if (!opened) return zw::Err(opened.error());
  RootedIterator it{Scoped<Object>(heap, (*opened)->iterator), Scoped<Object>(heap, (*opened)->next_method)};
  // For failures that arise while handling an entry: the iterator is closed first, and the error
  // that closing yields is returned.
  auto close = [&](JsError e) { return zw::Err(iter::iterator_close_with_error(agent, it.iterator.get(heap), e, gc)); };
  for (size_t count = 1;; ++count) {
    // Counting from 1 puts the first check at count 4096, before that entry is fetched.
    if (count % kHeapCheckEvery == 0) {
      if (auto ok = agent.check_heap_limit(0); !ok) return close(ok.error());
    }
    auto next = iter::iterator_step_value(agent, it.get(heap), gc);
    // A failure of the iterator itself returns without closing it, unlike the failures below.
    // Exhaustion needs no close either.
    if (!next) return zw::Err(next.error());
    if (!*next) return obj.get(heap).value();
    // Frees the entry, key and value roots after each round; without it they would grow with the
    // length of the iterable.
    NativeScope step(heap);
    Scoped<> entry(heap, **next);
    // An entry that is no object closes the iterator with a TypeError.
    std::optional<Object> entry_object = Object::try_from_value(**next);
    if (!entry_object) {
      std::string text = "Invalid iterator next return value: ";
      text += type_conversion::string_repr(agent, entry.get(heap), gc).to_string_lossy(heap);
      text += " is not an object";
      return close(agent.throw_exception(ErrorKind::TypeError, std::move(text)));
    }
    // k = Get(next, "0"), v = Get(next, "1").
    auto k = operations_on_objects::get(agent, *entry_object, *PropertyKey::try_from(int64_t{0}), gc);
    if (!k) return close(k.error());
    Scoped<> key_value(heap, *k);
    // The entry is read back from its root because the first Get may have run a getter. Both
    // elements are fetched before the key is converted, which fixes the order in which script sees
    // these steps.
    auto v = operations_on_objects::get(agent, Object::from_value(entry.get(heap)), *PropertyKey::try_from(int64_t{1}), gc);
    if (!v) return close(v.error());
    Scoped<> value(heap, *v);
    // key = ToPropertyKey(k).
    auto key = type_conversion::to_property_key(agent, key_value.get(heap), gc);
    if (!key) return close(key.error());
    // Defines an own property, so a "__proto__" key does not reach the inherited setter. A
    // repeated key overwrites: [["a", 1], ["a", 2]] gives {a: 2}.
    auto ok = operations_on_objects::create_data_property_or_throw(agent, obj.get(heap), *key, value.get(heap), gc);
    if (!ok) return close(ok.error());
  }
}

// Object.groupBy(items, callback).
JsResult<Value> group_by(Agent& agent, Value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  Heap& heap = agent.heap();
  // 1. RequireObjectCoercible(items).
  if (auto ok = testing_and_comparison::require_object_coercible(agent, arg(a, 0)); !ok) return zw::Err(ok.error());
  // 2. If IsCallable(callback) is false, throw a TypeError.
  if (!arg(a, 1).is_function()) return zw::Err(fundamental::type_error(agent, "Callback is not callable"));
  NativeScope scope(heap);
  Scoped<> callback(heap, arg(a, 1));
  keyed_group::KeyedGroup groups(heap, keyed_group::KeyKind::PropertyKey);
  // 4. iteratorRecord = GetIterator(items, sync).
  auto opened = open_iterator(agent, arg(a, 0), gc);
  if (!opened) return zw::Err(opened.error());
  RootedIterator it{Scoped<Object>(heap, (*opened)->iterator), Scoped<Object>(heap, (*opened)->next_method)};
  auto close = [&](JsError e) { return zw::Err(iter::iterator_close_with_error(agent, it.iterator.get(heap), e, gc)); };
  // 5. k = 0; repeat.
  for (int64_t k = 0;; ++k) {
    // Tested before the step, so the callback never receives an index of 2**53-1 or more.
    if (k >= kMaxSafeInteger) {
      return close(fundamental::type_error(agent, "Maximum array size of 2**53-1 exceeded"));
    }
    // k starts at 0, which is a multiple of everything, hence the k > 0 test. The first check
    // comes at k = 4096, with 4096 values already grouped.
    if (k > 0 && k % static_cast<int64_t>(kHeapCheckEvery) == 0) {
      if (auto ok = agent.check_heap_limit(0); !ok) return close(ok.error());
    }
    // One step adds at most one group, so testing before each step keeps the count from passing
    // UINT32_MAX.
    if (groups.group_count() >= UINT32_MAX) return close(agent.throw_allocation_exception(AllocationFailureReason::CapacityOverflow));
    auto next = iter::iterator_step_value(agent, it.get(heap), gc);
    if (!next) return zw::Err(next.error());
    if (!*next) break;
    NativeScope step(heap);
    // Rooted because both the callback and the key conversion may run script before the value is
    // added to its group.
    Scoped<> value(heap, **next);
    // key = Call(callback, undefined, « value, k »).
    const Value call_args[] = {**next, Value::integer(k)};
    auto key_value = operations_on_objects::call_function(agent, Object::from_value(callback.get(heap)), Value::undefined(),
                                                          call_args, gc);
    if (!key_value) return close(key_value.error());
    // propertyKey = ToPropertyKey(key).
    auto key = type_conversion::to_property_key(agent, *key_value, gc);
    if (!key) return close(key.error());
    // Grouping is by converted key, so callback results 1 and "1" share a group. For items 1, 2, 3
    // keyed "odd" or "even", the groups are odd [1, 3] and even [2].
    groups.add_property_key(heap, *key, value.get(heap));
  }
  // 6. obj = OrdinaryObjectCreate(null) with one Array per group, in key order.
  auto obj_or = ordinary::create_builtin_object(agent, ProtoIntrinsics::Object, std::nullopt);
  if (!obj_or) return zw::Err(obj_or.error());
  Scoped<Object> obj(heap, *obj_or);
  // The object is made with %Object.prototype% and then detached, so a lookup on the result finds
  // group names only, with no inherited "toString".
  auto nulled = internal_set_prototype_of(agent, obj.get(heap), std::nullopt, gc);
  if (!nulled) return zw::Err(nulled.error());
  // The arrays first (nothing collects while they are made), then the definitions.
  std::vector<uint64_t> key_words;
  // Neither vector is rooted while it fills, so nothing that can collect may be added to the loop
  // below. Both are pushed in step: index i names the same group in each.
  std::vector<Value> arrays;
  for (const auto& [key_word, items] : groups.groups(heap)) {
    auto array = operations_on_objects::create_array_from_list(agent, items);
    if (!array) return zw::Err(array.error());
    key_words.push_back(key_word.raw());
    arrays.push_back(Value::heap(ValueTag::Array, array->id()));
  }
  // Rooted before the definitions, which take the GC scope and may collect. From here on keys and
  // arrays are read only through these collections.
  ScopedCollection result_keys = ScopedCollection::scope_keys(heap, std::move(key_words));
  ScopedCollection result_arrays = ScopedCollection::scope_values(heap, std::move(arrays));
  const size_t n = result_arrays.entry(heap).values.size();
  for (size_t i = 0; i < n; ++i) {
    if (auto c = agent.charge(1); !c) return zw::Err(c.error());
    auto ok = operations_on_objects::create_data_property_or_throw(agent, obj.get(heap),
                                                                   PropertyKey::from_raw(result_keys.key_at(heap, i)),
                                                                   result_arrays.entry(heap).values[i], gc);
    if (!ok) return zw::Err(ok.error());
  }
  return obj.get(heap).value();
}

}  // namespace vemla::object_constructor
