// The JSON peers on the benchmark's documents: rapidjson (DOM parse, compact Writer) and
// simdjson (DOM parse, minified print), each only when installed. Rows are named after the
// project's (Parse/Dump with the MiB argument) so ratios line up.

#include <benchmark/benchmark.h>

#include <string>

#include "json_documents.h"

#if ZW_HAVE_RAPIDJSON
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#endif
#if ZW_HAVE_SIMDJSON
#include <simdjson.h>
#endif

namespace {

#if ZW_HAVE_RAPIDJSON || ZW_HAVE_SIMDJSON
// Must map the argument as BM_Parse and BM_Dump do, or rows with the same MiB label would measure
// different texts. It is compiled only when at least one peer is present, since nothing else calls
// it.
const std::string& doc_for(const benchmark::State& state) {
  return state.range(0) == 1 ? zw_json_bench::document() : zw_json_bench::large_document();
}
#endif

#if ZW_HAVE_RAPIDJSON
void BM_RapidjsonParse(benchmark::State& state) {
  const std::string& doc = doc_for(state);
  for (auto _ : state) {
    // A new Document per iteration puts allocating and freeing the tree inside the timing, as in
    // the project's own parse row.
    rapidjson::Document d;
    d.Parse(doc.data(), doc.size());
    if (d.HasParseError()) state.SkipWithError("rapidjson: parse error");
    benchmark::DoNotOptimize(d);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(BM_RapidjsonParse)->Arg(1)->Arg(32)->ArgName("MiB");

void BM_RapidjsonDump(benchmark::State& state) {
  const std::string& doc = doc_for(state);
  rapidjson::Document d;
  d.Parse(doc.data(), doc.size());
  for (auto _ : state) {
    // A fresh buffer each time means its growth is measured too, matching the new string that
    // BM_Dump makes per iteration.
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer> writer(out);
    d.Accept(writer);
    benchmark::DoNotOptimize(out.GetString());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(BM_RapidjsonDump)->Arg(1)->Arg(32)->ArgName("MiB");
#endif

#if ZW_HAVE_SIMDJSON
void BM_SimdjsonParse(benchmark::State& state) {
  const std::string& doc = doc_for(state);
  // The parser lives outside the loop and keeps its buffers between parses, so after the first
  // iteration this row pays little for allocation, unlike the rapidjson one.
  simdjson::dom::parser parser;
  // simdjson may read past the end of its input, so it needs a copy with padding behind it. The
  // copy is made once and not timed.
  simdjson::padded_string padded(doc);
  for (auto _ : state) {
    simdjson::dom::element root;
    // get() returns an error code in which zero means success, so a true condition is the failure
    // case.
    if (parser.parse(padded).get(root)) state.SkipWithError("simdjson: parse error");
    benchmark::DoNotOptimize(root);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(BM_SimdjsonParse)->Arg(1)->Arg(32)->ArgName("MiB");

void BM_SimdjsonDump(benchmark::State& state) {
  const std::string& doc = doc_for(state);
  // root only refers to memory held by the parser, so the parser must outlive the loop and must
  // not parse anything else before it ends.
  simdjson::dom::parser parser;
  simdjson::padded_string padded(doc);
  simdjson::dom::element root;
  if (parser.parse(padded).get(root)) state.SkipWithError("simdjson: parse error");
  for (auto _ : state) {
    // Each iteration builds a new string, so its allocation is timed as well.
    std::string out = simdjson::minify(root);
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(BM_SimdjsonDump)->Arg(1)->Arg(32)->ArgName("MiB");
#endif

}  // namespace
