// GetSubstitution and the checked result text of the replace methods.
#include "vemla-safe/vemla_vm/ecmascript/builtins/regexp/get_substitution.h"

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"
#include "vemla-safe/small_string/small_string.h"

namespace vemla::regexp {

uint64_t utf16_length_of(std::string_view wtf8) {
  uint64_t n = 0;
  for (char ch : wtf8) {
    const auto b = static_cast<uint8_t>(ch);
    if ((b & 0xC0) != 0x80) n += b >= 0xF0 ? 2 : 1;
  }
  return n;
}

// Each append is tested before its bytes are copied, so a result past the cap is refused without
// growing the buffer to it. The test bounds the text after the append too: a joined surrogate pair
// keeps the unit count and shrinks the byte count.
JsResult<void> ResultText::append_bytes(std::string_view wtf8) { return append_counted(wtf8, utf16_length_of(wtf8)); }

JsResult<void> ResultText::check_room(uint64_t units, uint64_t bytes) {
  const uint64_t total_units = utf16_ + units, total_bytes = buf_.size() + bytes;
  // The length cap on every append; the heap limit only when the buffer must grow, the one time
  // an append takes memory (an append into room already held takes none).
  if (total_units < cap_ && total_bytes <= buf_.capacity()) return zw::Ok();
  return agent_.check_string_size(total_units, total_bytes);
}

void ResultText::reserve_if_room(uint64_t bytes) {
  if (bytes <= buf_.capacity() || bytes > cap_) return;
  if (agent_.heap_limit && agent_.heap_size() + bytes > *agent_.heap_limit) return;
  buf_.reserve(static_cast<size_t>(bytes));
}

JsResult<void> ResultText::append_checked(std::string_view wtf8, uint64_t units) {
  if (auto ok = check_room(units, wtf8.size()); !ok) return ok;
  buf_.push_wtf8(wtf8);
  utf16_ += units;
  return zw::Ok();
}

JsResult<void> ResultText::append_range(String s, uint64_t from, uint64_t to) {
  if (to <= from) return zw::Ok();
  if (auto ok = agent_.check_string_size(utf16_ + (to - from), buf_.size() + (to - from)); !ok) return ok;
  s.push_utf16_range_to_wtf8(agent_.heap(), buf_, from, to);
  utf16_ += to - from;
  return check();
}

JsResult<void> ResultText::append(String s) {
  if (s.is_small()) {
    // The bytes live in the word itself: a copy of it stays put while they are appended.
    const SmallString small = s.small();
    const std::string_view bytes = small.as_bytes();
    return append_counted(bytes, utf16_length_of(bytes));
  }
  const Heap& heap = agent_.heap();
  const Value v = s.value();
  return append_counted(heap.string_bytes(v), s.utf16_len(heap));
}

String ResultText::finish() {
  const String s = String::from_wtf8_buf(agent_.heap(), std::move(buf_));
  if (!s.is_small()) agent_.heap().string(s.heap_string()).note_utf16_len(utf16_);
  return s;
}

CaptureReference capture_reference(std::string_view t, size_t i, size_t captures) {
  const char c = t[i + 1];
  const bool two = i + 2 < t.size() && t[i + 2] >= '0' && t[i + 2] <= '9';
  const size_t both = two ? static_cast<size_t>(c - '0') * 10 + static_cast<size_t>(t[i + 2] - '0') : 0;
  if (two && both <= captures) return {2, both};
  return {1, static_cast<size_t>(c - '0')};
}

JsResult<void> get_substitution(Agent& agent, const Substitution& sub, const std::function<String()>& str_now,
                                ResultText& out, GcScope& gc) {
  Heap& heap = agent.heap();
  const std::string_view t = sub.replacement_template;
  const uint64_t length = str_now().utf16_len(heap);
  const size_t m = sub.captures.size();
  size_t literal = 0;  // start of the pending literal run
  auto flush = [&](size_t end) -> JsResult<void> {
    if (end > literal) return out.append_bytes(t.substr(literal, end - literal));
    return zw::Ok();
  };
  for (size_t i = 0; i < t.size();) {
    if (t[i] != '$') {
      const size_t next = t.find('$', i);
      i = next == std::string_view::npos ? t.size() : next;
      continue;
    }
    if (i + 1 >= t.size()) {
      ++i;
      continue;
    }
    const char c = t[i + 1];
    auto is_digit = [](char d) { return d >= '0' && d <= '9'; };
    if (c == '$') {
      if (auto f = flush(i); !f) return f;
      if (auto a = out.append_bytes("$"); !a) return a;
      i += 2;
    } else if (c == '&') {
      if (auto f = flush(i); !f) return f;
      if (auto a = out.append_bytes(sub.matched); !a) return a;
      i += 2;
    } else if (c == '`') {
      if (auto f = flush(i); !f) return f;
      if (auto a = out.append_range(str_now(), 0, sub.position); !a) return a;
      i += 2;
    } else if (c == '\'') {
      if (auto f = flush(i); !f) return f;
      const uint64_t tail = std::min(sub.position + sub.matched_length, length);
      if (auto a = out.append_range(str_now(), tail, length); !a) return a;
      i += 2;
    } else if (is_digit(c)) {
      const auto [digits, index] = capture_reference(t, i, m);
      if (index >= 1 && index <= m) {
        if (auto f = flush(i); !f) return f;
        const auto& cap = sub.captures[index - 1];
        if (cap) {
          if (auto a = out.append_bytes(*cap); !a) return a;
        }
        i += 1 + digits;
        literal = i;
      } else {
        i += 1 + digits;
      }
      continue;
    } else if (c == '<') {
      const size_t gt = t.find('>', i + 2);
      if (gt == std::string_view::npos || sub.named_captures.is_undefined()) {
        i += 2;
        continue;
      }
      if (auto f = flush(i); !f) return f;
      const std::string group_name(t.substr(i + 2, gt - i - 2));
      const Object groups = Object::from_value(sub.named_captures);
      auto capture = operations_on_objects::get(agent, groups, PropertyKey::from_str(heap, group_name), gc);
      if (!capture) return zw::Err(capture.error());
      if (!capture->is_undefined()) {
        auto text = type_conversion::to_string(agent, *capture, gc);
        if (!text) return zw::Err(text.error());
        if (auto a = out.append(*text); !a) return a;
      }
      i = gt + 1;
    } else {
      i += 2;
      continue;
    }
    literal = i;
  }
  return flush(t.size());
}

}  // namespace vemla::regexp
