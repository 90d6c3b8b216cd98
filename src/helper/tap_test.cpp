// The forwarding renderer, the tap's mirroring and timing, and the helper-work record.

#include <gtest/gtest.h>

#include "helper/forward.h"
#include "helper/tap.h"
#include "helper/testing/recording_platform.h"
#include "remote/messages.h"

namespace zwidget_helper {
namespace {

using forward::HelperWork;
using forward::Operation;

// A seam renderer that records its calls and can speak through its link.
class FakeRenderer final : public seams::Renderer {
 public:
  std::vector<std::string>* calls;
  seams::Link link;
  explicit FakeRenderer(std::vector<std::string>* c) : calls(c) {}
  void connect(seams::Link l) override { link = std::move(l); }
  void load() override { calls->push_back("load"); }
  void send(std::string text) override { calls->push_back("send " + text); }
  void set_theme(std::string_view t) override { calls->push_back("theme " + std::string(t)); }
  void set_width(double) override { calls->push_back("width"); }
  void destroy() override { calls->push_back("destroy"); }
};

class RecordingObserver final : public forward::RendererObserver {
 public:
  std::vector<std::string> seen;
  void calling(Operation op, std::string_view payload) override {
    seen.push_back("calling " + std::to_string(int(op)) + " " + std::string(payload));
  }
  void called(Operation op) override { seen.push_back("called " + std::to_string(int(op))); }
  void received(std::string_view text) override { seen.push_back("received " + std::string(text)); }
};

TEST(ForwardingRenderer, AbsentInnerStillTellsTheObserver) {
  auto observer = std::make_shared<RecordingObserver>();
  forward::ForwardingRenderer r(nullptr, observer);
  r.load();
  r.send("x");
  r.set_theme("dark");
  r.set_width(3);
  r.destroy();
  EXPECT_EQ(observer->seen,
            (std::vector<std::string>{"calling 0 ", "called 0", "calling 1 x", "called 1",
                                      "calling 2 dark", "called 2", "calling 3 ", "called 3",
                                      "calling 4 ", "called 4"}));
}

TEST(ForwardingRenderer, ARelayBeforeConnectReachesOnlyTheObserver) {
  std::vector<std::string> calls;
  auto inner = std::make_unique<FakeRenderer>(&calls);
  FakeRenderer* raw = inner.get();
  auto observer = std::make_shared<RecordingObserver>();
  forward::ForwardingRenderer r(std::move(inner), observer);
  raw->link.message("early");
  std::vector<std::string> outer;
  seams::Link link;
  link.message = [&](std::string_view t) { outer.emplace_back(t); };
  r.connect(link);
  raw->link.message("late");
  EXPECT_EQ(observer->seen, (std::vector<std::string>{"received early", "received late"}));
  EXPECT_EQ(outer, std::vector<std::string>{"late"});
}

TEST(HelperWork, TheRecordRoundTripsWithinItsBounds) {
  HelperWork w{3, 10, 20, 5, 77, 2, 1000};
  const zw::Bytes bytes = forward::encode_helper_work(w);
  ASSERT_EQ(bytes.size(), 41u);
  EXPECT_EQ(forward::decode_helper_work(bytes), w);
  struct Case {
    HelperWork work;
    bool ok;
  };
  const Case cases[] = {
      {{0, 0, 1, 0, 0, 0, 0}, false},                      // kind 0
      {{7, 0, 1, 0, 0, 0, 0}, false},                      // kind 7
      {{1, 0, 10, 11, 0, 0, 0}, false},                    // requests longer than the work
      {{1, 5, 4, 0, 0, 0, 0}, false},                      // ends before it starts
      {{1, -1, 4, 0, 0, 0, 0}, false},                     // starts before zero
      {{1, 0, 3'600'000'000, 0, 0, 0, 0}, true},           // exactly one hour
      {{1, 0, 3'600'000'001, 0, 0, 0, 0}, false},          // past one hour
      {{6, 0, 0, 0, UINT64_MAX, UINT32_MAX, UINT32_MAX}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(forward::decode_helper_work(forward::encode_helper_work(c.work)).has_value(), c.ok)
        << int(c.work.kind) << " " << c.work.end;
  }
  zw::Bytes shorter = bytes, longer = bytes;
  shorter.pop_back();
  longer.push_back(0);
  EXPECT_FALSE(forward::decode_helper_work(shorter));
  EXPECT_FALSE(forward::decode_helper_work(longer));
}

struct TapFixture {
  std::shared_ptr<testing::RecordingPlatform> platform = std::make_shared<testing::RecordingPlatform>();
  std::vector<std::string> calls;
  FakeRenderer* inner = nullptr;
  std::shared_ptr<seams::Platform> given;
  double micros = 0;
  std::unique_ptr<seams::Renderer> renderer;
  explicit TapFixture(std::string_view theme = "light") {
    renderer = tap::tap_helper_renderer(
        platform, theme, [this] { return micros += 10; },
        [this](std::shared_ptr<seams::Platform> p) {
          given = p;
          auto r = std::make_unique<FakeRenderer>(&calls);
          inner = r.get();
          // The inner renderer's own handler: it records application messages.
          p->set_on_message([this](std::string_view b) { calls.push_back("message " + std::to_string(b.size())); });
          return r;
        });
  }
  std::vector<std::pair<char, std::string>> mirrored() {
    std::vector<std::pair<char, std::string>> out;
    for (const zw::Bytes& m : platform->sent) {
      if (auto d = wire::decode_mirrored(m)) out.emplace_back(char(d->letter), std::string(d->payload));
    }
    return out;
  }
};

TEST(RendererTap, NothingIsMirroredWithoutMirror) {
  TapFixture f;
  f.renderer->send(R"({"type":"theme"})");
  f.renderer->set_theme("dark");
  f.inner->link.message("{}");
  EXPECT_TRUE(f.mirrored().empty());
}

TEST(RendererTap, MirrorSendsTheBaseThemeThenTheCurrentOnce) {
  TapFixture f("light");
  f.renderer->set_theme("dark");
  f.platform->deliver(wire::encode_mirror());
  f.platform->deliver(wire::encode_mirror());
  EXPECT_EQ(f.mirrored(), (std::vector<std::pair<char, std::string>>{{'b', "light"}, {'t', "dark"}}));
  // The controls are the tap's: the renderer never sees them.
  for (const std::string& c : f.calls) EXPECT_NE(c, "message 2");
}

TEST(RendererTap, OpsAreTimedButNotMirrored) {
  TapFixture f;
  f.platform->deliver(wire::encode_mirror_work());
  f.renderer->send(R"({"type":"ops","ops":[]})");
  f.renderer->send(R"({"type":"theme","theme":{}})");
  std::vector<char> letters;
  std::vector<uint8_t> kinds;
  for (const auto& [letter, payload] : f.mirrored()) {
    letters.push_back(letter);
    if (letter == 'w') {
      auto w = forward::decode_helper_work(wire::bytes_of(payload));
      ASSERT_TRUE(w.has_value());
      kinds.push_back(w->kind);
    }
  }
  EXPECT_EQ(letters, (std::vector<char>{'b', 'w', 'h', 'w'}));
  EXPECT_EQ(kinds, (std::vector<uint8_t>{1, 1}));
}

TEST(RendererTap, AFrameRequestThatTicksIsWorkOfKindThreeWithItsNumber) {
  TapFixture f;
  f.platform->deliver(wire::encode_mirror_work());
  zwidget_remote::FrameRequest r;
  r.id = 42;
  r.tick = true;
  r.mode = 0;
  zw::Bytes bytes;
  r.encode(zwidget_wire::WireCaps{}, bytes);
  f.platform->deliver(bytes);
  std::vector<HelperWork> works;
  for (const auto& [letter, payload] : f.mirrored()) {
    if (letter == 'w') works.push_back(*forward::decode_helper_work(wire::bytes_of(payload)));
  }
  ASSERT_EQ(works.size(), 1u);
  EXPECT_EQ(works[0].kind, 3);
  EXPECT_EQ(works[0].value, 42u);
  EXPECT_EQ(f.calls.back(), "message " + std::to_string(bytes.size()));
}

TEST(RendererTap, NestedWorkMakesOneRecord) {
  auto state = std::make_shared<tap::TapState>();
  state->platform = std::make_shared<testing::RecordingPlatform>();
  auto* recorded = static_cast<testing::RecordingPlatform*>(state->platform.get());
  double t = 0;
  state->micros = [&] { return t += 1; };
  state->mirroring = state->mirror_work = true;
  {
    tap::WorkScope outer(state, tap::WorkKind::engine_message, 0);
    tap::WorkScope inner(state, tap::WorkKind::theme, 0);
  }
  size_t records = 0;
  for (const zw::Bytes& m : recorded->sent) records += wire::decode_mirrored(m) ? 1 : 0;
  EXPECT_EQ(records, 1u);
}

TEST(RendererTap, AThreeByteMirrorReachesTheRenderer) {
  TapFixture f;
  zw::Bytes m = wire::encode_mirror();
  m.push_back(0);
  f.platform->deliver(m);
  EXPECT_EQ(f.calls.back(), "message 3");
  EXPECT_TRUE(f.mirrored().empty());
}

TEST(RendererTap, WithoutAPlatformTheMakersRendererIsGivenAsIs) {
  std::vector<std::string> calls;
  bool asked = false;
  auto r = tap::tap_helper_renderer(nullptr, "light", nullptr, [&](std::shared_ptr<seams::Platform> p) {
    asked = true;
    EXPECT_EQ(p, nullptr);
    return std::unique_ptr<seams::Renderer>(std::make_unique<FakeRenderer>(&calls));
  });
  EXPECT_TRUE(asked);
  EXPECT_NE(dynamic_cast<FakeRenderer*>(r.get()), nullptr);
}

}  // namespace
}  // namespace zwidget_helper
