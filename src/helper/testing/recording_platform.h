#pragma once
// Test fixture: a seam platform that records what a glued renderer sends and answers its
// requests as the messenger would (box fonts, data: image sizes, transparent pixels), and a glue
// made over it with its handle.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ends/testing/answers.h"
#include "helper/glue.h"
#include "helper/seams.h"
#include "helper/wire.h"
#include "remote/kind.h"

namespace zwidget_helper::testing {

class RecordingPlatform final : public seams::Platform {
 public:
  std::mutex mutex;
  std::vector<zw::Bytes> sent;
  std::vector<zw::Bytes> requests;
  Handler handler;
  int handlers_set = 0;
  zwidget_ends::testing::FakePlatform fonts;
  bool silent = false;  // no request gets an answer
  // Replaces the messenger's answer when set.
  std::function<std::optional<zw::Bytes>(const zw::Bytes&)> answer;

  void send(zw::Bytes message) override {
    std::lock_guard<std::mutex> lock(mutex);
    sent.push_back(std::move(message));
  }
  std::optional<zw::Bytes> request(zw::Bytes message) override {
    {
      std::lock_guard<std::mutex> lock(mutex);
      requests.push_back(message);
    }
    if (silent) return std::nullopt;
    if (answer) return answer(message);
    const std::string text(message.begin(), message.end());
    std::optional<std::string> a = zwidget_ends::testing::answer_request(text, fonts);
    if (!a) return std::nullopt;
    return zw::Bytes(a->begin(), a->end());
  }
  void set_on_message(Handler h) override {
    handler = std::move(h);
    ++handlers_set;
  }
  // One application message to the renderer.
  void deliver(const zw::Bytes& bytes) {
    if (handler) handler(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }

  // The stopped reasons reported, in order.
  std::vector<std::string> stopped() {
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<std::string> out;
    for (const zw::Bytes& m : sent) {
      if (auto r = wire::decode_stopped(m)) out.emplace_back(*r);
    }
    return out;
  }
  // How many helper-wire reports of `kind` were sent.
  size_t reports(wire::Kind kind) {
    std::lock_guard<std::mutex> lock(mutex);
    size_t n = 0;
    for (const zw::Bytes& m : sent) n += wire::kind_of(m) == kind ? 1 : 0;
    return n;
  }
  // The remote protocol messages of `kind` that were sent.
  std::vector<zw::Bytes> of_kind(zwidget_remote::Kind kind) {
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<zw::Bytes> out;
    for (const zw::Bytes& m : sent) {
      if (!m.empty() && m[0] != wire::kMarker && zwidget_remote::kind_of(m) == kind) out.push_back(m);
    }
    return out;
  }
};

// What a glued renderer said to its engine.
struct EngineRecord {
  std::mutex mutex;
  std::vector<std::string> messages;
  std::vector<std::pair<std::string, std::string>> diags;
};

// A glued renderer over a recording platform, connected to an engine record; `with` makes it
// share another fixture's record of what hosted renderers share.
struct GlueFixture {
  std::shared_ptr<RecordingPlatform> platform = std::make_shared<RecordingPlatform>();
  std::shared_ptr<serve::HostedRendererShared> shared = std::make_shared<serve::HostedRendererShared>();
  double clock_ms = 0;
  std::shared_ptr<EngineRecord> engine = std::make_shared<EngineRecord>();
  std::unique_ptr<seams::Renderer> renderer;

  explicit GlueFixture(std::string_view theme = "light", double width = 300, glue::Parts parts = {},
                       std::shared_ptr<serve::HostedRendererShared> with = nullptr) {
    if (with) shared = std::move(with);
    glue::Services services{shared, [this] { return clock_ms; }, std::move(parts)};
    renderer = glue::make_hosted_renderer(theme, platform, services, width);
    seams::Link link;
    link.message = [e = engine](std::string_view text) {
      std::lock_guard<std::mutex> lock(e->mutex);
      e->messages.emplace_back(text);
    };
    link.diag = [e = engine](std::string_view kind, std::string_view detail) {
      std::lock_guard<std::mutex> lock(e->mutex);
      e->diags.emplace_back(kind, detail);
    };
    renderer->connect(std::move(link));
  }
  void open(double ratio = 2) { platform->deliver(wire::encode_open(ratio)); }
  template <typename Message>
  void deliver(const Message& m) {
    zw::Bytes bytes;
    m.encode(zwidget_wire::WireCaps{}, bytes);
    platform->deliver(bytes);
  }
  std::vector<std::string> engine_messages() {
    std::lock_guard<std::mutex> lock(engine->mutex);
    return engine->messages;
  }
};

}  // namespace zwidget_helper::testing
