#include "vemla-safe/vemla_vm/ecmascript/types/number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <fstream>
#include <sstream>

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
  };
  for (const auto& c : cases) EXPECT_EQ(format_radix_10(c.x).view(), c.text) << c.text;
  EXPECT_LE(format_radix_10(-1.2345678901234567e-7).view().size(), 25u);
}

TEST(NumberText, OtherRadixes) {
  EXPECT_EQ(to_string_radix(0.5, 2), "0.1");
  EXPECT_EQ(to_string_radix(-255.5, 16), "-ff.8");
  EXPECT_EQ(to_string_radix(1e21, 36), "5v1j4f4ds7c000");
  EXPECT_EQ(to_string_radix(-0.0, 7), "0");
  EXPECT_EQ(integer_to_string_radix(INT64_MIN, 2), "-1" + std::string(63, '0'));
  EXPECT_EQ(integer_to_string_radix(0, 36), "0");
  EXPECT_EQ(integer_to_string_radix(-35, 36), "-z");
}

TEST(NumberText, StringValues) {
  Heap heap;
  Value a = number_text::to_string_radix_10(heap, Number::integer(1234567));
  EXPECT_EQ(a.tag(), ValueTag::SmallString);
  EXPECT_EQ(heap.string_bytes(a), "1234567");
  Value b = number_text::to_string_radix_10(heap, Number::integer(12345678));
  EXPECT_EQ(b.tag(), ValueTag::String);
  EXPECT_EQ(heap.string_bytes(b), "12345678");
  Value c = number_text::to_string_radix_10(heap, Number::from_f64(heap, 0.1));
  EXPECT_EQ(heap.string_bytes(c), "0.1");
}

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
