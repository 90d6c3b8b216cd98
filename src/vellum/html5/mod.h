#pragma once
// The shared vocabulary of the HTML parser: source positions, spans into the input, attribute
// records and their lookups, and parse-error records with their bounded list.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "vellum/html5/parse_error.h"
#include "vellum/html5/tag.h"

namespace vellum::html5 {

// Line and column from 1, byte offset from 0.
struct SourcePos {
  uint32_t line = 0;
  uint32_t column = 0;
  uint32_t offset = 0;
  bool operator==(const SourcePos&) const = default;
};

// The most input one parse reads: offsets and lengths in spans and source positions are 32-bit,
// which keeps the records of a large tree small. The parse entry and the tokenizer stop at this
// bound and say so.
inline constexpr uint64_t kMaxInputBytes = UINT32_MAX;

// A span of the parser's input, or nothing (present == 0).
struct Html5StringPiece {
  uint32_t present = 0;
  uint32_t offset = 0;
  uint32_t length = 0;

  // Offsets and lengths within the (bounded) input always fit.
  static Html5StringPiece of(uint64_t offset, uint64_t length) {
    return {1, static_cast<uint32_t>(offset), static_cast<uint32_t>(length)};
  }
  // The bytes of the span, clamped to the input; the empty slice when not present.
  std::string_view bytes(std::string_view input) const;
};

// Namespaces of attributes: the tokenizer sets none, the foreign-attribute adjustment the others.
using AttrNamespace = uint32_t;
inline constexpr AttrNamespace kAttrNone = 0;
inline constexpr AttrNamespace kAttrXlink = 1;
inline constexpr AttrNamespace kAttrXml = 2;
inline constexpr AttrNamespace kAttrXmlns = 3;

// One attribute of a tag, owned by the token and later by the element node.
struct Html5Attr {
  std::string name;   // ASCII folded to lower case, U+0000 replaced by U+FFFD
  std::string value;  // character references expanded
  Html5StringPiece name_text;
  Html5StringPiece value_text;  // quotes included; equals name_text until a value is read
  AttrNamespace attr_namespace = kAttrNone;
  SourcePos name_start, name_end;
  SourcePos value_start, value_end;
};

using Html5Attrs = std::vector<Html5Attr>;

// C-string views of byte slices: everything up to the first zero byte. Inline, and a plain loop:
// it runs on short names in the parser's inner loops.
inline std::string_view c_str(std::string_view s) {
  for (size_t i = 0; i < s.size(); ++i)
    if (s[i] == '\0') return s.substr(0, i);
  return s;
}
// Equality (not ordering) of the two slices cut at their first zero byte.
bool strcmp(std::string_view a, std::string_view b);
bool strcasecmp(std::string_view a, std::string_view b);

// The first attribute whose name equals `name` ASCII case-insensitively, or nullptr.
const Html5Attr* html5_get_attribute(const Html5Attrs& attrs, std::string_view name);
Html5Attr* html5_get_attribute(Html5Attrs& attrs, std::string_view name);
// Its index, or -1.
int64_t html5_get_attribute_index(const Html5Attrs& attrs, std::string_view name);
bool attribute_value_equals(const Html5Attrs& attrs, std::string_view name,
                            std::string_view value);
// Exact entries, or (exact == false) prefixes compared ASCII case-insensitively.
bool name_in_list(std::string_view name, const std::string_view* list, size_t count, bool exact);

// The tag name as written inside a start or end tag's source text.
Html5StringPiece source_tag_name(std::string_view input, Html5StringPiece piece);

// ----- Parse errors (kinds: parse_error.h) -----

struct CodePointDetail {
  uint64_t value = 0;
};
struct TokenizerDetail {
  int32_t code_point = 0;
  uint32_t state_group = 0;
};
struct DuplicateAttributeDetail {
  std::string name;
  uint32_t earlier_index = 0;
  uint32_t new_index = 0;
};
// A tree-construction error. The tags of the open elements are not copied into every record:
// `open_chain` names the top of a shared, append-only chain of (tag, below) links kept by the
// parse output (see `ParseOutput::open_tags`), so a record costs the same at any stack depth.
struct ParserDetail {
  uint32_t token_kind = 0;
  TagId tag = tag::unknown;
  uint32_t insertion_mode = 0;
  uint32_t open_chain = UINT32_MAX;  // UINT32_MAX: no element open
  uint32_t open_count = 0;
};

using HtmlErrorDetail = std::variant<std::monostate, CodePointDetail, Html5StringPiece,
                                     TokenizerDetail, DuplicateAttributeDetail, ParserDetail>;

struct HtmlError {
  uint64_t source_present = 0;
  uint64_t source_offset = 0;
  HtmlErrorDetail detail;
  HtmlErrorKind kind = 0;
  SourcePos position;
};

// The recorded errors in order; a non-negative limit caps how many are kept.
class Errors {
 public:
  explicit Errors(int32_t limit = -1) : limit_(limit) {}
  // Appends the record when below the limit and returns true; otherwise drops it.
  bool add(HtmlError&& e);
  // True when a new record would be kept.
  bool accepts() const { return limit_ < 0 || list_.size() < static_cast<size_t>(limit_); }
  const std::vector<HtmlError>& list() const { return list_; }
  std::vector<HtmlError>& list() { return list_; }
  std::vector<HtmlError> take() { return std::move(list_); }

 private:
  std::vector<HtmlError> list_;
  int32_t limit_;
};

// Appends the UTF-8 form of a code point (no validation).
void append_codepoint_slow(int32_t cp, std::string& out);
inline void append_codepoint(int32_t cp, std::string& out) {
  if (static_cast<uint32_t>(cp) < 0x80) out.push_back(static_cast<char>(cp));
  else append_codepoint_slow(cp, out);
}

}  // namespace vellum::html5
