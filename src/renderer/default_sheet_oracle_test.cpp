// The engine default sheet against a browser's getComputedStyle on a blank page, recorded once
// for every element the sheet lists (tools/gen/default_sheet_oracle/generate.py,
// testdata/renderer/default_sheet_oracle.json). The engine takes the sheet as its user-agent
// sheet and no author sheet. Every deviation is listed with its reason in
// default_sheet_oracle_expectations.txt.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "json/parse.h"
#include "renderer/master_css.h"
#include "vellum/style/get.h"
#include "vellum/style/testing/styled_document.h"

namespace zwidget_renderer {
namespace {

// Ends in a slash because file names are appended to it directly.
const std::string kSheetOracleDir = std::string(ZW_SOURCE_DIR) + "/testdata/renderer/";

// A file that cannot be opened yields an empty string, not an error, so the caller has to check
// for emptiness.
std::string read_sheet_oracle_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string oracle_number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// Em lengths are resolved against the font size passed in: 0.67em at 32px gives "21.44px". Units
// other than px and em keep their own text, so they agree only with a record spelled the same way.
std::string oracle_length(const vellum::CssLength& l, float font_size) {
  if (l.is_predefined()) return "0px";  // auto margins compute to 0px in getComputedStyle
  switch (l.units()) {
    case vellum::CssUnits::Px: return oracle_number(l.val()) + "px";
    case vellum::CssUnits::Em: return oracle_number(l.val() * font_size) + "px";
    default: return l.to_string();
  }
}

template <typename E>
std::string oracle_keyword(E e) {
  // The enum value is used as an index into the keyword list, so both must keep the same order. A
  // value past the end prints as "#" and its number, which shows up in the failure message.
  const vellum::CssValues list = vellum::css_values::keywords<E>();
  const auto i = static_cast<size_t>(e);
  return i < list.size() ? std::string(list[i]) : "#" + std::to_string(i);
}

// Names are joined in table order whatever the source order was: bits 5 give "underline
// line-through", and 0 gives "none".
std::string decoration_line(uint32_t bits) {
  std::string out;
  const std::pair<uint32_t, const char*> names[] = {
      {1, "underline"}, {2, "overline"}, {4, "line-through"}};
  for (const auto& [bit, name] : names) {
    if (!(bits & bit)) continue;
    if (!out.empty()) out += ' ';
    out += name;
  }
  return out.empty() ? "none" : out;
}

// Our computed value of a property in the form getComputedStyle gives it.
std::string computed_for_oracle(const vellum::CssProperties& p, const std::string& property) {
  // Margins in em depend on the element's own computed font size, so it is read once up front.
  const float fs = p.get_font_size();
  if (property == "display") return oracle_keyword(p.display);
  if (property == "margin-top") return oracle_length(p.margins.top, fs);
  if (property == "margin-right") return oracle_length(p.margins.right, fs);
  if (property == "margin-bottom") return oracle_length(p.margins.bottom, fs);
  if (property == "margin-left") return oracle_length(p.margins.left, fs);
  if (property == "font-size") return oracle_number(fs) + "px";
  if (property == "font-weight")
    return oracle_number(vellum::css_properties::length_number(p.font_weight));
  if (property == "font-style") return oracle_keyword(p.font_style);
  if (property == "text-decoration-line") return decoration_line(p.text_decoration_line);
  if (property == "list-style-type") return oracle_keyword(p.list_style_type);
  if (property == "white-space") return oracle_keyword(p.white_space);
  // A property without a branch above yields this marker, so its record shows up as a deviation
  // instead of being skipped.
  return "<unread property>";
}

// The element whose id attribute is `id`, none when the engine's parse made no such element.
std::optional<vellum::ElementId> element_with_id(const vellum::testing::StyledDocument& page,
                                                 std::string_view id) {
  // Entries without parts are passed over before their attributes are read; the first match in id
  // order wins.
  for (vellum::ElementId e = 0; e < page.doc.size(); ++e)
    if (page.doc.el(e).parts && page.doc.get_attr(e, "id") == id) return e;
  return std::nullopt;
}

// Pixel values within 0.01px (em margins round differently), everything else exactly.
bool oracle_agrees(const std::string& a, const std::string& b) {
  if (a == b) return true;
  char* end_a = nullptr;
  char* end_b = nullptr;
  const double x = std::strtod(a.c_str(), &end_a), y = std::strtod(b.c_str(), &end_b);
  // When strtod consumes nothing, the value is a keyword, and unequal keywords never agree.
  if (end_a == a.c_str() || end_b == b.c_str()) return false;
  // The text after the number must match too: "21.44px" agrees with "21.4333px", but "700" does
  // not agree with "700px".
  return std::string(end_a) == end_b && std::fabs(x - y) <= 0.01;
}

TEST(DefaultSheetOracle, ComputedStylesOfABlankPage) {
  const std::string json = read_sheet_oracle_file(kSheetOracleDir + "default_sheet_oracle.json");
  ASSERT_FALSE(json.empty()) << "missing " << kSheetOracleDir << "default_sheet_oracle.json";
  auto parsed = zwidget_json::parse(json, 64, false);
  ASSERT_TRUE(parsed.ok());
  // Expectations: "element<TAB>property<TAB>reason", one per deviation.
  std::map<std::string, std::string> expected;
  std::istringstream lines(
      read_sheet_oracle_file(kSheetOracleDir + "default_sheet_oracle_expectations.txt"));
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#') continue;
    // On a line without tabs, a is npos and a + 1 wraps to 0; the second search then finds nothing
    // either, and the assertion below reports the line.
    const size_t a = line.find('\t'), b = line.find('\t', a + 1);
    ASSERT_TRUE(a != std::string::npos && b != std::string::npos && b + 1 < line.size())
        << "an expectation without its reason: " << line;
    // The key keeps the tab between element and property, exactly as the record loop builds it.
    expected[line.substr(0, b)] = line.substr(b + 1);
  }
  vellum::testing::StyledDocument page;
  page.load(parsed->get("markup")->as_string(), "", vellum_master_css());
  std::set<std::string> seen;
  size_t records = 0, agreeing = 0;
  for (const zwidget_json::Json& r : parsed->get("records")->items()) {
    const std::string element(r.get("element")->as_string());
    const std::string property(r.get("property")->as_string());
    const std::string theirs(r.get("value")->as_string());
    // The recorded element name doubles as the id attribute to look for in the markup.
    const std::optional<vellum::ElementId> at = element_with_id(page, element);
    const std::string mine =
        at ? computed_for_oracle(page.doc.el(*at).parts->css, property) : "<no element>";
    const std::string key = element + "\t" + property;
    ++records;
    // Expectations are checked both ways: an agreeing record must have none, a deviating one must
    // have its entry.
    if (oracle_agrees(mine, theirs)) {
      ++agreeing;
      EXPECT_EQ(expected.count(key), 0u) << key << " agrees now: drop its expectation";
      continue;
    }
    seen.insert(key);
    EXPECT_EQ(expected.count(key), 1u)
        << element << " " << property << ": ours " << mine << ", browser " << theirs;
  }
  // Catches entries whose element and property match no deviating record, such as a misspelled
  // name.
  for (const auto& [key, reason] : expected)
    EXPECT_EQ(seen.count(key), 1u) << "an expectation no record needs: " << key;
  // Guards against a record list that is empty or cut short, which the loop alone would accept.
  EXPECT_GT(records, 1000u);
  std::printf("%zu of %zu computed values agree with the browser\n", agreeing, records);
}

}  // namespace
}  // namespace zwidget_renderer
