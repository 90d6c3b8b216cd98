// Encode and decode of paint lists, and the renderer end's frame step (frame encoding with its
// placement, the new base and the delta choice) between consecutive frames.

#include <benchmark/benchmark.h>

#include <random>

#include "ends/delta.h"
#include "remote/frame.h"
#include "wire/paint_list.h"

namespace {

using zwidget_wire::Bytes;
using zwidget_wire::PaintCommand;
using zwidget_wire::PaintKind;
using zwidget_wire::WireCaps;

const WireCaps kCaps{};

// A display list shaped like a widget's: backgrounds, text runs, borders, clips and images.
std::vector<PaintCommand> display_list(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<PaintCommand> list;
  list.reserve(n);
  static const char* words[] = {"Hello", "world", "Send", "Balance: 12.40", "Tap to open",
                                "Settings", "Price", "Today 14:05"};
  while (list.size() < n) {
    const float y = float(list.size()) * 4.0f;
    PaintCommand c;
    switch (rng() % 8) {
      case 0:
      case 1:
        c.kind = PaintKind::fill_rect;
        c.rect = {8, y, 200, 24};
        c.color = {uint8_t(rng()), 128, 255, 255};
        break;
      case 2:
      case 3:
      case 4:
        c.kind = PaintKind::text;
        c.rect = {12, y, 180, 18};
        c.text = words[rng() % 8];
        c.word6 = 3;
        c.params[0] = zwidget_wire::word_of(12.0f);
        c.params[1] = zwidget_wire::word_of(y + 14);
        break;
      case 5:
        c.kind = PaintKind::stroke_rect;
        c.rect = {8, y, 200, 24};
        c.width = 1;
        c.color = {200, 200, 200, 255};
        break;
      case 6:
        if (list.size() + 2 > n) continue;
        c.kind = PaintKind::push_clip;
        c.rect = {0, y, 400, 100};
        c.radii = {8, 8, 8, 8, 8, 8, 8, 8};
        list.push_back(c);
        c = PaintCommand{};
        c.kind = PaintKind::pop_clip;
        break;
      default:
        c.kind = PaintKind::image;
        c.rect = {300, y, 48, 48};
        c.flag1 = true;
        c.id = rng();
        break;
    }
    list.push_back(std::move(c));
  }
  return list;
}

// The next frame: a few text runs change and a rectangle moves, as in an animation frame.
std::vector<PaintCommand> next_frame(std::vector<PaintCommand> list, uint32_t seed) {
  std::mt19937 rng(seed);
  for (int i = 0; i < 4 && !list.empty(); ++i) {
    auto& c = list[rng() % list.size()];
    c.rect.x += 1;
    if (c.kind == PaintKind::text) c.text += "!";
  }
  return list;
}

void BM_EncodeList(benchmark::State& state) {
  const auto list = display_list(size_t(state.range(0)), 1);
  Bytes out;
  for (auto _ : state) {
    out.clear();
    zwidget_wire::codec::encode_list(list, kCaps, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = double(out.size());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EncodeList)->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMicrosecond);

void BM_DecodeList(benchmark::State& state) {
  Bytes blob;
  zwidget_wire::codec::encode_list(display_list(size_t(state.range(0)), 1), kCaps, blob);
  for (auto _ : state) {
    auto list = zwidget_wire::codec::decode_list(blob, kCaps);
    benchmark::DoNotOptimize(list.ok());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DecodeList)->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMicrosecond);

zwidget_remote::Frame frame_of(std::vector<PaintCommand> list, uint64_t id) {
  zwidget_remote::Frame f;
  f.id = id;
  f.has_paint = true;
  f.commands = std::move(list);
  f.damage = std::vector<zwidget_wire::WireRect>{{0, 0, 400, 300}};
  return f;
}

// The renderer end's whole step for a painted frame after a previous one: encode with the
// placement, build the new base, choose the pieces and encode the delta when it is shorter.
// Two consecutive frames alternate, so every step runs against the base the step before left.
void BM_FrameStep(benchmark::State& state) {
  const size_t n = size_t(state.range(0));
  auto frames = std::vector<zwidget_remote::Frame>{frame_of(display_list(n, 1), 1)};
  frames.push_back(frame_of(next_frame(frames[0].commands, 2), 2));
  std::optional<zwidget_ends::renderer_end::Painted> base;
  Bytes out;
  bool delta = false;
  uint64_t id = 0;
  for (auto _ : state) {
    auto& f = frames[id % 2];
    f.id = ++id;
    out.clear();
    zwidget_ends::renderer_end::encode_frame_step(f, base, kCaps, out, &delta);
    benchmark::DoNotOptimize(out.data());
  }
  Bytes whole;
  frames[0].encode(kCaps, whole);
  state.counters["delta"] = delta ? 1 : 0;
  state.counters["sent_bytes"] = double(out.size());
  state.counters["frame_bytes"] = double(whole.size());
}
BENCHMARK(BM_FrameStep)->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMicrosecond);

// The piece choice alone, between the bases of two consecutive frames.
void BM_RunsFor(benchmark::State& state) {
  using zwidget_ends::renderer_end::Painted;
  const size_t n = size_t(state.range(0));
  auto build = [&](const std::vector<PaintCommand>& list, uint64_t id, std::vector<uint64_t>* h) {
    Bytes blob;
    zwidget_wire::codec::PaintStarts starts;
    zwidget_wire::codec::encode_list_with_starts(list, kCaps, blob, starts, kCaps.max_delta_bytes);
    return Painted::build(blob, starts, id, h);
  };
  const auto list = display_list(n, 1);
  auto base = build(list, 1, nullptr);
  std::vector<uint64_t> hashes;
  auto next = build(next_frame(list, 2), 2, &hashes);
  if (!base || !next) {
    state.SkipWithError("the paint list is past the delta bound");
    return;
  }
  size_t pieces = 0;
  for (auto _ : state) {
    auto p = zwidget_ends::renderer_end::runs_for(*base, *next, hashes, next->unit_count());
    pieces = p.size();
    benchmark::DoNotOptimize(p.data());
  }
  state.counters["pieces"] = double(pieces);
}
BENCHMARK(BM_RunsFor)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
