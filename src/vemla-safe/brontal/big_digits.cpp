/*
 * Keeps a digit sequence either as one digit inside the object or in a malloc array, and moves it
 * between the two forms. The heap_ flag says whether inline_ or ptr_ is live, so the methods that
 * append digits test it first. An inline number that outgrows one digit gets a fresh buffer with
 * its old digit at index 0, while a heap array grows through grow_to, mostly by way of reserve.
 * Removing low digits ends in shrink, which can bring a number back inline. Oversized requests and
 * failed allocations end in engine_fault.
 */
#include "vemla-safe/brontal/big_digits.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"

namespace brontal {
namespace {

// Well below SIZE_MAX, so that doubling a permitted capacity or turning it into bytes cannot wrap
// size_t.
inline constexpr size_t kMaxDigits = SIZE_MAX / sizeof(Digit) / 2;

Digit* allocate(size_t capacity) {
  if (capacity > kMaxDigits) vemla::engine_fault("capacity overflow");
  if (capacity == 0) return nullptr;
  auto* p = static_cast<Digit*>(std::malloc(capacity * sizeof(Digit)));
  if (p == nullptr) vemla::engine_fault("out of memory");
  return p;
}

size_t checked_add(size_t a, size_t b) {
  // The min keeps the subtraction from wrapping when b is above the limit. If a is 0 such a b
  // still passes here, and the capacity test in allocate or grow_to stops it.
  if (a > kMaxDigits - std::min(b, kMaxDigits)) vemla::engine_fault("capacity overflow");
  return a + b;
}

}  // namespace

void BigDigits::release() {
  // len_ is left as it was, so a caller that goes on using the object must set it.
  if (heap_) std::free(ptr_);
  ptr_ = nullptr;
  heap_ = false;
  cap_ = 0;
}

BigDigits BigDigits::heap_with_capacity(size_t capacity) {
  BigDigits d;
  d.ptr_ = allocate(capacity);
  d.cap_ = capacity;
  d.heap_ = true;
  return d;
}

BigDigits BigDigits::from_slice(std::span<const Digit> digits) {
  if (digits.empty()) return BigDigits();
  if (digits.size() == 1) return BigDigits(digits[0]);
  BigDigits d = heap_with_capacity(digits.size());
  std::memcpy(d.ptr_, digits.data(), digits.size() * sizeof(Digit));
  d.len_ = digits.size();
  return d;
}

BigDigits::BigDigits(const BigDigits& other) : BigDigits(from_slice(other.digits())) {}

BigDigits& BigDigits::operator=(const BigDigits& other) {
  if (this == &other) return *this;
  // Reuses the existing buffer. With len_ at 0, reserve counts only the incoming digits, and spare
  // capacity is kept rather than trimmed.
  if (heap_ && cap_ > 0) {
    len_ = 0;
    reserve(other.len_);
    if (other.len_ != 0) std::memcpy(ptr_, other.data(), other.len_ * sizeof(Digit));
    len_ = other.len_;
    return *this;
  }
  *this = from_slice(other.digits());
  return *this;
}

BigDigits::BigDigits(BigDigits&& other) noexcept
    : ptr_(other.ptr_), len_(other.len_), cap_(other.cap_), heap_(other.heap_), inline_(other.inline_) {
  // The source must give up the pointer, or both destructors would free it.
  other.ptr_ = nullptr;
  other.len_ = 0;
  other.cap_ = 0;
  other.heap_ = false;
}

BigDigits& BigDigits::operator=(BigDigits&& other) noexcept {
  if (this == &other) return *this;
  release();
  ptr_ = other.ptr_;
  len_ = other.len_;
  cap_ = other.cap_;
  heap_ = other.heap_;
  inline_ = other.inline_;
  other.ptr_ = nullptr;
  other.len_ = 0;
  other.cap_ = 0;
  other.heap_ = false;
  return *this;
}

void BigDigits::grow_to(size_t capacity) {
  if (capacity > kMaxDigits) vemla::engine_fault("capacity overflow");
  // realloc with size 0 is not portable, so zero is handled apart. A null ptr_ is fine below,
  // where realloc then acts as malloc.
  if (capacity == 0) {
    std::free(ptr_);
    ptr_ = nullptr;
  } else {
    auto* p = static_cast<Digit*>(std::realloc(ptr_, capacity * sizeof(Digit)));
    if (p == nullptr) vemla::engine_fault("out of memory");
    ptr_ = p;
  }
  cap_ = capacity;
}

void BigDigits::reserve(size_t additional) {
  size_t needed = checked_add(len_, additional);
  if (needed <= cap_) return;
  // Doubling makes repeated appends cheap: a full buffer of 8 asked for one more digit becomes 16,
  // not 9.
  grow_to(std::max({needed, cap_ * 2, size_t{4}}));
}

void BigDigits::push(Digit d) {
  if (!heap_) {
    if (len_ == 0) {
      inline_ = d;
      len_ = 1;
      return;
    }
    Digit old = inline_;
    ptr_ = allocate(2);
    ptr_[0] = old;
    ptr_[1] = d;
    cap_ = 2;
    len_ = 2;
    heap_ = true;
    return;
  }
  if (len_ == cap_) grow_to(std::max(checked_add(cap_, cap_), size_t{4}));
  ptr_[len_++] = d;
}

void BigDigits::extend_from_slice(std::span<const Digit> s) {
  if (heap_) {
    reserve(s.size());
    if (!s.empty()) std::memcpy(ptr_ + len_, s.data(), s.size() * sizeof(Digit));
    len_ += s.size();
    return;
  }
  if (s.empty()) return;
  if (len_ == 0) {
    *this = from_slice(s);
    return;
  }
  Digit old = inline_;
  size_t cap = checked_add(1, s.size());
  ptr_ = allocate(cap);
  ptr_[0] = old;
  std::memcpy(ptr_ + 1, s.data(), s.size() * sizeof(Digit));
  cap_ = cap;
  len_ = cap;
  heap_ = true;
}

void BigDigits::extend_fill(size_t count, Digit d) {
  if (count == 0) return;
  if (!heap_) {
    if (len_ == 0 && count == 1) {
      inline_ = d;
      len_ = 1;
      return;
    }
    size_t cap = checked_add(len_, count);
    Digit* p = allocate(cap);
    if (len_ == 1) p[0] = inline_;
    std::fill(p + len_, p + cap, d);
    ptr_ = p;
    cap_ = cap;
    len_ = cap;
    heap_ = true;
    return;
  }
  reserve(count);
  std::fill(ptr_ + len_, ptr_ + len_ + count, d);
  len_ += count;
}

void BigDigits::resize(size_t n) {
  if (n <= len_) {
    len_ = n;
    return;
  }
  if (!heap_) {
    // n exceeds len_, so the number is empty here, and inline_ may hold a stale digit that must be
    // zeroed.
    if (n == 1) {
      inline_ = 0;
      len_ = 1;
      return;
    }
    Digit* p = allocate(n);
    std::fill(p, p + n, Digit{0});
    if (len_ == 1) p[0] = inline_;
    ptr_ = p;
    cap_ = n;
    len_ = n;
    heap_ = true;
    return;
  }
  reserve(n - len_);
  std::fill(ptr_ + len_, ptr_ + n, Digit{0});
  len_ = n;
}

void BigDigits::remove_low(size_t k) {
  if (!heap_) {
    if (k >= 2) vemla::engine_fault("BigDigits::remove_low: more digits than an inline number holds");
    if (k == 1) len_ = 0;
    return;
  }
  VEMLA_CHECK(k <= len_, "remove_low beyond the length");
  // The ranges can overlap, hence memmove. Dropping k low digits divides the value by 2^(64k).
  if (k != 0) std::memmove(ptr_, ptr_ + k, (len_ - k) * sizeof(Digit));
  len_ -= k;
  shrink();
}

void BigDigits::shrink() {
  if (!heap_ || len_ >= (cap_ >> 1)) return;
  if (len_ <= 1) {
    // The digit has to be read before release frees the buffer.
    Digit d = len_ == 1 ? ptr_[0] : 0;
    size_t len = len_;
    release();
    inline_ = d;
    len_ = len;
    return;
  }
  // Leaves room for one push: 3 digits in a buffer of 16 are cut to a capacity of 4.
  grow_to(len_ + 1);
}

}  // namespace brontal
