#include "vellum/style/declaration_cache.h"

#include "vellum/style/edits_cost.h"

namespace vellum {
namespace {

// A map node: the key and the shared pointer.
constexpr uint64_t kNodeCost = zw::map_node_cost(sizeof(std::string) + sizeof(SharedEdits));

}  // namespace

DeclarationCache::DeclarationCache()
    : entries_(zw::make_keyed_string_map<SharedEdits>()) {}

uint64_t DeclarationCache::entry_cost(std::string_view key, const StyleEdits& edits) {
  // The key past the string's inline bytes; the edit log made by make_shared.
  return kNodeCost + zw::string_heap_cost(key.size()) + allocation_cost(16 + sizeof(StyleEdits)) +
         heap_cost(edits);
}

SharedEdits DeclarationCache::lookup(std::string_view key) const {
  std::lock_guard<std::mutex> lock(mu_);
  if (entries_.empty()) return nullptr;
  auto it = entries_.find(key);
  return it == entries_.end() ? nullptr : it->second;
}

void DeclarationCache::insert(std::string_view key, SharedEdits edits) {
  // Measured outside the lock: the log is immutable.
  const uint64_t cost = entry_cost(key, *edits);
  if (cost > kMaxEntryCostBytes) return;
  std::lock_guard<std::mutex> lock(mu_);
  if (entries_.find(key) != entries_.end()) return;
  if (cost_bytes_ + cost > kMaxCostBytes) {
    zw::clear_and_release(entries_);
    key_bytes_ = 0;
    cost_bytes_ = 0;
  }
  entries_.emplace(std::string(key), std::move(edits));
  key_bytes_ += key.size();
  cost_bytes_ += cost;
}

size_t DeclarationCache::len() const {
  std::lock_guard<std::mutex> lock(mu_);
  return entries_.size();
}

uint64_t DeclarationCache::key_bytes() const {
  std::lock_guard<std::mutex> lock(mu_);
  return key_bytes_;
}

uint64_t DeclarationCache::cost_bytes() const {
  std::lock_guard<std::mutex> lock(mu_);
  return cost_bytes_;
}

}  // namespace vellum
