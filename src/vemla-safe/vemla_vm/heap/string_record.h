#pragma once
// StringRecord: the heap record of a script string longer than 7 bytes (shorter ones are always
// inline). Its WTF-8 text takes one of four forms:
//   Owned         bytes owned by the record
//   Static        a text that lives for the whole process (not copied)
//   Concatenated  owned bytes made by concatenation; read like Owned, but appending to or
//                 prepending onto such a string goes through a shared TextBuffer
//   Built         a window into a shared TextBuffer
// Texts never change after creation. The record also caches its content hash (computed on
// first use and kept) and an index of UTF-16 positions, built on first need: per 8 units the
// byte offset of the code point that holds the first, and per unit its code point's offset from
// that one (12 bytes per 8 units), so a position is found by one table read, without a walk;
// all-ASCII texts never get an index.

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vemla-safe/vemla_vm/heap/text_buffer.h"
#include "vemla-safe/wtf8/wtf8.h"

namespace vemla {

class StringRecord {
 public:
  enum class Form : uint8_t { Owned, Static, Concatenated, Built };
  static constexpr uint64_t kNoHash = UINT64_MAX;

  static StringRecord owned(std::string bytes, uint64_t hash = kNoHash);
  // An Owned record of a copy of `bytes`; on allocation failure throws std::bad_alloc.
  static StringRecord owned_copy(std::string_view bytes, uint64_t hash);
  static StringRecord concatenated(std::string bytes, uint64_t hash = kNoHash);
  static StringRecord static_text(std::string_view text, uint64_t hash = kNoHash);
  static StringRecord built(BuiltText text, uint64_t hash);

  StringRecord(StringRecord&& o) noexcept;
  StringRecord& operator=(StringRecord&& o) noexcept;
  StringRecord(const StringRecord&) = delete;
  StringRecord& operator=(const StringRecord&) = delete;
  ~StringRecord();

  Form form() const { return form_; }
  bool is_built_form() const { return form_ == Form::Concatenated || form_ == Form::Built; }
  const BuiltText* built_text() const { return form_ == Form::Built ? &built_ : nullptr; }
  uint64_t len() const {
    switch (form_) {
      case Form::Owned:
      case Form::Concatenated: return owned_.size();
      case Form::Static: return static_.size();
      case Form::Built: return built_.len;
    }
    return 0;
  }

  // The WTF-8 bytes; a Built text is frozen by this read.
  std::string_view as_bytes() const;
  // The bytes without freezing a Built text (valid until that buffer grows).
  std::string_view peek_bytes() const;
  Wtf8Str as_wtf8() const { return Wtf8Str(as_bytes()); }

  uint64_t cached_hash() const { return hash_; }
  void set_hash(uint64_t h) const { hash_ = h; }

  uint64_t utf16_len() const {
    if (form_ == Form::Built) return built_.utf16_len;
    if (index_state_ == IndexState::Ascii) return len();
    if (index_state_ == IndexState::Table || index_state_ == IndexState::Counted) return index_len_;
    return count_utf16_len();
  }
  // The UTF-16 length when it is known without reading the text (none: it needs a count).
  std::optional<uint64_t> known_utf16_len() const {
    if (form_ == Form::Built) return built_.utf16_len;
    if (index_state_ == IndexState::Ascii) return len();
    if (index_state_ == IndexState::Table || index_state_ == IndexState::Counted) return index_len_;
    return std::nullopt;
  }
  // Records a UTF-16 length its maker already knows (a substring, a built result), so reading
  // it costs no scan; the index is still built on first need.
  void note_utf16_len(uint64_t units) const;
  // UTF-16 position -> byte offset, nullopt for the trail unit of a pair.
  std::optional<uint64_t> utf8_index(uint64_t utf16_index) const;
  uint64_t utf16_index(uint64_t utf8_index) const;
  // The bytes of the UTF-16 range [from, to) (to at most the length), the text read once and not
  // frozen (valid until a Built text's buffer grows); false when either end is the trail unit of
  // a pair.
  bool utf8_range(uint64_t from, uint64_t to, std::string_view& text) const;
  // utf8_range of a text known to be all ASCII or already indexed, read in line (two table reads
  // at most, no call; not frozen: valid until a Built text's buffer grows). False for a text not
  // scanned yet or an end at the trail unit of a pair (utf8_range then answers).
  // from <= to <= the length.
  bool scanned_utf8_range(uint64_t from, uint64_t to, std::string_view& text) const {
    std::string_view s;
    if (form_ == Form::Built) {
      s = built_.peek();
      if (built_.utf16_len == built_.len) {
        text = std::string_view(s.data() + from, to - from);
        return true;
      }
    } else {
      s = form_ == Form::Static ? static_ : std::string_view(owned_);
      if (index_state_ == IndexState::Ascii) {
        text = std::string_view(s.data() + from, to - from);
        return true;
      }
    }
    if (index_state_ != IndexState::Table) return false;
    uint64_t start = 0, end = s.size();
    if (from == index_len_) {
      start = s.size();
    } else if (from != 0 && !table_byte(from, start)) {
      return false;
    }
    if (to != index_len_ && !table_byte(to, end)) return false;
    text = std::string_view(s.data() + start, end - start);
    return true;
  }
  uint16_t char_code_at(uint64_t index) const;
  // The UTF-16 unit at `index`, or -1 at or past the end: an ASCII text's byte read at once,
  // another text's unit through char_code_at.
  int32_t unit_or_none(uint64_t index) const {
    if (form_ == Form::Built) {
      if (index >= built_.utf16_len) return -1;
      if (built_.utf16_len == built_.len) return static_cast<uint8_t>(built_.peek()[index]);
    } else if (index_state_ == IndexState::Ascii && form_ != Form::Static) {
      if (index >= owned_.size()) return -1;
      return static_cast<uint8_t>(owned_[index]);
    } else if (index >= utf16_len()) {
      return -1;
    }
    return char_code_at(index);
  }
  CodePoint code_point_at(uint64_t index) const;
  // The bytes of a text known to be all ASCII, whose UTF-16 positions are its byte offsets (not
  // frozen: valid until a Built text's buffer grows); false for another text or one not yet
  // scanned.
  bool known_ascii_bytes(std::string_view& bytes) const {
    if (form_ == Form::Built) {
      if (built_.utf16_len != built_.len) return false;
      bytes = built_.peek();
      return true;
    }
    if (index_state_ != IndexState::Ascii) return false;
    bytes = form_ == Form::Static ? static_ : std::string_view(owned_);
    return true;
  }
  std::string to_string_lossy() const { return as_wtf8().to_string_lossy(); }
  // Whether the index map has been computed (for tests and the concatenation's length count).
  bool index_map_computed() const {
    return index_state_ == IndexState::Ascii || index_state_ == IndexState::Table;
  }
  bool has_index_table() const { return index_state_ == IndexState::Table; }

  static bool text_eq(const StringRecord& a, const StringRecord& b);
  // Bytes that appending (or prepending) `bytes` to this string would newly allocate: 0 when
  // the shared buffer already has room or holds those bytes, else the new buffer capacity or
  // the cost of a fresh buffer. The agent checks it against the heap limit first.
  uint64_t growth_allocation(std::string_view bytes, bool append) const;
  bool eq_bytes(std::string_view bytes) const;
  // eq_bytes with an Owned text (what cuts and most other strings are) compared in line.
  bool has_bytes(std::string_view bytes) const {
    if (form_ != Form::Owned) return eq_bytes(bytes);
    return owned_.size() == bytes.size() && std::memcmp(owned_.data(), bytes.data(), bytes.size()) == 0;
  }
  bool eq_joined(std::string_view x, std::string_view y) const;

 private:
  // Counted: the UTF-16 length is known (in index_len_), the table is not built yet.
  enum class IndexState : uint8_t { NotComputed, Counted, Ascii, Table };
  explicit StringRecord(Form form) : form_(form) {}
  StringRecord(std::string_view bytes, uint64_t hash);
  void build_index() const;
  // utf16_len of a text whose length is not known yet: counted (or indexed) now and kept.
  uint64_t count_utf16_len() const;
  // The code point that holds UTF-16 unit u (below the length) of a text with an index: its
  // first unit and byte offset.
  void locate(uint64_t u, uint64_t& unit, uint64_t& byte) const;
  // Units per sample of the index, words per sample and the trail flag of a unit's offset
  // (string_record.cpp lays the table out).
  static constexpr uint64_t kSampleUnits = 8;
  static constexpr uint64_t kSampleWords = 3;
  static constexpr uint32_t kTrailUnit = 0x80;
  // The byte offset of the code point at UTF-16 unit u (below the length) of an indexed text;
  // false when u is the trail unit of a pair.
  bool table_byte(uint64_t u, uint64_t& byte) const {
    const uint32_t* const e = &index_[kSampleWords * (u / kSampleUnits)];
    const uint64_t at = u % kSampleUnits;
    const uint32_t d = (e[1 + at / 4] >> (8 * (at % 4))) & 0xFF;
    byte = uint64_t{e[0]} + (d & (kTrailUnit - 1));
    return (d & kTrailUnit) == 0;
  }
  void ensure_index() const {
    if (index_state_ == IndexState::NotComputed || index_state_ == IndexState::Counted) build_index();
  }
  void destroy_text();
  void take_text(StringRecord& o);

  // The text, by form: one member of the union is live.
  union {
    std::string owned_;         // Owned and Concatenated
    std::string_view static_;   // Static
    BuiltText built_;           // Built
  };
  // Sample j (units 8j to 8j + 7): entry 3j is the byte offset of the code point that holds unit
  // 8j, entries 3j + 1 and 3j + 2 each unit's code point's offset from it and whether the unit
  // is a pair's trail (string_record.cpp lays them out).
  mutable std::unique_ptr<uint32_t[]> index_;
  mutable uint64_t hash_ = kNoHash;
  mutable uint32_t index_len_ = 0;
  // The last position found from a byte offset (a code point's first unit and byte offset).
  mutable uint32_t at_unit_ = 0, at_byte_ = 0;
  mutable IndexState index_state_ = IndexState::NotComputed;
  Form form_;
};

}  // namespace vemla
