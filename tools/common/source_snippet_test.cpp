/*
 * Checks the two stages behind a rendered diagnostic: a SourceMap turns byte offsets into lines
 * and columns, and render_diagnostic uses it to place carets under labelled spans. Whole outputs
 * are compared, so one space, dash or caret too many fails a case, and the failure prints the
 * case's name or offset.
 */
#include "common/source_snippet.h"

#include <gtest/gtest.h>

#include <string>

namespace zw_tools {
namespace {

TEST(SourceMap, LinesAndCodePointColumns) {
  // LF, CRLF, a lone CR, U+2028 and U+2029 each end a line; "é" and "😀" are one column each.
  const std::string text = "ab\ncd\r\né😀x\ry\xE2\x80\xA8z\xE2\x80\xA9\xFFq";
  const SourceMap map(text);
  struct Case {
    size_t offset;
    LineColumn at;
  };
  // Offsets are bytes: é takes bytes 7 and 8 and 😀 takes 9 to 12, so x at byte 13 is still column
  // 3. The LF of the CRLF, at byte 6, shares the column of its CR instead of starting a line.
  const Case cases[] = {
      {0, {1, 1}},   {2, {1, 3}},  {3, {2, 1}},  {5, {2, 3}},  {6, {2, 3}},   // inside CRLF
      {7, {3, 1}},   {9, {3, 2}},  {13, {3, 3}}, {14, {3, 4}}, {15, {4, 1}},
      {16, {4, 2}},  {19, {5, 1}}, {23, {6, 1}}, {24, {6, 2}}, {25, {6, 3}},
      {999, {6, 3}},  // past the end
  };
  for (const Case& c : cases) EXPECT_EQ(map.position(c.offset), c.at) << c.offset;
  EXPECT_EQ(map.line_count(), 6u);
  EXPECT_EQ(map.line_text(2), "cd");
  EXPECT_EQ(map.line_text(3), "é😀x");
  EXPECT_EQ(map.line_text(6), "\xFFq");
  // A line number past the last line gives empty text.
  EXPECT_EQ(map.line_text(7), "");
}

TEST(RenderDiagnostic, PointsAtTheSpan) {
  struct Case {
    std::string name, text;
    // Filled as message, labels, help; severity keeps its default, so the headers say "error".
    SnippetDiagnostic diagnostic;
    std::string expected;
  };
  const Case cases[] = {
      {"no position", "x", {"Source length exceeds 4 GiB limit", {}, {}},
       "a.js: error: Source length exceeds 4 GiB limit\n"},
      {"caret under a span with label and help",
       "let a;\nlet x = ;\n",
       {"Unexpected token", {{15, 1, "here", true}}, "Try something else"},
       "a.js:2:9: error: Unexpected token\n"
       "    2 | let x = ;\n"
       "      |         ^ here\n"
       "help: Try something else\n"},
      {"tabs keep their width, wide characters count once",
       "\té😀 bad",
       {"Unexpected", {{8, 3, "", true}}, {}},
       "a.js:1:5: error: Unexpected\n"
       "    1 | \té😀 bad\n"
       "      | \t   ^^^\n"},
      {"span at the end of the text",
       "f(",
       {"Expected `)` but found `EOF`", {{2, 0, "", true}}, {}},
       "a.js:1:3: error: Expected `)` but found `EOF`\n"
       "    1 | f(\n"
       "      |   ^\n"},
      {"secondary label on the same line and on another",
       "let a;\nlet a;",
       {"Identifier `a` has already been declared",
        {{4, 1, "`a` has already been declared here", false},
         {11, 1, "It can not be redeclared here", true}},
        {}},
       "a.js:2:5: error: Identifier `a` has already been declared\n"
       "    2 | let a;\n"
       "      |     ^ It can not be redeclared here\n"
       "a.js:1:5: note: `a` has already been declared here\n"
       "    1 | let a;\n"
       "      |     -\n"},
      {"control characters and invalid bytes are replaced",
       "a\x01\xFF;",
       {"Invalid Character", {{1, 1, "", true}}, {}},
       "a.js:1:2: error: Invalid Character\n"
       "    1 | a\xEF\xBF\xBD\xEF\xBF\xBD;\n"
       "      |  ^\n"},
      {"the first label counts when none is primary",
       "ab",
       {"m", {{1, 1, "x", false}}, {}},
       "a.js:1:2: error: m\n"
       "    1 | ab\n"
       "      |  ^ x\n"},
  };
  for (const Case& c : cases) {
    const SourceMap map(c.text);
    EXPECT_EQ(render_diagnostic("a.js", map, c.diagnostic), c.expected) << c.name;
  }
}

TEST(RenderDiagnostic, LongLinesShowAWindow) {
  std::string text(100000, 'a');
  text[60000] = '!';
  const SourceMap map(text);
  const std::string out =
      render_diagnostic("big.js", map, {"Invalid Character", {{60000, 1, "", true}}, {}});
  EXPECT_EQ(out.rfind("big.js:1:60001: error: Invalid Character\n", 0), 0u);
  // The window keeps 40 code points before the span and 80 from its start. The caret line gets
  // three extra spaces for the leading dots, so the caret still falls under the "!".
  const std::string line = "    1 | ..." + std::string(40, 'a') + "!" + std::string(79, 'a') +
                           "...\n      |    " + std::string(40, ' ') + "^\n";
  EXPECT_EQ(out.substr(out.find('\n') + 1), line);
}

}  // namespace
}  // namespace zw_tools
