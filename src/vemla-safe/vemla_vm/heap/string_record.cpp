#include "vemla-safe/vemla_vm/heap/string_record.h"

#include <algorithm>
#include <cstring>

#include "base/fatal.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"

namespace vemla {

namespace {

bool all_ascii(std::string_view s) {
  const char* p = s.data();
  size_t n = s.size(), i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    if (w & 0x8080808080808080ull) return false;
  }
  for (; i < n; ++i) {
    if (static_cast<unsigned char>(p[i]) & 0x80) return false;
  }
  return true;
}

}  // namespace

StringRecord StringRecord::owned(std::string bytes, uint64_t hash) {
  StringRecord r(Form::Owned);
  new (&r.owned_) std::string(std::move(bytes));
  r.hash_ = hash;
  return r;
}

// The copy is the first member made, so a failed allocation leaves no record to unwind.
StringRecord::StringRecord(std::string_view bytes, uint64_t hash) : owned_(bytes), hash_(hash), form_(Form::Owned) {}

StringRecord StringRecord::owned_copy(std::string_view bytes, uint64_t hash) { return StringRecord(bytes, hash); }

StringRecord StringRecord::concatenated(std::string bytes, uint64_t hash) {
  StringRecord r(Form::Concatenated);
  new (&r.owned_) std::string(std::move(bytes));
  r.hash_ = hash;
  return r;
}

StringRecord StringRecord::static_text(std::string_view text, uint64_t hash) {
  if (text.size() > kMaxStringBytes) vemla::engine_fault("String is too long.");
  StringRecord r(Form::Static);
  new (&r.static_) std::string_view(text);
  r.hash_ = hash;
  return r;
}

StringRecord StringRecord::built(BuiltText text, uint64_t hash) {
  StringRecord r(Form::Built);
  new (&r.built_) BuiltText(std::move(text));
  r.hash_ = hash;
  return r;
}

void StringRecord::destroy_text() {
  switch (form_) {
    case Form::Owned:
    case Form::Concatenated: owned_.~basic_string(); break;
    case Form::Static: break;
    case Form::Built: built_.~BuiltText(); break;
  }
}

void StringRecord::take_text(StringRecord& o) {
  form_ = o.form_;
  switch (form_) {
    case Form::Owned:
    case Form::Concatenated: new (&owned_) std::string(std::move(o.owned_)); break;
    case Form::Static: new (&static_) std::string_view(o.static_); break;
    case Form::Built: new (&built_) BuiltText(std::move(o.built_)); break;
  }
}

StringRecord::StringRecord(StringRecord&& o) noexcept
    : index_(std::move(o.index_)),
      hash_(o.hash_),
      index_len_(o.index_len_),
      at_unit_(o.at_unit_),
      at_byte_(o.at_byte_),
      index_state_(o.index_state_) {
  take_text(o);
}

StringRecord& StringRecord::operator=(StringRecord&& o) noexcept {
  if (this != &o) {
    destroy_text();
    take_text(o);
    index_ = std::move(o.index_);
    hash_ = o.hash_;
    index_len_ = o.index_len_;
    at_unit_ = o.at_unit_;
    at_byte_ = o.at_byte_;
    index_state_ = o.index_state_;
  }
  return *this;
}

StringRecord::~StringRecord() { destroy_text(); }

std::string_view StringRecord::as_bytes() const {
  switch (form_) {
    case Form::Owned:
    case Form::Concatenated: return owned_;
    case Form::Static: return static_;
    case Form::Built: return built_.as_wtf8();
  }
  return {};
}

// The index, the length count and the unit reads read a Built text without freezing it: the
// view ends with the call, and a shared buffer's growth never changes the window's bytes.
std::string_view StringRecord::peek_bytes() const {
  if (form_ == Form::Built) return built_.peek();
  return as_bytes();
}

namespace {

// Units per sample of the index: kSampleUnits (8). Words per sample, kSampleWords (3): the first
// unit's code point's byte offset, then eight bytes (two words, the unit at sample position i in
// byte i % 4 of word 1 + i / 4): each unit's code point's offset from that first one (at most 3
// bytes a unit, so below 0x80), with kTrailUnit set on the trail unit of a pair.
// The byte length of a WTF-8 sequence by the top four bits of its first byte (the heap's text is
// well formed: a continuation byte never starts one).
constexpr uint8_t kSequenceLength[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 3, 4};

}  // namespace

void StringRecord::build_index() const {
  // A built text counts its UTF-16 length as it grows: equal to its byte length, it is ASCII,
  // known without a scan (so appending and reading by position in a loop stays linear).
  if (form_ == Form::Built && built_.utf16_len == built_.len) {
    index_state_ = IndexState::Ascii;
    return;
  }
  std::string_view s = peek_bytes();
  const auto* p = reinterpret_cast<const uint8_t*>(s.data());
  size_t n = s.size();
  size_t k = 0;
  // The ASCII prefix eight bytes at a time (a 2^30-byte text is scanned in a fraction of the
  // byte loop's time), then byte by byte.
  for (uint64_t w; k + 8 <= n; k += 8) {
    std::memcpy(&w, p + k, 8);
    if (w & 0x8080808080808080ull) break;
  }
  while (k < n && p[k] < 0x80) ++k;
  if (k == n) {
    index_state_ = IndexState::Ascii;
    return;
  }
  // Offsets are kept in 32 bits: the agent caps strings far below 4 GiB.
  if (n > UINT32_MAX) vemla::engine_fault("String is too long.");
  // The UTF-16 length without a second scan when it is known already (a built text counts it as
  // it grows; a counted one kept it).
  const size_t units = form_ == Form::Built                 ? built_.utf16_len
                       : index_state_ == IndexState::Counted ? index_len_
                                                             : k + wtf8::utf16_count(s.substr(k));
  const size_t samples = (units + kSampleUnits - 1) / kSampleUnits;
  std::unique_ptr<uint32_t[]> table(new uint32_t[kSampleWords * samples]);
  // The ASCII prefix's samples (whole ones; a partial last one is finished by the loop below):
  // each unit its own byte, offsets 0 to 7 from the sample's first.
  size_t u = 0;
  for (; u + kSampleUnits <= k; u += kSampleUnits) {
    uint32_t* const e = &table[kSampleWords * (u / kSampleUnits)];
    e[0] = static_cast<uint32_t>(u);
    e[1] = 0x03020100u;
    e[2] = 0x07060504u;
  }
  // Then sample by sample (u a multiple of 8): each sample's first code point's byte offset and
  // its units' offsets from it; a pair whose lead ends a sample gives the next one its trail,
  // at the pair's own offset.
  size_t o = u;
  bool trail_first = false;
  size_t pair = 0;
  for (uint32_t* e = &table[kSampleWords * (u / kSampleUnits)]; u < units; u += kSampleUnits, e += kSampleWords) {
    const size_t base = trail_first ? pair : o;
    uint64_t deltas = trail_first ? kTrailUnit : 0;
    size_t at = trail_first ? 1 : 0;
    trail_first = false;
    const size_t end = std::min<size_t>(kSampleUnits, units - u);
    // A whole sample without a pair, its bytes all in the text (at most three per unit): the
    // eight offsets one after another, without the pair steps.
    if (at == 0 && end == kSampleUnits && o + 4 * kSampleUnits <= n) {
      uint64_t d = 0;
      size_t q = o;
      unsigned i = 0;
#pragma GCC unroll 8
      for (; i < kSampleUnits; ++i) {
        const size_t l = kSequenceLength[p[q] >> 4];
        if (l == 4) break;
        d |= uint64_t{q - o} << (8 * i);
        q += l;
      }
      if (i == kSampleUnits) {
        e[0] = static_cast<uint32_t>(o);
        e[1] = static_cast<uint32_t>(d);
        e[2] = static_cast<uint32_t>(d >> 32);
        o = q;
        continue;
      }
    }
    while (at < end && o < n) {
      const size_t l = kSequenceLength[p[o] >> 4];
      deltas |= uint64_t{o - base} << (8 * at);
      ++at;
      if (l == 4) {
        if (at == kSampleUnits) {
          trail_first = true;
          pair = o;
        } else {
          deltas |= uint64_t{(o - base) | kTrailUnit} << (8 * at);
          ++at;
        }
      }
      o += l;
    }
    e[0] = static_cast<uint32_t>(base);
    e[1] = static_cast<uint32_t>(deltas);
    e[2] = static_cast<uint32_t>(deltas >> 32);
  }
  ZW_ASSERT(o == n && !trail_first, "non-ASCII byte starts a code point");
  index_ = std::move(table);
  index_len_ = static_cast<uint32_t>(units);
  at_unit_ = 0;
  at_byte_ = 0;
  index_state_ = IndexState::Table;
}

// Inline in this file, its only user: one table read, no walk.
[[gnu::always_inline]] inline void StringRecord::locate(uint64_t u, uint64_t& unit, uint64_t& byte) const {
  const uint32_t* const e = &index_[kSampleWords * (u / kSampleUnits)];
  const uint64_t at = u % kSampleUnits;
  const uint32_t d = (e[1 + at / 4] >> (8 * (at % 4))) & 0xFF;
  byte = uint64_t{e[0]} + (d & (kTrailUnit - 1));
  unit = u - (d >> 7);
}

uint64_t StringRecord::count_utf16_len() const {
  std::string_view s = peek_bytes();
  if (s.size() > 64) {
    build_index();
    return index_state_ == IndexState::Ascii ? len() : index_len_;
  }
  if (all_ascii(s)) {
    index_state_ = IndexState::Ascii;
    return s.size();
  }
  index_len_ = static_cast<uint32_t>(wtf8::utf16_count(s));
  index_state_ = IndexState::Counted;
  return index_len_;
}

void StringRecord::note_utf16_len(uint64_t units) const {
  if (index_state_ != IndexState::NotComputed || form_ == Form::Built) return;
  ZW_ASSERT(units <= len() && units <= UINT32_MAX, "StringRecord::note_utf16_len: more units than bytes");
  if (units == len()) {
    index_state_ = IndexState::Ascii;
    return;
  }
  index_len_ = static_cast<uint32_t>(units);
  index_state_ = IndexState::Counted;
}

std::optional<uint64_t> StringRecord::utf8_index(uint64_t u) const {
  if (u == 0) return 0;
  ensure_index();
  if (index_state_ == IndexState::Ascii) {
    ZW_ASSERT(u <= len(), "StringRecord::utf8_index: UTF-16 index past the end");
    return u;
  }
  if (u == index_len_) return len();
  ZW_ASSERT(u < index_len_, "string UTF-16 index past the end");
  uint64_t unit, byte;
  locate(u, unit, byte);
  if (unit != u) return std::nullopt;  // the trail unit of a pair
  return byte;
}

bool StringRecord::utf8_range(uint64_t from, uint64_t to, std::string_view& text) const {
  ensure_index();
  // peek_bytes, inline.
  const std::string_view s = form_ == Form::Built ? built_.peek() : form_ == Form::Static ? static_ : std::string_view(owned_);
  if (index_state_ == IndexState::Ascii) {
    ZW_ASSERT(from <= to && to <= s.size(), "StringRecord::utf8_range: UTF-16 range past the end");
    text = std::string_view(s.data() + from, to - from);
    return true;
  }
  ZW_ASSERT(from <= to && to <= index_len_, "StringRecord::utf8_range: UTF-16 range past the end");
  uint64_t unit = 0, start = 0, end = s.size();
  if (from == index_len_) {
    start = s.size();
  } else if (from != 0) {
    locate(from, unit, start);
    if (unit != from) return false;
  }
  if (to != index_len_) {
    locate(to, unit, end);
    if (unit != to) return false;
  }
  text = std::string_view(s.data() + start, end - start);
  return true;
}

uint64_t StringRecord::utf16_index(uint64_t o) const {
  if (o == 0) return 0;
  ZW_ASSERT(o <= len(), "StringRecord::utf16_index: byte offset past the end");
  ensure_index();
  if (index_state_ == IndexState::Ascii) return o;
  if (o == len()) return index_len_;
  // The last sample at or before o (samples rise with their offsets), or the remembered
  // position when it lies between, then a walk to o.
  uint64_t lo = 0, hi = (uint64_t{index_len_} + kSampleUnits - 1) / kSampleUnits;
  while (hi - lo > 1) {
    const uint64_t mid = lo + (hi - lo) / 2;
    if (index_[kSampleWords * mid] <= o) lo = mid;
    else hi = mid;
  }
  // The sample's first unit, or the lead before it when that unit is a pair's trail.
  uint64_t unit = kSampleUnits * lo - ((index_[kSampleWords * lo + 1] & kTrailUnit) >> 7);
  uint64_t byte = index_[kSampleWords * lo];
  if (at_byte_ <= o && at_byte_ > byte) {
    unit = at_unit_;
    byte = at_byte_;
  }
  const auto* p = reinterpret_cast<const uint8_t*>(peek_bytes().data());
  while (byte < o) {
    const uint64_t l = kSequenceLength[p[byte] >> 4];
    unit += l == 4 ? 2 : 1;
    byte += l;
  }
  if (byte != o) zw::fatal("StringRecord::utf16_index: byte offset inside a code point");
  at_unit_ = static_cast<uint32_t>(unit);
  at_byte_ = static_cast<uint32_t>(byte);
  return unit;
}

uint16_t StringRecord::char_code_at(uint64_t u) const {
  ensure_index();
  std::string_view s = peek_bytes();
  if (index_state_ == IndexState::Ascii) {
    ZW_ASSERT(u < s.size(), "string UTF-16 index past the end");
    return static_cast<uint8_t>(s[u]);
  }
  ZW_ASSERT(u < index_len_, "string UTF-16 index past the end");
  uint64_t unit, off;
  locate(u, unit, off);
  const bool trail = unit != u;
  const auto* p = reinterpret_cast<const uint8_t*>(s.data()) + off;
  // One or two bytes decoded here; longer sequences by the decoder.
  if (p[0] < 0x80) return p[0];
  if (p[0] < 0xE0) return static_cast<uint16_t>(((p[0] & 0x1F) << 6) | (p[1] & 0x3F));
  size_t l;
  CodePoint c = wtf8::decode(p, &l);
  if (c < 0x10000) return static_cast<uint16_t>(c);
  return static_cast<uint16_t>(trail ? 0xDC00 + (c & 0x3FF) : 0xD800 + ((c - 0x10000) >> 10));
}

CodePoint StringRecord::code_point_at(uint64_t u) const {
  ZW_ASSERT(u <= utf16_len(), "StringRecord::code_point_at: UTF-16 index past the end");
  ensure_index();
  std::string_view s = peek_bytes();
  if (index_state_ == IndexState::Ascii) {
    ZW_ASSERT(u < s.size(), "string UTF-16 index past the end");
    return static_cast<uint8_t>(s[u]);
  }
  ZW_ASSERT(u < index_len_, "string UTF-16 index past the end");
  uint64_t unit, off;
  locate(u, unit, off);
  const bool trail = unit != u;
  size_t l;
  CodePoint c = wtf8::decode(reinterpret_cast<const uint8_t*>(s.data()) + off, &l);
  if (trail) return 0xDC00 + (c & 0x3FF);
  return c;
}

namespace {

// Whether n bytes at a and b are equal; up to 16 bytes by two overlapping loads of a word (or
// of half of one), the rest by memcmp. The probes of the string table compare mostly short texts.
inline bool same_bytes(const char* a, const char* b, size_t n) {
  auto load8 = [](const char* p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
  };
  auto load4 = [](const char* p) {
    uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
  };
  if (n >= 8) {
    if (n > 16) return std::memcmp(a, b, n) == 0;
    return ((load8(a) ^ load8(b)) | (load8(a + n - 8) ^ load8(b + n - 8))) == 0;
  }
  if (n >= 4) return ((load4(a) ^ load4(b)) | (load4(a + n - 4) ^ load4(b + n - 4))) == 0;
  for (size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

}  // namespace

bool StringRecord::eq_bytes(std::string_view bytes) const {
  if (len() != bytes.size()) return false;
  return same_bytes(peek_bytes().data(), bytes.data(), bytes.size());
}

bool StringRecord::eq_joined(std::string_view x, std::string_view y) const {
  if (len() != x.size() + y.size()) return false;
  const std::string_view s = peek_bytes();
  return same_bytes(s.data(), x.data(), x.size()) && same_bytes(s.data() + x.size(), y.data(), y.size());
}

uint64_t StringRecord::growth_allocation(std::string_view bytes, bool append) const {
  if (form_ == Form::Built) {
    const TextBuffer* b = built_.buffer.get();
    if (b->covers(built_.start, built_.len)) {
      uint64_t need = built_.len + bytes.size();
      return b->capacity() >= need ? 0 : b->grown_capacity(need);
    }
    int64_t joined;
    if (built_.extension_matches(bytes, append, &joined)) return 0;
  }
  uint64_t n = len() + bytes.size();
  return n + 128 < n ? UINT64_MAX : n + 128;
}

bool StringRecord::text_eq(const StringRecord& a, const StringRecord& b) {
  if (a.len() != b.len()) return false;
  if (a.form_ == Form::Static && b.form_ == Form::Static && a.static_.data() == b.static_.data()) return true;
  if (a.form_ == Form::Built && b.form_ == Form::Built && a.built_.buffer.get() == b.built_.buffer.get() &&
      a.built_.start == b.built_.start) {
    return true;
  }
  return a.peek_bytes() == b.peek_bytes();
}

}  // namespace vemla
