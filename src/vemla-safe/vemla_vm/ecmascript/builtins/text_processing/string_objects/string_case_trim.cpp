// String.prototype.toLowerCase, toUpperCase (and their locale forms, which read no locale), trim,
// trimStart, trimEnd, isWellFormed, toWellFormed (ECMAScript 22.1.3) and the HTML methods of
// Annex B (CreateHTML). Lone surrogates are code points without a case mapping, never white space
// and never escaped: they come out as they went in; only toWellFormed replaces them.
#include "vemla-safe/vemla_vm/ecmascript/builtins/text_processing/string_objects/string_prototype.h"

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

// A short text (a word a replacer maps) is mapped on the stack and made at once: each code
// point gives at most three of at most four bytes, far under the length cap. None for a longer
// text or one with a lone surrogate (kept as it is), which the general path maps.
constexpr size_t kShortText = 64;
std::optional<String> convert_short(Heap& heap, String s, std::string_view text, case_mapping::Direction d) {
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

// The case conversion of `s`: the receiver itself when no code point changes. Out of line: inlined
// into its caller, its loop over long texts compiled about 1.5% slower.
__attribute__((noinline)) JsResult<String> convert_case(Agent& agent, String s, case_mapping::Direction d) {
  Heap& heap = agent.heap();
  const std::string_view text = string_common::peek(heap, s);
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  // The unchanged prefix: ASCII bytes that keep their case.
  size_t i = 0;
  while (i < text.size() && bytes[i] < 0x80 && !changes_ascii(d, bytes[i])) ++i;
  if (i == text.size()) return s;
  if (std::optional<String> short_text = convert_short(heap, s, text, d)) return *short_text;
  string_common::CheckedText out(agent, text.size() + 8);
  auto pushed = out.push_bytes(text.substr(0, i), i);
  if (!pushed) return zw::Err(pushed.error());
  bool changed = false;
  uint32_t mapped[3];
  std::string run;
  while (i < text.size()) {
    if (bytes[i] < 0x80) {
      // A run of ASCII maps byte by byte, appended at once (its length counts as its steps).
      size_t j = i;
      while (j < text.size() && bytes[j] < 0x80) ++j;
      run.assign(text.substr(i, j - i));
      for (char& b : run) {
        const bool flip = changes_ascii(d, static_cast<uint8_t>(b));
        changed = changed || flip;
        b = static_cast<char>(flip ? b ^ 0x20 : b);
      }
      auto r = out.push_bytes(run, run.size());
      if (r) r = out.steps(j - i);
      if (!r) return zw::Err(r.error());
      i = j;
      continue;
    }
    auto stepped = out.step();
    if (!stepped) return zw::Err(stepped.error());
    size_t len = 1;
    const uint32_t c = wtf8::decode(bytes + i, &len);
    const size_t n = map_code_point(d, text, i, c, mapped);
    changed = changed || n != 1 || mapped[0] != c;
    for (size_t k = 0; k < n; ++k) {
      auto r = out.push(mapped[k]);
      if (!r) return zw::Err(r.error());
    }
    i += len;
  }
  // Only ASCII of the same case and code points that map to themselves: the receiver.
  if (!changed) return s;
  auto finished = out.finish();
  if (!finished) return zw::Err(finished.error());
  return string_common::make_string(heap, out.take());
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
