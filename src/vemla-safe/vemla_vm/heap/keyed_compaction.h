#pragma once
// Closing up of Map and Set entry vectors at a collection. Positions are never reused while a
// collection lives, so a Map used as a queue would grow its vectors (and the skip loops of its
// walks) without end. At each collection a record with more than 32 emptied positions, and more
// emptied than live ones, moves its live entries down in order; every iterator on it then has its
// position renumbered to the count of live entries before it, so a walk goes on exactly where it
// was. The key index is rebuilt on the next keyed lookup (the rehash flag).
//
// The collector calls close_up while it sweeps the Map and Set rows and renumber after, in the
// iterator rows; the renumberings live in the kind records only between the two.

#include <cstdint>
#include <vector>

#include "vemla-safe/vemla_vm/heap/kind_records.h"

namespace vemla::keyed_compaction {

inline constexpr uint64_t kMinEmptied = 32;

// Whether a record of `length` positions holding `live` entries is closed up.
constexpr bool worth_closing_up(uint64_t length, uint64_t live) {
  const uint64_t emptied = length - live;
  return emptied > kMinEmptied && emptied > live;
}

// Closes up `keys` (and `values`, for a Map: the same length) when worth it, and records the
// renumbering of the collection whose handle id is now `id`. A slot is live when its key is.
inline void close_up(std::vector<Value>& keys, std::vector<Value>* values, uint64_t live, uint8_t& rehash,
                     uint32_t id, std::vector<KeyedRenumbering>& out) {
  if (!worth_closing_up(keys.size(), live)) return;
  KeyedRenumbering r;
  r.collection = id;
  r.old_length = keys.size();
  r.live_before.reserve(keys.size());
  uint32_t kept = 0;
  for (size_t p = 0; p < keys.size(); ++p) {
    r.live_before.push_back(kept);
    if (!keys[p].is_some()) continue;
    keys[kept] = keys[p];
    if (values) (*values)[kept] = (*values)[p];
    ++kept;
  }
  r.live = kept;
  keys.resize(kept);
  keys.shrink_to_fit();
  if (values) {
    values->resize(kept);
    values->shrink_to_fit();
  }
  // The index holds old positions: rebuilt before the next keyed lookup.
  rehash = 1;
  out.push_back(std::move(r));
}

// The new position of an old one: the live entries before it (positions past the old end keep
// their distance from it; none exist, as iterators never run ahead of the vectors).
inline uint64_t renumbered(const KeyedRenumbering& r, uint64_t position) {
  if (position >= r.old_length) return r.live + (position - r.old_length);
  return r.live_before[position];
}

// Renumbers every unfinished iterator whose collection (already swept to its new handle) was
// closed up, then drops the renumberings.
inline void renumber(std::vector<KeyedIteratorRecord>& iterators, std::vector<KeyedRenumbering>& done) {
  if (done.empty()) return;
  // Closed-up records are swept in handle order, so the list is sorted by collection.
  for (KeyedIteratorRecord& it : iterators) {
    if (it.collection == 0) continue;
    size_t lo = 0, hi = done.size();
    while (lo < hi) {
      size_t mid = (lo + hi) / 2;
      if (done[mid].collection < it.collection) lo = mid + 1;
      else hi = mid;
    }
    if (lo < done.size() && done[lo].collection == it.collection) it.position = renumbered(done[lo], it.position);
  }
  done.clear();
  done.shrink_to_fit();
}

}  // namespace vemla::keyed_compaction
