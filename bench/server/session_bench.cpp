// Frames per second and bytes per second through the session loop: the application writes
// frames into a socket pair from its own thread while the session reads, checks and dispatches
// them on another, as the helper's main thread does. The Raw rows are the peer: the same bytes
// through the same socket pair into a loop that only reads them 64 KiB at a time, the most any
// reader of the stream could reach; the ratio Raw time / session time says how close the loop is.
// The Live rows start the runtime first: its engine runs on a script thread of its own with a
// script context that takes every event the engine dispatches and reads its text, so the frames
// cross from the session's thread to the runtime's as they do for a running widget, and the
// application reads the helper's answers as they come.
// The allocator is tuned as the helper's main tunes it.

#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <unistd.h>

#include <time.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/allocator_tuning.h"
#include "bundle_stamp/bundle_stamp.h"
#include "entry/posix_stream.h"
#include "host/testing/null_engine.h"
#include "js/context/script_context.h"
#include "server/session.h"
#include "stream/frame.h"

namespace {

using zwidget_stream::FieldValue;

zw::Bytes frame(uint32_t runtime, uint8_t kind, std::initializer_list<FieldValue> fields) {
  return *zwidget_stream::encode(runtime, kind, zwidget_stream::kFrameBound, fields);
}

void append(zw::Bytes& out, const zw::Bytes& f) { out.insert(out.end(), f.begin(), f.end()); }

// The process's own clocks.
class SteadyPlatform final : public zwidget::EnginePlatform {
 public:
  double thread_cpu_seconds() override {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
  }
  int32_t time_zone_offset(int64_t) override { return 0; }
  void random(uint8_t* bytes, size_t length) override {
    for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>(i);
  }
  double steady_seconds() override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
};

// Bytes of event text the running widgets have read.
std::atomic<uint64_t> g_event_bytes{0};

// The widget of the Live rows: a bundle that defines the dispatcher and runs no script; each
// event it is handed is read through once.
class ReadingContext final : public zwidget_host::testing::NullContext {
 public:
  zwidget_js::ScriptOutcome call(std::string_view,
                                 const std::vector<std::string>& arguments) override {
    if (arguments.size() == 2 && arguments[0] == "event") {
      // Looks for a byte that no event text holds: one pass over all of it.
      const std::string& text = arguments[1];
      const void* nul = std::memchr(text.data(), 0, text.size());
      g_event_bytes.fetch_add(nul == nullptr ? text.size() : 0, std::memory_order_relaxed);
    }
    return zwidget_js::ScriptOutcome::of_text("");
  }
};

// One session over a socket pair: `body` repeated `count` times after the opening and one open
// runtime. Returns the bytes the application wrote.
// What the helper side does with the bytes: a session whose runtime is open (its inputs wait
// for the start), a session whose runtime was closed (its inputs are read, checked, routed and
// dropped: the loop alone), a session whose runtime was started (Live: its inputs cross to the
// script thread, which takes each of them), or no session (64 KiB reads dropped, or RawKept: every `kept` bytes
// read into a fresh buffer of their own and kept to the end, which is what any reader that holds
// a runtime's inputs until its start must at least do).
enum class Mode { Open, Closed, Live, Raw, RawKept };

size_t run_session(const zw::Bytes& body, size_t count, Mode mode = Mode::Open) {
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) std::abort();
  auto helper = std::make_shared<zwidget_entry::PosixStream>(fds[1]);
  const size_t kept = body.size();
  std::thread session([helper, mode, kept] {
    if (mode == Mode::Raw) {
      std::vector<uint8_t> buffer(65536);
      while (helper->read(buffer.data(), buffer.size()) > 0) {
      }
      helper->shutdown();
      return;
    }
    if (mode == Mode::RawKept) {
      std::vector<std::unique_ptr<uint8_t[]>> buffers;
      for (;;) {
        auto buffer = std::make_unique_for_overwrite<uint8_t[]>(kept);
        size_t got = 0;
        while (got < kept) {
          size_t n = helper->read(buffer.get() + got, kept - got);
          if (n == 0) break;
          got += n;
        }
        if (got < kept) break;
        buffers.push_back(std::move(buffer));
      }
      helper->shutdown();
      return;
    }
    std::string text = zwidget_server::serve(helper, "7005000", nullptr,
                                             std::make_shared<SteadyPlatform>());
    if (!text.empty()) {
      std::fprintf(stderr, "session ended: %s\n", text.c_str());
      std::abort();
    }
  });
  // A live runtime's bundles carry this build's stamp; the others' are never read.
  const std::string stamp = zw::BundleStamp::glue().line();
  const std::string bundle = stamp + "\n";
  const bool live = mode == Mode::Live;
  zw::Bytes start = frame(0, 1, {FieldValue(int64_t{1}), FieldValue(std::string_view("7005000")),
                                 FieldValue(std::string_view(live ? bundle : "")),
                                 FieldValue(std::string_view(live ? stamp : "")),
                                 FieldValue(std::string_view(""))});
  append(start, frame(1, 2, {}));
  if (mode == Mode::Closed) append(start, frame(1, 21, {}));
  if (live) {
    append(start, frame(1, 3, {FieldValue(std::string_view("<p>bench</p>")),
                               FieldValue(std::string_view(
                                   R"({"theme":"light","innerWidth":400,"innerHeight":300,)"
                                   R"("devicePixelRatio":1})"))}));
  }
  zwidget_entry::PosixStream app(fds[0]);
  // A running widget answers as it goes (tasks, statistics): the application reads them as they
  // come, so no write of the helper waits for the end.
  std::thread answers([&app] {
    uint8_t sink[4096];
    while (app.read(sink, sizeof sink) > 0) {
    }
  });
  size_t written = start.size();
  app.write(start.data(), start.size());
  // Batch small frames into one write, as a socket would carry them.
  zw::Bytes batch;
  size_t per_batch = body.size() >= 65536 ? 1 : 65536 / body.size();
  for (size_t i = 0; i < per_batch; ++i) append(batch, body);
  for (size_t sent = 0; sent < count; sent += per_batch) {
    app.write(batch.data(), batch.size());
    written += batch.size();
  }
  ::shutdown(fds[0], SHUT_WR);
  answers.join();
  session.join();
  return written;
}

void BM_SmallFrames(benchmark::State& state) {
  zw::Bytes body = frame(1, 12, {FieldValue(true)});  // visible: 10 bytes
  const size_t count = 200000;
  size_t bytes = 0;
  for (auto _ : state) bytes += run_session(body, count);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * count));
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_SmallFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EventFrames(benchmark::State& state) {
  std::string event = "{\"type\":\"pointermove\",\"x\":120.5,\"y\":48.25,\"t\":1234567}";
  zw::Bytes body = frame(1, 4, {FieldValue(std::string_view(event))});
  const size_t count = 100000;
  size_t bytes = 0;
  for (auto _ : state) bytes += run_session(body, count);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * count));
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_EventFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MiBFrames(benchmark::State& state) {
  std::string payload(1 << 20, 'p');
  zw::Bytes body = frame(1, 4, {FieldValue(std::string_view(payload))});
  const size_t count = 256;
  size_t bytes = 0;
  for (auto _ : state) bytes += run_session(body, count);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * count));
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_MiBFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

template <size_t kCount, Mode kMode>
void row(benchmark::State& state, const zw::Bytes& body) {
  size_t bytes = 0;
  for (auto _ : state) bytes += run_session(body, kCount, kMode);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kCount));
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

zw::Bytes mib_event() {
  std::string payload(1 << 20, 'p');
  return frame(1, 4, {FieldValue(std::string_view(payload))});
}

void BM_ClosedSmallFrames(benchmark::State& state) {
  row<200000, Mode::Closed>(state, frame(1, 12, {FieldValue(true)}));
}
BENCHMARK(BM_ClosedSmallFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ClosedMiBFrames(benchmark::State& state) { row<256, Mode::Closed>(state, mib_event()); }
BENCHMARK(BM_ClosedMiBFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LiveSmallFrames(benchmark::State& state) {
  row<200000, Mode::Live>(state, frame(1, 12, {FieldValue(true)}));
}
BENCHMARK(BM_LiveSmallFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LiveMiBFrames(benchmark::State& state) {
  const uint64_t before = g_event_bytes.load();
  row<256, Mode::Live>(state, mib_event());
  // The widget read every byte of every event.
  const uint64_t read = g_event_bytes.load() - before;
  if (read != static_cast<uint64_t>(state.iterations()) * 256 * (1 << 20)) std::abort();
}
BENCHMARK(BM_LiveMiBFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawSmallFrames(benchmark::State& state) {
  row<200000, Mode::Raw>(state, frame(1, 12, {FieldValue(true)}));
}
BENCHMARK(BM_RawSmallFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawMiBFrames(benchmark::State& state) { row<256, Mode::Raw>(state, mib_event()); }
BENCHMARK(BM_RawMiBFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawKeptMiBFrames(benchmark::State& state) { row<256, Mode::RawKept>(state, mib_event()); }
BENCHMARK(BM_RawKeptMiBFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  zw::tune_allocator_for_engine();
  zwidget_js::set_default_context_factory(
      [](uint64_t, size_t, std::shared_ptr<zwidget::EnginePlatform>)
          -> zw::Result<std::unique_ptr<zwidget_js::ScriptContext>, zwidget_js::ScriptFailure> {
        return std::unique_ptr<zwidget_js::ScriptContext>(std::make_unique<ReadingContext>());
      });
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
