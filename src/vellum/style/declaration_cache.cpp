#include "vellum/style/declaration_cache.h"

namespace vellum {

DeclarationCache::DeclarationCache()
    : entries_(zw::make_keyed_string_map<SharedEdits>()) {}

SharedEdits DeclarationCache::lookup(std::string_view key) const {
  std::lock_guard<std::mutex> lock(mu_);
  if (entries_.empty()) return nullptr;
  auto it = entries_.find(key);
  return it == entries_.end() ? nullptr : it->second;
}

void DeclarationCache::insert(std::string_view key, SharedEdits edits) {
  std::lock_guard<std::mutex> lock(mu_);
  if (entries_.size() > kMaxEntries || key_bytes_ > kMaxTotalKeyBytes) {
    entries_.clear();
    key_bytes_ = 0;
  }
  if (entries_.find(key) != entries_.end()) return;
  entries_.emplace(std::string(key), std::move(edits));
  key_bytes_ += key.size();
}

size_t DeclarationCache::len() const {
  std::lock_guard<std::mutex> lock(mu_);
  return entries_.size();
}

uint64_t DeclarationCache::key_bytes() const {
  std::lock_guard<std::mutex> lock(mu_);
  return key_bytes_;
}

}  // namespace vellum
