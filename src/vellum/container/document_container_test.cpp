#include "vellum/container/document_container.h"

#include <gtest/gtest.h>

#include "vellum/container/testing/recording_container.h"

namespace vellum {
namespace {

TEST(DocumentContainer, DefaultsAcceptEverythingAndPaintThroughThePainter) {
  testing::RecordingContainer c;
  DocumentContainer& d = c;
  // The shape and filter records belong to painting; the defaults never read them.
  alignas(16) static unsigned char storage[256] = {};
  const auto& shape = *reinterpret_cast<const ShapePath*>(storage);
  const auto& filter = *reinterpret_cast<const FilterGroup*>(storage);
  EXPECT_TRUE(d.accept_at_rule("media"));
  EXPECT_TRUE(d.accept_element("div", false, 1));
  EXPECT_TRUE(d.path_contains(shape, 1, 2));
  EXPECT_FALSE(d.defers_text_width());
  EXPECT_EQ(d.create_breaker("a b", 1), 0u);
  EXPECT_EQ(d.breaker_fit(7, 3, 100), 3u);
  EXPECT_EQ(d.breaker_width(7), 0);
  EXPECT_FALSE(d.use_accent_color());
  EXPECT_EQ(d.accent_color(), (WebColor{0, 122, 255, 255, false}));
  EXPECT_FALSE(d.on_element_click(3));
  int painted = 0;
  const BoundsPainter bounds_painter = [&](DrawContext ctx, const Position& p) {
    painted += static_cast<int>(ctx) + static_cast<int>(p.width);
  };
  EXPECT_FALSE(d.draw_cached_group(0, Position{0, 0, 10, 10}, 42, bounds_painter));
  EXPECT_EQ(painted, 0);
  d.paint_group(5, Position{0, 0, 10, 10}, bounds_painter);
  EXPECT_EQ(painted, 15);
  d.draw_filtered_group(2, filter,
                        [&](DrawContext ctx) { painted += static_cast<int>(ctx); });
  EXPECT_EQ(painted, 17);
}

TEST(DocumentContainer, RecordsCallsAndAnswers) {
  testing::RecordingContainer c;
  c.colors["brand"] = "#123456";
  EXPECT_EQ(c.resolve_color("brand"), "#123456");
  EXPECT_EQ(c.resolve_color("other"), "");
  std::string base = "http://x/";
  EXPECT_EQ(c.import_css("a.css", base), "");
  EXPECT_EQ(c.pt_to_px(72), 96);
  EXPECT_EQ(c.calls, (std::vector<std::string>{"resolve_color brand", "resolve_color other",
                                                "import_css a.css http://x/", "pt_to_px"}));
}

TEST(DocumentContainer, SplitsTextIntoWordsAndSpaces) {
  struct Case {
    std::string text;
    std::string pieces;  // words as written, spaces as "_"
  };
  const Case cases[] = {
      {"", ""},
      {"a  b", "a|_|_|b"},
      {"well-known", "well-|known"},
      {"-x 1-2", "-x|_|1-2"},
      {"a?b ?c", "a?|b|_|?c"},
      {"\xE4\xB8\xAD\xE6\x96\x87x", "\xE4\xB8\xAD|\xE6\x96\x87|x"},
      {"a\tb\nc\rd\fe", "a|_|b|_|c|_|d|_|e"},
      {"a\x01" "b", "a\x01" "b"},
      {"caf\xC3\xA9-bar", "caf\xC3\xA9-|bar"},
      // An ill-formed sequence reads as U+FFFD; a NUL byte ends the text.
      {"a\xFF" "b \xE4\xB8", "a\xEF\xBF\xBD" "b|_|\xEF\xBF\xBD"},
      {std::string("ab\0 c", 5), "ab"},
  };
  for (const Case& c : cases) {
    std::string got;
    document_container::split_text(c.text, [&](std::string_view piece, bool is_space) {
      if (!got.empty()) got += "|";
      got += is_space ? "_" : std::string(piece);
    });
    EXPECT_EQ(got, c.pieces) << c.text;
  }
}

}  // namespace
}  // namespace vellum
