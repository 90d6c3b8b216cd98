#pragma once
// Substrings of one subject for the native loops of split and replace, which cut many pieces at
// mostly rising UTF-16 positions. The subject's length, form and bytes are read once instead of
// per piece, and a non-ASCII subject maps positions to byte offsets by walking forward from the
// last position it mapped (a step back, or a long step forward, asks the string's index). A
// piece is exactly String::substring_utf16 of the same positions. Valid while nothing collects
// and no script runs, as the loops that use it.

#include <cstdint>
#include <optional>
#include <string_view>

#include "vemla-safe/vemla_vm/ecmascript/types/string.h"
#include "vemla-safe/vemla_vm/heap/heap.h"

namespace vemla::regexp {

class SubjectPieces {
 public:
  SubjectPieces(const Heap& heap, String s);

  // s.substring_utf16(heap, from, to) (from <= to <= the subject's UTF-16 length).
  String piece(Heap& heap, uint64_t from, uint64_t to);
  // The byte offsets of two UTF-16 positions (from <= to <= the subject's length), when the
  // subject keeps its bytes in a buffer of its own (bytes()) and neither position splits a
  // surrogate pair; none otherwise. They still hold for the same subject's pieces made anew
  // after a collection moved its buffer.
  struct ByteRange {
    uint64_t start = 0, end = 0;
  };
  std::optional<ByteRange> byte_range(const Heap& heap, uint64_t from, uint64_t to);
  std::string_view bytes() const { return bytes_; }
  uint64_t utf16_len() const { return units_; }
  bool ascii() const { return ascii_; }

 private:
  // The byte offset of UTF-16 position u, or none inside a surrogate pair; `long_steps` when the
  // walk may go far (the text between matches, not a match or a split piece).
  std::optional<uint64_t> byte_of(const Heap& heap, uint64_t u, bool long_steps);

  String s_;
  uint64_t units_;
  bool ascii_;
  // The bytes of a subject whose record keeps them in a buffer of its own, which stays where it
  // is while records move; empty for other subjects, which take substring_utf16.
  std::string_view bytes_;
  // The forward walk's last mapped position.
  uint64_t at_unit_ = 0, at_byte_ = 0;
};

}  // namespace vemla::regexp
