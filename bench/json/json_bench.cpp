// Parse and print throughput of the JSON value on DOM-operation batches of about 1 MiB and of
// 32 MiB, the shape the engine sends to the renderer: an array of short arrays of names, ids and
// texts. The peers (json_peers.cpp) parse and print the same documents in the same run; run with
// --benchmark_repetitions=N --benchmark_enable_random_interleaving=true for interleaved medians.

#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "json/json.h"
#include "json/parse.h"
#include "json/print.h"
#include "json_documents.h"

namespace zw_json_bench {

using zwidget_json::Json;

// The fixed seed and direct use of the generator's output (no library distribution) give the same
// document in every run. Size is checked only between rounds of 256 elements, so the result passes
// target_bytes by up to one round.
static std::string dom_ops_document(size_t target_bytes) {
  std::mt19937 rng(1);
  static const char* kTags[] = {"div", "span", "button", "img", "p", "section"};
  static const char* kClasses[] = {"row", "cell header", "icon", "title is-bold", "grid"};
  static const char* kStyles[] = {"width", "height", "opacity", "transform", "color"};
  Json ops = Json::array();
  std::string text;
  int id = 1;
  while (text.size() < target_bytes) {
    for (int i = 0; i < 256; ++i, ++id) {
      ops.push(Json::array().push("create").push(id).push(kTags[rng() % 6]));
      ops.push(Json::array().push("setAttr").push(id).push("class").push(kClasses[rng() % 5]));
      // Values are multiples of 1/8 from 0 to 1249.875, so they are exact in binary and print with
      // at most three decimals: a draw of 1234 becomes 154.25.
      ops.push(Json::array()
                   .push("setStyle")
                   .push(id)
                   .push(kStyles[rng() % 5])
                   .push(Json(static_cast<double>(rng() % 10000) / 8.0)));
      // About one element in three gets a text. The three-byte UTF-8 sequence in it makes parser
      // and printer handle non-ASCII content.
      if (rng() % 3 == 0)
        ops.push(Json::array().push("setText").push(id).push("Hello, widget \xE2\x9C\x93 number " +
                                                             std::to_string(id)));
      // Four consecutive ids share a parent: 8 to 11 all go under 3.
      ops.push(Json::array().push("append").push(id / 4 + 1).push(id));
    }
    // Prints the whole array again, replacing the earlier text, because the printed length is what
    // the loop condition tests.
    text = ops.dump();
  }
  return text;
}

const std::string& document() {
  static const std::string doc = dom_ops_document(1 << 20);
  return doc;
}

// The largest batch the engine sends: the 1 MiB batch's operations repeated to 32 MiB.
const std::string& large_document() {
  static const std::string doc = [] {
    const std::string& one = document();
    // Drops the outer brackets, so "[a,b]" gives "a,b" and copies can be joined into one flat
    // array. The view stays valid because document() returns a static string.
    std::string_view inner(one.data() + 1, one.size() - 2);
    std::string text = "[";
    // The 2 reserves room for a joining comma and the closing bracket, so the text never exceeds
    // 33,554,432 bytes.
    while (text.size() + inner.size() + 2 <= (32u << 20)) {
      // A size of 1 means only the opening bracket is there, so the first copy gets no comma.
      if (text.size() > 1) text += ',';
      text += inner;
    }
    text += ']';
    return text;
  }();
  return doc;
}

}  // namespace zw_json_bench

namespace {

using zw_json_bench::document;
using zw_json_bench::large_document;
using zwidget_json::Json;

void BM_Parse(benchmark::State& state) {
  // Argument 1 picks the small batch and any other value the large one. The document is built on
  // first use, before timing starts.
  const std::string& doc = state.range(0) == 1 ? document() : large_document();
  for (auto _ : state) {
    // The result dies at the end of each iteration, so releasing the tree is part of the measured
    // time.
    auto v = zwidget_json::parse(doc, 128, true);
    benchmark::DoNotOptimize(v);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
  state.SetLabel(std::to_string(doc.size()) + " bytes");
}
BENCHMARK(BM_Parse)->Arg(1)->Arg(32)->ArgName("MiB");

void BM_Dump(benchmark::State& state) {
  const std::string& doc = state.range(0) == 1 ? document() : large_document();
  // Parsed once outside the loop, so only printing is timed; the rate still counts bytes of the
  // input document.
  auto v = zwidget_json::parse(doc, 128, true);
  for (auto _ : state) {
    std::string out = v->dump();
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(BM_Dump)->Arg(1)->Arg(32)->ArgName("MiB");

void BM_DumpLossy(benchmark::State& state) {
  // Same input as BM_Dump with argument 1, so the two rows compare directly.
  auto v = zwidget_json::parse(document(), 128, true);
  for (auto _ : state) {
    std::string out = v->dump_lossy();
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * document().size()));
}
BENCHMARK(BM_DumpLossy);

void BM_Copy(benchmark::State& state) {
  auto v = zwidget_json::parse(document(), 128, true);
  for (auto _ : state) {
    // The destruction of the copy is timed along with its construction.
    Json copy = *v;
    benchmark::DoNotOptimize(copy);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * document().size()));
}
BENCHMARK(BM_Copy);

// Numbers that need the 15/16/17-digit search.
void BM_NumberFractions(benchmark::State& state) {
  std::mt19937_64 rng(3);
  std::uniform_real_distribution<double> dist(-1e6, 1e6);
  double xs[1024];
  for (double& x : xs) x = dist(rng);
  std::string out;
  for (auto _ : state) {
    // clear() leaves the capacity in place, so later rounds reuse the buffer and allocation hardly
    // shows in the figure.
    out.clear();
    for (double x : xs) zwidget_json::number_to(x, out);
    benchmark::DoNotOptimize(out);
  }
  // The rate is numbers formatted per second, not bytes.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * 1024));
}
BENCHMARK(BM_NumberFractions);

}  // namespace

BENCHMARK_MAIN();
