#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/property_names.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/caches/lookup_cache.h"
#include "vemla-safe/vemla_vm/ecmascript/types/property_key.h"
#include "vemla-safe/vemla_vm/heap/heap.h"

namespace vemla::bytecode {

namespace {

uint64_t load8(const char* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}
uint32_t load4(const char* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// Whether the n bytes at a and b are equal: a text of 8 to 16 bytes (most names) by two
// overlapping words, without a call.
bool same_text(const char* a, const char* b, size_t n) {
  if (n >= 8 && n <= 16) return ((load8(a) ^ load8(b)) | (load8(a + n - 8) ^ load8(b + n - 8))) == 0;
  return std::memcmp(a, b, n) == 0;
}

}  // namespace

PropertyNames::PropertyNames() : text_keys_(hashing::next_handle_keys()) {}

// A folded multiply per 8 bytes, the length mixed in first; the last word of a text of 8 bytes
// or more overlaps the one before it, and a shorter text is read in two overlapping halves.
uint64_t PropertyNames::hash_text(std::string_view text) const {
  const char* p = text.data();
  const size_t n = text.size();
  uint64_t h = text_keys_.k0 ^ n;
  if (n >= 8) {
    size_t i = 0;
    for (; i + 8 < n; i += 8) h = hashing::folded_multiply(h ^ load8(p + i), text_keys_.k1);
    return hashing::folded_multiply(h ^ load8(p + n - 8), text_keys_.k1);
  }
  uint64_t w = 0;
  if (n >= 4) {
    w = (uint64_t{load4(p + n - 4)} << 32) | load4(p);
  } else if (n > 0) {
    w = uint64_t{static_cast<uint8_t>(p[0])} | uint64_t{static_cast<uint8_t>(p[n / 2])} << 8 |
        uint64_t{static_cast<uint8_t>(p[n - 1])} << 16;
  }
  return hashing::folded_multiply(h ^ w, text_keys_.k1);
}

PropertyNames::Name* PropertyNames::find_name(std::string_view text, uint64_t h) {
  if (names_.empty()) return nullptr;
  const size_t mask = names_.size() - 1;
  const uint32_t tag = static_cast<uint32_t>(h >> 32);
  size_t i = tag & mask;
  for (unsigned probe = 0; probe < kMaxProbe; ++probe, i = (i + 1) & mask) {
    NameSlot& s = names_[i];
    if (!s.data) return nullptr;
    if (s.hash == tag && s.size == text.size() && same_text(s.data, text.data(), text.size())) return &s.name;
  }
  return nullptr;
}

PropertyNames::Name* PropertyNames::add_name(Heap& heap, std::string_view text, uint64_t h, Value string) {
  // An empty text may have no bytes behind it, and the empty slot is told by its data.
  if (text.empty() || text.size() > kMaxKeptText) return nullptr;
  if ((name_count_ + 1) * 2 > names_.size() && !grow_names(heap)) return nullptr;
  const size_t mask = names_.size() - 1;
  const uint32_t tag = static_cast<uint32_t>(h >> 32);
  size_t i = tag & mask;
  for (unsigned probe = 0; probe < kMaxProbe; ++probe, i = (i + 1) & mask) {
    NameSlot& s = names_[i];
    if (s.data) continue;
    s.data = keep_text(heap, text);
    s.size = static_cast<uint32_t>(text.size());
    s.hash = tag;
    s.name.string = string;
    s.name.key = 0;
    ++name_count_;
    return &s.name;
  }
  return nullptr;
}

uint32_t PropertyNames::remember_cache(Heap& heap, uint64_t key_word, CacheMemo& slot) {
  const uint32_t cache = PropertyLookupCache::get_or_create(heap, PropertyKey::from_raw(key_word)).id();
  slot = CacheMemo{key_word, cache};
  return cache;
}

const char* PropertyNames::keep_text(Heap& heap, std::string_view text) {
  constexpr size_t kBlock = 4096;
  static_assert(kMaxKeptText <= kBlock);
  if (block_left_ < text.size()) {
    heap.grow([&] { text_blocks_.push_back(std::unique_ptr<char[]>(new char[kBlock])); });
    block_next_ = text_blocks_.back().get();
    block_left_ = kBlock;
  }
  char* at = block_next_;
  std::memcpy(at, text.data(), text.size());
  block_next_ += text.size();
  block_left_ -= text.size();
  return at;
}

bool PropertyNames::grow_names(Heap& heap) {
  if (name_count_ >= kMaxEntries) return false;
  return rebuild_names(heap, names_.empty() ? 256 : names_.size() * 2);
}

void PropertyNames::reserve(Heap& heap, size_t expected) {
  // A few texts wait for the first growth (a short compile may keep none).
  if (expected <= 128) return;
  size_t capacity = 256;
  while (capacity < 2 * std::min(expected, kMaxEntries)) capacity *= 2;
  if (capacity > names_.size()) rebuild_names(heap, capacity);
}

bool PropertyNames::rebuild_names(Heap& heap, size_t capacity) {
  std::vector<NameSlot> fresh;
  heap.grow([&] { fresh.resize(capacity); });
  if (fresh.size() != capacity) return false;
  std::vector<NameSlot> old = std::exchange(names_, std::move(fresh));
  // The entries move to their new homes, placed by their kept hash; one that finds no slot
  // within the probe is dropped (it is made again when asked).
  name_count_ = 0;
  const size_t mask = names_.size() - 1;
  for (const NameSlot& e : old) {
    if (!e.data) continue;
    size_t i = e.hash & mask;
    for (unsigned probe = 0; probe < kMaxProbe; ++probe, i = (i + 1) & mask) {
      if (names_[i].data) continue;
      names_[i] = e;
      ++name_count_;
      break;
    }
  }
  return true;
}

}  // namespace vemla::bytecode
