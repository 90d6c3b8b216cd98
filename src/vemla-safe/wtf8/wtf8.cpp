/*
 * Measures, compares, builds and repairs WTF-8, which is UTF-8 that may also hold lone surrogates
 * as three-byte sequences starting with 0xED. The building code joins a lead surrogate and a
 * directly following trail into one four-byte sequence, so text joined from pieces equals text
 * encoded at once. The lossy conversions locate the surrogates left over and put U+FFFD in their
 * place, which is also three bytes long. Decoding and scanning take sequence lengths from the lead
 * byte alone and so depend on well-formed text.
 */
#include "vemla-safe/wtf8/wtf8.h"

#include <cstdio>
#include <cstring>

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "base/utf8.h"

namespace vemla {
namespace wtf8 {

size_t encode(CodePoint c, uint8_t* out) {
  return zw::encode_utf8(c, out);
}

// The caller must supply a complete sequence, because neither the length nor the continuation
// bytes are checked. E2 82 AC gives 0x2000 | 0x80 | 0x2C = U+20AC with len 3.
CodePoint decode(const uint8_t* p, size_t* len) {
  uint8_t b = p[0];
  if (b < 0x80) {
    *len = 1;
    return b;
  }
  if (b < 0xE0) {
    *len = 2;
    return (CodePoint(b & 0x1F) << 6) | (p[1] & 0x3F);
  }
  if (b < 0xF0) {
    *len = 3;
    return (CodePoint(b & 0x0F) << 12) | (CodePoint(p[1] & 0x3F) << 6) | (p[2] & 0x3F);
  }
  *len = 4;
  return (CodePoint(b & 0x07) << 18) | (CodePoint(p[1] & 0x3F) << 12) | (CodePoint(p[2] & 0x3F) << 6) |
         (p[3] & 0x3F);
}

bool ends_with_lead_surrogate(std::string_view s) {
  size_t n = s.size();
  // Lead surrogates U+D800 to U+DBFF encode as ED A0..AF xx, trail surrogates U+DC00 to U+DFFF as
  // ED B0..BF xx, so the second byte tells them apart.
  return n >= 3 && uint8_t(s[n - 3]) == 0xED && uint8_t(s[n - 2]) >= 0xA0 && uint8_t(s[n - 2]) <= 0xAF;
}

bool starts_with_trail_surrogate(std::string_view s) {
  return s.size() >= 3 && uint8_t(s[0]) == 0xED && uint8_t(s[1]) >= 0xB0 && uint8_t(s[1]) <= 0xBF;
}

Utf8Check check_utf8(std::string_view s) {
  const size_t at = zw::utf8_valid_up_to(s);
  if (at == s.size()) return {at, 0, true};
  const zw::Utf8Sequence bad =
      zw::decode_utf8(reinterpret_cast<const uint8_t*>(s.data()) + at, s.size() - at);
  // An error length of 0 with ok false means the input stops inside a sequence; from_bytes_lossy
  // relies on this to drop the whole tail.
  return {at, bad.status == zw::Utf8Status::Truncated ? 0 : bad.length, false};
}

namespace {

// The number of bytes of `m` (a word of 0x80 / 0x00 bytes) whose high bit is set, without a
// popcount instruction (the baseline target has none: the builtin is a library call).
size_t high_bits(uint64_t m) { return static_cast<size_t>(((m >> 7) * 0x0101010101010101ull) >> 56); }

}  // namespace

size_t utf16_count(std::string_view s) {
  // Eight bytes at a time: every byte that is not a continuation (10xxxxxx) starts a code point
  // of one unit, and a 4-byte lead (11110xxx, any byte from 0xF0) adds its trail unit.
  const char* p = s.data();
  const size_t n = s.size();
  size_t units = 0, i = 0;
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    if ((w & kHigh) == 0) {
      units += 8;
      continue;
    }
    // The shifts line up lower bits of each byte with its own top bit. Bits crossing in from a
    // neighbouring byte land in low positions that kHigh masks off, so byte order does not matter.
    const uint64_t continuation = w & ~(w << 1) & kHigh;
    const uint64_t four_byte_lead = w & (w << 1) & (w << 2) & (w << 3) & kHigh;
    // For F0 9F 98 80 followed by "abcd" this is 8 - 3 + 1 = 6: a surrogate pair and four single
    // units.
    units += 8 - high_bits(continuation) + high_bits(four_byte_lead);
  }
  for (; i < n; ++i) {
    const unsigned char b = static_cast<unsigned char>(p[i]);
    units += !is_continuation(b);
    units += b >= 0xF0;
  }
  return units;
}

}  // namespace wtf8

using namespace wtf8;

namespace {

// Finds the next encoded surrogate at or after `p`; answers its position or npos.
size_t next_surrogate(std::string_view s, size_t p, uint32_t* unit) {
  const auto* b = reinterpret_cast<const uint8_t*>(s.data());
  size_t n = s.size();
  while (p < n) {
    uint8_t c = b[p];
    if (c < 0x80) {
      p += 1;
    } else if (c < 0xE0) {
      p += 2;
    } else if (c == 0xED && p + 2 < n && b[p + 1] >= 0xA0) {
      *unit = 0xD800 | ((b[p + 1] & 0x1F) << 6) | (b[p + 2] & 0x3F);
      // The five low bits of the second byte hold the lead/trail distinction: ED A0 80 yields
      // 0xD800 and ED B0 80 yields 0xDC00.
      return p;
    } else if (c < 0xF0) {
      p += 3;
    } else {
      p += 4;
    }
  }
  return std::string_view::npos;
}

void append_lossy_utf8(std::string& out, std::string_view in) {
  out += zw::replace_ill_formed_utf8(in);
}

}  // namespace

Wtf8Str Wtf8Str::slice(size_t begin, size_t end) const {
  if (begin > end || end > bytes_.size() || !is_boundary(begin) || !is_boundary(end)) {
    slice_error_fail(*this, begin, end);
  }
  return Wtf8Str(bytes_.substr(begin, end - begin));
}

void Wtf8Str::slice_error_fail(Wtf8Str s, size_t begin, size_t end) {
  if (begin > end) vemla::engine_fault("a WTF-8 slice that begins after its end");
  std::string m = "index " + std::to_string(begin) + " and/or " + std::to_string(end) + " in " +
                  s.debug_text() + " do not lie on character boundary";
  vemla::engine_fault(m.c_str());
}

// Already valid text is returned as a view of the original bytes and owned stays untouched;
// otherwise the view points into owned, which must outlive it.
std::string_view Wtf8Str::to_string_lossy(std::string& owned) const {
  Utf8Check c = check_utf8(bytes_);
  if (c.ok) return bytes_;
  owned.clear();
  owned.reserve(bytes_.size());
  owned.append(bytes_.substr(0, c.valid_up_to));
  // The valid prefix cannot contain a surrogate, so the scan starts after it.
  size_t p = c.valid_up_to;
  uint32_t unit;
  while (true) {
    size_t q = next_surrogate(bytes_, p, &unit);
    if (q == std::string_view::npos) {
      owned.append(bytes_.substr(p));
      break;
    }
    owned.append(bytes_.substr(p, q - p));
    owned.append("\xEF\xBF\xBD");
    p = q + 3;
  }
  // Replacing surrogates is enough for well-formed WTF-8; other ill-formed bytes are still present
  // here and need the general repair.
  if (!is_utf8(owned)) {
    std::string fixed;
    append_lossy_utf8(fixed, owned);
    owned = std::move(fixed);
  }
  return owned;
}

std::string Wtf8Str::to_string_lossy() const {
  std::string owned;
  std::string_view v = to_string_lossy(owned);
  // Equal pointers mean the repaired text is in owned and can be returned directly; otherwise the
  // view is of this string's bytes and is copied.
  if (v.data() == owned.data()) return owned;
  return std::string(v);
}

namespace {

// Decodes WTF-8 from `p` into UTF-16 units, one code point at a time.
struct Utf16Reader {
  const uint8_t* p;
  const uint8_t* end;
  uint32_t pending = 0;  // a trail unit still to deliver, or 0
  bool next(uint32_t* u) {
    if (pending) {
      *u = pending;
      pending = 0;
      return true;
    }
    if (p >= end) return false;
    size_t len;
    CodePoint c = wtf8::decode(p, &len);
    p += len;
    // Four-byte arithmetic can reach 0x1FFFFF; the clamp keeps the first unit at or below 0xDBFF.
    if (c > 0x10FFFF) c = 0x10FFFF;
    if (c >= 0x10000) {
      *u = 0xD800 + ((c - 0x10000) >> 10);
      // 0x10000 has no low ten bits, so no subtraction is needed: U+1F600 gives 0xD83D, then
      // 0xDE00.
      pending = 0xDC00 + (c & 0x3FF);
    } else {
      *u = c;
    }
    return true;
  }
};

}  // namespace

// Orders by UTF-16 units, which differs from byte order where a surrogate pair meets U+E000 to
// U+FFFF. U+FFFF has smaller bytes than U+10000, yet its unit 0xFFFF is above 0xD800, so it sorts
// after. The common prefix is skipped bytewise and units are decoded only where the orders may
// disagree.
int Wtf8Str::cmp_utf16(Wtf8Str a, Wtf8Str b) {
  const auto* pa = reinterpret_cast<const uint8_t*>(a.bytes_.data());
  const auto* pb = reinterpret_cast<const uint8_t*>(b.bytes_.data());
  size_t na = a.size(), nb = b.size(), n = na < nb ? na : nb;
  size_t j = 0;
  while (j + 8 <= n) {
    uint64_t x, y;
    std::memcpy(&x, pa + j, 8);
    std::memcpy(&y, pb + j, 8);
    if (x != y) break;
    j += 8;
  }
  while (j < n && pa[j] == pb[j]) ++j;
  if (j == n) return na == nb ? 0 : (na < nb ? -1 : 1);
  // Below 0xED the differing bytes are leads of code points under U+D000 or continuations after
  // the same lead; both sort as their units do.
  if (pa[j] < 0xED && pb[j] < 0xED) return pa[j] < pb[j] ? -1 : 1;
  while (j > 0 && is_continuation(pa[j])) --j;
  // One index serves both readers because all bytes before j are equal.
  Utf16Reader ra{pa + j, pa + na}, rb{pb + j, pb + nb};
  while (true) {
    uint32_t ua, ub;
    bool ha = ra.next(&ua), hb = rb.next(&ub);
    if (!ha || !hb) return ha == hb ? 0 : (ha ? 1 : -1);
    if (ua != ub) return ua < ub ? -1 : 1;
  }
}

std::string Wtf8Str::debug_text() const {
  std::string out = "\"";
  size_t p = 0;
  uint32_t unit;
  while (true) {
    size_t q = next_surrogate(bytes_, p, &unit);
    if (q == std::string_view::npos) {
      out.append(bytes_.substr(p));
      break;
    }
    out.append(bytes_.substr(p, q - p));
    char hex[16];
    std::snprintf(hex, sizeof hex, "\\u{%X}", unit);
    out.append(hex);
    p = q + 3;
  }
  out.push_back('"');
  return out;
}

Wtf8Buf Wtf8Buf::from_bytes_lossy(std::string_view in) {
  Wtf8Buf out = with_capacity(in.size());
  while (!in.empty()) {
    Utf8Check c = check_utf8(in);
    out.bytes_.append(in.substr(0, c.valid_up_to));
    if (c.ok) break;
    in.remove_prefix(c.valid_up_to);
    // What UTF-8 refuses but WTF-8 takes is an encoded surrogate; it is kept (and paired).
    const zw::Utf8Sequence w =
        zw::decode_wtf8(reinterpret_cast<const uint8_t*>(in.data()), in.size());
    if (w.valid()) {
      // Goes through the pairing push: ED A0 BD then ED B8 80 arrive as two surrogates and end up
      // as the single sequence F0 9F 98 80.
      out.push_code_point(w.code_point);
      in.remove_prefix(w.length);
      continue;
    }
    out.bytes_.append("\xEF\xBF\xBD");
    // A truncated tail becomes one U+FFFD and ends the loop.
    in.remove_prefix(c.error_len == 0 ? in.size() : c.error_len);
  }
  return out;
}

Wtf8Buf Wtf8Buf::from_ill_formed_utf16(const uint16_t* units, size_t n) {
  Wtf8Buf out = with_capacity(n);
  for (size_t i = 0; i < n; ++i) {
    uint32_t u = units[i];
    if (is_lead_surrogate(u) && i + 1 < n && is_trail_surrogate(units[i + 1])) {
      // The unpaired push suffices in this loop, as a trail directly after a lead is always
      // consumed here together with it.
      out.push_code_point_unpaired(join_surrogates(u, units[i + 1]));
      ++i;
    } else {
      out.push_code_point_unpaired(u);
    }
  }
  return out;
}

// Does not look at what precedes, so the caller must rule out a trail surrogate landing right
// after a stored lead.
void Wtf8Buf::push_code_point_unpaired(CodePoint c) {
  uint8_t tmp[4];
  size_t n = encode(c, tmp);
  bytes_.append(reinterpret_cast<const char*>(tmp), n);
}

void Wtf8Buf::push_code_point(CodePoint c) {
  if (is_trail_surrogate(c) && ends_with_lead_surrogate(bytes_)) {
    size_t n = bytes_.size();
    // The lead is rebuilt from its last two bytes before resize cuts them off; three bytes then
    // give way to the pair's four.
    uint32_t lead = 0xD800 | ((uint8_t(bytes_[n - 2]) & 0x1F) << 6) | (uint8_t(bytes_[n - 1]) & 0x3F);
    bytes_.resize(n - 3);
    push_code_point_unpaired(join_surrogates(lead, c));
    return;
  }
  push_code_point_unpaired(c);
}

// Both sides are already well formed, so a split pair can only sit at the join. The trail goes
// through push_code_point and the rest is appended unchanged.
void Wtf8Buf::push_wtf8_at_seam(std::string_view s) {
  if (starts_with_trail_surrogate(s) && ends_with_lead_surrogate(bytes_)) {
    uint32_t trail = 0xD800 | ((uint8_t(s[1]) & 0x1F) << 6) | (uint8_t(s[2]) & 0x3F);
    push_code_point(trail);
    bytes_.append(s.substr(3));
    return;
  }
  bytes_.append(s);
}

// On failure the buffer keeps its text; on success the text is moved out.
std::optional<std::string> Wtf8Buf::into_string() {
  if (!is_utf8(bytes_)) return std::nullopt;
  return std::move(bytes_);
}

std::string Wtf8Buf::into_string_lossy() {
  if (!is_utf8(bytes_)) {
    size_t p = 0;
    uint32_t unit;
    while ((p = next_surrogate(bytes_, p, &unit)) != std::string_view::npos) {
      // A surrogate and U+FFFD both take three bytes, so the text is patched in place and later
      // offsets do not shift.
      bytes_[p] = '\xEF';
      bytes_[p + 1] = '\xBF';
      bytes_[p + 2] = '\xBD';
      p += 3;
    }
    VEMLA_CHECK(is_utf8(bytes_), "WTF-8 without surrogates is UTF-8");
  }
  return std::move(bytes_);
}

}  // namespace vemla
