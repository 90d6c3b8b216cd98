// Hostile lengths and counts must be refused before anything is allocated for them: every
// decoder sizes its allocations from counts it has checked against the bytes that remain. This
// test binary counts the largest single allocation made while a decoder runs.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "remote/frame.h"
#include "remote/messages.h"
#include "wire/canvas_batch.h"
#include "wire/paint_list.h"
#include "wire/test_support.h"

namespace {
// On only while a decoder runs, so that allocations of the test framework and of the case table
// are not counted.
std::atomic<bool> g_watch{false};
// The largest request in bytes since the last reset.
std::atomic<size_t> g_largest{0};
}  // namespace

// Replaces the global operator for the whole binary, so what containers allocate inside a decoder
// passes through here too. The body must not use new itself, or it would call itself without end.
void* operator new(size_t n) {
  if (g_watch.load(std::memory_order_relaxed)) {
    size_t seen = g_largest.load(std::memory_order_relaxed);
    // A failed exchange reloads `seen`, so the loop ends once n is stored or a value at least as
    // large already stands there.
    while (n > seen && !g_largest.compare_exchange_weak(seen, n)) {
    }
  }
  // malloc(0) may return null, which would look like a failure here, so an empty request asks for
  // one byte. The size was recorded above, so even a request that fails is seen.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// The replacement pair allocates with malloc, so releasing with free is the matching call.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace zwidget_remote {
namespace {

using zwidget_wire::test::unhex;

const WireCaps kCaps{};

// The largest single allocation made by `decode` on `bytes`.
template <typename F>
size_t largest_allocation(F decode) {
  // The reset comes before the watch starts, so each case is measured on its own.
  g_largest = 0;
  g_watch = true;
  decode();
  g_watch = false;
  return g_largest;
}

TEST(DecoderAllocation, HostileCountsAllocateNothingBig) {
  struct Case {
    const char* name;
    std::string hex;
    // A plain function pointer is enough, because the lambdas below capture nothing; kCaps has
    // namespace scope.
    bool (*decode)(ByteView);
  };
  auto list = [](ByteView b) { return zwidget_wire::codec::decode_list(b, kCaps).ok(); };
  auto batch = [](ByteView b) { return zwidget_wire::codec::decode_batch(b, kCaps).ok(); };
  auto damage = [](ByteView b) { return zwidget_wire::codec::decode_damage(b, kCaps).ok(); };
  auto messages = [](ByteView b) { return Messages::decode(b, kCaps).ok(); };
  auto widths = [](ByteView b) { return WidthsRequest::decode(b, kCaps).ok(); };
  auto pointer = [](ByteView b) { return Pointer::decode(b, kCaps).ok(); };
  auto delta = [](ByteView b) { return FrameDelta::decode(b, kCaps).ok(); };
  auto frame = [](ByteView b) { return Frame::decode(b, kCaps).ok(); };
  // Kind and version, then 8 bytes of id, 23 bytes of state and 8 bytes of base id, two hex digits
  // to the byte: 41 bytes in all.
  const std::string delta_head = "4901" + std::string(16, '0') + std::string(46, '0') +
                                 std::string(16, '0');
  // Numbers are little-endian: "00000100" is 0x00010000, or 65,536. Each row claims far more than
  // its bytes can hold.
  const Case cases[] = {
      {"paint list of 65,536 commands in 11 bytes", "010100000100" "0000000000", list},
      {"text of 4 MiB in 20 bytes", "010101000000" "0080000000" "00004000" "6162", list},
      {"verbs of 4 MiB", "010101000000" "0000000200" "00000000" "01000000" "00004000", list},
      {"coordinates of 4 MiB", "010101000000" "0000000200" "00000000" "02000000" "00004000", list},
      {"segments of 4,096", "010101000000" "0000000400" "00000000" "00100000", list},
      {"canvas batch of 8,192 ops", "030100200000" "010000000000000000", batch},
      {"clip of 65,536 sub-paths", "030101000000" "01" "0000010000000000" "00000000" "00000100",
       batch},
      {"data blob of 64 MiB", "030101000000" "01" "0000000008000000" "00000000" "00000004", batch},
      {"damage of 4,096 rectangles", "020101" "00100000", damage},
      {"1,024 messages", "4201" "00040000" "00000000", messages},
      {"message text of 4 MiB", "4201" "01000000" "00004000", messages},
      {"1,024 width entries", "6401" "00040000" "01000000" "00000000", widths},
      {"cursor of 4 MiB", "4301" "00004000" "00", pointer},
      {"delta of 65,537 pieces", delta_head + "00000400" "01000100" "00" "00000000" "01000000"
                                              "03000000" "020100", delta},
      {"frame paint list of 8 MiB", "4001" + std::string(16, '0') + std::string(46, '0') + "01" +
                                        "00008000" "010100000000", frame},
  };
  for (const auto& c : cases) {
    // Converted before the watch starts, so this buffer is not measured.
    const zwidget_wire::Bytes bytes = unhex(c.hex);
    // Starts as true, so the case passes only if the decoder ran and refused the bytes.
    bool decoded = true;
    const size_t largest = largest_allocation([&] { decoded = c.decode(bytes); });
    EXPECT_FALSE(decoded) << c.name;
    // The bound grows with the input: 11 bytes allow 64 * 11 + 1024 = 1728 bytes, while room for
    // 65,536 commands would pass it even at one byte each.
    EXPECT_LE(largest, 64 * bytes.size() + 1024) << c.name;
  }
}

}  // namespace
}  // namespace zwidget_remote
