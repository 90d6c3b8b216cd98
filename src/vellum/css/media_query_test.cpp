/*
 * Checks media queries from text to verdict: how a list is split into queries, how one bracketed
 * feature is stored, and what the parsed list answers for a given set of device values. The
 * fixture parses text against one document and evaluates it against a default 800 by 600 screen,
 * which tests copy and alter. Most tests are tables of input and expected result, with the input
 * printed on failure. Later tests cover lists of lists attached to a selector, very deep nesting,
 * and the shared default tokens.
 */
#include "vellum/css/media_query.h"

#include <gtest/gtest.h>

#include <cmath>

#include "vellum/container/testing/recording_container.h"
#include "vellum/css/css_selector.h"

namespace vellum {
namespace {

class MediaQueries : public ::testing::Test {
 protected:
  // names and container come before doc because doc is initialised with their addresses; members
  // are built in this order and destroyed in reverse.
  Names names;
  testing::RecordingContainer container;
  MediaDocument doc{&names, &container, {}, 16};
  // Media type 3 is screen, as the structure table below shows. Width and height are 800 by 600,
  // the device is 1920 by 1080, colour is 8 and the last value is the resolution, 96.
  MediaFeatures screen{3, 800, 600, 1920, 1080, 8, 0, 0, 96};

  MediaQueryList parse(std::string_view text) {
    return media_query::parse_media_query_list_text(text, doc);
  }
  // Parses afresh on each call, so no state carries over between table rows. The same names must
  // serve parsing and checking, since keyword values such as landscape are compared by id.
  bool matches(std::string_view text, const MediaFeatures& f) { return parse(text).check(names, f); }
  bool matches(std::string_view text) { return matches(text, screen); }

  // The single feature test of "(…)": "name op value [op2 value2]", or "general".
  std::string feature(std::string_view text) {
    // Input that gives several queries, several conditions or several items returns a marker text
    // instead of a feature, so a wrong shape shows up as a readable mismatch rather than an
    // out-of-range access.
    const MediaQueryList l = parse(text);
    if (l.queries.size() != 1 || l.queries[0].conditions.size() != 1) return "no condition";
    const MediaCondition& c = l.queries[0].conditions[0];
    if (c.items.size() != 1) return "items";
    const auto* f = std::get_if<MediaFeature>(&c.items[0].term);
    if (!f) return std::holds_alternative<MediaGeneralEnclosed>(c.items[0].term) ? "general" : "condition";
    auto op = [](char16_t o) -> std::string {
      switch (o) {
        case kMediaLessEqual: return "<=";
        case kMediaGreaterEqual: return ">=";
        case kMediaNotEqual: return "!=";
        // The remaining operators are plain ASCII characters such as '=', '<' and '>', so the code
        // unit is its own text.
        default: return std::string(1, static_cast<char>(o));
      }
    };
    char buf[96];
    snprintf(buf, sizeof buf, "%s %s %.7g", f->name.c_str(), op(f->op).c_str(),
             static_cast<double>(f->value));
    std::string out = buf;
    // op2 is zero unless the feature was written as a two-sided range, so a one-sided feature
    // prints only one comparison.
    if (f->op2) {
      snprintf(buf, sizeof buf, " %s %.7g", op(f->op2).c_str(), static_cast<double>(f->value2));
      out += buf;
    }
    return out;
  }
};

// A query that fails to parse becomes "!T1C0", a negated "all" that cannot match, and its
// neighbours in the list survive: "screen, , print" still yields three queries. An unknown type
// such as foo is different: it parses, with type 0. Chained conditions joined by one operator
// count as a single condition, while mixing "and" with "or" at one level fails the query.
TEST_F(MediaQueries, ParsesQueryStructure) {
  struct Case {
    std::string text;
    std::string structure;  // per query: "T<type>", "!" when negated, "C<n>" conditions
  };
  auto describe = [&](const MediaQueryList& l) {
    std::string out;
    for (const MediaQuery& q : l.queries) {
      if (!out.empty()) out += ",";
      out += (q.negated ? "!" : "") + std::string("T") + std::to_string(q.media_type) + "C" +
             std::to_string(q.conditions.size());
    }
    return out;
  };
  const Case cases[] = {
      {"", ""},
      {"   ", ""},
      {"screen, , print", "T3C0,!T1C0,T2C0"},
      {"only screen", "T3C0"},
      {"not print", "!T2C0"},
      {"screen and (min-width: 300px)", "T3C1"},
      {"screen and (min-width: 300px) or (color)", "!T1C0"},
      {"(min-width: 300px) or (color)", "T1C1"},
      {"(color) and (width > 0) or (height > 0)", "!T1C0"},
      {"(color) screen", "!T1C0"},
      {"not (color)", "T1C1"},
      {"not screen and (color)", "!T3C1"},
      {"SCREEN", "T3C0"},
      {"speech", "T11C0"},
      {"foo", "T0C0"},
      {"only", "!T1C0"},
      {"not and", "!T1C0"},
      {"layer", "!T1C0"},
      {"screen and", "!T1C0"},
      {"screen or (color)", "!T1C0"},
      {"foo(bar)", "T1C1"},
      {"(color) and (color) and (color)", "T1C1"},
  };
  for (const Case& c : cases) EXPECT_EQ(describe(parse(c.text)), c.structure) << c.text;
}

TEST_F(MediaQueries, ParsesFeatures) {
  // The keyword is stored as its numeric id, which is known only at run time, so the expected text
  // has to be built here rather than written in the table.
  const StringId landscape = names.id("landscape");
  char landscape_text[32];
  snprintf(landscape_text, sizeof landscape_text, "orientation = %u", landscape);
  struct Case {
    std::string text;
    std::string feature;
  };
  // A single comparison with the value first is turned round, so "500px > width" is stored as
  // width < 500. A two-sided range keeps its operators as written: "400px <= width <= 700px"
  // prints as "width <= 400 <= 700" and means 400 <= width and width <= 700. Both operators must
  // point the same way. Lengths are stored in pixels (20em is 20 * 16 = 320) and resolutions in
  // dots per inch (2dppx is 2 * 96 = 192).
  const Case cases[] = {
      {"(min-width: 20em)", "width >= 320"},
      {"(max-width: 50%)", "general"},
      {"(width: 0)", "width = 0"},
      {"(width: 1in)", "width = 96"},
      {"(width: 10vw)", "width = 0"},
      {"(400px <= width <= 700px)", "width <= 400 <= 700"},
      {"(700px >= width > 400px)", "width >= 700 > 400"},
      {"(400px < width > 700px)", "general"},
      {"(400px = width = 700px)", "general"},
      {"(width < = 500px)", "general"},
      {"(width <= 500px)", "width <= 500"},
      {"(500px > width)", "width < 500"},
      {"(aspect-ratio: 16/9)", "aspect-ratio = 1.777778"},
      {"(min-aspect-ratio: 4/3)", "aspect-ratio >= 1.333333"},
      {"(aspect-ratio: 16 / -9)", "general"},
      {"(orientation: landscape)", landscape_text},
      {"(min-orientation: landscape)", "general"},
      {"(orientation: sideways)", "general"},
      {"(min-resolution: 2dppx)", "resolution >= 192"},
      {"(resolution: 1dpcm)", "resolution = 2.54"},
      {"(max-resolution: infinite)", "resolution <= inf"},
      {"(resolution: 2px)", "general"},
      {"(color: 8.5)", "general"},
      {"(color)", "color != 0"},
      {"(monochrome)", "monochrome != 0"},
      {"(prefers-reduced-motion: reduce)", "general"},
      {"(hover)", "general"},
      {"(infinite < resolution)", "resolution > inf"},
      {"(min-: 1)", "general"},
      {"((color))", "condition"},
      {"()", "general"},
  };
  for (const Case& c : cases) EXPECT_EQ(feature(c.text), c.feature) << c.text;
  // Malformed terms fail the whole query.
  EXPECT_FALSE(matches("(a ] b)"));
  // The failed query is kept as a negated one instead of being dropped; an empty list would match
  // everything.
  EXPECT_EQ(parse("(a ] b)").queries[0].negated, true);
}

TEST_F(MediaQueries, EvaluatesInThreeValuedLogic) {
  MediaFeatures square = screen;
  square.width = square.height = 500;
  MediaFeatures near400 = screen;
  // Slightly off 400 even as a float, so the row expecting "width = 400px" to match shows that
  // equality has a tolerance.
  near400.width = 400.00005f;
  MediaFeatures flat = screen;
  // A zero height makes the aspect ratio undefined as a division; the row using it expects no
  // match even for "> 0".
  flat.height = 0;
  MediaFeatures print = screen;
  print.ty = 2;
  MediaFeatures mono = screen;
  mono.monochrome = 1;
  struct Case {
    std::string text;
    const MediaFeatures* features;
    bool match;
  };
  // An unknown feature such as (hover) is neither true nor false. Negating it leaves it unknown,
  // "or" with a true term gives true, "and" with a true term stays unknown, and a final unknown
  // counts as no match. That is why both "(hover)" and "not (hover)" expect false. A square
  // viewport counts as portrait, and limits are inclusive: 50em is 800, the exact screen width.
  const Case cases[] = {
      {"", &screen, true},
      {"not all", &screen, false},
      {"not print", &screen, true},
      {"not screen", &screen, false},
      {"print", &print, true},
      {"foo", &screen, false},
      {"not foo", &screen, true},
      {"tv", &screen, false},
      {"(hover)", &screen, false},
      {"not (hover)", &screen, false},
      {"(hover) or (width > 0)", &screen, true},
      {"(hover) and (width > 0)", &screen, false},
      {"not screen and (hover)", &screen, false},
      {"(width = 400px)", &near400, true},
      {"(width = 400)", &near400, false},  // a bare number is no length: unknown
      {"(width < 400px)", &near400, false},
      {"(orientation: portrait)", &square, true},
      {"(orientation: landscape)", &screen, true},
      {"(orientation)", &screen, true},
      {"(aspect-ratio > 0)", &flat, false},
      {"(device-aspect-ratio: 16/9)", &screen, true},
      {"(100px < width <= 400px)", &square, false},
      {"(monochrome)", &screen, false},
      {"(monochrome)", &mono, true},
      {"(color: 8)", &screen, true},
      {"screen and (min-width: 20em) and (max-width: 50em)", &screen, true},
      {"print, (min-width: 1000px), screen", &screen, true},
      {"not all and (monochrome)", &screen, true},
  };
  for (const Case& c : cases) EXPECT_EQ(matches(c.text, *c.features), c.match) << c.text;
  MediaFeatures w400 = screen;
  // The two ends of the range: 400 is inside because of "<=", 100 is outside because of "<".
  w400.width = 400;
  EXPECT_TRUE(matches("(100px < width <= 400px)", w400));
  w400.width = 100;
  EXPECT_FALSE(matches("(100px < width <= 400px)", w400));
}

TEST_F(MediaQueries, ListListsTrackWhetherRulesApply) {
  MediaQueryListList ll;
  EXPECT_FALSE(ll.is_used());
  // The return value tells whether the verdict changed, not what it is. A new object starts as not
  // used, so the first call reports a change.
  EXPECT_TRUE(ll.apply_media_features(names, screen));  // no lists: used
  EXPECT_TRUE(ll.is_used());
  // An empty list matches everything, so the verdict stays "used" and no change is reported.
  ll.add(MediaQueryList{});
  EXPECT_FALSE(ll.apply_media_features(names, screen));
  // Each list added must match: the empty one still does, but 800 is below 1000, so the whole
  // turns unused.
  ll.add(parse("(min-width: 1000px)"));
  EXPECT_TRUE(ll.apply_media_features(names, screen));
  EXPECT_FALSE(ll.is_used());
  MediaFeatures wide = screen;
  wide.width = 1200;
  EXPECT_TRUE(ll.apply_media_features(names, wide));
  MediaQueryListList copy = ll;
  EXPECT_TRUE(copy.is_used());

  std::optional<CssSelector> s = CssSelector::parse(names, "a", DocumentMode::NoQuirks);
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->is_media_valid());
  // The selector gets its own copy of ll, which was last applied to the wide screen and so starts
  // out valid; applying the narrow screen then changes only that copy.
  s->media = std::make_shared<MediaQueryListList>(ll);
  EXPECT_TRUE(s->is_media_valid());
  s->media->apply_media_features(names, screen);
  EXPECT_FALSE(s->is_media_valid());
}

TEST_F(MediaQueries, DeepNestingStaysBounded) {
  std::string deep;
  // An even number of negations over a true (color) would cancel out to true, so the expected
  // false cannot come from evaluating the whole nest.
  for (int i = 0; i < 2000; ++i) deep += "(not ";
  deep += "(color)";
  deep += std::string(2000, ')');
  EXPECT_FALSE(matches(deep));  // parses or not, but never crashes
}

}  // namespace
}  // namespace vellum

namespace vellum {
namespace {

// Both parsers hand out a reference to a blank token, so each field has to read as empty or zero.
TEST(DefaultTokens, AreEmptyProcessWideTokens) {
  for (const CssToken* t : {&media_query::default_token(), &css_selector::default_token()}) {
    EXPECT_EQ(t->type, 0);
    EXPECT_TRUE(t->str.empty() && t->repr.empty() && t->value.empty());
    EXPECT_EQ(t->n, 0);
    EXPECT_EQ(t->number_type + t->hash_type, 0);
  }
  // Repeated calls must give the same object, while the two parsers keep separate ones.
  EXPECT_EQ(&media_query::default_token(), &media_query::default_token());
  EXPECT_NE(&media_query::default_token(), &css_selector::default_token());
}

}  // namespace
}  // namespace vellum
