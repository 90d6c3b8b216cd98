// escape and unescape (ECMAScript B.2.1.1 and B.2.1.2) over the string's WTF-8 bytes. The result
// buffers join a lead surrogate with a following trail surrogate, so they hold the code units
// the UTF-16 algorithms produce.
#include "vemla-safe/vemla_vm/ecmascript/builtins/global_object/escape.h"

#include "vemla-safe/vemla_vm/ecmascript/builtins/global_object/global_functions.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/global_object/global_work.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/global_object/uri.h"
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"
#include "vemla-safe/wtf8/wtf8.h"

namespace vemla::global_object {

namespace {

bool kept(uint8_t b) { return in_uri_set(UriSet::EscapeUnescaped, b); }

// Appends one code unit as "%XX" or "%uXXXX".
void push_unit(std::string& out, uint32_t u) {
  out.push_back('%');
  if (u >= 256) {
    out.push_back('u');
    push_hex_digit(out, u >> 12);
    push_hex_digit(out, (u >> 8) & 0xF);
  }
  push_hex_digit(out, (u >> 4) & 0xF);
  push_hex_digit(out, u & 0xF);
}

// The code unit of `digits` hexadecimal digits at `at`, or none.
std::optional<uint32_t> hex_unit(std::string_view t, size_t at, size_t digits) {
  uint32_t u = 0;
  for (size_t i = 0; i < digits; ++i) {
    auto d = hex_digit_value(static_cast<uint8_t>(t[at + i]));
    if (!d) return std::nullopt;
    u = u << 4 | *d;
  }
  return u;
}

}  // namespace

uint64_t escaped_len(std::string_view t) {
  uint64_t n = 0;
  for (size_t i = 0; i < t.size();) {
    size_t len = 0;
    const CodePoint c = wtf8::decode(reinterpret_cast<const uint8_t*>(t.data() + i), &len);
    i += len;
    n += c < 0x80 && kept(static_cast<uint8_t>(c)) ? 1 : c < 256 ? 3 : c < 0x10000 ? 6 : 12;
  }
  return n;
}

std::optional<std::string> escape_text(std::string_view t) {
  // 1. Every byte kept: the argument is the result.
  bool all_kept = true;
  for (char c : t) all_kept &= kept(static_cast<uint8_t>(c));
  if (all_kept) return std::nullopt;
  // 2. Each code unit, a supplementary character split into its two surrogates, lead first.
  std::string out;
  out.reserve(t.size() + t.size() / 4);
  for (size_t i = 0; i < t.size();) {
    size_t len = 0;
    const CodePoint c = wtf8::decode(reinterpret_cast<const uint8_t*>(t.data() + i), &len);
    i += len;
    if (c < 0x80 && kept(static_cast<uint8_t>(c))) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x10000) {
      push_unit(out, c);
    } else {
      push_unit(out, 0xD800 + ((c - 0x10000) >> 10));
      push_unit(out, 0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  return out;
}

std::optional<std::string> unescape_text(std::string_view t) {
  const size_t n = t.size();
  std::optional<Wtf8Buf> out;
  size_t copied = 0;  // the bytes before it are in the result
  for (size_t p = t.find('%'); p != std::string_view::npos; p = p + 1 < n ? t.find('%', p + 1) : std::string_view::npos) {
    // "%uXXXX" when six code units from the "%" exist and the second is "u" (the two-digit form
    // is then not tried: "u" is no digit); else "%XX".
    std::optional<uint32_t> unit;
    size_t escape_len = 0;
    if (p + 5 < n && t[p + 1] == 'u') {
      unit = hex_unit(t, p + 2, 4);
      escape_len = 6;
    } else if (p + 3 <= n) {
      unit = hex_unit(t, p + 1, 2);
      escape_len = 3;
    }
    if (!unit) continue;
    if (!out) out = Wtf8Buf::with_capacity(n);
    // The text between the escapes in one piece, then the code unit (a value from 0x80 to 0xFF is
    // the code unit U+0080 to U+00FF, not a UTF-8 byte).
    out->push_wtf8(t.substr(copied, p - copied));
    out->push_code_point(*unit);
    copied = p + escape_len;
    p = copied - 1;
  }
  if (!out) return std::nullopt;
  out->push_wtf8(t.substr(copied));
  return out->into_bytes();
}

// escape ( string )
JsResult<Value> escape(Agent& agent, Value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  // 1. Set string to ? ToString(string).
  auto s = charged_string_argument(agent, a, gc);
  if (!s) return zw::Err(s.error());
  const String string = *s;
  std::string_view bytes = string.as_wtf8(agent.heap()).bytes();
  // The result grows up to six-fold: its length is checked against the caps before it is built.
  bool all_kept = true;
  for (char c : bytes) all_kept &= kept(static_cast<uint8_t>(c));
  if (all_kept) return string.value();
  const uint64_t len = escaped_len(bytes);
  if (auto r = agent.check_string_size(len, len); !r) return zw::Err(r.error());
  std::optional<std::string> text = escape_text(bytes);
  if (!text) return string.value();
  return String::from_string(agent.heap(), std::move(*text)).value();
}

// unescape ( string )
JsResult<Value> unescape(Agent& agent, Value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  // 1. Set string to ? ToString(string).
  auto s = charged_string_argument(agent, a, gc);
  if (!s) return zw::Err(s.error());
  const String string = *s;
  std::string_view bytes = string.as_wtf8(agent.heap()).bytes();
  std::optional<std::string> text = unescape_text(bytes);
  if (!text) return string.value();
  return String::from_string(agent.heap(), std::move(*text)).value();
}

}  // namespace vemla::global_object
