// The host thread's costs: ops batches from the script thread's side through the host thread to
// the renderer, a layout query's round trip through the validator, the host thread and the
// renderer, and the flush of a full backlog on ready; beside the floor of any such hand-over, a
// bare ping-pong of two threads over a mutex and a condition variable.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "host/host_thread.h"
#include "host/link.h"
#include "host/queries.h"
#include "host/served.h"
#include "engine/testing/script_double.h"
#include "host/testing/null_engine.h"
#include "host/testing/validator_bundle.h"
#include "js/thread.h"

namespace {

using namespace zwidget_host;

using zwidget_engine::testing::SteadyPlatform;

// Counts what it is sent; answers queries at once when asked to.
class CountingRenderer final : public renderer::Renderer {
 public:
  void connect(std::weak_ptr<ServedState> s) override { link = std::move(s); }
  void load() override {}
  void send(std::string message) override {
    received.fetch_add(1, std::memory_order_relaxed);
    // Position 0 as the only start makes rfind a prefix test. The prefix is 22 characters long, so
    // the digits begin at index 22 and run to the next comma: a message with "qid":7, gives "7",
    // which goes back unchanged in the result.
    if (answer_queries && message.rfind(R"({"type":"query","qid":)", 0) == 0) {
      std::string number = message.substr(22, message.find(',', 22) - 22);
      RendererLink::message(link, R"({"type":"result","qid":)" + number + R"(,"result":{"w":1}})");
    }
  }
  void set_theme(std::string_view) override {}
  void set_width(double) override {}
  void destroy() override {}

  // Weak, since the host thread's state holds this renderer and a strong pointer back would keep
  // the served state alive.
  std::weak_ptr<ServedState> link;
  std::atomic<uint64_t> received{0};
  // A plain bool, so set it before the first query is sent.
  bool answer_queries = false;
};

// A served state with its host thread and the counting renderer. The constructor needs its order:
// the state takes a ref from the thread, and the renderer is connected before the host thread is
// given it.
struct Host {
  Host() {
    thread = std::move(*start_host_thread({}, "light", {}));
    shared = std::make_shared<ServedState>(platform, thread->ref());
    shared->engine.set(testing::null_engine(platform));
    renderer->connect(shared);
    run([r = renderer](ServedState&, HostThreadState& h) {
      h.renderer = r;
      h.ready = true;
    });
  }
  // The local ServedHost takes over the state and the thread, and its destruction at the closing
  // brace ends them.
  ~Host() { ServedHost host(std::move(shared), std::move(thread), renderer); }
  template <typename F>
  void run(F f) {
    on_host_thread(shared, std::move(f));
    shared->host.flush();
  }
  std::shared_ptr<SteadyPlatform> platform = std::make_shared<SteadyPlatform>();
  std::unique_ptr<zwidget_js::JsThread> thread;
  std::shared_ptr<ServedState> shared;
  std::shared_ptr<CountingRenderer> renderer = std::make_shared<CountingRenderer>();
};

// Two operations, the count passed to send_ops below.
constexpr char kBatch[] = R"([{"op":"text","node":"count","text":"12"},{"op":"attr","node":"b","name":"class","value":"on"}])";

void BM_OpsBatchesThroughTheHostThread(benchmark::State& state) {
  Host host;
  const int64_t per_flush = state.range(0);
  for (auto _ : state) {
    for (int64_t i = 0; i < per_flush; ++i) {
      on_host_thread(host.shared, [](ServedState& s, HostThreadState& h) {
        send_ops(s, h, std::string(kBatch), 2);
      });
    }
    host.shared->host.flush();
  }
  state.SetItemsProcessed(state.iterations() * per_flush);
}
// With 1 each batch pays for its own flush; with 64 one flush is shared by 64 batches. Real time,
// because the work runs on another thread, whose CPU time the default clock leaves out.
BENCHMARK(BM_OpsBatchesThroughTheHostThread)->Arg(1)->Arg(64)->UseRealTime();

void BM_QueryRoundTrip(benchmark::State& state) {
  Host host;
  auto validator = TrustedValidator::create("light", testing::test_validator_resources(), nullptr,
                                            host.platform);
  if (!validator) {
    state.SkipWithError("no validator");
    return;
  }
  host.shared->validator = std::move(*validator);
  host.renderer->answer_queries = true;
  std::weak_ptr<ServedState> weak = host.shared;
  for (auto _ : state) {
    auto answer = run_query(weak, R"({"q":"rect","id":"a"})");
    // Only the renderer's own answer counts, so a query refused or lost on the way is reported as
    // an error and not timed as a fast one.
    if (answer.text != R"({"w":1})") state.SkipWithError("unanswered");
    benchmark::DoNotOptimize(answer);
  }
}
BENCHMARK(BM_QueryRoundTrip)->UseRealTime();

void BM_FlushAFullBacklogOnReady(benchmark::State& state) {
  Host host;
  for (auto _ : state) {
    state.PauseTiming();
    host.run([](ServedState& s, HostThreadState& h) {
      // Set again in each iteration, untimed, so that the messages pile up before the ready
      // message releases them.
      h.ready = false;
      h.started = true;
      for (uint64_t i = 0; i < kBacklogMessages; ++i) send_or_backlog(s, h, std::string(kBatch));
    });
    state.ResumeTiming();
    host.run([](ServedState& s, HostThreadState& h) {
      handle_renderer_message(R"({"type":"ready"})", s, h);
    });
  }
  state.SetItemsProcessed(state.iterations() * kBacklogMessages);
}
BENCHMARK(BM_FlushAFullBacklogOnReady)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: one hand-over and its answer between two threads, nothing else.
void BM_MutexConditionVariablePingPong(benchmark::State& state) {
  std::mutex mutex;
  std::condition_variable cv;
  uint64_t sent = 0, answered = 0;
  bool done = false;
  std::thread other([&] {
    std::unique_lock lock(mutex);
    for (;;) {
      // Both counters change only under the mutex. With sent 1 and answered 0 this thread wakes,
      // sets answered to 1 and notifies; the other side's wait for equality then ends.
      cv.wait(lock, [&] { return done || sent > answered; });
      if (done) return;
      answered = sent;
      cv.notify_all();
    }
  });
  for (auto _ : state) {
    std::unique_lock lock(mutex);
    ++sent;
    cv.notify_all();
    cv.wait(lock, [&] { return answered == sent; });
  }
  {
    // Setting done under the lock keeps the wake-up from falling between the other thread's check
    // and its sleep. The join must come before the mutex and the condition variable go out of
    // scope.
    std::lock_guard lock(mutex);
    done = true;
  }
  cv.notify_all();
  other.join();
}
BENCHMARK(BM_MutexConditionVariablePingPong)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
