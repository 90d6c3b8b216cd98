/*
 * Tests the variable lists, the style text and the change notes of Document. Each test starts from
 * a new document in the light scheme, drives it through setters or JSON ops, and reads back its
 * fields or the output of write_style. The two tests with case tables build a new document per
 * case, so no case sees state left by another.
 */
#include <gtest/gtest.h>

#include "shadow/document.h"
#include "shadow/styles.h"
#include "shadow/test_support.h"

namespace zwidget_shadow {
namespace {

using testing::json;
using testing::RecordingHost;
using zwidget_json::Json;

// Returns the first match. "(none)" stands for a missing variable, so a table can expect absence
// as plain text.
std::string value_of(const NameValues& vars, std::string_view name) {
  for (const auto& [n, v] : vars) {
    if (n == name) return v;
  }
  return "(none)";
}

TEST(ShadowStyles, ThemeMessagesAndTheColourScheme) {
  Document d(false);
  EXPECT_EQ(value_of(d.theme_vars, "--zk-color-scheme"), "light");
  // Until a theme message arrives the variables follow the platform's scheme.
  EXPECT_TRUE(d.set_dark(true));
  EXPECT_EQ(value_of(d.theme_vars, "--zk-color-scheme"), "dark");
  // The flag already has this value, so set_dark returns before it touches the theme.
  EXPECT_FALSE(d.set_dark(true));
  // A light theme while the flag is dark: from here on the two are independent.
  const Json theme = json(R"({"colorScheme":"light","params":{"bg_color":"#ABCDEF"}})");
  EXPECT_TRUE(d.receive_theme(theme));
  EXPECT_EQ(value_of(d.theme_vars, "--zk-theme-bg-color"), "#abcdef");
  const NameValues before = d.root_vars;
  EXPECT_FALSE(d.receive_theme(theme));  // equal: nothing changes
  EXPECT_EQ(d.root_vars, before);
  // After a theme message the scheme switch changes only the flag.
  EXPECT_TRUE(d.set_dark(false));
  EXPECT_TRUE(d.set_dark(true));
  // The colour came with the message; a theme rebuilt by either switch would have replaced it.
  EXPECT_EQ(value_of(d.theme_vars, "--zk-theme-bg-color"), "#abcdef");
  // root_vars is the theme list followed by the surface list, with nothing merged or dropped.
  EXPECT_EQ(d.root_vars.size(), d.theme_vars.size() + d.surface_vars.size());
}

TEST(ShadowStyles, ViewportHeightCountsOnTheProfileSurfaceOnly) {
  struct Case {
    bool profile;
    const char* height;
    const char* variable;
  };
  // 4000 is the last height accepted, and the quoted "800" is a string, not a number. 812.3456 *
  // 100 = 81234.56 rounds to 81235, giving 812.35; 812.345 gives 81234.5, and the half is rounded
  // up to the same 81235.
  const Case cases[] = {
      {true, "0", "(none)"},         {true, "-5", "(none)"},
      {true, "4000.5", "(none)"},    {true, "\"800\"", "(none)"},
      {true, "4000", "4000px"},      {true, "812.3456", "812.35px"},
      {true, "812.345", "812.35px"}, {false, "500", "(none)"},
  };
  for (const auto& c : cases) {
    Document d(false);
    d.apply_surface(c.profile, json(c.height));
    EXPECT_EQ(value_of(d.surface_vars, "--zk-viewport-height"), c.variable) << c.height;
    EXPECT_EQ(value_of(d.root_vars, "--zk-viewport-height"), c.variable) << c.height;
  }
  Document d(false);
  EXPECT_TRUE(d.apply_surface(true, json("300")));
  // The same height builds an equal list, so no change is reported.
  EXPECT_FALSE(d.apply_surface(true, json("300")));
}

TEST(ShadowStyles, SafeAreasDriveTheirOwnVariables) {
  Document d(false);
  d.apply_surface(true, json("600"));
  EXPECT_TRUE(d.apply_device_safe_area(json(R"({"top":47,"right":0,"bottom":34,"left":0})")));
  EXPECT_EQ(value_of(d.surface_vars, "--zk-safe-area-inset-top"), "47px");
  // An equal inset is stored again, but the rebuilt list matches the old one.
  EXPECT_FALSE(d.apply_device_safe_area(json(R"({"top":47,"right":0,"bottom":34,"left":0})")));
  d.apply_safe_area(json(R"({"top":1,"right":2,"bottom":3,"left":4,"cornerLeft":0,"cornerRight":0})"));
  // Checks the stored inset, which is kept as it came; the variables are derived from it at each
  // rebuild.
  EXPECT_EQ(d.content_safe_area["left"].as_number(), 4);
}

TEST(ShadowStyles, ThemeVariablesOnHtmlAreTheDocumentsOwn) {
  Document d(false);
  RecordingHost host;
  Messages out;
  d.receive_ops(json(R"([{"op":"el","id":1,"adopt":"html","attrs":[["style",
      "--zk-theme-bg-color:red;--zk-unknown:1;color:blue"]]},
      {"op":"style","id":1,"name":"--zk-theme-text-color","value":"green"}])"),
                 host, out);
  std::string style;
  // The search from position 0 below is a prefix test: it matches only at the very start, so the
  // variables that follow need not be listed.
  d.write_style(kHtmlSlot, {}, style);
  // The widget's own declaration of a theme variable is written before the document's, which
  // is important and wins; a style op cannot set one at all.
  EXPECT_EQ(style.rfind("--zk-theme-bg-color:red;--zk-unknown:1;color:blue;--zk-theme-bg-color:#ffffff !important;", 0), 0u)
      << style;
  // Searches the whole text, since a value let through by the style op could stand anywhere in it.
  EXPECT_EQ(style.find("green"), std::string::npos);
}

TEST(ShadowStyles, AnimatedDeclarationsAndTheEditedField) {
  Document d(false);
  RecordingHost host;
  Messages out;
  d.receive_ops(json(R"([{"op":"el","id":5,"tag":"input","attrs":[["placeholder","p"],["style","color:red"]]},
      {"op":"el","id":6,"tag":"div"}])"), host, out);
  StyleContext context;
  // The space makes "bad name" an invalid property name, so write_style leaves it out and keeps
  // opacity.
  context.animated[6] = {{"opacity", "0.5"}, {"bad name", "x"}};
  context.edited = 5;
  std::string a, b;
  // Neither node has been inserted into the tree; write_style needs only the slot.
  d.write_style(*d.node(5), context, a);
  d.write_style(*d.node(6), context, b);
  // The node's own red comes first and transparent last, so the later declaration wins.
  EXPECT_EQ(a, "color:red;-vl-anim:1;color:transparent");
  EXPECT_EQ(b, "-vl-anim:1;opacity:0.5");
}

TEST(ShadowStyles, ChangeTracking) {
  // Body 1 holds div 2, whose children are text 3, comment 4 and svg rect 5. Div 6 is never
  // inserted and stays detached.
  const char* setup = R"([{"op":"el","id":1,"adopt":"body"},{"op":"el","id":2,"tag":"div"},
      {"op":"ins","id":2,"parent":1},{"op":"text","id":3,"data":"a"},{"op":"ins","id":3,"parent":2},
      {"op":"comment","id":4,"data":"c"},{"op":"ins","id":4,"parent":2},
      {"op":"el","id":5,"tag":"rect","ns":"svg"},{"op":"ins","id":5,"parent":2},
      {"op":"el","id":6,"tag":"div"}])";
  struct Case {
    const char* op;
    bool patchable;
    const char* recorded;  // "id:names" of attribute_changes, or text_changes as "t:id"
  };
  // An HTML title attribute cannot be patched, while x on the svg rect can. "CLASS" is recorded in
  // lower case. Removing class clears the flag although setting it does not, and removing text 3
  // is noted under its parent 2.
  const Case cases[] = {
      {R"({"op":"attr","id":2,"name":"title","value":"x"})", false, ""},
      {R"({"op":"attr","id":2,"name":"CLASS","value":"x"})", true, "2:class"},
      {R"({"op":"style","id":2,"name":"color","value":"red"})", true, "2:style"},
      {R"({"op":"attr","id":5,"name":"x","value":"1"})", true, "5:x"},
      {R"({"op":"attr","id":6,"name":"title","value":"x"})", true, ""},  // detached
      {R"({"op":"data","id":3,"data":"b"})", true, "t:2"},
      {R"({"op":"data","id":4,"data":"d"})", false, ""},
      {R"({"op":"rattr","id":2,"name":"class"})", false, ""},
      {R"({"op":"el","id":7,"adopt":"head"})", false, ""},
      {R"({"op":"rm","id":3})", true, "t:2"},
  };
  for (const auto& c : cases) {
    Document d(false);
    RecordingHost host;
    Messages out;
    d.receive_ops(json(setup), host, out);
    // The setup ops pass through the same tracking, so flag and maps are reset to leave only the
    // effect of c.op.
    d.patchable = true;
    d.attribute_changes.clear();
    d.text_changes.clear();
    d.apply_op(json(c.op), host, out);
    EXPECT_EQ(d.patchable, c.patchable) << c.op;
    std::string recorded;
    for (const auto& [id, change] : d.attribute_changes) {
      recorded += std::to_string(id) + ":";
      for (const auto& name : change.names) recorded += name;
    }
    for (const auto& [id, slot] : d.text_changes) recorded += "t:" + std::to_string(id);
    EXPECT_EQ(recorded, c.recorded) << c.op;
  }
}

TEST(ShadowStyles, DeclarationListsFromText) {
  NameValues list;
  // Property names are lowered, but "--X" keeps its case, because custom property names are
  // case-sensitive.
  set_declarations(list, "COLOR: red ; margin:0 !important; --X: a ");
  EXPECT_EQ(list, (NameValues{{"color", "red"}, {"margin", "0 !important"}, {"--X", "a"}}));
  std::string many;
  // 5000 distinct names, more than the limit, so the list must stop at kMaxDeclarations.
  for (int i = 0; i < 5000; ++i) many += "--v" + std::to_string(i) + ":1;";
  set_declarations(list, many);
  EXPECT_EQ(list.size(), kMaxDeclarations);
  EXPECT_TRUE(smuggles_declarations("red;x:y"));
  EXPECT_TRUE(smuggles_declarations("}"));
  // The ";" stands at parenthesis depth 1, so it does not end the declaration.
  EXPECT_FALSE(smuggles_declarations("f(a;b)"));
  // One ";" each in a string, a comment and a url(), all skipped as a whole.
  EXPECT_FALSE(smuggles_declarations("'a;b' /* ; */ url(x;y)"));
}

}  // namespace
}  // namespace zwidget_shadow
