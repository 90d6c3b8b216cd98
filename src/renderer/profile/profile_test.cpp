/*
 * Pins the embedded profile to its exact form: key order, table sizes, tallies of the features and
 * the links between them. A change to the profile therefore has to be matched by the numbers here.
 * The last two tests cover the user-agent sheet, read from two threads and from broken texts.
 */
#include "renderer/profile/profile.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>

#include "json/parse.h"

namespace zwidget_profile {
namespace {

using zwidget_json::Json;

Json profile() {
  // Uses the same depth limit and flag as `read_ua_stylesheet`, so the tests accept the same texts
  // as the program.
  auto parsed = zwidget_json::parse(profile_text(), 128, false);
  EXPECT_TRUE(parsed.ok());
  return parsed.ok() ? std::move(parsed).value() : Json();
}

// The names of an object's members as a list, so comparing two of them checks order as well as
// presence.
std::vector<std::string> keys(const Json& object) {
  std::vector<std::string> k;
  for (const auto& m : object.members()) k.emplace_back(m.key());
  return k;
}

TEST(WidgetProfile, FormOfTheDocument) {
  const std::string_view text = profile_text();
  // Stops the test here on an empty text, since `back` below needs at least one character.
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n');
  EXPECT_EQ(text.find('\n'), text.size() - 1);  // compact: one line
  const Json p = profile();
  EXPECT_EQ(keys(p), (std::vector<std::string>{"$comment", "profile", "frozen", "decisions",
                                                "tables", "features"}));
  EXPECT_EQ(p["profile"].as_number(), 1);
  EXPECT_EQ(p["frozen"].as_string(), "2026-10-17");
  EXPECT_EQ(keys(p["decisions"]),
            (std::vector<std::string>{"D3", "D3a", "D3b", "D4", "D5", "D6", "D8", "D11", "D12a",
                                      "D14", "D17", "D18", "D20", "D21", "D23", "inv1", "inv2",
                                      "inv4", "inv5", "inv6", "P1", "P1-grid", "P1-libs", "P1-ua",
                                      "SDK", "G1", "G2", "R1", "I1", "L1", "L2", "P1-safe-area",
                                      "L3", "P1-profile"}));
}

TEST(WidgetProfile, Tables) {
  const Json p = profile();
  const Json& t = p["tables"];
  EXPECT_EQ(keys(t), (std::vector<std::string>{"html", "svg", "images", "events", "methods",
                                                "properties", "canvas", "css", "uaStylesheet",
                                                "surfaces"}));
  // Tallies the elements by action; a missing key starts at 0. The expected values add up to 131
  // elements.
  std::map<std::string, int> actions;
  for (const auto& m : t["html"]["elements"].members()) ++actions[std::string(m.value.as_string())];
  EXPECT_EQ(actions, (std::map<std::string, int>{{"keep", 75}, {"span", 13}, {"div", 3}, {"drop", 40}}));
  EXPECT_EQ(t["html"]["unknown"].as_string(), "span");
  EXPECT_EQ(t["html"]["attributes"].size(), 20u);
  EXPECT_EQ(t["svg"]["elements"].size(), 20u);
  EXPECT_EQ(t["svg"]["attributes"].size(), 71u);
  EXPECT_EQ(t["images"].size(), 5u);
  EXPECT_EQ(t["events"].size(), 25u);
  EXPECT_EQ(t["canvas"]["methods"].size(), 30u);
  EXPECT_EQ(t["canvas"]["properties"].size(), 14u);
  EXPECT_EQ(t["css"]["properties"].size(), 216u);
  EXPECT_EQ(t["css"]["functions"].size(), 41u);
  EXPECT_EQ(t["css"]["units"].size(), 34u);
  EXPECT_EQ(t["css"]["pseudoClasses"].size(), 20u);
  EXPECT_EQ(keys(t["surfaces"]), (std::vector<std::string>{"message", "profile"}));
  EXPECT_EQ(t["surfaces"]["message"]["height"]["max"].as_number(), 600);
  EXPECT_EQ(t["surfaces"]["profile"]["height"]["max"].as_number(), 4000);
  EXPECT_EQ(t["surfaces"]["profile"]["provisional"].at(0).as_string(), "height.max");
}

TEST(WidgetProfile, Features) {
  const Json p = profile();
  const Json& features = p["features"];
  // An assertion rather than an expectation, because the lookup of entry 283 at the end relies on
  // this size.
  ASSERT_EQ(features.size(), 284u);
  std::map<std::string, int> areas, statuses, optional;
  std::vector<std::string> conditional;
  for (const Json& f : features.items()) {
    ++areas[std::string(f["area"].as_string())];
    ++statuses[std::string(f["status"].as_string())];
    const std::vector<std::string> k = keys(f);
    // Guards the range of five keys taken from `k` next.
    ASSERT_GE(k.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(k.begin(), k.begin() + 5),
              (std::vector<std::string>{"id", "area", "title", "status", "decision"}));
    // Each feature's decision has to name a member of the `decisions` object.
    EXPECT_NE(p["decisions"].get(f["decision"].as_string()), nullptr) << f["id"].as_string();
    // Adds 1 when the key is there and 0 when not, so all three keys appear in the tally even if
    // no feature had one.
    for (const char* key : {"match", "neutralise", "note"}) optional[key] += f.get(key) != nullptr;
    if (f.get("conditional")) conditional.emplace_back(f["id"].as_string());
    // The key `neutralise` is present exactly when the status is "out", which is why both tallies
    // below give 78.
    EXPECT_EQ(f.get("neutralise") != nullptr, f["status"].as_string() == "out") << f["id"].as_string();
  }
  // The areas add up to 284, as do the 206 "in" and 78 "out" features.
  EXPECT_EQ(areas, (std::map<std::string, int>{{"html", 34}, {"svg", 10}, {"css", 76},
                                               {"selector", 13}, {"at-rule", 13}, {"animation", 8},
                                               {"canvas", 21}, {"js", 34}, {"sdk", 20},
                                               {"input", 14}, {"limit", 22}, {"behaviour", 19}}));
  EXPECT_EQ(statuses, (std::map<std::string, int>{{"in", 206}, {"out", 78}}));
  EXPECT_EQ(optional, (std::map<std::string, int>{{"match", 241}, {"neutralise", 78}, {"note", 79}}));
  EXPECT_EQ(conditional, (std::vector<std::string>{"css.filter.blur-brightness-drop-shadow",
                                                    "css.backdrop-filter", "anim.waapi",
                                                    "anim.waapi-css-control"}));
  EXPECT_EQ(features.at(0)["id"].as_string(), "html.el.structure");
  EXPECT_EQ(features.at(283)["id"].as_string(), "behaviour.network-marker");
}

TEST(WidgetProfile, UserAgentSheetIsReadOnceFromAnyThread) {
  const std::string* seen[2] = {nullptr, nullptr};
  // Each thread writes its own slot and the slots are read only after both joins, so no lock is
  // needed.
  std::thread a([&] { seen[0] = &ua_stylesheet(); });
  std::thread b([&] { seen[1] = &ua_stylesheet(); });
  a.join();
  b.join();
  // Equal addresses show that both threads got the one shared string, not two equal copies.
  EXPECT_EQ(seen[0], seen[1]);
  const std::string& sheet = ua_stylesheet();
  // Searching backwards from position 0 can match only at the start, so this is a prefix check.
  EXPECT_EQ(sheet.rfind("@layer zw-ua{:where(html){color:var(--zk-theme-text-color);", 0), 0u);
  EXPECT_EQ(sheet.size(), 3591u);
  EXPECT_EQ(sheet.back(), '}');
}

// An empty text, extra characters after the value and a sheet that is a number all give an empty
// string. A final line feed is only whitespace and does no harm.
TEST(WidgetProfile, ABrokenProfileGivesAnEmptySheet) {
  EXPECT_EQ(read_ua_stylesheet(""), "");
  EXPECT_EQ(read_ua_stylesheet("{\"tables\":{\"uaStylesheet\":\"a\"}} x"), "");
  EXPECT_EQ(read_ua_stylesheet("{\"tables\":{\"uaStylesheet\":1}}"), "");
  EXPECT_EQ(read_ua_stylesheet("{\"tables\":{\"uaStylesheet\":\"a{}\"}}\n"), "a{}");
  // 129 nested arrays are one level past the parser's limit of 128.
  std::string deep = std::string(129, '[') + std::string(129, ']');
  EXPECT_EQ(read_ua_stylesheet(deep), "");
}

}  // namespace
}  // namespace zwidget_profile
