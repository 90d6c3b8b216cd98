#pragma once
// Benchmark helpers shared by the style benchmarks: the generated list page and wall-clock
// timing with medians of rounds.

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace vellum::testing {

// Sections of 36 list items with a link and a label each: 2 + 36 * 3 tag elements a section
// (180 sections: 19,800). Sections carry the classes section and s0 to s39 and a data-n
// number; items the classes item and k0 to k59.
inline std::string generated_list_sections(int sections) {
  std::string out;
  for (int s = 0; s < sections; ++s) {
    out += "<div class='section s" + std::to_string(s % 40) + "' data-n=" + std::to_string(s) +
           "><ul class=list>";
    for (int i = 0; i < 36; ++i)
      out += "<li class='item k" + std::to_string((s * 7 + i) % 60) + "'><a href=#" +
             std::to_string(i) + ">link</a><span class=label>x</span></li>";
    out += "</ul></div>";
  }
  return out;
}

// The seconds `f` takes.
template <typename F>
double seconds(F&& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

inline double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace vellum::testing
