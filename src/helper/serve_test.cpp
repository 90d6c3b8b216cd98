// The session's renderer factory: tapped or not by the flag, one shared record, and the adapters
// between the host's renderer and platform and the helper's seams.

#include <gtest/gtest.h>

#include "helper/serve.h"
#include "helper/wire.h"
#include "host/testing/fakes.h"

namespace zwidget_helper::serve {
namespace {

class SteadyPlatform final : public zwidget::EnginePlatform {
 public:
  double thread_cpu_seconds() override { return 0; }
  int32_t time_zone_offset(int64_t) override { return 0; }
  void random(uint8_t* bytes, size_t length) override {
    for (size_t i = 0; i < length; ++i) bytes[i] = uint8_t(i);
  }
  double steady_seconds() override { return 1.5; }
};

struct Made {
  std::shared_ptr<zwidget_host::testing::RecordingSink> sink =
      std::make_shared<zwidget_host::testing::RecordingSink>();
  std::shared_ptr<zwidget_host::HostedPlatform> platform;
  std::unique_ptr<zwidget_host::renderer::Renderer> renderer;
};

Made make(const zwidget_host::RendererFactory& factory) {
  Made m;
  m.platform = std::make_shared<zwidget_host::HostedPlatform>(m.sink, std::make_shared<SteadyPlatform>());
  auto r = factory(nullptr, "light", m.platform, 300);
  EXPECT_TRUE(r.ok());
  m.renderer = std::move(r).value();
  return m;
}

std::string bytes_text(const zw::Bytes& b) { return std::string(b.begin(), b.end()); }

TEST(RendererFactory, TheFlagDecidesTheTap) {
  auto platform = std::make_shared<SteadyPlatform>();
  struct Case {
    MsClock micros;
    size_t mirrored;
  };
  const Case cases[] = {{nullptr, 0}, {[] { return 5.0; }, 1}};
  for (const Case& c : cases) {
    Made m = make(hosted_renderers(platform, c.micros));
    ASSERT_NE(m.renderer, nullptr);
    // Untapped, the mirror control reaches the renderer and stops it; tapped, the tap takes it
    // and mirrors the base theme.
    m.platform->deliver(bytes_text(wire::encode_mirror()));
    size_t mirrored = 0, stopped = 0;
    for (const std::string& line : m.sink->lines.with("96 ")) {
      const auto bytes = wire::bytes_of(std::string_view(line).substr(3));
      mirrored += wire::decode_mirrored(bytes) ? 1 : 0;
      stopped += wire::decode_stopped(bytes) ? 1 : 0;
    }
    EXPECT_EQ(mirrored, c.mirrored);
    EXPECT_EQ(stopped, 1 - c.mirrored);
  }
}

TEST(RendererFactory, RenderersWithoutAPlatformAreNone) {
  auto factory = hosted_renderers(std::make_shared<SteadyPlatform>(), nullptr);
  auto r = factory(nullptr, "light", nullptr, 300);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value(), nullptr);
}

TEST(RendererFactory, TheSwitchesAreTheHostedOnes) {
  const vellum::Switches s = hosted_switches();
  EXPECT_TRUE(s.style_sharing && s.id_share && s.sibling_index && s.descendant_prune);
  EXPECT_TRUE(s.layout_cache && s.fixed_layout_reuse && s.positioned_reuse && s.column_reuse);
  EXPECT_FALSE(s.layout_cache_check);
}

TEST(HostedPlatformSeam, OnlyTheLastHandlerHearsMessages) {
  auto sink = std::make_shared<zwidget_host::testing::RecordingSink>();
  auto platform = std::make_shared<zwidget_host::HostedPlatform>(sink, std::make_shared<SteadyPlatform>());
  HostedPlatformSeam seam(platform);
  std::vector<std::string> first, second;
  seam.set_on_message([&](std::string_view b) { first.emplace_back(b); });
  seam.set_on_message([&](std::string_view b) { second.emplace_back(b); });
  platform->deliver("hello");
  EXPECT_TRUE(first.empty());
  EXPECT_EQ(second, std::vector<std::string>{"hello"});
}

TEST(Served, ALinkThatOutlivesItsRuntimeReportsIntoNothing) {
  Made m = make(hosted_renderers(std::make_shared<SteadyPlatform>(), nullptr));
  // A runtime whose state is already gone.
  m.renderer->connect(std::weak_ptr<zwidget_host::ServedState>());
  // The runtime's state is gone: the renderer's reports (a diagnostic for text that is no JSON)
  // go nowhere.
  m.renderer->send("{not json");
  m.renderer->destroy();
  SUCCEED();
}

}  // namespace
}  // namespace zwidget_helper::serve
