// The kept bodies of repeated dynamic-function texts.

#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/function_objects/dynamic_function_cache.h"

#include <algorithm>

#include "vemla-safe/vemla_vm/heap/gc_trace.h"

namespace vemla::function_objects {

uint64_t DynamicFunctionCache::hash(const DynamicFunctionCacheKey& key) {
  // FNV-1a over the text, then the realm and the kind.
  uint64_t h = 1469598103934665603u;
  for (unsigned char c : key.text) h = (h ^ c) * 1099511628211u;
  h = (h ^ key.realm.id()) * 1099511628211u;
  return (h ^ key.kind) * 1099511628211u;
}

const DynamicFunctionCacheEntry* DynamicFunctionCache::find(const DynamicFunctionCacheKey& key) {
  for (DynamicFunctionCacheEntry& e : entries_) {
    if (e.realm == key.realm && e.kind == key.kind && e.text == key.text) {
      e.last_use = ++clock_;
      return &e;
    }
  }
  return nullptr;
}

bool DynamicFunctionCache::seen_again(const DynamicFunctionCacheKey& key) {
  const uint64_t h = hash(key) | 1;  // 0 marks an empty slot
  if (std::find(seen_.begin(), seen_.end(), h) != seen_.end()) return true;
  seen_[seen_next_] = h;
  seen_next_ = (seen_next_ + 1) % kSeenSlots;
  return false;
}

void DynamicFunctionCache::keep(DynamicFunctionCacheEntry entry) {
  entry.last_use = ++clock_;
  if (entries_.size() < kEntries) {
    entries_.push_back(std::move(entry));
    return;
  }
  auto oldest = std::min_element(entries_.begin(), entries_.end(), [](const DynamicFunctionCacheEntry& a,
                                                                      const DynamicFunctionCacheEntry& b) {
    return a.last_use < b.last_use;
  });
  *oldest = std::move(entry);
}

void DynamicFunctionCache::mark(WorkQueues& q) const {
  for (const DynamicFunctionCacheEntry& e : entries_) {
    mark_handle(GcKind::Realm, e.realm.id(), q);
    mark_handle(GcKind::Executable, e.summary.executable.id(), q);
  }
}

void DynamicFunctionCache::sweep(const CompactionLists& lists) {
  for (DynamicFunctionCacheEntry& e : entries_) {
    uint32_t id = e.realm.id();
    sweep_handle(GcKind::Realm, id, lists);
    e.realm = Realm::from_id(id);
  }
}

}  // namespace vemla::function_objects
