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
// Bounds: keys of at most 512 bytes; an insertion into a cache holding more than 50,000 entries
// or more than 1 MiB of key bytes first empties it. The lock is held for one map operation at a
// time, never while parsing. Keys are hashed with per-cache random keys drawn with getrandom, so
// a widget cannot choose colliding texts.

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
  static constexpr size_t kMaxEntries = 50000;
  static constexpr uint64_t kMaxTotalKeyBytes = 1048576;

  DeclarationCache();
  DeclarationCache(const DeclarationCache&) = delete;
  DeclarationCache& operator=(const DeclarationCache&) = delete;

  // The stored edit log of a key, or null.
  SharedEdits lookup(std::string_view key) const;
  // Inserts unless an equal key is already there (the first insertion wins); empties the cache
  // first when it holds more than kMaxEntries entries or kMaxTotalKeyBytes key bytes.
  void insert(std::string_view key, SharedEdits edits);
  size_t len() const;
  bool is_empty() const { return len() == 0; }
  uint64_t key_bytes() const;

 private:
  mutable std::mutex mu_;
  zw::KeyedStringMap<SharedEdits> entries_;
  uint64_t key_bytes_ = 0;
};

}  // namespace vellum
