/*
 * Checks the depth limit, the characters each escape function replaces, and the output buffer that
 * stays in place between renders.
 */
#include <gtest/gtest.h>

#include "shadow/document.h"
#include "shadow/escape.h"
#include "shadow/test_support.h"

namespace zwidget_shadow {
namespace {

using testing::bare_html;
using testing::json;
using testing::RecordingHost;
using zwidget_json::Json;

TEST(ShadowSerialize, ElementsPastDepth128AreLeftOutWithTheirSubtree) {
  Document d(false);
  RecordingHost host;
  Messages out;
  // body is depth 2, so div i is at depth 2 + i: the 126th is the last at depth 128.
  Json batch = Json::array();
  batch.push(json(R"({"op":"el","id":1,"adopt":"body"})"));
  int parent = 1;
  for (int i = 1; i <= 128; ++i) {
    const int id = 1000 + i;
    batch.push(json(R"({"op":"el","tag":"div","id":)" + std::to_string(id) + "}"));
    batch.push(json(R"({"op":"ins","id":)" + std::to_string(id) + R"(,"parent":)" +
                    std::to_string(parent) + "}"));
    parent = id;
  }
  d.receive_ops(batch, host, out);
  const std::string html = bare_html(d);
  EXPECT_EQ(html.find("data-zwid=\"1127\""), std::string::npos);
  // Div 126 sits at depth 2 + 126 = 128 and is written with its end tag although its only child,
  // at 129, is left out; div 128 goes with that child.
  EXPECT_NE(html.find("<div data-zwid=\"1126\"></div>"), std::string::npos);
}

TEST(ShadowSerialize, Escaping) {
  std::string text, attr;
  escape_text("a\"b<c>d&", text);
  escape_attr("a\"b<c>d&", attr);
  EXPECT_EQ(text, "a\"b&lt;c&gt;d&amp;");
  EXPECT_EQ(attr, "a&quot;b&lt;c>d&amp;");
}

TEST(ShadowSerialize, TheBufferIsReusedBetweenRenders) {
  Document d(false);
  const std::string* first = &d.serialize({});
  // Read before the second render: both pointers name the same string, so a later read would
  // compare the capacity with itself.
  const size_t capacity = first->capacity();
  const std::string* second = &d.serialize({});
  EXPECT_EQ(first, second);
  EXPECT_GE(capacity, 4096u);
  EXPECT_EQ(second->capacity(), capacity);
}

}  // namespace
}  // namespace zwidget_shadow
