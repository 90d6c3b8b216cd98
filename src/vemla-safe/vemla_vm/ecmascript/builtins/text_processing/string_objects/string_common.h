#pragma once
// What the String built-ins share: the argument read, the receiver's conversion
// (RequireObjectCoercible then ToString), the non-freezing byte view of a string, the integer
// conversion with its Integer fast path, and the fixed-message throws of the family.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/long_text.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/builtin_entry.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/object.h"
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"

// Declares one behaviour entry, with the signature every built-in shares.
#define VEMLA_STRING_ENTRY(name) VEMLA_FUNDAMENTAL_ENTRY(name)

namespace vemla::string_common {

using fundamental::arg;
using fundamental::type_error;

inline JsError range_error(Agent& agent, std::string_view text) {
  return agent.create_exception_with_static_message(ErrorKind::RangeError, text);
}

// The WTF-8 bytes of `s` without freezing a Built text. Valid while no script runs and no string
// is appended to: callers use the view within one step and never across a conversion.
std::string_view peek(const Heap& heap, const String& s);

// RequireObjectCoercible(value), then ToString(value). A String is answered without either step.
JsResult<String> this_string(Agent& agent, Value value, GcScope& gc);

// ToIntegerOrInfinity(value): an Integer value directly, else the full conversion (which may run
// script).
JsResult<int64_t> to_integer(Agent& agent, Value value, GcScope& gc);


// Makes the result string of finished text (inline, an equal heap string, or a new one).
inline String make_string(Heap& heap, Wtf8Buf text) { return String::from_wtf8_buf(heap, std::move(text)); }
// make_string for a text that may be long (long_text::make_string: its string-table lookup polls
// between chunks past 8 MiB, a stop making nothing).
inline JsResult<String> make_long_string(Agent* agent, Heap& heap, std::string text) {
  return long_text::make_string(agent, heap, std::move(text));
}
inline JsResult<String> make_long_string(Agent* agent, Heap& heap, Wtf8Buf text) {
  return long_text::make_string(agent, heap, text.into_bytes());
}

}  // namespace vemla::string_common

namespace vemla::string_common {

// The code unit / code point at a UTF-16 index below the length, of either string form.
uint16_t unit_at(const Heap& heap, const String& s, uint64_t index);
CodePoint code_point_at(const Heap& heap, const String& s, uint64_t index);

// The receiver as a string and one argument as ToIntegerOrInfinity, in the standard's order
// (RequireObjectCoercible, ToString(this), then the argument), the argument rooted across the
// receiver's conversion and the receiver across the argument's.
struct StringAndInteger {
  String s;
  int64_t n;
};
JsResult<StringAndInteger> string_and_integer(Agent& agent, Value this_value, Value argument, GcScope& gc);

}  // namespace vemla::string_common

namespace vemla::string_common {

// An output text that grows one code point at a time under the length cap: every 64 KiB of
// output, and at the end, its UTF-16 length and byte size go through the agent's string size
// test; the work counter polls for interrupts every 4,096 input code points.
class CheckedText {
 public:
  CheckedText(Agent& agent, size_t capacity) : agent_(agent), buf_(Wtf8Buf::with_capacity(capacity)) {}

  // Appends a code point that never joins with the text before it (no surrogate pair forms).
  JsResult<void> push(CodePoint c) {
    buf_.push_code_point_unpaired(c);
    utf16_ += c >= 0x10000 ? 2 : 1;
    if (__builtin_expect(buf_.size() >= next_check_, 0)) return check();
    return zw::Ok();
  }
  JsResult<void> push_bytes(std::string_view wtf8, uint64_t utf16_units) {
    buf_.push_wtf8(Wtf8Str(wtf8));
    utf16_ += utf16_units;
    if (buf_.size() >= next_check_) return check();
    return zw::Ok();
  }
  // Counts one input code point; polls every 4,096.
  JsResult<void> step() {
    if (__builtin_expect(++steps_ % 4096 == 0, 0)) return agent_.poll_interrupt_now();
    return zw::Ok();
  }
  // Counts `n` input code points at once; polls when a multiple of 4,096 is passed.
  JsResult<void> steps(uint64_t n) {
    const uint64_t before = steps_;
    steps_ += n;
    if (steps_ / 4096 != before / 4096) return agent_.poll_interrupt_now();
    return zw::Ok();
  }
  // The final size test; the text is then ready.
  JsResult<void> finish() { return agent_.check_string_size(utf16_, buf_.size()); }
  Wtf8Buf take() { return std::move(buf_); }
  size_t size() const { return buf_.size(); }

 private:
  JsResult<void> check() {
    next_check_ = buf_.size() + kCheckInterval;
    return agent_.check_string_size(utf16_, buf_.size());
  }
  static constexpr size_t kCheckInterval = 64 * 1024;
  Agent& agent_;
  Wtf8Buf buf_;
  uint64_t utf16_ = 0;
  uint64_t steps_ = 0;
  size_t next_check_ = kCheckInterval;
};

}  // namespace vemla::string_common
