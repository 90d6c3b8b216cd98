#pragma once
// NameTable: the names of one analysis, interned once each. A name's bytes are copied into one
// byte arena (blocks that never move) and looked up through an open-addressed table hashed with
// the process-keyed identifier hasher, so widget names cannot steer slot placement: linear
// probing from the low 32 bits of the hash, which each slot keeps beside the name's id (no node
// per name, and a growth rehashes no text), grown at half load. Ids are dense from 0 in
// first-intern order, which lets other tables index plain vectors by name.

#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "vemla-safe/jyr/jyr_span/ident.h"

namespace jyr_semantic {

using NameId = uint32_t;

// Hash of 32- and 64-bit ids (name ids, scope-and-name pairs) for the analysis maps: the id mixed
// with the process's identifier-hash key, so that chosen declarations cannot pile ids into one
// bucket.
struct KeyedIdHash {
  size_t operator()(uint64_t id) const {
    uint64_t x = id ^ jyr_span::ident_hasher::process_state().k0;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return static_cast<size_t>(x ^ (x >> 31));
  }
};

class NameTable {
 public:
  NameTable() = default;
  NameTable(NameTable&&) noexcept = default;
  NameTable& operator=(NameTable&&) noexcept = default;

  // The id of `name`, interning a copy on first sight. Inline: every name reference asks, and
  // most find their name in the recent-name cache.
  NameId intern(std::string_view name) {
    if (__builtin_expect(name.empty() || recent_.empty(), 0)) return intern_cold(name);
    const uint64_t head = head_of(name);
    Recent& r = recent_[recent_index(head, name.size())];
    if (r.size == name.size() && r.head == head &&
        (name.size() <= 8 || std::memcmp(r.data + 8, name.data() + 8, name.size() - 8) == 0))
      return r.id;
    return intern_slow(name, head, r);
  }
  // Room for `count` names without growing the table (a text's names are estimated from its
  // length, so most analyses size the table once).
  void reserve(uint32_t count);
  // Frees the recent-name cache (the next intern makes it again): the table of an ended analysis
  // is only read.
  void release_recent() { std::vector<Recent>().swap(recent_); }
  // The id of `name` when it was interned, else kNoId.
  uint32_t find(std::string_view name) const;
  // The id of `arguments`, noted when it is first interned (kNoId before): the analysis tests every
  // reference for it and the compiler every function's scope, neither of them by hash.
  NameId arguments_id() const { return arguments_; }
  std::string_view text(NameId id) const { return texts_[id]; }
  uint32_t size() const { return static_cast<uint32_t>(texts_.size()); }
  size_t memory_bytes() const;

 private:
  std::string_view copy(std::string_view name);
  struct Slot {
    uint32_t id_plus_one = 0;  // 0: empty
    uint32_t hash = 0;  // the low 32 bits of the name's hash: its home and a quick compare
  };
  // The slot holding `name` (hash `h`), or the empty slot where it would go.
  size_t slot_of(std::string_view name, uint64_t h) const;
  void grow();

  static constexpr size_t kFirstBlock = 256;
  static constexpr size_t kBlock = 16 * 1024;
  std::vector<std::unique_ptr<char[]>> blocks_;
  char* cur_ = nullptr;
  size_t left_ = 0;
  size_t arena_bytes_ = 0;
  std::vector<std::string_view> texts_;
  std::vector<Slot> slots_;  // a power of two long, or empty
  // The names interned last, by a cheap unkeyed mix of their first bytes and length: a name met
  // again (most are) skips the keyed hash. Only a cache: a miss, however often a widget's names
  // collide here, costs one compare before the table lookup, and the table's slots never depend
  // on it. Entries view the arena (size 0: empty).
  // An entry keeps a word of the name's first (up to) 8 bytes too (head_of), which with the size
  // tells names of at most 8 bytes apart, so such a name is matched by one compare, without a call
  // to compare bytes.
  struct Recent {
    const char* data = nullptr;
    uint32_t size = 0;
    NameId id = 0;
    uint64_t head = 0;
  };
  // The cache holds 256 entries, or for a text estimated to hold more names (reserve) up to 4096:
  // a library's working set of names fits, where 256 entries kept a name in four out of ten
  // lookups in lodash from being found again without the keyed hash.
  static constexpr size_t kRecent = 256;
  static constexpr size_t kMaxRecent = 4096;
  // A word of the first (up to) 8 bytes of a non-empty name: the bytes themselves for a name of
  // 8 bytes or more; for a shorter one a mix that differs for any two names of the same size.
  static uint64_t head_of(std::string_view name) {
    const char* p = name.data();
    const size_t n = name.size();
    uint64_t w = 0;
    if (n >= 8) {
      std::memcpy(&w, p, 8);
    } else if (n >= 4) {
      // Two overlapping 4-byte words hold every byte of a 4- to 7-byte name.
      uint32_t lo = 0, hi = 0;
      std::memcpy(&lo, p, 4);
      std::memcpy(&hi, p + n - 4, 4);
      w = lo | (uint64_t{hi} << 32);
    } else {
      const auto byte = [&](size_t i) { return uint64_t{static_cast<unsigned char>(p[i])}; };
      w = byte(0) | byte(n >> 1) << 8 | byte(n - 1) << 16;
    }
    return w;
  }
  size_t recent_index(uint64_t head, size_t size) const {
    const uint64_t w = (head ^ (uint64_t{size} << 56)) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(w >> recent_shift_);
  }
  std::vector<Recent> recent_;
  // 64 minus the bits of an index into recent_ (whose size is a power of two).
  uint32_t recent_shift_ = 56;
  size_t recent_wanted_ = kRecent;
  NameId arguments_ = 0xFFFFFFFFu;
  // intern() past the recent-name cache: the table lookup, the copy of a new name (out of line, so
  // a name found in the cache saves no registers for it).
  [[gnu::noinline]] NameId intern_slow(std::string_view name, uint64_t head, Recent& recent);
  // intern() of the empty name, or before the first name (the cache is made then).
  [[gnu::noinline]] NameId intern_cold(std::string_view name);
};

}  // namespace jyr_semantic
