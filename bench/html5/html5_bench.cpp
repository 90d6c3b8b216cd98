// Parse throughput on a large news-like page (testdata/html5/page.html): the whole parse entry (on
// the page and on its first 100 KB and 300 KB), and the tokenizer alone; and the whole parse of
// each real document of testdata/html5/documents (BM_Document, beside libxml2 in html5_peers.cpp
// and parse5 under node: compare.py runs all three). Bytes processed per second are reported as
// MB/s.

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "html5_documents.h"
#include "vellum/html5/parser.h"
#include "vellum/html5/tokenizer.h"

namespace zw_html5_bench {

namespace {

std::string read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

}  // namespace

const std::vector<Document>& documents() {
  static const std::vector<Document> docs = [] {
    std::vector<Document> out;
    out.push_back({"page.html", read_file(ZW_SOURCE_DIR "/testdata/html5/page.html")});
    for (const char* name : {"node-fs.html", "nettle-manual.html", "cmake-modules.7.html", "news.html"})
      out.push_back({name, read_file(std::string(ZW_SOURCE_DIR "/testdata/html5/documents/") + name)});
    return out;
  }();
  return docs;
}

}  // namespace zw_html5_bench

namespace {

const std::string& page() { return zw_html5_bench::documents()[0].text; }

void BM_Parse(benchmark::State& state) {
  const std::string& in = page();
  if (in.empty()) {
    state.SkipWithError("testdata/html5/page.html is missing");
    return;
  }
  vellum::html5::ParseOptions opts;
  size_t nodes = 0;
  for (auto _ : state) {
    vellum::html5::ParseOutput out = vellum::html5::html5_parse_with_options(opts, in);
    nodes = out.nodes.size();
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
  state.counters["nodes"] = static_cast<double>(nodes);
}
BENCHMARK(BM_Parse)->Unit(benchmark::kMillisecond);

// The first state.range(0) bytes of the page: smaller documents, as widgets mostly are.
void BM_ParsePrefix(benchmark::State& state) {
  const std::string& page_text = page();
  const std::string in = page_text.substr(0, static_cast<size_t>(state.range(0)));
  vellum::html5::ParseOptions opts;
  for (auto _ : state) {
    vellum::html5::ParseOutput out = vellum::html5::html5_parse_with_options(opts, in);
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
}
BENCHMARK(BM_ParsePrefix)->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond);

void BM_Document(benchmark::State& state) {
  const zw_html5_bench::Document& doc = zw_html5_bench::documents()[static_cast<size_t>(state.range(0))];
  if (doc.text.empty()) {
    state.SkipWithError("the document is missing");
    return;
  }
  vellum::html5::ParseOptions opts;
  for (auto _ : state) {
    vellum::html5::ParseOutput out = vellum::html5::html5_parse_with_options(opts, doc.text);
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.text.size()));
  state.SetLabel(doc.name);
}
BENCHMARK(BM_Document)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

void BM_Tokenize(benchmark::State& state) {
  const std::string& in = page();
  for (auto _ : state) {
    vellum::html5::Errors errors;
    vellum::html5::Tokenizer tok;
    tok.init(in, 8, &errors, nullptr);
    vellum::html5::Html5Token t;
    size_t n = 0;
    do {
      tok.next_token(t);
      ++n;
    } while (t.kind != vellum::html5::token_kind::Eof);
    benchmark::DoNotOptimize(n);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
}
BENCHMARK(BM_Tokenize)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
