// Frames per second and bytes per second through the session loop: the application writes
// frames into a socket pair from its own thread while the session reads, checks and dispatches
// them on another, as the helper's main thread does. The Raw rows are the peer: the same bytes
// through the same socket pair into a loop that only reads them 64 KiB at a time, the most any
// reader of the stream could reach; the ratio Raw time / session time says how close the loop is.
// The allocator is tuned as the helper's main tunes it.

#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <memory>
#include <thread>
#include <vector>

#include "base/allocator_tuning.h"
#include "entry/posix_stream.h"
#include "server/session.h"
#include "stream/frame.h"

namespace {

using zwidget_stream::FieldValue;

zw::Bytes frame(uint32_t runtime, uint8_t kind, std::initializer_list<FieldValue> fields) {
  return *zwidget_stream::encode(runtime, kind, zwidget_stream::kFrameBound, fields);
}

void append(zw::Bytes& out, const zw::Bytes& f) { out.insert(out.end(), f.begin(), f.end()); }

// One session over a socket pair: `body` repeated `count` times after the opening and one open
// runtime. Returns the bytes the application wrote.
// What the helper side does with the bytes: a session whose runtime is open (its inputs wait
// for the start), a session whose runtime was closed (its inputs are read, checked, routed and
// dropped: the loop alone), or no session (64 KiB reads dropped, or RawKept: every `kept` bytes
// read into a fresh buffer of their own and kept to the end, which is what any reader that holds
// a runtime's inputs until its start must at least do).
enum class Mode { Open, Closed, Raw, RawKept };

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
    std::string text = zwidget_server::serve(helper, "7005000", nullptr, nullptr);
    if (!text.empty()) std::abort();
  });
  zw::Bytes start = frame(0, 1, {FieldValue(int64_t{1}), FieldValue(std::string_view("7005000")),
                                 FieldValue(std::string_view("")), FieldValue(std::string_view("")),
                                 FieldValue(std::string_view(""))});
  append(start, frame(1, 2, {}));
  if (mode == Mode::Closed) append(start, frame(1, 21, {}));
  zwidget_entry::PosixStream app(fds[0]);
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
  uint8_t sink[64];
  while (app.read(sink, sizeof sink) > 0) {
  }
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
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
