// Arbitrary bytes through the string layer: lossy WTF-8 decoding, UTF-16 round trips, the
// language's string order, concatenation with seams, substrings and search by UTF-16 position.
// Every result is checked against a plain reference over UTF-16 units.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/fatal.h"
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"
#include "vemla-safe/wtf8/wtf8.h"

namespace {

using vemla::Heap;
using vemla::String;
using vemla::Wtf8Buf;
using vemla::Wtf8Str;

void check(bool ok, const char* what) {
  if (!ok) zw::fatal(what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One byte for the split and at least one of text; this also keeps the modulo below from
  // dividing by zero.
  if (size < 2) return 0;
  size_t split = data[0] % size;
  std::string_view all(reinterpret_cast<const char*>(data + 1), size - 1);
  // With size 5 and a first byte of 9, split is 4, so the first part takes all four bytes and the
  // second is empty. A cut inside a multi-byte sequence is allowed, as each part is decoded by
  // itself.
  std::string_view a_bytes = all.substr(0, split < all.size() ? split : all.size());
  std::string_view b_bytes = all.substr(a_bytes.size());

  Wtf8Buf a = Wtf8Buf::from_bytes_lossy(a_bytes);
  Wtf8Buf b = Wtf8Buf::from_bytes_lossy(b_bytes);
  check(Wtf8Buf::from_bytes_lossy(a.bytes()).bytes() == a.bytes(), "lossy decoding is idempotent");

  Heap heap;
  String sa = String::from_wtf8_buf(heap, Wtf8Buf::from_bytes_lossy(a_bytes));
  String sb = String::from_wtf8_buf(heap, Wtf8Buf::from_bytes_lossy(b_bytes));
  std::vector<uint16_t> ua = sa.to_utf16(heap), ub = sb.to_utf16(heap);
  Wtf8Buf back = Wtf8Buf::from_ill_formed_utf16(ua.data(), ua.size());
  check(back.bytes() == a.bytes(), "UTF-16 round trip");

  int c = Wtf8Str::cmp_utf16(a.as_str(), b.as_str());
  // Vectors compare unit by unit, so U+10000 (0xD800 0xDC00) sorts before U+FF5E, unlike code
  // point order.
  int want = ua < ub ? -1 : (ua == ub ? 0 : 1);
  check(c == want, "cmp_utf16 is the UTF-16 order");

  // Concatenation equals the concatenation of the units.
  String ab = String::concat2(heap, sa, sb);
  // A lead surrogate ending one part and a trail surrogate starting the next stay two units here,
  // but form one four-byte sequence in WTF-8.
  std::vector<uint16_t> uab = ua;
  uab.insert(uab.end(), ub.begin(), ub.end());
  check(ab.to_utf16(heap) == uab, "concatenation joins at the seam");
  check(ab.utf16_len(heap) == uab.size(), "utf16_len");

  // Substrings and search by UTF-16 position.
  uint64_t n = uab.size();
  // Both ends lie in 0 to n inclusive: with n = 4, a byte of 7 gives 2. They are picked
  // independently, so from may exceed to, and the expected substring is then empty.
  uint64_t from = n ? data[size - 1] % (n + 1) : 0;
  uint64_t to = n ? data[size / 2] % (n + 1) : 0;
  String sub = ab.substring_utf16(heap, from, to);
  std::vector<uint16_t> usub = from < to ? std::vector<uint16_t>(uab.begin() + from, uab.begin() + to) : std::vector<uint16_t>();
  check(sub.to_utf16(heap) == usub, "substring_utf16");
  auto found = ab.index_of(heap, sub, 0);
  size_t ref = std::string::npos;
  // An empty needle matches at 0, even in an empty text.
  for (size_t i = 0; i + usub.size() <= uab.size(); ++i) {
    if (std::equal(usub.begin(), usub.end(), uab.begin() + i)) {
      ref = i;
      break;
    }
  }
  check(found.has_value() == (ref != std::string::npos), "index_of finds");
  if (found) check(*found == ref, "index_of position");
  // Uses from, not ref: cutting 2 to 4 out of "abab" gives "ab", first found at 0 yet also present
  // at 2.
  if (from < to) check(ab.matches_at(heap, sub, from), "matches_at");
  return 0;
}
