// The events record under a drag: a touch press on a widget of 2,000 elements (200 cards of a
// div holding nine spans), then 1,000 moves past the slop with pointermove and mousemove
// listened, over a scripted layout whose hit test is one box lookup. Rows: the time of one move
// report (coalesced into the pending moves) and of one tick's flush after 16 moves (the moves
// of one 60 Hz frame of a 1 kHz digitiser), and the whole drag with a flush every 16 moves. No
// peer: a browser's input pipeline cannot be run in isolation on this machine.
//
// On the shared build machine (2026-12-31, loaded, RelWithDebInfo, medians of 3): 1.5 µs per
// move report (two event objects of 19 keys built and coalesced), 1.5 µs per flush of the two
// coalesced moves with the pending messages, 2.6 ms for the 1,000-move drag.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "events/testing/scripted_host.h"

namespace {

using zwidget_events::Messages;
using zwidget_events::testing::Page;

// 200 cards of ten elements under the body; the card boxes are stacked 20 px apart.
std::string widget_ops() {
  std::string ops = R"([{"op":"el","id":1,"adopt":"body"})";
  int64_t id = 2;
  for (int card = 0; card < 200; ++card) {
    const int64_t div = id++;
    ops += R"(,{"op":"el","tag":"div","id":)" + std::to_string(div) + R"(},{"op":"ins","id":)" +
           std::to_string(div) + R"(,"parent":1})";
    for (int span = 0; span < 9; ++span) {
      const int64_t s = id++;
      ops += R"(,{"op":"el","tag":"span","id":)" + std::to_string(s) + R"(},{"op":"ins","id":)" +
             std::to_string(s) + R"(,"parent":)" + std::to_string(div) + "}";
    }
  }
  return ops + "]";
}

struct Drag {
  Drag() : page(widget_ops()) {
    page.box(1, 0, 0, 320, 4000);
    for (int card = 0; card < 200; ++card)
      page.box(2 + card * 10, 0, static_cast<float>(card) * 20, 320, 20);
    page.host.logging = false;
    page.listen(R"(["pointerdown","pointermove","mousemove","pointerup"])");
    page.touch(0, 10, 10);
  }
  Page page;
  double x = 10;
};

void BM_DragMoveReport(benchmark::State& state) {
  Drag drag;
  Messages out;
  int moves = 0;
  for (auto _ : state) {
    drag.x = drag.x > 300 ? 30 : drag.x + 0.3;
    out = drag.page.touch(1, drag.x, 10 + (moves % 1000) * 0.5);
    benchmark::DoNotOptimize(out);
    if (++moves % 1000 == 0) {
      state.PauseTiming();
      drag.page.events.drop_moves();
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DragMoveReport);

void BM_DragFlushAfter16Moves(benchmark::State& state) {
  Drag drag;
  Messages out;
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < 16; ++i) {
      drag.x = drag.x > 300 ? 30 : drag.x + 0.3;
      drag.page.touch(1, drag.x, 40);
    }
    out.clear();
    state.ResumeTiming();
    drag.page.events.flush_moves(out);
    drag.page.events.flush_pending(drag.page.doc, drag.page.host, out);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_DragFlushAfter16Moves);

// The whole drag: press, 1,000 moves with a flush every 16, lift.
void BM_ThousandMoveDrag(benchmark::State& state) {
  std::optional<Drag> drag;
  for (auto _ : state) {
    state.PauseTiming();
    drag.reset();  // the widget's teardown stays out of the timing
    drag.emplace();
    state.ResumeTiming();
    Messages out;
    for (int i = 0; i < 1000; ++i) {
      out = drag->page.touch(1, 30 + (i % 270), 10 + i * 0.1);
      if (i % 16 == 15) drag->page.events.flush_moves(out);
    }
    out = drag->page.touch(2, 30, 10);
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ThousandMoveDrag)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
