#include <gtest/gtest.h>

#include "vellum/layout/testing/layout_page.h"

namespace vellum::layout {
namespace {

using testing::LayoutPage;

TEST(LayoutSmoke, LaysOutAPage) {
  LayoutPage p;
  p.load("<body><div id=a style='width:100px;height:20px'></div><p id=t>hello world</p></body>");
  const float w = p.layout(300);
  EXPECT_GT(w, 0);
  EXPECT_FLOAT_EQ(p.item("a").pos.width, 100);
  EXPECT_FLOAT_EQ(p.item("a").pos.height, 20);
  EXPECT_FLOAT_EQ(p.placement("t").y, 20);
  EXPECT_FLOAT_EQ(p.item("t").pos.height, 10);
}

}  // namespace
}  // namespace vellum::layout
