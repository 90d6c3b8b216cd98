/*
 * Checks that readers share a cell, a writer excludes everyone, and a conflict ends the process.
 */
#include "document/borrow_cell.h"

#include <gtest/gtest.h>

namespace zwidget_document {
namespace {

TEST(Guarded, ReadersShareAndAWriterIsAlone) {
  Guarded<int> g;
  {
    auto a = g.read();
    auto b = g.read();
    EXPECT_TRUE(g.taken());
    EXPECT_EQ(*a + *b, 0);
  }
  EXPECT_FALSE(g.taken());
  *g.write() = 3;
  EXPECT_EQ(*g.read(), 3);
}

TEST(GuardedDeathTest, ReEntranceStopsTheProcess) {
  Guarded<int> g;
  // The block runs in a child process, so g stays free here for the second check.
  EXPECT_DEATH(
      {
        auto r = g.read();
        auto w = g.write();
      },
      "written while it is taken");
  EXPECT_DEATH(
      {
        auto w = g.write();
        auto r = g.read();
      },
      "read while it is written");
}

}  // namespace
}  // namespace zwidget_document
