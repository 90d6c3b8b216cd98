// Style sheets: selector records and their order, shared blocks, media lists, @import placement
// and bounds, @supports, @layer and dropped rules.

#include "vellum/style/stylesheet.h"

#include <gtest/gtest.h>

#include "vellum/container/testing/recording_container.h"
#include "vellum/css/css_parser.h"
#include "vellum/css/css_tokenizer.h"
#include "vellum/style/property_ids.h"
#include "vellum/style/style.h"
#include "vellum/style/style_test_util.h"
#include "vellum/style/testing/plain_sheet_host.h"

namespace vellum {
namespace {

// The selector records and the host's media lists pile up over a test's sheets, so cases that
// expect orders from 0 swap in a fresh Css first.
class SheetTest : public testing::StyleTest {
 protected:
  testing::RecordingContainer container;
  testing::PlainSheetHost host{names, &container};
  // A value other than the default 0, so that a record can be seen to have taken it from its
  // sheet.
  Css css{1};

  // Appends to what css already holds. The sheet counts as top level, so its leading @import rules
  // are followed.
  void add(std::string_view text) { css.parse_css_stylesheet(text, "", host, nullptr, true); }
  // Each selector as "tag:order", in the order added.
  std::string tags() {
    std::string out;
    for (const auto& s : css.selectors) {
      if (!out.empty()) out += ' ';
      // The number is the position at which the selector was added. Sorting moves the records
      // without renumbering them, so it still tells where each one came from.
      out += *names.s(s->right.tag) + ":" + std::to_string(s->order);
    }
    return out;
  }
  size_t imports() {
    size_t n = 0;
    // Searching backwards from position 0 can only match at the start, so this is a prefix test
    // that adds 0 or 1.
    for (const std::string& c : container.calls) n += c.rfind("import_css", 0) == 0;
    return n;
  }
};

TEST_F(SheetTest, SelectorsShareTheirRulesBlockAndCountOn) {
  add("a, b { color: red }");
  ASSERT_EQ(css.selectors.size(), 2u);
  // Compares the two shared pointers, not the declarations: both records must point at one block.
  EXPECT_EQ(css.selectors[0]->style, css.selectors[1]->style);
  EXPECT_EQ(css.selectors[0]->style->get_property(props::color).describe(), "Color(FF0000FF)");
  EXPECT_EQ(css.selectors[1]->sheet_value, 1u);
  EXPECT_EQ(css.selectors[1]->media, nullptr);
  add("p {}");
  EXPECT_EQ(tags(), "a:0 b:1 p:2");
}

TEST_F(SheetTest, Rules) {
  struct Case {
    const char* sheet;
    const char* tags;
  };
  // An @supports block is entered only if the condition holds and nothing but whitespace follows
  // it. In the case mixing "and" with "or", the run of "and" tests stops before "or", and that
  // leftover drops the block. With "not (foo: bar)", the declaration test stores nothing and gives
  // false, which "not" turns into true.
  const Case cases[] = {
      // An invalid selector list drops the whole rule.
      {"a:unknown-pseudo, b {} c {}", "c:0"},
      // Nested rules inside a block add nothing.
      {"a { color: red; & b { color: blue } }", "a:0"},
      // Unknown at-rules are dropped, their content too.
      {"@font-face { a {} } @page { b {} } @keyframes k { c {} } d {}", "d:0"},
      {"@MEDIA screen { a {} }", "a:0"},
      {"@media {} a {}", "a:0"},
      {"@media screen; a {}", "a:0"},
      // @supports.
      {"@supports (display: flex) { a {} }", "a:0"},
      {"@supports not (foo: bar) { a {} }", "a:0"},
      {"@supports (a: b) and (c: d) or (e: f) { a {} }", ""},
      {"@supports selector(a) { a {} }", ""},
      {"@supports ((display: flex)) { a {} }", "a:0"},
      {"@supports (display: flex; color: red) { a {} }", ""},
      {"@supports (display: flex) and (color: red) { a {} }", "a:0"},
      {"@supports (display: flex) or (foo: bar) { a {} }", "a:0"},
      {"@supports (display: flex) x { a {} }", ""},
      {"@supports (display: bogus) { a {} }", ""},
      {"@supports display: flex { a {} }", ""},
      {"@supports (display: flex);", ""},
      // @layer blocks are entered.
      {"@layer x { a {} } b {}", "a:0 b:1"},
      {"@media screen { @supports (color: red) { @layer { a {} } } }", "a:0"},
  };
  for (const Case& c : cases) {
    Css fresh;
    fresh.parse_css_stylesheet(c.sheet, "", host, nullptr, true);
    std::swap(css, fresh);
    EXPECT_EQ(tags(), c.tags) << c.sheet;
  }
}

TEST_F(SheetTest, LayerFlag) {
  // The layer statement has no block, so it is skipped before the depth is touched.
  add("@layer x { a {} } b {} @layer y;");
  ASSERT_EQ(css.selectors.size(), 2u);
  EXPECT_TRUE(css.selectors[0]->sheet_flag);
  EXPECT_FALSE(css.selectors[1]->sheet_flag);
  EXPECT_EQ(css.layer_depth, 0);
}

TEST_F(SheetTest, NestedMediaLists) {
  add("@media screen { @media print { a {} } b {} } c {}");
  ASSERT_EQ(css.selectors.size(), 3u);
  ASSERT_NE(css.selectors[0]->media, nullptr);
  // An inner block copies the enclosing list and appends its own. The rule for b therefore still
  // sees one list after the print block has extended its copy to two.
  EXPECT_EQ(css.selectors[0]->media->lists.size(), 2u);
  EXPECT_EQ(css.selectors[0]->media->lists[0].queries[0].media_type, 3);  // screen first
  EXPECT_EQ(css.selectors[0]->media->lists[1].queries[0].media_type, 2);
  EXPECT_EQ(css.selectors[1]->media->lists.size(), 1u);
  EXPECT_EQ(css.selectors[2]->media, nullptr);
  // The lists were registered with the host.
  EXPECT_EQ(host.media_lists.size(), 2u);
}

TEST_F(SheetTest, ImportPlacement) {
  container.sheets["x.css"] = "i {}";
  container.sheets["y.css"] = "j {}";
  struct Case {
    const char* sheet;
    const char* tags;
  };
  // What ends the import phase is a style rule with a valid selector list, or an @media, @supports
  // or @layer with a block, even an empty one. Statements without a block, dropped rules and
  // failed imports leave it open. In the last case only the first url is an import; the rest of
  // the prelude is read as its media list.
  const Case cases[] = {
      {"@import url(x.css) screen; p {}", "i:0 p:1"},
      {"p {} @import url(y.css);", "p:0"},
      {"@charset 'utf-8'; @import 'x.css';", "i:0"},
      {"@layer base; @import 'x.css';", "i:0"},
      {"a:unknown-pseudo {} @import 'x.css';", "i:0"},
      {"@media {} @import 'x.css';", ""},
      {"@media screen; @import 'x.css';", "i:0"},
      {"@supports (bogus) {} @import 'x.css';", ""},
      {"@import bogus; @import 'x.css'", "i:0"},
      {"@import 'missing.css'; @import 'x.css'", "i:0"},
      {"@import url(x.css), url(y.css)", "i:0"},
  };
  for (const Case& c : cases) {
    Css fresh;
    fresh.parse_css_stylesheet(c.sheet, "", host, nullptr, true);
    std::swap(css, fresh);
    EXPECT_EQ(tags(), c.tags) << c.sheet;
  }
  // An import's media list holds its condition.
  Css fresh;
  fresh.parse_css_stylesheet("@import url(x.css) screen;", "", host, nullptr, true);
  ASSERT_EQ(fresh.selectors.size(), 1u);
  ASSERT_NE(fresh.selectors[0]->media, nullptr);
  EXPECT_EQ(fresh.selectors[0]->media->lists.size(), 1u);
  // Block content is no whole sheet: @import inside @media is ignored.
  Css inner;
  inner.parse_css_stylesheet("@media screen { @import 'x.css'; a {} }", "", host, nullptr, true);
  EXPECT_EQ(inner.selectors.size(), 1u);
}

TEST_F(SheetTest, ImportChainsAreBounded) {
  // A sheet that imports itself stops after 16 nested imports.
  container.sheets["self.css"] = "@import 'self.css'; a {}";
  container.calls.clear();
  add("@import 'self.css';");
  // The depth is 0 at the first import and 15 at the sixteenth. The next one is refused before the
  // container is asked, so it leaves no call.
  EXPECT_EQ(imports(), 16u);
  EXPECT_EQ(css.selectors.size(), 16u);
  // 4 MiB of imported text per sheet.
  std::string big = "@import 'big.css'; a {}";
  // Padded to exactly 1 MiB, so four copies fill the 4 MiB bound without exceeding it. The fifth
  // has to be fetched before its size is known, which makes five calls but only four selectors.
  big.resize(1 << 20, ' ');
  container.sheets["big.css"] = big;
  container.calls.clear();
  Css fresh;
  fresh.parse_css_stylesheet("@import 'big.css';", "", host, nullptr, true);
  EXPECT_EQ(fresh.selectors.size(), 4u);
  EXPECT_EQ(imports(), 5u);
}

TEST_F(SheetTest, SupportsCandidates) {
  const CssTokens values =
      css_parser::normalize("(a) f((b) [ (c) ])", css_parser::kComponentize);
  std::vector<CssTokens> out;
  stylesheet::supports_candidates(values, out);
  // Square blocks and functions are searched but not listed themselves, which leaves a, b and c.
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(css_tokenizer::get_repr(out[0]), "a");
  EXPECT_EQ(css_tokenizer::get_repr(out[2]), "c");
}

TEST_F(SheetTest, SortBySpecificityThenOrder) {
  add("#x {} a {} .c {} b {}");
  css.sort_selectors();
  // Lowest specificity comes first. The tags a and b tie and keep their order 1 and 3, then the
  // class and the id follow, both printed with the tag *.
  EXPECT_EQ(tags(), "a:1 b:3 *:2 *:0");
}

}  // namespace
}  // namespace vellum
