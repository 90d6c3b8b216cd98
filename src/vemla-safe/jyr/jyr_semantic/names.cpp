/*
 * Turns a name into a small id in up to two steps: the recent-name cache is tried first, and on a
 * miss intern_slow hashes the name, probes the slots and, for a new name, copies its bytes into
 * the arena. Slots hold an id plus one, which indexes texts_, and both texts_ and the cache view
 * the arena's bytes. Growth therefore moves slots but never ids or text.
 */
#include "vemla-safe/jyr/jyr_semantic/names.h"

#include <algorithm>
#include <cstring>

#include "vemla-safe/jyr/jyr_syntax/scope_flags.h"

namespace jyr_semantic {

std::string_view NameTable::copy(std::string_view name) {
  if (name.empty()) return std::string_view();
  if (name.size() > left_) {
    // Blocks grow from kFirstBlock to kBlock by doubling (uninitialised: names are copied in).
    const size_t step = blocks_.empty() ? kFirstBlock : std::min(kBlock, arena_bytes_);
    const size_t size = name.size() > step / 4 ? name.size() : step;
    blocks_.push_back(std::unique_ptr<char[]>(new char[size]));
    arena_bytes_ += size;
    if (size == step) {
      cur_ = blocks_.back().get();
      left_ = size;
    } else {
      // A long name gets a block of its own; the current block stays in use.
      char* own = blocks_.back().get();
      std::memcpy(own, name.data(), name.size());
      return std::string_view(own, name.size());
    }
  }
  char* at = cur_;
  std::memcpy(at, name.data(), name.size());
  cur_ += name.size();
  left_ -= name.size();
  return std::string_view(at, name.size());
}

size_t NameTable::slot_of(std::string_view name, uint64_t h) const {
  const size_t mask = slots_.size() - 1;
  const uint32_t tag = static_cast<uint32_t>(h);
  // Ends only because at least half of the slots are empty; slots_ must not be empty here, or the
  // mask would wrap.
  for (size_t i = tag & mask;; i = (i + 1) & mask) {
    const Slot& e = slots_[i];
    if (e.id_plus_one == 0 || (e.hash == tag && texts_[e.id_plus_one - 1] == name)) return i;
  }
}

void NameTable::grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
  const size_t mask = slots_.size() - 1;
  for (const Slot& e : old) {
    if (e.id_plus_one == 0) continue;
    // The names are distinct, so the first empty slot will do without comparing text.
    size_t i = e.hash & mask;
    while (slots_[i].id_plus_one != 0) i = (i + 1) & mask;
    slots_[i] = e;
  }
}

void NameTable::reserve(uint32_t count) {
  texts_.reserve(count);
  // The recent-name cache, sized before its first use only (it is made at the first intern).
  if (recent_.empty()) {
    while (recent_wanted_ < kMaxRecent && recent_wanted_ < count) recent_wanted_ *= 2;
  }
  // grow() doubles the slots when a name would fill more than half of them.
  size_t want = 64;
  while (want < (size_t{count} + 1) * 2) want *= 2;
  if (want <= slots_.size()) return;
  if (!slots_.empty()) {
    while (slots_.size() < want) grow();
    return;
  }
  slots_.resize(want);
}

NameId NameTable::intern_cold(std::string_view name) {
  if (recent_.empty()) {
    recent_.resize(recent_wanted_);
    // 256 entries give a shift of 56, leaving the top 8 bits as the index.
    recent_shift_ = 64 - static_cast<uint32_t>(__builtin_ctzll(recent_wanted_));
  }
  const uint64_t head = name.empty() ? 0 : head_of(name);
  Recent& r = recent_[name.empty() ? 0 : recent_index(head, name.size())];
  if (!name.empty() && r.size == name.size() && r.head == head &&
      (name.size() <= 8 || std::memcmp(r.data + 8, name.data() + 8, name.size() - 8) == 0))
    return r.id;
  return intern_slow(name, head, r);
}

NameId NameTable::intern_slow(std::string_view name, uint64_t head, Recent& r) {
  // Growth must come before slot_of, whose index would be stale afterwards; it also makes the
  // first 64 slots.
  if ((texts_.size() + 1) * 2 > slots_.size()) grow();
  const uint64_t h = jyr_span::ident_hasher::sip13(jyr_span::ident_hasher::process_state(), name);
  const size_t i = slot_of(name, h);
  NameId id;
  if (slots_[i].id_plus_one != 0) {
    id = slots_[i].id_plus_one - 1;
  } else {
    const std::string_view stored = copy(name);
    id = static_cast<NameId>(texts_.size());
    texts_.push_back(stored);
    slots_[i] = Slot{id + 1, static_cast<uint32_t>(h)};
    if (name == "arguments") arguments_ = id;
  }
  const std::string_view stored = texts_[id];
  // The entry views the stored copy, as the caller's bytes may not outlive the call. The empty
  // name is left out because size 0 marks an empty entry.
  if (!stored.empty()) r = Recent{stored.data(), static_cast<uint32_t>(stored.size()), id, head};
  return id;
}

uint32_t NameTable::find(std::string_view name) const {
  if (slots_.empty()) return jyr_syntax::kNoId;
  if (name == "arguments") return arguments_;
  const size_t i = slot_of(name, jyr_span::ident_hasher::sip13(jyr_span::ident_hasher::process_state(), name));
  return slots_[i].id_plus_one == 0 ? jyr_syntax::kNoId : slots_[i].id_plus_one - 1;
}

size_t NameTable::memory_bytes() const {
  return arena_bytes_ + texts_.capacity() * sizeof(std::string_view) + slots_.capacity() * sizeof(Slot) +
         recent_.capacity() * sizeof(Recent);
}

}  // namespace jyr_semantic
