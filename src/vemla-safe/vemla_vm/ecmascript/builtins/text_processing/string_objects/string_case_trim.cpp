// String.prototype.toLowerCase, toUpperCase (and their locale forms, which read no locale), trim,
// trimStart, trimEnd, isWellFormed, toWellFormed (ECMAScript 22.1.3) and the HTML methods of
// Annex B (CreateHTML). Lone surrogates are code points without a case mapping, never white space
// and never escaped: they come out as they went in; only toWellFormed replaces them.
#include "vemla-safe/vemla_vm/ecmascript/builtins/text_processing/string_objects/string_prototype.h"

#include <algorithm>
#include <cstring>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/text_processing/string_objects/case_mapping.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"
#include "vemla-safe/vemla_vm/ecmascript/types/white_space.h"

namespace vemla::string_prototype {

using string_common::arg;

namespace {

bool changes_ascii(case_mapping::Direction d, uint8_t b) {
  return d == case_mapping::Direction::Lower ? (b >= 'A' && b <= 'Z') : (b >= 'a' && b <= 'z');
}

// The mapping of the code point c at byte offset `at` of `text` into `to`; its length.
size_t map_code_point(case_mapping::Direction d, std::string_view text, size_t at, uint32_t c, uint32_t to[3]) {
  if (c == 0x3A3 && d == case_mapping::Direction::Lower) {
    to[0] = case_mapping::final_sigma(text, at) ? 0x3C2 : 0x3C3;
    return 1;
  }
  return case_mapping::map(d, c, to);
}

// The flips that map eight ASCII bytes of `w`: 0x20 in each byte that lies in 'A'..'Z' (to lower)
// or 'a'..'z' (to upper), nothing elsewhere. Each byte is below 0x80, so no sum carries into the
// next byte.
inline uint64_t ascii_case_flips(case_mapping::Direction d, uint64_t w) {
  constexpr uint64_t k01 = 0x0101010101010101ull, k80 = 0x8080808080808080ull;
  const uint64_t first = d == case_mapping::Direction::Lower ? 'A' : 'a';
  const uint64_t last = first + 25;
  const uint64_t at_least_first = w + k01 * (0x80 - first);
  const uint64_t above_last = w + k01 * (0x7F - last);
  return ((at_least_first & ~above_last) & k80) >> 2;
}

// An inline ASCII string maps inside its payload word: its text bytes (those below 0x80; the
// 0xFF filler after the text is masked off) flipped by one range test.
std::optional<String> convert_small_ascii(String s, case_mapping::Direction d) {
  if (!s.is_small()) return std::nullopt;
  const SmallString small = s.small();
  if (!small.is_ascii()) return std::nullopt;
  const uint64_t payload = small.payload();
  const uint64_t text_bytes = ((~payload & 0x0080808080808080ull) >> 7) * 0xFF;
  const uint64_t f = ascii_case_flips(d, payload & text_bytes);
  if (f == 0) return s;
  return String::from_small(SmallString::from_payload(payload ^ f));
}

// A short text (a word a replacer maps) is mapped on the stack and made at once: each code
// point gives at most three of at most four bytes, far under the length cap. None for a longer
// text or one with a lone surrogate (kept as it is), which the general path maps.
constexpr size_t kShortText = 64;
std::optional<String> convert_short(Heap& heap, String s, std::string_view text, case_mapping::Direction d) {
  if (std::optional<String> small = convert_small_ascii(s, d)) return small;
  if (text.size() > kShortText) return std::nullopt;
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  uint8_t mapped_text[kShortText * 12];
  size_t k = 0;
  bool changed = false;
  for (size_t j = 0; j < text.size();) {
    if (bytes[j] < 0x80) {
      const bool flip = changes_ascii(d, bytes[j]);
      changed = changed || flip;
      mapped_text[k++] = static_cast<uint8_t>(flip ? bytes[j] ^ 0x20 : bytes[j]);
      ++j;
      continue;
    }
    size_t len = 1;
    const uint32_t c = wtf8::decode(bytes + j, &len);
    if (c >= 0xD800 && c <= 0xDFFF) return std::nullopt;
    uint32_t to[3];
    const size_t n = map_code_point(d, text, j, c, to);
    changed = changed || n != 1 || to[0] != c;
    for (size_t m = 0; m < n; ++m) k += wtf8::encode(to[m], mapped_text + k);
    j += len;
  }
  if (!changed) return s;
  String out;
  heap.grow([&] { out = String::from_str(heap, std::string_view(reinterpret_cast<const char*>(mapped_text), k)); });
  return out;
}

// The case conversion of `s`: the receiver itself when no code point changes. ASCII text maps
// eight bytes a step; other code points below U+0800 through the direct table, the rest (and
// the full mappings of several code points) through case_mapping::map. The output is one
// buffer that keeps room for the rest of the input mapped byte for byte plus one code point's
// widest mapping, so it grows only where a mapping is longer than its input. Out of line: inlined
// into its caller, its loop over long texts compiled about 1.5% slower.
__attribute__((noinline)) JsResult<String> convert_case(Agent& agent, String s, case_mapping::Direction d) {
  Heap& heap = agent.heap();
  const std::string_view text = string_common::peek(heap, s);
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const size_t n = text.size();
  // The unchanged prefix: ASCII bytes that keep their case.
  size_t i = 0;
  while (i < n && bytes[i] < 0x80 && !changes_ascii(d, bytes[i])) ++i;
  if (i == n) return s;
  if (std::optional<String> short_text = convert_short(heap, s, text, d)) return *short_text;
  // Three code points of at most four bytes.
  constexpr size_t kWidestMapping = 12;
  constexpr uint64_t k80 = 0x8080808080808080ull;
  constexpr size_t kCheckInterval = 64 * 1024, kPollInterval = 4096;
  std::string out;
  // The output's room is zeroed a slice at a time with a poll before each: touching hundreds of
  // megabytes for the first time takes longer than a stop may wait.
  constexpr size_t kRoomSlice = size_t{1} << 20;
  heap.grow([&] { out.reserve(n + kWidestMapping); });
  while (out.size() < n + kWidestMapping) {
    if (n > kRoomSlice) {
      auto polled = agent.poll_interrupt_now();
      if (!polled) return zw::Err(polled.error());
    }
    out.append(std::min(kRoomSlice, n + kWidestMapping - out.size()), '\0');  // within the reserved room
  }
  auto* o = reinterpret_cast<uint8_t*>(out.data());
  std::memcpy(o, bytes, i);
  size_t k = i;
  uint64_t units = i, flips = 0;
  // The next output size at which the length cap is tested, and the input code points left
  // before the next interrupt poll.
  size_t next_check = kCheckInterval;
  int64_t poll_in = static_cast<int64_t>(kPollInterval) - static_cast<int64_t>(i);
  bool changed = false;
  const uint32_t* direct = case_mapping::direct_table(d);
  const uint8_t ascii_first = d == case_mapping::Direction::Lower ? 'A' : 'a';
  // The capital sigma, whose lower-case mapping depends on its context (no code point is
  // UINT32_MAX).
  const uint32_t sigma = d == case_mapping::Direction::Lower ? 0x3A3 : UINT32_MAX;
  while (i < n) {
    if (poll_in <= 0) {
      poll_in += kPollInterval;
      auto polled = agent.poll_interrupt_now();
      if (!polled) return zw::Err(polled.error());
    }
    if (k >= next_check) {
      next_check = k + kCheckInterval;
      auto checked = agent.check_string_size(units, k);
      if (!checked) return zw::Err(checked.error());
    }
    // The output keeps room for the remaining input byte for byte, so ASCII never grows it, nor
    // a two-byte code point whose mapping is one below U+0800.
    const size_t start = i, stop = std::min(n, i + kPollInterval);
    while (i + 8 <= stop) {
      uint64_t w;
      std::memcpy(&w, bytes + i, 8);
      if (w & k80) break;
      const uint64_t f = ascii_case_flips(d, w);
      flips |= f;
      w ^= f;
      std::memcpy(o + k, &w, 8);
      i += 8;
      k += 8;
    }
    // Mixed text: ASCII bytes and two-byte code points mapped in place, up to the first other
    // code point.
    uint32_t changes = 0;
    size_t two_byte = 0;
    while (i < stop) {
      const uint8_t b = bytes[i];
      if (b < 0x80) {
        const uint8_t f = static_cast<uint8_t>(b - ascii_first) < 26 ? 0x20 : 0;
        changes |= f;
        o[k++] = static_cast<uint8_t>(b ^ f);
        ++i;
        continue;
      }
      if (b >= 0xE0) break;
      const uint32_t c = (uint32_t{b} & 0x1F) << 6 | (bytes[i + 1] & 0x3Fu);
      const uint32_t m = direct[c];
      if (m >= 0x800 || c == sigma) break;
      changes |= m ^ c;
      if (m < 0x80) {
        o[k++] = static_cast<uint8_t>(m);
      } else {
        o[k] = static_cast<uint8_t>(0xC0 | (m >> 6));
        o[k + 1] = static_cast<uint8_t>(0x80 | (m & 0x3F));
        k += 2;
      }
      ++two_byte;
      i += 2;
    }
    changed = changed || changes != 0;
    units += i - start - two_byte;
    poll_in -= static_cast<int64_t>(i - start - two_byte);
    if (i == stop) continue;
    // One non-ASCII code point.
    --poll_in;
    const uint8_t b = bytes[i];
    size_t len = 2;
    uint32_t c;
    if (b < 0xE0) {
      c = (uint32_t{b} & 0x1F) << 6 | (bytes[i + 1] & 0x3Fu);
    } else {
      c = wtf8::decode(bytes + i, &len);
    }
    uint32_t mapped[3];
    const size_t count = map_code_point(d, text, i, c, mapped);
    if (count == 1 && mapped[0] == c) {
      // Unchanged (a lone surrogate among them): its own bytes.
      for (size_t m = 0; m < len; ++m) o[k + m] = bytes[i + m];
      k += len;
      units += c >= 0x10000 ? 2 : 1;
    } else {
      changed = true;
      if (out.size() - k < (n - i) + kWidestMapping) {
        heap.grow([&] { out.resize(out.size() + std::max<size_t>(out.size() / 2, 2 * kWidestMapping)); });
        o = reinterpret_cast<uint8_t*>(out.data());
      }
      for (size_t m = 0; m < count; ++m) {
        k += wtf8::encode(mapped[m], o + k);
        units += mapped[m] >= 0x10000 ? 2 : 1;
      }
    }
    i += len;
  }
  // Only ASCII of the same case and code points that map to themselves: the receiver.
  if (!changed && flips == 0) return s;
  auto finished = agent.check_string_size(units, k);
  if (!finished) return zw::Err(finished.error());
  out.resize(k);
  auto made = string_common::make_long_string(&agent, heap, std::move(out));
  if (!made) return zw::Err(made.error());
  const String result = *made;
  if (!result.is_small()) heap.string(result.heap_string()).note_utf16_len(units);
  return result;
}

JsResult<Value> case_method(Agent& agent, Value this_value, case_mapping::Direction d, GcScope& gc) {
  auto s = string_common::this_string(agent, this_value, gc);
  if (!s) return zw::Err(s.error());
  auto r = convert_case(agent, *s, d);
  if (!r) return zw::Err(r.error());
  return r->value();
}

enum class Where : uint8_t { Start, End, Both };

// TrimString ( string, where ).
JsResult<Value> trim_string(Agent& agent, Value value, Where where, GcScope& gc) {
  // 1-2. RequireObjectCoercible(string); S = ? ToString(str).
  auto s = string_common::this_string(agent, value, gc);
  if (!s) return zw::Err(s.error());
  Heap& heap = agent.heap();
  const std::string_view text = string_common::peek(heap, *s);
  // 3-5. The range without leading and/or trailing white space.
  const size_t lead = where == Where::End ? 0 : white_space::leading_white_space_bytes(text);
  if (lead == text.size()) return String::empty().value();
  const size_t trail = where == Where::Start ? 0 : white_space::trailing_white_space_bytes(text);
  if (lead == 0 && trail == 0) return s->value();
  const std::string_view kept = text.substr(lead, text.size() - lead - trail);
  String out;
  heap.grow([&] { out = String::from_str(heap, kept); });
  return out.value();
}

// CreateHTML ( string, tag, attribute, value ).
JsResult<Value> create_html(Agent& agent, Value this_value, std::span<const Value> a, std::string_view tag,
                            std::string_view attribute, GcScope& gc) {
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  Scoped<> kept_value(heap, arg(a, 0));
  // 1-2. RequireObjectCoercible(string); S = ? ToString(str).
  auto s = string_common::this_string(agent, this_value, gc);
  if (!s) return zw::Err(s.error());
  Scoped<String> kept_s(heap, *s);
  std::optional<String> v;
  if (!attribute.empty()) {
    // 4.a. V = ? ToString(value).
    auto r = type_conversion::to_string(agent, kept_value.get(heap), gc);
    if (!r) return zw::Err(r.error());
    v = *r;
  }
  const String str = kept_s.get(heap);
  const std::string_view body = string_common::peek(heap, str);
  string_common::CheckedText out(agent, body.size() + 2 * tag.size() + 5);
  auto push = [&](std::string_view ascii) { return out.push_bytes(ascii, ascii.size()); };
  auto r = push("<");
  if (r) r = push(tag);
  if (r && v) {
    // 4.b-c. The attribute, every quotation mark in V escaped as &quot;.
    r = push(" ");
    if (r) r = push(attribute);
    if (r) r = push("=\"");
    const std::string_view value = string_common::peek(heap, *v);
    size_t from = 0;
    while (r && from <= value.size()) {
      const size_t quote = value.find('"', from);
      const std::string_view run = value.substr(from, quote == std::string_view::npos ? std::string_view::npos : quote - from);
      r = out.push_bytes(run, wtf8::utf16_count(run));
      if (!r || quote == std::string_view::npos) break;
      r = push("&quot;");
      from = quote + 1;
    }
    if (r) r = push("\"");
  }
  if (r) r = push(">");
  if (r) r = out.push_bytes(body, str.utf16_len(heap));
  if (r) r = push("</");
  if (r) r = push(tag);
  if (r) r = push(">");
  if (r) r = out.finish();
  if (!r) return zw::Err(r.error());
  return string_common::make_string(heap, out.take()).value();
}

}  // namespace

std::optional<String> convert_case_direct(Heap& heap, String s, bool upper) {
  return convert_short(heap, s, string_common::peek(heap, s),
                       upper ? case_mapping::Direction::Upper : case_mapping::Direction::Lower);
}

// String.prototype.toLowerCase ( ) and toLocaleLowerCase ( ).
JsResult<Value> to_lower_case(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>,
                              GcScope& gc) {
  return case_method(agent, this_value, case_mapping::Direction::Lower, gc);
}

// String.prototype.toUpperCase ( ) and toLocaleUpperCase ( ).
JsResult<Value> to_upper_case(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>,
                              GcScope& gc) {
  return case_method(agent, this_value, case_mapping::Direction::Upper, gc);
}

JsResult<Value> trim(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>, GcScope& gc) {
  return trim_string(agent, this_value, Where::Both, gc);
}
JsResult<Value> trim_start(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>, GcScope& gc) {
  return trim_string(agent, this_value, Where::Start, gc);
}
JsResult<Value> trim_end(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>, GcScope& gc) {
  return trim_string(agent, this_value, Where::End, gc);
}

// String.prototype.isWellFormed ( ).
JsResult<Value> is_well_formed(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>,
                               GcScope& gc) {
  auto s = string_common::this_string(agent, this_value, gc);
  if (!s) return zw::Err(s.error());
  return Value::boolean(wtf8::is_utf8(string_common::peek(agent.heap(), *s)));
}

// String.prototype.toWellFormed ( ): every lone surrogate becomes U+FFFD (same byte length).
JsResult<Value> to_well_formed(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>,
                               GcScope& gc) {
  auto s = string_common::this_string(agent, this_value, gc);
  if (!s) return zw::Err(s.error());
  Heap& heap = agent.heap();
  const std::string_view text = string_common::peek(heap, *s);
  if (wtf8::is_utf8(text)) return s->value();
  String out;
  heap.grow([&] { out = String::from_string(heap, Wtf8Str(text).to_string_lossy()); });
  return out.value();
}

#define VEMLA_HTML_METHOD(name, tag, attribute)                                                          \
  JsResult<Value> name(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, \
                       GcScope& gc) {                                                                    \
    return create_html(agent, this_value, a, tag, attribute, gc);                                        \
  }
VEMLA_HTML_METHOD(anchor, "a", "name")
VEMLA_HTML_METHOD(big, "big", "")
VEMLA_HTML_METHOD(blink, "blink", "")
VEMLA_HTML_METHOD(bold, "b", "")
VEMLA_HTML_METHOD(fixed, "tt", "")
VEMLA_HTML_METHOD(fontcolor, "font", "color")
VEMLA_HTML_METHOD(fontsize, "font", "size")
VEMLA_HTML_METHOD(italics, "i", "")
VEMLA_HTML_METHOD(link, "a", "href")
VEMLA_HTML_METHOD(small, "small", "")
VEMLA_HTML_METHOD(strike, "strike", "")
VEMLA_HTML_METHOD(sub, "sub", "")
VEMLA_HTML_METHOD(sup, "sup", "")
#undef VEMLA_HTML_METHOD

}  // namespace vemla::string_prototype
