// The kept bodies of repeated eval texts.

#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/eval_cache.h"

#include <algorithm>

#include "vemla-safe/vemla_vm/heap/gc_trace.h"

namespace vemla::scripts {

// Holds up to 32 compiled eval bodies in a vector searched linearly, beside a ring of 64 hashes of
// recent misses. Lookups compare the whole key, so a hash collision can only make a text count as
// repeated, not hand out another text's body. One clock stamps both hits and insertions, and the
// smallest stamp is replaced first.
uint64_t EvalCache::hash(const EvalCacheKey& key) {
  // FNV-1a over the text, then the realm and the two flags.
  uint64_t h = 1469598103934665603u;
  for (unsigned char c : key.text) h = (h ^ c) * 1099511628211u;
  h = (h ^ key.realm.id()) * 1099511628211u;
  return h ^ (uint64_t{key.direct} << 62) ^ (uint64_t{key.strict_caller} << 63);
}

EvalCacheEntry* EvalCache::find(const EvalCacheKey& key) {
  for (EvalCacheEntry& e : entries_) {
    if (e.running == 0 && e.realm == key.realm && e.direct == key.direct && e.strict_caller == key.strict_caller && e.text == key.text) {
      e.last_use = ++clock_;
      return &e;
    }
  }
  return nullptr;
}

void EvalCache::adjust_running(bytecode::Executable body, int delta) {
  for (EvalCacheEntry& e : entries_) {
    if (e.executable.id() == body.id()) {
      if (delta > 0) ++e.running;
      else if (e.running > 0) --e.running;
      return;
    }
  }
}

bool EvalCache::seen_again(const EvalCacheKey& key) {
  const uint64_t h = hash(key) | 1;  // 0 marks an empty slot
  if (std::find(seen_.begin(), seen_.end(), h) != seen_.end()) return true;
  seen_[seen_next_] = h;
  // After slot 63 comes slot 0, overwriting the oldest miss; a repeat found above does not renew
  // its slot.
  seen_next_ = (seen_next_ + 1) % kSeenSlots;
  return false;
}

bytecode::Executable EvalCache::keep(EvalCacheEntry entry) {
  entry.last_use = ++clock_;
  if (entries_.size() < kEntries) {
    entries_.push_back(std::move(entry));
    return bytecode::Executable();
  }
  auto oldest = std::min_element(entries_.begin(), entries_.end(),
                                 [](const EvalCacheEntry& a, const EvalCacheEntry& b) { return a.last_use < b.last_use; });
  // Copied out first, because the assignment below overwrites the handle the caller gets back.
  const bytecode::Executable replaced = oldest->executable;
  *oldest = std::move(entry);
  return replaced;
}

void EvalCache::mark(WorkQueues& q) const {
  for (const EvalCacheEntry& e : entries_) {
    mark_handle(GcKind::Realm, e.realm.id(), q);
    mark_handle(GcKind::Executable, e.executable.id(), q);
  }
}

// Executable ids stay unchanged, and adjust_running matches on them. Hashes in seen_ keep a moved
// realm's old id, so its texts may need another miss before being kept.
void EvalCache::sweep(const CompactionLists& lists) {
  for (EvalCacheEntry& e : entries_) {
    uint32_t id = e.realm.id();
    sweep_handle(GcKind::Realm, id, lists);
    e.realm = Realm::from_id(id);
  }
}

}  // namespace vemla::scripts
