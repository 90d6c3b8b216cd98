#include "vemla-safe/vemla_vm/heap/text_buffer.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace vemla {
namespace {

// A buffer grown by a sequence of appends and prepends holds exactly the text a std::string
// grown the same way holds, at the offsets its windows were given, and charges its capacity:
// growth at the back with slack left in front (the run first moved down), growth at the front,
// and runs long enough that the allocator hands out separately mapped blocks.
TEST(TextBuffer, GrowthKeepsTheRunAndItsOffsets) {
  struct Step {
    bool append;
    char byte;
    size_t count;  // pieces of `width` bytes
    size_t width;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  const std::vector<Case> cases = {
      {"appends only", {{true, 'a', 3000, 7}}},
      {"prepends only", {{false, 'p', 3000, 5}}},
      {"front slack, then the back grows", {{false, 'f', 200, 3}, {true, 'b', 5000, 9}}},
      {"front slack, then a piece past all the room", {{false, 'f', 200, 3}, {true, 'B', 1, 5000}, {true, 'c', 9, 7}}},
      {"alternating", {{true, 'x', 50, 1}, {false, 'y', 50, 1}, {true, 'z', 900, 13}, {false, 'w', 900, 11}}},
      {"a large block grown again", {{true, 'L', 40, 100000}, {false, 'F', 3, 70000}, {true, 'M', 20, 150000}}},
  };
  for (const Case& c : cases) {
    TextBudget budget;
    TextBuffer* b = TextBuffer::create(&budget, "start", "");
    std::string model = "start";
    int64_t front = 0;  // offset of the model's first byte
    for (const Step& s : c.steps) {
      const std::string piece(s.width, s.byte);
      for (size_t i = 0; i < s.count; ++i) {
        if (s.append) {
          b->append(piece);
          model += piece;
        } else {
          b->prepend(piece);
          model.insert(0, piece);
          front -= static_cast<int64_t>(piece.size());
        }
      }
      ASSERT_EQ(b->start(), front) << c.name;
      ASSERT_EQ(b->len(), model.size()) << c.name;
      std::string_view all;
      ASSERT_TRUE(b->read(front, model.size(), &all)) << c.name;
      EXPECT_TRUE(all == model) << c.name;
      // A window taken before the growth still reads its bytes: the first five of "start".
      std::string_view first;
      ASSERT_TRUE(b->read(0, 5, &first)) << c.name;
      EXPECT_EQ(first, "start") << c.name;
      EXPECT_GE(b->capacity(), model.size()) << c.name;
      EXPECT_EQ(budget.live_bytes, b->capacity() + 128) << c.name;
    }
    b->release();
    EXPECT_EQ(budget.live_bytes, 0u) << c.name;
  }
}

}  // namespace
}  // namespace vemla
