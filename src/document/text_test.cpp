/*
 * Checks how text is cut into break points, spacing units and words, how its case is transformed,
 * and how its pieces are measured and fitted into widths. The cutting functions are called
 * directly on byte strings, malformed UTF-8 included. The measuring tests go through a `Bridge`,
 * whose platform records single width requests and batches separately, so they can tell cached,
 * batched and single measurements apart.
 */
#include "document/text.h"

#include <gtest/gtest.h>

#include "document/testing/bridge.h"

namespace zwidget_document {
namespace {

using testing::Bridge;

// Copies the views into owned strings so that they compare with, and print like, the expected
// lists.
std::vector<std::string> strings(const std::vector<std::string_view>& v) {
  return {v.begin(), v.end()};
}

TEST(Text, BreakerPoints) {
  struct Case {
    std::string text;
    std::vector<uint32_t> points;
  };
  // Points are byte offsets, from 0 up to the text's length. A combining mark or a joiner adds no
  // point of its own: "e", its two-byte accent and "x" give 0, 3, 4. A flag is two 4-byte code
  // points, so two flags give 0, 8, 16.
  const Case cases[] = {
      {"", {0}},
      {"ab c", {0, 1, 2, 3, 4}},
      {"e\xCC\x81x", {0, 3, 4}},                                    // e, U+0301, x
      {"\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA", {0, 8, 16}},  // two flags
      {"a\xE2\x80\x8D" "b", {0, 5}},                                // a, U+200D, b
      {"\xE2\x80\x8D", {0, 3}},
      {"a\tb", {0, 1, 2, 3}},                                       // not all printable
      {"\xE2\x82", {0, 1, 2}},                                      // cut short: byte by byte
      {"\x80" "a", {0, 1, 2}},                                      // a stray continuation byte
      {"\xFF\xFE", {0, 1, 2}},
  };
  for (const Case& c : cases) EXPECT_EQ(breaker_points(c.text), c.points) << c.text;
}

TEST(Text, SpacingUnitsAndWords) {
  EXPECT_EQ(strings(spacing_units("ab")), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(strings(spacing_units("e\xCC\x81")), (std::vector<std::string>{"e\xCC\x81"}));
  // The literal is split because a hex escape takes every hex digit after it, and "b" and "c" are
  // hex digits.
  EXPECT_EQ(strings(spacing_units("a\xE2\x80\x8D" "bc")),
            (std::vector<std::string>{"a\xE2\x80\x8D" "b", "c"}));
  EXPECT_TRUE(spacing_units("").empty());
  // A lead byte past the text is capped at what remains.
  EXPECT_EQ(strings(spacing_units("a\xF0")), (std::vector<std::string>{"a", "\xF0"}));
  EXPECT_EQ(strings(spacing_words(" a  b")), (std::vector<std::string>{" ", "a", " ", " ", "b"}));
  // The no-break space, C2 A0, stands as a word of its own, while a C2 followed by another byte
  // stays inside its word.
  EXPECT_EQ(strings(spacing_words("a\xC2\xA0" "b\xC2" "c")),
            (std::vector<std::string>{"a", "\xC2\xA0", "b\xC2" "c"}));
  EXPECT_TRUE(spacing_words("").empty());
}

TEST(Text, TransformText) {
  struct Case {
    std::string in;
    int32_t transform;
    std::string out;
  };
  // Transform 1 raises a letter after a space, but not after a tab or a no-break space. Transform
  // 2 leaves the two bytes of "é" alone, and 4 changes nothing.
  const Case cases[] = {
      {"hello  world\tx", 1, "Hello  World\tx"},
      {"\xC2\xA0" "ab", 1, "\xC2\xA0" "ab"},
      {"aBc\xC3\xA9", 2, "ABC\xC3\xA9"},
      {"AbC", 3, "abc"},
      {"AbC", 4, "AbC"},
  };
  for (const Case& c : cases) {
    std::string s = c.in;
    transform_text(s, c.transform);
    EXPECT_EQ(s, c.out) << c.in;
  }
}

// Every byte 10 wide: a 10-pixel box font.
struct Breaking : ::testing::Test {
  // `b` must stay declared before `font`, whose initialiser uses it.
  Bridge b;
  uint64_t font = b.font(10);
  uint64_t breaker(std::string_view text) { return b.c.create_breaker(text, font); }
};

TEST_F(Breaking, FitsUnitsIntoWidths) {
  const uint64_t h = breaker("abc def");
  // The answer is the offset where the piece ends, not a count: three units fit in 35 here, while
  // the fit below from 2 in 25 ends at 4.
  EXPECT_EQ(b.c.breaker_fit(h, 0, 35), 3u);
  EXPECT_FLOAT_EQ(b.c.breaker_width(h), 10);
  // Below the first unit, and at 0: the first unit is still taken.
  EXPECT_EQ(b.c.breaker_fit(h, 0, 5), 1u);
  EXPECT_EQ(b.c.breaker_fit(h, 0, 0), 1u);
  EXPECT_EQ(b.c.breaker_fit(h, 2, 25), 4u);
  // The whole rest, and a start at the end.
  EXPECT_EQ(b.c.breaker_fit(h, 0, 1000), 7u);
  // At the end there is no unit left to force in, so the start comes back.
  EXPECT_EQ(b.c.breaker_fit(h, 7, 100), 7u);
  // Unknown breakers answer the neutral values.
  EXPECT_EQ(b.c.breaker_fit(99, 3, 100), 3u);
  EXPECT_EQ(b.c.breaker_width(99), 0);
  b.c.release_breaker(h);
  // A released handle acts like an unknown one and returns the start it was given.
  EXPECT_EQ(b.c.breaker_fit(h, 0, 100), 0u);
  EXPECT_EQ(b.c.create_breaker("abc", 42), 0u);
}

TEST_F(Breaking, SharesAPairsBreakerAndDropsTheBreakersOfAGivenBackFont) {
  // Equal words of a page in one font share their breaker.
  const uint64_t h = breaker("abc def");
  EXPECT_EQ(breaker("abc def"), h);
  EXPECT_EQ(b.c.breakers.read()->size(), 1u);
  // The document that held them is dropped: its fonts come back, their breakers go.
  b.c.release_font(font);
  EXPECT_EQ(b.c.breakers.read()->size(), 0u);
  EXPECT_EQ(b.c.breakers.read()->bytes(), 0u);
  EXPECT_EQ(b.c.breaker_fit(h, 0, 1000), 0u);
}

TEST_F(Breaking, PastTheByteBoundTextsStayUnbrokenAndTheLimitIsReportedOnce) {
  // A text of exactly the bound is already refused, and a refusal is handle 0.
  const std::string huge(kMaxBreakerBytes, 'x');
  EXPECT_EQ(breaker(huge), 0u);
  EXPECT_EQ(breaker(huge), 0u);
  EXPECT_EQ(breaker(huge + "y"), 0u);
  EXPECT_EQ(*b.c.diagnostics.read(),
            std::vector<std::string>{
                "breaker limit: 8388608 bytes, texts past it laid out unbroken"});
  // Short texts still get theirs; the limit is not reported again.
  EXPECT_NE(breaker("abc"), 0u);
  EXPECT_EQ(b.c.diagnostics.read()->size(), 1u);
}

// Every unit is one byte of width 10, so a plain loop can give the expected end. The widths
// include one below a unit, exact multiples, which must still fit, and one larger than the whole
// text.
TEST_F(Breaking, FitAgreesWithALinearScan) {
  const std::string text = "the quick brown fox jumps over the lazy dog, again and again";
  const uint64_t h = breaker(text);
  for (size_t start = 0; start < text.size(); start += 3) {
    for (float width : {9.0f, 10.0f, 35.0f, 99.0f, 100.0f, 260.0f, 10000.0f}) {
      // At least one unit is taken. From 0 in 35 the loop goes 1, 2, 3 and stops, as a fourth unit
      // would need 40.
      size_t want = start + 1;
      while (want < text.size() && float(want + 1 - start) * 10 <= width) ++want;
      EXPECT_EQ(b.c.breaker_fit(h, start, width), want) << start << " " << width;
    }
  }
}

TEST_F(Breaking, TheFirstMissBatchesThePendingTexts) {
  b.c.pending_breakable.write()->push_back({font, "xyz"});
  b.c.pending_breakable.write()->push_back({font, "   "});
  b.c.pending_breakable.write()->push_back({42, "unknown font"});
  const uint64_t h = breaker("xy");
  EXPECT_FLOAT_EQ(b.c.breaker_width(h), 10);
  ASSERT_EQ(b.platform->widths_batches.size(), 1u);
  std::vector<std::string> asked;
  for (const auto& e : b.platform->widths_batches[0]) asked.push_back(e.text);
  // The pending texts are asked unit by unit and without repeats: "xy" and "xyz" share "x" and
  // "y", three spaces become one, and the unknown font adds nothing.
  EXPECT_EQ(asked, (std::vector<std::string>{"x", "y", "z", " "}));
  EXPECT_TRUE(b.c.pending_breakable.read()->empty());
  EXPECT_TRUE(b.platform->width_requests.empty());
}

TEST_F(Breaking, MeasurePieceClampsItsRange) {
  const Breaker br = Breaker::make("abc", font);
  // The end 99 is cut to the text's length, leaving "bc"; a start past the end measures 0.
  EXPECT_FLOAT_EQ(b.c.measure_piece(br, 1, 99, false), 20);
  EXPECT_FLOAT_EQ(b.c.measure_piece(br, 5, 2, false), 0);
}

TEST(Asking, BoundsEachFaceToItsCacheRoom) {
  Bridge b;
  const uint64_t f = b.font(10);
  const uint64_t face = b.face(f);
  {
    auto fonts = b.c.fonts.write();
    // Remembers the texts "0" to "4094", which leaves room for a single new one: of the adds
    // below, "two" no longer fits and the second "one" is a repeat.
    for (int i = 0; i < 4095; ++i) fonts->remember(face, std::to_string(i), 1);
  }
  auto fonts = b.c.fonts.write();
  Asking a(*fonts);
  a.add(*fonts, face, "one");
  a.add(*fonts, face, "two");
  a.add(*fonts, face, "one");
  EXPECT_EQ(a.size(), 1u);
  // No face, cached texts and texts over 256 bytes are never asked.
  Asking other(*fonts);
  other.add(*fonts, std::nullopt, "x");
  other.add(*fonts, face, "7");
  other.add(*fonts, face, std::string(300, 'a'));
  EXPECT_EQ(other.size(), 0u);
}

TEST(Asking, SendRemembersWhatWasAnswered) {
  Bridge b;
  const uint64_t f = b.font(10);
  const uint64_t face = b.face(f);
  // The platform answers just the first entry of the batch, so "cd" stays unknown.
  b.platform->widths_answered = 1;
  Asking a(*b.c.fonts.read());
  a.add(*b.c.fonts.read(), face, "ab");
  // A plain literal converts up to its first NUL, so this asks for "cd"; the next call gives a
  // length so that the NUL reaches `add`.
  a.add(*b.c.fonts.read(), face, "cd\0ignored");
  a.add(*b.c.fonts.read(), face, std::string("cd\0x", 4));
  b.c.send_batch(a);
  EXPECT_EQ(b.platform->widths_batches.size(), 1u);
  EXPECT_TRUE(b.c.fonts.read()->cached(face, "ab"));
  EXPECT_FALSE(b.c.fonts.read()->cached(face, "cd"));
  // The unanswered one is asked alone when needed.
  EXPECT_FLOAT_EQ(b.c.text_width("cd", f), 20);
  EXPECT_EQ(b.platform->width_requests.size(), 1u);
}

TEST(Text, A300ByteTextIsMeasuredOnEveryRequest) {
  Bridge b;
  const uint64_t f = b.font(10);
  const std::string text(300, 'q');
  // The text is over the 256 bytes that may be batched or remembered, so being pending does not
  // help it and both calls below ask the platform.
  b.c.pending_breakable.write()->push_back({f, text});
  b.c.text_width(text, f);
  b.c.text_width(text, f);
  EXPECT_EQ(b.platform->width_requests.size(), 2u);
  EXPECT_TRUE(b.platform->widths_batches.empty());
  EXPECT_TRUE(b.c.defers_text_width());
}

}  // namespace
}  // namespace zwidget_document
