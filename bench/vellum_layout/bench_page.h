#pragma once
// The pages of the layout benchmarks: a document styled with testdata/pages/master.css over the
// box-font host, its render tree built by the layout hooks; and the file reader they share.

#include <fstream>
#include <sstream>
#include <string>

#include "vellum/layout/layout.h"
#include "vellum/layout/testing/box_font_host.h"
#include "vellum/style/declaration_cache.h"

namespace vellum::bench {

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline const std::string& master() {
  static const std::string text =
      read_file(std::string(ZW_SOURCE_DIR) + "/testdata/pages/master.css");
  return text;
}

struct Page {
  Names names;
  testing::BoxFontHost host;
  DeclarationCache cache;
  StyleCx cx{names, host, cache, {}};
  Document doc;
  explicit Page(const std::string& markup) {
    layout::install_layout_hooks();
    doc = Document::create_updatable(markup, master(), cx);
  }
};

}  // namespace vellum::bench
