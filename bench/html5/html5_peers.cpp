// The HTML parser's peer in the same process: libxml2's HTML parser (tree built and freed, as
// ours is), only when installed. Rows are named after the project's (BM_Document/N) so ratios
// line up; parse5 runs under node (parse5_bench.mjs).

#include <benchmark/benchmark.h>

#include "html5_documents.h"

#if ZW_HAVE_LIBXML2
#include <libxml/HTMLparser.h>
#endif

namespace {

#if ZW_HAVE_LIBXML2
void BM_Libxml2Document(benchmark::State& state) {
  const zw_html5_bench::Document& doc = zw_html5_bench::documents()[static_cast<size_t>(state.range(0))];
  if (doc.text.empty()) {
    state.SkipWithError("the document is missing");
    return;
  }
  const int options = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET;
  for (auto _ : state) {
    htmlDocPtr tree = htmlReadMemory(doc.text.data(), static_cast<int>(doc.text.size()), doc.name.c_str(), "UTF-8", options);
    if (tree == nullptr) state.SkipWithError("libxml2: no document");
    benchmark::DoNotOptimize(tree);
    xmlFreeDoc(tree);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.text.size()));
  state.SetLabel(doc.name);
}
BENCHMARK(BM_Libxml2Document)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
