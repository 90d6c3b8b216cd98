#pragma once
// The documents the HTML parser's benchmark and its peers parse: testdata/html5/page.html and
// the real documents of testdata/html5/documents, read once.

#include <string>
#include <vector>

namespace zw_html5_bench {

struct Document {
  std::string name;  // the file name
  std::string text;  // empty when the file is missing
};

// Index 0 is page.html; the benchmarks take the index as their argument.
const std::vector<Document>& documents();

}  // namespace zw_html5_bench
