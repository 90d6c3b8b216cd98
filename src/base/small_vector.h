#pragma once
// SmallVector: a vector of trivially copyable values whose first N elements live inside the
// object. Compilers and parsers keep many short-lived lists (a chain's links, a loop's exits, a
// statement's labels) that almost always hold a handful of entries; these lists then cost no heap
// allocation at all, and a longer one moves to the heap once and grows there by doubling.
//
// Only what those lists use is here: push_back, back, pop_back, indexing, iteration, clear and
// resize to a shorter length. Element addresses change when the list moves to the heap.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <new>
#include <type_traits>

namespace zw {

template <typename T, size_t N>
class SmallVector {
  static_assert(std::is_trivially_copyable_v<T>, "SmallVector holds trivially copyable values");
  static_assert(N > 0, "SmallVector keeps at least one element inline");

 public:
  SmallVector() = default;
  SmallVector(std::initializer_list<T> values) {
    for (const T& v : values) push_back(v);
  }
  SmallVector(const SmallVector& other) { append(other.begin(), other.size()); }
  SmallVector(SmallVector&& other) noexcept { take(other); }
  SmallVector& operator=(const SmallVector& other) {
    if (this != &other) {
      size_ = 0;
      append(other.begin(), other.size());
    }
    return *this;
  }
  SmallVector& operator=(SmallVector&& other) noexcept {
    if (this != &other) {
      release();
      take(other);
    }
    return *this;
  }
  ~SmallVector() { release(); }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T* data() { return data_; }
  const T* data() const { return data_; }
  T* begin() { return data_; }
  T* end() { return data_ + size_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }
  T& operator[](size_t i) { return data_[i]; }
  const T& operator[](size_t i) const { return data_[i]; }
  T& back() { return data_[size_ - 1]; }
  const T& back() const { return data_[size_ - 1]; }

  void push_back(const T& value) {
    if (size_ == capacity_) {
      const T copy = value;  // `value` may live in the storage about to move
      grow(capacity_ * 2);
      data_[size_++] = copy;
      return;
    }
    data_[size_++] = value;
  }
  void pop_back() { --size_; }
  void clear() { size_ = 0; }
  // Drops the elements from `n` on (`n` at most size()).
  void shrink_to(size_t n) { size_ = static_cast<uint32_t>(n); }

 private:
  bool on_heap() const { return data_ != inline_data(); }
  void append(const T* values, size_t n) {
    if (size_ + n > capacity_) grow(size_ + n);
    if (n) std::memcpy(data_ + size_, values, n * sizeof(T));
    size_ += n;
  }
  // Out of line: lists fill in loops, and an inlined move to the heap at each would cost the
  // loops' instruction-cache room for a step that runs about once per list.
  [[gnu::noinline]] void grow(size_t capacity) {
    // Through operator new, as every other container, so the helper's memory meter sees it.
    T* fresh = static_cast<T*>(::operator new(capacity * sizeof(T)));
    if (size_) std::memcpy(fresh, data_, size_ * sizeof(T));
    release();
    data_ = fresh;
    capacity_ = static_cast<uint32_t>(capacity);
  }
  void release() {
    if (on_heap()) ::operator delete(data_);
    data_ = inline_data();
    capacity_ = N;
  }
  void take(SmallVector& other) {
    if (other.on_heap()) {
      data_ = other.data_;
      capacity_ = other.capacity_;
    } else if (other.size_) {
      std::memcpy(inline_, other.inline_, other.size_ * sizeof(T));
      data_ = inline_data();
    }
    size_ = other.size_;
    other.data_ = other.inline_data();
    other.capacity_ = N;
    other.size_ = 0;
  }

  T* inline_data() { return reinterpret_cast<T*>(inline_); }
  const T* inline_data() const { return reinterpret_cast<const T*>(inline_); }

  // The inline storage is raw bytes: a new list writes nothing but its three words.
  T* data_ = inline_data();
  uint32_t size_ = 0;
  uint32_t capacity_ = N;
  alignas(T) unsigned char inline_[N * sizeof(T)];
};

}  // namespace zw
