/*
 * Builds marker numbers in two ways: to_alpha finds the letters from last to first by division,
 * and to_roman subtracts values from a descending table. The named functions at the end only pick
 * the letters or the case.
 */
#include "vellum/paint/num_cvt.h"

namespace vellum::num_cvt {
namespace {

constexpr const char* kLatinLower[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i",
                                       "j", "k", "l", "m", "n", "o", "p", "q", "r",
                                       "s", "t", "u", "v", "w", "x", "y", "z"};
constexpr const char* kLatinUpper[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I",
                                       "J", "K", "L", "M", "N", "O", "P", "Q", "R",
                                       "S", "T", "U", "V", "W", "X", "Y", "Z"};
// α … ω without the final sigma.
constexpr const char* kGreekLower[] = {"α", "β", "γ", "δ", "ε", "ζ", "η", "θ",
                                       "ι", "κ", "λ", "μ", "ν", "ξ", "ο", "π",
                                       "ρ", "σ", "τ", "υ", "φ", "χ", "ψ", "ω"};

struct RomanPair {
  int32_t value;
  const char* lower;
  const char* upper;
};
// Must stay in descending order, pairs such as 900 and 4 included: to_roman uses up each value
// before moving on, so with 4 placed after 1 it would write 4 as iiii.
constexpr RomanPair kRoman[] = {{1000, "m", "M"}, {900, "cm", "CM"}, {500, "d", "D"},
                                {400, "cd", "CD"}, {100, "c", "C"},  {90, "xc", "XC"},
                                {50, "l", "L"},    {40, "xl", "XL"}, {10, "x", "X"},
                                {9, "ix", "IX"},   {5, "v", "V"},    {4, "iv", "IV"},
                                {1, "i", "I"}};

std::string to_roman(int32_t n, bool upper) {
  if (n < 1 || n >= 4000) return std::to_string(n);
  std::string out;
  for (const RomanPair& p : kRoman) {
    while (n >= p.value) {
      out += upper ? p.upper : p.lower;
      n -= p.value;
    }
  }
  return out;
}

}  // namespace

std::string to_alpha(int32_t n, const char* const* letters, int32_t count) {
  if (n <= 0) return std::to_string(n);
  std::string out;
  // Bijective numbering: 1 is the first letter, count + 1 the first letter twice.
  while (n > 0) {
    const int32_t d = (n - 1) % count;
    // The lowest digit comes first, so each letter goes in front: 28 over 26 letters gives b,
    // leaves n at 1, then gives a, making ab.
    out.insert(0, letters[d]);
    n = (n - 1 - d) / count;
  }
  return out;
}

// The count passed here must not exceed the table's entries, as to_alpha indexes the letters
// without a bounds check.
std::string to_latin_lower(int32_t n) { return to_alpha(n, kLatinLower, 26); }
std::string to_latin_upper(int32_t n) { return to_alpha(n, kLatinUpper, 26); }
std::string to_greek_lower(int32_t n) { return to_alpha(n, kGreekLower, 24); }
std::string to_roman_lower(int32_t n) { return to_roman(n, false); }
std::string to_roman_upper(int32_t n) { return to_roman(n, true); }

}  // namespace vellum::num_cvt
