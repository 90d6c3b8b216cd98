/*
 * Grows shared string text in place and accounts for its memory. An append or prepend uses the
 * slack on its own side, slides the run to the other end when only the total room suffices, and
 * otherwise moves to a larger block. Budget charges follow capacity, not length: creation and
 * regrowth add to them, and the destructor gives the sum back.
 */
#include "vemla-safe/vemla_vm/heap/text_buffer.h"

#include <new>

#include "base/fatal.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"

namespace vemla {

void TextBudget::charge(uint64_t n) {
  live_bytes += n;
  // Saturates at UINT64_MAX, since a wrapped sum would look like little growth.
  bytes_since_collection = bytes_since_collection + n < bytes_since_collection ? UINT64_MAX : bytes_since_collection + n;
}

void TextBudget::release(uint64_t n) {
  ZW_ASSERT(live_bytes >= n, "text budget underflow");
  live_bytes -= n;
}

TextBuffer* TextBuffer::create(TextBudget* budget, std::string_view first, std::string_view second) {
  uint64_t total = first.size() + second.size();
  ZW_ASSERT(total >= first.size(), "joined text length overflowed");
  if (total > kMaxStringBytes) vemla::engine_fault("String is too long.");
  auto* b = new TextBuffer();
  b->budget_ = budget;
  // Empty text still gets a one-byte block, while cap_ stays 0, so the first non-empty append or
  // prepend regrows.
  b->data_.reset(new uint8_t[total ? total : 1]);
  b->cap_ = total;
  b->len_ = total;
  if (!first.empty()) std::memcpy(b->data_.get(), first.data(), first.size());
  if (!second.empty()) std::memcpy(b->data_.get() + first.size(), second.data(), second.size());
  budget->charge(total + 128);
  return b;
}

void TextBuffer::release() {
  if (--refs_ == 0) delete this;
}

TextBuffer::~TextBuffer() { budget_->release(cap_ + 128); }

// Adds a quarter of the current length as slack, at least 64 bytes. With len_ 1000 and no limit
// the target is 1250, so a need of 1100 gets 1250 and a need of 5000 gets exactly 5000. The heap
// limit trims only the slack, never the need.
uint64_t TextBuffer::grown_capacity(uint64_t need) const {
  uint64_t h = budget_->heap_limit;
  if (h == 0 || h >= kMaxStringBytes) h = kMaxStringBytes;
  uint64_t f = len_;
  uint64_t slack = f / 4 > 64 ? f / 4 : 64;
  uint64_t target = f + slack < f ? UINT64_MAX : f + slack;
  uint64_t capped = target < h ? target : h;
  return need > capped ? need : capped;
}

void TextBuffer::regrow(uint64_t new_cap, bool slack_in_front) {
  std::unique_ptr<uint8_t[]> fresh(new uint8_t[new_cap]);
  uint64_t new_head = slack_in_front ? new_cap - len_ : 0;
  // Must run before data_ and head_ are replaced, as it reads the run from the old block.
  if (len_) std::memcpy(fresh.get() + new_head, data_.get() + head_, len_);
  if (new_cap > cap_) budget_->charge(new_cap - cap_);
  data_ = std::move(fresh);
  cap_ = new_cap;
  head_ = new_head;
}

void TextBuffer::append_growing(std::string_view bytes) {
  ZW_ASSERT(!frozen_, "append to a frozen text buffer");
  uint64_t need = len_ + bytes.size();
  if (need > cap_) {
    regrow(grown_capacity(need), false);
  } else if (head_ + need > cap_) {
    // The total room suffices but is split around the run: with cap_ 100, head_ 40 and len_ 50, 20
    // more bytes would end at 110. The ranges may overlap, hence memmove.
    std::memmove(data_.get(), data_.get() + head_, len_);
    head_ = 0;
  }
  std::memcpy(data_.get() + head_ + len_, bytes.data(), bytes.size());
  len_ = need;
}

void TextBuffer::prepend(std::string_view bytes) {
  ZW_ASSERT(!frozen_, "prepend to a frozen text buffer");
  uint64_t need = len_ + bytes.size();
  if (need > cap_) {
    regrow(grown_capacity(need), true);
  } else if (head_ < bytes.size()) {
    // Puts the run at the very end, so all the slack lies in front for further prepends.
    uint64_t new_head = cap_ - len_;
    std::memmove(data_.get() + new_head, data_.get() + head_, len_);
    head_ = new_head;
  }
  head_ -= bytes.size();
  std::memcpy(data_.get() + head_, bytes.data(), bytes.size());
  len_ = need;
  start_ -= static_cast<int64_t>(bytes.size());
}

std::string_view BuiltText::as_wtf8() const {
  buffer->freeze();
  return peek();
}

// Lets a string whose window does not reach the end of the run reuse bytes already there, even in
// a frozen buffer. For window [0, 5) and a two-byte append it compares offsets 5 and 6;
// joined_start is written only on a match.
bool BuiltText::extension_matches(std::string_view bytes, bool append, int64_t* joined_start) const {
  int64_t n = static_cast<int64_t>(bytes.size());
  int64_t at = append ? start + static_cast<int64_t>(len) : start - n;
  std::string_view there;
  if (!buffer->read(at, bytes.size(), &there) || there != bytes) return false;
  *joined_start = append ? start : start - n;
  return true;
}

}  // namespace vemla
