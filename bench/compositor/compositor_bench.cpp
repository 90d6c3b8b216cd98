/*
 * Times three passes over a synthetic paint list: summarizing it, summarizing it and finding the
 * damage against an earlier frame, and dropping inert clips. All of them start from the same
 * generated list, which is built outside the timed work. The damage benchmark summarizes the old
 * frame once up front, then repeats the new frame's share of the work. The clip benchmark hands
 * over a fresh copy each time, because the pass works on the list it is given.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "compositor/summary.h"

namespace {

using zwidget_wire::PaintCommand;
using zwidget_wire::PaintKind;

// A page-like list: rows of clipped groups of fills and texts, 65,536 commands.
std::vector<PaintCommand> big_frame() {
  std::vector<PaintCommand> list;
  list.reserve(65'536);
  // A row adds five commands. The last one starts at 65,530, so 13,107 rows make 65,535 commands
  // and one default command fills the list up.
  for (uint32_t i = 0; list.size() + 6 <= 65'536; ++i) {
    PaintCommand clip;
    clip.kind = PaintKind::push_clip;
    clip.rect = {0, float(i) * 20, 300, 20};
    list.push_back(clip);
    PaintCommand fill;
    fill.rect = {2, float(i) * 20 + 2, 100, 16};
    // The low and high bytes of i give each row its own colour: row 258 gets red 2, green 1.
    fill.color = {uint8_t(i), uint8_t(i >> 8), 0, 255};
    list.push_back(fill);
    PaintCommand text;
    text.kind = PaintKind::text;
    text.rect = {110, float(i) * 20 + 2, 150, 16};
    text.text = "row " + std::to_string(i);
    list.push_back(text);
    PaintCommand other = fill;
    // From 270 a width of 100 reaches 370, past the clip's 300, so each row's clip has something
    // to cut.
    other.rect.x = 270;
    list.push_back(other);
    PaintCommand pop;
    pop.kind = PaintKind::pop_clip;
    list.push_back(pop);
  }
  while (list.size() < 65'536) list.push_back(PaintCommand{});
  return list;
}

void BM_Summarize(benchmark::State& state) {
  const auto list = big_frame();
  std::vector<zwidget_compositor::SummaryEntry> out;
  for (auto _ : state) {
    zwidget_compositor::summarize(list, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(list.size()));
}
BENCHMARK(BM_Summarize)->Unit(benchmark::kMicrosecond);

// 0 unchanged, 1 one colour changed in the middle, 2 two rows swapped.
void BM_SummarizeAndDamage(benchmark::State& state) {
  const auto before = big_frame();
  auto after = before;
  // Index 32,768 is the second fill of row 6,553. Flipping the lowest bit always changes the
  // value, here green from 25 to 24.
  if (state.range(0) == 1) after[after.size() / 2].color.g ^= 1;
  // Indices 1 and 6 are the first fills of rows 0 and 1; clips and texts keep their places.
  if (state.range(0) == 2) std::swap(after[1], after[6]);
  std::vector<zwidget_compositor::SummaryEntry> a, b;
  zwidget_compositor::summarize(before, a);
  std::vector<zwidget_compositor::Rect> damage;
  zwidget_compositor::DamageScratch scratch;
  for (auto _ : state) {
    zwidget_compositor::summarize(after, b);
    zwidget_compositor::damage_between(a, b, {}, damage, scratch);
    benchmark::DoNotOptimize(damage.data());
  }
  state.counters["rects"] = double(damage.size());
}
BENCHMARK(BM_SummarizeAndDamage)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_DropInertClips(benchmark::State& state) {
  const auto list = big_frame();
  for (auto _ : state) {
    // Copying 65,536 commands is kept out of the measured time.
    state.PauseTiming();
    auto copy = list;
    state.ResumeTiming();
    benchmark::DoNotOptimize(zwidget_compositor::drop_inert_clips(copy));
  }
}
BENCHMARK(BM_DropInertClips)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
