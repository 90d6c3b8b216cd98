// The events record over a real renderer core: a touch drag over a laid-out widget of 2,000
// elements (200 cards of a div holding nine spans), each move report hit-tested by the core and
// answered through the core's events host, whose node index the core keeps through its
// rebuilds. The peer is the same host answering from an index it builds again on every
// question, as a test stand-in did before the core kept one; the figure is the ratio.
//
// On the shared build machine (2026-12-31, loaded, RelWithDebInfo, medians of 3): a move report
// 186 µs beside 439 µs (2.4 times faster; most of what is left is the layout document's hover
// restyle, its nth-child matching first), a node box 130 ns beside 169 µs (about 1,300 times).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "cards_widget.h"
#include "events/testing/core_page.h"

namespace {

using zwidget_document::BridgeView;
using zwidget_document::EventsHost;
using zwidget_document::MessageList;
using zwidget_document::Position;
using zwidget_document::ShadowDocument;
using zwidget_events::Messages;
using zwidget_events::testing::CorePage;
using zwidget_events::testing::touch_report;

// The core's host, but the document rows answer from an index built again for every question.
class ReindexingHost final : public zwidget_document::DocumentEventsHost {
 public:
  explicit ReindexingHost(zwidget_renderer::Core& core) : core_(core), rows_(core.events_host) {}
  BridgeView bridge() override {
    BridgeView view{core_.document ? &*core_.document : nullptr, core_.cx, core_.container,
                    state_, {}, 0};
    zwidget_document::engine::index_widget_ids(view);
    return view;
  }
  double now_ms() override { return rows_.now_ms(); }
  double width() override { return rows_.width(); }
  bool render_if_dirty(ShadowDocument& d, MessageList& o) override {
    return rows_.render_if_dirty(d, o);
  }
  void begin_render(ShadowDocument& d, bool full) override { rows_.begin_render(d, full); }
  void report_size(MessageList& o) override { rows_.report_size(o); }
  void animate_now(ShadowDocument& d) override { rows_.animate_now(d); }
  void request_paint() override { rows_.request_paint(); }
  void set_pointer(uint64_t p, double x, double y) override { rows_.set_pointer(p, x, y); }
  int64_t element_at_point(Position* box, double x, double y) override {
    return rows_.element_at_point(box, x, y);
  }
  void take_events(MessageList& o) override { rows_.take_events(o); }
  std::optional<zwidget_document::Affine> element_transform(int64_t n, double t) override {
    return rows_.element_transform(n, t);
  }
  void set_platform(std::shared_ptr<zwidget_document::PlatformRequests> p) override {
    rows_.set_platform(std::move(p));
  }
  void finish_pass(ShadowDocument& d, MessageList& o) override { rows_.finish_pass(d, o); }
  void finish_pass_quiet(ShadowDocument& d) override { rows_.finish_pass_quiet(d); }

 private:
  zwidget_renderer::Core& core_;
  EventsHost& rows_;
  zwidget_document::IndexState state_;
};

// The cards laid out (the one heavy batch rendered at once, as the next tick would), each 20 px
// high, and the host the rows ask: the core's own or the peer.
template <bool kReindexing>
struct Cards {
  Cards() : page(zwidget_events::bench::cards_widget_ops(
                R"([["style","height:20px;touch-action:pan-y"]])")) {
    if (page.shadow.render_pending) page.core.render(page.host, true);
    if (!page.core.events_host.find_node(1992)) std::abort();
  }
  CorePage page;
  ReindexingHost peer{page.core};
  EventsHost& host = kReindexing ? static_cast<EventsHost&>(peer) : page.core.events_host;
};

// A drag on the widget: press, then moves down the cards, a flush every 16.
template <bool kReindexing>
void BM_CoreDragMove(benchmark::State& state) {
  Cards<kReindexing> cards;
  CorePage& page = cards.page;
  page.listen(R"(["pointerdown","pointermove","mousemove","pointerup"])");
  page.events.touch(page.shadow, cards.host, touch_report(0, 10, 10));
  Messages out;
  int moves = 0;
  for (auto _ : state) {
    const double y = 10 + (moves % 1000) * 2.0;
    out = page.events.touch(page.shadow, cards.host, touch_report(1, 10 + (moves % 7), y));
    benchmark::DoNotOptimize(out);
    if (++moves % 16 == 0) page.events.flush_moves(out);
  }
  state.counters["layouts"] = static_cast<double>(page.core.layouts);
  state.counters["index_builds"] = static_cast<double>(page.core.index_builds);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CoreDragMove<false>)->Name("BM_CoreDragMove/core_index");
BENCHMARK(BM_CoreDragMove<true>)->Name("BM_CoreDragMove/reindex_per_call");

// One node question: the border box of a card.
template <bool kReindexing>
void BM_CoreNodeBox(benchmark::State& state) {
  Cards<kReindexing> cards;
  int64_t node = 2;
  for (auto _ : state) {
    benchmark::DoNotOptimize(cards.host.node_box(node));
    node = node >= 1992 ? 2 : node + 10;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CoreNodeBox<false>)->Name("BM_CoreNodeBox/core_index");
BENCHMARK(BM_CoreNodeBox<true>)->Name("BM_CoreNodeBox/reindex_per_call");

}  // namespace

BENCHMARK_MAIN();
