#include "base64/base64.h"

#include <cstring>
#include <limits>

#include "base/fatal.h"
#include "base64/decode_blocks.h"

namespace zwidget_base64 {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The two characters of every 12-bit value, so a group of three bytes takes two lookups.
struct Pairs {
  char chars[4096][2];
};
constexpr Pairs make_pairs() {
  Pairs p{};
  for (int v = 0; v < 4096; ++v) {
    p.chars[v][0] = kAlphabet[v >> 6];
    p.chars[v][1] = kAlphabet[v & 63];
  }
  return p;
}
constexpr Pairs kPairs = make_pairs();

// The six bits of every alphabet byte; kInvalid for every other byte.
constexpr uint8_t kInvalid = 0x80;
struct Sextets {
  uint8_t of[256];
};
constexpr Sextets make_sextets() {
  Sextets s{};
  for (int b = 0; b < 256; ++b) s.of[b] = kInvalid;
  for (int v = 0; v < 64; ++v) s.of[static_cast<uint8_t>(kAlphabet[v])] = static_cast<uint8_t>(v);
  return s;
}
constexpr Sextets kSextets = make_sextets();

// The 24 bits of a group of four as one OR of four lookups: entry [k][b] holds the sextet of byte
// b already shifted to the place of the k-th character of a group, and kGroupInvalid for a byte
// outside the alphabet, so one test of the OR finds any such byte (whitespace and "=" included,
// which leave the fast path to the general one).
constexpr uint32_t kGroupInvalid = 0x80000000u;
struct GroupTables {
  uint32_t at[4][256];
};
constexpr GroupTables make_group_tables() {
  GroupTables t{};
  for (int k = 0; k < 4; ++k) {
    for (int b = 0; b < 256; ++b) {
      const uint8_t v = kSextets.of[b];
      t.at[k][b] = (v & kInvalid) ? kGroupInvalid : uint32_t(v) << (18 - 6 * k);
    }
  }
  return t;
}
constexpr GroupTables kGroups = make_group_tables();

// Decodes the whole groups of four in the first n bytes of p (n a multiple of 4) while they hold
// only alphabet bytes, writing three bytes a group at o and advancing o; ORs the decoded bits
// into `seen`; the count of bytes read. Two groups at a time where they fit: their 48 bits go out
// in one 8-byte store, so the output needs 2 bytes of room past the last group.
size_t decode_groups(const uint8_t* p, size_t n, char*& o, uint32_t& seen) {
  size_t i = 0;
  for (; n - i >= 8; i += 8, o += 6) {
    const uint32_t v = kGroups.at[0][p[i]] | kGroups.at[1][p[i + 1]] | kGroups.at[2][p[i + 2]] | kGroups.at[3][p[i + 3]];
    const uint32_t w = kGroups.at[0][p[i + 4]] | kGroups.at[1][p[i + 5]] | kGroups.at[2][p[i + 6]] | kGroups.at[3][p[i + 7]];
    if ((v | w) & kGroupInvalid) break;
    seen |= v | w;
    // Big-endian order: v's high byte first, then w's.
    const uint64_t both = __builtin_bswap64((uint64_t{v} << 40) | (uint64_t{w} << 16));
    std::memcpy(o, &both, 8);
  }
  for (; i < n; i += 4, o += 3) {
    const uint32_t v = kGroups.at[0][p[i]] | kGroups.at[1][p[i + 1]] | kGroups.at[2][p[i + 2]] | kGroups.at[3][p[i + 3]];
    if (v & kGroupInvalid) break;
    seen |= v;
    o[0] = static_cast<char>(v >> 16);
    o[1] = static_cast<char>(v >> 8);
    o[2] = static_cast<char>(v);
  }
  return i;
}

// The decoded bits of `seen` hold a byte of 0x80 or more.
constexpr uint32_t kHighBits = 0x808080;

constexpr bool is_ascii_whitespace(uint8_t b) { return b == 0x09 || b == 0x0A || b == 0x0C || b == 0x0D || b == 0x20; }

}  // namespace

std::string encode(std::span<const uint8_t> bytes) {
  const size_t n = bytes.size();
  const size_t groups = n / 3 + (n % 3 != 0 ? 1 : 0);
  if (groups > std::numeric_limits<size_t>::max() / 4) zw::fatal("base64: input too long");
  std::string out;
  out.resize(groups * 4);
  char* o = out.data();
  const uint8_t* p = bytes.data();
  const uint8_t* const full_end = p + (n - n % 3);

  // Every full group of three bytes gives four characters.
  for (; p != full_end; p += 3, o += 4) {
    const uint32_t v = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    std::memcpy(o, kPairs.chars[v >> 12], 2);
    std::memcpy(o + 2, kPairs.chars[v & 4095], 2);
  }
  // A final group of two bytes gives three characters and "=", of one byte two and "==".
  switch (n % 3) {
    case 2:
      o[0] = kAlphabet[p[0] >> 2];
      o[1] = kAlphabet[((p[0] & 3) << 4) | (p[1] >> 4)];
      o[2] = kAlphabet[(p[1] & 15) << 2];
      o[3] = '=';
      break;
    case 1:
      o[0] = kAlphabet[p[0] >> 2];
      o[1] = kAlphabet[(p[0] & 3) << 4];
      o[2] = '=';
      o[3] = '=';
      break;
    default:
      break;
  }
  return out;
}

bool decode_path_available(DecodePath path) {
  return path == DecodePath::Scalar || decode_blocks::avx2_available();
}

std::optional<std::string> forgiving_decode(std::string_view text) {
  std::optional<Decoded> d = forgiving_decode_checked(text);
  if (!d) return std::nullopt;
  return std::move(d->bytes);
}

std::optional<Decoded> forgiving_decode_checked(std::string_view text, DecodePath path) {
  // Fast path: whole groups of four alphabet bytes, read straight from the text. It stops at the
  // first group that holds any other byte (whitespace, "=", or an invalid byte); the rest goes through the general steps below, which see the same bytes in the same
  // places since the fast part held no whitespace.
  const uint8_t* const in = reinterpret_cast<const uint8_t*>(text.data());
  // Room for the whole output, a final partial group, and the wide stores' overrun.
  std::string out;
  out.resize(text.size() / 4 * 3 + 3 + 8);
  char* o = out.data();
  uint32_t seen = 0;
  size_t done = 0;
  if (path == DecodePath::Best && decode_blocks::avx2_available()) {
    uint8_t* ob = reinterpret_cast<uint8_t*>(o);
    uint8_t seen_bytes = 0;
    done = decode_blocks::decode_avx2(in, text.size(), ob, seen_bytes);
    o = reinterpret_cast<char*>(ob);
    if (seen_bytes & 0x80) seen |= kHighBits;
  }
  done += decode_groups(in + done, (text.size() - done) / 4 * 4, o, seen);
  const size_t fast_bytes = static_cast<size_t>(o - out.data());
  const std::string_view rest_text = text.substr(done);

  // 1. Remove ASCII whitespace (a copy only when there is some).
  std::string stripped;
  std::string_view data = rest_text;
  for (size_t i = 0; i < rest_text.size(); ++i) {
    if (!is_ascii_whitespace(static_cast<uint8_t>(rest_text[i]))) continue;
    stripped.reserve(rest_text.size());
    stripped.assign(rest_text.data(), i);
    for (size_t j = i + 1; j < rest_text.size(); ++j) {
      if (!is_ascii_whitespace(static_cast<uint8_t>(rest_text[j]))) stripped.push_back(rest_text[j]);
    }
    data = stripped;
    break;
  }
  size_t n = data.size();
  // 2. A length divisible by 4 loses one or two final "=" (the fast part is a multiple of 4 and
  //    ends in an alphabet byte, so the whole text and the rest agree on this step).
  if (n != 0 && n % 4 == 0 && data[n - 1] == '=') {
    --n;
    if (data[n - 1] == '=') --n;
  }
  // 3. A length of 4k + 1 cannot be decoded.
  if (n % 4 == 1) return std::nullopt;
  if (n == 0) {
    out.resize(fast_bytes);
    return Decoded{std::move(out), (seen & kHighBits) == 0};
  }
  const uint8_t* p = reinterpret_cast<const uint8_t*>(data.data());
  const size_t full = n - n % 4;
  const size_t total = fast_bytes + full / 4 * 3 + (n % 4 == 0 ? 0 : n % 4 - 1);
  o = out.data() + fast_bytes;
  // 4. Whole groups of four give three bytes.
  if (decode_groups(p, full, o, seen) != full) return std::nullopt;
  // 5. A final 12 bits give one byte, 18 bits two; the leftover low bits are dropped.
  const size_t rest = n % 4;
  if (rest != 0) {
    uint32_t v = 0;
    for (size_t k = 0; k < rest; ++k) {
      const uint8_t s = kSextets.of[p[full + k]];
      if (s & kInvalid) return std::nullopt;
      v = v << 6 | s;
    }
    if (rest == 2) {
      v >>= 4;
      o[0] = static_cast<char>(v);
    } else {
      v >>= 2;
      o[0] = static_cast<char>(v >> 8);
      o[1] = static_cast<char>(v);
    }
    seen |= v;
  }
  out.resize(total);
  return Decoded{std::move(out), (seen & kHighBits) == 0};
}

}  // namespace zwidget_base64
