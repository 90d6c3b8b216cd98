// The styled pages of testdata/pages, whose committed dumps were checked against headless
// Chromium's computed styles, patched away from their style hole values and back again in
// place: the element records and box fields come out as the committed dump says (or, for the
// pages kept as a digest, as the same page built afresh).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "vellum/layout/layout.h"
#include "vellum/page_dump/dump_host.h"
#include "vellum/page_dump/page_dump.h"
#include "vellum/patch/testing/hole_changes.h"
#include "vellum/style/declaration_cache.h"

namespace vellum::patch {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct StyledPage {
  Names names;
  page_dump::StyledDumpHost host;
  DeclarationCache cache;
  StyleCx cx{names, host, cache, {}};
  Document doc;
  StyledPage(std::string_view markup, std::string_view master) {
    layout::install_layout_hooks();
    doc = Document::create_updatable(markup, master, cx);
  }
  // vellum-dump's --styles output, without the anonymous elements that the render tree made
  // (the dump tool builds none: a tag without a name and its box line).
  std::string dump() {
    const std::string all = page_dump::elements(doc, names, true);
    std::string out;
    bool skip_box = false;
    for (size_t b = 0, e; b < all.size(); b = e + 1) {
      e = std::min(all.find('\n', b), all.size());
      const std::string_view line = std::string_view(all).substr(b, e - b);
      if (skip_box && line.substr(0, 2) == "  ") {
        skip_box = false;
        continue;
      }
      skip_box = false;
      const size_t space = line.find(' ');
      if (space != std::string_view::npos && line.find(" <> ", space) == line.find(' ', space + 1)) {
        skip_box = true;
        continue;
      }
      out.append(line);
      out += '\n';
    }
    out += "limits:";
    for (const std::string& w : host.limits) out += " " + w;
    out += "\nholes: " + (doc.tmpl.is_template ? std::to_string(doc.tmpl.holes.size()) : "none");
    return out + "\n";
  }
};

// Applies the changes through the patch path as one list, or each change alone when the list is
// refused; the holes changed.
std::vector<uint32_t> patch(StyledPage& p, const std::vector<HoleChange>& changes) {
  std::string log;
  std::vector<uint32_t> applied;
  if (testing::apply_hole_changes(p.doc, p.cx, changes, log)) {
    for (const HoleChange& c : changes) applied.push_back(c.hole);
    return applied;
  }
  for (const HoleChange& c : changes)
    if (testing::apply_hole_changes(p.doc, p.cx, {c}, log)) applied.push_back(c.hole);
  return applied;
}

// The value every style hole is moved to first: it restyles the element and its subtree and
// takes it out of the render tree.
constexpr std::string_view kAway = "color:red;display:none;margin:3px";

TEST(PagesOracle, StyleHolesPatchedBackGiveTheCommittedDumps) {
  const fs::path pages = fs::path(ZW_SOURCE_DIR) / "testdata" / "pages";
  const std::string master = read_file(pages / "master.css");
  ASSERT_FALSE(master.empty()) << "the pages' master sheet is missing";
  size_t pages_seen = 0, digests = 0, holes_patched = 0;
  for (const auto& entry : fs::directory_iterator(pages)) {
    if (entry.path().extension() != ".html") continue;
    ++pages_seen;
    const std::string name = entry.path().filename().string();
    const std::string markup = read_file(entry.path());
    StyledPage p(markup, master);
    const fs::path golden = pages / (name + ".styles.dump");
    std::string want;
    if (fs::exists(golden)) {
      want = read_file(golden);
      ASSERT_EQ(p.dump(), want) << name << ": the fresh build differs from the committed dump";
    } else {
      ++digests;
      want = p.dump();
    }
    // Every style hole away to another value, laid out, then back.
    std::vector<HoleChange> away;
    std::map<uint32_t, std::string> original;
    for (uint32_t i = 0; i < p.doc.tmpl.holes.size(); ++i) {
      const Hole& h = p.doc.tmpl.holes[i];
      if (h.kind() != HoleKind::style || !h.element) continue;
      if (h.value.find_first_of("&\r") != std::string::npos) continue;  // the driver refuses
      away.push_back({i, h.value == kAway ? std::string() : std::string(kAway)});
      original[i] = h.value;
    }
    if (away.empty()) continue;
    std::vector<HoleChange> back;
    for (uint32_t hole : patch(p, away)) back.push_back({hole, original[hole]});
    layout::Layout(p.doc, p.cx).layout_document(800);
    const std::vector<uint32_t> returned = patch(p, back);
    holes_patched += returned.size();
    EXPECT_EQ(returned.size(), back.size()) << name << ": a change back was refused";
    EXPECT_EQ(p.dump(), want) << name << ": patched back, the dump differs";
  }
  EXPECT_GE(pages_seen, 6u) << "the pages corpus is missing";
  EXPECT_GT(holes_patched, 0u) << "the pages have style holes to patch";
  EXPECT_GT(digests, 0u) << "the large pages are compared with fresh builds";
}

}  // namespace
}  // namespace vellum::patch
