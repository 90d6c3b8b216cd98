#include "document/fonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "base/testing/live_heap.h"
#include "document/testing/bridge.h"

namespace zwidget_document {
namespace {

using testing::Bridge;

TEST(Fonts, DescriptionsThatDifferInSpacingShareOneFace) {
  Bridge b;
  const uint64_t plain = b.font(10);
  const uint64_t spaced = b.font(10, 2);
  EXPECT_EQ(b.platform->fonts_asked.size(), 1u);
  EXPECT_NE(plain, spaced);
  // "abc" has three letter units: the spaced width is 3 × 2 wider.
  EXPECT_FLOAT_EQ(b.c.text_width("abc", spaced) - b.c.text_width("abc", plain), 6);
  // The face caches the width: one request for both fonts.
  EXPECT_EQ(b.platform->width_requests.size(), 1u);
}

TEST(Fonts, ObliqueIsAskedAsNotItalic) {
  Bridge b;
  FontDescription d = Bridge::description(12);
  d.style = 1;
  b.c.create_font(d);
  d.style = 2;  // oblique
  b.c.create_font(d);
  ASSERT_EQ(b.platform->fonts_asked.size(), 2u);
  EXPECT_TRUE(b.platform->fonts_asked[0].italic);
  EXPECT_FALSE(b.platform->fonts_asked[1].italic);
}

TEST(Fonts, MetricsFromThePlatformAnswer) {
  struct Case {
    std::array<float, 7> metrics;
    float size, height, x_height, sub, super;
  };
  const Case cases[] = {
      // x-height 0 takes half the ascent.
      {{10, 4, 0, 0, 6, 0, 0}, 15, 14, 5, 3, 5},
      // The line height wins when taller than ascent + descent.
      {{10, 4, 30, 3, 6, 0, 0}, 12, 30, 3, 2.4f, 4},
      {{10, 4, 10, 3, 6, 0, 0}, 12, 14, 3, 2.4f, 4},
  };
  for (const Case& t : cases) {
    Bridge b;
    b.platform->metrics_override = zwidget_wire::WireFontMetrics{t.metrics};
    const FontMetrics m = b.c.create_font(Bridge::description(t.size));
    EXPECT_EQ(m.font_id, 1u);
    EXPECT_FLOAT_EQ(m.height, t.height);
    EXPECT_FLOAT_EQ(m.x_height, t.x_height);
    EXPECT_FLOAT_EQ(m.sub_shift, t.sub);
    EXPECT_FLOAT_EQ(m.super_shift, t.super);
    EXPECT_FLOAT_EQ(m.ch_width, 6);
  }
}

TEST(Fonts, NoFontAnswer) {
  Bridge b;
  b.platform->silent = true;
  const FontMetrics m = b.c.create_font(Bridge::description(12));
  EXPECT_EQ(m.font_id, 0u);
  EXPECT_EQ(m.height, 0);
  EXPECT_EQ(m.ascent, 0);
  EXPECT_TRUE(m.draw_spaces);
  EXPECT_TRUE(b.c.fonts.read()->keys.empty());
  // A size that is not finite is never asked for.
  b.platform->silent = false;
  for (float size : {NAN, INFINITY}) EXPECT_EQ(b.c.create_font(Bridge::description(size)).font_id, 0u);
  EXPECT_EQ(b.platform->fonts_asked.size(), 1u);
  // Font 0 measures 0.
  EXPECT_EQ(b.c.text_width("abc", 0), 0);
}

TEST(Fonts, TextsOver256BytesAreNeverCached) {
  Bridge b;
  const uint64_t f = b.font(10);
  const std::string cached(256, 'a'), long_text(257, 'a');
  for (int i = 0; i < 3; ++i) {
    b.c.text_width(cached, f);
    b.c.text_width(long_text, f);
  }
  size_t asked_cached = 0, asked_long = 0;
  for (const auto& [font, text] : b.platform->width_requests) {
    asked_cached += text == cached;
    asked_long += text == long_text;
  }
  EXPECT_EQ(asked_cached, 1u);
  EXPECT_EQ(asked_long, 3u);
}

TEST(Fonts, TheWidthCacheOfAFaceHoldsAtMost4096Texts) {
  Bridge b;
  const uint64_t f = b.font(10);
  const uint64_t face = b.face(f);
  auto fonts = b.c.fonts.write();
  for (int i = 0; i < 4096; ++i) fonts->remember(face, std::to_string(i), 1);
  EXPECT_EQ(fonts->entries.at(face).widths.size(), 4096u);
  // The 4,097th empties the face first.
  fonts->remember(face, "next", 1);
  EXPECT_EQ(fonts->entries.at(face).widths.size(), 1u);
  EXPECT_EQ(fonts->cached_bytes, width_entry_cost(4));
}

TEST(Fonts, TheWidthCachesHoldAtMostAMebibyteOfHeap) {
  // Short texts in eight faces, each face filled past its 4,096 widths twice: the widths' heap,
  // as the C allocator counts it, stays within the bound.
  Bridge b;
  std::vector<uint64_t> faces;
  for (int i = 0; i < 8; ++i) faces.push_back(b.face(b.font(float(10 + i))));
  auto fonts = b.c.fonts.write();
  for (const uint64_t face : faces) fonts->remember(face, "warm", 1);
  const uint64_t base = zw::testing::live_heap_bytes();
  uint64_t most = 0;
  for (int i = 0; i < 2 * 4096 + 1; ++i) {
    for (const uint64_t face : faces) fonts->remember(face, std::to_string(i), 1);
    const uint64_t now = zw::testing::live_heap_bytes();
    most = std::max(most, now > base ? now - base : 0);
    ASSERT_LE(fonts->cached_bytes, kMaxCachedBytes);
  }
  EXPECT_LE(most, kMaxCachedBytes);
  // A text past the string's inline bytes costs its own block too.
  EXPECT_GT(width_entry_cost(100), width_entry_cost(10) + 100);
}

FontDescription sized(int i) { return Bridge::description(float(8 + i)); }

TEST(Fonts, FacesInUseAreNeverTrimmed) {
  Bridge b;
  for (int i = 0; i < 256; ++i) b.c.create_font(sized(i));
  b.c.paint.write()->groups[7] = CachedGroup{};
  b.c.create_font(sized(300));
  EXPECT_EQ(b.c.fonts.read()->keys.size(), 257u);
  EXPECT_TRUE(b.platform->released.empty());
  EXPECT_TRUE(b.c.paint.read()->groups.empty());
}

TEST(Fonts, TrimReleasesTheLeastRecentlyUsedUnusedFacesDownTo127) {
  Bridge b;
  std::vector<uint64_t> ids;
  for (int i = 0; i < 300; ++i) ids.push_back(b.c.create_font(sized(i)).font_id);
  // 250 faces lose their fonts; the first 50 stay in use.
  for (int i = 50; i < 300; ++i) b.c.release_font(ids[i]);
  b.platform->fonts_asked.clear();
  b.c.create_font(sized(1000));
  EXPECT_EQ(b.platform->released.size(), 173u);
  // The least recently used go first: the faces made 51st to 223rd.
  EXPECT_EQ(b.platform->released.front(), 51u);
  EXPECT_EQ(b.platform->released.back(), 223u);
  EXPECT_EQ(b.c.fonts.read()->keys.size(), 128u);
  EXPECT_EQ(b.platform->fonts_asked.size(), 1u);
}

TEST(Fonts, PastTheFaceLimitNoFaceIsMade) {
  Bridge b;
  for (int i = 0; i < 4096; ++i) b.c.create_font(sized(i));
  EXPECT_EQ(b.c.create_font(sized(5000)).font_id, 0u);
  EXPECT_EQ(b.c.create_font(sized(5001)).font_id, 0u);
  EXPECT_EQ(*b.c.diagnostics.read(), std::vector<std::string>{"font limit: 4096 faces"});
  // A face already held still gives fonts.
  EXPECT_NE(b.c.create_font(sized(3)).font_id, 0u);
}

TEST(Fonts, SmallAnswers) {
  Bridge b;
  EXPECT_FLOAT_EQ(b.c.pt_to_px(12), 16);
  EXPECT_EQ(b.c.get_language(), (std::pair<std::string, std::string>{"en", ""}));
  EXPECT_EQ(b.c.get_default_font_name(), "-apple-system, system-ui, sans-serif");
  EXPECT_EQ(b.c.get_default_font_size(), 16);
}

TEST(Fonts, FaceKeysOrderFieldByField) {
  const FaceKey a{"a", 10, 400, false, ""};
  EXPECT_LT(a, (FaceKey{"ab", 1, 0, false, ""}));  // a proper prefix first
  EXPECT_LT(a, (FaceKey{"a", 11, 0, false, ""}));
  EXPECT_LT(a, (FaceKey{"a", 10, 401, false, ""}));
  EXPECT_LT(a, (FaceKey{"a", 10, 400, true, ""}));
  EXPECT_LT(a, (FaceKey{"a", 10, 400, false, "x"}));
  EXPECT_FALSE(a < a);
}

}  // namespace
}  // namespace zwidget_document
