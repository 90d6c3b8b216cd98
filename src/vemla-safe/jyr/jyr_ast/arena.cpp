#include "vemla-safe/jyr/jyr_ast/arena.h"

#include <algorithm>

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"

namespace jyr_ast {

void* AstArena::allocate_in_new_block(size_t size, size_t align) {
  // Blocks grow from kFirstBlock to kBlock by doubling, so a short source (an eval text) takes
  // one small block and never a large one the allocator must consolidate on release.
  const size_t step = blocks_.empty() ? kFirstBlock : std::min(kBlock, reserved_);
  const size_t block = size + align > step ? size + align : step;
  blocks_.push_back(std::unique_ptr<std::byte[]>(new std::byte[block]));
  used_ += static_cast<size_t>(cur_ - block_start_);
  block_start_ = blocks_.back().get();
  cur_ = block_start_;
  end_ = block_start_ + block;
  reserved_ += block;
  const size_t pad = (0 - reinterpret_cast<uintptr_t>(cur_)) & (align - 1);
  VEMLA_CHECK(size + pad <= block, "arena block too small");
  std::byte* p = cur_ + pad;
  cur_ = p + size;
  return p;
}

void* AstArena::allocate_overaligned(size_t size, size_t align) {
  const size_t rounded = (size + (kGrain - 1)) & ~(kGrain - 1);
  const size_t pad = (0 - reinterpret_cast<uintptr_t>(cur_)) & (align - 1);
  if (rounded + pad > static_cast<size_t>(end_ - cur_)) return allocate_in_new_block(rounded, align);
  std::byte* p = cur_ + pad;
  cur_ = p + rounded;
  return p;
}

}  // namespace jyr_ast
