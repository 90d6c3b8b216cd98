// The Unicode data of the engine against node's (Unicode 17.0), written once to testdata/kallix by
// tools/gen/kallix/generate_testdata.mjs: every fold of both modes, every property name's code
// points and every string of the properties of strings; plus the tables' own counts and form.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "vemla-safe/kallix/fold.h"
#include "vemla-safe/kallix/property.h"

namespace kallix {
namespace {

// Returns the data lines, without blank lines and # comments. The check is an EXPECT because
// ASSERT cannot be used in a function that returns a value; an unreadable file gives an empty
// list, which the callers' size checks catch.
std::vector<std::string> read_lines(const std::string& path) {
  std::ifstream in(path);
  EXPECT_TRUE(in.good()) << "cannot read " << path;
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] != '#') lines.push_back(line);
  }
  return lines;
}

TEST(KallixFold, EveryFoldEqualsTheOracle) {
  std::map<uint32_t, uint32_t> upper, simple;
  for (const std::string& l : read_lines(ZW_SOURCE_DIR "/testdata/kallix/folds.txt")) {
    std::istringstream s(l);
    std::string kind;
    uint32_t a, b;
    // Each row is a mode letter and two hex numbers, the code point and its fold; std::hex stays
    // in force for both.
    s >> kind >> std::hex >> a >> b;
    (kind == "U" ? upper : simple)[a] = b;
  }
  ASSERT_GT(upper.size(), 1000u);
  ASSERT_GT(simple.size(), 1400u);
  // Code points without a row must fold to themselves. This mode stops at 0xFFFF because without
  // the u or v flag a pattern works on single UTF-16 units.
  for (uint32_t u = 0; u <= 0xFFFF; ++u) {
    auto it = upper.find(u);
    ASSERT_EQ(uppercase_fold(u), it == upper.end() ? u : it->second) << std::hex << u;
  }
  for (uint32_t c = 0; c <= 0x10FFFF; ++c) {
    auto it = simple.find(c);
    ASSERT_EQ(simple_fold(c), it == simple.end() ? c : it->second) << std::hex << c;
  }
  // Fold classes hold everything with one fold, and nothing else.
  for (bool unicode : {false, true}) {
    for (uint32_t c = 0; c <= (unicode ? 0x10FFFFu : 0xFFFFu); ++c) {
      FoldClass fc = expand_code_point(c, true, unicode);
      ASSERT_GE(fc.size, 1u);
      ASSERT_LE(fc.size, 4u);
      // Shows that each member belongs to the class; the exact members of chosen classes are
      // pinned in EdgeRows.
      for (uint32_t i = 0; i < fc.size; ++i) ASSERT_EQ(fold(fc.cps[i], unicode), fold(c, unicode)) << std::hex << c;
    }
  }
}

TEST(KallixFold, EdgeRows) {
  struct Fold {
    uint32_t c, simple, upper;
  };
  // Rows where the modes part. 0x17F and 0x212A fold to the ASCII letters s and k in simple mode,
  // but the uppercase mode never takes a non-ASCII character to an ASCII one, so they stay. 0xDF
  // stays in uppercase mode because its full uppercase is two letters. A lone surrogate folds to
  // itself in both.
  const Fold folds[] = {
      {0x41, 0x61, 0x41},    {0x61, 0x61, 0x41},     {0xB5, 0x3BC, 0x39C},   {0x17F, 0x73, 0x17F},
      {0x212A, 0x6B, 0x212A}, {0x1E9E, 0xDF, 0x1E9E}, {0x3C2, 0x3C3, 0x3A3},  {0x1FBE, 0x3B9, 0x399},
      {0x345, 0x3B9, 0x399},  {0x130, 0x130, 0x130},  {0x131, 0x131, 0x131},  {0xFF, 0xFF, 0x178},
      {0xDF, 0xDF, 0xDF},     {0x1F80, 0x1F80, 0x1F80}, {0x1F88, 0x1F80, 0x1F88}, {0xD800, 0xD800, 0xD800},
  };
  for (const Fold& f : folds) {
    EXPECT_EQ(simple_fold(f.c), f.simple) << std::hex << f.c;
    EXPECT_EQ(uppercase_fold(f.c), f.upper) << std::hex << f.c;
  }
  // Comparing as vectors pins the order of the members, ascending, as well as the members
  // themselves.
  auto cls = [](uint32_t c, bool unicode) {
    FoldClass fc = expand_code_point(c, true, unicode);
    return std::vector<uint32_t>(fc.cps, fc.cps + fc.size);
  };
  using V = std::vector<uint32_t>;
  EXPECT_EQ(cls(0x6B, true), (V{0x4B, 0x6B, 0x212A}));
  EXPECT_EQ(cls(0x212A, true), (V{0x4B, 0x6B, 0x212A}));
  EXPECT_EQ(cls(0x73, true), (V{0x53, 0x73, 0x17F}));
  EXPECT_EQ(cls(0xDF, true), (V{0xDF, 0x1E9E}));
  EXPECT_EQ(cls(0x3C3, true), (V{0x3A3, 0x3C2, 0x3C3}));
  // Four members, the largest size the classes may have. Without the unicode flag 0x3F4 drops out
  // below: it is its own uppercase, while 0x3B8 and 0x3D1 both go to 0x398.
  EXPECT_EQ(cls(0x3B8, true), (V{0x398, 0x3B8, 0x3D1, 0x3F4}));
  EXPECT_EQ(cls(0x31, true), (V{0x31}));
  EXPECT_EQ(cls(0x6B, false), (V{0x4B, 0x6B}));
  EXPECT_EQ(cls(0x212A, false), (V{0x212A}));
  EXPECT_EQ(cls(0x73, false), (V{0x53, 0x73}));
  EXPECT_EQ(cls(0x17F, false), (V{0x17F}));
  EXPECT_EQ(cls(0xDF, false), (V{0xDF}));
  EXPECT_EQ(cls(0x1E9E, false), (V{0x1E9E}));
  EXPECT_EQ(cls(0x3B8, false), (V{0x398, 0x3B8, 0x3D1}));
  EXPECT_EQ(cls(0xB5, false), (V{0xB5, 0x39C, 0x3BC}));
  EXPECT_EQ(cls(0xB5, true), (V{0xB5, 0x39C, 0x3BC}));
  EXPECT_EQ(cls(0x1F80, false), (V{0x1F80}));  // full uppercase is two characters
  // With ignore case off the class is the character alone.
  EXPECT_EQ(expand_code_point(0x61, false, true).size, 1u);

  CodePointSet az;
  az.add({'a', 'z'});
  CodePointSet u = az, n = az;
  ASSERT_TRUE(add_icase_code_points(u, true, nullptr));
  ASSERT_TRUE(add_icase_code_points(n, false, nullptr));
  // In unicode mode s brings in 0x17F and k brings in 0x212A; the other mode adds just the
  // capitals.
  EXPECT_EQ(u.intervals(), (std::vector<Interval>{{'A', 'Z'}, {'a', 'z'}, {0x17F, 0x17F}, {0x212A, 0x212A}}));
  EXPECT_EQ(n.intervals(), (std::vector<Interval>{{'A', 'Z'}, {'a', 'z'}}));
  CodePointSet none;
  ASSERT_TRUE(add_icase_code_points(none, true, nullptr));
  EXPECT_TRUE(none.empty());
}

// Splits at the first "=" as a pattern parser would: "sc=Adlm" becomes the kind Script and the
// value "Adlm", and text without "=" is looked up as Lone. An unknown left side gives nullopt.
std::optional<PropertySet> lookup(const std::string& name, bool v = false) {
  size_t eq = name.find('=');
  if (eq == std::string::npos) return unicode_property_from_str(name, PropertyNameKind::Lone, v);
  auto kind = property_name_kind(name.substr(0, eq));
  if (!kind) return std::nullopt;
  return unicode_property_from_str(name.substr(eq + 1), *kind, v);
}

// Reads four row types: L defines a range list under an id, N ties a name to such an id, S opens a
// property of strings and = adds one string to it. L rows must precede the N rows that use them,
// and = rows belong to the latest S.
TEST(KallixProperty, EveryNameEqualsTheOracle) {
  std::map<std::string, std::vector<Interval>> lists;
  std::map<std::string, std::set<std::vector<uint32_t>>> strings;
  size_t names = 0;
  std::string current;
  for (const std::string& l : read_lines(ZW_SOURCE_DIR "/testdata/kallix/properties.txt")) {
    std::istringstream s(l);
    std::string kind, a;
    s >> kind >> a;
    if (kind == "L") {
      std::string r;
      while (s >> r) {
        size_t d = r.find('-');
        lists[a].push_back({static_cast<uint32_t>(std::stoul(r.substr(0, d), nullptr, 16)),
                            static_cast<uint32_t>(std::stoul(r.substr(d + 1), nullptr, 16))});
      }
    } else if (kind == "N") {
      std::string id;
      s >> id;
      auto p = lookup(a);
      ASSERT_TRUE(p.has_value()) << a;
      ASSERT_FALSE(p->is_strings);
      EXPECT_EQ(std::vector<Interval>(p->ranges, p->ranges + p->range_count), lists[id]) << a;
      ++names;
    } else if (kind == "S") {
      current = a;
      // Creates the entry even if no string follows, so the property is still looked up and
      // counted.
      strings[a];
    } else if (kind == "=") {
      // The first code point was already read into `a` with the row type.
      std::vector<uint32_t> str{static_cast<uint32_t>(std::stoul(a, nullptr, 16))};
      while (s >> a) str.push_back(static_cast<uint32_t>(std::stoul(a, nullptr, 16)));
      strings[current].insert(str);
    }
  }
  EXPECT_GT(names, 1700u);
  EXPECT_EQ(strings.size(), 7u);
  for (auto& [name, expected] : strings) {
    auto p = lookup(name, true);
    ASSERT_TRUE(p.has_value() && p->is_strings) << name;
    std::set<std::vector<uint32_t>> got;
    for (size_t i = 0; i < p->string_count; ++i) {
      const uint32_t* d = string_data(p->strings[i]);
      got.insert(std::vector<uint32_t>(d, d + p->strings[i].length));
    }
    // The set drops duplicates, so a smaller size means that the table repeats a string.
    EXPECT_EQ(got.size(), p->string_count) << name << " holds a string twice";
    EXPECT_EQ(got, expected) << name;
    EXPECT_FALSE(lookup(name, false).has_value()) << name << " without v";
  }
}

TEST(KallixProperty, TableCountsAndForm) {
  EXPECT_EQ(tables::kListCount, 367u);
  size_t ranges = 0;
  for (size_t i = 0; i < tables::kListCount; ++i) {
    const tables::RangeList& l = tables::kLists[i];
    ranges += l.count;
    for (uint32_t k = 0; k < l.count; ++k) {
      const Interval& iv = tables::kIntervals[l.offset + k];
      ASSERT_LE(iv.lo, iv.hi);
      ASSERT_LE(iv.hi, kMaxCodePoint);
      // Ranges must be sorted with a gap between them: after 0x41-0x43 the next may start at 0x45
      // at the earliest, as 0x44 would have been merged. PropertySet::to_set hands them to
      // from_sorted in this form.
      if (k > 0) {
        ASSERT_GE(iv.lo, tables::kIntervals[l.offset + k - 1].hi + 2) << "list " << i << " not merged";
      }
    }
  }
  EXPECT_EQ(ranges, 22127u);
  size_t strings = 0;
  for (size_t i = 0; i < tables::kStringListCount; ++i) strings += tables::kStringLists[i].count;
  // Twice the 3953 of RGI_Emoji, which is the union of the other six properties: each string is
  // stored once there and once under its own property.
  EXPECT_EQ(strings, 7906u);
  EXPECT_EQ(lookup("RGI_Emoji", true)->string_count, 3953u);
  struct Count {
    const char* name;
    size_t ranges;
  };
  // Cn and Assigned are complements; one holds the first code point and the other the last, so
  // their counts are equal. Script and Script_Extensions differ both ways: Adlm gains shared
  // characters (3 to 7), while Zyyy loses those that list specific scripts (176 to 161).
  const Count counts[] = {{"Lu", 655},          {"L", 684},          {"LC", 144},         {"Cn", 735},
                          {"Alphabetic", 761},  {"Grapheme_Base", 904}, {"sc=Adlm", 3},    {"scx=Adlm", 7},
                          {"sc=Zyyy", 176},     {"scx=Zyyy", 161},   {"sc=Zinh", 30},     {"scx=Zinh", 28},
                          {"sc=Zzzz", 733},     {"scx=Zzzz", 733},   {"Assigned", 735},   {"Any", 1},
                          {"Regional_Indicator", 1}, {"Changes_When_NFKC_Casefolded", 848}};
  for (const Count& c : counts) EXPECT_EQ(lookup(c.name)->range_count, c.ranges) << c.name;
  // Aliases share storage; loose spellings and Hrkt are refused.
  EXPECT_EQ(lookup("Lu")->ranges, lookup("General_Category=Uppercase_Letter")->ranges);
  // Compares pointers, so equal contents stored twice would fail.
  EXPECT_EQ(lookup("Script=Qaac")->ranges, lookup("sc=Copt")->ranges);
  EXPECT_EQ(lookup("scx=Qaai")->ranges, lookup("Script_Extensions=Inherited")->ranges);
  // Refused for different reasons: wrong case, a value given to a binary property, an empty value,
  // a value of another table, and a property of strings without v.
  for (const char* bad : {"lu", "Gc=Lu", "sc=Hrkt", "sc=Katakana_Or_Hiragana", "ASCII=Y", "", "gc=", "gc=Alpha",
                          "sc=Lu", "RGI_Emoji"}) {
    EXPECT_FALSE(lookup(bad).has_value()) << bad;
  }
  // These lowercase names are exact aliases in the tables, not loose matches.
  for (const char* ok : {"digit", "punct", "cntrl", "Combining_Mark", "gc=digit", "space", "Any", "ASCII"}) {
    EXPECT_TRUE(lookup(ok).has_value()) << ok;
  }
}

}  // namespace
}  // namespace kallix
