/*
 * Exercises attribute storage on tag elements and what follows from it: the derived id and
 * classes, class-list edits, and the font declarations of SVG elements. Most tests set attributes
 * directly on a loose div and compare the stored text with the derived forms. The last one builds
 * a document from markup and reads the declarations left on the elements.
 */
#include <gtest/gtest.h>

#include "vellum/document/test_host.h"

namespace vellum {
namespace {

using testing::TestEnv;

ElementId div(Document& d, Names& n) {
  ElementId id = d.new_element(ElementKind::div);
  d.set_tag_name(n, id, "div");
  return id;
}

TEST(HtmlTag, SetAttrFoldsNamesAndDerivesClasses) {
  TestEnv t;
  Document d;
  ElementId e = div(d, t.names);
  d.set_attr(t.names, e, "CLASS", "a  b\tc");
  // set_attr folds the name but get_attr compares it as given, so callers must look names up in
  // lower case.
  EXPECT_FALSE(d.get_attr(e, "CLASS"));
  EXPECT_EQ(d.get_attr(e, "class"), "a  b\tc");
  EXPECT_EQ(d.el(e).parts->classes, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(d.el(e).parts->class_ids.size(), 3u);
  d.set_attr(t.names, e, "class", "");
  EXPECT_TRUE(d.el(e).parts->classes.empty());
  // The explicit length 3 carries the NUL into set_attr, which cuts the value there and keeps "x".
  d.set_attr(t.names, e, "title", std::string_view("x\0y", 3));
  EXPECT_EQ(d.get_attr(e, "title"), "x");
  d.set_attr(t.names, e, "id", "");
  EXPECT_EQ(d.el(e).id, kEmptyName);
  ElementId leaf = d.new_text("t", false);
  d.set_attr(t.names, leaf, "class", "a");
  EXPECT_FALSE(d.get_attr(leaf, "class"));
}

TEST(HtmlTag, QuirksFoldsDerivedNamesOnly) {
  struct Case {
    uint8_t quirks;
    std::vector<std::string> classes;
    const char* id;
  };
  // Only quirks value 1 folds; 2 behaves like 0.
  const Case cases[] = {
      {0, {"Foo", "BAR"}, "Main"},
      {1, {"foo", "bar"}, "main"},
      {2, {"Foo", "BAR"}, "Main"},
  };
  for (const Case& c : cases) {
    TestEnv t;
    Document d;
    d.quirks = c.quirks;
    ElementId e = div(d, t.names);
    d.set_attr(t.names, e, "class", "Foo BAR");
    d.set_attr(t.names, e, "id", "Main");
    EXPECT_EQ(d.el(e).parts->classes, c.classes) << int(c.quirks);
    // The attribute keeps its spelling in quirks mode too, since folding works on a copy used for
    // the derived names.
    EXPECT_EQ(d.get_attr(e, "class"), "Foo BAR");
    EXPECT_EQ(*t.names.s(d.el(e).id), c.id);
  }
}

TEST(HtmlTag, SetClass) {
  struct Case {
    const char* start;
    const char* text;
    bool add;
    bool changed;
    const char* attr;
  };
  // Adding skips names already present and repeats within the text, so "b c b" on "a b" appends
  // just c. Removing drops every copy, so "b a b" without b leaves "a". A quoted piece stays
  // whole, quotes included.
  const Case cases[] = {
      {"a b", "b c b", true, true, "a b c"},
      {"a b", "d", false, false, "a b"},
      {"b a b", "b", false, true, "a"},
      {"a", "\"x y\"", true, true, "a \"x y\""},
  };
  for (const Case& c : cases) {
    TestEnv t;
    Document d;
    ElementId e = div(d, t.names);
    d.set_attr(t.names, e, "class", c.start);
    EXPECT_EQ(d.set_class(t.names, e, c.text, c.add), c.changed) << c.text;
    EXPECT_EQ(d.get_attr(e, "class"), c.attr) << c.text;
  }
  TestEnv t;
  Document d;
  EXPECT_FALSE(d.set_class(t.names, d.new_text("x", false), "a", true));
}

TEST(HtmlTag, SetClassStaysLinearOnLongLists) {
  TestEnv t;
  Document d;
  ElementId e = div(d, t.names);
  std::string many;
  for (int i = 0; i < 50000; ++i) many += "c" + std::to_string(i) + " ";
  // The trailing space must not yield an empty class, or the count below would be 50001.
  EXPECT_TRUE(d.set_class(t.names, e, many, true));
  EXPECT_EQ(d.el(e).parts->classes.size(), 50000u);
  // Every name is already present, so nothing changes and the attribute is not rewritten.
  EXPECT_FALSE(d.set_class(t.names, e, many, true));
  EXPECT_TRUE(d.set_class(t.names, e, many, false));
  EXPECT_TRUE(d.el(e).parts->classes.empty());
}

TEST(HtmlTag, SvgFontAttributesBecomeDeclarations) {
  struct Case {
    const char* markup;
    const char* tag;
    std::vector<std::string> values;
  };
  // A font-size of only digits and dots gets px, so 14 becomes 14px while 14pt stays; an empty
  // value is skipped. The text element needs an svg ancestor, and circle is not among the tags
  // that take these attributes.
  const Case cases[] = {
      {"<svg font-size=14></svg>", "svg", {"14px"}},
      {"<svg font-size=1.5></svg>", "svg", {"1.5px"}},
      {"<svg font-size=14pt></svg>", "svg", {"14pt"}},
      {"<svg font-size=''></svg>", "svg", {}},
      {"<svg><text font-family=serif></text></svg>", "text", {"serif"}},
      {"<text font-family=serif></text>", "text", {}},
      {"<svg><circle font-family=serif></circle></svg>", "circle", {}},
      {"<svg><textPath font-style=italic></textPath></svg>", "textpath", {"italic"}},
  };
  for (const Case& c : cases) {
    TestEnv t;
    Document d = Document::build(c.markup, t.env());
    d.finalize_dom(t.env(), d.built_root);
    // Without this flag, a tag missing from the tree would skip every comparison and the case
    // would pass.
    bool seen = false;
    for (ElementId i = 0; i < d.size(); ++i) {
      if (d.get_tag_name(t.names, i) != c.tag) continue;
      seen = true;
      std::vector<std::string> values;
      for (const RawDeclaration& r : d.el(i).parts->declarations)
        values.push_back(std::get<std::string>(r.value));
      EXPECT_EQ(values, c.values) << c.markup;
    }
    EXPECT_TRUE(seen) << c.markup;
  }
}

}  // namespace
}  // namespace vellum
