/*
 * Gives the parser its span arithmetic, attribute lookups, name comparisons and bounded error
 * list. The comparisons cut both sides at the first zero byte through c_str, and
 * html5_get_attribute_index is the single search that the attribute lookups build on. Spans are
 * resolved against the input passed with them, so a caller must supply the same input the offsets
 * were measured in.
 */
#include "vellum/html5/mod.h"

#include "base/utf8.h"

namespace vellum::html5 {
namespace {
inline uint8_t fold(uint8_t c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }
bool equal_i(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (fold(static_cast<uint8_t>(a[i])) != fold(static_cast<uint8_t>(b[i]))) return false;
  return true;
}
}  // namespace

// The sum of the two 32-bit fields can wrap: offset 4294967290 plus length 10 gives 4, which is
// below the offset, so the end becomes the input's end. Start and end are both clamped, so the end
// never falls before the start.
std::string_view Html5StringPiece::bytes(std::string_view input) const {
  if (!present) return {};
  uint64_t n = input.size();
  uint64_t b = offset < n ? offset : n;
  uint64_t e = offset + length < offset ? UINT64_MAX : offset + length;
  if (e > n) e = n;
  return input.substr(b, e - b);
}

bool strcmp(std::string_view a, std::string_view b) { return c_str(a) == c_str(b); }
bool strcasecmp(std::string_view a, std::string_view b) { return equal_i(c_str(a), c_str(b)); }

int64_t html5_get_attribute_index(const Html5Attrs& attrs, std::string_view name) {
  for (size_t i = 0; i < attrs.size(); ++i)
    if (strcasecmp(attrs[i].name, name)) return static_cast<int64_t>(i);
  return -1;
}

// The pointer refers into the vector and is lost once the vector grows.
const Html5Attr* html5_get_attribute(const Html5Attrs& attrs, std::string_view name) {
  int64_t i = html5_get_attribute_index(attrs, name);
  return i < 0 ? nullptr : &attrs[static_cast<size_t>(i)];
}

Html5Attr* html5_get_attribute(Html5Attrs& attrs, std::string_view name) {
  int64_t i = html5_get_attribute_index(attrs, name);
  return i < 0 ? nullptr : &attrs[static_cast<size_t>(i)];
}

// A missing attribute equals nothing, not even an empty value.
bool attribute_value_equals(const Html5Attrs& attrs, std::string_view name,
                            std::string_view value) {
  const Html5Attr* a = html5_get_attribute(attrs, name);
  return a != nullptr && strcasecmp(a->value, value);
}

// In prefix mode the list entry is the prefix and the name may be longer; an empty entry would
// match every name.
bool name_in_list(std::string_view name, const std::string_view* list, size_t count, bool exact) {
  std::string_view n = c_str(name);
  for (size_t i = 0; i < count; ++i) {
    std::string_view e = c_str(list[i]);
    if (exact) {
      if (n == e) return true;
    } else if (n.size() >= e.size() && equal_i(n.substr(0, e.size()), e)) {
      return true;
    }
  }
  return false;
}

// Drops the angle brackets and an end tag's slash, then cuts at the first space or slash. A 5-byte
// br tag with a trailing slash first becomes length 3, then the slash at index 2 leaves 2.
Html5StringPiece source_tag_name(std::string_view input, Html5StringPiece piece) {
  if (!piece.present) return piece;
  std::string_view text = piece.bytes(input);
  Html5StringPiece out = piece;
  if (text.size() >= 2 && text[1] == '/') {
    out.offset += 2;
    out.length = out.length >= 3 ? out.length - 3 : 0;
  } else {
    out.offset += 1;
    out.length = out.length >= 2 ? out.length - 2 : 0;
  }
  std::string_view name = out.bytes(input);
  for (size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    if (c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ' || c == '/') {
      out.length = i;
      break;
    }
  }
  return out;
}

// The cases are generated from the error table, so a new row there needs no edit here.
std::string_view html_error_code(HtmlErrorKind kind) {
  switch (kind) {
#define ZW_HTML_ERROR_CODE(name, number, text) \
  case html_error::name:                       \
    return text;
    ZW_HTML_ERROR_KINDS(ZW_HTML_ERROR_CODE)
#undef ZW_HTML_ERROR_CODE
  }
  return "unknown";
}

// The record is moved from only when it is kept.
bool Errors::add(HtmlError&& e) {
  if (!accepts()) return false;
  list_.push_back(std::move(e));
  return true;
}

void append_codepoint_slow(int32_t cp, std::string& out) {
  zw::append_utf8(out, static_cast<uint32_t>(cp));
}

}  // namespace vellum::html5
