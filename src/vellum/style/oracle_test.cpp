// Computed values against a browser's getComputedStyle, recorded once for single-feature pages
// (tools/gen/style_oracle/generate.py, testdata/style/computed_oracle.json) with the same reset
// sheet on both sides. Lengths agree within 0.01px, colours exactly; every deviation is listed
// with its reason in computed_oracle_expectations.txt.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "json/parse.h"
#include "vellum/style/get.h"
#include "vellum/style/testing/styled_document.h"

namespace vellum {
namespace {

const std::string kDir = std::string(ZW_SOURCE_DIR) + "/testdata/style/";

// A file that can't be opened gives an empty string and no error. The caller asserts on that for
// the JSON; a lost expectations file instead reads as an empty list, so each deviation is then
// reported as unlisted.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}
std::string px(float v) { return number(v) + "px"; }
// A keyword length prints as "def(n)", a form no browser gives, so it can't agree by accident and
// has to be listed as a deviation. Units other than px keep their own text.
std::string px(const CssLength& l) {
  if (l.is_predefined()) return "def(" + std::to_string(l.predef()) + ")";
  if (l.units() != CssUnits::Px) return l.to_string();
  return px(l.val());
}
// An opaque colour has to leave out alpha, since the browser does so and rgb() texts are compared
// exactly. An alpha of 128 prints as 0.501961.
std::string rgb(const WebColor& c) {
  const std::string channels =
      std::to_string(c.red) + ", " + std::to_string(c.green) + ", " + std::to_string(c.blue);
  if (c.alpha == 255) return "rgb(" + channels + ")";
  return "rgba(" + channels + ", " + number(c.alpha / 255.0) + ")";
}
// A value past the end of the keyword list prints as "#" and its number, which shows up as a
// deviation instead of reading out of bounds.
template <typename E>
std::string keyword(E e) {
  const CssValues list = css_values::keywords<E>();
  const auto i = static_cast<size_t>(e);
  return i < list.size() ? std::string(list[i]) : "#" + std::to_string(i);
}

// Our computed value of a property in the form getComputedStyle gives it.
std::string ours(const CssProperties& p, const std::string& property) {
  // The whole map is built on each call, whichever property is asked for. A property newly
  // recorded in the JSON needs a row here. The text decoration colour may still carry the
  // current-colour flag in the record, so it is replaced by the element's colour at this point.
  const std::map<std::string, std::string> values = {
      {"font-size", px(p.get_font_size())},
      {"font-weight", number(css_properties::length_number(p.font_weight))},
      {"line-height", px(p.line_height_px)},
      {"border-left-width", px(p.borders.left.width)},
      {"border-bottom-width", px(p.borders.bottom.width)},
      {"outline-width", px(p.outline_width)},
      {"outline-offset", px(p.outline_offset)},
      {"outline-color", rgb(p.outline_color)},
      {"color", rgb(p.color)},
      {"border-left-color", rgb(p.borders.left.color)},
      {"border-top-color", rgb(p.borders.top.color)},
      {"background-color", rgb(p.background_color)},
      {"text-decoration-color",
       p.text_decoration_color.is_current_color ? rgb(p.color) : rgb(p.text_decoration_color)},
      {"display", keyword(p.display)},
      {"float", keyword(p.float_side)},
      {"margin-left", px(p.margins.left)},
      {"margin-right", px(p.margins.right)},
      {"padding-top", px(p.paddings.top)},
      {"text-indent", px(p.text_indent)},
      {"width", px(p.width)},
      {"height", px(p.height)},
      {"left", px(p.offsets.left)},
      {"letter-spacing", px(p.letter_spacing)},
      {"word-spacing", px(p.word_spacing)},
      {"opacity", number(p.opacity)},
      {"z-index", p.z_index.is_predefined() ? "auto" : std::to_string(p.get_z_index())},
      {"flex-grow", number(p.flex_grow)},
      {"order", std::to_string(p.order)},
      {"row-gap", px(p.row_gap)},
      {"column-gap", px(p.column_gap)},
      {"direction", keyword(p.direction)},
      {"text-align", keyword(p.text_align)},
  };
  auto it = values.find(property);
  // A property without a row yields a text that matches no browser value, so it is reported and
  // not silently skipped.
  return it == values.end() ? "<unread property>" : it->second;
}

// Lengths and numbers within 0.01; colour channels exactly, with alpha within one step of the
// engine's 8-bit alpha; everything else exactly.
bool agree(const std::string& a, const std::string& b) {
  if (a == b) return true;
  if (a.rfind("rgba(", 0) == 0 && b.rfind("rgba(", 0) == 0) {
    int ra, ga, ba, rb, gb, bb;
    double aa, ab;
    if (std::sscanf(a.c_str(), "rgba(%d, %d, %d, %lf)", &ra, &ga, &ba, &aa) != 4 ||
        std::sscanf(b.c_str(), "rgba(%d, %d, %d, %lf)", &rb, &gb, &bb, &ab) != 4)
      return false;
    // The tolerance covers 8-bit alpha: 128/255 is 0.00196 away from a browser's 0.5, below 1/255
    // (about 0.0039).
    return ra == rb && ga == gb && ba == bb && std::fabs(aa - ab) <= 1.0 / 255;
  }
  // The number is split from its suffix and both must fit: "12.004px" agrees with "12px", but
  // "50%" never agrees with "50px". Keywords and rgb() texts don't start with a number, so only
  // the exact comparison above can accept them.
  char* end_a = nullptr;
  char* end_b = nullptr;
  const double x = std::strtod(a.c_str(), &end_a), y = std::strtod(b.c_str(), &end_b);
  if (end_a == a.c_str() || end_b == b.c_str()) return false;
  return std::string(end_a) == end_b && std::fabs(x - y) <= 0.01;
}

// Loads the expectations, styles one document per page family, then compares each recorded value.
// The check runs both ways: a deviation must be listed, and a listed one must still occur.
TEST(StyleOracle, ComputedValuesAgainstTheBrowser) {
  const std::string json = read_file(kDir + "computed_oracle.json");
  ASSERT_FALSE(json.empty()) << "missing " << kDir << "computed_oracle.json";
  auto parsed = zwidget_json::parse(json, 64, false);
  ASSERT_TRUE(parsed.ok());
  // Expectations: "family<TAB>element<TAB>property<TAB>reason", one per deviation.
  std::map<std::string, std::string> expected;
  std::istringstream lines(read_file(kDir + "computed_oracle_expectations.txt"));
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#') continue;
    // If a tab is missing, npos + 1 wraps to 0 and a later search may find an earlier tab again,
    // so all three positions have to be tested before use.
    const size_t a = line.find('\t'), b = line.find('\t', a + 1), c = line.find('\t', b + 1);
    ASSERT_TRUE(a != std::string::npos && b != std::string::npos && c != std::string::npos &&
                c + 1 < line.size())
        << "an expectation without its reason: " << line;
    // The key is everything before the third tab, the same text that is built for a deviating
    // record below. A repeated key keeps the last reason.
    expected[line.substr(0, c)] = line.substr(c + 1);
  }
  const std::string reset(parsed->get("reset")->as_string());
  std::map<std::string, std::unique_ptr<testing::StyledDocument>> pages;
  for (const zwidget_json::Json& p : parsed->get("pages")->items()) {
    auto doc = std::make_unique<testing::StyledDocument>();
    doc->load("<!DOCTYPE html><html><body>" + std::string(p.get("body")->as_string()) +
                  "</body></html>",
              p.get("sheet")->as_string(), reset);
    pages[std::string(p.get("family")->as_string())] = std::move(doc);
  }
  std::set<std::string> seen;
  size_t records = 0, agreeing = 0;
  for (const zwidget_json::Json& r : parsed->get("records")->items()) {
    const std::string family(r.get("family")->as_string());
    const std::string element(r.get("element")->as_string());
    const std::string property(r.get("property")->as_string());
    const std::string theirs(r.get("value")->as_string());
    // A record whose family has no page makes at() throw, which fails the test.
    const testing::StyledDocument& page = *pages.at(family);
    const std::string mine = ours(page.css(element), property);
    ++records;
    if (agree(mine, theirs)) {
      ++agreeing;
      continue;
    }
    const std::string key = family + "\t" + element + "\t" + property;
    seen.insert(key);
    // EXPECT lets the loop go on, so one run reports all unlisted deviations.
    EXPECT_TRUE(expected.count(key))
        << "unlisted deviation: " << key << "\tours " << mine << ", browser " << theirs;
  }
  // An entry also fails here when its record has gone from the JSON, because only deviating
  // records enter the set.
  for (const auto& [key, reason] : expected)
    EXPECT_TRUE(seen.count(key)) << "listed deviation no longer occurs: " << key;
  // Keeps a truncated or empty record list from passing, since the loop would then have little or
  // nothing to compare.
  EXPECT_GE(records, 90u);
  std::printf("[ computed ] %zu values, %zu agree, %zu deviations listed\n", records, agreeing,
              expected.size());
}

}  // namespace
}  // namespace vellum
