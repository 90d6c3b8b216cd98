#pragma once
// The behaviours of %String.prototype%'s methods (the realm's table installs them), and the cores
// that the interpreter's direct calls share with them. Each family has its own file:
// string_prototype.cpp (valueOf/toString, @@iterator), string_position.cpp, string_search.cpp,
// string_building.cpp, string_case_trim.cpp and string_normalize.cpp.

#include "vemla-safe/vemla_vm/ecmascript/builtins/text_processing/string_objects/string_common.h"

namespace vemla::string_prototype {

// thisStringValue: valueOf and toString.
VEMLA_STRING_ENTRY(value_of)
VEMLA_STRING_ENTRY(iterator)

// Position access.
VEMLA_STRING_ENTRY(at)
VEMLA_STRING_ENTRY(char_at)
VEMLA_STRING_ENTRY(char_code_at)
VEMLA_STRING_ENTRY(code_point_at)

// Search and comparison.
VEMLA_STRING_ENTRY(index_of)
VEMLA_STRING_ENTRY(last_index_of)
VEMLA_STRING_ENTRY(includes)
VEMLA_STRING_ENTRY(starts_with)
VEMLA_STRING_ENTRY(ends_with)
VEMLA_STRING_ENTRY(locale_compare)

// Slicing, joining, repeating and padding.
VEMLA_STRING_ENTRY(slice)
VEMLA_STRING_ENTRY(substring)
VEMLA_STRING_ENTRY(substr)
VEMLA_STRING_ENTRY(concat)
VEMLA_STRING_ENTRY(repeat)
VEMLA_STRING_ENTRY(pad_start)
VEMLA_STRING_ENTRY(pad_end)

// Case, trimming, well-formedness.
VEMLA_STRING_ENTRY(to_lower_case)
VEMLA_STRING_ENTRY(to_upper_case)
VEMLA_STRING_ENTRY(trim)
VEMLA_STRING_ENTRY(trim_start)
VEMLA_STRING_ENTRY(trim_end)
VEMLA_STRING_ENTRY(is_well_formed)
VEMLA_STRING_ENTRY(to_well_formed)
VEMLA_STRING_ENTRY(normalize)

// The HTML methods (CreateHTML).
VEMLA_STRING_ENTRY(anchor)
VEMLA_STRING_ENTRY(big)
VEMLA_STRING_ENTRY(blink)
VEMLA_STRING_ENTRY(bold)
VEMLA_STRING_ENTRY(fixed)
VEMLA_STRING_ENTRY(fontcolor)
VEMLA_STRING_ENTRY(fontsize)
VEMLA_STRING_ENTRY(italics)
VEMLA_STRING_ENTRY(link)
VEMLA_STRING_ENTRY(small)
VEMLA_STRING_ENTRY(strike)
VEMLA_STRING_ENTRY(sub)
VEMLA_STRING_ENTRY(sup)

// --- Cores: no script, no collection, no failure; they allocate only their result. ----------

// charAt / charCodeAt at a position (any signed value; out of range gives "" / NaN).
String char_at_direct(const Heap& heap, String s, int64_t position);
Value char_code_at_direct(const Heap& heap, String s, int64_t position);
// indexOf from a start (clamped to the length); -1 when not found.
int64_t index_of_direct(const Heap& heap, String s, String search, uint64_t start);
// lastIndexOf from a position (UINT64_MAX: +Infinity); -1 when not found.
int64_t last_index_of_direct(const Heap& heap, String s, String search, uint64_t position);
// endsWith with an end position (UINT64_MAX: the end of s).
bool ends_with_direct(const Heap& heap, String s, String search, uint64_t end);
// startsWith at a start position.
bool starts_with_direct(const Heap& heap, String s, String search, uint64_t start);
// slice / substring over integer positions; `end` none: to the end.
String slice_direct(Heap& heap, String s, int64_t start, std::optional<int64_t> end);
String substring_direct(Heap& heap, String s, int64_t start, std::optional<int64_t> end);
// The UTF-16 range [from, to) of heap string `s` (record `rec`, `len` units), from < to <= len:
// the receiver when whole, an ASCII text's bytes cut at their offsets, another text's through its
// index; a bound inside a surrogate pair takes the general cut, which splits the pair.
String cut_of_record(Heap& heap, String s, const StringRecord& rec, uint64_t len, uint64_t from, uint64_t to);
// cut_of_record in line for a text already scanned whose cut takes a record (more than 7 bytes),
// through the memo of recent cuts; anything else out of line.
inline String cut_of_scanned_record(Heap& heap, String s, const StringRecord& rec, uint64_t len, uint64_t from,
                                    uint64_t to) {
  std::string_view text;
  if ((from != 0 || to != len) && rec.scanned_utf8_range(from, to, text) && text.size() > SmallString::kMaxLen) {
    // The cut is copied (or found) before anything could grow the text's buffer.
    return String::from_heap(heap.alloc_substring_text(text, to - from));
  }
  return cut_of_record(heap, s, rec, len, from, to);
}
// A relative position against a length: negative values count from the end, both clamped to
// [0, len] (slice's and substr's rule).
inline uint64_t relative_position(int64_t n, uint64_t len) {
  if (n < 0) {
    const uint64_t back = n == INT64_MIN ? UINT64_MAX : static_cast<uint64_t>(-n);
    return back >= len ? 0 : len - back;
  }
  return static_cast<uint64_t>(n) < len ? static_cast<uint64_t>(n) : len;
}
// A position clamped to [0, len] (substring's rule).
inline uint64_t clamped_position(int64_t n, uint64_t len) {
  if (n <= 0) return 0;
  return static_cast<uint64_t>(n) < len ? static_cast<uint64_t>(n) : len;
}
// slice_direct and substring_direct of a heap string `s`, inline where a direct call runs them
// (the record read once, the cut out of line). `units`, when given, receives the UTF-16 length of
// a cut or of the empty answer (a whole receiver leaves it).
inline String slice_of_heap_string(Heap& heap, String s, int64_t start, std::optional<int64_t> end,
                                   uint64_t* units = nullptr) {
  const StringRecord& rec = heap.string(s.heap_string());
  const uint64_t len = rec.utf16_len();
  const uint64_t from = relative_position(start, len);
  const uint64_t to = end ? relative_position(*end, len) : len;
  if (from >= to) {
    if (units) *units = 0;
    return String::empty();
  }
  if (units) *units = to - from;
  return cut_of_scanned_record(heap, s, rec, len, from, to);
}
inline String substring_of_heap_string(Heap& heap, String s, int64_t start, std::optional<int64_t> end,
                                       uint64_t* units = nullptr) {
  const StringRecord& rec = heap.string(s.heap_string());
  // The whole receiver, decided from the record's byte length (never below its UTF-16 length).
  if (start <= 0 && (!end || (*end >= 0 && static_cast<uint64_t>(*end) >= rec.len()))) return s;
  const uint64_t len = rec.utf16_len();
  const uint64_t a = clamped_position(start, len), b = end ? clamped_position(*end, len) : len;
  if (a == b) {
    if (units) *units = 0;
    return String::empty();
  }
  if (units) *units = a < b ? b - a : a - b;
  return cut_of_scanned_record(heap, s, rec, len, a < b ? a : b, a < b ? b : a);
}
// repeat: count >= 2 of a non-empty string whose size tests passed.
String repeat_direct(Heap& heap, String s, uint64_t count);
// toUpperCase (`upper`) or toLowerCase of a text of at most 64 bytes without a lone surrogate (the
// receiver when nothing changes); none for any other, which the call maps.
std::optional<String> convert_case_direct(Heap& heap, String s, bool upper);
// StringPad with its length cap and allocation test (the receiver when nothing is added).
JsResult<String> string_pad(Agent& agent, String s, int64_t max_length, String filler, bool at_start);

}  // namespace vemla::string_prototype
