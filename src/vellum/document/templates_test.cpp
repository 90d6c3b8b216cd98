/*
 * Cuts short pieces of markup into holes and segments through
 * Document::create_updatable_from_string and checks the result against the markup. A table of
 * cases covers which values become holes, which stay static and which make the document give up
 * its template; accepted markup must also come back byte for byte from html(). Further tests look
 * at the fields of single holes and at calling build_template again on the same document. Each
 * document is built with its own names and host from TestEnv.
 */
#include <gtest/gtest.h>

#include "vellum/document/test_host.h"

namespace vellum {
namespace {

using testing::TestEnv;

// Holes written as "kind:value" (text, class, style, src, svg:<name>).
std::vector<std::string> holes(const Document& d) {
  // The tests run in the same order as Hole::kind(). What is left at the end is a style hole,
  // whose attribute name serves as its label.
  std::vector<std::string> out;
  for (const Hole& h : d.tmpl.holes) {
    std::string kind = h.text_hole    ? "text"
                       : h.src_hole   ? "src"
                       : h.class_hole ? "class"
                       : !h.attribute.empty() ? "svg:" + h.attribute
                                              : h.name;
    out.push_back(kind + ":" + h.value);
  }
  return out;
}

TEST(Templates, Cases) {
  using V = std::vector<std::string>;
  struct Case {
    const char* markup;
    bool is_template;
    V holes;
  };
  // A text run must be followed by "<", so " there" needs the <br> after it. An unquoted class
  // merely stays static, while an unquoted or missing style value refuses the template. Any "[r"
  // in the markup, even in plain text, keeps the r attributes static.
  const Case cases[] = {
      {"<p>hi</p> there", false, {}},
      {"<p>hi</p> there<br>", true, {"text:hi", "text: there"}},
      {"<p class=a>x</p>", true, {"text:x"}},
      {"<p style=color:red>x</p>", false, {}},
      {"<p style>x</p>", false, {}},
      {"<p class=''>x</p>", true, {"class:", "text:x"}},
      {"<p class='a b' style=\"color:red\">x</p>", true,
       {"class:a b", "style:color:red", "text:x"}},
      {"<title>t</title><style>p{}</style><script>s</script><p>x</p><noscript>n</noscript><br>",
       true, {"text:x"}},
      {"<textarea>\nx</textarea><p>y</p>", true, {"text:y"}},
      {"<textarea>x</textarea><p>y</p>", true, {"text:x", "text:y"}},
      {"<svg width='9'><circle r='5'></circle></svg>", true, {"svg:r:5"}},
      {"<style>circle[r]{}</style><svg><circle r='5'></circle></svg>", true, {}},
      {"<p>[r]</p><svg><circle r='5'></circle></svg>", true, {"text:[r]"}},
      {"<img src='a.png'>", true, {"src:a.png"}},
      {"<p>a &amp; b</p>", true, {"text:a &amp; b"}},
      {"<template><p class='z'>x</p></template><p>y</p>", true, {"text:y"}},
  };
  for (const Case& c : cases) {
    TestEnv t;
    Document d = Document::create_updatable_from_string(c.markup, t.env());
    EXPECT_EQ(d.tmpl.is_template, c.is_template) << c.markup;
    // Refused markup has neither segments nor holes, so the count of holes plus one below would
    // not hold.
    if (!c.is_template) continue;
    EXPECT_EQ(holes(d), c.holes) << c.markup;
    EXPECT_EQ(d.tmpl.segments.size(), d.tmpl.holes.size() + 1);
    EXPECT_EQ(d.tmpl.html(), std::string(c.markup)) << c.markup;
  }
}

TEST(Templates, HoleRecords) {
  TestEnv t;
  Document d = Document::create_updatable_from_string(
      "<img src='a.png'><p class=\"\">x y</p>", t.env());
  ASSERT_TRUE(d.tmpl.is_template);
  ASSERT_EQ(d.tmpl.holes.size(), 3u);
  const Hole& src = d.tmpl.holes[0];
  EXPECT_EQ(src.quote, '\'');
  ASSERT_TRUE(src.element);
  EXPECT_EQ(d.el(*src.element).kind, ElementKind::image);
  const Hole& cls = d.tmpl.holes[1];
  EXPECT_EQ(cls.quote, '"');
  // The quotes belong to the segments around the hole, so a new value can be put in without
  // writing them again.
  EXPECT_TRUE(d.tmpl.segments[1].ends_with("class=\""));
  EXPECT_TRUE(d.tmpl.segments[2].starts_with("\">"));
  const Hole& text = d.tmpl.holes[2];
  // The single text node "x y" became three elements, and its one hole lists them all. The single
  // element field is filled only for attribute holes.
  EXPECT_EQ(text.elements.size(), 3u);
  EXPECT_FALSE(text.element);
  for (size_t i = 0; i < d.tmpl.holes.size(); ++i) {
    // The index maps a parse node to a list because one element can carry several holes, such as
    // class and style.
    const auto& list = d.tmpl.holes_by_node.at(*d.tmpl.holes[i].node);
    EXPECT_NE(std::find(list.begin(), list.end(), i), list.end());
  }
  // Attributes parsed and the root pseudo-class set; no style applied.
  EXPECT_EQ(d.el(*d.built_root).parts->pseudo_classes, std::vector<StringId>{name_ids::root});
  EXPECT_FALSE(d.finalized);
}

TEST(Templates, RebuildStartsOver) {
  TestEnv t;
  Document d = Document::create_updatable_from_string("<p>x</p>", t.env());
  ASSERT_TRUE(d.tmpl.is_template);
  // build_template saves kept_css before it resets the template and puts it back, so the text
  // outlives a rebuild.
  d.tmpl.kept_css = "p{}";
  d.build_template();
  EXPECT_EQ(d.tmpl.holes.size(), 1u);
  EXPECT_EQ(d.tmpl.kept_css, "p{}");
  // Without a parse tree the rebuild stops right after clearing, so the earlier hole is gone too.
  d.parse_tree.reset();
  d.build_template();
  EXPECT_FALSE(d.tmpl.is_template);
  EXPECT_TRUE(d.tmpl.holes.empty());
}

}  // namespace
}  // namespace vellum
