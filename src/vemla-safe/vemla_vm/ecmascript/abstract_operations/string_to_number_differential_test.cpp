// StringToNumber and StringToBigInt against 100,000 texts whose results an outside engine
// recorded once (testdata/vemla/string_to_number.txt, see gen_string_to_number.js there).

#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/numeric_text.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/type_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/types/bigint.h"

namespace vemla {
namespace {

// Turns each '%' and the two hex digits after it into one byte, so "%41b" becomes "Ab". A '%' with
// fewer than two characters after it is kept as it stands.
std::string unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size()) {
      out.push_back(static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16)));
      i += 2;
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

struct NoHooks : HostHooks {};

TEST(StringToNumberDifferential, MatchesRecordedResultsBitForBit) {
  std::ifstream in(ZW_SOURCE_DIR "/testdata/vemla/string_to_number.txt");
  ASSERT_TRUE(in) << "missing testdata/vemla/string_to_number.txt";
  NoHooks hooks;
  GcAgent gc({}, hooks);
  Agent& agent = gc.agent();
  std::string line;
  int lines = 0, number_mismatches = 0, big_int_mismatches = 0, beyond_inline = 0;
  while (std::getline(in, line)) {
    ++lines;
    std::istringstream fields(line);
    std::string bits_hex, big, escaped;
    fields >> bits_hex >> big;
    std::getline(fields >> std::ws, escaped);
    // A line ending in a space stands for the empty text, so a text's own final space has to be
    // written as %20.
    if (line.size() > 0 && line.back() == ' ') escaped.clear();
    const std::string text = unescape(escaped);
    const uint64_t want_bits = std::stoull(bits_hex, nullptr, 16);
    const double got = numeric_text::string_to_number(text);
    // Any NaN matches the recorded quiet NaN, whatever its bits. All other results are compared by
    // bits, which tells -0 from +0.
    const bool both_nan = got != got && want_bits == 0x7ff8000000000000ull;
    // The counter rises only on a real mismatch, and only the first ten are printed; the total is
    // still checked at the end.
    if (!both_nan && std::bit_cast<uint64_t>(got) != want_bits && ++number_mismatches <= 10) {
      ADD_FAILURE() << "Number('" << text << "') gave " << std::hex << std::bit_cast<uint64_t>(got) << ", want " << bits_hex;
    }
    // Refilled for each text, so the countdown doesn't run down across the whole file.
    agent.poll_countdown = Agent::kPollInterval;
    auto b = type_conversion::string_to_big_int(agent, String::from_str(agent.heap(), text));
    std::string got_big;
    if (b) {
      BigInt n = *BigInt::try_from(*b);
      got_big = n.to_decimal(agent.heap());
      if (!n.is_small()) ++beyond_inline;
    } else {
      // The records write a syntax error as "S". Other errors keep their kind, so they stand out
      // in the failure text.
      got_big = error_kind_name(b.error().kind) == "SyntaxError" ? "S" : "refused: " + std::string(error_kind_name(b.error().kind));
    }
    if (got_big != big && ++big_int_mismatches <= 10) {
      ADD_FAILURE() << "BigInt('" << text << "') gave " << got_big << ", want " << big;
    }
  }
  EXPECT_EQ(lines, 100000);
  EXPECT_EQ(number_mismatches, 0);
  EXPECT_EQ(big_int_mismatches, 0);
  // Makes sure the data also reached integers too large for the small form.
  EXPECT_GT(beyond_inline, 0);
}

}  // namespace
}  // namespace vemla
