#pragma once
// Hashes with a fresh random seed per map, so that a widget cannot choose texts or ids that all
// land in one bucket. The seed mixes a process-wide counter with the monotonic clock; no file or
// system service is needed, so maps can be made after the process locked itself down.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "vemla-safe/vemla_vm/hashing/hashing.h"

namespace zwidget_document {

uint64_t fresh_seed();

// The SplitMix64 finaliser.
inline uint64_t mix64(uint64_t x) { return vemla::hashing::string_table_hash(x, 0); }

// Texts, looked up by string_view without making a string.
struct SeededTextHash {
  using is_transparent = void;
  uint64_t seed = fresh_seed();
  size_t operator()(std::string_view s) const {
    return size_t(mix64(std::hash<std::string_view>{}(s) ^ seed));
  }
};
struct TextEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const { return a == b; }
};

// Integer keys (ids, handles).
struct SeededIdHash {
  uint64_t seed = fresh_seed();
  size_t operator()(uint64_t v) const { return size_t(mix64(v ^ seed)); }
};

}  // namespace zwidget_document
