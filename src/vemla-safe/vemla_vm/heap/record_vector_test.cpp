#include "vemla-safe/vemla_vm/heap/record_vector.h"

#include <gtest/gtest.h>

#include <string>

namespace vemla {
namespace {

// Truncation with and without room for more records: the survivors stay where they were, and
// records made afterwards (into kept chunks, then new ones) read back.
TEST(RecordVector, TruncateKeepsChunksForTheRoomAsked) {
  using Vector = RecordVector<std::string, 2>;  // chunks of 4
  struct Case {
    size_t made, kept, room;
  };
  for (const Case c : {Case{20, 3, 0}, Case{20, 3, 6}, Case{20, 0, 100}, Case{9, 8, 1}, Case{9, 9, 5}}) {
    Vector v;
    for (size_t i = 0; i < c.made; ++i) v.push_back(std::string(30, static_cast<char>('a' + i % 26)));
    const std::string* survivor = c.kept ? &v[0] : nullptr;
    v.truncate(c.kept, c.room);
    ASSERT_EQ(v.size(), c.kept);
    if (survivor) {
      EXPECT_EQ(&v[0], survivor) << "records never move";
    }
    for (size_t i = c.kept; i < c.made + 5; ++i) v.push_back(std::string(40, static_cast<char>('A' + i % 26)));
    for (size_t i = 0; i < v.size(); ++i) {
      const char want = i < c.kept ? static_cast<char>('a' + i % 26) : static_cast<char>('A' + i % 26);
      EXPECT_EQ(v[i], std::string(i < c.kept ? 30 : 40, want)) << c.made << " " << c.kept << " " << c.room << " " << i;
    }
  }
}

}  // namespace
}  // namespace vemla
