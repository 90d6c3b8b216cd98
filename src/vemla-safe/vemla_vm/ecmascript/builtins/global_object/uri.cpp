// encodeURI, encodeURIComponent, decodeURI and decodeURIComponent (ECMAScript 19.2.6, Encode and
// Decode), over the string's WTF-8 bytes: the UTF-8 octets of a code point are exactly the bytes
// Encode escapes, and the code units Decode reads are found from the bytes' lead values.
#include "vemla-safe/vemla_vm/ecmascript/builtins/global_object/uri.h"

#include <array>
#include <bit>

#include "vemla-safe/vemla_vm/ecmascript/builtins/global_object/global_functions.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/global_object/global_work.h"
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"
#include "vemla-safe/wtf8/wtf8.h"

namespace vemla::global_object {

namespace {

struct SetRow {
  std::string_view marks;
  bool letters_and_digits;
};
constexpr SetRow kSetRows[] = {
#define VEMLA_URI_SET_ROW(name, marks) {marks, UriSet::name != UriSet::DecodeUriReserved && UriSet::name != UriSet::DecodeUriComponentReserved},
    VEMLA_URI_SETS(VEMLA_URI_SET_ROW)
#undef VEMLA_URI_SET_ROW
};
constexpr size_t kSetCount = std::size(kSetRows);

// One 128-entry table per set, built at compile time from the rows.
using SetTable = std::array<std::array<bool, 128>, kSetCount>;
constexpr SetTable make_set_tables() {
  SetTable t{};
  for (size_t s = 0; s < kSetCount; ++s) {
    for (unsigned c = 0; c < 128; ++c) {
      bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
      t[s][c] = kSetRows[s].letters_and_digits && alnum;
    }
    for (char m : kSetRows[s].marks) t[s][static_cast<unsigned char>(m)] = true;
  }
  return t;
}
constexpr SetTable kSetTables = make_set_tables();

constexpr std::string_view kErrorTexts[] = {
#define VEMLA_URI_ERROR_TEXT(name, text) text,
    VEMLA_URI_ERRORS(VEMLA_URI_ERROR_TEXT)
#undef VEMLA_URI_ERROR_TEXT
};

UriOutcome failed(UriError e) {
  UriOutcome o;
  o.kind = UriOutcome::Kind::Error;
  o.error = e;
  return o;
}

// The UTF-16 length of the code point whose WTF-8 form starts with `lead`.
size_t units_of_lead(uint8_t lead) { return lead >= 0xF0 ? 2 : 1; }
size_t bytes_of_lead(uint8_t lead) { return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4; }

// Whether at least `units` UTF-16 code units lie in the bytes from `from` on.
bool units_follow(std::string_view t, size_t from, size_t units) {
  size_t counted = 0;
  for (size_t i = from; i < t.size() && counted < units; i += bytes_of_lead(static_cast<uint8_t>(t[i]))) {
    counted += units_of_lead(static_cast<uint8_t>(t[i]));
  }
  return counted >= units;
}

// The byte value of the two hexadecimal digits at `at` (the first must exist), or none. The
// second is read only when the first is an ASCII digit, so it exists whenever its code unit does.
std::optional<uint8_t> hex_pair(std::string_view t, size_t at) {
  auto high = hex_digit_value(static_cast<uint8_t>(t[at]));
  if (!high || at + 1 >= t.size()) return std::nullopt;
  auto low = hex_digit_value(static_cast<uint8_t>(t[at + 1]));
  if (!low) return std::nullopt;
  return static_cast<uint8_t>(*high << 4 | *low);
}

JsError uri_error(Agent& agent, UriError e) {
  return agent.create_exception_with_static_message(ErrorKind::URIError, uri_error_message(e));
}

// The value of a finished outcome: the argument itself, a new string, or the URIError.
JsResult<Value> outcome_value(Agent& agent, String argument, UriOutcome&& outcome) {
  switch (outcome.kind) {
    case UriOutcome::Kind::Unchanged: return argument.value();
    case UriOutcome::Kind::Text: return String::from_string(agent.heap(), std::move(outcome.text)).value();
    case UriOutcome::Kind::Error: return zw::Err(uri_error(agent, outcome.error));
  }
  return argument.value();
}

// Encode ( string, extraUnescaped ) as the two encode functions call it.
JsResult<Value> encode(Agent& agent, std::span<const Value> a, UriSet unescaped, GcScope& gc) {
  // 1. Let uriString be ? ToString(uri).
  auto s = charged_string_argument(agent, a, gc);
  if (!s) return zw::Err(s.error());
  const String uri = *s;
  std::string_view bytes = uri.as_wtf8(agent.heap()).bytes();
  // The result's size is known before it is built: a result past the string caps is the
  // RangeError, never a buffer of that size.
  const uint64_t cap = agent.max_string_length() - 1;
  auto outcome = encode_text(bytes, unescaped, cap);
  if (!outcome) return zw::Err(JsError::engine(ErrorKind::RangeError, "Invalid string length"));
  if (outcome->kind == UriOutcome::Kind::Text) {
    if (auto r = agent.check_string_size(outcome->text.size(), outcome->text.size()); !r) return zw::Err(r.error());
  }
  return outcome_value(agent, uri, std::move(*outcome));
}

// Decode ( string, preserveEscapeSet ) as the two decode functions call it.
JsResult<Value> decode(Agent& agent, std::span<const Value> a, UriSet reserved, GcScope& gc) {
  // 1. Let uriString be ? ToString(encodedURI).
  auto s = charged_string_argument(agent, a, gc);
  if (!s) return zw::Err(s.error());
  const String uri = *s;
  return outcome_value(agent, uri, decode_text(uri.as_wtf8(agent.heap()).bytes(), reserved));
}

}  // namespace

bool in_uri_set(UriSet set, uint8_t byte) {
  return byte < 0x80 && kSetTables[static_cast<size_t>(set)][byte];
}

void push_hex_digit(std::string& out, uint32_t value) {
  out.push_back(value > 15 ? '0' : "0123456789ABCDEF"[value]);
}

std::optional<uint8_t> hex_digit_value(uint8_t byte) {
  if (byte >= '0' && byte <= '9') return static_cast<uint8_t>(byte - '0');
  const uint8_t lower = byte | 0x20;
  if (lower >= 'a' && lower <= 'f') return static_cast<uint8_t>(lower - 'a' + 10);
  return std::nullopt;
}

std::string_view uri_error_message(UriError e) { return kErrorTexts[static_cast<size_t>(e)]; }

uint64_t encoded_len(std::string_view utf8, UriSet unescaped) {
  uint64_t n = utf8.size();
  for (char c : utf8) {
    if (!in_uri_set(unescaped, static_cast<uint8_t>(c))) n += 2;
  }
  return n;
}

std::optional<UriOutcome> encode_text(std::string_view wtf8, UriSet unescaped, uint64_t max_bytes) {
  // 1. A lone surrogate cannot be encoded (UTF16SurrogatePairToCodePoint finds none for it).
  // Scan once: whether every byte is kept, and whether the text is plain ASCII.
  bool all_kept = true;
  bool ascii = true;
  for (char c : wtf8) {
    const auto b = static_cast<uint8_t>(c);
    ascii &= b < 0x80;
    all_kept &= in_uri_set(unescaped, b);
  }
  if (!ascii && !wtf8::is_utf8(wtf8)) return failed(UriError::IllFormedUnicode);
  // 2. Nothing to escape: the argument is the result.
  if (all_kept) return UriOutcome{};
  const uint64_t len = encoded_len(wtf8, unescaped);
  if (len > max_bytes) return std::nullopt;
  // 3. Every byte outside the set, each octet of a multi-byte character included, becomes "%"
  // and its two upper-case hexadecimal digits.
  UriOutcome o;
  o.kind = UriOutcome::Kind::Text;
  o.text.reserve(len);
  for (char c : wtf8) {
    const auto b = static_cast<uint8_t>(c);
    if (in_uri_set(unescaped, b)) {
      o.text.push_back(c);
      continue;
    }
    o.text.push_back('%');
    push_hex_digit(o.text, b >> 4);
    push_hex_digit(o.text, b & 0xF);
  }
  return o;
}

UriOutcome decode_text(std::string_view t, UriSet reserved) {
  const size_t n = t.size();
  size_t k = t.find('%');
  // No escape at all: the argument is the result.
  if (k == std::string_view::npos) return UriOutcome{};
  UriOutcome o;
  o.kind = UriOutcome::Kind::Text;
  o.text.reserve(n);
  size_t copied = 0;  // the bytes before it are in the result
  while (k != std::string_view::npos) {
    // The text up to the "%" stays as it is (no lead and trail surrogate can meet at the seam:
    // a decoded character is never a surrogate).
    o.text.append(t.substr(copied, k - copied));
    // 4.c.i. Fewer than two code units after the "%".
    if (!units_follow(t, k + 1, 2)) return failed(UriError::InvalidEscapeCharacter);
    // 4.c.iii. Two hexadecimal digits.
    auto first = hex_pair(t, k + 1);
    if (!first) return failed(UriError::InvalidHexadecimalDigit);
    const uint8_t b = *first;
    const int ones = std::countl_one(b);
    size_t next = k + 3;
    if (ones == 0) {
      // An ASCII character: kept as its escape text when reserved, else decoded.
      if (in_uri_set(reserved, b)) o.text.append(t.substr(k, 3));
      else o.text.push_back(static_cast<char>(b));
    } else {
      // A lead octet: a continuation octet or more than four ones starts nothing.
      if (ones == 1 || b >= 0xF8) return failed(UriError::InvalidEscapedCharacter);
      // All of the sequence's escapes must fit before any is read.
      if (!units_follow(t, k, 3 * size_t(ones))) return failed(UriError::NonTerminatedEscape);
      // Everything read so far is ASCII, so the escapes' code units are their bytes.
      std::array<char, 4> octets{static_cast<char>(b)};
      for (int j = 1; j < ones; ++j) {
        const size_t at = k + 3 * size_t(j);
        if (t[at] != '%') return failed(UriError::MissingPercentSign);
        auto octet = hex_pair(t, at + 1);
        if (!octet) return failed(UriError::InvalidHexadecimalDigit);
        octets[size_t(j)] = static_cast<char>(*octet);
      }
      // The octets must be the UTF-8 form of one code point (no overlong form, no surrogate,
      // nothing past U+10FFFF).
      std::string_view sequence(octets.data(), size_t(ones));
      if (!wtf8::is_utf8(sequence)) return failed(UriError::InvalidUtf8);
      o.text.append(sequence);
      next = k + 3 * size_t(ones);
    }
    copied = next;
    k = next < n ? t.find('%', next) : std::string_view::npos;
  }
  o.text.append(t.substr(copied));
  return o;
}

// encodeURI ( uri )
JsResult<Value> encode_uri(Agent& agent, Value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  return encode(agent, a, UriSet::EncodeUriUnescaped, gc);
}

// encodeURIComponent ( uriComponent )
JsResult<Value> encode_uri_component(Agent& agent, Value, std::span<const Value> a, std::optional<Object>,
                                     GcScope& gc) {
  return encode(agent, a, UriSet::EncodeUriComponentUnescaped, gc);
}

// decodeURI ( encodedURI )
JsResult<Value> decode_uri(Agent& agent, Value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  return decode(agent, a, UriSet::DecodeUriReserved, gc);
}

// decodeURIComponent ( encodedURIComponent )
JsResult<Value> decode_uri_component(Agent& agent, Value, std::span<const Value> a, std::optional<Object>,
                                     GcScope& gc) {
  return decode(agent, a, UriSet::DecodeUriComponentReserved, gc);
}

}  // namespace vemla::global_object
