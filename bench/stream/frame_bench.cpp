// Frame encode and decode throughput: many small frames (the common traffic of events, ticks,
// DOM operation batches) and 1 MiB frames (large DOM batches, platform messages).

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "stream/frame.h"
#include "stream/frame_reader.h"
#include "stream/memory_stream.h"

namespace zwidget_stream {
namespace {

// Encoding benchmarks call encode anew in each iteration, while decoding ones prepare a buffer up
// front, move it into a MemoryStream and replay it. Each replay rewinds the stream, puts a new
// FrameReader on it and pulls frames until next yields none. Byte rates count whole encoded
// frames, not just the strings in them.
constexpr size_t kSmallFrames = 10000;

// A mix of small engine frames, as a busy widget sends them.
zw::Bytes small_traffic(size_t count) {
  const std::string ops(48, 'o');
  zw::Bytes out;
  for (size_t n = 0; n < count; ++n) {
    std::optional<zw::Bytes> f;
    // The four shapes take turns, so 10,000 frames hold 2,500 of each; n = 7 gives 7 % 4 = 3, the
    // default shape, carrying the integer 7.
    switch (n % 4) {
      case 0: f = encode(1, 68, kFrameBound, {std::string_view(ops)}); break;
      case 1: f = encode(1, 74, kFrameBound, {}); break;
      case 2: f = encode(1, 75, kFrameBound, {std::string_view("info"), std::string_view("ready")}); break;
      default: f = encode(1, 79, kFrameBound, {int64_t(n), std::string_view("{\"a\":1}"), false}); break;
    }
    out.insert(out.end(), f->begin(), f->end());
  }
  return out;
}

void BM_EncodeSmall(benchmark::State& state) {
  const std::string ops(48, 'o');
  size_t bytes = 0;
  for (auto _ : state) {
    std::optional<zw::Bytes> f = encode(1, 68, kFrameBound, {std::string_view(ops)});
    // Keeps the result observable, so the optimizer cannot drop the encoding as unused work.
    benchmark::DoNotOptimize(f->data());
    bytes += f->size();
  }
  state.SetBytesProcessed(int64_t(bytes));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EncodeSmall);

void BM_Encode1MiB(benchmark::State& state) {
  const std::string ops(1 << 20, 'o');
  size_t bytes = 0;
  for (auto _ : state) {
    std::optional<zw::Bytes> f = encode(1, 68, kFrameBound, {std::string_view(ops)});
    benchmark::DoNotOptimize(f->data());
    bytes += f->size();
  }
  state.SetBytesProcessed(int64_t(bytes));
}
BENCHMARK(BM_Encode1MiB);

void BM_DecodeSmall(benchmark::State& state) {
  zw::Bytes traffic = small_traffic(kSmallFrames);
  // Taken before the move below gives the buffer away; the byte rate at the end needs it.
  const size_t total = traffic.size();
  MemoryStream stream(std::move(traffic));
  size_t frames = 0;
  for (auto _ : state) {
    // The previous iteration read the stream through; without the rewind this one would have no
    // frames to decode.
    stream.rewind();
    FrameReader reader(stream, Side::Engine);
    for (;;) {
      auto r = reader.next(kFrameBound);
      if (!r || !r->has_value()) break;
      benchmark::DoNotOptimize((*r)->strings[0].data());
      ++frames;
    }
  }
  state.SetBytesProcessed(int64_t(total * state.iterations()));
  // The frame count already sums over the iterations, so unlike total it is not multiplied by
  // them.
  state.SetItemsProcessed(int64_t(frames));
}
BENCHMARK(BM_DecodeSmall);

void BM_Decode1MiB(benchmark::State& state) {
  const std::string ops(1 << 20, 'o');
  zw::Bytes all;
  // Encoded once, outside the timed loop: each pass then decodes 16 payloads of 1 MiB.
  for (int n = 0; n < 16; ++n) {
    const zw::Bytes f = *encode(1, 68, kFrameBound, {std::string_view(ops)});
    all.insert(all.end(), f.begin(), f.end());
  }
  const size_t total = all.size();
  MemoryStream stream(std::move(all));
  for (auto _ : state) {
    stream.rewind();
    FrameReader reader(stream, Side::Engine);
    for (;;) {
      auto r = reader.next(kFrameBound);
      if (!r || !r->has_value()) break;
      benchmark::DoNotOptimize((*r)->strings[0].data());
    }
  }
  state.SetBytesProcessed(int64_t(total * state.iterations()));
}
BENCHMARK(BM_Decode1MiB);

}  // namespace
}  // namespace zwidget_stream

BENCHMARK_MAIN();
