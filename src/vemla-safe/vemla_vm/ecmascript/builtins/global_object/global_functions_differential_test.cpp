// The global functions against node 20's answers for 120,000 random arguments, recorded once
// (testdata/vemla/global_functions.txt; gen_global_functions.js there says how). Errors compare by
// kind only: the messages are this engine's own.
//
// One deviation is allowed and counted: for a radix other than 2, 4, 8, 10, 16 and 32 the
// language lets parseInt approximate values above 2^53, and node does (it accumulates in doubles);
// this engine rounds the exact value once. There, a relative difference below 2^-40 passes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/numeric_text.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/realm_test_support.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm/intrinsics.h"
#include "vemla-safe/vemla_vm/ecmascript/types/function/function.h"

namespace vemla {
namespace {

using testing_support::RealmTest;

// Reads a text in which "%" and four hex digits stand for one UTF-16 unit and each other byte is a
// unit of its own: "a%00e9" gives 0x61, 0xE9. A literal percent sign therefore has to be spelt
// %0025, and a lone surrogate can be written like any other unit.
std::vector<uint16_t> decode_units(std::string_view s) {
  std::vector<uint16_t> out;
  for (size_t i = 0; i < s.size();) {
    if (s[i] == '%') {
      out.push_back(static_cast<uint16_t>(std::stoul(std::string(s.substr(i + 1, 4)), nullptr, 16)));
      i += 5;
    } else {
      out.push_back(static_cast<uint8_t>(s[i++]));
    }
  }
  return out;
}

// Takes the sixteen hex digits of the IEEE 754 bits, so NaN, -0 and the last bit of a rounding
// come through exactly: "8000000000000000" is -0.
double double_of_bits(std::string_view hex) {
  uint64_t bits = std::stoull(std::string(hex), nullptr, 16);
  double x;
  std::memcpy(&x, &bits, 8);
  return x;
}

// Plain == would reject NaN against NaN and accept 0 for -0; both matter to the number functions.
bool same_number(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return a == b && std::signbit(a) == std::signbit(b);
}

class GlobalFunctionsDifferential : public RealmTest {
 protected:
  BuiltinFunction function_named(std::string_view name) {
    Intrinsics in = current_intrinsics(agent);
    if (name == "parseInt") return in.parse_int();
    if (name == "parseFloat") return in.parse_float();
    if (name == "isNaN") return in.is_nan();
    if (name == "isFinite") return in.is_finite();
    if (name == "encodeURI") return in.encode_uri();
    if (name == "encodeURIComponent") return in.encode_uri_component();
    if (name == "decodeURI") return in.decode_uri();
    if (name == "decodeURIComponent") return in.decode_uri_component();
    if (name == "escape") return in.escape();
    if (name == "unescape") return in.unescape();
    // A non-fatal failure: the run goes on with parseInt, only so that there is a function to
    // return.
    ADD_FAILURE() << "unknown function " << name;
    return in.parse_int();
  }
  Value string_of_units(const std::vector<uint16_t>& units) {
    return String::from_wtf8_buf(heap, Wtf8Buf::from_ill_formed_utf16(units.data(), units.size())).value();
  }
};

TEST_F(GlobalFunctionsDifferential, MatchesNode20) {
  std::ifstream in(ZW_SOURCE_DIR "/testdata/vemla/global_functions.txt");
  ASSERT_TRUE(in) << "missing testdata/vemla/global_functions.txt";
  std::string line;
  size_t lines = 0, failures = 0, approximated = 0, since_collection = 0;
  while (std::getline(in, line)) {
    ++lines;
    // A line holds the function's name, the radix bits or "-", the tagged answer, then the input
    // up to the end.
    std::istringstream fields(line);
    std::string name, radix, expected, input;
    fields >> name >> radix >> expected;
    // Drops just the one separating space, since any further spaces belong to the input and test
    // white space skipping. With an empty input there is none to drop and input stays empty.
    if (fields.peek() == ' ') fields.get();
    std::getline(fields, input);
    std::vector<Value> args{string_of_units(decode_units(input))};
    std::optional<double> radix_value;
    // "-" leaves the radix argument out altogether.
    if (radix != "-") {
      radix_value = double_of_bits(radix);
      args.push_back(num(*radix_value));
    }
    Object f = Object::make(ValueTag::BuiltinFunction, function_named(name).id());
    auto r = function_object::call(agent, f, Value::undefined(), args, gc);
    std::string got;
    bool ok = false;
    if (!r) {
      got = "e" + std::string(error_kind_name(r.error().kind));
      ok = got == expected;
    } else if (expected[0] == 'n') {
      std::optional<Number> n = Number::try_from(*r);
      double want = double_of_bits(std::string_view(expected).substr(1));
      double have = n ? n->into_f64(heap) : NAN;
      // The test of n keeps a result that is not a Number from passing as an expected NaN through
      // the NAN above.
      ok = n && same_number(want, have);
      // Reduced as parseInt reduces it, so 4294967306 (2^32 + 10) counts as radix 10 and gets no
      // tolerance.
      int32_t radix_int = radix_value ? numeric_text::to_int32(*radix_value) : 0;
      bool approximate_radix = radix_int != 0 && radix_int != 2 && radix_int != 4 && radix_int != 8 &&
                               radix_int != 10 && radix_int != 16 && radix_int != 32;
      // The want must be finite: with an infinite one both sides of the comparison are infinite
      // and any finite answer would pass. For a want of 2^60 the difference may reach 2^20.
      if (!ok && n && name == "parseInt" && approximate_radix && std::fabs(want) > 9007199254740992.0 &&
          std::isfinite(want) && std::fabs(want - have) <= std::fabs(want) * std::ldexp(1.0, -40)) {
        ok = true;
        ++approximated;
      }
      got = "n" + std::to_string(have);
    } else if (expected[0] == 'b') {
      ok = r->is_boolean() && expected == (r->boolean_value() ? "b1" : "b0");
      got = r->is_boolean() ? (r->boolean_value() ? "b1" : "b0") : "not a boolean";
    } else {
      std::optional<String> s = String::try_from(*r);
      // Compared unit by unit; the lossy text only serves the failure message.
      ok = s && s->to_utf16(heap) == decode_units(std::string_view(expected).substr(1));
      got = s ? "s" + s->to_string_lossy(heap) : "not a string";
    }
    // Failures past the twentieth are still counted, but not printed.
    if (!ok && ++failures <= 20) ADD_FAILURE() << line << "\n  got " << got;
    // Collects during the run, 24 times in 120,000 lines. The arguments and the function are made
    // anew for each line, so no value is used across a collection.
    if (++since_collection == 5000) {
      since_collection = 0;
      collect(gc);
    }
  }
  // Without this count an empty or cut-off file would pass with no failures.
  EXPECT_EQ(lines, 120000u);
  EXPECT_EQ(failures, 0u);
  // The approximated radix answers stay a small share of the parseInt lines.
  EXPECT_LT(approximated, 1200u);
  std::printf("%zu lines, %zu parseInt answers within node's approximation\n", lines, approximated);
}

}  // namespace
}  // namespace vemla
