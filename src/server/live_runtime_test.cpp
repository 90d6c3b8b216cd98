// A started plain runtime behind the whole session: frames of every size reach its script whole,
// in stream order, and without waiting behind the next read. The script context is the scripted
// double, installed as the process default for these tests.

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/testing/script_double.h"
#include "entry/posix_stream.h"
#include "js/context/script_context.h"
#include "server/session.h"
#include "stream/byte_blocks.h"
#include "stream/frame.h"
#include "stream/frame_reader.h"

namespace zwidget_server {
namespace {

using zwidget_engine::testing::BundleScript;
using zwidget_engine::testing::FakePlatform;
using zwidget_engine::testing::ScriptDouble;
using zwidget_stream::FieldValue;

uint64_t fnv(std::string_view bytes) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  return h;
}

// What the widget writes back for an event: its size and digest.
std::string digest(std::string_view payload) {
  return std::to_string(payload.size()) + "/" + std::to_string(fnv(payload));
}

// Letters in a pattern of their own for each seed, so a frame that kept bytes of another shows.
std::string event_text(size_t size, unsigned seed) {
  std::string text(size, 'a');
  for (size_t i = 0; i < size; ++i) text[i] = static_cast<char>('a' + (i * 7 + seed * 13 + i / 4096) % 26);
  return text;
}

zw::Bytes frame(uint32_t runtime, uint8_t kind, std::initializer_list<FieldValue> fields) {
  return *zwidget_stream::encode(runtime, kind, zwidget_stream::kFrameBound, fields);
}

// The application's end of a session whose runtime 1 is started with a widget that answers each
// event with a log line of its digest.
class LiveSession {
 public:
  LiveSession() {
    script_->on_dispatch = [](ScriptDouble& s, const std::string& name, const std::string& payload) {
      if (name == "event") s.host("log", "info:" + digest(payload));
      return zwidget_js::ScriptOutcome{};
    };
    zwidget_js::set_default_context_factory(zwidget_engine::testing::double_factory(script_, platform_));
    int fds[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    app_ = std::make_shared<zwidget_entry::PosixStream>(fds[0]);
    auto helper = std::make_shared<zwidget_entry::PosixStream>(fds[1]);
    reader_ = std::make_unique<zwidget_stream::FrameReader>(*app_, zwidget_stream::Side::Engine);
    session_ = std::thread([this, helper] { text_ = serve(helper, "7005000", nullptr, platform_); });
    auto resources = zwidget_engine::testing::fitting_resources();
    send(frame(0, 1, {FieldValue(int64_t{1}), FieldValue(std::string_view("7005000")),
                      FieldValue(std::string_view(resources->sandbox)),
                      FieldValue(std::string_view(resources->validator)), FieldValue(std::string_view(""))}));
    send(frame(1, 2, {}));
    send(frame(1, 3, {FieldValue(std::string_view("<p>w</p>")),
                      FieldValue(std::string_view(
                          R"({"theme":"light","innerWidth":400,"innerHeight":300,"devicePixelRatio":1})"))}));
    EXPECT_EQ(next_of(84), "");  // loaded
  }
  ~LiveSession() {
    ::shutdown(app_->fd(), SHUT_WR);
    while (next_of(0) != "end") {
    }
    session_.join();
    zwidget_js::set_default_context_factory(nullptr);
  }
  void send(const zw::Bytes& bytes) { ASSERT_TRUE(app_->write(bytes.data(), bytes.size())); }
  // The message of the next log frame (kind 75), skipping the helper's other frames; "end" at the
  // end of the stream.
  std::string next_log() { return next_of(75); }
  // The last string of the next frame of `kind` (0: of any kind), or "end".
  std::string next_of(int kind) {
    for (;;) {
      auto f = reader_->next(zwidget_stream::kFrameBound);
      if (!f.ok() || !f->has_value()) return "end";
      const zwidget_stream::StreamFrame& got = **f;
      if (kind != 0 && got.kind.to_u8() != kind) continue;
      return std::string(kind == 75 ? got.strings[1] : "");
    }
  }
  const std::string& text() const { return text_; }

 private:
  zwidget_js::FakeMonotonicClock clock_;
  std::shared_ptr<FakePlatform> platform_ = std::make_shared<FakePlatform>(clock_);
  std::shared_ptr<BundleScript> script_ = std::make_shared<BundleScript>();
  std::shared_ptr<zwidget_entry::PosixStream> app_;
  std::unique_ptr<zwidget_stream::FrameReader> reader_;
  std::thread session_;
  std::string text_ = "unset";
};

// Sizes around the reader's 64 KiB buffer and the blocks kept for large frames, mixed so that a
// large block is reused for a smaller frame and small frames share reads with large ones.
const size_t kSizes[] = {1 << 20, 10, 300000, 65536, 65536 - 13, 1 << 20, 70000, 3, (1 << 20) + 7,
                         0, 262144, 2 << 20, 5};

TEST(LiveRuntime, EachEventIsHandedOverBeforeTheNextRead) {
  // One event at a time, the next sent only once the widget answered the last: a session that
  // kept an event back while it waits for the stream would never answer.
  LiveSession live;
  unsigned seed = 0;
  for (size_t size : kSizes) {
    std::string text = event_text(size, ++seed);
    live.send(frame(1, 4, {FieldValue(std::string_view(text))}));
    EXPECT_EQ(live.next_log(), digest(text)) << size;
  }
}

TEST(LiveRuntime, EventsOfMixedSizesArriveWholeAndInOrder) {
  // All of them in one write, twice over: large frames take the reader's buffer over and come
  // back as spare blocks for later ones, and no event may see another's bytes.
  LiveSession live;
  std::vector<std::string> expected;
  zw::Bytes burst;
  unsigned seed = 100;
  for (int round = 0; round < 2; ++round) {
    for (size_t size : kSizes) {
      std::string text = event_text(size, ++seed);
      expected.push_back(digest(text));
      zw::Bytes f = frame(1, 4, {FieldValue(std::string_view(text))});
      burst.insert(burst.end(), f.begin(), f.end());
      // Inputs of other kinds between them keep their places too.
      zw::Bytes visible = frame(1, 12, {FieldValue(true)});
      burst.insert(burst.end(), visible.begin(), visible.end());
    }
  }
  std::thread writer([&] { live.send(burst); });
  for (const std::string& want : expected) EXPECT_EQ(live.next_log(), want);
  writer.join();
  // The blocks came back: the spares hold some, within their bounds.
  zwidget_stream::SpareBlocks spares = zwidget_stream::spare_blocks();
  EXPECT_GT(spares.blocks, 0u);
  EXPECT_LE(spares.blocks, zwidget_stream::kSpareBlocks);
  EXPECT_LE(spares.bytes, zwidget_stream::kSpareBytes);
}

}  // namespace
}  // namespace zwidget_server
