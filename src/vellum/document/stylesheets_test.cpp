// The document's sheets: queueing, parsing into the three origins, media lists and their
// re-evaluation, whether selectors read ids, and flushing queued declarations.

#include <gtest/gtest.h>

#include "vellum/css/media_query.h"
#include "vellum/document/style_link.h"
#include "vellum/style/property_ids.h"
#include "vellum/style/style.h"
#include "vellum/style/testing/styled_document.h"

namespace vellum {
namespace {

using testing::StyledDocument;

// Each call returns a new list object, even for equal text. Document::add_media_list compares the
// pointers, so the tests below use one shared pointer for "the same list" and a second call for
// "another list".
std::shared_ptr<MediaQueryListList> media_list(StyledDocument& s, std::string_view text) {
  SheetHost host(s.doc, s.env());
  auto list = std::make_shared<MediaQueryListList>();
  list->add(media_query::parse_media_query_list_text(text, host.media_document()));
  return list;
}

TEST(Stylesheets, AddStylesheetQueuesNonEmptyTexts) {
  Document doc;
  doc.add_stylesheet("", "base/", "print");
  EXPECT_TRUE(doc.pending_sheets.empty());
  // The length is given by hand because a plain literal would end at the NUL and only repeat the
  // empty case above. The view holds 4 bytes, the first of them NUL, so the cut leaves nothing to
  // queue.
  doc.add_stylesheet(std::string_view("\0p{}", 4), std::nullopt, std::nullopt);
  EXPECT_TRUE(doc.pending_sheets.empty());  // empty up to its first NUL
  // 17 is 12 bytes of rule, the NUL and 4 bytes of junk; only the first 12 are kept.
  doc.add_stylesheet(std::string_view("p{color:red}\0junk", 17), std::nullopt, std::nullopt);
  ASSERT_EQ(doc.pending_sheets.size(), 1u);
  EXPECT_EQ(doc.pending_sheets[0].text, "p{color:red}");
  // An absent base or media is stored as an empty string, so a queued sheet does not tell "absent"
  // from "empty".
  EXPECT_EQ(doc.pending_sheets[0].base_url, "");
  EXPECT_EQ(doc.pending_sheets[0].media, "");
}

TEST(Stylesheets, ParseSheetFillsTheOriginsSlotAndRegistersSharedMediaOnce) {
  StyledDocument s;
  s.doc = Document::build("<p>x</p>", s.env());
  auto print = media_list(s, "print");
  s.doc.parse_sheet(s.env(), SheetOrigin::author, "p{color:red} a{color:blue}", "", print);
  s.doc.parse_sheet(s.env(), SheetOrigin::author, "b{color:red}", "", print);
  s.doc.parse_sheet(s.env(), SheetOrigin::master, "i{color:red}", "", nullptr);
  // Parsing into a filled slot adds to it: two selectors from the first author sheet and one from
  // the second make 3. The master and user slots are counted apart.
  EXPECT_EQ(s.doc.sheets[sheet_slot(SheetOrigin::author)].selectors.size(), 3u);
  EXPECT_EQ(s.doc.sheets[sheet_slot(SheetOrigin::master)].selectors.size(), 1u);
  EXPECT_TRUE(s.doc.sheets[sheet_slot(SheetOrigin::user)].selectors.empty());
  // Two sheets whose rules share one media list register it once.
  EXPECT_EQ(std::count(s.doc.media_lists.begin(), s.doc.media_lists.end(), print), 1);
  // The pointer is already listed and null returns early, so neither call changes the count.
  s.doc.add_media_list(print);
  s.doc.add_media_list(nullptr);
  EXPECT_EQ(std::count(s.doc.media_lists.begin(), s.doc.media_lists.end(), print), 1);
  // An equal list that is another object is another list.
  const size_t before = s.doc.media_lists.size();
  s.doc.add_media_list(media_list(s, "print"));
  EXPECT_EQ(s.doc.media_lists.size(), before + 1);
}

TEST(Stylesheets, MediaListsMatchByTypeNotAndConditions) {
  StyledDocument s;
  MediaFeatures screen;
  screen.ty = 3;
  screen.width = 800;
  struct Case {
    const char* list;
    bool matches;
  };
  // A leading "not" negates the whole query: at width 800, "screen and (min-width: 900px)" fails,
  // so its negation matches. In a comma list one matching query is enough, and an empty list
  // matches.
  const Case cases[] = {
      {"all", true},          {"not all", false},        {"print", false},
      {"not print", true},    {"screen", true},          {"tty", false},
      {"(min-width: 500px)", true}, {"screen and (min-width: 900px)", false},
      {"not screen and (min-width: 900px)", true}, {"print, screen", true},
      {"", true},
  };
  for (const Case& c : cases) {
    Document doc;
    auto list = media_list(s, c.list);
    doc.add_media_list(list);
    // Starting from the opposite answer forces the first update to flip the list and return true.
    // The second update finds the right answer in place and returns false.
    list->used = !c.matches;
    EXPECT_TRUE(doc.update_media_lists(s.env(), screen)) << c.list;
    EXPECT_EQ(list->is_used(), c.matches) << c.list;
    EXPECT_FALSE(doc.update_media_lists(s.env(), screen)) << c.list;  // nothing flips again
  }
}

TEST(Stylesheets, MediaChangedRestylesOnlyWhenAListFlips) {
  StyledDocument s;
  s.host.media.ty = 3;
  s.host.media.width = 400;
  s.doc = Document::build("<p id=p>x</p>", s.env());
  s.doc.finalize_dom(s.env(), s.doc.built_root);
  s.doc.media = s.host.media;
  s.doc.parse_sheet(s.env(), SheetOrigin::author,
                    "p{margin-top:1px} @media (min-width: 600px) { p{margin-top:7px} }", "",
                    nullptr);
  // Evaluating the lists before the first restyle takes the 600px rule out at width 400, which
  // leaves the 1px margin.
  s.doc.update_media_lists(s.env(), s.doc.media);
  s.restyle();
  EXPECT_EQ(s.css("p").margins.top.to_string(), CssLength(1, CssUnits::Px).to_string());

  // Static storage lets the hook's lambda reach the counter without a capture.
  static int rebuilds = 0;
  layout_hooks().rebuild_for_media = [](Document&, StyleCx&) { ++rebuilds; };
  s.host.media.width = 500;  // still below 600: nothing flips
  EXPECT_FALSE(s.doc.media_changed(s.cx));
  // The document takes over the host's new width even when no list flips and the call returns
  // false.
  EXPECT_EQ(s.doc.media.width, 500);
  EXPECT_EQ(rebuilds, 0);
  // Going from 500 to 700 crosses 600, so the list flips. The new margin shows without a call to
  // restyle() here, and the hook has run once.
  s.host.media.width = 700;
  EXPECT_TRUE(s.doc.media_changed(s.cx));
  EXPECT_EQ(s.css("p").margins.top.to_string(), CssLength(7, CssUnits::Px).to_string());
  EXPECT_EQ(rebuilds, 1);
  s.host.media.width = 300;
  EXPECT_TRUE(s.doc.media_changed(s.cx));
  EXPECT_EQ(s.css("p").margins.top.to_string(), CssLength(1, CssUnits::Px).to_string());
  // layout_hooks() returns one object for the whole process, so a hook left set would also run in
  // later tests.
  layout_hooks().rebuild_for_media = nullptr;

  // This document has no tree, so the answer is false although 900 meets the list's condition.
  Document rootless;
  rootless.add_media_list(media_list(s, "(min-width: 600px)"));
  s.host.media.width = 900;
  EXPECT_FALSE(rootless.media_changed(s.cx));
}

TEST(Stylesheets, IdsSelectableLooksForIdsAndIdAttributesOnce) {
  struct Case {
    const char* sheet;
    bool ids;
  };
  // Attribute names are compared whole and without regard to ASCII case: [ID=x] and [iD] count,
  // [idx] does not. The :is and :not cases need the search to enter nested selector lists, in one
  // case two levels deep.
  const Case cases[] = {
      {".a{} p.b{}", false},
      {"#x{}", true},
      {"[ID=x]{}", true},
      {"div [iD]{}", true},
      {"p:is(.a, #b){}", true},
      {"p:not(:is(.a, span [id])){}", true},
      {"[idx]{} p:is(.a){}", false},
  };
  for (const Case& c : cases) {
    StyledDocument s;
    s.doc = Document::build("<p>x</p>", s.env());
    s.doc.parse_sheet(s.env(), SheetOrigin::author, c.sheet, "", nullptr);
    EXPECT_EQ(s.doc.ids_selectable(s.cx), c.ids) << c.sheet;
    // The answer is cached until a sheet changes.
    s.doc.sheets[sheet_slot(SheetOrigin::author)] = Css(2);
    // The author slot was overwritten directly, without parse_sheet, so the cached answer stands.
    // In the cases that expect true, a fresh search would find no selector and return false.
    EXPECT_EQ(s.doc.ids_selectable(s.cx), c.ids) << c.sheet;
    // parse_sheet marks the cached answer stale, and #late in the user sheet is then enough for
    // true, with the author slot now empty.
    s.doc.parse_sheet(s.env(), SheetOrigin::user, "#late{}", "", nullptr);
    EXPECT_TRUE(s.doc.ids_selectable(s.cx)) << c.sheet;
    StyleCx off = s.cx;
    // With id_share off the answer is true even for a document that has no sheets at all.
    off.switches.id_share = false;
    Document empty;
    EXPECT_TRUE(empty.ids_selectable(off));
  }
}

TEST(Stylesheets, FlushParsesQueuedDeclarationsInOrderAndDropsThem) {
  StyledDocument s;
  s.doc = Document::build("<p id=p>x</p><div id=d>y</div>", s.env());
  const ElementId p = s.by_id("p");
  const ElementId d = s.by_id("d");
  const StringId color = s.names.id("color");
  s.doc.queue_declaration(p, color, std::string("red"), false);
  s.doc.queue_declaration(p, color, std::string("  rgb(0, 0, 255) "), false);
  s.doc.flush_declarations(s.cx);
  TagParts& parts = *s.doc.el(p).parts;
  EXPECT_TRUE(parts.declarations.empty());
  // The counter grows by one for each queued entry handled, not for each property set: two entries
  // for one property count as 2.
  EXPECT_EQ(parts.declarations_flushed, 2u);
  EXPECT_TRUE(parts.own_declarations);
  EXPECT_FALSE(s.doc.el(d).parts->own_declarations);
  // The later declaration of the queue wins.
  const ParsedValue& v = parts.style.get_property(color);
  ASSERT_TRUE(v.is(ParsedValueKind::Color));
  EXPECT_EQ(v.color_value(), (WebColor{0, 0, 255, 255}));
  // A second flush parses only what was queued since.
  s.doc.flush_declarations(s.cx);
  EXPECT_EQ(parts.declarations_flushed, 2u);
  s.doc.queue_declaration(p, color, std::string("bogus("), false);  // invalid: dropped
  s.doc.queue_declaration(p, s.names.id("margin-top"), std::string("3px"), true);
  s.doc.flush_declarations(s.cx);
  // The invalid entry is counted as well: 2 from before plus 2 queued since. It leaves no trace in
  // the block, so the color stays the blue of the first flush.
  EXPECT_EQ(parts.declarations_flushed, 4u);
  EXPECT_EQ(parts.style.get_property(color).color_value(), (WebColor{0, 0, 255, 255}));
  EXPECT_TRUE(parts.style.has(s.names.id("margin-top")));
}

TEST(Stylesheets, FlushAppliesTheLateMasterSheetOnce) {
  StyledDocument s;
  s.doc = Document::build("<div id=d><p id=p>x</p></div>", s.env());
  s.doc.parse_sheet(s.env(), SheetOrigin::master, "p{color:red}", "", nullptr);
  const ElementId d = s.by_id("d");
  // The flag is set on the div while the rule selects the p inside it. No restyle runs in this
  // test, so the rule matched on p comes from the flush alone.
  s.doc.el(d).parts->late_master_sheet = true;
  s.doc.flush_declarations(s.cx);
  EXPECT_TRUE(s.doc.el(d).parts->late_master_applied);
  EXPECT_EQ(s.doc.el(s.by_id("p")).parts->matched_rules.size(), 1u);
  s.doc.flush_declarations(s.cx);
  // The count is still 1 after the second flush, so the sheet was not matched a second time.
  EXPECT_EQ(s.doc.el(s.by_id("p")).parts->matched_rules.size(), 1u);
}

}  // namespace
}  // namespace vellum
