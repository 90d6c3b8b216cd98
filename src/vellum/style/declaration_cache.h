#pragma once
// DeclarationCache: the parsed form of single declaration texts, shared by every renderer of a
// renderer factory (each on its own thread), so a declaration that repeats across elements and
// frames costs one hash lookup and a replay instead of tokenising and parsing.
//
// Key: the declaration's bytes followed by one policy byte (0 no container, 1 a container that
// filters declarations, 2 a container that accepts them all), so an entry parsed under one
// filtering policy is never replayed under another. Value: the edit log recorded while the text
// was parsed, immutable and reference counted, so a hit copies one pointer under the lock.
//
// Bounds: keys of at most 512 bytes, and a budget of heap rather than of keys: every entry is
// charged what it holds (its map node and bucket with its links on the clock, its key, its edit
// log with the tokens, lists and texts of its values, as `entry_cost` estimates it from above),
// and the cache never holds more than its budget. An entry that alone costs more than an eighth
// of the budget is not kept. A parsed declaration holds some 30 to 130 times its text, so a bound
// on key bytes alone let the heap grow a hundred times past it.
//
// Eviction: once the entries fill the budget, one newcomer in kAdmitEvery is let in and the
// others are refused, so a page with more distinct declarations than the budget holds keeps the
// part it has from one build to the next (evicting each entry before its next use would leave
// it none) and pays one parse a miss, as an uncached build does. The newcomer let in meets a
// clock over the entries in the order they came: every entry carries a mark that a hit sets and
// that a new entry starts with. The entry under the hand, when marked, loses its mark and stays,
// and the newcomer is refused; when unmarked (not used since the hand last passed it) it is
// evicted, and the hand goes on while the newcomer still does not fit. So the declarations a
// page keeps using survive any number of texts seen once, and a new page's declarations take
// the places of an old page's within a few times kAdmitEvery builds. Every operation is O(1)
// but for the rare newcomer that needs several evictions.
//
// The lock is held for one map operation at a time, never while parsing. Keys are hashed with
// per-cache random keys drawn with getrandom, so a widget cannot choose colliding texts.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "base/keyed_hash.h"
#include "vellum/style/style.h"

namespace vellum {

using SharedEdits = std::shared_ptr<const StyleEdits>;

class DeclarationCache {
 public:
  static constexpr size_t kMaxKeyBytes = 512;
  static constexpr uint64_t kMaxCostBytes = uint64_t{2} << 20;
  // Of the newcomers that find the entries full, the one in this many that meets the clock.
  static constexpr uint32_t kAdmitEvery = 16;

  // How a full cache treats newcomers: the clock described above, or never evicting at all (once
  // full, every newcomer is refused), which the benchmarks compare with.
  enum class Eviction : uint8_t { clock, never };

  // A cache of kMaxCostBytes, or of another budget (tests use small ones).
  explicit DeclarationCache(uint64_t max_cost_bytes = kMaxCostBytes,
                            Eviction eviction = Eviction::clock);
  DeclarationCache(const DeclarationCache&) = delete;
  DeclarationCache& operator=(const DeclarationCache&) = delete;

  // The heap one entry of `key` and `edits` holds, estimated from above.
  static uint64_t entry_cost(std::string_view key, const StyleEdits& edits);

  // The stored edit log of a key, or null. A hit marks the entry as in use.
  SharedEdits lookup(std::string_view key) const;
  // Inserts unless an equal key is already there (the first insertion wins), the entry alone
  // costs more than max_entry_cost_bytes(), or it does not fit and is not let in (see above).
  void insert(std::string_view key, SharedEdits edits);
  size_t len() const;
  bool is_empty() const { return len() == 0; }
  uint64_t key_bytes() const;
  // The summed entry costs: never more than max_cost_bytes().
  uint64_t cost_bytes() const;
  uint64_t max_cost_bytes() const { return max_cost_bytes_; }
  uint64_t max_entry_cost_bytes() const { return max_cost_bytes_ / 8; }

 private:
  struct Entry;
  using Map = zw::KeyedStringMap<Entry>;
  using Node = Map::value_type;
  // A node's address stays put while it is in the map, so the clock links the nodes themselves.
  struct Entry {
    SharedEdits edits;
    uint64_t cost = 0;
    Node* prev = nullptr;
    Node* next = nullptr;
    bool used = true;
  };

  // Makes room for `cost` more bytes by the clock; false when an entry in use stood in the way.
  bool make_room(uint64_t cost);
  // Evicts the entry under the hand; the hand then points at the next one.
  void evict_at_hand();
  // Links a new node just behind the hand: the last entry the hand reaches.
  void link_behind_hand(Node& node);

  const uint64_t max_cost_bytes_;
  const Eviction eviction_;
  mutable std::mutex mu_;
  // Marks change under the lock in lookup().
  mutable Map entries_;
  // The next entry the clock looks at, null when there is none.
  Node* hand_ = nullptr;
  // The newcomers refused unseen since one last met the clock.
  uint32_t refused_ = 0;
  uint64_t key_bytes_ = 0;
  uint64_t cost_bytes_ = 0;
};

}  // namespace vellum
