// Declaration lists: the fast path of add_text and its cache, the slow path, combine and clear.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "vellum/container/testing/recording_container.h"
#include "vellum/style/declaration_cache.h"
#include "vellum/style/property_ids.h"
#include "vellum/style/style_test_util.h"

namespace vellum {
namespace {

using testing::StyleTest;

class DeclarationListTest : public StyleTest {
 protected:
  DeclarationCache cache;

  Style fast(std::string_view text, DocumentContainer* container = nullptr) {
    Style s;
    s.add_text(names, cache, text, "", container);
    return s;
  }
};

TEST_F(DeclarationListTest, SpansSplitAtSemicolonsOutsideBracketsAndQuotes) {
  struct Case {
    const char* text;
    size_t entries;  // cached declarations
  };
  const Case cases[] = {
      {"color: red; ; margin: 0", 2},
      {"--a: url(x;y); --b: 1", 2},
      {"--a: f(x;y); --b: [;]", 2},
      {"content: 'a;b'", 1},
      {"content: \"a;'b\"; color: red", 2},
      {"  color: red  ;\t\n", 1},
      // A vertical tab is no CSS white space: it stays part of the declaration.
      {"--a: 1\v; --b: 2", 2},
      {";;;", 0},
      // Brackets close by kind: a ")" inside "[...]" is an ordinary token.
      {"--a: [ ) ; ]; --b: 1", 2},
      {"--a: url(x;[y); --b: 1", 2},
      {"--a: xurl(x;[y]); --b: 1", 2},
  };
  for (const Case& c : cases) {
    DeclarationCache fresh;
    Style s;
    s.add_text(names, fresh, c.text, "", nullptr);
    EXPECT_EQ(fresh.len(), c.entries) << c.text;
    EXPECT_EQ(s.describe(names), parse(c.text).describe(names)) << c.text;
  }
  EXPECT_EQ(value(fast("content: 'a;b'"), "content"), "Text('a;b')");
}

TEST_F(DeclarationListTest, TextsTheFastPathCannotCutTakeTheSlowPath) {
  const char* texts[] = {
      "color: red /* c */",  "color: r\\65 d", "color: red; a { }", "width: 10px)",
      "content: 'open",      "width: f(10px",  "color: red}",
      // The tokenizer ends a string at a newline; the next quote opens a new one.
      "content: 'a\n'; color: red",
      // "&" starts a nested rule that runs to the end of the text.
      "color: red; & b; margin: 1px",
      // Ill-formed UTF-8: the tokenizer reads "\xC1;" as one character.
      "--a: x\xC1; color: red",
      // A quote inside an unquoted url makes a bad url that runs to the first ")".
      "--a: url(x\"y)\"); color: red",
  };
  for (const char* text : texts) {
    DeclarationCache fresh;
    Style s;
    s.add_text(names, fresh, text, "", nullptr);
    EXPECT_TRUE(fresh.is_empty()) << text;
    EXPECT_EQ(s.describe(names), parse(text).describe(names)) << text;
  }
  EXPECT_EQ(value(fast("color: r\\65 d"), "color"), "Color(FF0000FF)");
  // A base URL makes the slow path too.
  Style s;
  s.add_text(names, cache, "list-style-image: url(a.png)", "http://x/", nullptr);
  EXPECT_TRUE(cache.is_empty());
  EXPECT_EQ(value(s, "list-style-image-baseurl"), "Text(http://x/)");
}

TEST_F(DeclarationListTest, AnimationFlagStopsRawCopiesOnBothPaths) {
  for (bool use_fast : {true, false}) {
    auto run = [&](std::string_view text) { return use_fast ? fast(text) : parse(text); };
    EXPECT_EQ(value(run("-vl-anim: x; transform: none"), "-vl-raw-transform"), "-");
    // Without a colon "-vl-anim" is no declaration, and raw copies go on.
    EXPECT_EQ(value(run("-vl-anim; transform: none"), "-vl-raw-transform"), "TokenList(none)")
        << use_fast;
    EXPECT_EQ(value(run("-vl-anim : 1; transform: none"), "-vl-raw-transform"), "-") << use_fast;
    EXPECT_EQ(value(run("-vl-anim: x; transform: none"), "transform"), "TokenList(none)");
    EXPECT_EQ(value(run("-vl-animation: x; transform: none"), "-vl-raw-transform"),
              "TokenList(none)");
    EXPECT_EQ(value(run("transform: none; -vl-anim: x"), "-vl-raw-transform"), "TokenList(none)");
  }
}

TEST_F(DeclarationListTest, CacheKeysCarryTheFilterPolicy) {
  testing::RecordingContainer filtering;
  filtering.accept_declarations = false;  // refuses everything: policy 1
  testing::RecordingContainer accepting;  // policy 2
  // Refused under the filter...
  EXPECT_EQ(value(fast("display: block", &filtering), "display"), "-");
  // ...but not replayed as refused where everything is accepted, nor the other way round.
  EXPECT_EQ(value(fast("display: block", &accepting), "display"), "Integer(1)");
  EXPECT_EQ(value(fast("display: block", &filtering), "display"), "-");
  EXPECT_EQ(value(fast("display: block"), "display"), "Integer(1)");
  EXPECT_EQ(cache.len(), 3u);
}

TEST_F(DeclarationListTest, CacheBounds) {
  // 511 bytes of text make a key of 512 and are cached; 512 bytes are not.
  const std::string prefix = "--x: ";
  const std::string at_bound = prefix + std::string(511 - prefix.size(), 'a');
  const std::string past_bound = prefix + std::string(512 - prefix.size(), 'a');
  fast(past_bound);
  EXPECT_TRUE(cache.is_empty());
  fast(at_bound);
  EXPECT_EQ(cache.len(), 1u);
  EXPECT_EQ(cache.key_bytes(), 512u);
  // Viewport units are never cached.
  fast("width: 10vw");
  fast("--y: calc(1vmin + 2px)");
  EXPECT_EQ(cache.len(), 1u);
  // A hit gives the same block as the parse.
  EXPECT_EQ(fast(at_bound).describe(names), parse(at_bound).describe(names));
}

// A log of `n` set entries whose values are token lists of `tokens` identifiers each.
SharedEdits token_log(size_t n, size_t tokens) {
  StyleEdits edits;
  for (size_t i = 0; i < n; ++i) {
    StyleEdit& e = edits.emplace_back();
    const CssToken ident = CssToken::with_str(CssTokenType::Ident, "a");
    e.value = ParsedValue::tokens(CssTokens(tokens, ident), false);
  }
  return std::make_shared<const StyleEdits>(std::move(edits));
}

// The key of entry i, 16 bytes: past the string's inline bytes, so every key costs the same.
std::string key_of(size_t i) {
  std::string key = std::to_string(i);
  key.resize(16, '.');
  return key;
}

TEST(DeclarationCache, KeepsWithinItsBudgetAndRefusesWhatCannotFit) {
  DeclarationCache cache;
  const SharedEdits edits = token_log(2, 8);
  const uint64_t one = DeclarationCache::entry_cost(key_of(0), *edits);
  // An entry is charged its node, its key past the inline bytes, its log and the token lists.
  EXPECT_GT(one, DeclarationCache::entry_cost("0", *edits));
  EXPECT_GT(one, 2 * 8 * sizeof(CssToken));
  // Filled to the budget: every insertion that fits is kept...
  const size_t fit = DeclarationCache::kMaxCostBytes / one;
  for (size_t i = 0; i < fit; ++i) cache.insert(key_of(i), edits);
  EXPECT_EQ(cache.len(), fit);
  EXPECT_EQ(cache.cost_bytes(), fit * one);
  // ...and past it the cache never holds more, however many new keys come and are let in.
  size_t kept = 0;
  for (size_t i = fit; i < 40 * fit; ++i) {
    cache.insert(key_of(i), edits);
    ASSERT_LE(cache.cost_bytes(), DeclarationCache::kMaxCostBytes) << i;
    kept += cache.lookup(key_of(i)) != nullptr;
  }
  EXPECT_GE(kept, fit / 2);
  EXPECT_EQ(cache.key_bytes(), 16 * cache.len());
  // An entry that alone would take an eighth of the budget is not kept.
  const SharedEdits huge = token_log(1, cache.max_entry_cost_bytes() / sizeof(CssToken));
  DeclarationCache empty;
  empty.insert("huge", huge);
  EXPECT_EQ(empty.lookup("huge"), nullptr);
  EXPECT_TRUE(empty.is_empty());
  // An equal key keeps the first value.
  empty.insert("next", edits);
  empty.insert("next", std::make_shared<const StyleEdits>(1));
  EXPECT_EQ(empty.lookup("next"), edits);
}

TEST(DeclarationCache, EntriesInUseSurviveTextsSeenOnce) {
  // A cache of ten entries: five a page keeps using, read between every two new texts, and a
  // stream of ten thousand texts seen once.
  const SharedEdits edits = token_log(2, 8);
  DeclarationCache cache(10 * DeclarationCache::entry_cost(key_of(0), *edits));
  for (size_t i = 0; i < 10; ++i) cache.insert(key_of(i), edits);
  size_t kept = 0;
  for (size_t i = 10; i < 10'010; ++i) {
    if (i % 2 == 0) {
      for (size_t hot = 0; hot < 5; ++hot) {
        ASSERT_EQ(cache.lookup(key_of(hot)), edits) << i;
      }
    }
    cache.insert(key_of(i), edits);
    kept += cache.lookup(key_of(i)) != nullptr;
  }
  EXPECT_EQ(cache.len(), 10u);
  // The other five places went on taking new texts, one in kAdmitEvery of them at most.
  EXPECT_GT(kept, 10'000 / DeclarationCache::kAdmitEvery / 8);
  EXPECT_LE(kept, 10'000 / DeclarationCache::kAdmitEvery);
}

TEST(DeclarationCache, APageLargerThanTheBudgetKeepsMostOfItFromOneBuildToTheNext) {
  // Distinct declarations read in the same order build after build, in a cache of ten: emptying
  // the cache when it is full, or evicting its oldest entry, would leave none for the next build.
  const SharedEdits edits = token_log(2, 8);
  struct Case {
    size_t page;
    size_t hits;  // in each build after the first
  };
  const Case cases[] = {{10, 10}, {12, 10}, {40, 10}};
  for (const Case& c : cases) {
    DeclarationCache cache(10 * DeclarationCache::entry_cost(key_of(0), *edits));
    for (int build = 0; build < 8; ++build) {
      size_t hits = 0;
      for (size_t i = 0; i < c.page; ++i) {
        if (cache.lookup(key_of(i)) != nullptr) {
          ++hits;
        } else {
          cache.insert(key_of(i), edits);
        }
      }
      EXPECT_GE(hits, build == 0 ? 0 : c.hits - 1) << c.page << " declarations, build " << build;
    }
  }
}

// The builds a new page of n declarations takes to be fully cached, built again and again in a
// cache that an old page of n fills, as the eviction policy gives them: every kAdmitEvery-th
// newcomer to the full cache meets the clock; the first n meetings take the old page's marks
// (every entry starts marked), and each later one evicts an old declaration for the newcomer. A
// build with k of its declarations missing brings k newcomers. The count includes the build that
// hits them all.
int promised_builds(size_t n) {
  size_t cached = 0, meetings = 0;
  uint32_t newcomers = 0;
  int builds = 0;
  for (; cached < n; ++builds) {
    const size_t missing = n - cached;
    for (size_t k = 0; k < missing; ++k) {
      if (++newcomers < DeclarationCache::kAdmitEvery) continue;
      newcomers = 0;
      if (++meetings > n) ++cached;
    }
  }
  return builds + 1;
}

TEST(DeclarationCache, ANewPageTakesThePlacesOfAnOldOne) {
  // The declarations of one page fill the cache; another page as large is then built again and
  // again until all of its declarations hit, in the number of builds the policy promises, which
  // for pages of up to twenty declarations is within five times kAdmitEvery. (A cache holds at
  // least eight entries: one that alone costs more than an eighth of it is not kept.)
  const SharedEdits edits = token_log(2, 8);
  const int kEvery = static_cast<int>(DeclarationCache::kAdmitEvery);
  for (const size_t page : {size_t{8}, size_t{10}, size_t{20}}) {
    SCOPED_TRACE(std::to_string(page) + " declarations");
    DeclarationCache cache(page * DeclarationCache::entry_cost(key_of(0), *edits));
    for (size_t i = 0; i < page; ++i) cache.insert(key_of(i), edits);
    ASSERT_EQ(cache.len(), page);
    int build = 0;
    for (size_t hits = 0; hits < page && build < 100 * kEvery; ++build) {
      hits = 0;
      for (size_t i = 100; i < 100 + page; ++i) {
        if (cache.lookup(key_of(i)) != nullptr) {
          ++hits;
        } else {
          cache.insert(key_of(i), edits);
        }
      }
    }
    EXPECT_EQ(build, promised_builds(page));
    EXPECT_LE(build, 5 * kEvery);
    for (size_t i = 0; i < page; ++i) EXPECT_EQ(cache.lookup(key_of(i)), nullptr) << i;
    EXPECT_EQ(cache.len(), page);
  }
}

TEST_F(DeclarationListTest, TheSampledValuesAfterTheAnimationFlagAreNeverCached) {
  // The shadow document writes the element's own declarations, then "-vl-anim", then the values
  // running animations sampled for the frame.
  for (int frame = 0; frame < 100; ++frame) {
    const std::string n = std::to_string(frame * 3.6);
    const std::string text = "color: red; -vl-anim: 1; transform: rotate(" + n +
                             "deg); opacity: 0." + std::to_string(frame);
    Style s = fast(text);
    EXPECT_EQ(s.describe(names), parse(text).describe(names)) << text;
  }
  EXPECT_EQ(cache.len(), 2u);  // color: red and the flag
  // The same declarations before the flag are cached as ever.
  fast("transform: rotate(1deg); -vl-anim: 1");
  EXPECT_EQ(cache.len(), 3u);
}

TEST_F(DeclarationListTest, FastAndSlowPathsAgree) {
  const char* texts[] = {
      "color: red; margin: 1px 2px; --a: 1",
      "margin: 1px !important; margin-top: 2px",
      "color: blue !important; color: red",
      "width: var(--w); --w: 10px",
      "background: url(a.png) no-repeat, red",
      "font: 12px/1.5 'A B', serif; border: 1px solid",
      "-vl-anim: 1; opacity: 0.5; transform: rotate(1deg)",
      "COLOR: Red; Margin-Top: 3PX",
  };
  for (const char* text : texts) {
    EXPECT_EQ(fast(text).describe(names), parse(text).describe(names)) << text;
    // A second time from the cache.
    EXPECT_EQ(fast(text).describe(names), parse(text).describe(names)) << text;
  }
}

TEST_F(DeclarationListTest, CombineAppendsInOrder) {
  Style s = parse("width: 1px; height: 2px; top: 3px");  // width, raw, height, raw, top, raw
  Style other;
  other.add_parsed_property(props::margin_top, ParsedValue::length(CssLength(1, CssUnits::Px)));
  other.add_parsed_property(props::color, ParsedValue::color(WebColor{}));
  // margin-top order 1, color order 2.
  Style block;
  for (int i = 0; i < 5; ++i) block.add_parsed_property(props::opacity, ParsedValue::number(1));
  ASSERT_EQ(block.next_order(), 5);
  Style swapped;
  swapped.add_parsed_property(props::color, ParsedValue::color(WebColor{}));
  swapped.add_parsed_property(props::margin_top, ParsedValue::length(CssLength(1, CssUnits::Px)));
  // color (order 1) and margin-top (order 2): margin-top has the lower id and is stored first,
  // but keeps its place after color.
  block.combine(swapped);
  EXPECT_EQ(block.get_property(props::color).order, 6);
  EXPECT_EQ(block.get_property(props::margin_top).order, 7);
  EXPECT_EQ(block.next_order(), 7);
  // An important declaration is not overridden by a normal one from other.
  Style important;
  important.add_parsed_property(props::margin_top, [] {
    ParsedValue v = ParsedValue::length(CssLength(9, CssUnits::Px));
    v.important = true;
    return v;
  }());
  important.combine(other);
  EXPECT_EQ(value(important, "margin-top"), "Length(9.000000{px})");
  EXPECT_EQ(important.next_order(), 3);
}

TEST_F(DeclarationListTest, OrderNumbersOutgrow32Bits) {
  // A block that gets its declarations again and again never runs out of order numbers.
  Style s = parse("color: red");
  for (int i = 0; i < 40; ++i) {
    const Style copy = s;
    s.combine(copy);
  }
  EXPECT_GT(s.next_order(), int64_t{1} << 40);
  s.add_text(names, cache, "color: blue", "", nullptr);
  EXPECT_EQ(value(s, "color"), "Color(0000FFFF)");
  EXPECT_EQ(s.get_property(props::color).order, s.next_order());
}

TEST_F(DeclarationListTest, ClearKeepsTheCounter) {
  Style s = parse("color: red; opacity: 1");
  const int64_t before = s.next_order();
  s.clear();
  EXPECT_TRUE(s.empty());
  s.add_text(names, cache, "color: blue", "", nullptr);
  EXPECT_GT(s.get_property(props::color).order, before);
}

TEST_F(DeclarationListTest, EightThreadsShareOneCache) {
  // Run under the thread sanitizer build: every lookup and insertion locks for one operation.
  std::vector<std::string> texts;
  for (int i = 0; i < 64; ++i)
    texts.push_back("color: red; margin: " + std::to_string(i % 16) + "px; --v" +
                    std::to_string(i % 8) + ": 1");
  const std::string expected = parse(texts[5]).describe(names);
  std::vector<std::thread> threads;
  std::vector<std::string> seen(8);
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 50; ++round)
        for (const std::string& text : texts) {
          Style s;
          s.add_text(names, cache, text, "", nullptr);
          if (&text == &texts[5]) seen[t] = s.describe(names);
        }
    });
  }
  for (std::thread& th : threads) th.join();
  for (const std::string& s : seen) EXPECT_EQ(s, expected);
  EXPECT_LE(cache.len(), 3u + 16u + 8u);
}

}  // namespace
}  // namespace vellum
