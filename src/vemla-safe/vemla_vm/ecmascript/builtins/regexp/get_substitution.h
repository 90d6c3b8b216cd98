#pragma once
// GetSubstitution (ECMAScript 22.1.3.19.1) and the checked text that the replace methods build
// their results in: every append goes through the string length cap.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"

namespace vemla::regexp {

// A result text under construction: WTF-8 bytes and their UTF-16 length, tested against the
// cap after every append.
class ResultText {
 public:
  explicit ResultText(Agent& agent) : agent_(agent), cap_(agent.max_string_length()) {}
  // Room for `bytes` taken ahead when the heap limit has it to spare (a result about the size of
  // its subject then grows its buffer once); nothing happens otherwise, and nothing is thrown.
  void reserve_if_room(uint64_t bytes);
  JsResult<void> append_bytes(std::string_view wtf8);
  // Bytes whose UTF-16 length the caller already knows (ASCII text, a template measured once).
  // An append under the cap into room already held goes straight in.
  JsResult<void> append_counted(std::string_view wtf8, uint64_t utf16_units) {
    if (__builtin_expect(utf16_ + utf16_units < cap_ && buf_.size() + wtf8.size() <= buf_.capacity(),
                         1)) {
      buf_.push_wtf8(wtf8);
      utf16_ += utf16_units;
      return zw::Ok();
    }
    return append_checked(wtf8, utf16_units);
  }
  JsResult<void> append_range(String s, uint64_t from, uint64_t to);
  JsResult<void> append(String s);
  String finish();

 private:
  JsResult<void> check() { return agent_.check_string_size(utf16_, buf_.size()); }
  JsResult<void> check_room(uint64_t units, uint64_t bytes);
  JsResult<void> append_checked(std::string_view wtf8, uint64_t units);
  Agent& agent_;
  uint64_t cap_;  // the agent's string length cap
  Wtf8Buf buf_;
  uint64_t utf16_ = 0;
};

// The UTF-16 length of WTF-8 bytes.
uint64_t utf16_length_of(std::string_view wtf8);

// The "$n" or "$nn" at t[i] (a "$" and a digit) for a match of `captures` groups: two digits when
// they name a capture, else one; it names capture `index` when 1 <= index <= captures.
struct CaptureReference {
  size_t digits;
  size_t index;
};
CaptureReference capture_reference(std::string_view t, size_t i, size_t captures);

// GetSubstitution(matched, str, position, captures, namedCaptures, template) into `out`. Captures
// are WTF-8 texts (none: undefined). `named_captures` (an object or undefined) is read with Get,
// which may run script: `str` is rooted by the caller and re-read through `str_now`.
struct Substitution {
  std::string_view matched;
  uint64_t matched_length;  // UTF-16 units
  uint64_t position;
  std::span<const std::optional<std::string>> captures;
  Value named_captures;
  std::string_view replacement_template;
};
JsResult<void> get_substitution(Agent& agent, const Substitution& sub, const std::function<String()>& str_now,
                                     ResultText& out, GcScope& gc);

}  // namespace vemla::regexp
