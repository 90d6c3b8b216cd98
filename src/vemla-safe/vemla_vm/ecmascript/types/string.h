#pragma once
// String: a script string handle, a value word of tag 5 (inline, at most 7 WTF-8 bytes) or
// tag 4 (a heap string of 8 bytes or more). Every constructor makes texts of at most 7 bytes
// inline, so an inline and a heap string are never equal. Positions and lengths are in UTF-16
// code units; storage is WTF-8 bytes.
//
// Operations that read text take the heap; none of them collects garbage. A byte view of an
// inline string points into the String object it was taken from.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/types/value/value.h"
#include "vemla-safe/vemla_vm/heap/heap.h"
#include "vemla-safe/wtf8/wtf8.h"

namespace vemla {

class String {
 public:
  constexpr String() : v_(Value::small_string(SmallString())) {}  // the empty string
  static constexpr String empty() { return String(); }
  static std::optional<String> try_from(Value v) {
    if (!v.is_string()) return std::nullopt;
    return String(v);
  }
  static constexpr String from_small(SmallString s) { return String(Value::small_string(s)); }
  static constexpr String from_heap(HeapString h) { return String(Value::heap(ValueTag::String, h.id())); }
  // An inline string when the text has at most 7 bytes, else nullopt.
  static std::optional<String> try_from_text(std::string_view wtf8) {
    auto s = SmallString::try_from(wtf8);
    if (!s) return std::nullopt;
    return from_small(*s);
  }

  // From host text (UTF-8 or WTF-8): inline, an equal interned heap string, or a new one.
  static String from_str(Heap& heap, std::string_view text);
  static String from_string(Heap& heap, std::string text);
  static String from_wtf8_buf(Heap& heap, Wtf8Buf text);
  // from_string whose lookup of a long text polls `keep_going` between chunks
  // (Heap::alloc_owned_polled); none when it said stop.
  static std::optional<String> from_string_polled(Heap& heap, std::string text, const Heap::CopyPoll& keep_going);
  // A text that lives for the whole process: an equal heap string, or a Static record.
  static String from_static_str(Heap& heap, std::string_view text);
  static String from_str_interned(Heap& heap, std::string_view text);
  static String from_code_point(CodePoint c) { return from_small(SmallString::from_code_point(c)); }
  // A static text of fewer than 8 bytes that does not end with a 0 byte.
  static String from_small_string(std::string_view text);
  // An inline string unchanged; a heap string ends the process (it needs rooting).
  String scope_static() const;

  constexpr Value value() const { return v_; }
  // The word itself: byte views of an inline string point into it.
  constexpr const Value& word() const { return v_; }
  constexpr bool is_small() const { return v_.tag() == ValueTag::SmallString; }
  constexpr SmallString small() const { return v_.small_string_value(); }
  constexpr HeapString heap_string() const { return HeapString::from_id(v_.heap_id()); }
  bool is_empty_string() const { return is_small() && small().empty(); }
  // A heap string whose text may be extended in place (Concatenated or Built).
  bool is_built(const Heap& heap) const { return !is_small() && heap.string(heap_string()).is_built_form(); }

  static bool eq(const Heap& heap, String a, String b);
  uint64_t len(const Heap& heap) const;
  uint64_t utf16_len(const Heap& heap) const;
  std::vector<uint16_t> to_utf16(const Heap& heap) const;
  std::string to_string_lossy(const Heap& heap) const;
  // The text; for an inline string the view points into *this.
  Wtf8Str as_wtf8(const Heap& heap) const&;
  Wtf8Str as_wtf8(const Heap& heap) && = delete;  // the view would outlive the string
  // The text as UTF-8, or nullopt when it holds a lone surrogate.
  std::optional<std::string_view> as_str(const Heap& heap) const&;
  std::optional<std::string_view> as_str(const Heap& heap) && = delete;

  // A UTF-16 range split into a leading lone unit, a byte range, and a trailing lone unit.
  struct ByteRange {
    std::optional<uint16_t> leading;
    uint64_t start;
    uint64_t end;
    std::optional<uint16_t> trailing;
  };
  ByteRange utf16_range_to_bytes(const Heap& heap, uint64_t from, uint64_t to, uint64_t utf16_len) const;
  String substring_utf16(Heap& heap, uint64_t from, uint64_t to) const;
  bool matches_at(const Heap& heap, String needle, uint64_t position) const;
  void push_utf16_range_to_wtf8(const Heap& heap, Wtf8Buf& out, uint64_t from, uint64_t to) const;
  // The first occurrence of `search` at or after UTF-16 position `start`.
  std::optional<uint64_t> index_of(const Heap& heap, String search, uint64_t start) const;

  // Own properties of a primitive string: an Integer key word gives the one-unit string at that
  // index, the key "length" gives the length; anything else nullopt.
  std::optional<Value> get_property_value(const Heap& heap, Value key) const;
  struct OwnProperty {
    Value value;
    bool writable;
    bool enumerable;
    bool configurable;
  };
  std::optional<OwnProperty> get_own_property(const Heap& heap, Value key) const;

  // The concatenation of the strings. Callers check the length limits first.
  static String concat(Heap& heap, std::span<const String> strings);
  static String concat2(Heap& heap, String left, String right);
  // concat2 whose long copy of a new text polls `keep_going` between chunks; none when it said
  // stop (nothing is made).
  static std::optional<String> concat2_polled(Heap& heap, String left, String right, const Heap::CopyPoll& keep_going);
  // Joins shorter than this are plain heap strings; longer ones are made to be extended in place.
  static constexpr uint64_t kConcatenatedThreshold = 256;
  // concat2 of two texts neither of which is built, at least one a heap string, whose join is
  // shorter than kConcatenatedThreshold: the same string, found or made through the string table
  // without concat2's other cases; nullopt, making nothing, for any other pair.
  static std::optional<String> concat2_short(Heap& heap, String left, String right);
  // Appends the string's text to a buffer, joining a surrogate pair at the seam.
  static void push_string_to_wtf8(const Heap& heap, Wtf8Buf& out, String s);

  friend constexpr bool operator==(String a, String b) { return a.v_ == b.v_; }

 private:
  constexpr explicit String(Value v) : v_(v) {}
  static String concat_unguarded(Heap& heap, std::span<const String> strings);
  Value v_;
};

// Byte order of two strings (a proper prefix first): the order of the engine's internal sorts,
// not the language's UTF-16 order.
bool wtf8_less_than(const Heap& heap, String a, String b);

}  // namespace vemla
