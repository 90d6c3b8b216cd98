/*
 * Implements a string value that is either a small string kept in its own word (up to 7 bytes) or
 * a handle to a heap record. Makers of strings try the small form first and go to the heap when it
 * does not fit, which comparison relies on. Text is stored as WTF-8 while script positions count
 * UTF-16 units, so substring, match and search translate unit indices to byte offsets, with extra
 * care where an index falls between the two halves of a surrogate pair. Joining prefers to extend
 * or look up heap strings and falls back to copying, notably where two surrogate halves meet.
 */
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"

#include <cstdint>
#include <cstring>

#include "vemla-safe/vemla_vm/ecmascript/types/string_search.h"
#include "vemla-safe/vemla_vm/heap/builtin_strings.h"
#include "vemla-safe/vemla_vm/heap/builtin_string_index.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"

namespace vemla {

namespace {

// The bytes of a string without freezing a built text (for seam checks and lengths).
std::string_view peek(const Heap& heap, const String& s) {
  if (s.is_small()) return heap.string_bytes(s.word());
  return heap.string(s.heap_string()).peek_bytes();
}

// WTF-8 stores a surrogate pair as one 4-byte character, so two texts cannot simply be put end to
// end here: U+D83D (ED A0 BD) followed by U+DE00 (ED B8 80) has to become U+1F600 (F0 9F 98 80).
bool seam_between(std::string_view left, std::string_view right) {
  return wtf8::ends_with_lead_surrogate(left) && wtf8::starts_with_trail_surrogate(right);
}

// Unit at a UTF-16 index of either string kind.
uint16_t unit_at(const Heap& heap, const String& s, uint64_t i) {
  if (s.is_small()) return s.small().char_code_at(i);
  return heap.string(s.heap_string()).char_code_at(i);
}

// Empty when unit `i` is the trail half of a pair, which has no byte offset of its own. In "a😀b"
// the units 0, 1 and 3 map to the bytes 0, 1 and 5, and unit 2 maps to nothing.
std::optional<uint64_t> utf8_index_of(const Heap& heap, const String& s, uint64_t i) {
  if (s.is_small()) {
    auto r = s.small().utf8_index(i);
    if (!r) return std::nullopt;
    return *r;
  }
  return heap.string(s.heap_string()).utf8_index(i);
}

uint64_t utf16_index_of(const Heap& heap, const String& s, uint64_t b) {
  if (s.is_small()) return s.small().utf16_index(b);
  return heap.string(s.heap_string()).utf16_index(b);
}

// Static texts already found to be built-in strings, which every heap holds at the same handle:
// a direct-mapped memo by the text's address. An entry is only a guess: the bytes are compared
// with the built-in string before the handle is used, so a reused address never misleads it.
struct BuiltinTextMemo {
  struct Entry {
    const char* data = nullptr;
    // Ids count from 1, so 0 marks an unused entry here and means "not found" in the answer of
    // `find`.
    uint32_t id = 0;
  };
  static constexpr size_t kEntries = 128;  // a power of two
  Entry entries[kEntries];

  // Drops the low three address bits and keeps the next seven: address 0x1238 gives 0x247, and
  // 0x247 & 127 is slot 71. Masking works as a remainder because the entry count is a power of
  // two.
  static size_t slot(const char* data) { return (reinterpret_cast<uintptr_t>(data) >> 3) & (kEntries - 1); }
  uint32_t find(std::string_view text) const {
    const Entry& e = entries[slot(text.data())];
    // The id is range-checked before it indexes the table of built-in strings, where id 1 sits at
    // position 0.
    if (e.data != text.data() || e.id == 0 || e.id > kBuiltinStringCount) return 0;
    return kBuiltinStrings[e.id - 1] == text ? e.id : 0;
  }
  // Replaces whatever held the slot; a displaced text is merely looked up in the index again next
  // time.
  void remember(std::string_view text, uint32_t id) { entries[slot(text.data())] = Entry{text.data(), id}; }
};
// One memo for each thread, so reads and writes of the entries need no lock.
thread_local BuiltinTextMemo builtin_text_memo;

}  // namespace

String String::from_str(Heap& heap, std::string_view text) {
  if (auto s = try_from_text(text)) return *s;
  return from_heap(heap.alloc_str(text));
}

String String::from_string(Heap& heap, std::string text) {
  if (auto s = try_from_text(text)) return *s;
  return from_heap(heap.alloc_owned(std::move(text)));
}

String String::from_wtf8_buf(Heap& heap, Wtf8Buf text) {
  if (auto s = try_from_text(text.bytes())) return *s;
  return from_heap(heap.alloc_owned(text.into_bytes()));
}

// Empty when `keep_going` stopped the copy into the heap. A text that fits the small form returns
// before any polling. The text is moved from in the heap case, so a stopped caller cannot use its
// argument again.
std::optional<String> String::from_string_polled(Heap& heap, std::string text, const Heap::CopyPoll& keep_going) {
  if (auto s = try_from_text(text)) return *s;
  std::optional<HeapString> h = heap.alloc_owned_polled(std::move(text), keep_going);
  if (!h) return std::nullopt;
  return from_heap(*h);
}

String String::from_static_str(Heap& heap, std::string_view text) {
  if (auto s = try_from_text(text)) return *s;
  BuiltinTextMemo& memo = builtin_text_memo;
  // Cheapest test first: the memo needs one slot and a comparison, the index below a lookup by
  // content, and a text that is in neither is allocated.
  if (const uint32_t id = memo.find(text)) return from_heap(HeapString::from_id(id));
  // A built-in text is found by the process-wide index, without the heap's keyed hash.
  if (const uint32_t id = builtin_string_id(text)) {
    memo.remember(text, id);
    return from_heap(HeapString::from_id(id));
  }
  return from_heap(heap.alloc_static(text));
}

String String::from_str_interned(Heap& heap, std::string_view text) {
  if (auto s = try_from_text(text)) return *s;
  return from_heap(heap.from_str_interned(text));
}

String String::from_small_string(std::string_view text) {
  // The emptiness test must come before `back()`, which is undefined on an empty view.
  if (!(text.size() < 8 && (text.empty() || text.back() != 0))) {
    vemla::engine_fault("String::from_small_string: a small string holds at most 7 bytes and cannot end in a NUL byte");
  }
  return from_small(SmallString::from_bytes(text));
}

String String::scope_static() const {
  if (!is_small()) vemla::engine_fault("String::scope_static on a heap string: only a small string needs no root");
  // A small string's text is its word, so a copy stays valid across a collection.
  return *this;
}

bool String::eq(const Heap& heap, String a, String b) {
  // A text has one form, small if it fits and heap otherwise, so strings of different forms cannot
  // be equal.
  if (a.is_small() != b.is_small()) return false;
  if (a.is_small()) return a.v_ == b.v_;
  // Equal handles settle it at once, but different handles do not: two heap records can hold the
  // same text, so the texts are compared next.
  if (a.v_ == b.v_) return true;
  return StringRecord::text_eq(heap.string(a.heap_string()), heap.string(b.heap_string()));
}

// Counts WTF-8 bytes, not the length a script sees: "é" has `len` 2 and `utf16_len` 1. The two
// agree exactly for ASCII texts, which `substring_utf16` uses.
uint64_t String::len(const Heap& heap) const {
  if (is_small()) return small().len();
  return heap.string(heap_string()).len();
}


uint64_t String::utf16_len(const Heap& heap) const {
  if (is_small()) return small().utf16_len();
  return heap.string(heap_string()).utf16_len();
}

Wtf8Str String::as_wtf8(const Heap& heap) const& { return Wtf8Str(heap.string_bytes(v_)); }

std::optional<std::string_view> String::as_str(const Heap& heap) const& {
  std::string_view b = heap.string_bytes(v_);
  // A lone surrogate is valid in WTF-8 but not in UTF-8, so a string holding one gives no view
  // here; `to_string_lossy` is the form that has an answer for it.
  if (!wtf8::is_utf8(b)) return std::nullopt;
  return b;
}

std::string String::to_string_lossy(const Heap& heap) const { return as_wtf8(heap).to_string_lossy(); }

std::vector<uint16_t> String::to_utf16(const Heap& heap) const {
  std::string_view b = peek(heap, *this);
  std::vector<uint16_t> out;
  // The byte count is enough room: a character of one to three bytes gives one unit, and one of
  // four bytes gives two.
  out.reserve(b.size());
  const auto* p = reinterpret_cast<const uint8_t*>(b.data());
  size_t o = 0;
  while (o < b.size()) {
    size_t l;
    CodePoint c = wtf8::decode(p + o, &l);
    o += l;
    if (c >= 0x10000) {
      // Splits an astral character: for U+1F600, 0xF600 >> 10 is 0x3D, giving 0xD83D, and the low
      // ten bits 0x200 give 0xDE00. The low half needs no subtraction because 0x10000 has its low
      // ten bits clear.
      out.push_back(static_cast<uint16_t>(0xD800 + ((c - 0x10000) >> 10)));
      out.push_back(static_cast<uint16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      out.push_back(static_cast<uint16_t>(c));
    }
  }
  return out;
}

// Needs from < to <= n. The result is the byte range of the whole characters, plus a lone unit at
// either end where a bound cuts a pair. For "a😀b" (n = 4, 6 bytes), units 2 to 4 give leading
// 0xDE00 and bytes 5 to 6; units 0 to 2 give bytes 0 to 1 and trailing 0xD83D.
String::ByteRange String::utf16_range_to_bytes(const Heap& heap, uint64_t from, uint64_t to, uint64_t n) const {
  ByteRange r{};
  if (auto o = utf8_index_of(heap, *this, from)) {
    r.start = *o;
  } else {
    // `from - 1` cannot wrap: unit 0 is never the second half of a pair, so `from` is at least 1
    // here.
    auto prev = utf8_index_of(heap, *this, from - 1);
    VEMLA_CHECK(prev.has_value(), "a trail surrogate follows its lead");
    // Skips the whole cut character, which takes 4 bytes, since its second half is delivered
    // through `leading`.
    r.start = *prev + 4;
    r.leading = unit_at(heap, *this, from);
  }
  if (to == n) {
    r.end = len(heap);
  } else if (auto o = utf8_index_of(heap, *this, to)) {
    r.end = *o;
  } else {
    auto prev = utf8_index_of(heap, *this, to - 1);
    VEMLA_CHECK(prev.has_value(), "a trail surrogate follows its lead");
    // The range stops before the cut character, and its first half is delivered through
    // `trailing`.
    r.end = *prev;
    r.trailing = unit_at(heap, *this, to - 1);
  }
  return r;
}

String String::substring_utf16(Heap& heap, uint64_t from, uint64_t to) const {
  // Reversed bounds give the empty string too, which also keeps `to - from` below from wrapping.
  if (from >= to) return empty();
  if (!is_small()) {
    // A heap string read through its record once: byte offsets straight for an ASCII text, from
    // its index otherwise (a bound inside a surrogate pair takes the general cut below).
    const StringRecord& rec = heap.string(heap_string());
    const uint64_t n = rec.utf16_len();
    VEMLA_CHECK(to <= n, "String::substring_utf16: end past the string's UTF-16 length");
    if (from == 0 && to == n) return *this;
    // The cut is copied (or found) before anything could grow the text's buffer.
    if (std::string_view text; rec.utf8_range(from, to, text)) {
      if (text.size() <= SmallString::kMaxLen) return from_small(SmallString::from_bytes(text));
      return from_heap(heap.alloc_substring_text(text, to - from));
    }
  }
  uint64_t n = utf16_len(heap);
  VEMLA_CHECK(to <= n, "String::substring_utf16: end past the string's UTF-16 length");
  if (from == 0 && to == n) return *this;
  // An ASCII text: positions are byte offsets.
  ByteRange r = n == len(heap) ? ByteRange{std::nullopt, from, to, std::nullopt} : utf16_range_to_bytes(heap, from, to, n);
  if (!r.leading && !r.trailing) {
    if (r.end - r.start <= SmallString::kMaxLen) {
      return from_small(SmallString::from_bytes(heap.string_bytes(v_).substr(r.start, r.end - r.start)));
    }
    const HeapString h = heap.alloc_str(heap.string_bytes(v_).substr(r.start, r.end - r.start));
    // The unit length is known from the bounds, so it is recorded on the new string and need not
    // be counted later.
    heap.string(h).note_utf16_len(to - from);
    return from_heap(h);
  }
  String out;
  heap.grow([&] {
    // The extra 6 bytes leave room for a lone surrogate at each end, 3 bytes apiece.
    Wtf8Buf buf = Wtf8Buf::with_capacity(r.end > r.start ? r.end - r.start + 6 : 6);
    if (r.leading) buf.push_code_point(*r.leading);
    if (r.end > r.start) buf.push_wtf8(Wtf8Str(heap.string_bytes(v_).substr(r.start, r.end - r.start)));
    if (r.trailing) buf.push_code_point(*r.trailing);
    out = from_wtf8_buf(heap, std::move(buf));
  });
  return out;
}

namespace {

// Search strings that begin with a trail or end with a lead surrogate can match half of a
// supplementary code point, which only UTF-16 units show.
bool needs_utf16(std::string_view t) {
  // A surrogate takes 3 bytes in WTF-8, so shorter texts are ruled out by size alone. Searching
  // "😀" for a lone U+DE00 has to succeed at unit 1, yet the bytes ED B8 80 do not occur in F0 9F
  // 98 80.
  return t.size() >= 3 && (wtf8::starts_with_trail_surrogate(t) || wtf8::ends_with_lead_surrogate(t));
}

}  // namespace

bool String::matches_at(const Heap& heap, String needle, uint64_t p) const {
  uint64_t l = utf16_len(heap), m = needle.utf16_len(heap);
  // An empty needle matches at any position up to and including the end.
  if (m == 0) return p <= l;
  // The first test protects the subtraction in the second, which would wrap for p > l.
  if (p >= l || l - p < m) return false;
  std::string_view nb = peek(heap, needle);
  if (needs_utf16(nb)) {
    std::vector<uint16_t> hu = to_utf16(heap), nu = needle.to_utf16(heap);
    return std::memcmp(hu.data() + p, nu.data(), m * sizeof(uint16_t)) == 0;
  }
  auto o = utf8_index_of(heap, *this, p);
  // `p` lies inside a pair, and a needle starting with a trail surrogate was dealt with above, so
  // nothing can match here.
  if (!o) return false;
  std::string_view hb = peek(heap, *this);
  // Enough units may remain without enough bytes: one "b" is left at unit 1 of "ab", while the
  // needle "é" is one unit but two bytes.
  if (hb.size() - *o < nb.size()) return false;
  return hb.substr(*o, nb.size()) == nb;
}

void String::push_utf16_range_to_wtf8(const Heap& heap, Wtf8Buf& out, uint64_t from, uint64_t to) const {
  uint64_t n = utf16_len(heap);
  // An end past the string is cut back here, unlike in `substring_utf16`, where it is a failed
  // check.
  if (to > n) to = n;
  if (from >= to) return;
  ByteRange r = utf16_range_to_bytes(heap, from, to, n);
  if (r.leading) out.push_code_point(*r.leading);
  if (r.end > r.start) out.push_wtf8(Wtf8Str(heap.string_bytes(v_).substr(r.start, r.end - r.start)));
  if (r.trailing) out.push_code_point(*r.trailing);
}

std::optional<uint64_t> String::index_of(const Heap& heap, String search, uint64_t k) const {
  uint64_t len_s = utf16_len(heap), len_t = search.utf16_len(heap);
  // An empty search string is found at k itself while k is within the string; a search string
  // longer than what is left after k is never found.
  if (len_t == 0) {
    if (k <= len_s) return k;
    return std::nullopt;
  }
  if (k >= len_s || len_s - k < len_t) return std::nullopt;
  std::string_view tb = peek(heap, search);
  // A search string with surrogate code points or astral characters: compare UTF-16 units.
  if (needs_utf16(tb)) {
    std::vector<uint16_t> su = to_utf16(heap), tu = search.to_utf16(heap);
    string_search::TwoWaySearcher<uint16_t> searcher{std::span<const uint16_t>(tu)};
    // The searcher runs over units, so `k` goes in and the result comes out without translation.
    auto found = searcher.find_from(std::span<const uint16_t>(su), k);
    return found;
  }
  // Otherwise a byte search from the byte offset of unit k.
  uint64_t b;
  if (auto o = utf8_index_of(heap, *this, k)) {
    b = *o;
  } else {
    auto prev = utf8_index_of(heap, *this, k - 1);
    VEMLA_CHECK(prev.has_value(), "a trail surrogate follows its lead");
    // Starts after the pair that `k` cuts, as this search text cannot begin with the second half.
    // Looking for "b" in "a😀b" from unit 2 starts at byte 5, finds it there, and converts back to
    // unit 3.
    b = *prev + 4;
  }
  std::string_view sb = peek(heap, *this);
  auto as_units = [](std::string_view s) {
    return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(s.data()), s.size());
  };
  string_search::TwoWaySearcher<uint8_t> searcher{as_units(tb)};
  // Comparing bytes cannot match in the middle of a character, because continuation bytes differ
  // from the bytes that start one.
  auto found = searcher.find_from(as_units(sb), b);
  if (!found) return std::nullopt;
  return utf16_index_of(heap, *this, *found);
}

std::optional<Value> String::get_property_value(const Heap& heap, Value key) const {
  if (key.tag() == ValueTag::Integer) {
    int64_t k = key.integer_value();
    // The sign is tested before the cast, which would turn a negative index into a huge one.
    if (k < 0 || static_cast<uint64_t>(k) >= utf16_len(heap)) return std::nullopt;
    // Gives a single unit, so an index into a pair answers a lone surrogate and not the whole
    // character.
    return from_code_point(unit_at(heap, *this, static_cast<uint64_t>(k))).value();
  }
  // The name fits a small string, so the key can be compared with a constant and no heap text is
  // read.
  static constexpr Value kLength = Value::small_string(SmallString::from_payload(0xFF6874676E656Cull));
  if (key == kLength) {
    uint64_t n = utf16_len(heap);
    VEMLA_CHECK(n <= uint64_t(kMaxSafeInteger), "String length is over MAX_SAFE_INTEGER");
    return Value::integer(static_cast<int64_t>(n));
  }
  return std::nullopt;
}

std::optional<String::OwnProperty> String::get_own_property(const Heap& heap, Value key) const {
  auto v = get_property_value(heap, key);
  if (!v) return std::nullopt;
  // Index properties are enumerable and `length` is not; both are read-only and not configurable.
  bool index = key.tag() == ValueTag::Integer;
  return OwnProperty{*v, false, index, false};
}

void String::push_string_to_wtf8(const Heap& heap, Wtf8Buf& out, String s) {
  out.push_wtf8(Wtf8Str(heap.string_bytes(s.v_)));
}

String String::concat2(Heap& heap, String left, String right) {
  std::optional<String> s = concat2_polled(heap, left, right, Heap::CopyPoll());
  // The poll passed above is empty and cannot ask for a stop, so a missing result means the engine
  // itself is broken.
  if (!s) vemla::engine_fault("a copy without a poll stopped");
  return *s;
}

std::optional<String> String::concat2_polled(Heap& heap, String left, String right, const Heap::CopyPoll& keep_going) {
  // An empty operand gives the other one itself.
  if (left.is_empty_string()) return right;
  if (right.is_empty_string()) return left;
  std::string_view lb = peek(heap, left), rb = peek(heap, right);
  if (!seam_between(lb, rb)) {
    // Extend a built string in place or through its shared buffer.
    if (left.is_built(heap)) return from_heap(heap.alloc_appended(left.heap_string(), right.v_));
    // Reached when the left operand is not a built string; if both are, the right one is appended
    // to the left.
    if (right.is_built(heap)) return from_heap(heap.alloc_prepended(left.v_, right.heap_string()));
    // A heap result found or made through the string table without building the text first.
    if (lb.size() + rb.size() > SmallString::kMaxLen) {
      std::optional<HeapString> joined = heap.alloc_joined_polled(left.v_, right.v_, kConcatenatedThreshold, keep_going);
      // Empty means `keep_going` stopped the copy, and no joined string exists.
      if (!joined) return std::nullopt;
      return from_heap(*joined);
    }
  }
  // Left for copying are results that may fit a small string and pairs that must merge at the
  // seam.
  String both[2] = {left, right};
  return concat(heap, both);
}

// An empty answer does not mean failure: it says that this quick path does not cover the operands
// and a fuller join is needed.
std::optional<String> String::concat2_short(Heap& heap, String left, String right) {
  if (left.is_small() && right.is_small()) return std::nullopt;
  // The same two strings joined before: the string that join answered.
  if (const HeapString h = heap.remembered_join(left.v_, right.v_)) return from_heap(h);
  if (left.is_built(heap) || right.is_built(heap)) return std::nullopt;
  const std::string_view lb = peek(heap, left), rb = peek(heap, right);
  if (lb.empty()) return right;
  if (rb.empty()) return left;
  const uint64_t total = lb.size() + rb.size();
  // A result of up to 7 bytes belongs in a small string, one from the threshold up is not joined
  // here, and a seam needs its surrogates merged.
  if (total <= SmallString::kMaxLen || total >= kConcatenatedThreshold || seam_between(lb, rb)) return std::nullopt;
  return from_heap(heap.join_short(left.v_, right.v_, kConcatenatedThreshold));
}

String String::concat(Heap& heap, std::span<const String> strings) {
  // Growth failure of the text ends the running script, never the process.
  String out;
  heap.grow([&] { out = concat_unguarded(heap, strings); });
  return out;
}

String String::concat_unguarded(Heap& heap, std::span<const String> strings) {
  // Tracks the cheapest form that holds the text so far: nothing, one untouched heap string, bytes
  // in the local array, or a growing buffer. "ab", "" and "cd" stay Inline and give the small
  // string "abcd"; a lone heap string comes back as the same handle.
  enum class State { Empty, Heap, Inline, Buffer } state = State::Empty;
  String one;
  char bytes[SmallString::kMaxLen];
  size_t nbytes = 0;
  Wtf8Buf buf;
  if (strings.size() >= 2) {
    uint64_t total = 0;
    for (const String& s : strings) {
      uint64_t l = s.len(heap);
      // Unsigned addition wraps on overflow, which shows as a sum smaller than `total`.
      VEMLA_CHECK(total + l >= total, "concatenated string length overflowed");
      total += l;
    }
    // With 8 or more bytes in sum the buffer is reserved once and the other states are skipped.
    if (total >= 8) {
      buf.reserve(total);
      state = State::Buffer;
    }
  }
  for (const String& s : strings) {
    // Empty strings leave the state alone, so they cannot force a copy of a single non-empty
    // operand.
    if (s.is_empty_string()) continue;
    switch (state) {
      case State::Empty:
        if (s.is_small()) {
          std::string_view b = heap.string_bytes(s.v_);
          std::memcpy(bytes, b.data(), b.size());
          nbytes = b.size();
          state = State::Inline;
        } else {
          one = s;
          state = State::Heap;
        }
        break;
      case State::Heap: {
        Wtf8Buf fresh = Wtf8Buf::with_capacity(one.len(heap) + s.len(heap));
        push_string_to_wtf8(heap, fresh, one);
        push_string_to_wtf8(heap, fresh, s);
        buf = std::move(fresh);
        state = State::Buffer;
        break;
      }
      case State::Inline: {
        std::string_view a(bytes, nbytes);
        std::string_view b = peek(heap, s);
        // A seam leaves the array even when the bytes would fit, since copying them side by side
        // would keep the two surrogates apart.
        if (seam_between(a, b) || nbytes + b.size() > SmallString::kMaxLen) {
          Wtf8Buf fresh = Wtf8Buf::with_capacity(nbytes + b.size());
          fresh.push_wtf8(Wtf8Str(a));
          push_string_to_wtf8(heap, fresh, s);
          buf = std::move(fresh);
          state = State::Buffer;
        } else {
          VEMLA_CHECK(s.is_small(), "a heap string fits inline");
          std::memcpy(bytes + nbytes, b.data(), b.size());
          nbytes += b.size();
        }
        break;
      }
      case State::Buffer: push_string_to_wtf8(heap, buf, s); break;
    }
  }
  switch (state) {
    case State::Empty: return empty();
    case State::Heap: return one;
    case State::Inline: return from_small(SmallString::from_bytes(std::string_view(bytes, nbytes)));
    case State::Buffer: break;
  }
  // Below the threshold the text goes through the usual maker, which can still pick the small
  // form: U+D83D joined with U+DE00 shrinks from 6 bytes to 4.
  if (buf.size() < kConcatenatedThreshold) return from_wtf8_buf(heap, std::move(buf));
  return from_heap(heap.alloc_concatenation(buf.into_bytes()));
}

// Compares bytes, which for WTF-8 is code point order and not UTF-16 unit order: U+FFFD sorts
// before U+1F600 here, though its unit 0xFFFD is greater than 0xD83D.
bool wtf8_less_than(const Heap& heap, String a, String b) {
  std::string_view x = heap.string_bytes(a.word());
  std::string_view y = heap.string_bytes(b.word());
  return x < y;
}

}  // namespace vemla
