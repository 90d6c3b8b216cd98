/*
 * Checks the number printers against expected texts from three sources: hand-written tables, the
 * reference printer, and texts recorded from Node in two data files. The tables pin layout
 * thresholds, extreme values and the choice between inline and heap strings. The bulk tests count
 * mismatches, report the first ten and then require a count of zero, so one run shows a pattern of
 * failures and not just the first. They also require a minimum number of inputs, since a short
 * input set would otherwise pass.
 */
#include "vemla-safe/vemla_vm/ecmascript/types/number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/types/number_text_reference.h"

namespace vemla {
namespace {

using number_text::format_radix_10;
using number_text::integer_to_string_radix;
using number_text::to_string_radix;

TEST(NumberText, Radix10Cases) {
  struct Case { double x; const char* text; };
  const Case cases[] = {
      {1e21, "1e+21"}, {1e20, "100000000000000000000"}, {123456789012345680000.0, "123456789012345680000"},
      {0.000001, "0.000001"}, {0.0000001, "1e-7"}, {-1.5e-7, "-1.5e-7"}, {1.5, "1.5"}, {0.1, "0.1"},
      {100, "100"}, {-0.0, "0"}, {5e-324, "5e-324"}, {1.7976931348623157e308, "1.7976931348623157e+308"},
      {NAN, "NaN"}, {INFINITY, "Infinity"}, {-INFINITY, "-Infinity"}, {-1e-7, "-1e-7"},
      {-1.2345678901234567e-300, "-1.2345678901234568e-300"}, {123e-20, "1.23e-18"},
      // The layout's thresholds: exponent form from 1e21 up and below 1e-6.
      {999999999999999900000.0, "999999999999999900000"}, {1e21 + 131072, "1.0000000000000001e+21"},
      {-1e21, "-1e+21"}, {1.0000000000000001e-6, "0.0000010000000000000002"},
      {9.999999999999999e-7, "0.000001"}, {9.99999999999999e-7, "9.99999999999999e-7"}, {-0.0000012345678901234567, "-0.0000012345678901234567"},
      // Subnormals: one digit where the next two-digit decimal also reads back.
      {1e-323, "1e-323"}, {1.5e-323, "1.5e-323"}, {2.2250738585072014e-308, "2.2250738585072014e-308"},
      {2.225073858507201e-308, "2.225073858507201e-308"}, {4.9406564584124654e-322, "4.94e-322"},
      // Powers of two, where the interval below is half as wide as above.
      {9007199254740992.0, "9007199254740992"}, {18014398509481984.0, "18014398509481984"},
      {0x1p-1022, "2.2250738585072014e-308"}, {0x1p1023, "8.98846567431158e+307"}, {0x1p-100, "7.888609052210118e-31"},
      // Integers: exact up to 2^53 and shortest beyond.
      {9007199254740993.0, "9007199254740992"}, {123456789012345678.0, "123456789012345680"},
      {1.5, "1.5"}, {-4.5, "-4.5"}, {0.30000000000000004, "0.30000000000000004"}, {1 / 3.0, "0.3333333333333333"},
  };
  for (const auto& c : cases) EXPECT_EQ(format_radix_10(c.x).view(), c.text) << c.text;
  // The longest text is a sign, "0.", five zeros and 17 digits, 25 bytes, as for
  // -0.0000012345678901234567 in the table. This value lies below 1e-6, so it takes the shorter
  // exponent form.
  EXPECT_LE(format_radix_10(-1.2345678901234567e-7).view().size(), 25u);
}

// The printer against the independent route of number_text_reference over a million doubles:
// random bit patterns (subnormals included), powers of two and ten and their neighbours, short
// decimals, integers around 2^53 and exact binary fractions where a halfway tie can occur.
TEST(NumberText, AgreesWithReferencePrinter) {
  // The fixed seed yields the same doubles on every run, so a reported mismatch can be reproduced.
  std::mt19937_64 rng(20261217);
  std::vector<double> xs;
  xs.reserve(1100000);
  // Raw 64-bit patterns spread over all exponents and also give NaNs and infinities.
  for (int i = 0; i < 600000; ++i) xs.push_back(std::bit_cast<double>(rng()));
  // The mask keeps the sign and the 52 mantissa bits and clears the exponent, leaving a subnormal
  // or a zero.
  for (int i = 0; i < 100000; ++i) xs.push_back(std::bit_cast<double>(rng() & 0x800FFFFFFFFFFFFFull));
  for (int e = -1074; e <= 1023; ++e) {
    for (double d : {-2.0, -1.0, 0.0, 1.0, 2.0}) {
      const double p = std::ldexp(1.0, e);
      // The step is taken on the bit pattern, so d counts neighbouring doubles, not units of
      // value. At e = -1074 the pattern is 1: d = -1 gives zero, and d = -2 wraps to all ones, a
      // NaN.
      xs.push_back(std::bit_cast<double>(std::bit_cast<uint64_t>(p) + static_cast<int64_t>(d)));
    }
  }
  for (int e = -323; e <= 308; ++e) {
    const double p = std::strtod(("1e" + std::to_string(e)).c_str(), nullptr);
    // At 1e308 both products overflow to infinity, which is a valid input here.
    for (double q : {p, std::nextafter(p, 0.0), std::nextafter(p, INFINITY), 5 * p, 2.5 * p}) xs.push_back(q);
  }
  for (int i = 0; i < 200000; ++i) {
    const double m = static_cast<double>(rng() % 100000000);
    xs.push_back(m / std::pow(10.0, static_cast<double>(rng() % 12)));
    // These integers start at 2^53, where doubles are at least 2 apart, so the conversion may
    // round.
    xs.push_back(static_cast<double>((uint64_t{1} << 53) + rng() % (uint64_t{1} << 58)));
  }
  for (int i = 0; i < 100000; ++i) {
    // The shift leaves 4 to 53 bits, so the odd integer converts to double exactly.
    const uint64_t odd = (rng() >> (11 + rng() % 50)) | 1;
    // The exponent runs from -26 to 22, the same range in which settle_tie looks for a tie.
    xs.push_back(std::ldexp(static_cast<double>(odd), static_cast<int>(rng() % 49) - 26));
  }
  int bad = 0;
  for (double x : xs) {
    const std::string want = number_text::reference_format_radix_10(x);
    if (format_radix_10(x).view() != want && ++bad <= 10) ADD_FAILURE() << std::hexfloat << x << ": want " << want;
  }
  EXPECT_GE(xs.size(), 1000000u);
  EXPECT_EQ(bad, 0);
}

TEST(NumberText, OtherRadixes) {
  EXPECT_EQ(to_string_radix(0.5, 2), "0.1");
  EXPECT_EQ(to_string_radix(-255.5, 16), "-ff.8");
  EXPECT_EQ(to_string_radix(1e21, 36), "5v1j4f4ds7c000");
  EXPECT_EQ(to_string_radix(-0.0, 7), "0");
  // The magnitude 2^63 does not fit in int64_t, so negating the argument as a signed integer would
  // overflow.
  EXPECT_EQ(integer_to_string_radix(INT64_MIN, 2), "-1" + std::string(63, '0'));
  EXPECT_EQ(integer_to_string_radix(0, 36), "0");
  EXPECT_EQ(integer_to_string_radix(-35, 36), "-z");
  EXPECT_EQ(integer_to_string_radix(INT64_MAX, 36), "1y2p0ij32e8e7");
}

// Node's texts around 2^53, where the integer digits leave 64-bit arithmetic, and at the ends of
// the double range, where the digit buffers are longest.
TEST(NumberText, OtherRadixesAtTheEdges) {
  struct Case {
    double x;
    int radix;
    const char* text;
  };
  // The expected texts are Node's, not exact conversions: in radix 3, 2^53 + 2 has the same text
  // as 2^53 - 1. The literal -9007199254740991.5 is itself rounded to -2^53, hence 2 and 13 zeros
  // in radix 16.
  const Case cases[] = {
      {9007199254740991.0, 3, "1121202011211211122211100012101111"},
      {9007199254740992.0, 3, "1121202011211211122211100012101112"},
      {9007199254740994.0, 3, "1121202011211211122211100012101111"},
      {1152921504606847976.0, 7, "2031000661631341101500"},
      {-9007199254740991.5, 16, "-20000000000000"},
      {123456789.123456789, 36, "21i3v9.4g"},
      {0.1, 3, "0.0022002200220022002200220022002201"},
  };
  for (const Case& c : cases) EXPECT_EQ(to_string_radix(c.x, c.radix), c.text) << c.text;
  // 5e-324 is 2^-1074, so its single binary one stands in place 1074, after 1073 zeros.
  EXPECT_EQ(to_string_radix(5e-324, 2), "0." + std::string(1073, '0') + "1");
  EXPECT_EQ(to_string_radix(-5e-324, 36), "-0." + std::string(207, '0') + "3");
  // The largest double is (2^53 - 1) x 2^971: 53 ones, then 971 zeros.
  EXPECT_EQ(to_string_radix(1.7976931348623157e308, 2), std::string(53, '1') + std::string(971, '0'));
  EXPECT_EQ(to_string_radix(1.7976931348623157e308, 36).substr(0, 13), "1a1e4vngaiqo0");
  EXPECT_EQ(to_string_radix(1.7976931348623157e308, 36).size(), 199u);
}

TEST(NumberText, StringValues) {
  Heap heap;
  // Seven bytes is the longest inline text; the eight digits below must go to the heap.
  Value a = number_text::to_string_radix_10(heap, Number::integer(1234567));
  EXPECT_EQ(a.tag(), ValueTag::SmallString);
  EXPECT_EQ(heap.string_bytes(a), "1234567");
  Value b = number_text::to_string_radix_10(heap, Number::integer(12345678));
  EXPECT_EQ(b.tag(), ValueTag::String);
  EXPECT_EQ(heap.string_bytes(b), "12345678");
  Value c = number_text::to_string_radix_10(heap, Number::from_f64(heap, 0.1));
  EXPECT_EQ(heap.string_bytes(c), "0.1");
}

// The files hold the bits of each double in hex, so no decimal parsing can alter the input:
// 3ff0000000000000 is 1.0.
double from_hex(const std::string& hex) { return std::bit_cast<double>(std::stoull(hex, nullptr, 16)); }

// Texts recorded from node: String(x) for random doubles, subnormals included.
TEST(NumberText, AgreesWithNodeInRadix10) {
  std::ifstream in(ZW_SOURCE_DIR "/testdata/vemla/number_text_radix10.txt");
  ASSERT_TRUE(in) << "missing test data";
  std::string line;
  int lines = 0, bad = 0;
  while (std::getline(in, line)) {
    std::istringstream ls(line);
    std::string hex, want;
    ls >> hex >> want;
    ++lines;
    std::string got(format_radix_10(from_hex(hex)).view());
    if (got != want && ++bad <= 10) ADD_FAILURE() << hex << ": got " << got << ", node " << want;
  }
  // A truncated file would leave bad at 0, so the line count is checked too.
  EXPECT_GT(lines, 60000);
  EXPECT_EQ(bad, 0);
}

TEST(NumberText, AgreesWithNodeInOtherRadixes) {
  std::ifstream in(ZW_SOURCE_DIR "/testdata/vemla/number_text_radix.txt");
  ASSERT_TRUE(in) << "missing test data";
  std::string line;
  int lines = 0, bad = 0;
  while (std::getline(in, line)) {
    std::istringstream ls(line);
    std::string hex, want;
    int radix;
    // Each line holds the bits in hex, the radix in decimal and Node's text, separated by
    // whitespace.
    ls >> hex >> radix >> want;
    ++lines;
    std::string got = to_string_radix(from_hex(hex), radix);
    if (got != want && ++bad <= 10) ADD_FAILURE() << hex << " radix " << radix << ": got " << got << ", node " << want;
  }
  EXPECT_GT(lines, 7000);
  EXPECT_EQ(bad, 0);
}

}  // namespace
}  // namespace vemla
