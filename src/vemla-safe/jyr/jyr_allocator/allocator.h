#pragma once
// The string store of one parse. It keeps the texts that the syntax tree refers to and that are not
// slices of the source text: decoded string values, escaped identifiers, BigInt digit texts,
// template raw texts. Texts never move once stored, so views handed out earlier stay valid while
// later texts are stored; everything is released when the Allocator is dropped.
//
// Slots live in 40 buckets; bucket k holds 64 * 2^k slots and is allocated on first use, so a
// parse that stores nothing allocates nothing, and n texts cost O(log n) slot arrays.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace jyr_allocator {

class Allocator {
 public:
  static constexpr size_t kBuckets = 40;

  Allocator() = default;
  explicit Allocator(size_t /*capacity*/) {}
  Allocator(const Allocator&) = delete;
  Allocator& operator=(const Allocator&) = delete;
  ~Allocator();

  // Copies `text` into its own allocation and returns the stored view. An empty text is not stored.
  std::string_view alloc_str(std::string_view text);
  // Takes an owned text over (shrunk to its length) and returns the stored view.
  std::string_view alloc_string(std::string&& text);

  // Releases every stored text and slot array.
  void reset();

  size_t strings() const { return count_; }
  // Debug form: Allocator { strings: N }.
  std::string debug_string() const;

 private:
  struct Slot {
    char* ptr;
    size_t len;
  };
  std::string_view store(const char* bytes, size_t len);

  std::unique_ptr<Slot[]> buckets_[kBuckets];
  size_t count_ = 0;
};

// A growable byte text assembled before it is stored with Allocator::alloc_string.
class StringBuilder {
 public:
  explicit StringBuilder(Allocator& alloc, size_t capacity = 0) : alloc_(&alloc) {
    text_.reserve(capacity);
  }
  void push_str(std::string_view s) { text_.append(s); }
  void push_byte(char c) { text_.push_back(c); }
  // Appends the UTF-8 encoding of a scalar value (1 to 4 bytes).
  void push_char(uint32_t c);
  // Appends an ASCII byte `n` times; a byte at or above 0x80 is an internal invariant.
  void push_ascii_byte_repeat(char c, size_t n);
  std::string& text() { return text_; }
  const std::string& text() const { return text_; }
  size_t size() const { return text_.size(); }
  std::string_view finish() { return alloc_->alloc_string(std::move(text_)); }

 private:
  Allocator* alloc_;
  std::string text_;
};

// Appends the UTF-8 encoding of scalar value `c` to `out`.
void push_utf8(std::string& out, uint32_t c);

}  // namespace jyr_allocator
