/*
 * Builds documents from small markup strings with Document::build and checks the resulting element
 * tree, its limits and its records. Each test makes a TestEnv, whose host notes the limits and
 * captions reported to it and can refuse tags, and whose names turn the tree's tag ids back into
 * text. Most checks either print the tree in a compact form or scan the element ids from 0 to
 * size(). The last test also runs finalize_dom, which build does not call.
 */
#include <gtest/gtest.h>

#include "vellum/document/test_host.h"

namespace vellum {
namespace {

using testing::TestEnv;

// The tag names of the tag elements below `id`, as "a(b,c)".
std::string shape(const Document& d, const Names& names, ElementId id) {
  std::string out;
  std::vector<std::pair<ElementId, size_t>> stack{{id, 0}};
  out += d.get_tag_name(names, id);
  // An explicit stack replaces recursion: each entry pairs an element with the index of its next
  // child. A child's name is written by its parent's turn, so its own turn adds only the brackets.
  while (!stack.empty()) {
    auto& [e, i] = stack.back();
    const ElementData& el = d.el(e);
    const auto* ch = el.parts ? &el.parts->children : nullptr;
    size_t n = ch ? ch->size() : 0;
    if (i == 0 && n) out += "(";
    if (i < n) {
      ElementId c = (*ch)[i];
      if (i) out += ",";
      // Advance before the push below: push_back may reallocate the stack and leave e and i
      // dangling, and the continue binds them afresh.
      ++i;
      const ElementData& ce = d.el(c);
      out += ce.kind == ElementKind::whitespace ? "_"
             : ce.kind == ElementKind::comment  ? "#" + ce.text
             : ce.kind == ElementKind::text     ? "'" + ce.text + "'"
                                                : d.get_tag_name(names, c);
      stack.push_back({c, 0});
      continue;
    }
    if (n) out += ")";
    stack.pop_back();
  }
  return out;
}

std::string body_shape(TestEnv& t, std::string_view markup) {
  Document d = Document::build(markup, t.env());
  // The html element holds head and then body, so its last child is the body.
  const auto& html = d.el(*d.built_root).parts->children;
  return shape(d, t.names, html.back());
}

TEST(DocumentBuild, TreeShapes) {
  struct Case {
    const char* markup;
    const char* body;
  };
  // Two spaces give two whitespace leaves, the parser supplies the missing tbody, and template
  // content makes no elements.
  const Case cases[] = {
      {"<b>  </b>", "body(b(_,_))"},
      {"<p>hello world</p>", "body(p('hello',_,'world'))"},
      {"<table><tr><td>x</td></tr></table>", "body(table(tbody(tr(td('x')))))"},
      {"<template><p>in</p></template><i>out</i>", "body(i('out'))"},
      {"<Foo-Bar>x</Foo-Bar>", "body(foo-bar('x'))"},
      {"<div><!--c--></div>", "body(div(#c))"},
  };
  for (const Case& c : cases) {
    TestEnv t;
    EXPECT_EQ(body_shape(t, c.markup), c.body) << c.markup;
  }
}

TEST(DocumentBuild, EmptyMarkupGivesHtmlHeadBody) {
  TestEnv t;
  Document d = Document::build("", t.env());
  ASSERT_TRUE(d.built_root);
  EXPECT_EQ(shape(d, t.names, *d.built_root), "html(head,body)");
  EXPECT_EQ(d.el(*d.built_root).kind, ElementKind::generic);
  EXPECT_FALSE(d.limit_hit);
  EXPECT_TRUE(d.parse_tree);
  EXPECT_FALSE(d.building);
}

// Script text is not split at spaces, so it makes one text leaf, and the script element carries
// the same string in its own text.
TEST(DocumentBuild, ScriptTextIsOneLeafCollectedByTheScript) {
  TestEnv t;
  Document d = Document::build("<script>let a = 1; f(a)</script>", t.env());
  size_t scripts = 0, texts = 0;
  for (ElementId i = 0; i < d.size(); ++i) {
    if (d.el(i).kind == ElementKind::script) {
      ++scripts;
      EXPECT_EQ(d.el(i).text, "let a = 1; f(a)");
    }
    if (d.el(i).kind == ElementKind::text) ++texts;
  }
  EXPECT_EQ(scripts, 1u);
  EXPECT_EQ(texts, 1u);
}

TEST(DocumentBuild, UnknownTagIsFoldedAndGeneric) {
  TestEnv t;
  Document d = Document::build("<Foo-Bar></Foo-Bar>", t.env());
  bool found = false;
  for (ElementId i = 0; i < d.size(); ++i)
    if (d.get_tag_name(t.names, i) == "foo-bar") {
      found = true;
      EXPECT_EQ(d.el(i).kind, ElementKind::generic);
    }
  EXPECT_TRUE(found);
}

// Markup of `n` nested divs (so n + 2 tag ancestors for the innermost span: html, body).
std::string nested(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "<div>";
  s += "<span>x</span>";
  return s;
}

TEST(DocumentBuild, DepthLimit) {
  // The span has html, body and the divs as ancestors.
  struct Case {
    int divs;
    bool span_kept;
  };
  // With 125 divs the depth is 127 when the span is visited and it is kept; with 126 it is 128 and
  // the span is dropped with its text.
  for (Case c : {Case{125, true}, Case{126, false}}) {
    TestEnv t;
    Document d = Document::build(nested(c.divs), t.env());
    bool span = false;
    for (ElementId i = 0; i < d.size(); ++i) span |= d.get_tag_name(t.names, i) == "span";
    EXPECT_EQ(span, c.span_kept) << c.divs;
    EXPECT_EQ(d.limit_hit, !c.span_kept);
    EXPECT_EQ(t.host.limits, c.span_kept ? std::vector<std::string>{}
                                         : std::vector<std::string>{"depth"});
    // Each element that is kept adds one to the depth and takes it off when its children are done;
    // a refused one never adds, so the count returns to zero.
    EXPECT_EQ(d.depth, 0);
  }
}

TEST(DocumentBuild, ElementLimit) {
  // html, head, body and 19,997 spans are 20,000 tag elements; the next two are dropped.
  std::string markup;
  for (int i = 0; i < 19999; ++i) markup += "<span></span>";
  TestEnv t;
  Document d = Document::build(markup + "text", t.env());
  EXPECT_EQ(d.element_count, 20000);
  // Each dropped element reports for itself, so two spans over the limit give two entries.
  EXPECT_EQ(t.host.limits, (std::vector<std::string>{"elements", "elements"}));
  EXPECT_TRUE(d.limit_hit);
  // Text leaves do not count: the trailing text is still made.
  std::string text;
  d.get_text(*d.built_root, text);
  EXPECT_EQ(text, "text");
}

TEST(DocumentBuild, LeafCapReportsOnce) {
  TestEnv t;
  std::string markup = "<p>" + std::string(kMaxLeaves + 10, ' ') + "x</p>";
  Document d = Document::build(markup, t.env());
  EXPECT_EQ(d.leaves, kMaxLeaves);
  // The ten or more refused leaves share one report, because the first refusal sets a flag that
  // silences the rest.
  EXPECT_EQ(t.host.limits, (std::vector<std::string>{"elements"}));
  EXPECT_TRUE(d.limit_hit);
}

// A refusal by the host returns before a frame is pushed, so the inner p is never visited and no
// limit is noted.
TEST(DocumentBuild, HostRefusalDropsSubtreeSilently) {
  TestEnv t;
  t.host.refused = {"section"};
  EXPECT_EQ(body_shape(t, "<section><p>x</p></section><i>y</i>"), "body(i('y'))");
  EXPECT_TRUE(t.host.limits.empty());
}

TEST(DocumentBuild, NodeElementsRecordWhatEachNodeMade) {
  TestEnv t;
  Document d = Document::build("<p>a b</p>", t.env());
  const html5::ParseOutput& parse = *d.parse_tree;
  size_t text_nodes = 0;
  for (uint32_t n = 0; n < parse.nodes.size(); ++n) {
    if (parse.nodes[n].node_type == html5::node_type::Text) {
      ++text_nodes;
      // The record is a first id and a count, which works because the leaves of one text node get
      // consecutive ids.
      EXPECT_EQ(d.node_elements[n].size(), 3u);  // "a", " ", "b"
    }
    if (parse.nodes[n].node_type == html5::node_type::Element) {
      EXPECT_EQ(d.node_elements[n].size(), 1u);
    }
  }
  EXPECT_EQ(text_nodes, 1u);
}

TEST(DocumentBuild, AttributesAndNulCuts) {
  TestEnv t;
  Document d = Document::build("<div id=main class='a  b\tc' data-x=1 title=z>x</div>", t.env());
  for (ElementId i = 0; i < d.size(); ++i) {
    if (d.el(i).kind != ElementKind::div) continue;
    EXPECT_EQ(d.get_attr(i, "data-x"), "1");
    EXPECT_EQ(d.el(i).id, t.names.id("main"));
    EXPECT_EQ(d.el(i).parts->classes, (std::vector<std::string>{"a", "b", "c"}));
    const auto& attrs = d.el(i).parts->attributes;
    ASSERT_EQ(attrs.size(), 4u);
    // Attributes are kept sorted by name, not in markup order: class, data-x, id, title.
    EXPECT_EQ(attrs[0].first, "class");
    EXPECT_EQ(attrs[3].first, "title");
  }
}

TEST(DocumentBuild, FinalizeMarksRootAndParsesAttributes) {
  TestEnv t;
  Document d = Document::build("<title>Hi <b>there</b></title><svg font-size=14></svg>", t.env());
  d.finalize_dom(t.env(), d.built_root);
  d.finalize_dom(t.env(), d.built_root);  // the root pseudo-class is not added twice
  EXPECT_EQ(d.el(*d.root).parts->pseudo_classes, std::vector<StringId>{name_ids::root});
  ASSERT_FALSE(t.host.captions.empty());
  // Title content is parsed as text, so the b tags stay in the caption as written.
  EXPECT_EQ(t.host.captions[0], "Hi <b>there</b>");
  for (ElementId i = 0; i < d.size(); ++i) {
    if (d.el(i).kind != ElementKind::svg) continue;
    const auto& q = d.el(i).parts->declarations;
    ASSERT_EQ(q.size(), 2u);  // one per finalisation
    EXPECT_EQ(std::get<std::string>(q[0].value), "14px");
    EXPECT_TRUE(q[0].host_checked);
  }
}

}  // namespace
}  // namespace vellum
