#include "vemla-safe/jyr/jyr_ast/arena.h"

#include <algorithm>

#include "base/fatal.h"

namespace jyr_ast {

void* AstArena::allocate_in_new_block(size_t size, size_t align) {
  // Blocks grow from kFirstBlock to kBlock by doubling, so a short source (an eval text) takes
  // one small block and never a large one the allocator must consolidate on release.
  const size_t step = blocks_.empty() ? kFirstBlock : std::min(kBlock, reserved_);
  const size_t block = size + align > step ? size + align : step;
  blocks_.push_back(std::unique_ptr<std::byte[]>(new std::byte[block]));
  cur_ = blocks_.back().get();
  left_ = block;
  reserved_ += block;
  const size_t pad = (align - (reinterpret_cast<uintptr_t>(cur_) & (align - 1))) & (align - 1);
  ZW_ASSERT(size + pad <= left_, "arena block too small");
  std::byte* p = cur_ + pad;
  cur_ = p + size;
  left_ -= size + pad;
  used_ += size + pad;
  return p;
}

}  // namespace jyr_ast
