#pragma once
// The character sets and hexadecimal digits shared by the URI functions and escape, and the URI
// functions' text halves over WTF-8 bytes (free of the heap, for the tests, the fuzz target and
// the benchmark). The four URIError messages below and the three of decoding are the only
// failures besides the string caps.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vemla::global_object {

// The character set a function leaves as it is (ASCII only; bytes from 0x80 never belong).
#define VEMLA_URI_SETS(X)                                                           \
  X(EncodeUriUnescaped, "!#$&'()*+,-./:;=?@_~")                                     \
  X(EncodeUriComponentUnescaped, "!'()*-._~")                                       \
  X(DecodeUriReserved, "#$&+,/:;=?@")                                               \
  X(DecodeUriComponentReserved, "")                                                 \
  X(EscapeUnescaped, "*+-./@_")

enum class UriSet : uint8_t {
#define VEMLA_URI_SET_ENUM(name, marks) name,
  VEMLA_URI_SETS(VEMLA_URI_SET_ENUM)
#undef VEMLA_URI_SET_ENUM
};

// Membership of a byte in a set; the unescaped sets also hold the ASCII letters and digits.
bool in_uri_set(UriSet set, uint8_t byte);
inline bool is_encode_uri_unescaped(uint8_t byte) { return in_uri_set(UriSet::EncodeUriUnescaped, byte); }

// Appends the upper-case hexadecimal digit of `value` (0-15); any larger value appends "0".
void push_hex_digit(std::string& out, uint32_t value);
// The value of an ASCII hexadecimal digit in either case, or none.
std::optional<uint8_t> hex_digit_value(uint8_t byte);

// The URIError messages, by failure.
#define VEMLA_URI_ERRORS(X)                                                              \
  X(IllFormedUnicode, "ill-formed Unicode string")                                      \
  X(InvalidEscapeCharacter, "invalid escape character found")                           \
  X(InvalidHexadecimalDigit, "invalid hexadecimal digit found")                         \
  X(InvalidEscapedCharacter, "invalid escaped character found")                         \
  X(NonTerminatedEscape, "non-terminated escape character found")                       \
  X(MissingPercentSign, "escape characters must be preceded with a % sign")             \
  X(InvalidUtf8, "invalid UTF-8 encoding found")

enum class UriError : uint8_t {
#define VEMLA_URI_ERROR_ENUM(name, text) name,
  VEMLA_URI_ERRORS(VEMLA_URI_ERROR_ENUM)
#undef VEMLA_URI_ERROR_ENUM
};
std::string_view uri_error_message(UriError e);

// What a text half answers: unchanged (the argument string itself is the result), a new text, or
// a URIError.
struct UriOutcome {
  enum class Kind : uint8_t { Unchanged, Text, Error } kind = Kind::Unchanged;
  std::string text;
  UriError error = UriError::IllFormedUnicode;
};

// Encode over WTF-8 bytes with the function's unescaped set. `max_bytes` bounds the result: a
// longer one answers nullopt before anything is built (the caller's string cap).
std::optional<UriOutcome> encode_text(std::string_view wtf8, UriSet unescaped, uint64_t max_bytes);
// The exact byte length of encode_text's result (the text is UTF-8).
uint64_t encoded_len(std::string_view utf8, UriSet unescaped);
// Decode over WTF-8 bytes with the function's reserved set; the result is never longer than the
// text.
UriOutcome decode_text(std::string_view wtf8, UriSet reserved);

}  // namespace vemla::global_object
