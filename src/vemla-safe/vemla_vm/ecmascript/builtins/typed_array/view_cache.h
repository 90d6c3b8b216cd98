#pragma once
// The agent's cache of typed array views: four entries, the one for a view chosen by
// (handle - 1) mod 4, each remembering what the last full look at that view found. Element
// access hits an entry when its key is the view's handle, its epoch the heap's collection count
// and its buffer byte length the buffer's byte length now (0 once detached): the element's
// address is then the block pointer plus the cached offset, after one compare with the cached
// length. No search of the side tables, no division, no allocation.
//
// An entry is never cleared by the events that outdate it: a collection changes the epoch, a
// resize or detach the byte length, another view with the same slot the key. A resize back to the
// cached length makes it right again (offset and length depend only on the record and that
// length). Creating a view clears the key of its slot, so a fresh record is never served from an
// entry filled for an earlier one with its handle.

#include <cstdint>

namespace vemla::typed_array {

struct ViewCacheEntry {
  uint64_t epoch = 0;
  uint64_t buffer_byte_length = 0;
  uint64_t byte_offset = 0;
  uint64_t array_length = 0;
  uint32_t key = 0;     // the typed array's handle; 0: no key
  uint32_t buffer = 0;  // the viewed ArrayBuffer's handle; 0: empty
};

struct ViewCache {
  static constexpr uint32_t kEntries = 4;
  ViewCacheEntry entries[kEntries];

  ViewCacheEntry& slot(uint32_t handle) { return entries[(handle - 1) % kEntries]; }
};

// Per kind: `length` of a typed array of the kind without own properties (no backing object)
// reads the realm's own %TypedArray%.prototype getter, as checked when the heap's collection
// count and object-model epoch were these, the running realm this one, the kind's default
// prototype (that realm's) this object and its own prototype that one. Adding, deleting or
// redefining a property bumps the epoch; a prototype link changed in place does not, hence the
// second handle.
struct LengthMemoEntry {
  uint64_t gc_count = 0;
  uint64_t epoch = 0;
  uint32_t prototype = 0;  // 0: no memo
  uint32_t up = 0;
  uint32_t realm = 0;
};

struct LengthMemo {
  LengthMemoEntry entries[11];
};

}  // namespace vemla::typed_array
