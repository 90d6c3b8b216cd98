#include "vemla-safe/vemla_vm/ecmascript/builtins/regexp/subject_pieces.h"

#include "vemla-safe/small_string/small_string.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vemla::regexp {

namespace {

// A record holds short texts inline (they move with the record table); from this many bytes on,
// its text is in a buffer of its own.
constexpr size_t kInlineBytes = 64;
// A forward walk longer than this asks the string's index instead.
constexpr uint64_t kLongestWalk = 256;

}  // namespace

SubjectPieces::SubjectPieces(const Heap& heap, String s) : s_(s), units_(s.utf16_len(heap)) {
  const uint64_t bytes = s.len(heap);
  ascii_ = bytes == units_;
  if (!s.is_small() && bytes > kInlineBytes) {
    const Value v = s.value();
    bytes_ = heap.string_bytes(v);
  }
}

namespace {

// A forward walk of WTF-8 `bytes` from the code point at `byte` (UTF-16 position `unit`) towards
// position u, sixteen bytes at once while they hold no more units than are left: a unit per byte
// that is not a continuation byte, two for a four-byte lead. A code point counted by its lead
// in the sixteen is stepped over whole, so the walk stays on code point boundaries.
__attribute__((noinline)) void walk_chunks(std::string_view bytes, uint64_t u, uint64_t& unit, uint64_t& byte) {
#if defined(__SSE2__)
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  const size_t size = bytes.size();
  const __m128i one = _mm_set1_epi8(1), zero = _mm_setzero_si128();
  while (byte + 16 < size) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + byte));
    const __m128i continuation = _mm_and_si128(_mm_cmplt_epi8(v, _mm_set1_epi8(-64)), one);
    const __m128i four = _mm_and_si128(_mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(-17)), _mm_cmplt_epi8(v, zero)), one);
    // Each byte's units (0, 1 or 2), summed.
    const __m128i sums = _mm_sad_epu8(_mm_add_epi8(_mm_sub_epi8(one, continuation), four), zero);
    const uint64_t units = static_cast<uint64_t>(_mm_cvtsi128_si32(sums)) +
                           static_cast<uint64_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
    if (unit + units > u) return;
    unit += units;
    byte += 16;
    while (byte < size && (p[byte] & 0xC0) == 0x80) ++byte;
  }
#else
  (void)bytes;
  (void)u;
  (void)unit;
  (void)byte;
#endif
}

}  // namespace

inline __attribute__((always_inline)) std::optional<uint64_t> SubjectPieces::byte_of(const Heap& heap, uint64_t u,
                                                                                    bool long_steps) {
  if (u < at_unit_ || u - at_unit_ > kLongestWalk) {
    const std::optional<uint64_t> b = heap.string(s_.heap_string()).utf8_index(u);
    if (!b) return std::nullopt;
    at_unit_ = u;
    at_byte_ = *b;
    return b;
  }
  // Byte length of a code point by the top four bits of its lead byte (the heap's text is well
  // formed WTF-8); a four-byte one is a surrogate pair, two units.
  static constexpr uint8_t kLength[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 3, 4};
  uint64_t unit = at_unit_, byte = at_byte_;
  // A long step goes sixteen bytes at a time first.
  if (long_steps && u - unit >= 24) walk_chunks(bytes_, u, unit, byte);
  while (unit < u) {
    const uint64_t length = kLength[static_cast<uint8_t>(bytes_[byte]) >> 4];
    unit += 1 + (length >> 2);
    byte += length;
  }
  if (unit != u) return std::nullopt;  // u is the trail unit of the pair stepped over
  at_unit_ = unit;
  at_byte_ = byte;
  return byte;
}

std::optional<SubjectPieces::ByteRange> SubjectPieces::byte_range(const Heap& heap, uint64_t from, uint64_t to) {
  if (bytes_.empty()) return std::nullopt;
  if (ascii_) return ByteRange{from, to};
  // The text between matches: steps may be long, and the last one ends at the end.
  const std::optional<uint64_t> a = byte_of(heap, from, true);
  const std::optional<uint64_t> b = !a ? std::nullopt : to == units_ ? bytes_.size() : byte_of(heap, to, true);
  if (!b) return std::nullopt;
  return ByteRange{*a, *b};
}

String SubjectPieces::piece(Heap& heap, uint64_t from, uint64_t to) {
  if (from >= to) return String::empty();
  if (bytes_.empty() || (from == 0 && to == units_)) return s_.substring_utf16(heap, from, to);
  uint64_t start = from, end = to;
  if (!ascii_) {
    const std::optional<uint64_t> a = byte_of(heap, from, false);
    const std::optional<uint64_t> b = a ? byte_of(heap, to, false) : std::nullopt;
    if (!b) return s_.substring_utf16(heap, from, to);  // a half pair: the general cut
    start = *a;
    end = *b;
  }
  const std::string_view text = bytes_.substr(start, end - start);
  if (text.size() <= SmallString::kMaxLen) return String::from_small(SmallString::from_bytes(text));
  const HeapString h = heap.alloc_str(text);
  heap.string(h).note_utf16_len(to - from);
  return String::from_heap(h);
}

}  // namespace vemla::regexp
