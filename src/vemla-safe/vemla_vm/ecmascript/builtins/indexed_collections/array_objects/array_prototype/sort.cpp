// Array.prototype.sort and toSorted: the elements are collected through the property operations
// (SortIndexedProperties), sorted by the engine's stable merge sort with CompareArrayElements, and
// written back (sort) or stored into a fresh array (toSorted). The items live in one rooted list;
// the sort orders positions into that list, so a comparator that collects moves nothing under it.
// A throwing comparator leaves the receiver untouched: nothing is written before the sort ends.

#include <cstdint>
#include <numeric>
#include <string_view>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/array_likes.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/type_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/indexed_collections/array_objects/array_prototype/array_common.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/indexed_collections/array_objects/array_prototype/array_prototype.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/indexed_collections/array_objects/merge_sort.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/prepared_callback/prepared_callback.h"
#include "vemla-safe/vemla_vm/ecmascript/types/number.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"
#include "vemla-safe/wtf8/wtf8.h"

namespace vemla::array_prototype {

namespace {

// The item list's first capacity: a huge "length" of a sparse object reserves nothing.
inline constexpr int64_t kFirstItemCapacity = 65536;

Ordering ordering_of(int c) { return c < 0 ? Ordering::Less : c > 0 ? Ordering::Greater : Ordering::Equal; }

// The sign of the difference of Numbers x and y (x - y, or y - x for the Descending form), as
// ToNumber of the comparator's answer would give it: NaN and ±0 are Equal.
Ordering difference_order(const Heap& heap, DifferenceForm d, Value x, Value y) {
  if (x.tag() == ValueTag::Integer && y.tag() == ValueTag::Integer) {
    const int64_t v = d == DifferenceForm::Ascending ? x.integer_value() - y.integer_value()
                                                     : y.integer_value() - x.integer_value();
    return v > 0 ? Ordering::Greater : v < 0 ? Ordering::Less : Ordering::Equal;
  }
  const double a = Number::try_from(x)->into_f64(heap), b = Number::try_from(y)->into_f64(heap);
  const double v = d == DifferenceForm::Ascending ? a - b : b - a;
  return v > 0 ? Ordering::Greater : v < 0 ? Ordering::Less : Ordering::Equal;
}

// CompareArrayElements(x, y, comparefn) over positions of the rooted item list; `prepared` is
// the comparator's prepared call (none for the default order).
struct CompareArrayElements {
  Agent& agent;
  const ScopedCollection& items;
  PreparedCallback* prepared;
  GcScope& gc;

  JsResult<Ordering> operator()(uint32_t i, uint32_t j) const {
    Heap& heap = agent.heap();
    const std::vector<Value>& values = items.entry(heap).values;
    const Value x = values[i];
    const Value y = values[j];
    // 1-3. Undefined sorts after every other value.
    if (x.is_undefined() && y.is_undefined()) return Ordering::Equal;
    if (x.is_undefined()) return Ordering::Greater;
    if (y.is_undefined()) return Ordering::Less;
    if (prepared) {
      // 4. v = ? ToNumber(? Call(comparefn, undefined, « x, y »)); NaN and ±0 are Equal. A
      //    comparator that answers the difference of two Numbers gives its sign without the call.
      if (const DifferenceForm d = prepared->difference_form(); d != DifferenceForm::None && x.is_number() && y.is_number()) {
        if (auto c = agent.charge(1); !c) return zw::Err(c.error());
        return difference_order(heap, d, x, y);
      }
      const Value args[] = {x, y};
      auto r = call_prepared_callback(*prepared, agent, Value::undefined(), args, gc);
      if (!r) return zw::Err(r.error());
      if (r->tag() == ValueTag::Integer) {
        const int64_t v = r->integer_value();
        return v > 0 ? Ordering::Greater : v < 0 ? Ordering::Less : Ordering::Equal;
      }
      auto n = type_conversion::to_number(agent, *r, gc);
      if (!n) return zw::Err(n.error());
      const double v = n->into_f64(agent.heap());
      return v > 0 ? Ordering::Greater : v < 0 ? Ordering::Less : Ordering::Equal;
    }
    // 5-6. xString = ? ToString(x) (kept rooted), yString = ? ToString(y); UTF-16 order. One
    //      countdown unit per comparison, as a comparator's call would take.
    if (auto c = agent.charge(1); !c) return zw::Err(c.error());
    NativeScope scope(heap);
    auto xs = type_conversion::to_string(agent, x, gc);
    if (!xs) return zw::Err(xs.error());
    Scoped<String> x_string(heap, *xs);
    auto ys = type_conversion::to_string(agent, items.entry(heap).values[j], gc);
    if (!ys) return zw::Err(ys.error());
    const String left = x_string.get(heap);
    const String right = *ys;
    return ordering_of(Wtf8Str::cmp_utf16(left.as_wtf8(heap), right.as_wtf8(heap)));
  }
};

// A key of the default order: the first eight bytes of the item's text, big-endian with zeros
// past its end, its length, whether the whole text is ASCII, and the item's position. For two
// ASCII texts the UTF-16 order is the byte order, and prefixes that differ order the texts (where
// one text ends inside the prefix, it is a prefix of the other up to the first difference);
// equal prefixes of texts no longer than eight bytes leave the shorter first. Any other pair
// compares the texts. Sixteen bytes: the length (only ever compared when at most eight) stops
// at 2^31 - 1, and the ASCII flag is its top bit.
struct StringKey {
  uint64_t prefix;
  uint32_t position;
  uint32_t length_and_ascii;
  uint32_t length() const { return length_and_ascii & 0x7FFFFFFFu; }
  bool ascii() const { return (length_and_ascii >> 31) != 0; }
};
static_assert(sizeof(StringKey) == 16);

StringKey string_key(std::string_view bytes, uint32_t position) {
  uint64_t prefix = 0;
  bool ascii = true;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<uint8_t>(bytes[i]);
    if (i < 8) prefix |= uint64_t{b} << (56 - 8 * i);
    ascii = ascii && b < 0x80;
  }
  const uint32_t length = bytes.size() > 0x7FFFFFFFu ? 0x7FFFFFFFu : static_cast<uint32_t>(bytes.size());
  return StringKey{prefix, position, length | (ascii ? 0x80000000u : 0u)};
}

// The comparisons a sort makes between two charges of that many countdown units (a poll runs no
// script and moves no heap string, so the keys' texts stay valid across it).
inline constexpr uint32_t kComparisonsPerCharge = 1024;

// The UTF-16 order of two keys' whole texts. Out of line: the merge passes inline the prefix
// comparison that decides almost every pair.
[[gnu::noinline]] Ordering compare_texts(const Heap& heap, const std::vector<Value>& keys, uint32_t a, uint32_t b) {
  return ordering_of(Wtf8Str::cmp_utf16(Wtf8Str(heap.string_bytes(keys[a])), Wtf8Str(heap.string_bytes(keys[b]))));
}

// Empties one of the sort's own lists and charges a unit per 4 KiB returned: handing tens of
// megabytes back to the system takes milliseconds (far more on a loaded machine), so the lists
// of a large sort go one at a time, each followed by a poll.
template <typename T>
JsResult<void> release_list(Agent& agent, std::vector<T>& list) {
  const uint64_t pages = list.capacity() * sizeof(T) / 4096;
  std::vector<T>().swap(list);
  return agent.charge(static_cast<uint32_t>(std::min<uint64_t>(pages, UINT32_MAX)));
}

// The default order by string keys computed once per item: the sorted positions, or none when an
// item is a Symbol or an object (which need the general comparison). Runs no script and does
// not collect; the key conversions and the comparisons charge the countdown as they go, so a stop
// ends the sort within a slice. Undefined items go after the others in their own order, as the
// comparison (undefined after every other value, equal among themselves) and the sort's stability
// put them.
JsResult<std::optional<std::vector<uint32_t>>> sort_by_string_keys(Agent& agent, const ScopedCollection& items) {
  Heap& heap = agent.heap();
  const size_t count = items.entry(heap).values.size();
  // An empty word marks undefined.
  std::vector<Value> keys;
  keys.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    if (i % kBulkBlock == 0) {
      if (auto p = agent.charge(static_cast<uint32_t>(std::min<size_t>(kBulkBlock, count - i))); !p) return zw::Err(p.error());
    }
    const Value v = items.entry(heap).values[i];
    if (v.is_undefined()) {
      keys.push_back(Value());
      continue;
    }
    if (v.is_symbol() || v.is_object()) return std::optional<std::vector<uint32_t>>();
    if (v.is_string()) {
      keys.push_back(v);
      continue;
    }
    auto s = type_conversion::to_string_primitive(agent, v);
    if (!s) return std::optional<std::vector<uint32_t>>();
    keys.push_back(s->value());
  }
  // The order keys, once every key is made: an inline string's text is read from its word in
  // `keys`, which no longer grows, and nothing allocates while sorting. The list is filled inside
  // the charged loop (reserving touches no memory).
  std::vector<StringKey> order_keys;
  order_keys.reserve(keys.size());
  std::vector<uint32_t> undefined_positions;
  for (size_t i = 0; i < keys.size(); ++i) {
    if (i % kBulkBlock == 0) {
      if (auto p = agent.charge(static_cast<uint32_t>(std::min<size_t>(kBulkBlock, count - i))); !p) return zw::Err(p.error());
    }
    if (!keys[i].is_some()) {
      undefined_positions.push_back(static_cast<uint32_t>(i));
      continue;
    }
    order_keys.push_back(string_key(heap.string_bytes(keys[i]), static_cast<uint32_t>(i)));
  }
  uint32_t until_charge = kComparisonsPerCharge;
  auto sorted = merge_sort(order_keys, [&](const StringKey& a, const StringKey& b) -> JsResult<Ordering> {
    if (--until_charge == 0) {
      until_charge = kComparisonsPerCharge;
      if (auto p = agent.charge(kComparisonsPerCharge); !p) return zw::Err(p.error());
    }
    if (a.ascii() && b.ascii()) {
      if (a.prefix != b.prefix) return a.prefix < b.prefix ? Ordering::Less : Ordering::Greater;
      if (a.length() <= 8 && b.length() <= 8) {
        return a.length() < b.length() ? Ordering::Less : a.length() > b.length() ? Ordering::Greater : Ordering::Equal;
      }
    }
    return compare_texts(heap, keys, a.position, b.position);
  });
  if (!sorted) return zw::Err(sorted.error());
  std::vector<uint32_t> order;
  order.reserve(count);
  for (size_t i = 0; i < order_keys.size(); ++i) {
    if (i % kBulkBlock == 0) {
      if (auto p = agent.charge(static_cast<uint32_t>(std::min<size_t>(kBulkBlock, order_keys.size() - i))); !p) {
        return zw::Err(p.error());
      }
    }
    order.push_back(order_keys[i].position);
  }
  order.insert(order.end(), undefined_positions.begin(), undefined_positions.end());
  if (auto r = release_list(agent, order_keys); !r) return zw::Err(r.error());
  if (auto r = release_list(agent, keys); !r) return zw::Err(r.error());
  return std::optional<std::vector<uint32_t>>(std::move(order));
}

// Sorts the items: the positions of the item list in sorted order.
JsResult<std::vector<uint32_t>> sort_items(Agent& agent, const ScopedCollection& items, const Scoped<>& comparefn,
                                           GcScope& gc) {
  Heap& heap = agent.heap();
  if (comparefn.get(heap).is_undefined()) {
    auto order = sort_by_string_keys(agent, items);
    if (!order) return zw::Err(order.error());
    if (*order) return std::move(**order);
  }
  std::vector<uint32_t> order(items.entry(heap).values.size());
  std::iota(order.begin(), order.end(), 0u);
  // One prepared call for every comparison.
  std::optional<PreparedCallback> prepared;
  if (!comparefn.get(heap).is_undefined()) prepared.emplace(prepare_callback_call(agent, comparefn.get(heap)));
  auto sorted = merge_sort(order, CompareArrayElements{agent, items, prepared ? &*prepared : nullptr, gc});
  if (!sorted) return zw::Err(sorted.error());
  return order;
}

// SortIndexedProperties' collection with holes skipped, from a plain-slot Array: the present
// slots in order, one countdown unit per index.
JsResult<void> collect_plain_items(Agent& agent, Array a, int64_t len, ScopedCollection& items) {
  Heap& heap = agent.heap();
  for (int64_t from = 0; from < len; from += kBulkBlock) {
    const int64_t to = std::min(len, from + kBulkBlock);
    if (auto p = agent.charge(static_cast<uint32_t>(to - from)); !p) return p;
    // The slots are read again after each charge (a poll may run the host).
    std::span<const Value> slots = array::as_slice(heap, a);
    if (static_cast<int64_t>(slots.size()) < to) engine_fault("a sorted array's slots shrank");
    std::vector<Value>& values = items.entry(heap).values;
    heap.grow([&] {
      for (int64_t k = from; k < to; ++k) {
        if (slots[k].is_some()) values.push_back(slots[k]);
      }
    });
  }
  return zw::Ok();
}

}  // namespace

// Array.prototype.sort(comparefn).
JsResult<Value> sort(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  Heap& heap = agent.heap();
  // 1. If comparefn is neither undefined nor callable, throw a TypeError (an empty message).
  const Value f = arg(a, 0);
  if (!f.is_undefined() && !is_callback(f)) return zw::Err(type_error(agent, ""));
  NativeScope scope(heap);
  Scoped<> comparefn(heap, f);
  // 2-3. obj = ? ToObject(this value); len = ? LengthOfArrayLike(obj).
  std::optional<Scoped<Object>> rooted;
  auto len = to_object_and_length(agent, this_value, rooted, gc);
  if (!len) return zw::Err(len.error());
  Scoped<Object> o = std::move(*rooted);
  // 5. SortIndexedProperties(obj, len, SortCompare, skip-holes).
  ScopedCollection items = ScopedCollection::scope_values(heap, {});
  const std::optional<Array> plain = as_array(o.get(heap).value());
  // An Array of plain slots holds its length in memory already: the list takes room for every
  // item at once (growing it by doubling would copy millions of items in one step).
  const bool plain_source = plain && plain_slots(agent, *plain, *len);
  items.entry(heap).values.reserve(static_cast<size_t>(plain_source ? *len : std::min(*len, kFirstItemCapacity)));
  if (plain_source) {
    if (auto c = collect_plain_items(agent, *plain, *len, items); !c) return zw::Err(c.error());
  } else {
    for (int64_t k = 0; k < *len; ++k) {
      if (auto p = step(agent); !p) return zw::Err(p.error());
      auto present = has_index(agent, o.get(heap), k, gc);
      if (!present) return zw::Err(present.error());
      if (!*present) continue;
      auto v = get_index(agent, o.get(heap), k, gc);
      if (!v) return zw::Err(v.error());
      items.push(heap, *v);
    }
  }
  auto order = sort_items(agent, items, comparefn, gc);
  if (!order) return zw::Err(order.error());
  // 6-8. Write the sorted items back, then delete the indices above them: in place while the
  // array (which a comparator or a ToString may have changed) still holds plain slots.
  if (plain && plain_slots(agent, *plain, *len)) {
    const std::vector<Value>& values = items.entry(heap).values;
    auto w = write_back_plain(agent, *plain, *len, order->size(), [&](size_t j) { return values[(*order)[j]]; });
    if (!w) return zw::Err(w.error());
    return o.get(heap).value();
  }
  const int64_t count = static_cast<int64_t>(order->size());
  for (int64_t j = 0; j < count; ++j) {
    const Value v = items.entry(heap).values[(*order)[j]];
    if (auto r = set_index(agent, o.get(heap), j, v, gc); !r) return zw::Err(r.error());
  }
  for (int64_t j = count; j < *len; ++j) {
    if (auto p = step(agent); !p) return zw::Err(p.error());
    if (auto r = delete_index(agent, o.get(heap), j, gc); !r) return zw::Err(r.error());
  }
  return o.get(heap).value();
}

// Array.prototype.toSorted(comparefn).
JsResult<Value> to_sorted(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  Heap& heap = agent.heap();
  // 1. If comparefn is neither undefined nor callable, throw a TypeError.
  const Value f = arg(a, 0);
  if (!f.is_undefined() && !is_callback(f)) {
    return zw::Err(type_error(agent, "The comparison function must be either a function or undefined"));
  }
  NativeScope scope(heap);
  Scoped<> comparefn(heap, f);
  // 2-3. O = ? ToObject(this value); len = ? LengthOfArrayLike(O).
  std::optional<Scoped<Object>> rooted;
  auto len = to_object_and_length(agent, this_value, rooted, gc);
  if (!len) return zw::Err(len.error());
  Scoped<Object> o = std::move(*rooted);
  // 4. A = ? ArrayCreate(len), before any element is read.
  auto created = array_create_object(agent, *len);
  if (!created) return zw::Err(created.error());
  Scoped<Object> result(heap, *created);
  // 6. SortIndexedProperties(O, len, SortCompare, read-through-holes).
  ScopedCollection items = ScopedCollection::scope_values(heap, {});
  items.entry(heap).values.reserve(static_cast<size_t>(std::min(*len, kFirstItemCapacity)));
  for (int64_t k = 0; k < *len; ++k) {
    if (auto p = step(agent); !p) return zw::Err(p.error());
    auto v = get_index(agent, o.get(heap), k, gc);
    if (!v) return zw::Err(v.error());
    items.push(heap, *v);
  }
  auto order = sort_items(agent, items, comparefn, gc);
  if (!order) return zw::Err(order.error());
  // 7-9. The sorted values go straight into A's slots, a slice at a time, each charged first
  //      (the slots and values are read again after each charge).
  const Array out = Array::from_id(result.get(heap).id());
  for (size_t from = 0; from < order->size(); from += kBulkSlice) {
    const size_t to = std::min<size_t>(order->size(), from + kBulkSlice);
    if (auto p = charge_slice(agent, static_cast<int64_t>(to - from)); !p) return zw::Err(p.error());
    std::span<Value> slots = array::as_mut_slice(heap, out);
    const std::vector<Value>& values = items.entry(heap).values;
    for (size_t j = from; j < to; ++j) slots[j] = values[(*order)[j]];
  }
  return result.get(heap).value();
}

}  // namespace vemla::array_prototype
