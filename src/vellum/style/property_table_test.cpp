// The property table: every one of the 200 built-in properties with one accepted value (the
// stored kind and value) and one refused value, and the grammar edge cases of each group.

#include "vellum/style/property_table.h"

#include <gtest/gtest.h>

#include <set>

#include "vellum/style/property_ids.h"
#include "vellum/style/style_test_util.h"

namespace vellum {
namespace {

using testing::StyleTest;

// One row drives two checks in the first test below: the accepted text must store the expected
// value, and the refused text must store nothing. The fields are C strings, with "" meaning not
// given, so none of them may be null.
struct Row {
  // The name as a declaration writes it. It is also the key that ties the row to the property
  // table, so it must match the table's spelling exactly.
  const char* property;
  // Aliases and shorthands use a value whose effect can be seen on another property. For a
  // property no declaration can set, the same text stands here and in refused, since both must be
  // turned down.
  const char* accepted;
  // Needed for shorthands and aliases, whose value ends up under another name: word-wrap is looked
  // up on overflow-wrap. A row sees one longhand only, so the shorthand rows pick one that shows
  // the fill rule: margin: 1px 2px 3px is checked on margin-left, which has no value of its own
  // and takes the 2px of margin-right.
  const char* stored_on;  // empty: the property itself
  // Written as the kind of the stored value followed by the value in brackets. Keywords stored as
  // integers show their place in the keyword list, so dotted is Integer(2). A length shows its
  // number with six decimals and the unit in braces, {none} for a bare number, and def(n) for a
  // keyword: font-size: larger is Length(def(8)).
  const char* expected;   // what is stored there; "-" for properties no declaration sets
  // Chosen to fail on one point of the grammar, such as one value too many, a negative length, a
  // percentage where only lengths go, or a keyword from a neighbouring property.
  const char* refused;
};

// In id order, one row per property.
const Row kRows[] = {
    {"background", "red", "background-color", "Color(FF0000FF)", "red, blue"},
    {"background-color", "#00f", "", "Color(0000FFFF)", "10px"},
    {"background-image", "url(a.png), none", "", "ImageList(url(a.png), none)", "red"},
    {"background-image-baseurl", "x", "", "-", "x"},
    {"background-repeat", "no-repeat, repeat-x", "", "IntegerList(3, 1)", "no-repeat, bogus"},
    {"background-origin", "content-box", "", "IntegerList(2)", "margin-box"},
    {"background-clip", "padding-box", "", "IntegerList(1)", "text"},
    {"background-attachment", "fixed", "", "IntegerList(1)", "local"},
    {"background-size", "cover, 10px", "", "SizeList(def(1) def(1), 10.000000{px} def(0))",
     "10px 20px 30px"},
    {"background-position", "top", "background-position-y", "LengthList(0.000000{%})",
     "left 10px top"},
    {"background-position-x", "10px", "", "-", "10px"},
    {"background-position-y", "10px", "", "-", "10px"},
    {"background-gradient", "none", "", "-", "none"},
    {"border", "1px solid red", "border-top-color", "Color(FF0000FF)", "red blue"},
    {"border-width", "thin thick", "border-left-width", "Length(5.000000{px})", "1px 2px 3px 4px 5px"},
    {"border-style", "dotted", "border-bottom-style", "Integer(2)", "wavy"},
    {"border-color", "red blue", "border-right-color", "Color(0000FFFF)", "red 10px"},
    {"border-spacing", "1px 2px", "-vellum-border-spacing-y", "Length(2.000000{px})", "10%"},
    {"-vellum-border-spacing-x", "1px", "", "-", "1px"},
    {"-vellum-border-spacing-y", "1px", "", "-", "1px"},
    {"border-top", "2px dashed", "border-top-style", "Integer(3)", "2px 3px"},
    {"border-right", "red", "border-right-width", "Length(3.000000{px})", "solid solid"},
    {"border-bottom", "thick", "border-bottom-width", "Length(5.000000{px})", "bogus"},
    {"border-left", "none", "border-left-style", "Integer(0)", "1px 2px"},
    {"border-top-style", "solid", "", "Integer(4)", "wavy"},
    {"border-right-style", "groove", "", "Integer(6)", "solid solid"},
    {"border-bottom-style", "outset", "", "Integer(9)", "1px"},
    {"border-left-style", "hidden", "", "Integer(1)", "red"},
    {"border-top-width", "thick", "", "Length(5.000000{px})", "10%"},
    {"border-right-width", "2px", "", "Length(2.000000{px})", "-1px"},
    {"border-bottom-width", "medium", "", "Length(3.000000{px})", "auto"},
    {"border-left-width", "0", "", "Length(0.000000{none})", "2"},
    {"border-top-color", "red", "", "Color(FF0000FF)", "10px"},
    {"border-right-color", "currentcolor", "", "Color(currentcolor)", "bogus"},
    {"border-bottom-color", "rgb(0 0 255)", "", "Color(0000FFFF)", "rgb(0 0)"},
    {"border-left-color", "transparent", "", "Color(000000)", "#12"},
    {"border-radius", "10px / 20px", "border-top-left-radius-y", "Length(20.000000{px})",
     "10px /"},
    {"border-radius-x", "1px 2px", "border-bottom-right-radius-x", "Length(1.000000{px})", "-1px"},
    {"border-radius-y", "5%", "border-top-right-radius-y", "Length(5.000000{%})", "auto"},
    {"border-top-left-radius", "1px 2px", "border-top-left-radius-y", "Length(2.000000{px})",
     "1px 2px 3px"},
    {"border-top-right-radius", "3px", "border-top-right-radius-y", "Length(3.000000{px})", "-3px"},
    {"border-bottom-right-radius", "10%", "border-bottom-right-radius-x", "Length(10.000000{%})",
     "auto"},
    {"border-bottom-left-radius", "4px 5px", "border-bottom-left-radius-x", "Length(4.000000{px})",
     "red"},
    {"border-top-left-radius-x", "1px", "", "-", "1px"},
    {"border-top-right-radius-x", "1px", "", "-", "1px"},
    {"border-bottom-right-radius-x", "1px", "", "-", "1px"},
    {"border-bottom-left-radius-x", "1px", "", "-", "1px"},
    {"border-top-left-radius-y", "1px", "", "-", "1px"},
    {"border-top-right-radius-y", "1px", "", "-", "1px"},
    {"border-bottom-right-radius-y", "1px", "", "-", "1px"},
    {"border-bottom-left-radius-y", "1px", "", "-", "1px"},
    {"list-style", "square inside", "list-style-type", "Integer(3)", "none none square"},
    {"list-style-type", "decimal", "", "Integer(8)", "bogus"},
    {"list-style-position", "inside", "", "Integer(0)", "outside inside"},
    {"list-style-image", "url(a.png)", "", "Text(a.png)", "'a.png'"},
    {"list-style-image-baseurl", "x", "", "-", "x"},
    {"margin", "1px 2px 3px", "margin-left", "Length(2.000000{px})", "1px 2px 3px 4px 5px"},
    {"margin-top", "auto", "", "Length(def(0))", "none"},
    {"margin-right", "-5%", "", "Length(-5.000000{%})", "5"},
    {"margin-bottom", "1em", "", "Length(1.000000{em})", "1px 2px"},
    {"margin-left", "0", "", "Length(0.000000{none})", "red"},
    {"padding", "1px 2px", "padding-bottom", "Length(1.000000{px})", "-1px"},
    {"padding-top", "10%", "", "Length(10.000000{%})", "-1px"},
    {"padding-right", "2px", "", "Length(2.000000{px})", "auto"},
    {"padding-bottom", "0", "", "Length(0.000000{none})", "-0.5em"},
    {"padding-left", "3rem", "", "Length(3.000000{rem})", "3"},
    {"font", "bold italic 12px/1.5 Arial, sans-serif", "font-family", "Text(Arial,sans-serif)",
     "italic"},
    {"font-family", "Helvetica Neue, 'Segoe UI', serif", "", "Text(Helvetica Neue,Segoe UI,serif)",
     "inherit, serif"},
    {"font-style", "italic", "", "Integer(1)", "oblique"},
    {"font-variant", "small-caps", "", "Integer(1)", "all-small-caps"},
    {"font-weight", "650", "", "Length(650.000000{none})", "1001"},
    {"font-size", "larger", "", "Length(def(8))", "-1px"},
    {"line-height", "1.5", "", "Length(1.500000{none})", "-1"},
    {"text-decoration", "underline wavy", "text-decoration-line", "Integer(1)", ""},
    {"text-decoration-style", "wavy", "", "Integer(4)", "groove"},
    {"text-decoration-line", "underline none", "", "Integer(1)", ""},
    {"text-decoration-color", "auto", "", "Color(currentcolor)", "10px"},
    {"text-decoration-thickness", "from-font", "", "Length(def(1))", "-1px"},
    {"text-emphasis", "'x' red", "text-emphasis-style", "Text(x)", ""},
    {"text-emphasis-style", "filled circle", "", "Text(filled circle)", ""},
    {"text-emphasis-color", "blue", "", "Color(0000FFFF)", "1px"},
    {"text-emphasis-position", "under left", "", "Integer(3)", ""},
    {"white-space", "pre-wrap", "", "Integer(4)", "break-spaces"},
    {"overflow-wrap", "anywhere", "", "Integer(2)", "break-all"},
    {"word-wrap", "break-word", "overflow-wrap", "Integer(1)", "bogus"},
    {"word-break", "keep-all", "", "Integer(2)", "normal normal"},
    {"text-align", "-internal-th-center", "", "Integer(6)", "match-parent"},
    {"direction", "rtl", "", "Integer(1)", "auto"},
    {"vertical-align", "-25%", "", "Length(-25.000000{%})", "auto"},
    {"color", "currentColor", "", "Inherit()", "10px"},
    {"width", "fit-content", "", "Length(def(3))", "-1px"},
    {"height", "50%", "", "Length(50.000000{%})", "min-content"},
    {"min-width", "auto", "", "Length(def(0))", "none"},
    {"min-height", "1px", "", "Length(1.000000{px})", "-1px"},
    {"max-width", "none", "", "Length(def(0))", "auto"},
    {"max-height", "10vh", "", "Length(10.000000{vh})", "-10vh"},
    {"position", "sticky", "", "Integer(4)", "fixed fixed"},
    {"overflow", "hidden scroll", "overflow-y", "Integer(2)", "hidden scroll auto"},
    {"overflow-x", "clip", "", "Integer(6)", "overlay"},
    {"overflow-y", "auto", "", "Integer(3)", "bogus"},
    {"display", "Flex", "", "Integer(16)", "-webkit-box"},
    {"visibility", "collapse", "", "Integer(2)", "none"},
    {"appearance", "textarea", "", "Integer(15)", "bogus"},
    {"resize", "vertical", "", "Integer(3)", "bogus"},
    {"box-sizing", "border-box", "", "Integer(1)", "padding-box"},
    {"z-index", "2", "", "Length(2.000000{none})", "2.5"},
    {"float", "right", "", "Integer(2)", "inline-start"},
    {"clear", "both", "", "Integer(3)", "all"},
    {"text-indent", "-2em", "", "Length(-2.000000{em})", "auto"},
    {"top", "auto", "", "Length(def(0))", "none"},
    {"right", "1px", "", "Length(1.000000{px})", "1"},
    {"bottom", "-10%", "", "Length(-10.000000{%})", "red"},
    {"left", "0", "", "Length(0.000000{none})", "left"},
    {"cursor", "pointer", "", "Text(pointer)", ""},
    {"content", "'a' counter(x)", "", "Text('a' counter(x))", ""},
    {"user-select", "none", "", "Integer(2)", "all"},
    {"-webkit-user-select", "text", "user-select", "Integer(1)", "all"},
    {"border-collapse", "collapse", "", "Integer(0)", "bogus"},
    {"text-transform", "uppercase", "", "Integer(2)", "full-width"},
    {"flex", "none", "flex-shrink", "Float(0.000000)", "1 1 1 1"},
    {"flex-flow", "column wrap", "flex-wrap", "Integer(1)", "wrap wrap"},
    {"flex-direction", "row-reverse", "", "Integer(1)", "bogus"},
    {"flex-wrap", "wrap-reverse", "", "Integer(2)", "bogus"},
    {"justify-content", "space-evenly", "", "Integer(10)", "baseline"},
    {"align-items", "baseline last", "", "Integer(515)", "auto"},
    {"align-content", "space-around", "", "Integer(6)", "normal"},
    {"align-self", "auto", "", "Integer(0)", "safe baseline"},
    {"flex-grow", "2", "", "Float(2.000000)", "-1"},
    {"flex-shrink", "0.5", "", "Float(0.500000)", "1px"},
    {"flex-basis", "content", "", "Length(def(1))", "-1px"},
    {"caption-side", "bottom", "", "Integer(1)", "left"},
    {"order", "3000000000", "", "Integer(2147483647)", "1e10"},
    {"counter-reset", "a 1", "", "TextList(a, 1)", ""},
    {"counter-increment", "b", "", "TextList(b)", ""},
    {"gap", "1px 2px", "column-gap", "Length(2.000000{px})", "1px -2px"},
    {"row-gap", "normal", "", "Length(def(0))", "-1px"},
    {"column-gap", "10%", "", "Length(10.000000{%})", "auto"},
    {"grid-gap", "3px", "row-gap", "Length(3.000000{px})", "1px 2px 3px"},
    {"grid-row-gap", "4px", "row-gap", "Length(4.000000{px})", "auto"},
    {"grid-column-gap", "5px", "column-gap", "Length(5.000000{px})", "-5px"},
    {"grid", "auto-flow 40px / 1fr 1fr", "grid-auto-rows", "TokenList(40px)", "none / auto-flow 1fr"},
    {"grid-template", "none", "grid-template-columns", "TokenList(none)", "'a' / 1fr"},
    {"grid-template-columns", "1fr 2fr", "", "TokenList(1fr 2fr)", ""},
    {"grid-template-rows", "repeat(2, 1fr)", "", "TokenList(repeat(2 , 1fr))", ""},
    {"grid-auto-rows", "40px", "", "TokenList(40px)", ""},
    {"grid-column", "1 / 3", "", "TokenList(1 / 3)", ""},
    {"grid-row", "span 2", "", "TokenList(span 2)", ""},
    {"grid-column-start", "2", "", "TokenList(2)", ""},
    {"grid-column-end", "-1", "", "TokenList(-1)", ""},
    {"grid-row-start", "a", "", "TokenList(a)", ""},
    {"grid-row-end", "auto", "", "TokenList(auto)", ""},
    {"justify-items", "safe center", "", "Integer(2052)", "center center"},
    {"justify-self", "unsafe end", "", "Integer(1030)", "bogus"},
    {"place-items", "auto center", "justify-items", "Integer(4)", "a b c"},
    {"place-self", "start", "justify-self", "Integer(5)", "1px"},
    {"place-content", "normal", "justify-content", "Integer(1)", "bogus"},
    {"letter-spacing", "normal", "", "Length(def(0))", "calc(1em + 10%)"},
    {"word-spacing", "2px", "", "Length(2.000000{px})", "10%"},
    {"opacity", "150%", "", "Float(1.000000)", "1px"},
    {"clip-path", "circle(50%)", "", "TokenList(circle(50%))", ""},
    {"box-shadow", "1px 1px red", "", "TokenList(1px 1px red)", ""},
    {"transform", "rotate(10deg)", "", "TokenList(rotate(10deg))", ""},
    {"translate", "10px", "", "TokenList(10px)", ""},
    {"rotate", "45deg", "", "TokenList(45deg)", ""},
    {"scale", "2", "", "TokenList(2)", ""},
    {"transform-origin", "left top", "", "TokenList(left top)", ""},
    {"transform-box", "fill-box", "", "TokenList(fill-box)", ""},
    {"backface-visibility", "hidden", "", "Integer(1)", "collapse"},
    {"contain", "content paint", "", "Integer(28)", "none size"},
    {"accent-color", "auto", "", "Color(000000)", "10px"},
    {"color-scheme", "dark", "", "Integer(1)", ""},
    {"outline", "2px dashed", "outline-color", "Color(currentcolor)", "2px 3px"},
    {"outline-width", "thin", "", "Length(1.000000{px})", "10%"},
    {"outline-style", "double", "", "Integer(5)", "auto"},
    {"outline-color", "#abc", "", "Color(AABBCCFF)", "invert"},
    {"outline-offset", "-2px", "", "Length(-2.000000{px})", "10%"},
    {"inset", "1px auto", "left", "Length(def(0))", "1px 2px 3px 4px 5px"},
    {"fill", "red", "", "TokenList(red)", ""},
    {"fill-opacity", "0.5", "", "TokenList(0.5)", ""},
    {"fill-rule", "evenodd", "", "TokenList(evenodd)", ""},
    {"stroke", "none", "", "TokenList(none)", ""},
    {"stroke-width", "2", "", "TokenList(2)", ""},
    {"stroke-opacity", "1", "", "TokenList(1)", ""},
    {"stroke-linecap", "round", "", "TokenList(round)", ""},
    {"stroke-linejoin", "bevel", "", "TokenList(bevel)", ""},
    {"stroke-miterlimit", "4", "", "TokenList(4)", ""},
    {"stroke-dasharray", "1 2", "", "TokenList(1 2)", ""},
    {"stroke-dashoffset", "3", "", "TokenList(3)", ""},
    {"text-anchor", "middle", "", "TokenList(middle)", ""},
    {"text-shadow", "1px 1px", "", "TokenList(1px 1px)", ""},
    {"filter", "blur(2px)", "", "TokenList(blur(2px))", ""},
    {"backdrop-filter", "blur(4px)", "", "TokenList(blur(4px))", ""},
    {"-webkit-backdrop-filter", "blur(4px)", "backdrop-filter", "TokenList(blur(4px))", ""},
    {"-webkit-font-smoothing", "antialiased", "", "Integer(2)", "bogus"},
    {"table-layout", "fixed", "", "Integer(1)", "bogus"},
    {"font-variant-numeric", "tabular-nums ordinal", "", "Text(ordn=1,tnum=1)", "ordinal ordinal"},
    {"font-feature-settings", "'liga' 0, 'kern'", "", "Text(kern=1,liga=0)", "'lig' 1"},
    {"aspect-ratio", "16 / 9", "", "Float(1.777778)", "0 / 1"},
    {"grid-auto-columns", "40px", "", "TokenList(40px)", ""},
    {"grid-auto-flow", "column dense", "", "TokenList(column dense)", ""},
};

// Builds a declaration from each row, runs it through the parser and compares the printed result.
// The row set is then held against the property table, so a property added to the table without a
// row here fails the test.
TEST_F(StyleTest, EveryPropertyHasOneAcceptedAndOneRefusedValue) {
  // An assertion that ends the test at once, because the count carries part of the proof: 200 rows
  // that cover 200 different table names leave no place for a duplicate row or for a name the
  // table does not have.
  ASSERT_EQ(std::size(kRows), 200u);
  // A set, so a property listed twice still counts once. The duplicate shows up as another
  // property that is missing.
  std::set<std::string> covered;
  for (const Row& r : kRows) {
    // The first character tells whether stored_on is empty. The result is a std::string, since it
    // is used for both lookups below.
    const std::string on = *r.stored_on ? r.stored_on : r.property;
    // The row's text becomes a normal declaration, so for border-width the parser gets
    // border-width: thin thick and the lookup is made on border-left-width.
    const std::string accepted = std::string(r.property) + ": " + r.accepted;
    // An expectation and not an assertion, so that one failing row does not hide the others. The
    // declaration is printed with the failure, as all rows share this line.
    EXPECT_EQ(value_of(accepted, on), r.expected) << accepted;
    // The refused value stores nothing (an empty refused text: the grammar takes every value).
    if (*r.refused) {
      // Declared on the property itself and not on the stored_on name, because the grammar under
      // test belongs to the property.
      const std::string refused = std::string(r.property) + ": " + r.refused;
      // Looks at the same longhand as the accepted value, where "-" stands for nothing stored. For
      // a shorthand this needs its grammar to check the whole value before it stores that
      // longhand: border: red blue must not leave the red behind.
      EXPECT_EQ(value_of(refused, on), "-") << refused;
    }
    // Recorded even when the checks above failed, so that a wrong value is not reported a second
    // time as a property without a row.
    covered.insert(r.property);
  }
  // The rows are exactly the table's properties.
  for (const PropertyInfo& info : property_table()) EXPECT_EQ(covered.count(std::string(info.name)), 1u) << info.name;
}

// Checks the lookup by id in both directions: each entry is found under its own id, and ids that
// belong to no property give null.
TEST_F(StyleTest, TheTableIsDenseOverTheBuiltInRange) {
  // The same count the row list is held to in the test above, so a new property means changing
  // both numbers and adding a row.
  EXPECT_EQ(property_table().size(), 200u);
  // The lookup range is wider than the list of properties: 237 ids for 200 entries leave 37 ids
  // inside it that must answer null. Both numbers change when built-in names are added to the
  // range.
  EXPECT_EQ(kPropertyTableSize, 237u);
  for (const PropertyInfo& info : property_table()) {
    // Compares addresses and not contents, so the lookup has to return the very entry of the table
    // and a row filed under a wrong id is noticed.
    EXPECT_EQ(property_info(info.id), &info);
    // The id constants and the name table must agree. If they drift apart, a declaration is parsed
    // with the grammar of another property.
    EXPECT_EQ(names.id(info.name), info.id) << info.name;
  }
  // A name that has an id like any other but is a unit and no property.
  EXPECT_EQ(property_info(names.id("deg")), nullptr);
  // A custom property gets its id from the name table too, and that id must not reach into the
  // array.
  EXPECT_EQ(property_info(names.id("--x")), nullptr);
  // The lowest id there is. It has to give null as well, and not the first entry.
  EXPECT_EQ(property_info(0), nullptr);
  // The inherited flag is sampled with one property of each kind. Both lines dereference the
  // result directly, so the two ids must have entries.
  EXPECT_TRUE(property_info(props::color)->inherited);
  EXPECT_FALSE(property_info(props::margin_top)->inherited);
}

// Values the one-row-per-property table has no room for: limits, clamping, repeated parts and
// second spellings. Each case is parsed on its own, so the order of the cases does not matter.
TEST_F(StyleTest, GrammarEdgeCases) {
  // Unlike Row, a case holds the whole declaration and makes one lookup, so accepted and refused
  // values share one form, and one declaration can appear twice with different lookups.
  struct Case {
    // The complete declaration. The text is also what a failure prints, so each one should say by
    // itself which edge it tests.
    const char* text;
    // Where the result is looked up, always given in full. list-style-image: none is listed twice
    // for this reason: once for the image and once for the base URL stored along with it.
    const char* property;
    // The same printed form as in the rows above, with "-" for a refused declaration. Text() is
    // something else: a value was stored and it is empty, as for font-variant-numeric: normal.
    const char* expected;
  };
  // Some numbers are clamped and others refused. order: -3000000000 becomes -2147483648, the
  // lowest 32-bit integer, while 1e10 is turned down; opacity: -1 becomes 0; the feature value
  // 70000 becomes 65535, but 1.5 is refused. An aspect ratio is stored as the quotient, so 16 / 9
  // gives 1.777778, and a second slash is an error. When a feature is named twice the later entry
  // wins, so liga on and then off ends as 0. first baseline prints as 259, which is 256 + 3, and
  // baseline last in the rows above as 515, which is 512 + 3.
  const Case cases[] = {
      {"background-color: currentcolor", "background-color", "Color(currentcolor)"},
      {"letter-spacing: calc(1em + 10%)", "letter-spacing", "-"},
      {"z-index: 2.5", "z-index", "-"},
      {"order: 1e10", "order", "-"},
      {"order: -3000000000", "order", "Integer(-2147483648)"},
      {"opacity: -1", "opacity", "Float(0.000000)"},
      {"opacity: 0.25", "opacity", "Float(0.250000)"},
      {"aspect-ratio: 2", "aspect-ratio", "Float(2.000000)"},
      {"aspect-ratio: auto", "aspect-ratio", "-"},
      {"aspect-ratio: 16 / 9 auto", "aspect-ratio", "Float(1.777778)"},
      {"aspect-ratio: 1 / 2 / 3", "aspect-ratio", "-"},
      {"contain: none", "contain", "Integer(0)"},
      {"contain: strict", "contain", "Integer(29)"},
      {"align-self: auto", "align-self", "Integer(0)"},
      {"align-items: first baseline", "align-items", "Integer(259)"},
      {"text-emphasis-position: over", "text-emphasis-position", "Integer(0)"},
      {"border-top-width: 10%", "border-top-width", "-"},
      {"font-variant-numeric: normal", "font-variant-numeric", "Text()"},
      {"font-variant-numeric: bogus", "font-variant-numeric", "-"},
      {"font-feature-settings: 'liga' 70000", "font-feature-settings", "Text(liga=65535)"},
      {"font-feature-settings: 'liga' on, 'liga' off", "font-feature-settings", "Text(liga=0)"},
      {"font-feature-settings: 'liga' 1.5", "font-feature-settings", "-"},
      {"font-weight: bold", "font-weight", "Length(def(1))"},
      {"font-weight: 0", "font-weight", "-"},
      {"font-family: 'A B'", "font-family", "Text(A B)"},
      {"font-family: a, , b", "font-family", "Text(a,,b)"},
      {"font-family: Default", "font-family", "-"},
      {"font-family: a 'b'", "font-family", "-"},
      {"color-scheme: light dark", "color-scheme", "Integer(0)"},
      {"color-scheme: bogus", "color-scheme", "Integer(0)"},
      {"list-style-image: none", "list-style-image", "Text()"},
      {"list-style-image: none", "list-style-image-baseurl", "Text()"},
      {"background-image: linear-gradient(red, blue)", "background-image", "ImageList(gradient(2 points))"},
      {"background-size: auto 10px", "background-size", "SizeList(def(0) 10.000000{px})"},
      {"background-size: contain", "background-size", "SizeList(def(2) def(2))"},
      {"display: inline-text", "display", "Integer(15)"},
      {"cursor: url(a.png), pointer", "cursor", "Text(url(a.png) , pointer)"},
      {"text-decoration-color: currentcolor", "text-decoration-color", "Color(currentcolor)"},
  };
  // Goes on after a failure, with the declaration text to tell the cases apart.
  for (const Case& c : cases) EXPECT_EQ(value_of(c.text, c.property), c.expected) << c.text;
}

// Marks where the range of opacity is enforced: in the parsing step and not in the block that
// keeps the values. Code that reads an opacity from a block therefore cannot rely on it being at
// most 1.
TEST_F(StyleTest, OpacityAboveOneStaysWhenPutIntoABlockDirectly) {
  // The grammar clamps; a value put into a block by other means is kept as it is.
  Style s;
  // Takes the property id and a finished value, so no text is parsed and no grammar runs.
  s.add_parsed_property(props::opacity, ParsedValue::number(2));
  // The number comes back unchanged. Written as a declaration, a value above one is cut: opacity:
  // 150% is stored as 1 in the rows above.
  EXPECT_EQ(value(s, "opacity"), "Float(2.000000)");
}

}  // namespace
}  // namespace vellum
