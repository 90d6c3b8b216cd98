#pragma once
// The pages of the paint benchmarks: the news page of the page corpus (styled with the corpus's
// master sheet, `vellum::bench::master`), and a page of 20,000 elements: 2,000 cards of a
// heading, two paragraphs, a list of three items and a link, with borders, radii, shadows and a
// gradient.

#include <string>

#include "../vellum_layout/bench_page.h"

namespace vellum::bench {

inline std::string news() { return read_file(std::string(ZW_SOURCE_DIR) + "/testdata/pages/news.html"); }

inline std::string cards() {
  std::string s =
      "<html><head><style>.card{border:1px solid #ccc;border-radius:6px;margin:8px;padding:8px;"
      "box-shadow:0 2px 4px rgba(0,0,0,.2);background:linear-gradient(#fff,#eef)}"
      "h2{font-size:18px;margin:0}ul{margin:4px 0}a{color:#36c}</style></head><body>";
  for (int i = 0; i < 2000; ++i)
    s += "<div class=card><h2>Card " + std::to_string(i) +
         "</h2><p>First paragraph of the card.</p><p>Second one, a little longer, wraps.</p>"
         "<ul><li>one</li><li>two</li><li>three</li></ul><a href=#>more</a></div>";
  return s + "</body></html>";
}

}  // namespace vellum::bench
