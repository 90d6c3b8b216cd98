/*
 * Tests how a canvas takes its size: Canvas::create starts from 0 × 0 and goes through resize,
 * which clamps each side and then asks the host for its pixel allowance. The tests vary that
 * allowance through a stub host and check the size left afterwards.
 */
#include "canvas/canvas.h"

#include <gtest/gtest.h>

namespace zwidget_canvas {
namespace {

// A host whose allowance is set by the test.
class AllowanceHost final : public CanvasHost {
 public:
  explicit AllowanceHost(int64_t allowance) : allowance_(allowance) {}
  // Creating and resizing ask only for the allowance; the other overrides give empty answers
  // because the interface requires them.
  uint32_t canvas_font(std::string_view, FontMetrics&) override { return 0; }
  float canvas_text_width(uint32_t, std::string_view) override { return 0; }
  std::optional<CanvasSource> canvas_source(int64_t) override { return std::nullopt; }
  int64_t canvas_allowance(uint32_t) override { return allowance_; }
  uint64_t canvas_path_floats(uint32_t) override { return 0; }

 private:
  int64_t allowance_;
};

TEST(Canvas, ResizeClampsSidesAndKeepsTheOldSizeOverTheAllowance) {
  struct Case {
    int64_t allowance;
    int32_t width, height;
    uint32_t want_width, want_height;
  };
  const Case cases[] = {
      {kDocumentPixelAllowance, 300, 150, 300, 150},
      {kDocumentPixelAllowance, -5, 20000, 0, 8192},       // below 1 gives 0; 8192 at most
      {kDocumentPixelAllowance, 8192, 8192, 300, 150},     // 67M pixels: kept as it was
      {40'000, 200, 200, 200, 200},                        // exactly the allowance
      {39'999, 200, 200, 300, 150},
      {int64_t{1} << 40, 8192, 4096, 300, 150},            // never past 16,777,216
  };
  for (const auto& c : cases) {
    // Created with a different host from the one under test: 300 × 150 is 45,000 pixels, which the
    // 40,000 and 39,999 rows would refuse, leaving 0 × 0 as the old size.
    NullCanvasHost fresh;
    Canvas canvas = Canvas::create(7, 300, 150, fresh);
    AllowanceHost host(c.allowance);
    std::vector<zwidget_wire::CanvasOp> out;
    canvas.resize(host, c.width, c.height, out);
    EXPECT_EQ(canvas.width(), c.want_width) << c.width << "x" << c.height;
    EXPECT_EQ(canvas.height(), c.want_height) << c.width << "x" << c.height;
    ASSERT_EQ(out.size(), 1u);  // the reset goes out whether or not the size changed
    EXPECT_EQ(out[0].kind, 0);
  }
}

TEST(Canvas, CreationTakesTheRequestedSizeOnlyWithinTheAllowance) {
  AllowanceHost roomy(kDocumentPixelAllowance);
  Canvas a = Canvas::create(17, 300, 150, roomy);
  EXPECT_EQ(a.id(), 17u);
  EXPECT_EQ(a.width(), 300u);
  EXPECT_EQ(a.height(), 150u);
  AllowanceHost tight(100);
  Canvas b = Canvas::create(18, 300, 150, tight);
  // 45,000 pixels against 100: the canvas still exists, at the 0 × 0 it started from.
  EXPECT_EQ(b.width(), 0u);
  EXPECT_EQ(b.height(), 0u);
}

}  // namespace
}  // namespace zwidget_canvas
