#pragma once
// Test fixtures of the renderer end: a channel that records what the end sends and answers its
// requests through a settable function, and a renderer whose outputs a test sets.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ends/interfaces.h"
#include "remote/kind.h"

namespace zwidget_ends::testing {

class RecordingChannel final : public RendererChannel {
 public:
  std::vector<Bytes> sent;
  std::vector<Bytes> requests;
  // The answer to a request; none when unset or when it gives none.
  std::function<std::optional<Bytes>(const Bytes&)> answer;

  void send(Bytes message) override { sent.push_back(std::move(message)); }
  bool request(Bytes message, Bytes& out) override {
    requests.push_back(message);
    if (!answer) return false;
    std::optional<Bytes> a = answer(message);
    if (!a) return false;
    out = std::move(*a);
    return true;
  }
  // The kinds of the messages sent, in order.
  std::vector<zwidget_remote::Kind> kinds() const {
    std::vector<zwidget_remote::Kind> out;
    for (const Bytes& m : sent) {
      if (auto k = zwidget_remote::kind_of(m)) out.push_back(*k);
    }
    return out;
  }
};

class ScriptedRenderer final : public Renderer {
 public:
  std::optional<std::string> selection;
  JsonMessages received_outputs;
  std::vector<Json> received;
  bool ticking = false;
  std::string cursor_keyword = "auto";

  bool wants_tick() override { return ticking; }
  double next_tick_in() override { return ticking ? 0 : 1e300 * 1e300; }
  std::optional<std::string> selected_text() override { return selection; }
  void set_max_height(JsonMessages&, double) override {}
  void clear_selection() override { selection.reset(); }
  JsonMessages tick() override { return {}; }
  JsonMessages hover(uint32_t, uint32_t, double, double) override { return {}; }
  std::vector<PaintCommand> paint() override { return {}; }
  JsonMessages touch(uint32_t, uint32_t, bool, bool, double, double, uint32_t, uint32_t) override {
    return {};
  }
  std::string cursor() override { return cursor_keyword; }
  bool damage(std::vector<WireRect>&) override { return false; }
  JsonMessages receive(const Json& message) override {
    received.push_back(message);
    return received_outputs;
  }
  GestureClaim claim_at(double, double) override { return {}; }
  void set_theme(bool, JsonMessages&) override {}
  void set_width(double, JsonMessages&) override {}
};

}  // namespace zwidget_ends::testing
