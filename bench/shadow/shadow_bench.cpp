// The shadow document's two hot paths: applying a large batch of DOM operations and serialising
// a large document. compare.py runs parse5's serializer on the same document beside it.
//
// With ZW_SHADOW_BENCH_PAGE=PATH the program also writes the serialised 5,000-node document to
// PATH, for the peer.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "shadow/document.h"

namespace {

using zwidget_json::Json;
using zwidget_shadow::Document;
using zwidget_shadow::DocumentHost;
using zwidget_shadow::Messages;

Json op(std::string_view name, int64_t id) {
  Json o = Json::object(6);
  o.set("op", name);
  o.set("id", static_cast<double>(id));
  return o;
}

// `elements` elements in rows of ten under body, each with a class, a style and a text child:
// about 5 operations per element.
Json build_batch(int elements) {
  Json batch = Json::array(static_cast<size_t>(elements) * 5 + 1);
  Json body = op("el", 1);
  body.set("adopt", "body");
  batch.push(std::move(body));
  int64_t next = 2;
  int64_t row = 1;
  for (int i = 0; i < elements; ++i) {
    const int64_t id = next++;
    Json el = op("el", id);
    el.set("tag", i % 10 == 0 ? "div" : "span");
    Json attrs = Json::array(1);
    Json pair = Json::array(2);
    pair.push("class");
    pair.push("item item-" + std::to_string(i % 7));
    attrs.push(std::move(pair));
    el.set("attrs", std::move(attrs));
    batch.push(std::move(el));
    Json ins = op("ins", id);
    ins.set("parent", static_cast<double>(i % 10 == 0 ? 1 : row));
    batch.push(std::move(ins));
    if (i % 10 == 0) row = id;
    Json style = op("style", id);
    style.set("name", "color");
    style.set("value", i % 2 == 0 ? "red" : "light-dark(#000, #fff)");
    batch.push(std::move(style));
    const int64_t text = next++;
    Json t = op("text", text);
    t.set("data", "item " + std::to_string(i) + " & more");
    batch.push(std::move(t));
    Json tins = op("ins", text);
    tins.set("parent", static_cast<double>(id));
    batch.push(std::move(tins));
  }
  return batch;
}

void BM_ApplyBatch(benchmark::State& state) {
  const Json batch = build_batch(2000);  // 10,001 operations
  DocumentHost host;
  for (auto _ : state) {
    Document d(false);
    Messages out;
    d.receive_ops(batch, host, out);
    benchmark::DoNotOptimize(d.ids.size());
  }
  state.counters["ops"] = benchmark::Counter(static_cast<double>(batch.size()) * state.iterations(),
                                             benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ApplyBatch);

void BM_Serialize(benchmark::State& state) {
  Document d(false);
  DocumentHost host;
  Messages out;
  d.receive_ops(build_batch(2500), host, out);  // 5,000 nodes
  size_t bytes = 0;
  for (auto _ : state) {
    const std::string& html = d.serialize({});
    bytes = html.size();
    benchmark::DoNotOptimize(html.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
}
BENCHMARK(BM_Serialize);

void write_page() {
  const char* path = std::getenv("ZW_SHADOW_BENCH_PAGE");
  if (path == nullptr) return;
  Document d(false);
  DocumentHost host;
  Messages out;
  d.receive_ops(build_batch(2500), host, out);
  const std::string& html = d.serialize({});
  if (FILE* f = std::fopen(path, "wb")) {
    std::fwrite(html.data(), 1, html.size(), f);
    std::fclose(f);
  }
}

}  // namespace

int main(int argc, char** argv) {
  write_page();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
