// Frames per second and bytes per second through the session loop: the application writes
// frames into a socket pair from its own thread while the session reads, checks and dispatches
// them on another, as the helper's main thread does.

#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "entry/posix_stream.h"
#include "server/session.h"
#include "server/unrendered_runtime.h"
#include "stream/frame.h"

namespace {

using zwidget_stream::FieldValue;

zw::Bytes frame(uint32_t runtime, uint8_t kind, std::initializer_list<FieldValue> fields) {
  return *zwidget_stream::encode(runtime, kind, zwidget_stream::kFrameBound, fields);
}

void append(zw::Bytes& out, const zw::Bytes& f) { out.insert(out.end(), f.begin(), f.end()); }

// One session over a socket pair: `body` repeated `count` times after the opening and one open
// runtime. Returns the bytes the application wrote.
size_t run_session(const zw::Bytes& body, size_t count) {
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) std::abort();
  auto helper = std::make_shared<zwidget_entry::PosixStream>(fds[1]);
  std::thread session([helper] {
    std::string text = zwidget_server::serve(helper, "7005000", nullptr, nullptr);
    if (!text.empty()) std::abort();
  });
  zw::Bytes start = frame(0, 1, {FieldValue(int64_t{1}), FieldValue(std::string_view("7005000")),
                                 FieldValue(std::string_view("")), FieldValue(std::string_view("")),
                                 FieldValue(std::string_view(""))});
  append(start, frame(1, 2, {}));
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

}  // namespace

BENCHMARK_MAIN();
