/*
 * Builds small documents from markup and checks what their presentational attributes leave behind.
 * One test flattens the declaration queue of a chosen element into strings and compares whole
 * lists, so order, units and extra entries all count. The other looks at the document's pending
 * style sheets after link and style elements. Both finalise the document with the environment it
 * was built with before reading any result.
 */
#include <gtest/gtest.h>

#include "vellum/document/test_host.h"

namespace vellum {
namespace {

using testing::TestEnv;

// The declarations queued on the first element named `tag` after finalisation, as
// "property=value" with token values written as "<number><unit>", "<number>%" or "url(text)".
std::vector<std::string> queued(TestEnv& t, std::string_view markup, std::string_view tag) {
  Document d = Document::build(markup, t.env());
  d.finalize_dom(t.env(), d.built_root);
  for (ElementId i = 0; i < d.size(); ++i) {
    // The first match in index order is taken. The nested-table cases ask for th because td would
    // find the outer cell.
    if (d.get_tag_name(t.names, i) != tag) continue;
    std::vector<std::string> out;
    for (const RawDeclaration& r : d.el(i).parts->declarations) {
      std::string v;
      // A queued value is either plain text, shown as it is, or a token list.
      if (const auto* s = std::get_if<std::string>(&r.value)) {
        v = *s;
      } else {
        // Only the first token is shown, which covers the one-token lists the attribute code
        // queues. An empty list makes at() throw instead of reading out of bounds.
        const CssToken& tok = std::get<CssTokens>(r.value).at(0);
        char num[32];
        // %g drops trailing zeros, so 4 prints as "4", and it keeps six significant digits, so the
        // saturated border 2147483647 appears as 2.14748e+09.
        std::snprintf(num, sizeof num, "%g", tok.n);
        if (tok.type == CssTokenType::Dimension) v = num + tok.str;
        else if (tok.type == CssTokenType::Percentage) v = std::string(num) + "%";
        else if (tok.type == CssTokenType::Url) v = "url(" + tok.str + ")";
      }
      // The suffix makes the host-check flag part of the comparison: bgcolor must carry it and
      // valign must not.
      out.push_back(*t.names.s(r.name) + "=" + v + (r.host_checked ? " !host" : ""));
    }
    return out;
  }
  // Some cases expect an empty list, so a missing tag would pass unnoticed if this did not record
  // a failure.
  ADD_FAILURE() << "no " << tag << " in " << markup;
  return {};
}

// Expected lists follow the order in which the code queues, not the order of the attributes in the
// markup: cellspacing=4 before height=0 still yields height first.
TEST(Presentational, QueuedDeclarations) {
  using V = std::vector<std::string>;
  struct Case {
    const char* markup;
    const char* tag;
    V decls;
  };
  // Close pairs pin the differences between elements: height=0 survives on a row, while width=0
  // disappears on a cell. The font sizes cover both signs, both bounds and numbers too long for 64
  // bits.
  const Case cases[] = {
      {"<table><tr><td width=0>", "td", {}},
      {"<table><tr height=0><td>", "tr", {"height=0px"}},
      {"<table><tr><td width=50%>", "td", {"width=50%"}},
      {"<table><tr><td width=abc>", "td", {}},
      {"<table><tr><td background=a.png>", "td", {"background-image=url(a.png)"}},
      {"<table><tr><td background=\"a');x:y('\">", "td", {"background-image=url(a');x:y(')"}},
      {"<table><tr><td bgcolor=red align=left valign=top>", "td",
       {"background-color=red !host", "text-align=left", "vertical-align=top"}},
      {"<font size=+1>", "font", {"font-size=large"}},
      {"<font size=-1>", "font", {"font-size=small"}},
      {"<font size=+9>", "font", {"font-size=xx-large"}},
      {"<font size=0>", "font", {"font-size=x-small"}},
      {"<font size=x>", "font", {"font-size=x-small"}},
      {"<font size=99999999999999999999>", "font", {"font-size=xx-large"}},
      {"<font size=-99999999999999999999>", "font", {"font-size=x-small"}},
      {"<font color=blue face=serif>", "font", {"color=blue !host", "font-family=serif"}},
      {"<table border>", "table", {"border-width=1px", "border-style=outset"}},
      {"<table border=-2>", "table", {"border-width=1px", "border-style=outset"}},
      {"<table border=3>", "table", {"border-width=3px", "border-style=outset"}},
      {"<table border=99999999999>", "table",
       {"border-width=2.14748e+09px", "border-style=outset"}},
      // The cells of a table with a border that is not 0 get a 1 px inset border (a nested
      // table's cells follow their own table).
      {"<table border=2><tr><td>", "td", {"border-width=1px", "border-style=inset"}},
      {"<table border><tr><td>", "td", {"border-width=1px", "border-style=inset"}},
      {"<table border=0><tr><td>", "td", {}},
      {"<table><tr><td>", "td", {}},
      {"<table border=1><tr><td><table><tr><th>", "th", {}},
      {"<table border=0><tr><td><table border=4><tr><th>", "th",
       {"border-width=1px", "border-style=inset"}},
      {"<table cellspacing=-1>", "table", {}},
      {"<table cellspacing=4 width=0 height=0>", "table", {"height=0px", "border-spacing=4px"}},
      // Columns and column groups take their width attribute as the browser does.
      {"<table><col width=90><tr><td>", "col", {"width=90px"}},
      {"<table><colgroup width=20%><col><tr><td>", "colgroup", {"width=20%"}},
      {"<table><col width=0><tr><td>", "col", {}},
      {"<div align=center>", "div", {"text-align=-webkit-center"}},
      {"<table><tr><td align=MIDDLE>", "td", {"text-align=-webkit-center"}},
      {"<table><tr align=Center>", "tr", {"text-align=-webkit-center"}},
      {"<p align=right>", "p", {"text-align=right"}},
  };
  for (const Case& c : cases) {
    // A fresh environment for each case keeps names and host state from carrying over to the next.
    TestEnv t;
    EXPECT_EQ(queued(t, c.markup, c.tag), c.decls) << c.markup;
  }
}

TEST(Presentational, HostReports) {
  {
    TestEnv t;
    // The capital S fails the exact rel comparison, so the link adds no sheet.
    Document d = Document::build("<link rel=Stylesheet href=a.css>", t.env());
    d.finalize_dom(t.env(), d.built_root);
    EXPECT_TRUE(d.pending_sheets.empty());
  }
  {
    TestEnv t;
    // The host needs the sheet text before the link is processed, because an empty import would
    // add nothing.
    t.host.sheets["a.css"] = "p{}";
    Document d = Document::build("<link rel=stylesheet href=a.css media=print>"
                                 "<style>b{}</style>", t.env());
    d.finalize_dom(t.env(), d.built_root);
    // An assertion, not an expectation: with fewer than two sheets the indexing below would run
    // past the end. The order matters as well, with the link's sheet ahead of the style element's.
    ASSERT_EQ(d.pending_sheets.size(), 2u);
    EXPECT_EQ(d.pending_sheets[0].text, "p{}");
    EXPECT_EQ(d.pending_sheets[0].media, "print");
    EXPECT_EQ(d.pending_sheets[1].text, "b{}");
  }
}

}  // namespace
}  // namespace vellum
