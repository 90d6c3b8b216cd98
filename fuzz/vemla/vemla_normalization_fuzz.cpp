// Arbitrary UTF-8 through the decomposition iterator: the output is in canonical order, holds no
// code point that still decomposes, and decomposing it again changes nothing.

#include <cstdint>
#include <string>
#include <vector>

#include "base/fatal.h"
#include "vemla-safe/unicode-normalization/normalization.h"

namespace un = vemla::unicode_normalization;

namespace {

// Drains the iterator into a list, since the checks below need neighbouring code points and a
// whole-output comparison.
std::vector<uint32_t> run(std::string_view text, un::DecompositionKind kind) {
  un::DecompositionIter it(text, kind);
  std::vector<uint32_t> out;
  while (auto c = it.decompose_next()) out.push_back(*c);
  return out;
}

// Encodes in one to four bytes by magnitude, e.g. 0xE9 becomes 0xC3 0xA9. There is no range check,
// so the values must be Unicode scalar values.
std::string utf8(const std::vector<uint32_t>& cps) {
  std::string out;
  for (uint32_t c : cps) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  for (auto kind : {un::DecompositionKind::Canonical, un::DecompositionKind::Compatibility}) {
    std::vector<uint32_t> out = run(text, kind);
    for (size_t i = 1; i < out.size(); ++i) {
      uint8_t a = un::canonical_combining_class(out[i - 1]), b = un::canonical_combining_class(out[i]);
      // Class 0 starts a new run, so 230 then 0 passes, equal classes pass, and 230 then 220
      // fails.
      if (b != 0 && a > b) zw::fatal("output not in canonical order");
    }
    for (uint32_t c : out) {
      // Tested by range because Unicode decomposes these syllables by arithmetic, not by listed
      // mappings: 0xAC00 gives 0x1100 0x1161.
      if (c >= 0xAC00 && c <= 0xD7A3) zw::fatal("Hangul syllable left composed");
      if (un::canonical_fully_decomposed(c)) zw::fatal("decomposable code point left");
      // Canonical output may rightly keep such code points, for instance the ligature U+FB01, so
      // this holds for the compatibility kind only.
      if (kind == un::DecompositionKind::Compatibility && un::compatibility_fully_decomposed(c)) {
        zw::fatal("compatibility decomposable code point left");
      }
    }
    // The second pass must use the same kind.
    if (run(utf8(out), kind) != out) zw::fatal("decomposition is not idempotent");
  }
  return 0;
}
