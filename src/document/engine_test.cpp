/*
 * Runs the document queries, the declaration scan and the layer tests on small pages and compares
 * their answers with worked values. Each test opens its own page through BridgePage, takes a
 * BridgeView from it and names elements in two ways: by data-zwid for the operations, and by the
 * id attribute for the expected element. The index, the scan cache and the serials live in the
 * page's state, so a test can look at them after a call. Misses are tested beside hits, because
 * the operations answer them with empty values instead of failing.
 */
#include "document/engine.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>

#include "document/testing/bridge_page.h"

namespace zwidget_document {
namespace {

using testing::BridgePage;

// The index reads data-zwid as strtoll does; the root is a candidate; the later of two equal
// ids wins; a miss is none.
TEST(NodeIndex, ReadsIdsInDocumentOrder) {
  BridgePage p;
  p.open("<html data-zwid=1><body>"
         "<div id=a data-zwid='7'></div><div id=b data-zwid='7'></div>"
         "<div id=m data-zwid='  -12abc'></div><div id=z data-zwid='abc'></div>"
         "<div id=n data-zwid='99999999999999999999'></div><div id=s data-zwid=' +3'></div>"
         "</body></html>");
  BridgeView v = p.view();
  struct Case {
    int64_t node;
    const char* id;  // null for the root
  };
  // Leading blanks and a sign are accepted and trailing letters end the number, so "  -12abc" is
  // -12 and " +3" is 3. Text without digits gives 0, and a number too large for 64 bits stops at
  // INT64_MAX.
  const Case cases[] = {{7, "b"}, {-12, "m"}, {0, "z"}, {INT64_MAX, "n"}, {3, "s"}};
  for (const Case& c : cases) EXPECT_EQ(engine::lookup(v, c.node), p.by_id(c.id)) << c.node;
  EXPECT_EQ(engine::lookup(v, 1), p.doc.root);
  EXPECT_FALSE(engine::lookup(v, 2));
  EXPECT_FALSE(engine::lookup(v, INT64_MIN));
  // Seven elements carry the attribute, but both 7s share one entry, which leaves 1, 7, -12, 0,
  // INT64_MAX and 3.
  EXPECT_EQ(p.state.index.size(), 6u);
  // The state still holds an entry for 7 here, so the miss comes from the absent document and not
  // from an empty index.
  BridgeView none{nullptr, p.cx, p.c, p.state};
  EXPECT_FALSE(engine::lookup(none, 7));
}

TEST(NodeIndex, ResetGivesTheDocumentsFontsBack) {
  BridgePage p;
  p.open("<div data-zwid=1 style='font-size:13px'>a</div><p style='font-size:21px'>b</p>");
  // The handles are copied out first, because the document is moved away and destroyed before they
  // are checked again.
  const std::vector<uint64_t> fonts = p.doc.font_handles();
  ASSERT_GT(fonts.size(), 0u);
  for (uint64_t f : fonts) ASSERT_NE(p.c.fonts.read()->record(f), nullptr);
  std::optional<vellum::Document> held(std::move(p.doc));
  // A nonzero serial is set so that the 0 read below can only come from the reset.
  p.state.source_serial = 9;
  engine::reset_index(p.state, p.c, held);
  EXPECT_FALSE(held);
  EXPECT_TRUE(p.state.index.empty());
  EXPECT_EQ(p.state.source_serial, 0u);
  for (uint64_t f : fonts) EXPECT_EQ(p.c.fonts.read()->record(f), nullptr);
}

// Declaring one of these is enough to qualify. The list is also part of the cache key, so the
// caching test passes it unchanged wherever it expects a hit.
const std::vector<std::string> kQualifying = {"animation", "animation-name", "transition",
                                              "transition-property", "backdrop-filter",
                                              "filter", "box-shadow"};

// Node 1 is left out for its own display:none, yet its child 2 is reported: a hidden ancestor does
// not end the scan. Node 3 qualifies by its filter but declares no wanted property, so it gets no
// entry, and of the two elements with id 6 the later one answers.
TEST(ElementsDeclaring, QualifyingAndExtraElements) {
  BridgePage p;
  p.open("<div data-zwid=1 style='display:none;animation:a 1s'>"
         "<div data-zwid=2 style='animation:b 2s;opacity:0.5'></div></div>"
         "<div data-zwid=3 style='filter:blur(2px)'></div>"
         "<div data-zwid=5></div>"
         "<div data-zwid=6 style='transition:opacity 1s'></div>"
         "<div data-zwid=6 style='transition:color 2s'></div>");
  BridgeView v = p.view();
  const Declared d = engine::elements_declaring(v, {"animation", "transition"}, kQualifying, {});
  const DeclaredMap want = {{2, {{"animation", "b 2s"}}}, {6, {{"transition", "color 2s"}}}};
  EXPECT_EQ(*d.map, want);
  // No wanted names, extra ids {5}: node 5 with an empty map, the filter-only element absent.
  const Declared e = engine::elements_declaring(v, {}, {}, {5});
  // An extra id gets its entry even with nothing to report, unlike a qualifying element without
  // wanted texts.
  EXPECT_EQ(*e.map, (DeclaredMap{{5, {}}}));
}

TEST(ElementsDeclaring, CachedByGenerationAndArguments) {
  BridgePage p;
  p.open("<div data-zwid=1 style='animation:a 1s'></div>");
  BridgeView v = p.view();
  const Declared a = engine::elements_declaring(v, {"animation"}, kQualifying, {});
  const Declared b = engine::elements_declaring(v, {"animation"}, kQualifying, {});
  EXPECT_EQ(a.stamp, b.stamp);
  EXPECT_EQ(a.map.get(), b.map.get());  // one shared result, never a copy per frame
  // Only the generation moves here; the arguments stay equal, so the new stamp shows that the
  // generation is part of the key.
  p.doc.bump_generation();
  const Declared c = engine::elements_declaring(v, {"animation"}, kQualifying, {});
  EXPECT_NE(c.stamp, a.stamp);
  // Four other questions push the first out; the least recent goes first.
  for (int64_t x = 10; x < 13; ++x) engine::elements_declaring(v, {}, {}, {x});
  // This hit moves the entry to the front. The order is then animation, 12, 11, 10, which makes 10
  // the next to go when 13 is asked.
  EXPECT_EQ(engine::elements_declaring(v, {"animation"}, kQualifying, {}).stamp, c.stamp);
  engine::elements_declaring(v, {}, {}, {13});
  EXPECT_EQ(p.state.declarations.size(), 4u);
  // The counter grows by one per computed scan and stays put on a hit, so it tells the two apart
  // where the results would be equal.
  const uint64_t before = p.state.declaration_stamps;
  engine::elements_declaring(v, {}, {}, {10});  // evicted: computed again
  EXPECT_EQ(p.state.declaration_stamps, before + 1);
  engine::elements_declaring(v, {"animation"}, kQualifying, {});  // still held
  EXPECT_EQ(p.state.declaration_stamps, before + 1);
}

// The limit is exclusive: 2000 by 1000 is exactly 2,000,000 and is refused, while 1999 by 1000
// gives 1,999,000 and passes. A box of height 0 has no positive area and is refused too.
TEST(VisibleBorderBox, AreaLimitAndEffects) {
  BridgePage p;
  p.open("<div data-zwid=1 style='width:2000px;height:1000px'></div>"
         "<div data-zwid=2 style='width:1999px;height:1000px'></div>"
         "<span data-zwid=3>x</span>"
         "<div id=o data-zwid=4 style='opacity:0.5'><div data-zwid=5 style='height:10px'></div>"
         "</div><div data-zwid=6 style='height:0'></div>");
  BridgeView v = p.view();
  EXPECT_FALSE(engine::visible_border_box(v, 1, nullptr));
  const std::optional<Position> b = engine::visible_border_box(v, 2, nullptr);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->width, 1999);
  EXPECT_FALSE(engine::visible_border_box(v, 3, nullptr));  // inline
  EXPECT_FALSE(engine::visible_border_box(v, 5, nullptr));  // under opacity
  // Node 5 has no effect of its own; its parent's opacity hides it from the query. Putting that
  // parent in the allowed set lifts the refusal.
  ElementSet allowed = ElementSet::for_document(p.doc);
  allowed.insert(p.by_id("o"));
  EXPECT_TRUE(engine::visible_border_box(v, 5, &allowed));
  EXPECT_FALSE(engine::visible_border_box(v, 6, nullptr));
  EXPECT_FALSE(engine::visible_border_box(v, 99, nullptr));
}

// Node 2 is refused although it has no effect itself, since its child has a backdrop filter. Node
// 3 stays eligible with opacity, shadow and filter of its own, so eligibility and unlayerable are
// separate questions.
TEST(Layers, EligibilityAndTraits) {
  BridgePage p;
  p.open("<input data-zwid=1><div data-zwid=2><p style='backdrop-filter:blur(3px)'>x</p></div>"
         "<div data-zwid=3 style='opacity:0.25;box-shadow:0 0 4px red;filter:blur(1px)'></div>"
         "<button id=b data-zwid=4 disabled>x</button><button id=c>y</button>");
  BridgeView v = p.view();
  EXPECT_FALSE(engine::layerable(v, 1));
  EXPECT_FALSE(engine::layerable(v, 2));
  EXPECT_TRUE(engine::layerable(v, 3));
  EXPECT_FALSE(engine::layerable(v, 42));
  const BoxTraits t = engine::box_traits(p.doc, *engine::lookup(v, 3), false);
  EXPECT_EQ(t.opacity, 0.25f);
  EXPECT_TRUE(t.filter && t.blurred_shadow && !t.backdrop && !t.pressed_button);
  // The bits of 0.25f are 0x3E800000 and fill the low half. The backdrop byte at bit 32 stays 0,
  // filter sets bit 40 and the shadow bit 48, which makes 0x000101003E800000.
  EXPECT_EQ(t.packed(), uint64_t{std::bit_cast<uint32_t>(0.25f)} | uint64_t{1} << 40 |
                            uint64_t{1} << 48);
  // A disabled button counts as pressed, as does an enabled one once :active is set on it. With
  // the last argument true the button test is skipped and the trait stays false.
  EXPECT_TRUE(engine::box_traits(p.doc, p.by_id("b"), false).pressed_button);
  EXPECT_FALSE(engine::box_traits(p.doc, p.by_id("b"), true).pressed_button);
  EXPECT_FALSE(engine::box_traits(p.doc, p.by_id("c"), false).pressed_button);
  p.doc.set_pseudo_class(p.by_id("c"), vellum::name_ids::active, true);
  EXPECT_TRUE(engine::box_traits(p.doc, p.by_id("c"), false).pressed_button);
  EXPECT_TRUE(engine::unlayerable(p.doc.el(*engine::lookup(v, 3)).parts->css));
  EXPECT_FALSE(engine::unlayerable(p.doc.el(p.by_id("c")).parts->css));
}

TEST(Layers, TransformDeclarationsAndElementSets) {
  BridgePage p;
  p.open("<div data-zwid=1 style='transform:rotate(3deg);scale:2;transform-origin:0 0;"
         "color:red'></div>");
  BridgeView v = p.view();
  const std::map<std::string, std::string> want = {
      {"transform", "rotate(3deg)"}, {"scale", "2"}, {"transform-origin", "0 0"}};
  EXPECT_EQ(engine::transform_declarations(v, 1), want);
  EXPECT_TRUE(engine::transform_declarations(v, 2).empty());
  // Node 2 does not exist and is passed over. The set is still sized for the whole document, by
  // rounding its element count up to full words.
  const ElementSet s = engine::elements_of_nodes(v, {1, 2});
  EXPECT_EQ(s.words.size(), (p.doc.size() + 63) / 64);
  EXPECT_TRUE(s.contains(*engine::lookup(v, 1)));
  // A set made without a document starts with no words and grows on insert: 130 / 64 is 2, so
  // three words are needed, and the element is bit 2 of the last one. Element 129 is the bit
  // beside it and must stay clear.
  ElementSet grow;
  grow.insert(130);
  EXPECT_EQ(grow.words.size(), 3u);
  EXPECT_TRUE(grow.contains(130) && !grow.contains(129));
}

// Occlusion by later boxes: an opaque overlapping sibling covers; a hidden one does not; the
// element's own descendant never counts.
TEST(Occluders, LaterOpaqueBoxesCover) {
  BridgePage p;
  p.open("<div id=a data-zwid=1 style='height:50px'><div id=k data-zwid=4 "
         "style='position:relative;height:50px;background:red'></div></div>"
         "<div id=b data-zwid=2 style='position:relative;top:-40px;height:20px'></div>"
         "<div id=h data-zwid=3 style='position:relative;top:-60px;height:20px;"
         "visibility:hidden'></div>");
  // The view carries the paint order, so the order has to be recorded before the view is taken.
  p.record_paint_order();
  BridgeView v = p.view();
  const ElementSet none;
  // The rectangle is the box of a. In the flow b would start at 50 and h at 70; their offsets of
  // -40 and -60 put both at 10 to 30, inside it.
  const Position r{0, 0, 400, 50};
  EXPECT_EQ(engine::occluders(v, true, p.by_id("a"), r, none, nullptr, 8), Occlusion::covered);
  std::vector<int64_t> ids;
  EXPECT_EQ(engine::occluders(v, true, p.by_id("a"), r, none, &ids, 8), Occlusion::covered);
  // Only b is listed: k is painted later as well but lies inside a, and h is hidden.
  EXPECT_EQ(ids, (std::vector<int64_t>{2}));
  // Excluding the sibling leaves nothing but the hidden box and the own child.
  ElementSet excluded;
  excluded.insert(p.by_id("b"));
  EXPECT_EQ(engine::occluders(v, true, p.by_id("a"), r, excluded, nullptr, 8),
            Occlusion::uncovered);
  ids.clear();
  // For b, the one box painted later is the hidden h. The boxes a and k overlap it but come
  // earlier in paint order.
  EXPECT_EQ(engine::occluders(v, true, p.by_id("b"), {0, 10, 400, 20}, none, &ids, 8),
            Occlusion::uncovered);
  EXPECT_EQ(engine::occluders(v, false, p.by_id("a"), r, none, &ids, 8), Occlusion::unknown);
  BridgeView empty{nullptr, p.cx, p.c, p.state};
  // Without a document the answer is covered, not unknown; unknown is kept for a call that asks
  // for no test.
  EXPECT_EQ(engine::occluders(empty, true, 0, r, none, nullptr, 8), Occlusion::covered);
}

TEST(SvgQueries, LengthsPointsAndBounds) {
  BridgePage p;
  p.open("<svg width=100 height=100><line data-zwid=1 x1=0 y1=0 x2=30 y2=40 />"
         "<circle data-zwid=2 r=-1 /><text data-zwid=3 x=1 y=20>ab</text></svg>"
         "<div data-zwid=4></div>");
  BridgeView v = p.view();
  // The line is the hypotenuse of a 30 by 40 triangle, so its length is 50, and distance 25 lies
  // halfway at (15, 20).
  EXPECT_EQ(engine::svg_shape_length(v, 1, -1), (ShapeLength{50, 0, 0}));
  EXPECT_EQ(engine::svg_shape_length(v, 1, 25), (ShapeLength{0, 15, 20}));
  EXPECT_EQ(engine::svg_shape_length(v, 1, 1e30f), (ShapeLength{0, 30, 40}));  // the final point
  // NaN is neither negative nor a usable distance and gives the zero answer. The circle with a
  // negative radius gives it too, because it has no shape.
  EXPECT_EQ(engine::svg_shape_length(v, 1, NAN), ShapeLength{});
  EXPECT_EQ(engine::svg_shape_length(v, 2, -1), ShapeLength{});
  EXPECT_TRUE(engine::has_svg_shape(v, 1));
  EXPECT_FALSE(engine::has_svg_shape(v, 2));
  EXPECT_FALSE(engine::has_svg_shape(v, 4));
  const std::optional<boxes::CornerBounds> b = engine::svg_shape_box(v, 1);
  ASSERT_TRUE(b);
  EXPECT_EQ(*b, (boxes::CornerBounds{0, 0, 30, 40}));
  EXPECT_FALSE(engine::svg_text_box(v, 4));
  EXPECT_FALSE(engine::svg_text_box(v, 1));
}

TEST(ScriptQueries, CustomPropertiesAndComputedStyles) {
  BridgePage p;
  p.open("<div data-zwid=1 style='--gap: 4px  8px; color: rgb(1, 2, 3)'>"
         "<p data-zwid=2 style='padding:3px'>ab</p></div>");
  BridgeView v = p.view();
  // Node 2 inherits the property from its parent. The leading blank is dropped and the two inner
  // blanks become one.
  EXPECT_EQ(engine::custom_property_of(v, 2, "--gap"), "4px 8px");
  // The usage of the name table is taken before the unknown name is asked, so that an added name
  // would show.
  const auto names_before = p.names.usage();
  EXPECT_EQ(engine::custom_property_of(v, 2, "--never-seen-name"), "");
  EXPECT_EQ(p.names.usage(), names_before);  // script's names are not interned
  EXPECT_EQ(engine::custom_property_of(v, 2, "gap"), "");
  EXPECT_EQ(engine::custom_property_of(v, 9, "--gap"), "");
  const zwidget_json::Json style = engine::computed_style_of(v, 2, {}, "");
  ASSERT_TRUE(style.is_object());
  EXPECT_EQ(style.size(), zwidget_computed_style::kAnswerKeys);
  EXPECT_EQ(style.index("color").as_string(), "rgb(1, 2, 3)");
  EXPECT_EQ(style.index("padding-top").as_string(), "3px");
  const zwidget_json::Json miss = engine::computed_style_of(v, 3, {}, "");
  // A miss is still an object, with no keys, so a reader can index it like any other answer.
  EXPECT_TRUE(miss.is_object());
  EXPECT_EQ(miss.size(), 0u);
  const std::optional<TextLength> t = engine::text_length(v, 2);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->padding_left, 3);
  EXPECT_GT(t->height, 0);
}

// The element record that the computed-style answer reads takes its box from layout: margins,
// paddings and borders (top, right, bottom, left) and the content size, the same for a
// ::before child; the answer's used lengths come from it.
TEST(ElementRecords, ComputedElementCarriesTheLaidOutBox) {
  BridgePage p;
  p.open("<style>.q::before { content: 'ab'; display: block; height: 7px; padding: 2px }</style>"
         "<div id=d data-zwid=1 style='margin:2px 3px;padding:4px 5px;border:1px solid;"
         "height:20px'>x</div><p id=q data-zwid=2 class=q>y</p>");
  vellum::layout::Layout lx = p.lx();
  const zwidget_computed_style::Element d = engine::computed_element(lx, p.by_id("d"));
  ASSERT_TRUE(d.box_edges);
  // Two-value shorthands give the vertical edges first, so 2px 3px becomes 2, 3, 2, 3 in the order
  // top, right, bottom, left.
  EXPECT_EQ(d.box_edges->margin, (std::array<float, 4>{2, 3, 2, 3}));
  EXPECT_EQ(d.box_edges->padding, (std::array<float, 4>{4, 5, 4, 5}));
  EXPECT_EQ(d.box_edges->border, (std::array<float, 4>{1, 1, 1, 1}));
  // From the 400 wide page go margins of 3 + 3, paddings of 5 + 5 and borders of 1 + 1, which
  // leaves 382. The declared height is the content height, so paddings and borders do not reduce
  // the 20.
  EXPECT_EQ(d.content_size, (std::pair<float, float>{400 - 6 - 10 - 2, 20}));
  BridgeView v = p.view();
  const zwidget_json::Json style = engine::computed_style_of(v, 1, {}, "");
  EXPECT_EQ(style.index("width").as_string(), "382px");
  EXPECT_EQ(style.index("height").as_string(), "20px");
  EXPECT_EQ(style.index("margin-left").as_string(), "3px");
  const zwidget_json::Json before = engine::computed_style_of(v, 2, {}, "::before");
  EXPECT_EQ(before.index("height").as_string(), "7px");
  // The block box of ::before fills the paragraph's 400 less its own padding of 2 + 2.
  EXPECT_EQ(before.index("width").as_string(), "396px");
  EXPECT_EQ(before.index("padding-top").as_string(), "2px");
}

TEST(ElementRecords, WidgetIdOfNearestCarrier) {
  BridgePage p;
  p.open("<div data-zwid=8 style='height:10px'><span id=s>x</span></div><p id=q>y</p>");
  vellum::layout::Layout lx = p.lx();
  Position box;
  // The span has no node id, so the walk goes up to the div. The box is the div's as well, hence
  // the height of 10.
  EXPECT_EQ(engine::widget_id(lx, p.by_id("s"), &box), 8);
  EXPECT_EQ(box.height, 10);
  // No ancestor of q carries an id, and a caller that needs no box may pass null.
  EXPECT_EQ(engine::widget_id(lx, p.by_id("q"), nullptr), 0);
  EXPECT_EQ(engine::widget_id(lx, std::nullopt, nullptr), 0);
}

}  // namespace
}  // namespace zwidget_document
