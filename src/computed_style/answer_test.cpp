/*
 * Checks the texts computed_style answers by building an Element view in memory, changing a few
 * fields and comparing entries of the returned Json. Each test starts from block(), which stands
 * for a plain styled block, so a test sets just the fields its entries depend on. Raw declarations
 * go in through declare(), and at() reads an entry back as text. No document, cascade or layout
 * runs here: laid-out sizes are plain numbers written into content_size and box_edges. The key
 * list is the one input that comes from disk.
 */
#include "computed_style/answer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

#include "computed_style/value_text.h"

namespace zwidget_computed_style {
namespace {

using zwidget_json::Json;
using Animated = std::vector<std::pair<std::string, std::string>>;

// The four parts are the unit code, the keyword index, the number and the is_keyword flag, so a px
// length carries keyword index 0, which goes unread while the flag is false.
Length px_len(float v) { return Length{static_cast<uint32_t>(Units::Px), 0, v, false}; }
// length() answers its caller's fallback for a keyword whatever the index, so the default 0 serves
// for auto, none and normal alike. The index counts where an entry looks it up in a table, as
// flex-basis does with 3 for min-content.
Length keyword_len(uint32_t k = 0) { return Length{static_cast<uint32_t>(Units::None), k, 0, true}; }

// A styled block element as a fresh engine record computes it, with its raw declarations empty.
Element block() {
  Element v;
  v.styled = true;
  v.display = 1;
  v.font_size = 16;
  v.font_weight = 400;
  v.font_family = "serif";
  v.line_height_normal = true;
  v.overflow_wrap = 0;
  v.color = WebColor{0, 0, 0, 255};
  v.background_color = WebColor{0, 0, 0, 0};
  v.width = v.height = keyword_len();
  v.max_width = v.max_height = keyword_len();
  v.flex_basis = keyword_len();
  v.row_gap = v.column_gap = keyword_len();
  v.transform_origin_x = Length{static_cast<uint32_t>(Units::Percent), 0, 50, false};
  v.transform_origin_y = Length{static_cast<uint32_t>(Units::Percent), 0, 50, false};
  // One link with no pointer-events and no quotes text stands for the node itself, with no
  // ancestors to inherit from.
  v.chain.push_back(InheritedRaw{"", true, ""});
  // The names must be in place before declare() is used, since it finds its slot by name; an empty
  // value means nothing was declared.
  for (size_t i = 0; i < kRawProperties.size(); ++i) v.raw[i].name = kRawProperties[i];
  return v;
}

// A name that is not in kRawProperties matches no slot and leaves the element unchanged, so a
// misspelt name shows up as an initial value in the answer.
void declare(Element& v, std::string_view name, std::string value) {
  for (RawDeclaration& r : v.raw)
    if (r.name == name) r.value = std::move(value);
}

// Empty text is a valid answer, for example for border with unequal sides, so a missing key gets a
// text of its own instead of an empty string.
std::string at(const Json& answer, std::string_view key) {
  const Json* v = answer.get(key);
  return v ? std::string(v->as_string()) : "(absent)";
}

// Reads one key per line in file order. A missing file records a failure and gives an empty list,
// which then also fails the caller's size check.
std::vector<std::string> golden_keys() {
  std::ifstream in(ZW_SOURCE_DIR "/testdata/widget_css/computed_style_keys.txt");
  EXPECT_TRUE(in.good()) << "the golden key list is missing";
  std::vector<std::string> keys;
  for (std::string line; std::getline(in, line);) keys.push_back(line);
  return keys;
}

// Both sizes are checked with ASSERT because the loop indexes the two lists up to kAnswerKeys and
// must not start when either is shorter.
TEST(Answer, HasTheGoldenKeysInOrder) {
  const Json answer = computed_style(block(), "", {});
  const std::vector<std::string> keys = golden_keys();
  ASSERT_EQ(keys.size(), kAnswerKeys);
  ASSERT_EQ(answer.size(), kAnswerKeys);
  for (size_t i = 0; i < kAnswerKeys; ++i) EXPECT_EQ(answer.members()[i].key(), keys[i]) << i;
  // A node that is not styled answers the same keys.
  Element text = block();
  text.styled = false;
  EXPECT_EQ(computed_style(text, "", {}).size(), kAnswerKeys);
}

// The first three queries run while v.before is still null, so they show the fallback for an
// absent view, whatever the spelling of the name.
TEST(Answer, MissingPseudoElementsGiveTheFallback) {
  Element v = block();
  const std::string fallback = R"({"content":"none","display":"inline"})";
  EXPECT_EQ(computed_style(v, "::marker", {}).dump(), fallback);
  EXPECT_EQ(computed_style(v, "::before", {}).dump(), fallback);
  EXPECT_EQ(computed_style(v, "::BEFORE", {}).dump(), fallback);
  v.before = std::make_unique<Element>(block());
  v.before->content = "'x'";
  EXPECT_EQ(at(computed_style(v, ":before", {}), "content"), "\"x\"");
  EXPECT_EQ(at(computed_style(v, "::before", {}), "content"), "\"x\"");
  // Empty content reads as none on a pseudo-element that exists, while the node itself answers
  // normal.
  v.before->content = "";
  EXPECT_EQ(at(computed_style(v, "::before", {}), "content"), "none");
  EXPECT_EQ(at(computed_style(v, "", {}), "content"), "normal");
  // The ::before view is still there and styled; an unstyled host alone is enough to bring the
  // fallback back.
  v.styled = false;
  EXPECT_EQ(computed_style(v, "::before", {}).dump(), fallback);
}

TEST(Answer, ZIndexNeedsAPositionAndANonZeroValue) {
  struct Case {
    uint32_t position;
    int32_t z;
    const char* text;
  };
  // Position 0 hides a z of 5, and a z of 0 reads as auto even at position 1, so a z-index of 0
  // cannot be told from auto in the answer. Negative values pass through.
  const Case cases[] = {{0, 5, "auto"}, {1, 5, "5"}, {1, 0, "auto"}, {2, -3, "-3"}};
  for (const Case& c : cases) {
    Element v = block();
    v.position = c.position;
    v.z_index = c.z;
    EXPECT_EQ(at(computed_style(v, "", {}), "z-index"), c.text);
  }
}

// With no box_edges the declared values are all there is: an auto margin becomes 0px and a keyword
// border width 3px, but a border of style 0 has no width even when 4px is declared.
TEST(Answer, BoxEdgesWithoutLayout) {
  Element v = block();
  v.margin = {keyword_len(), px_len(1), px_len(2), px_len(3)};
  v.borders[kTop] = BorderSide{px_len(4), 0, WebColor{}};
  v.borders[kRight] = BorderSide{keyword_len(), 4, WebColor{}};
  const Json a = computed_style(v, "", {});
  EXPECT_EQ(at(a, "margin-top"), "0px");  // auto
  EXPECT_EQ(at(a, "margin"), "0px 1px 2px 3px");
  EXPECT_EQ(at(a, "border-top-width"), "0px");    // style none
  EXPECT_EQ(at(a, "border-right-width"), "3px");  // a keyword width: medium
  EXPECT_EQ(at(a, "width"), "auto");
}

TEST(Answer, BoxEdgesFromLayout) {
  Element v = block();
  // One margin of each kind, in the order top, right, bottom, left. The laid-out margins below are
  // 7, 8, 9 and 96, different from the declared numbers, so the answer shows which source was
  // used.
  v.margin = {px_len(10), Length{static_cast<uint32_t>(Units::Percent), 0, 5, false}, keyword_len(),
              Length{static_cast<uint32_t>(Units::In), 0, 1, false}};
  v.content_size = {100, 50};
  v.box_edges = BoxEdges{{7, 8, 9, 96}, {1, 2, 3, 4}, {1, 1, 1, 1}};
  Json a = computed_style(v, "", {});
  EXPECT_EQ(at(a, "margin-top"), "10px");   // the declared number, not the laid-out 7
  EXPECT_EQ(at(a, "margin-right"), "8px");  // a percentage: laid out
  EXPECT_EQ(at(a, "margin-bottom"), "9px"); // auto: laid out
  EXPECT_EQ(at(a, "margin-left"), "1px");   // 1in: the number that starts its text
  EXPECT_EQ(at(a, "padding"), "1px 2px 3px 4px");
  // No border side is declared in this test, so this 1px can come only from the laid-out border
  // widths.
  EXPECT_EQ(at(a, "border-width"), "1px");
  EXPECT_EQ(at(a, "width"), "100px");
  EXPECT_EQ(at(a, "height"), "50px");
  v.box_sizing = 1;
  a = computed_style(v, "", {});
  // With box_sizing 1 the padding and borders are added to the content size: 100 + 2 + 4 + 1 + 1 =
  // 108 across and 50 + 1 + 3 + 1 + 1 = 56 down.
  EXPECT_EQ(at(a, "width"), "108px");
  EXPECT_EQ(at(a, "height"), "56px");
  // The laid-out size is still set, yet displays 2 and 15 answer auto for the sizes checked here;
  // display 15 is also written as inline.
  v.display = 2;
  EXPECT_EQ(at(computed_style(v, "", {}), "width"), "auto");
  v.display = 15;
  a = computed_style(v, "", {});
  EXPECT_EQ(at(a, "height"), "auto");
  EXPECT_EQ(at(a, "display"), "inline");
}

TEST(Answer, BorderShorthandNeedsFourEqualSides) {
  Element v = block();
  for (BorderSide& s : v.borders) s = BorderSide{px_len(1), 4, WebColor{255, 0, 0, 255}};
  EXPECT_EQ(at(computed_style(v, "", {}), "border"), "1px solid rgb(255, 0, 0)");
  // One differing colour empties the border shorthand, which has no way to name a side.
  // border-color still has an answer: left differs from right, so box_shorthand keeps all four
  // values.
  v.borders[kLeft].color = WebColor{0, 0, 255, 255};
  const Json a = computed_style(v, "", {});
  EXPECT_EQ(at(a, "border"), "");
  EXPECT_EQ(at(a, "border-color"), "rgb(255, 0, 0) rgb(255, 0, 0) rgb(255, 0, 0) rgb(0, 0, 255)");
}

TEST(Answer, RadiiShortenPerCornerAndOverall) {
  Element v = block();
  // The eight lengths are horizontal and vertical pairs per corner, clockwise from the top left:
  // 4/4, 4/2, 4/4, 4/2. A corner with equal halves shortens to one number. The corner texts then
  // go through the four-side rule as "4px", "4px 2px", "4px", "4px 2px", where opposite corners
  // match, which leaves "4px" and "4px 2px" joined as "4px 4px 2px".
  v.radii = {px_len(4), px_len(4), px_len(4), px_len(2), px_len(4), px_len(4), px_len(4), px_len(2)};
  const Json a = computed_style(v, "", {});
  EXPECT_EQ(at(a, "border-top-left-radius"), "4px");
  EXPECT_EQ(at(a, "border-top-right-radius"), "4px 2px");
  EXPECT_EQ(at(a, "border-radius"), "4px 4px 2px");
}

TEST(Answer, FontTextJoinsItsParts) {
  Element v = block();
  v.font_style = 1;
  v.font_weight = 700;
  v.line_height_normal = false;
  v.line_height = 20;
  Json a = computed_style(v, "", {});
  EXPECT_EQ(at(a, "font"), "italic 700 16px / 20px serif");
  EXPECT_EQ(at(a, "font-weight"), "700");
  EXPECT_EQ(at(a, "line-height"), "20px");
  v = block();
  // Parts at their initial value are left out, here the style, the weight 400 and the normal line
  // height; size and family remain.
  EXPECT_EQ(at(computed_style(v, "", {}), "font"), "16px serif");
  // Converting a float that does not fit the integer type, or a NaN, is undefined in C++, so such
  // weights have to be caught before the conversion. They answer 400 and so also drop out of font.
  v.font_weight = 1e20f;  // outside the integer range
  a = computed_style(v, "", {});
  EXPECT_EQ(at(a, "font-weight"), "400");
  EXPECT_EQ(at(a, "font"), "16px serif");
  v.font_weight = std::nanf("");
  EXPECT_EQ(at(computed_style(v, "", {}), "font-weight"), "400");
}

TEST(Answer, TextDecorationLinesAndColour) {
  Element v = block();
  // The lines are bits, 1 for underline, 2 for overline and 4 for line-through, and are written in
  // that order; 1 | 4 gives the first and the last.
  v.text_decoration_line = 1 | 4;
  // A decoration colour of zero alpha is answered as rgb(0, 0, 0), not as rgba(0, 0, 0, 0);
  // block() sets the text colour to that same black.
  v.text_decoration_color = WebColor{0, 0, 0, 0};
  Json a = computed_style(v, "", {});
  EXPECT_EQ(at(a, "text-decoration-line"), "underline line-through");
  EXPECT_EQ(at(a, "text-decoration"), "underline line-through solid rgb(0, 0, 0)");
  v.text_decoration_line = 0;
  EXPECT_EQ(at(computed_style(v, "", {}), "text-decoration-line"), "none");
  v.text_decoration_line = 7;
  EXPECT_EQ(at(computed_style(v, "", {}), "text-decoration-line"), "underline overline line-through");
}

TEST(Answer, BackgroundListsFollowTheImages) {
  Element v = block();
  // The two images set the upper bound for the other lists. Three repeats are cut to two, while a
  // single size stays single and is not repeated. Two x positions with one y position give one
  // pair, "1px 50%".
  v.background_images = {BackgroundImage{1, "a.png", ""}, BackgroundImage{2, "", "linear-gradient"}};
  v.background_sizes = {{keyword_len(1), keyword_len()}};
  v.background_repeat = {3, 1, 2};
  v.background_position_x = {px_len(1), px_len(2)};
  v.background_position_y = {Length{static_cast<uint32_t>(Units::Percent), 0, 50, false}};
  const Json a = computed_style(v, "", {});
  EXPECT_EQ(at(a, "background-image"), "url(\"a.png\"), linear-gradient(...)");
  EXPECT_EQ(at(a, "background-size"), "cover");
  EXPECT_EQ(at(a, "background-repeat"), "no-repeat, repeat-x");
  EXPECT_EQ(at(a, "background-position"), "1px 50%");
  const Json none = computed_style(block(), "", {});
  EXPECT_EQ(at(none, "background-image"), "none");
  EXPECT_EQ(at(none, "background-size"), "auto");
  EXPECT_EQ(at(none, "background-position"), "0% 0%");
  EXPECT_EQ(at(none, "background-repeat"), "repeat");
}

TEST(Answer, TransformsAnswerAsMatrices) {
  Element v = block();
  v.content_size = {200, 80};
  declare(v, "transform", "translate(10px, 50%)");
  Json a = computed_style(v, "", {});
  // With no box edges the percentages refer to the content size: 50% of the height 80 is 40, and
  // the default origin of 50% 50% in 200 by 80 is 100px 40px.
  EXPECT_EQ(at(a, "transform"), "matrix(1, 0, 0, 1, 10, 40)");
  EXPECT_EQ(at(a, "transform-origin"), "100px 40px");
  // An animated value replaces the declaration; one parse_transform refuses is answered as written.
  const Animated animated = {{"transform", "scale(2)"}, {"transform", " rotate(90deg) "}, {"filter", " blur(2px) "}};
  a = computed_style(v, "", animated);
  // Of the two transform pairs the later one counts, so scale(2) leaves no trace. rotate(90deg)
  // has cosine 0 and sine 1, hence 0, 1, -1, 0. The blanks around both animated values are
  // dropped.
  EXPECT_EQ(at(a, "transform"), "matrix(0, 1, -1, 0, 0, 0)");
  EXPECT_EQ(at(a, "filter"), "blur(2px)");
  const Animated refused = {{"transform", "rotatex(10deg)"}};
  EXPECT_EQ(at(computed_style(v, "", refused), "transform"), "rotatex(10deg)");
  // A blank animated value still counts as a value: it trims to empty text and does not fall back
  // to the property's initial value.
  const Animated empty = {{"box-shadow", "  "}};
  EXPECT_EQ(at(computed_style(v, "", empty), "box-shadow"), "");
  EXPECT_EQ(at(computed_style(block(), "", {}), "transform"), "none");
  // With a pseudo text the animated values are ignored.
  v.before = std::make_unique<Element>(block());
  declare(*v.before, "transform", "translate(1px)");
  EXPECT_EQ(at(computed_style(v, "::before", animated), "transform"), "matrix(1, 0, 0, 1, 1, 0)");
  // The reference box is the border box when the edges are known.
  v.box_edges = BoxEdges{{}, {10, 10, 10, 10}, {0, 0, 0, 0}};
  // v still declares translate(10px, 50%). Padding of 10 on each side makes the reference height
  // 80 + 10 + 10 = 100, so 50% is now 50 where it was 40.
  EXPECT_EQ(at(computed_style(v, "", {}), "transform"), "matrix(1, 0, 0, 1, 10, 50)");
}

TEST(Answer, PaintAnswersDeclaredUrlsColoursOrTheResolvedPaint) {
  Element v = block();
  declare(v, "fill", "url(#grad)");
  EXPECT_EQ(at(computed_style(v, "", {}), "fill"), "url(#grad)");
  declare(v, "fill", " #ff000080 ");
  // 0x80 is 128, and 128 / 255 rounds to 0.5, which reads back as 128, so the short alpha is kept.
  EXPECT_EQ(at(computed_style(v, "", {}), "fill"), "rgba(255, 0, 0, 0.5)");
  // Text that is neither a url nor a readable colour gives way to the resolved paint, which is
  // unset at first and so answers none, then becomes the green set below.
  declare(v, "fill", "context-fill");
  EXPECT_EQ(at(computed_style(v, "", {}), "fill"), "none");
  v.fill = WebColor{0, 128, 0, 255};
  EXPECT_EQ(at(computed_style(v, "", {}), "fill"), "rgb(0, 128, 0)");
  const Animated animated = {{"stroke", "blue"}};
  EXPECT_EQ(at(computed_style(v, "", animated), "stroke"), "rgb(0, 0, 255)");
}

TEST(Answer, InheritedRawDeclarations) {
  Element v = block();
  // The chain runs from the node outwards. For pointer-events the first link says inherit and the
  // second has no text, so the walk reaches the third, whose blanks are trimmed. quotes passes
  // over two empty texts in the same way.
  v.chain = {InheritedRaw{"inherit", true, ""}, InheritedRaw{"", false, ""},
             InheritedRaw{" none ", true, "'a' 'b'"}};
  Json a = computed_style(v, "", {});
  EXPECT_EQ(at(a, "pointer-events"), "none");
  EXPECT_EQ(at(a, "quotes"), "'a' 'b'");
  // initial ends the walk at the first link: the third link still holds none and the quote marks,
  // but neither is reached.
  v.chain[0] = InheritedRaw{"initial", true, "initial"};
  a = computed_style(v, "", {});
  EXPECT_EQ(at(a, "pointer-events"), "auto");
  EXPECT_EQ(at(a, "quotes"), "auto");
}

TEST(Answer, SmallEntries) {
  Element v = block();
  v.letter_spacing = 0;
  v.word_spacing = 0;
  v.opacity = 0.12345f;
  v.aspect_ratio = 1.5f;
  // The byte 0xff is not valid UTF-8 and comes back as U+FFFD. The z after it also ends the hex
  // escape; a hex digit there would be read as part of the escape.
  v.list_style_image = "a\xffz.png";
  // The low byte 9 selects flex-start in the alignment table and the flag bit above it adds the
  // prefix.
  v.align_items = 9 | kAlignSafe;
  v.row_gap = px_len(4);
  v.flex_basis = keyword_len(3);
  const Json a = computed_style(v, "", {});
  // Zero letter spacing reads as normal, but zero word spacing stays 0px; the two entries follow
  // different rules.
  EXPECT_EQ(at(a, "letter-spacing"), "normal");
  EXPECT_EQ(at(a, "word-spacing"), "0px");
  EXPECT_EQ(at(a, "opacity"), "0.123");
  EXPECT_EQ(at(a, "aspect-ratio"), "1.5 / 1");
  EXPECT_EQ(at(a, "list-style-image"), "url(\"a\xEF\xBF\xBDz.png\")");
  EXPECT_EQ(at(a, "align-items"), "safe flex-start");
  EXPECT_EQ(at(a, "gap"), "4px normal");
  EXPECT_EQ(at(a, "flex-basis"), "min-content");
  EXPECT_EQ(at(a, "cursor"), "auto");
  EXPECT_EQ(at(a, "touch-action"), "auto");
  EXPECT_EQ(at(a, "unicode-bidi"), "normal");
}

}  // namespace
}  // namespace zwidget_computed_style
