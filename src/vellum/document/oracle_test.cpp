// The tag elements of each page of testdata/pages against parse5's tree of the same page: names
// and attributes in document order. The expected lists (PAGE.parse5) were generated once by
// tools/gen/parse5_pages; this test only reads them.
//
// Differences that the comparison accepts, each a property of this engine:
// - Names are folded to lower case: the document stores tag and attribute names A to Z folded,
//   so parse5's adjusted SVG names (viewBox, linearGradient) compare folded.
// - Attributes compare in byte order of their names: records keep them sorted.
// - script and style elements are not tag elements: they keep their content's text and carry
//   no attributes, so parse5's script and style elements are left out.
// - template elements and their contents never become elements.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "vellum/document/test_host.h"

namespace vellum {
namespace {

struct Tag {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;
  bool operator==(const Tag&) const = default;
};

std::string read_file(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

void fold(std::string& s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
}

// The quoted strings of one expected line, unescaped; false on a malformed line.
bool read_quoted(std::string_view line, std::vector<std::string>& out) {
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ') {
      ++i;
      continue;
    }
    if (line[i] != '"') return false;
    std::string s;
    for (++i;; ++i) {
      if (i >= line.size()) return false;
      char c = line[i];
      if (c == '"') break;
      if (c != '\\') {
        s += c;
        continue;
      }
      if (++i >= line.size()) return false;
      switch (line[i]) {
        case 'n': s += '\n'; break;
        case 't': s += '\t'; break;
        case 'r': s += '\r'; break;
        case 'x':
          if (i + 2 >= line.size()) return false;
          s += static_cast<char>(std::stoi(std::string(line.substr(i + 1, 2)), nullptr, 16));
          i += 2;
          break;
        default: s += line[i];
      }
    }
    ++i;
    out.push_back(std::move(s));
  }
  return !out.empty() && out.size() % 2 == 1;
}

// parse5's tag elements with the accepted differences applied.
std::vector<Tag> expected_tags(const std::string& text, std::string& error) {
  std::vector<Tag> tags;
  size_t start = 0, line_no = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    start = end + 1;
    ++line_no;
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> q;
    if (!read_quoted(line, q)) {
      error = "malformed line " + std::to_string(line_no);
      return {};
    }
    Tag t{q[0], {}};
    fold(t.name);
    for (size_t i = 1; i < q.size(); i += 2) {
      fold(q[i]);
      t.attributes.emplace_back(q[i], q[i + 1]);
    }
    std::sort(t.attributes.begin(), t.attributes.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    if (t.name == "script" || t.name == "style" || t.name == "template") continue;
    tags.push_back(std::move(t));
  }
  return tags;
}

std::vector<Tag> document_tags(const Document& d, const Names& names) {
  std::vector<Tag> tags;
  for (ElementId i = 0; i < d.size(); ++i) {
    const ElementData& e = d.el(i);
    if (!e.is_tag()) continue;
    tags.push_back({d.get_tag_name(names, i), e.parts->attributes});
  }
  return tags;
}

std::string describe(const Tag& t) {
  std::string s = "<" + t.name;
  for (const auto& [n, v] : t.attributes) s += " " + n + "=\"" + v + "\"";
  return s + ">";
}

TEST(DocumentOracle, TagElementsOfEveryPageMatchParse5) {
  const std::filesystem::path pages = ZW_SOURCE_DIR "/testdata/pages";
  size_t compared = 0;
  for (const auto& entry : std::filesystem::directory_iterator(pages)) {
    const std::filesystem::path page = entry.path();
    if (page.extension() != ".html") continue;
    SCOPED_TRACE(page.filename().string());
    std::filesystem::path expected_path = page;
    expected_path += ".parse5";
    ASSERT_TRUE(std::filesystem::exists(expected_path)) << "no parse5 list for the page";
    std::string error;
    std::vector<Tag> expected = expected_tags(read_file(expected_path), error);
    ASSERT_EQ(error, "");
    testing::TestEnv t;
    Document d = Document::build(read_file(page), t.env());
    ASSERT_TRUE(t.host.limits.empty()) << "the pages stay within the limits";
    std::vector<Tag> got = document_tags(d, t.names);
    size_t n = std::min(got.size(), expected.size());
    for (size_t i = 0; i < n; ++i)
      ASSERT_EQ(describe(got[i]), describe(expected[i])) << "tag element " << i;
    EXPECT_EQ(got.size(), expected.size());
    ++compared;
  }
  EXPECT_GE(compared, 7u) << "pages missing from testdata/pages";
}

}  // namespace
}  // namespace vellum
