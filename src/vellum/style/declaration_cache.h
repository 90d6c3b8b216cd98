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
// charged what it holds (its map node and bucket, its key, its edit log with the tokens, lists
// and texts of its values, as `entry_cost` estimates it from above), and an insertion that would
// take the cache past kMaxCostBytes first empties it. An entry that alone costs more than
// kMaxEntryCostBytes is not kept. A parsed declaration holds some 30 to 130 times its text, so
// a bound on key bytes alone let the heap grow a hundred times past it. The lock is held for
// one map operation at a time, never while parsing. Keys are hashed with per-cache random keys
// drawn with getrandom, so a widget cannot choose colliding texts.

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
  static constexpr uint64_t kMaxEntryCostBytes = kMaxCostBytes / 8;

  DeclarationCache();
  DeclarationCache(const DeclarationCache&) = delete;
  DeclarationCache& operator=(const DeclarationCache&) = delete;

  // The heap one entry of `key` and `edits` holds, estimated from above.
  static uint64_t entry_cost(std::string_view key, const StyleEdits& edits);

  // The stored edit log of a key, or null.
  SharedEdits lookup(std::string_view key) const;
  // Inserts unless an equal key is already there (the first insertion wins) or the entry alone
  // costs more than kMaxEntryCostBytes; empties the cache first when the entry would take it
  // past kMaxCostBytes.
  void insert(std::string_view key, SharedEdits edits);
  size_t len() const;
  bool is_empty() const { return len() == 0; }
  uint64_t key_bytes() const;
  // The summed entry costs: never more than kMaxCostBytes.
  uint64_t cost_bytes() const;

 private:
  mutable std::mutex mu_;
  zw::KeyedStringMap<SharedEdits> entries_;
  uint64_t key_bytes_ = 0;
  uint64_t cost_bytes_ = 0;
};

}  // namespace vellum
