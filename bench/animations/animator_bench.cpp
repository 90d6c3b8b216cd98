// The animator per frame: sample() with 1,000 running animations on 1,000 elements (CSS
// animations of 2-4 keyframes, transitions and Web Animations), beside a naive baseline whose
// keyframe memo is off (every rule scanned for every animation and frame); update() per style
// pass, peek(), heavy_motion() without a list and signature(). bench_chromium.mjs beside the
// oracle generator times Chromium's per-frame style update (UpdateLayoutTree) for the same
// 1,000 animations.

#include <benchmark/benchmark.h>

#include <string>

#include "animations/animator.h"
#include "json/parse.h"

namespace {

using namespace zwidget_animations;

constexpr int kElements = 1000;

// The sheet of the 1,000 animations: rules of 2, 3 and 4 keyframes over non-composited
// properties.
std::string sheet() {
  return "@keyframes two { from { margin-left: 0px; background-color: rgb(255, 0, 0) } "
         "to { margin-left: 100px; background-color: rgb(0, 0, 255) } }"
         "@keyframes three { from { width: 10px } 50% { width: 60px; animation-timing-function: ease-in } "
         "to { width: 20px } }"
         "@keyframes four { 0% { margin-top: 0px; color: rgb(0, 0, 0) } 30% { margin-top: 5px } "
         "60% { margin-top: 15px; color: rgb(0, 128, 0) } 100% { margin-top: 0px; color: rgb(0, 0, 0) } }";
}

// Element i: a CSS animation (i % 4 = 0, 1, 2), a transition (i % 4 = 3, started by a second
// pass), and every tenth element also a Web Animation.
Styles styles(bool changed) {
  Styles s;
  static const char* kAnimations[] = {"two 2s linear infinite", "three 3s ease infinite alternate",
                                      "four 1.5s infinite"};
  for (int i = 0; i < kElements; ++i) {
    Declarations d;
    if (i % 4 == 3) {
      d["margin-left"] = changed ? "50px" : "0px";
      d["transition"] = "margin-left 1000s linear";
    } else {
      d["animation"] = kAnimations[i % 4];
      d["margin-left"] = "0px";
    }
    s.assign(i, std::move(d));
  }
  return s;
}

std::string web_batch() {
  std::string b = R"({"type":"anim","now":0,"anims":[)";
  for (int i = 0; i < kElements; i += 10) {
    if (i) b += ",";
    b += R"({"aid":)" + std::to_string(i) + R"(,"target":)" + std::to_string(i) +
         R"(,"startTime":0,"timing":{"duration":2000,"iterations":null},"keyframes":[{"offset":0,"values":{"margin-top":"0px"}},{"offset":1,"values":{"margin-top":"8px"}}]})";
  }
  return b + "]}";
}

Animator running(bool memo) {
  Animator a;
  a.set_keyframe_memo(memo);
  {
    auto guard = lock(*a.caches());
    KeyframesTable table = zw::make_keyed_string_map<std::vector<Keyframe>>();
    parse_keyframes(guard.timing(), sheet(), table);
    a.set_keyframes(std::move(table));
  }
  a.update(styles(false), 0);
  a.update(styles(true), 0);
  auto parsed = zwidget_json::parse(web_batch(), 64, false);
  a.apply_web(parsed.value(), 0);
  return a;
}

void sample_frames(benchmark::State& state, bool memo) {
  Animator a = running(memo);
  SampleResult out;
  double now = 0.1;
  for (auto _ : state) {
    a.sample(now, out);
    a.events.clear();
    benchmark::DoNotOptimize(out.size());
    now += 1.0 / 60;
  }
  state.SetItemsProcessed(state.iterations() * kElements);
  state.counters["elements"] = static_cast<double>(out.size());
}

void BM_SampleFrame(benchmark::State& state) { sample_frames(state, true); }
BENCHMARK(BM_SampleFrame);

// The naive baseline: the memo off.
void BM_SampleFrameWithoutMemo(benchmark::State& state) { sample_frames(state, false); }
BENCHMARK(BM_SampleFrameWithoutMemo);

void BM_UpdateStylePass(benchmark::State& state) {
  Animator a = running(true);
  const Styles s = styles(true);
  double now = 0.1;
  for (auto _ : state) {
    a.update(s, now);
    now += 1.0 / 60;
  }
  state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_UpdateStylePass);

void BM_Peek(benchmark::State& state) {
  Animator a = running(true);
  int64_t e = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(a.peek(e, 0.5));
    e = (e + 1) % kElements;
  }
}
BENCHMARK(BM_Peek);

void BM_HeavyMotionDigest(benchmark::State& state) {
  Animator a = running(true);
  double now = 0.1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(a.heavy_motion(nullptr, now));
    now += 1.0 / 60;
  }
}
BENCHMARK(BM_HeavyMotionDigest);

void BM_Signature(benchmark::State& state) {
  Animator a = running(true);
  int64_t e = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(a.signature(e));
    e = (e + 1) % kElements;
  }
}
BENCHMARK(BM_Signature);

}  // namespace
BENCHMARK_MAIN();
