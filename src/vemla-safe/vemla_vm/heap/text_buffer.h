#pragma once
// Shared growable text of strings built by repeated concatenation.
//
// A TextBuffer holds a contiguous run of WTF-8 bytes with slack at both ends. Byte i of the run
// has the offset start + i; prepending lowers start, so offsets that windows hold stay valid for
// the life of the buffer. A BuiltText is one string's window [start, start + len) into a buffer.
// While the buffer is growable, appending to (or prepending onto) the string whose window covers
// the whole run extends the buffer in place. The first read of any window as a byte view
// freezes the buffer: from then on it never changes, so views handed out stay valid.
//
// The heap is single-threaded: buffers are reference-counted without atomics and take no locks.
// Every buffer charges its capacity + 128 bytes to the heap's TextBudget while it lives.

#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "base/fatal.h"

namespace vemla {

// Bytes held by the text buffers of one heap, and the heap limit that caps their growth.
struct TextBudget {
  uint64_t live_bytes = 0;              // capacity + 128 of every live buffer
  uint64_t bytes_since_collection = 0;  // saturating: buffers created and growth since the recount
  uint64_t heap_limit = 0;              // 0: no limit

  void charge(uint64_t n);
  void release(uint64_t n);
};

inline constexpr uint64_t kMaxStringBytes = 27021597764222973ull;  // 3 * (2^53 - 1)

class TextBuffer {
 public:
  // A growable buffer holding exactly `bytes` with that much capacity (start offset 0).
  static TextBuffer* create(TextBudget* budget, std::string_view first, std::string_view second);

  void retain() { ++refs_; }
  // Drops one reference; the last one frees the buffer and returns its charge.
  void release();
  uint32_t refs() const { return refs_; }

  bool frozen() const { return frozen_; }
  void freeze() { frozen_ = true; }
  int64_t start() const { return start_; }
  uint64_t len() const { return len_; }
  uint64_t capacity() const { return cap_; }

  // Whether the window [start, start + len) covers the whole run of a growable buffer.
  bool covers(int64_t start, uint64_t len) const { return !frozen_ && start == start_ && len == len_; }
  // The bytes at [start, start + len), or an empty view with ok = false when outside the run.
  bool read(int64_t start, uint64_t len, std::string_view* out) const {
    if (start < start_) return false;
    const auto rel = static_cast<uint64_t>(start - start_);
    if (rel > len_ || len > len_ - rel) return false;
    *out = std::string_view(reinterpret_cast<const char*>(data_.get() + head_ + rel), len);
    return true;
  }
  // Capacity the growth policy picks to hold `need` bytes (current length F).
  uint64_t grown_capacity(uint64_t need) const;
  // Extends the run at the back or front (the caller checked covers()).
  void append(std::string_view bytes) {
    // Room after the run: the bytes go straight in.
    if (bytes.size() <= cap_ - head_ - len_ && !frozen_) {
      std::memcpy(data_.get() + head_ + len_, bytes.data(), bytes.size());
      len_ += bytes.size();
      return;
    }
    append_growing(bytes);
  }
  void prepend(std::string_view bytes);

 private:
  TextBuffer() = default;
  ~TextBuffer();
  void regrow(uint64_t new_cap, bool slack_in_front);
  // append when the bytes do not fit after the run.
  void append_growing(std::string_view bytes);

  uint32_t refs_ = 1;
  bool frozen_ = false;
  TextBudget* budget_ = nullptr;
  // From operator new[], never malloc: the helper meters a widget's memory through operator new,
  // and a buffer it cannot see would let a script pass its memory limit.
  std::unique_ptr<uint8_t[]> data_;
  uint64_t cap_ = 0;
  uint64_t head_ = 0;  // position of the run in data_
  uint64_t len_ = 0;
  int64_t start_ = 0;  // offset of the run's first byte
};

// An owning reference to a TextBuffer.
class TextBufferRef {
 public:
  TextBufferRef() = default;
  explicit TextBufferRef(TextBuffer* adopt) : p_(adopt) {}
  TextBufferRef(const TextBufferRef& o) : p_(o.p_) {
    if (p_) p_->retain();
  }
  TextBufferRef(TextBufferRef&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
  TextBufferRef& operator=(TextBufferRef o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  ~TextBufferRef() {
    if (p_) p_->release();
  }
  TextBuffer* get() const { return p_; }
  TextBuffer* operator->() const { return p_; }

 private:
  TextBuffer* p_ = nullptr;
};

// One string's window into a shared buffer.
struct BuiltText {
  TextBufferRef buffer;
  int64_t start = 0;
  uint64_t len = 0;
  uint64_t utf16_len = 0;
  uint64_t len_power = 0;  // X^len mod 2^61 - 1 of the text hash, 0 when not computed

  // The window as a contiguous byte view; freezes the buffer.
  std::string_view as_wtf8() const;
  // The window without freezing (the view is valid only until the buffer next grows).
  std::string_view peek() const {
    std::string_view out;
    ZW_ASSERT(buffer->read(start, len, &out), "built text window outside its buffer");
    return out;
  }
  // Whether the buffer already holds `bytes` right after (append) or right before (prepend) the
  // window; `joined_start` receives the joined window's start.
  bool extension_matches(std::string_view bytes, bool append, int64_t* joined_start) const;
};

}  // namespace vemla
