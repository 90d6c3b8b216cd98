#include "vemla-safe/jyr/jyr_ast/arena.h"

#include "base/fatal.h"

namespace jyr_ast {

void* AstArena::allocate(size_t size, size_t align) {
  size_t pad = left_ == 0 ? 0 : (align - (reinterpret_cast<uintptr_t>(cur_) & (align - 1))) & (align - 1);
  if (size + pad > left_) {
    const size_t block = size + align > kBlock ? size + align : kBlock;
    blocks_.push_back(std::unique_ptr<std::byte[]>(new std::byte[block]));
    cur_ = blocks_.back().get();
    left_ = block;
    reserved_ += block;
    pad = (align - (reinterpret_cast<uintptr_t>(cur_) & (align - 1))) & (align - 1);
    ZW_ASSERT(size + pad <= left_, "arena block too small");
  }
  std::byte* p = cur_ + pad;
  cur_ = p + size;
  left_ -= size + pad;
  used_ += size + pad;
  return p;
}

}  // namespace jyr_ast
