// The per-frame costs of animation values: 1,000 running pairs interpolated on cache hits beside
// a baseline that tokenizes both texts on every call, easing evaluations per second (the node
// peer bezier_peer.mjs times bezier-easing on the same inputs), and the Web Animations timing
// model per call.

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "animations/interpolate.h"
#include "animations/records.h"
#include "animations/web_animation.h"
#include "json/parse.h"

namespace {

using namespace zwidget_animations;

// Builds 250 rounds of four pairs, 1,000 in all: a transform, a colour, a filter and a shadow. The
// round number goes into each pair, so no two pairs are equal and the cached benchmark cannot live
// off a few entries. Round 7, for instance, moves "translate(7px, 0) ..." to "translate(0, 7px)
// ...".
std::vector<std::pair<std::string, std::string>> running_pairs() {
  std::vector<std::pair<std::string, std::string>> pairs;
  for (int i = 0; i < 250; ++i) {
    const std::string n = std::to_string(i);
    pairs.emplace_back("translate(" + n + "px, 0) rotate(0deg) scale(1)", "translate(0, " + n + "px) rotate(90deg) scale(2)");
    pairs.emplace_back("#ff0000", "rgba(0, " + n + ", 255, 0.5)");
    pairs.emplace_back("blur(0px) brightness(1)", "blur(" + n + "px) brightness(1.5)");
    pairs.emplace_back("0 0 0 rgba(0,0,0,0.2)", "0 " + n + "px 12px rgba(0,0,0,0.5)");
  }
  return pairs;
}

// One cache serves the whole run. The first pass over the pairs fills it inside the timed loop;
// later passes reuse what it holds.
void BM_InterpolateFrameCached(benchmark::State& state) {
  const auto pairs = running_pairs();
  InterpolationCache cache;
  double t = 0.01;
  for (auto _ : state) {
    for (const auto& [from, to] : pairs) benchmark::DoNotOptimize(interpolate(cache, from, to, t));
    // Progress goes from 0.01 to about 0.99 and wraps, so a frame falls strictly between the end
    // points and has to blend.
    t = t > 0.98 ? 0.01 : t + 0.01;
  }
  // An item is one pair, so the reported rate is interpolations per second, not frames per second.
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(pairs.size()));
}
BENCHMARK(BM_InterpolateFrameCached);

// The naive way: both texts tokenized on every call (a cache that never hits).
void BM_InterpolateFrameUncached(benchmark::State& state) {
  const auto pairs = running_pairs();
  double t = 0.01;
  for (auto _ : state) {
    for (const auto& [from, to] : pairs) {
      // The cache must be made per pair, inside the inner loop; one made per frame or per run
      // could carry parsed text over. Its setup and teardown are part of the measured time.
      InterpolationCache fresh;
      benchmark::DoNotOptimize(interpolate(fresh, from, to, t));
    }
    t = t > 0.98 ? 0.01 : t + 0.01;
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(pairs.size()));
}
BENCHMARK(BM_InterpolateFrameUncached);

// The curves and inputs the node peer evaluates too: testdata/animations/bezier.json.
struct BezierInput {
  double x1, y1, x2, y2, x;
};
// Each row of the file is an array in the order x1, y1, x2, y2, x. Text that does not parse gives
// an empty list.
std::vector<BezierInput> bezier_inputs() {
  std::ifstream in(std::string(ZW_SOURCE_DIR) + "/testdata/animations/bezier.json", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  auto rows = zwidget_json::parse(text.str(), 8, false);
  std::vector<BezierInput> out;
  if (!rows.ok()) return out;
  for (const auto& r : rows.value().items()) {
    out.push_back({r.at(0).as_number(), r.at(1).as_number(), r.at(2).as_number(), r.at(3).as_number(),
                   r.at(4).as_number()});
  }
  return out;
}

void BM_BezierEase(benchmark::State& state) {
  std::vector<Timing> curves;
  const auto inputs = bezier_inputs();
  for (const auto& b : inputs) {
    // The ease preset fills in the rest of the Timing; only its four control points are replaced.
    Timing t = Timing::ease();
    t.x1 = b.x1, t.y1 = b.y1, t.x2 = b.x2, t.y2 = b.y2;
    curves.push_back(t);
  }
  for (auto _ : state) {
    double sum = 0;
    // Curve i is evaluated at the x of the same row, so the two vectors must stay in step. Summing
    // keeps every evaluation live with a single DoNotOptimize per pass.
    for (size_t i = 0; i < curves.size(); ++i) sum += curves[i].css(inputs[i].x);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(curves.size()));
}
BENCHMARK(BM_BezierEase);

void BM_ComputeTiming(benchmark::State& state) {
  TimingCache cache;
  auto json = zwidget_json::parse(
      R"({"aid":1,"target":2,"startTime":0,"timing":{"duration":1000,"iterations":3.5,)"
      R"("direction":"alternate","fill":"both","easing":"ease-in-out"},"keyframes":[]})",
      16, false);
  // Parsing happens once, outside the loop, so only compute() is timed. The dereference needs the
  // literal above to remain a valid animation.
  const WebAnimation a = *WebAnimation::parse(cache, json.value(), 0);
  double t = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(compute(a, t, true));
    // With a duration of 1,000 and 3.5 iterations the active time ends at 3,500. Running t past
    // 4,000 before it restarts covers forward and reversed iterations (1,500 lies in the second,
    // reversed one) as well as the filled state after the end.
    t = t > 4000 ? 0 : t + 16.7;
  }
}
BENCHMARK(BM_ComputeTiming);

}  // namespace

BENCHMARK_MAIN();
