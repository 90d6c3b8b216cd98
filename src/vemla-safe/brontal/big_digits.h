#pragma once
// BigDigits: the digit storage of a magnitude. It is either inline (at most one digit kept in the
// value itself, so zero and every value below 2^64 need no allocation) or a heap array of digits
// with its own capacity. Leaving the inline form allocates exactly what is needed; heap arrays then
// grow geometrically, and the shrink rule gives memory back when less than half of a buffer is in
// use. The storage owns its buffer; copies follow the clone rule (exact capacity, inline for at
// most one digit).

#include <cstddef>
#include <span>

#include "vemla-safe/brontal/big_digit.h"

namespace brontal {

class BigDigits {
 public:
  BigDigits() noexcept {}
  explicit BigDigits(Digit d) noexcept : len_(1), inline_(d) {}
  ~BigDigits() { release(); }
  BigDigits(const BigDigits& other);             // clone
  BigDigits& operator=(const BigDigits& other);  // clone_from
  BigDigits(BigDigits&& other) noexcept;         // leaves other inline empty
  BigDigits& operator=(BigDigits&& other) noexcept;

  // An empty heap array of exactly `capacity` digits.
  static BigDigits heap_with_capacity(size_t capacity);
  // A copy of `digits` by the clone rule: none inline empty, one inline, more a heap array of
  // exactly that length.
  static BigDigits from_slice(std::span<const Digit> digits);

  bool is_heap() const { return heap_; }
  size_t len() const { return len_; }
  bool empty() const { return len_ == 0; }
  size_t capacity() const { return heap_ ? cap_ : 1; }

  Digit* data() { return heap_ ? ptr_ : &inline_; }
  const Digit* data() const { return heap_ ? ptr_ : &inline_; }
  std::span<Digit> digits() { return {data(), len_}; }
  std::span<const Digit> digits() const { return {data(), len_}; }
  Digit& operator[](size_t i) { return data()[i]; }
  Digit operator[](size_t i) const { return data()[i]; }
  Digit back() const { return data()[len_ - 1]; }

  void push(Digit d);
  void extend_from_slice(std::span<const Digit> s);
  // Appends `count` copies of `d` (the rules of extend_from_slice).
  void extend_fill(size_t count, Digit d);
  void resize(size_t n);
  void truncate(size_t n) {
    if (n < len_) len_ = n;
  }
  void clear() { len_ = 0; }
  void pop() { --len_; }
  void remove_low(size_t k);
  // Heap form only: gives memory back when less than half of the buffer is used.
  void shrink();
  // Heap form only: room for `additional` more digits, growing as a growable array does.
  void reserve(size_t additional);

 private:
  void release();
  void grow_to(size_t capacity);  // heap: reallocate to exactly `capacity`

  Digit* ptr_ = nullptr;
  size_t len_ = 0;
  size_t cap_ = 0;
  bool heap_ = false;
  Digit inline_ = 0;
};

}  // namespace brontal
