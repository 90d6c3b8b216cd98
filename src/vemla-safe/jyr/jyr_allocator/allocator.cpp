#include "vemla-safe/jyr/jyr_allocator/allocator.h"

#include <bit>
#include <cstring>

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "base/utf8.h"

namespace jyr_allocator {

Allocator::~Allocator() { reset(); }

void Allocator::reset() {
  for (size_t k = 0; k < kBuckets; ++k) {
    if (!buckets_[k]) continue;
    const size_t slots = size_t{64} << k;
    for (size_t s = 0; s < slots; ++s) delete[] buckets_[k][s].ptr;
    buckets_[k].reset();
  }
  count_ = 0;
}

std::string_view Allocator::store(const char* bytes, size_t len) {
  // The i-th text goes to b = i + 64.
  const uint64_t b = uint64_t{count_} + 64;
  // The store holds 2^46 - 64 texts.
  VEMLA_CHECK(b < (uint64_t{1} << 46), "string arena exhausted");
  // Bucket k = floor(log2 b) - 6, slot b - 2^(k+6).
  const unsigned k = static_cast<unsigned>(std::bit_width(b) - 1 - 6);
  const uint64_t s = b - (uint64_t{1} << (k + 6));
  // Allocate the bucket on first use.
  if (!buckets_[k]) buckets_[k].reset(new Slot[size_t{64} << k]());
  // Copy the bytes into the slot.
  ++count_;
  Slot& slot = buckets_[k][s];
  VEMLA_CHECK(slot.ptr == nullptr, "string arena slot written twice");
  char* p = new char[len];
  std::memcpy(p, bytes, len);
  slot.ptr = p;
  slot.len = len;
  return std::string_view(p, len);
}

std::string_view Allocator::alloc_str(std::string_view text) {
  if (text.empty()) return std::string_view();
  return store(text.data(), text.size());
}

std::string_view Allocator::alloc_string(std::string&& text) {
  std::string owned = std::move(text);
  if (owned.empty()) return std::string_view();
  // Each stored text is one allocation of exactly its length.
  return store(owned.data(), owned.size());
}

std::string Allocator::debug_string() const {
  return "Allocator { strings: " + std::to_string(count_) + " }";
}

void push_utf8(std::string& out, uint32_t c) {
  zw::append_utf8(out, c);
}

void StringBuilder::push_char(uint32_t c) { push_utf8(text_, c); }

void StringBuilder::push_ascii_byte_repeat(char c, size_t n) {
  VEMLA_CHECK(static_cast<uint8_t>(c) < 0x80, "byte is not ASCII");
  text_.append(n, c);
}

}  // namespace jyr_allocator
