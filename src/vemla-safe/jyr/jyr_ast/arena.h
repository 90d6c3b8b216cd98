#pragma once
// The arena of one syntax tree. Nodes and lists are bump-allocated from large blocks, never move
// and are released together when the arena is dropped; a node costs no allocation of its own.
// Only trivially destructible records may live here (the arena runs no destructors), so nodes hold
// texts as views (into the source or the string store), children as arena pointers and lists as
// arena slices.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace jyr_ast {

class AstArena {
 public:
  AstArena() = default;
  AstArena(const AstArena&) = delete;
  AstArena& operator=(const AstArena&) = delete;

  // A new node; T must be trivially destructible.
  template <typename T, typename... Args>
  T* make(Args&&... args) {
    static_assert(std::is_trivially_destructible_v<T>, "arena records run no destructors");
    void* p = allocate(sizeof(T), alignof(T));
    return new (p) T{std::forward<Args>(args)...};
  }
  // Raw storage for `n` elements of T (uninitialised).
  template <typename T>
  T* allocate_array(size_t n) {
    static_assert(std::is_trivially_destructible_v<T>, "arena records run no destructors");
    if (n == 0) return nullptr;
    return static_cast<T*>(allocate(sizeof(T) * n, alignof(T)));
  }
  // The fast path is inline (a bump within the current block); a new block is out of line.
  // `align` is a power of two. Every record is handed out in whole grains of kGrain bytes, so the
  // bump pointer stays aligned for every record of kGrain alignment or less (all nodes) and needs
  // no padding; for a node both the rounding and the alignment test fold away.
  void* allocate(size_t size, size_t align) {
    if (align > kGrain) return allocate_overaligned(size, align);
    const size_t rounded = (size + (kGrain - 1)) & ~(kGrain - 1);
    if (rounded > static_cast<size_t>(end_ - cur_)) return allocate_in_new_block(rounded, kGrain);
    std::byte* p = cur_;
    cur_ = p + rounded;
    return p;
  }

  // Bytes handed out (with the padding between them) and bytes reserved from the process
  // allocator.
  size_t used_bytes() const { return used_ + static_cast<size_t>(cur_ - block_start_); }
  size_t reserved_bytes() const { return reserved_; }

 private:
  static constexpr size_t kGrain = 8;
  static constexpr size_t kFirstBlock = 2 * 1024;
  static constexpr size_t kBlock = 64 * 1024;
  // `size` is a whole number of grains.
  void* allocate_in_new_block(size_t size, size_t align);
  void* allocate_overaligned(size_t size, size_t align);
  std::vector<std::unique_ptr<std::byte[]>> blocks_;
  // The current block: [block_start_, end_), handed out up to cur_.
  std::byte* block_start_ = nullptr;
  std::byte* cur_ = nullptr;
  std::byte* end_ = nullptr;
  // Bytes handed out in the blocks before the current one.
  size_t used_ = 0;
  size_t reserved_ = 0;
};

// A list owned by the arena: a pointer and a 32-bit length (and capacity). Grows by doubling into
// new arena storage; the parser usually builds a list in a scratch vector and copies it once.
template <typename T>
struct Vec {
  T* ptr = nullptr;
  uint32_t len = 0;
  uint32_t cap = 0;

  T* begin() const { return ptr; }
  T* end() const { return ptr + len; }
  uint32_t size() const { return len; }
  bool empty() const { return len == 0; }
  T& operator[](uint32_t i) const { return ptr[i]; }
  T& back() const { return ptr[len - 1]; }

  void push(AstArena& arena, const T& value) {
    if (len == cap) {
      uint32_t ncap = cap == 0 ? 4 : cap * 2;
      T* n = arena.allocate_array<T>(ncap);
      if (len) std::memcpy(static_cast<void*>(n), static_cast<const void*>(ptr), sizeof(T) * len);
      ptr = n;
      cap = ncap;
    }
    new (&ptr[len++]) T(value);
  }
  static Vec from(AstArena& arena, const std::vector<T>& items) { return from(arena, items.data(), items.size()); }
  static Vec from(AstArena& arena, const T* items, size_t n) {
    Vec v;
    v.len = v.cap = static_cast<uint32_t>(n);
    v.ptr = arena.allocate_array<T>(n);
    for (size_t i = 0; i < n; ++i) new (&v.ptr[i]) T(items[i]);
    return v;
  }
};

}  // namespace jyr_ast
