#include "stream/frame_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "stream/memory_stream.h"

namespace zwidget_stream {
namespace {

zw::Bytes le32(uint32_t v) {
  return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
}
zw::Bytes le64(int64_t v) {
  zw::Bytes b;
  for (int i = 0; i < 8; ++i) b.push_back(uint8_t(uint64_t(v) >> (8 * i)));
  return b;
}
zw::Bytes str(std::string_view s) {
  zw::Bytes b(4 + s.size());
  const uint32_t n = uint32_t(s.size());
  for (int i = 0; i < 4; ++i) b[i] = uint8_t(n >> (8 * i));
  if (!s.empty()) std::memcpy(b.data() + 4, s.data(), s.size());
  return b;
}
zw::Bytes cat(std::initializer_list<zw::Bytes> parts) {
  zw::Bytes out;
  for (const zw::Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
// A raw frame with a correct length field around any field bytes.
zw::Bytes frame(uint32_t runtime, uint8_t kind, const zw::Bytes& fields = {}) {
  return cat({le32(uint32_t(5 + fields.size())), le32(runtime), {kind}, fields});
}

// Reads every frame of `bytes`; gives the first error, "end" at a clean end.
std::string read_error(const zw::Bytes& bytes, Side from = Side::Host,
                       uint32_t bound = kFrameBound) {
  MemoryStream stream(bytes);
  FrameReader reader(stream, from);
  for (;;) {
    auto r = reader.next(bound);
    if (!r) return r.error();
    if (!r->has_value()) return "end";
  }
}

// Gives the next frame; fails the test on an error or the end.
StreamFrame read_one(FrameReader& reader) {
  auto r = reader.next(kFrameBound);
  EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error());
  if (!r || !r->has_value()) return StreamFrame{};
  return **r;
}

TEST(FrameReader, EveryKindRoundTripsThroughEncode) {
  for (int byte = 1; byte <= 255; ++byte) {
    const std::optional<Shape> s = shape(uint8_t(byte));
    if (!s) continue;
    const uint32_t runtime = s->connection ? 0 : 0x01020304u + byte;
    // Distinct values per field, inside every check by kind.
    const int64_t integer = (byte == 5 || byte == 18 || byte == 87)
                                ? 2147483647
                                : std::numeric_limits<int64_t>::min() + byte;
    std::vector<std::string> texts;
    std::vector<FieldValue> values;
    texts.reserve(8);
    int nth = 0;
    for (const char letter : s->letters) {
      switch (letter) {
        case 'f': values.emplace_back(-0.25 * (nth + 1) * byte); break;
        case 'i': values.emplace_back(integer); break;
        case 'b': values.emplace_back(true); break;
        default:
          texts.push_back(std::string(size_t(nth) * 3, char('a' + nth)) + '\0' + "\xff");
          values.emplace_back(std::string_view(texts.back()));
          break;
      }
      ++nth;
    }
    const std::optional<zw::Bytes> bytes = encode(runtime, uint8_t(byte), kFrameBound, values);
    ASSERT_TRUE(bytes.has_value()) << byte;
    EXPECT_EQ(zw::load_le32(bytes->data()) + 4, bytes->size()) << byte;

    MemoryStream stream(*bytes);
    FrameReader reader(stream, s->side);
    auto r = reader.next(kFrameBound);
    ASSERT_TRUE(r.ok()) << byte << ": " << r.error();
    ASSERT_TRUE(r->has_value()) << byte;
    const StreamFrame& f = **r;
    EXPECT_EQ(f.runtime, runtime);
    EXPECT_EQ(f.kind.to_u8(), byte);
    size_t strings = 0, doubles = 0;
    for (size_t n = 0; n < s->letters.size(); ++n) {
      switch (s->letters[n]) {
        case 'f': EXPECT_EQ(f.doubles[doubles++], std::get<double>(values[n])) << byte; break;
        case 'i': EXPECT_EQ(f.integer, integer) << byte; break;
        case 'b': EXPECT_TRUE(f.boolean) << byte; break;
        default:
          EXPECT_EQ(f.strings[strings++], std::get<std::string_view>(values[n])) << byte;
          break;
      }
    }
    // What the shape does not fill stays empty.
    for (size_t n = strings; n < f.strings.size(); ++n) EXPECT_TRUE(f.strings[n].empty());
    for (size_t n = doubles; n < f.doubles.size(); ++n) EXPECT_EQ(f.doubles[n], 0.0);
    if (s->letters.find('i') == std::string_view::npos) {
      EXPECT_EQ(f.integer, 0);
    }
    if (s->letters.find('b') == std::string_view::npos) {
      EXPECT_FALSE(f.boolean);
    }

    auto end = reader.next(kFrameBound);
    ASSERT_TRUE(end.ok());
    EXPECT_FALSE(end->has_value()) << byte;

    // The other side's reader refuses it before anything else.
    const Side other = s->side == Side::Host ? Side::Engine : Side::Host;
    EXPECT_EQ(read_error(*bytes, other), "kind " + std::to_string(byte) + " from the other side");
  }
}

TEST(FrameReader, RefusesMalformedFrames) {
  struct Case {
    const char* name;
    zw::Bytes bytes;
    std::string result;  // "end" for a clean end
    Side from = Side::Host;
  };
  const Case cases[] = {
      {"no bytes at all", {}, "end"},
      {"between two frames", cat({frame(1, 2), frame(1, 13)}), "end"},
      {"one stray byte", cat({frame(1, 2), {5}}), "the stream ended inside a frame's size"},
      {"three stray bytes", {5, 0, 0}, "the stream ended inside a frame's size"},
      {"length 0", le32(0), "a frame of 0 bytes, less than its runtime and kind"},
      {"length 4", cat({le32(4), le32(1)}), "a frame of 4 bytes, less than its runtime and kind"},
      {"cut inside the frame", cat({le32(10), le32(1), {4}}), "the stream ended inside a frame"},
      {"only the size", le32(5), "the stream ended inside a frame"},
      {"kind 0", frame(1, 0), "an unknown kind 0"},
      {"kind 23", frame(1, 23), "an unknown kind 23"},
      {"kind 38", frame(1, 38), "an unknown kind 38"},
      {"kind 102", frame(1, 102), "an unknown kind 102"},
      {"kind 255", frame(0, 255), "an unknown kind 255"},
      {"kind 65 by the helper", frame(9, 65, str("x")), "kind 65 from the other side"},
      {"kind 64 by the helper", frame(0, 64), "kind 64 from the other side"},
      {"kind 4 by the application", frame(1, 4, str("x")), "kind 4 from the other side",
       Side::Engine},
      {"kind 2 on runtime 0", frame(0, 2), "kind 2 on the connection, not a runtime"},
      {"kind 1 on runtime 7",
       frame(7, 1, cat({le64(1), str(""), str(""), str(""), str("")})),
       "kind 1 on runtime 7, not the connection"},
      {"kind 32 on runtime 4294967295", frame(0xFFFFFFFF, 32),
       "kind 32 on runtime 4294967295, not the connection"},
      {"kind 65 on runtime 1", frame(1, 65, str("x")), "kind 65 on runtime 1, not the connection",
       Side::Engine},
      {"kind 66 on runtime 0", frame(0, 66), "kind 66 on the connection, not a runtime",
       Side::Engine},
      {"kind 12 with 2", frame(1, 12, {2}), "kind 12 with a bool of 2"},
      {"kind 12 with 255", frame(1, 12, {255}), "kind 12 with a bool of 255"},
      {"kind 83 with 7", frame(1, 83, {7}), "kind 83 with a bool of 7", Side::Engine},
      {"kind 12 without its bool", frame(1, 12), "kind 12 with a field past the frame's end"},
      {"kind 6 with 7 bytes", frame(1, 6, {0, 0, 0, 0, 0, 0, 0}),
       "kind 6 with a field past the frame's end"},
      {"kind 4 with half a count", frame(1, 4, {1, 0}), "kind 4 with a field past the frame's end"},
      {"kind 4 with a count past the end", frame(1, 4, cat({le32(10), {'a', 'b', 'c'}})),
       "kind 4 with a field past the frame's end"},
      {"kind 4 with a count of 4 GiB", frame(1, 4, cat({le32(0xFFFFFFFF), {'a'}})),
       "kind 4 with a field past the frame's end"},
      {"kind 19 cut after its bool", frame(1, 19, cat({str("t"), {1}})),
       "kind 19 with a field past the frame's end"},
      {"a bool of 2 before a missing field", frame(1, 19, cat({str("t"), {2}})),
       "kind 19 with a bool of 2"},
      {"kind 2 with one more byte", frame(1, 2, {0}), "kind 2 with bytes after its fields"},
      {"kind 6 with 9 bytes", frame(1, 6, {0, 0, 0, 0, 0, 0, 0, 0, 0}),
       "kind 6 with bytes after its fields"},
      {"kind 4 with a short count", frame(1, 4, cat({str("ab"), {'c'}})),
       "kind 4 with bytes after its fields"},
      {"gesture 2147483648", frame(1, 5, cat({str("e"), le64(2147483648LL)})),
       "kind 5 with a gesture outside int"},
      {"gesture -2147483649", frame(1, 5, cat({str("e"), le64(-2147483649LL)})),
       "kind 5 with a gesture outside int"},
      {"gesture -2147483648", frame(1, 5, cat({str("e"), le64(-2147483648LL)})), "end"},
      {"gesture 2147483647", frame(1, 5, cat({str("e"), le64(2147483647LL)})), "end"},
      {"probe 0", frame(1, 18, cat({le64(0), str("1+1")})), "kind 18 with a sequence below 1"},
      {"probe -1", frame(1, 18, cat({le64(-1), str("")})), "kind 18 with a sequence below 1"},
      {"probe 1", frame(1, 18, cat({le64(1), str("")})), "end"},
      {"probe answer 0", frame(1, 87, cat({le64(0), str("")})), "kind 87 with a sequence below 1",
       Side::Engine},
      {"probe answer min", frame(1, 87, cat({le64(INT64_MIN), str("")})),
       "kind 87 with a sequence below 1", Side::Engine},
      {"binary bytes without binary", frame(1, 19, cat({str("t"), {0}, str("x")})),
       "kind 19 with binary bytes but no binary"},
      {"no binary, no bytes", frame(1, 19, cat({str("t"), {0}, str("")})), "end"},
      {"binary, no bytes", frame(1, 19, cat({str("t"), {1}, str("")})), "end"},
      {"binary and bytes", frame(1, 19, cat({str("t"), {1}, str("x")})), "end"},
      {"a good frame, then a bad one", cat({frame(1, 21), frame(0, 21)}),
       "kind 21 on the connection, not a runtime"},
  };
  for (const Case& c : cases) EXPECT_EQ(read_error(c.bytes, c.from), c.result) << c.name;
}

TEST(FrameReader, FramesWithoutFieldsHaveLengthFive) {
  for (const uint8_t kind : {2, 13, 14, 21}) {
    EXPECT_EQ(read_error(frame(1, kind)), "end") << int(kind);
  }
  for (const uint8_t kind : {66, 67, 74, 84, 99, 100}) {
    EXPECT_EQ(read_error(frame(1, kind), Side::Engine), "end") << int(kind);
  }
}

TEST(FrameReader, BoundIsInclusive) {
  // Kind 4 with a string of 91 bytes: length 5 + 4 + 91 = 100.
  const zw::Bytes hundred = frame(1, 4, str(std::string(91, 'x')));
  EXPECT_EQ(read_error(hundred, Side::Host, 100), "end");
  EXPECT_EQ(read_error(hundred, Side::Host, 99), "a frame of 100 bytes, past the bound of 99");
  // Refused from the size alone, before the frame's bytes arrive.
  EXPECT_EQ(read_error(le32(kFrameBound + 1)),
            "a frame of 33619969 bytes, past the bound of 33619968");
  EXPECT_EQ(read_error(le32(kOpeningBound + 1), Side::Host, kOpeningBound),
            "a frame of 16777217 bytes, past the bound of 16777216");
  EXPECT_EQ(read_error(le32(0xFFFFFFFF)),
            "a frame of 4294967295 bytes, past the bound of 33619968");
  // The largest accepted frame is read whole.
  const zw::Bytes largest = frame(1, 35, str(std::string(kFrameBound - 9, 'y')));
  MemoryStream stream(largest);
  FrameReader reader(stream, Side::Host);
  const StreamFrame f = read_one(reader);
  EXPECT_EQ(f.strings[0].size(), kFrameBound - 9);
  EXPECT_EQ(reader.buffer_size(), size_t(kFrameBound) + 4);
}

TEST(FrameReader, LargeFrameGrowsTheBufferExactlyAndOnlyUntilTheNextRead) {
  // Kind 4 of length 100,000: a string of 99,991 bytes.
  const std::string big(99991, 'b');
  zw::Bytes bytes = frame(1, 4, str(big));
  ASSERT_EQ(bytes.size(), 100004u);
  for (int n = 0; n < 3; ++n) {
    const zw::Bytes small = frame(2, 8, str("small"));
    bytes.insert(bytes.end(), small.begin(), small.end());
  }
  MemoryStream stream(bytes);
  FrameReader reader(stream, Side::Host);
  EXPECT_EQ(reader.buffer_size(), 0u);

  StreamFrame f = read_one(reader);
  EXPECT_EQ(f.strings[0], big);
  EXPECT_EQ(reader.buffer_size(), 100004u);
  EXPECT_EQ(reader.begin(), 100004u);
  EXPECT_EQ(reader.end(), 100004u);

  f = read_one(reader);
  EXPECT_EQ(f.runtime, 2u);
  EXPECT_EQ(f.strings[0], "small");
  EXPECT_EQ(reader.buffer_size(), 65536u);
  // The later small frames arrived with the same read.
  const size_t reads = stream.reads();
  f = read_one(reader);
  f = read_one(reader);
  EXPECT_EQ(stream.reads(), reads);
  EXPECT_EQ(reader.buffer_size(), 65536u);
}

TEST(FrameReader, BufferIs64KiBUntilAFrameNeedsMore) {
  struct Case {
    uint32_t length;
    size_t buffer;
  };
  const Case cases[] = {{5, 65536}, {65532, 65536}, {65533, 65537}, {70000, 70004}};
  for (const Case& c : cases) {
    // Kind 35 whose string fills the frame to `length`.
    const zw::Bytes bytes = frame(1, 35, str(std::string(c.length > 5 ? c.length - 9 : 0, 'z')));
    MemoryStream stream(c.length == 5 ? frame(1, 13) : bytes);
    FrameReader reader(stream, Side::Host);
    read_one(reader);
    EXPECT_EQ(reader.buffer_size(), c.buffer) << c.length;
  }
}

TEST(FrameReader, LargeFrameAfterUnreadBytesKeepsThem) {
  // A small frame and the start of a large one arrive in one read; the large one then needs
  // the buffer grown with the unread bytes moved to its start.
  const std::string big(200000, 'q');
  const zw::Bytes bytes = cat({frame(1, 16, str("stop")), frame(3, 33, cat({str(big), str("{}"),
                                                                            str("[]")}))});
  MemoryStream stream(bytes, 70000);
  FrameReader reader(stream, Side::Host);
  StreamFrame f = read_one(reader);
  EXPECT_EQ(f.strings[0], "stop");
  f = read_one(reader);
  EXPECT_EQ(f.kind.to_u8(), 33);
  EXPECT_EQ(f.strings[0], big);
  EXPECT_EQ(f.strings[1], "{}");
  EXPECT_EQ(f.strings[2], "[]");
  EXPECT_EQ(reader.buffer_size(), bytes.size() - 4 - 5 - 4 - 4);
}

TEST(FrameReader, ReadsGreedilyAndAcrossTinyReads) {
  zw::Bytes bytes;
  for (uint32_t n = 1; n <= 50; ++n) {
    const zw::Bytes f = *encode(n, 17, kFrameBound, {int64_t(n), std::string_view("{\"ok\":1}")});
    bytes.insert(bytes.end(), f.begin(), f.end());
  }
  for (const size_t chunk : {size_t(1), size_t(3), size_t(7), size_t(-1)}) {
    MemoryStream stream(bytes, chunk);
    FrameReader reader(stream, Side::Host);
    for (uint32_t n = 1; n <= 50; ++n) {
      const StreamFrame f = read_one(reader);
      EXPECT_EQ(f.runtime, n);
      EXPECT_EQ(f.integer, int64_t(n));
      EXPECT_EQ(f.strings[0], "{\"ok\":1}");
    }
    auto end = reader.next(kFrameBound);
    ASSERT_TRUE(end.ok());
    EXPECT_FALSE(end->has_value());
    // One read brings all 50 frames when the stream allows it, one more sees the end.
    if (chunk == size_t(-1)) {
      EXPECT_EQ(stream.reads(), 2u);
    }
  }
}

// A stream that claims to have read more than it was offered.
class LyingStream final : public zwidget::SandboxRemoteStream {
 public:
  explicit LyingStream(zw::Bytes bytes) : bytes_(std::move(bytes)) {}
  size_t read(uint8_t* buffer, size_t capacity) override {
    if (done_) return 0;
    done_ = true;
    std::memcpy(buffer, bytes_.data(), std::min(capacity, bytes_.size()));
    return capacity + 1000;
  }
  bool write(const uint8_t*, size_t) override { return false; }
  void shutdown() override {}

 private:
  zw::Bytes bytes_;
  bool done_ = false;
};

TEST(FrameReader, ReadCountAboveTheOfferIsTheOffer) {
  LyingStream stream(frame(1, 13));
  FrameReader reader(stream, Side::Host);
  auto r = reader.next(kFrameBound);
  ASSERT_TRUE(r.ok());
  ASSERT_TRUE(r->has_value());
  EXPECT_EQ(reader.end(), 65536u);  // the zero bytes after the frame count as read
  r = reader.next(kFrameBound);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "a frame of 0 bytes, less than its runtime and kind");
}

// Gives its bytes as asked until `lie_at`, where one read writes nothing and claims more than it
// was offered.
class LateLyingStream final : public zwidget::SandboxRemoteStream {
 public:
  LateLyingStream(zw::Bytes bytes, size_t lie_at) : bytes_(std::move(bytes)), lie_at_(lie_at) {}
  size_t read(uint8_t* buffer, size_t capacity) override {
    if (at_ == lie_at_ && !lied_) {
      lied_ = true;
      return capacity + 1;
    }
    size_t end = at_ < lie_at_ ? lie_at_ : bytes_.size();
    size_t n = std::min(capacity, end - at_);
    std::memcpy(buffer, bytes_.data() + at_, n);
    at_ += n;
    return n;
  }
  bool write(const uint8_t*, size_t) override { return false; }
  void shutdown() override {}

 private:
  zw::Bytes bytes_;
  size_t lie_at_;
  size_t at_ = 0;
  bool lied_ = false;
};

TEST(FrameReader, ALieIntoAReusedBlockReadsAsZerosNotAnEarlierFrame) {
  // The first large frame's block comes back as a spare and holds the second frame; the stream
  // lies about the second's payload, which must read as zeros, never as the first's bytes.
  release_spare_blocks();
  const size_t n = 300000;
  const zw::Bytes first = frame(1, 8, str(std::string(n, 'X')));
  const zw::Bytes second = frame(1, 8, str(std::string(n, 'Y')));
  LateLyingStream stream(cat({first, second}), first.size() + 13);
  FrameReader reader(stream, Side::Host);
  StreamFrame f = read_one(reader);
  {
    FieldBytes kept = reader.keep(f.strings[0]);
    EXPECT_EQ(kept.view(), std::string(n, 'X'));
  }
  EXPECT_EQ(spare_blocks().blocks, 1u);
  f = read_one(reader);
  EXPECT_EQ(spare_blocks().blocks, 0u);  // the second frame is in it
  EXPECT_EQ(f.strings[0], std::string(n, '\0'));
  release_spare_blocks();
}

TEST(FrameReader, ReusedBlocksCarryFramesOfMixedSizesWhole) {
  // Large fields taken over and dropped at once, small ones copied, frames split across reads
  // and sharing them: every field reads back exactly, whichever block held it before.
  release_spare_blocks();
  const size_t sizes[] = {1 << 20, 10, 300000, 65536, 65536 - 13, 1 << 20, 70000, 0,
                          (1 << 20) + 7, 262144, 2 << 20, 5, 1 << 20};
  std::vector<std::string> texts;
  std::vector<zw::Bytes> frames;
  for (size_t i = 0; i < std::size(sizes); ++i) {
    std::string text(sizes[i], 'a');
    for (size_t j = 0; j < text.size(); ++j) text[j] = static_cast<char>('a' + (j * 7 + i * 5 + j / 4096) % 26);
    frames.push_back(frame(1, 4, str(text)));
    texts.push_back(std::move(text));
  }
  for (size_t chunk : {size_t{4096}, size_t{100000}, static_cast<size_t>(-1)}) {
    zw::Bytes all;
    for (const zw::Bytes& f : frames) all.insert(all.end(), f.begin(), f.end());
    MemoryStream stream(all, chunk);
    FrameReader reader(stream, Side::Host);
    for (const std::string& text : texts) {
      StreamFrame f = read_one(reader);
      FieldBytes kept = reader.keep(f.strings[0]);
      EXPECT_EQ(kept.view().size(), text.size()) << chunk;
      EXPECT_TRUE(kept.view() == text) << text.size() << " in reads of " << chunk;
    }
    EXPECT_LE(spare_blocks().bytes, kSpareBytes);
  }
  release_spare_blocks();
}

TEST(FrameReader, DebugString) {
  MemoryStream stream(cat({frame(1, 13), frame(1, 14)}));
  FrameReader reader(stream, Side::Host);
  EXPECT_EQ(reader.debug_string(), "FrameReader { from: Host, begin: 0, end: 0 }");
  (void)reader.next(kFrameBound);
  EXPECT_EQ(reader.debug_string(), "FrameReader { from: Host, begin: 9, end: 18 }");
  FrameReader engine(stream, Side::Engine);
  EXPECT_EQ(engine.debug_string(), "FrameReader { from: Engine, begin: 0, end: 0 }");
}

}  // namespace
}  // namespace zwidget_stream

namespace zwidget_stream {
namespace {

TEST(FrameReader, KeptFieldsOutliveTheNextFrame) {
  // Whether keep() takes the buffer over: only a grown buffer that held its frame alone, and
  // only for a field that is most of it; everything else is copied.
  struct Case {
    const char* name;
    size_t field;    // bytes of the kept string
    size_t padding;  // bytes of a second string in the same frame
    bool after;      // a small frame arrives with the same read
    bool shares;
  };
  const Case cases[] = {
      {"small frame", 100, 0, false, false},
      {"large frame alone", 200000, 0, false, true},
      {"large frame with a small field", 1000, 200000, false, false},
      {"large frame, field half of it", 100000, 99980, false, true},
      // A grown buffer is exactly one frame long, so a later frame never shares it.
      {"large frame, more bytes ready", 200000, 0, true, true},
  };
  for (const Case& c : cases) {
    const std::string text(c.field, 'k');
    zw::Bytes bytes = frame(1, 8, str(text));
    if (c.padding != 0) {
      bytes = frame(1, 9, cat({str(text), str(std::string(c.padding, 'p'))}));
    }
    const zw::Bytes small = frame(2, 16, str("later"));
    MemoryStream stream(cat({bytes, small}), c.after ? static_cast<size_t>(-1) : bytes.size());
    FrameReader reader(stream, Side::Host);
    StreamFrame f = read_one(reader);
    FieldBytes kept = reader.keep(f.strings[0]);
    // A buffer taken over leaves the reader with none.
    EXPECT_EQ(reader.buffer_size() == 0, c.shares) << c.name;
    f = read_one(reader);
    EXPECT_EQ(f.strings[0], "later") << c.name;
    EXPECT_EQ(kept.view(), text) << c.name;
    FieldBytes moved = std::move(kept);
    EXPECT_EQ(moved.view(), text) << c.name;
  }
}

TEST(FrameReader, HoldsFrameOnlyWhenNextNeedsNoRead) {
  const zw::Bytes one = frame(1, 16, str("stop"));
  struct Case {
    size_t bytes;  // of the frame given to the reader before asking
    bool holds;
  };
  const Case cases[] = {{0, false}, {3, false}, {4, false}, {one.size() - 1, false},
                        {one.size(), true}};
  for (const Case& c : cases) {
    // The reader has read a first frame and the next `bytes` bytes of a second one.
    zw::Bytes input = cat({one, zw::Bytes(one.begin(), one.begin() + static_cast<long>(c.bytes))});
    MemoryStream stream(input);
    FrameReader reader(stream, Side::Host);
    read_one(reader);
    EXPECT_EQ(reader.holds_frame(), c.holds) << c.bytes;
  }
  // A length of at most 4 is an error that needs no more bytes.
  MemoryStream bad(cat({one, zw::Bytes{4, 0, 0, 0}}));
  FrameReader reader(bad, Side::Host);
  read_one(reader);
  EXPECT_TRUE(reader.holds_frame());
}

}  // namespace
}  // namespace zwidget_stream
