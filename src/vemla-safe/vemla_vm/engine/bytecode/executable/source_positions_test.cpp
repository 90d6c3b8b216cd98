// The statement position table: entries round-trip through the encoding, a position finds the
// entry of the instruction it follows, and a malformed table answers nothing.

#include "vemla-safe/vemla_vm/engine/bytecode/executable/source_positions.h"

#include <gtest/gtest.h>

namespace vemla::bytecode {
namespace {

TEST(SourcePositions, APositionFindsTheStatementItFollows) {
  // Statements at offsets 10, 40 and 5 (a loop's test compiled after its body goes back), and a
  // far one past 2^31 (a change of more than 31 bits either way).
  const SourcePositionEntry entries[] = {{0, 10}, {7, 40}, {300, 5}, {301, 3000000000u}, {400, 0}};
  const std::vector<uint8_t> table = encode_source_positions(entries);
  struct Case {
    uint32_t pc;
    uint32_t offset;
  };
  const Case cases[] = {
      {0, 10},    // before every entry: the first
      {1, 10},    {7, 10},  // the instruction at 7 has not started yet
      {8, 40},    {300, 40}, {301, 5}, {302, 3000000000u}, {400, 3000000000u},
      {401, 0},   {UINT32_MAX, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(source_offset_before(table, c.pc), c.offset) << c.pc;
  // Two bytes a near entry, three with a position step past 127, six with a far offset.
  EXPECT_EQ(table.size(), 2u + 2u + 3u + 6u + 6u);
}

TEST(SourcePositions, EmptyAndMalformedTablesAnswerNothing) {
  EXPECT_TRUE(encode_source_positions({}).empty());
  EXPECT_EQ(source_offset_before({}, 5), std::nullopt);
  const std::vector<std::vector<uint8_t>> malformed = {
      {0x80},                               // ends inside a number
      {0x01},                               // a position without its offset
      {0x00, 0x01},                         // an offset below 0
      {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01},  // a number longer than 35 bits
      {0x00, 0x80, 0x80, 0x80, 0x80, 0x20},         // an offset past 2^32 - 1
  };
  for (const auto& t : malformed) EXPECT_EQ(source_offset_before(t, 1), std::nullopt) << t.size();
}

}  // namespace
}  // namespace vemla::bytecode
