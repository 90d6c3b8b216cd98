/*
 * Checks colour parsing, channel rounding and colour rewriting against expected results. The
 * parsing test compares bytes, so its expectations are rounded and clamped to 0..255, while the
 * rewriting test compares text, where fractions such as 127.5 and channels such as 300 survive.
 * The last test puts a wall-clock limit on one long input, so it also depends on the machine's
 * speed.
 */
#include "css/color.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

namespace zwidget_css {
namespace {

struct Bytes {
  int r, g, b, a;
  friend bool operator==(const Bytes&, const Bytes&) = default;
};
// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// Bytes; without it a failed comparison prints raw memory.
std::ostream& operator<<(std::ostream& os, const Bytes& c) {
  return os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

std::optional<Bytes> bytes(std::string_view text) {
  const auto w = parse_color(text);
  if (!w) return std::nullopt;
  return Bytes{red_of(*w), green_of(*w), blue_of(*w), alpha_of(*w)};
}

TEST(Color, ParseColorReadsEveryAcceptedForm) {
  struct Case {
    const char* text;
    Bytes color;
  };
  // Short hex digits are doubled, so the 8 of #f008 becomes 0x88 = 136. A hue of -240 is the same
  // green as 120, and hsl(240, 100%, 25%) has blue at 0.5 * 255 = 127.5, stored as 128.
  const Case cases[] = {
      {"#F00", {255, 0, 0, 255}},
      {"  red\t", {255, 0, 0, 255}},
      {"#0000ff80", {0, 0, 255, 128}},
      {"#f008", {255, 0, 0, 136}},
      {"#123456", {0x12, 0x34, 0x56, 255}},
      {"rgb(255 0 0 / 50%)", {255, 0, 0, 128}},  // 127.5 rounds up
      {"rgba(300, -5, 0)", {255, 0, 0, 255}},
      {"rgb(100%, 0, 0)", {255, 0, 0, 255}},
      {"rgb(255, x, 0, 0)", {255, 0, 0, 255}},  // x is skipped: 255, 0, 0
      {"RGB(1,2,3)", {1, 2, 3, 255}},
      {"rgba(1,2,3,0.5,9)", {1, 2, 3, 128}},
      {"rgb(1.5, 2.5, 0)", {2, 3, 0, 255}},
      {"hsl(120, 100%, 50%)", {0, 255, 0, 255}},
      {"hsl(-240, 100%, 50%)", {0, 255, 0, 255}},
      {"hsl(120DEG, 100%, 50%)", {0, 255, 0, 255}},
      {"hsla(0, 100%, 50%, 0.5)", {255, 0, 0, 128}},
      {"hsl(0, 50, 50%)", {255, 0, 0, 255}},  // a plain 50 is clamped to 1
      {"hsl(240, 100%, 25%)", {0, 0, 128, 255}},
      {"currentColor", {0, 0, 0, 255}},
      {"Transparent", {0, 0, 0, 0}},
      {"rebeccapurple", {102, 51, 153, 255}},
      {"YellowGreen", {154, 205, 50, 255}},
      {"grey", {128, 128, 128, 255}},
  };
  for (const Case& c : cases) EXPECT_EQ(bytes(c.text), c.color) << c.text;
  for (const char* bad : {"#12345", "#ggg", "", "  ", "rgb(1, 2)", "rgb (1, 2, 3)", "hsl(1turn, 50%, 50%)",
                          "foo(1,2,3)", "(1,2,3)", "rgb(1,2,3", "reds", "#", "#1234567"})
    EXPECT_FALSE(parse_color(bad).has_value()) << bad;
}

TEST(Color, ChannelBytesRoundHalvesUpAndClamp) {
  EXPECT_EQ(channel_byte(127.5), 128);
  EXPECT_EQ(channel_byte(-1), 0);
  // Casting a double that does not fit an integer type is undefined behaviour, so clamping and the
  // NaN test must come before the cast.
  EXPECT_EQ(channel_byte(1e300), 255);
  EXPECT_EQ(channel_byte(std::nan("")), 0);
}

TEST(Color, NormalizeColorsRewritesEveryNotation) {
  struct Case {
    std::string text;
    std::string out;
  };
  // An alpha of 0x88 is 136 / 255 = 0.53333, written with four decimals. A name still matches
  // before a digit or a dot, as in red5 and red.png, but not inside dark-red or redish.
  const Case cases[] = {
      {"1px solid red", "1px solid rgba(255, 0, 0, 1)"},
      {"#f008", "rgba(255, 0, 0, 0.5333)"},
      {"rgb(10%, 0, 0)", "rgba(25.5, 0, 0, 1)"},
      {"rgba(300,0,0,2)", "rgba(300, 0, 0, 2)"},
      {"RGB(1 2 3 / 50%)", "rgba(1, 2, 3, 0.5)"},
      {"dark-red", "dark-red"},
      {"redish", "redish"},
      // hsl() colours become rgba() too, so two of them interpolate in sRGB as browsers do,
      // never around the hue circle.
      {"hsl(0, 100%, 50%)", "rgba(255, 0, 0, 1)"},
      {"hsla(120deg, 100%, 25%, 0.5)", "rgba(0, 127.5, 0, 0.5)"},
      {"HSL(240 100% 50% / 25%)", "rgba(0, 0, 255, 0.25)"},
      {"hsl(1, 2)", "hsl(1, 2)"},
      {"transparent", "rgba(0, 0, 0, 0)"},
      {"#12345 x", "#12345 x"},
      {"rgb(1,2) blue", "rgb(1,2) rgba(0, 0, 255, 1)"},
      {"rgb(1, 2, 3", "rgb(1, 2, 3"},
      {"rgb(rgb(1,2,3)", "rgb(rgba(1, 2, 3, 1)"},  // the outer call reads "rgb(1", 2, 3
      {"rgb(5,6,7), rgb(x 1, 2, 3)", "rgba(5, 6, 7, 1), rgba(1, 2, 3, 1)"},
      {"url(red.png) 'blue'", "url(rgba(255, 0, 0, 1).png) 'rgba(0, 0, 255, 1)'"},
      {"red5", "rgba(255, 0, 0, 1)5"},
  };
  for (const Case& c : cases) EXPECT_EQ(normalize_colors(c.text), c.out) << c.text;
}

TEST(Color, NormalizeColorsIsLinearInNestedCalls) {
  // Every rgb( shares one far ")" and has only two values: reading each call's arguments
  // afresh would be quadratic.
  std::string text;
  for (int i = 0; i < 100000; ++i) text += "rgb( x ";
  text += "1 2) rgb(1 2 3)";
  const auto start = std::chrono::steady_clock::now();
  const std::string out = normalize_colors(text);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The final rgb(1 2 3) is the 10 bytes cut off here; the 100,000 calls before it must come back
  // unchanged.
  EXPECT_EQ(out, text.substr(0, text.size() - 10) + "rgba(1, 2, 3, 1)");
  EXPECT_LT(seconds, 1.0);
}

}  // namespace
}  // namespace zwidget_css
