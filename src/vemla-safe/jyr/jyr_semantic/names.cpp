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

NameId NameTable::intern(std::string_view name) {
  auto it = ids_.find(name);
  if (it != ids_.end()) return it->second;
  const std::string_view stored = copy(name);
  const NameId id = static_cast<NameId>(texts_.size());
  texts_.push_back(stored);
  ids_.emplace(stored, id);
  return id;
}

uint32_t NameTable::find(std::string_view name) const {
  auto it = ids_.find(name);
  return it == ids_.end() ? jyr_syntax::kNoId : it->second;
}

size_t NameTable::memory_bytes() const {
  return arena_bytes_ + texts_.capacity() * sizeof(std::string_view) +
         ids_.bucket_count() * sizeof(void*) + ids_.size() * (sizeof(std::string_view) + sizeof(NameId) + 2 * sizeof(void*));
}

}  // namespace jyr_semantic
