#include "json/string_scan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace zwidget_json {
namespace {

// A buffer of exactly n bytes on the heap, so that a scan reading past its end is caught by the
// sanitizer and memory checker builds.
struct ExactBuffer {
  explicit ExactBuffer(size_t n, char fill) : bytes(new char[n == 0 ? 1 : n]), size(n) {
    std::memset(bytes.get(), fill, n);
  }
  std::unique_ptr<char[]> bytes;
  size_t size;
};

size_t first_stop_reference(const char* p, size_t n, bool with_surrogate_lead) {
  for (size_t i = 0; i < n; ++i)
    if (is_string_stop(static_cast<uint8_t>(p[i]), with_surrogate_lead)) return i;
  return n;
}

// Every stop byte (and a few plain neighbours of them) at every offset of buffers of every length
// up to three blocks, through each scan the target has.
TEST(StringScan, FirstStopAtEveryOffset) {
  const uint8_t probes[] = {0x00, 0x09, 0x1F, 0x20, '"', '\\', 0xED, 0x7F, 0x80, 0xEC, 0xEE, 0xFF, '!', '#', '[', ']'};
  for (size_t n = 0; n <= 50; ++n) {
    for (size_t at = 0; at <= n; ++at) {
      for (uint8_t probe : probes) {
        for (bool surrogates : {false, true}) {
          ExactBuffer b(n, 'a');
          if (at < n) b.bytes[at] = static_cast<char>(probe);
          // A second stop further on must not be the one found.
          if (at + 3 < n) b.bytes[at + 3] = '"';
          const size_t want = first_stop_reference(b.bytes.get(), n, surrogates);
          const std::string where = "n=" + std::to_string(n) + " at=" + std::to_string(at) +
                                    " probe=" + std::to_string(probe) + " surrogates=" + std::to_string(surrogates);
          EXPECT_EQ(first_stop_words(b.bytes.get(), n, surrogates), want) << where;
          EXPECT_EQ(first_stop(b.bytes.get(), n, surrogates), want) << where;
#if ZW_JSON_SCAN_SSE2
          EXPECT_EQ(first_stop_blocks(b.bytes.get(), n, surrogates), want) << where;
#endif
        }
      }
    }
  }
}

// A copy of `width` bytes answers the plain bytes before its first stop byte, whichever stop
// byte (`later`) follows, and copies all of them; `fill` gives the plain byte at each place.
template <size_t width, typename Copy>
void check_copy_plain(Copy copy, char later, char (*fill)(size_t)) {
  const char stops[] = {'"', '\\', '\x00', '\x1f', '\xed'};
  for (char stop : stops) {
    for (size_t at = 0; at <= width; ++at) {
      for (bool lead : {false, true}) {
        char from[width], to[width] = {};
        for (size_t i = 0; i < width; ++i) from[i] = fill(i);
        if (at < width) from[at] = stop;
        if (at + 1 < width) from[width - 1] = later;  // a later stop never counts
        const bool stops_here = at < width && is_string_stop(static_cast<uint8_t>(stop), lead);
        const size_t want = stops_here ? at : at + 1 < width ? width - 1 : width;
        EXPECT_EQ(copy(from, to, lead), want) << int(stop) << ' ' << at << ' ' << lead;
        EXPECT_EQ(std::memcmp(from, to, width), 0);
      }
    }
  }
}

TEST(StringScan, CopyPlainWordAtEveryOffset) {
  check_copy_plain<8>(copy_plain_word, '"', [](size_t) { return 'a'; });
}

TEST(StringScan, CopyPlainBlockAtEveryOffset) {
  check_copy_plain<16>(copy_plain_block, '\\', [](size_t i) { return static_cast<char>('a' + i); });
}

// A tail scan reads only the text it is given (an exact buffer catches a read past it), and
// finds the first stop in the tail whatever stop bytes lie before the tail.
TEST(StringScan, FirstStopInTailAtEveryOffset) {
  for (size_t n = 0; n <= 40; ++n) {
    for (size_t i = n >= 15 ? n - 15 : 0; i <= n; ++i) {
      for (size_t at = i; at <= n; ++at) {
        ExactBuffer b(n, 'x');
        if (i > 0) b.bytes[i - 1] = '"';  // a stop before the tail never counts
        if (at < n) b.bytes[at] = '\\';
        EXPECT_EQ(first_stop_in_tail(b.bytes.get(), n, i, true), at - i) << n << ' ' << i << ' ' << at;
      }
    }
  }
}

// The masks have one bit for each stop byte, none for a plain one or one outside their range.
TEST(StringScan, StopMasksAtEveryOffset) {
  for (size_t n = 0; n <= 40; ++n) {
    for (size_t i = n >= 15 ? n - 15 : 0; i <= n; ++i) {
      ExactBuffer b(n, 'x');
      for (size_t k = 0; k < n; k += 3) b.bytes[k] = k % 2 ? '"' : '\x01';
      unsigned want = 0;
      for (size_t k = i; k < n; ++k)
        if (is_string_stop(static_cast<uint8_t>(b.bytes[k]), true)) want |= 1u << (k - i);
      EXPECT_EQ(stop_mask_in_tail(b.bytes.get(), n, i, true), want) << n << ' ' << i;
      if (n - i >= 16) {
        unsigned block = 0;
        for (size_t k = 0; k < 16; ++k)
          if (is_string_stop(static_cast<uint8_t>(b.bytes[i + k]), true)) block |= 1u << k;
        EXPECT_EQ(stop_mask16(b.bytes.get() + i, true), block) << n << ' ' << i;
      }
    }
  }
}

TEST(StringScan, FirstNonSpaceAtEveryOffset) {
  const char probes[] = {'a', '"', '\f', '\v', '\0', static_cast<char>(0xA0), '1', '{'};
  const char spaces[] = {' ', '\t', '\n', '\r'};
  for (size_t n = 0; n <= 50; ++n) {
    for (size_t at = 0; at <= n; ++at) {
      for (char probe : probes) {
        ExactBuffer b(n, ' ');
        for (size_t k = 0; k < n; ++k) b.bytes[k] = spaces[(k * 7 + n) % 4];
        if (at < n) b.bytes[at] = probe;
        const std::string where = "n=" + std::to_string(n) + " at=" + std::to_string(at);
        EXPECT_EQ(first_non_space_bytes(b.bytes.get(), n), at) << where;
        EXPECT_EQ(first_non_space(b.bytes.get(), n), at) << where;
#if ZW_JSON_SCAN_SSE2
        EXPECT_EQ(first_non_space_blocks(b.bytes.get(), n), at) << where;
#endif
      }
    }
  }
}

}  // namespace
}  // namespace zwidget_json
