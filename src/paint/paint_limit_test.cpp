/*
 * Pins the exact code and wording for both kinds of limit, so a change to either maximum also
 * needs new texts here.
 */
#include "paint/paint_limit.h"

#include <gtest/gtest.h>

namespace zwidget_paint {
namespace {

TEST(PaintLimit, CodesAndTexts) {
  struct Case {
    PaintLimit::Kind kind;
    uint32_t count;
    std::string_view code;
    std::string text;
  };
  // 4294967295 is the largest uint32_t; printed through a signed 32-bit type it would not match.
  const Case cases[] = {
      {PaintLimit::Kind::Paint, 17, "paint-limit",
       "Paint limit exceeded: 17 boxes with shadows, filters or transparency (max 16)"},
      {PaintLimit::Kind::Backdrop, 3, "backdrop-limit",
       "Paint limit exceeded: 3 boxes with backdrop-filter (max 2)"},
      {PaintLimit::Kind::Paint, 4294967295u, "paint-limit",
       "Paint limit exceeded: 4294967295 boxes with shadows, filters or transparency (max 16)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PaintLimit::code(c.kind), c.code);
    EXPECT_EQ(PaintLimit::message(c.kind, c.count), c.text);
  }
}

}  // namespace
}  // namespace zwidget_paint
