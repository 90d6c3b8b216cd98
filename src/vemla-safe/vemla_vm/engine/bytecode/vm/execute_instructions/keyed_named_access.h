#pragma once
// The loop's keyed reads and stores of an ordinary object by an inline string key that names no
// integer (`t[k]` and `t[k] = v` with k = "a"), as a named read or store of that key answers
// them: the inline text is its own property key, and the key's lookup cache, when a named
// instruction made one, gives the own or inherited data property (or its known absence) and the
// own writable data property to overwrite. An Array's "length" by key (`a[k]` with k =
// "length", as library code reads the length of anything array-like) reads its length: an
// Array's own data property that nothing can shadow or turn into an accessor; a primitive
// string's "length" by key reads the string's. Everything else
// (heap string keys, numeric texts, symbols, exotic bases, accessors, shapes the cache has not
// seen, new properties) answers a miss here. An ordinary object by any other string or an
// Integer key then takes the uncached keyed read and store of GetValue and PutValue at once (an
// index key by its shapes, a store that adds a property along a chain of ordinary objects), and
// only their misses go the general way. Runs no script.

#include <string_view>

#include "vemla-safe/vemla_vm/ecmascript/builtins/array/array.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/caches/lookup_cache.h"
#include "vemla-safe/vemla_vm/ecmascript/types/property_key.h"
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/binding_methods/references.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/own_data_reads.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/own_data_writes.h"

namespace vemla::bytecode::keyed_named_access {

// Whether `text` is an inline text that is its own property key word: its first character is no
// digit and no '-', so it can never be an integer key.
[[gnu::always_inline]] inline bool is_own_key_word(Value text) {
  if (text.tag() != ValueTag::SmallString) return false;
  const auto first = static_cast<uint8_t>(text.raw() >> 8);
  return (first < '0' || first > '9') && first != '-';
}

// The property key of an identifier name constant: an inline text that is its own key word is
// that key; others take the general rule.
[[gnu::always_inline]] inline PropertyKey identifier_key(const Heap& heap, Value text) {
  if (is_own_key_word(text)) return PropertyKey::from_raw(text.raw());
  return PropertyKey::from(heap, *String::try_from(text));
}

// The lookup cache of `key` for a keyed access of `base`: none unless `base` is an ordinary
// object and `key` its own key word with a cache.
[[gnu::always_inline]] inline PropertyLookupCache cache_for(Heap& heap, Value base, Value key) {
  if (base.tag() != ValueTag::Object || !is_own_key_word(key)) return PropertyLookupCache();
  return PropertyLookupCache::get(heap, PropertyKey::from_raw(key.raw()));
}

// Whether `base[key]` is an ordinary object's by a string or Integer key (the uncached forms).
[[gnu::always_inline]] inline bool is_keyed_ordinary(Value base, Value key) {
  return base.tag() == ValueTag::Object && (key.is_string() || key.tag() == ValueTag::Integer);
}

// The inline string word of a text of at most 7 bytes, made at compile time as
// Value::try_from_str makes it at run time: the bytes from the lowest payload byte up, 0xFF after.
constexpr uint64_t inline_text_word(std::string_view text) {
  uint64_t payload = 0x00FFFFFFFFFFFFFFull;
  for (size_t i = 0; i < text.size() && i < 7; ++i)
    payload = (payload & ~(uint64_t{0xFF} << (8 * i))) | (uint64_t{static_cast<uint8_t>(text[i])} << (8 * i));
  return (payload << 8) | tag_bits(ValueTag::SmallString);
}
inline constexpr uint64_t kLengthTextWord = inline_text_word("length");

// A primitive string's own "length", which nothing shadows (out of the loop's way).
[[gnu::noinline]] inline Value string_length(const Heap& heap, Value text) {
  if (text.tag() == ValueTag::SmallString) return Value::integer(static_cast<int64_t>(text.small_string_value().utf16_len()));
  return Value::integer(static_cast<int64_t>(heap.string(HeapString::from_id(text.heap_id())).utf16_len()));
}

// base[key] through the key's cache, else the uncached keyed read: the value, undefined for a key
// known absent along the chain, or the empty word (a miss).
[[gnu::always_inline]] inline Value get(Heap& heap, Value base, Value key) {
  if (base.tag() == ValueTag::Array && key.raw() == kLengthTextWord) {
    const ElementsVector& ev = heap.kinds().arrays.elements[array::detail::record_of(heap, Array::from_id(base.heap_id()))];
    return Value::integer(ev.len);
  }
  const PropertyLookupCache cache = cache_for(heap, base, key);
  if (cache) {
    if (const Value v = own_data_reads::read(heap, base, cache); v.is_some()) return v;
  }
  if (is_keyed_ordinary(base, key)) return references::keyed_ordinary_read(heap, base, key);
  return key.raw() == kLengthTextWord && base.is_string() ? string_length(heap, base) : Value();
}

// base[key] = value into an existing own writable data property, else the uncached keyed store:
// true when stored.
[[gnu::always_inline]] inline bool put(Heap& heap, Value base, Value key, Value value) {
  const PropertyLookupCache cache = cache_for(heap, base, key);
  if (cache && own_data_writes::write(heap, base, cache, value)) return true;
  return is_keyed_ordinary(base, key) && references::keyed_ordinary_write(heap, base, key, value);
}

}  // namespace vemla::bytecode::keyed_named_access
