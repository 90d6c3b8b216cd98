#pragma once
// The reader of the pattern validator: a text becomes positioned units, one per character position
// the grammar sees. A plain text is read as UTF-8 (lone surrogates in their three-byte form are
// read as themselves, so pattern strings in WTF-8 read exactly); in unicode mode one unit per code
// point, otherwise one per UTF-16 code unit (a character above U+FFFF gives two units with the
// character's span). The string-literal and template-literal readers decode a quoted source and
// record how each character was written.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace jyr_regular_expression {

enum class EscapeKind : uint8_t { None, Unicode, Hex };

struct Unit {
  uint32_t start;  // byte offsets into the text read, without any span offset
  uint32_t end;
  uint32_t value;  // a code point or a UTF-16 code unit
  EscapeKind escape = EscapeKind::None;
};

inline constexpr bool is_lead_surrogate(uint32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
inline constexpr bool is_trail_surrogate(uint32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
inline constexpr bool is_surrogate(uint32_t c) { return c >= 0xD800 && c <= 0xDFFF; }
inline constexpr uint32_t combine_surrogate_pair(uint32_t lead, uint32_t trail) {
  return (lead - 0xD800) * 0x400 + (trail - 0xDC00) + 0x10000;
}

class Reader {
 public:
  struct Checkpoint {
    size_t index;
    uint32_t offset;
  };
  static constexpr uint32_t kNone = 0xFFFFFFFF;

  // A plain text (never fails).
  static Reader plain(std::string_view text, bool unicode_mode);
  // A string-literal or template-literal source, quotes included; false when it is malformed.
  static bool literal(std::string_view source, bool unicode_mode, Reader& out);

  uint32_t peek() const { return index_ < units_.size() ? units_[index_].value : kNone; }
  uint32_t peek2() const { return index_ + 1 < units_.size() ? units_[index_ + 1].value : kNone; }
  uint32_t peek_at(size_t ahead) const {
    return index_ + ahead < units_.size() ? units_[index_ + ahead].value : kNone;
  }
  const Unit* peek_unit() const { return index_ < units_.size() ? &units_[index_] : nullptr; }
  bool at_end() const { return index_ >= units_.size(); }
  // True when the unit after the next one does not exist (the next one is the last).
  bool next_is_last() const { return index_ + 1 >= units_.size(); }
  void advance() {
    if (index_ < units_.size()) offset_ = units_[index_++].end;
  }
  bool eat(uint32_t c) {
    if (peek() != c) return false;
    advance();
    return true;
  }
  bool eat2(uint32_t a, uint32_t b) {
    if (peek() != a || peek2() != b) return false;
    advance();
    advance();
    return true;
  }
  Checkpoint checkpoint() const { return {index_, offset_}; }
  void rewind(Checkpoint c) {
    index_ = c.index;
    offset_ = c.offset;
  }
  uint32_t offset() const { return offset_; }
  uint32_t initial_offset() const { return initial_offset_; }
  std::string_view slice(uint32_t start, uint32_t end) const { return text_.substr(start, end - start); }
  std::string_view text() const { return text_; }
  const std::vector<Unit>& units() const { return units_; }
  size_t index() const { return index_; }

 private:
  std::vector<Unit> units_;
  std::string_view text_;
  size_t index_ = 0;
  uint32_t offset_ = 0;
  uint32_t initial_offset_ = 0;
};

}  // namespace jyr_regular_expression
