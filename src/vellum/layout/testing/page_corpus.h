#pragma once
// Test helpers over the page corpus: the .html pages of a testdata folder, a page of tables, and
// random restyles of a page's elements through their style attributes (what a widget's script
// does).

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "vellum/document/document.h"

namespace vellum::testing {

inline std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Calls visit(path, markup) for every .html page of testdata/<dir>; returns how many.
template <class Visit>
size_t for_each_corpus_page(std::string_view dir, Visit&& visit) {
  size_t pages = 0;
  const std::filesystem::path root = std::filesystem::path(ZW_SOURCE_DIR) / "testdata" / dir;
  for (const auto& entry : std::filesystem::directory_iterator(root)) {
    if (entry.path().extension() != ".html") continue;
    visit(entry.path(), read_file(entry.path()));
    ++pages;
  }
  return pages;
}

// Tables that keep their cells across passes (wide, narrow with captions and spans, collapsed
// borders, rows without a row group) beside the boxes around them.
inline constexpr const char* kTablesPage =
    "<html><body><table id=w><tr><td>a1</td><td>b22</td><td>c3</td><td>d44</td><td>e5</td>"
    "<td>f66</td><td>g7</td><td>h88</td><td>i9</td><td>j00</td><td>k1</td><td>l22</td></tr>"
    "<tr><td>m</td><td colspan=3>spanning</td><td>n</td><td>o</td><td>p</td><td>q</td><td>r</td>"
    "<td>s</td><td>t</td><td>u</td></tr></table><table style='border-spacing:3px 5px'>"
    "<caption>top</caption><tr><td>a</td><td rowspan=2 style='vertical-align:middle'>bb</td>"
    "</tr><tr><td>c<br>d</td></tr><caption style='caption-side:bottom'>below</caption></table>"
    "<table style='border-collapse:collapse;border:3px solid'><tr><td style='border:2px dashed'>"
    "x</td><td style='border:4px solid;vertical-align:bottom;height:40px'>y</td></tr></table>"
    "<div style='display:table;border-spacing:2px'><div style='display:table-row'>"
    "<div style='display:table-cell'>rows</div><div style='display:table-cell'>without</div>"
    "</div><div style='display:table-row'><div style='display:table-cell'>a group</div></div>"
    "</div><p>after</p></body></html>";

// The tag elements of a document below its root.
inline std::vector<ElementId> restylable_elements(const Document& doc) {
  std::vector<ElementId> tags;
  for (ElementId e = 0; e < doc.size(); ++e)
    if (doc.el(e).is_tag() && doc.el(e).parent != kNoElement) tags.push_back(e);
  return tags;
}

// Sets the style attribute of one to three random elements to random texts of `changes` and
// computes their styles again.
inline void restyle_randomly(Document& doc, Names& names, StyleCx& cx,
                             const std::vector<ElementId>& tags,
                             std::span<const char* const> changes, std::mt19937& rng) {
  const int n = 1 + static_cast<int>(rng() % 3);
  for (int c = 0; c < n; ++c) {
    const ElementId e = tags[rng() % tags.size()];
    doc.set_attr(names, e, "style", changes[rng() % changes.size()]);
    doc.refresh_styles(cx, e);
    doc.compute_styles(cx, e, true);
  }
}

}  // namespace vellum::testing
