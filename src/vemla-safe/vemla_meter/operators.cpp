// Makes the metered allocator the allocator of every C++ allocation in the program that links
// this object: all forms of operator new and delete (plain, sized, aligned, nothrow, arrays).
// Only the helper program and the allocator's own operator test link it.

#include <new>

#include "base/fatal.h"
#include "vemla-safe/vemla_meter/meter.h"

namespace {

using zw::vemla_meter::Metered::alloc;
using zw::vemla_meter::Metered::dealloc_unsized;

constexpr size_t kDefaultAlign = __STDCPP_DEFAULT_NEW_ALIGNMENT__;

// The standard's handling of a failed allocation: ask the new-handler until it gives up.
void* allocate_or_fail(size_t size, size_t align) {
  for (;;) {
    if (void* p = alloc(size, align)) return p;
    std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) {
#if defined(__cpp_exceptions)
      throw std::bad_alloc();
#else
      // The process-wide allocator: without exceptions nothing can unwind to an engine.
      zw::fatal("out of memory");
#endif
    }
    handler();
  }
}

void* allocate_nothrow(size_t size, size_t align) noexcept {
#if defined(__cpp_exceptions)
  try {
    return allocate_or_fail(size, align);
  } catch (...) {
    return nullptr;
  }
#else
  return alloc(size, align);
#endif
}

}  // namespace

void* operator new(size_t size) { return allocate_or_fail(size, kDefaultAlign); }
void* operator new[](size_t size) { return allocate_or_fail(size, kDefaultAlign); }
void* operator new(size_t size, std::align_val_t align) {
  return allocate_or_fail(size, static_cast<size_t>(align));
}
void* operator new[](size_t size, std::align_val_t align) {
  return allocate_or_fail(size, static_cast<size_t>(align));
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  return allocate_nothrow(size, kDefaultAlign);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  return allocate_nothrow(size, kDefaultAlign);
}
void* operator new(size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  return allocate_nothrow(size, static_cast<size_t>(align));
}
void* operator new[](size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  return allocate_nothrow(size, static_cast<size_t>(align));
}

// Every delete reads the size from the block's header, so sized and unsized forms uncharge the
// same amount even when a caller's size is not the allocated one.
void operator delete(void* p) noexcept { dealloc_unsized(p, kDefaultAlign); }
void operator delete[](void* p) noexcept { dealloc_unsized(p, kDefaultAlign); }
void operator delete(void* p, size_t) noexcept { dealloc_unsized(p, kDefaultAlign); }
void operator delete[](void* p, size_t) noexcept { dealloc_unsized(p, kDefaultAlign); }
void operator delete(void* p, std::align_val_t align) noexcept {
  dealloc_unsized(p, static_cast<size_t>(align));
}
void operator delete[](void* p, std::align_val_t align) noexcept {
  dealloc_unsized(p, static_cast<size_t>(align));
}
void operator delete(void* p, size_t, std::align_val_t align) noexcept {
  dealloc_unsized(p, static_cast<size_t>(align));
}
void operator delete[](void* p, size_t, std::align_val_t align) noexcept {
  dealloc_unsized(p, static_cast<size_t>(align));
}
void operator delete(void* p, const std::nothrow_t&) noexcept { dealloc_unsized(p, kDefaultAlign); }
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  dealloc_unsized(p, kDefaultAlign);
}
void operator delete(void* p, std::align_val_t align, const std::nothrow_t&) noexcept {
  dealloc_unsized(p, static_cast<size_t>(align));
}
void operator delete[](void* p, std::align_val_t align, const std::nothrow_t&) noexcept {
  dealloc_unsized(p, static_cast<size_t>(align));
}
