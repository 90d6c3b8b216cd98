// Replays the browser's CSSOM answers for generated shorthand declarations
// (testdata/style/shorthands_oracle.json, recorded once by tools/gen/style_shorthands) against
// our expansion. The browser's longhand texts are read back through our own longhand grammars
// ("initial" replaced by the property's initial value from the property table), so a
// difference is a difference of values, not of spelling. Every deviation must be listed, with
// its reason, in testdata/style/shorthands_oracle_expectations.txt, and every listed deviation
// must still occur.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "json/parse.h"
#include "vellum/style/property_table.h"
#include "vellum/style/style_test_util.h"

namespace vellum {
namespace {

// Each record is parsed as one declaration into a Style, and its longhands are compared with
// Styles built by parsing the browser's longhand texts. Differences are keyed by declaration and
// longhand, and the test matches those keys against the expectations in both directions. The text
// of a difference only goes into messages, so a listed deviation may change its values and still
// count as listed.
const std::string kDir = std::string(ZW_SOURCE_DIR) + "/testdata/style/";

// Returns an empty string both for a file that cannot be opened and for an empty one. The caller
// checks the JSON text for this, while an absent expectations file leaves every deviation
// unlisted.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Splits at commas outside parentheses and trims spaces, so "rgb(1, 2, 3), red" gives "rgb(1, 2,
// 3)" and "red". Empty items are kept, which holds positions in step when two lists are zipped;
// even an empty text gives one empty item.
std::vector<std::string> split_list(const std::string& text) {
  std::vector<std::string> out;
  std::string item;
  int depth = 0;
  for (char c : text) {
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if (c == ',' && depth == 0) {
      out.push_back(item);
      item.clear();
      continue;
    }
    item.push_back(c);
  }
  out.push_back(item);
  for (std::string& s : out) {
    while (!s.empty() && s.front() == ' ') s.erase(s.begin());
    while (!s.empty() && s.back() == ' ') s.pop_back();
  }
  return out;
}

class OracleTest : public testing::StyleTest {
 protected:
  // A browser text with "initial" items replaced by the property's initial value.
  std::string resolve_initial(std::string_view property, const std::string& text) {
    const PropertyInfo* info = property_info(names.id(property));
    std::string out;
    for (const std::string& item : split_list(text)) {
      if (!out.empty()) out += ", ";
      // Only a whole item is replaced: "initial, 10px" changes in its first item alone. Without
      // table info the word stays as it is.
      out += item == "initial" && info ? std::string(info->initial) : item;
    }
    return out;
  }

  // The deviations of one record, as "longhand: ours <> browser's" lines; "*" for acceptance.
  std::map<std::string, std::string> deviations(const std::string& shorthand,
                                                 const std::string& declared,
                                                 const zwidget_json::Json& longhands) {
    std::map<std::string, std::string> out;
    const Style ours = parse(shorthand + ": " + declared);
    // Entries under -vl-raw- do not count as acceptance, so a declaration that left only those is
    // taken as refused.
    bool stored = false;
    ours.for_each([&](StringId id, const ParsedValue&) {
      if (!names.s(id)->starts_with("-vl-raw-")) stored = true;
    });
    const bool browser_accepted = !longhands.members().empty();
    // One "*" entry stands for the whole record, because comparing longhands would repeat the same
    // mismatch for each of them. When both sides refuse, the browser map is empty and no deviation
    // results.
    if (stored != browser_accepted) {
      out["*"] = stored ? "accepted <> refused" : "refused <> accepted";
      return out;
    }
    std::map<std::string, std::string> browser;
    for (const auto& m : longhands.members())
      browser[std::string(m.key())] = std::string(m.value.as_string());
    // Pairs of browser longhands that one declaration of ours reads together.
    auto pair = [&](const char* a, const char* b, const char* property,
                    std::initializer_list<const char*> compare) {
      if (!browser.count(a) || !browser.count(b)) return;
      const std::vector<std::string> xs = split_list(resolve_initial(a, browser[a]));
      const std::vector<std::string> ys = split_list(resolve_initial(b, browser[b]));
      std::string text;
      // With "0%, 10px" and "50%, 20%" the text becomes "0% 50%, 10px 20%"; surplus items of the
      // longer list are dropped.
      for (size_t i = 0; i < xs.size() && i < ys.size(); ++i)
        text += (i ? ", " : "") + xs[i] + " " + ys[i];
      const Style theirs = parse(std::string(property) + ": " + text);
      for (const char* c : compare)
        if (value(ours, c) != value(theirs, c))
          out[c] = value(ours, c) + " <> " + value(theirs, c) + " (" + text + ")";
      // Handled pairs leave the map, or the loop below would take up each half again on its own.
      browser.erase(a);
      browser.erase(b);
    };
    pair("background-position-x", "background-position-y", "background-position",
         {"background-position-x", "background-position-y"});
    pair("-webkit-border-horizontal-spacing", "-webkit-border-vertical-spacing",
         "border-spacing", {"-vellum-border-spacing-x", "-vellum-border-spacing-y"});
    for (const auto& [name, text] : browser) {
      // Results are keyed by our name, so an expectation must say font-variant, not
      // font-variant-caps.
      std::string property = name == "font-variant-caps" ? "font-variant" : name;
      const PropertyInfo* info = property_info(names.id(property));
      if (!info) continue;  // a longhand this engine does not have
      const std::string resolved = resolve_initial(property, text);
      const Style theirs = parse(property + ": " + resolved);
      std::vector<std::string> compare = {property};
      // A corner is read back from its -x and -y ids, and expectations must name those.
      if (info->grammar == Grammar::CornerRadius) compare = {property + "-x", property + "-y"};
      for (const std::string& c : compare)
        if (value(ours, c) != value(theirs, c))
          out[c] = value(ours, c) + " <> " + value(theirs, c) + " (" + resolved + ")";
    }
    return out;
  }
};

TEST_F(OracleTest, ShorthandsAgainstTheBrowser) {
  const std::string json = read_file(kDir + "shorthands_oracle.json");
  ASSERT_FALSE(json.empty()) << "missing " << kDir << "shorthands_oracle.json";
  auto parsed = zwidget_json::parse(json, 64, false);
  ASSERT_TRUE(parsed.ok());
  // Expectations: "declaration<TAB>longhand<TAB>reason", one per deviation.
  std::map<std::pair<std::string, std::string>, std::string> expected;
  std::istringstream lines(read_file(kDir + "shorthands_oracle_expectations.txt"));
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#') continue;
    // Without a first tab, a + 1 wraps to 0 and the second search finds nothing either, so the
    // assertion catches the line. Its last condition rejects an empty reason.
    const size_t a = line.find('\t'), b = line.find('\t', a + 1);
    ASSERT_TRUE(a != std::string::npos && b != std::string::npos && b + 1 < line.size())
        << "an expectation without its reason: " << line;
    // The declaration must match the text built below exactly: shorthand, colon, one space, value.
    // A repeated key keeps the last reason.
    expected[{line.substr(0, a), line.substr(a + 1, b - a - 1)}] = line.substr(b + 1);
  }
  std::set<std::pair<std::string, std::string>> seen;
  size_t records = 0, agreeing = 0;
  std::set<std::string> shorthands;
  for (const zwidget_json::Json& r : parsed->get("records")->items()) {
    const std::string shorthand(r.get("shorthand")->as_string());
    const std::string value(r.get("value")->as_string());
    const std::string declaration = shorthand + ": " + value;
    shorthands.insert(shorthand);
    ++records;
    const auto found = deviations(shorthand, value, *r.get("longhands"));
    agreeing += found.empty();
    for (const auto& [longhand, difference] : found) {
      seen.insert({declaration, longhand});
      EXPECT_TRUE(expected.count({declaration, longhand}))
          << "unlisted deviation: " << declaration << "\t" << longhand << "\t" << difference;
    }
  }
  for (const auto& [key, reason] : expected)
    EXPECT_TRUE(seen.count(key)) << "listed deviation no longer occurs: " << key.first << " / "
                                 << key.second;
  // Floors on the data: a record file cut short could otherwise pass with little compared.
  EXPECT_GE(shorthands.size(), 30u);
  EXPECT_GE(records, 190u);
  std::printf("[ shorthands ] %zu declarations of %zu shorthands, %zu agree, %zu deviations listed\n",
              records, shorthands.size(), agreeing, expected.size());
}

}  // namespace
}  // namespace vellum
