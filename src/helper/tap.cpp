#include "helper/tap.h"

#include <utility>

#include "base/fatal.h"
#include "helper/wire.h"
#include "remote/kind.h"
#include "remote/messages.h"

namespace zwidget_helper::tap {

namespace {

constexpr std::string_view kOpsPrefix = R"({"type":"ops",)";

int64_t micros_now(TapState& tap) { return static_cast<int64_t>(tap.micros ? tap.micros() : 0); }

// The work kind and value of one application message.
std::pair<WorkKind, uint64_t> work_of(std::string_view bytes) {
  const std::span<const uint8_t> view(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  if (!view.empty() && view[0] == wire::kMarker) return {WorkKind::control, 0};
  if (zwidget_remote::kind_of(view) == zwidget_remote::Kind::frame_request) {
    auto m = zwidget_remote::FrameRequest::decode(view, zwidget_wire::WireCaps{});
    if (m.ok()) {
      if (m->mode != 0) return {WorkKind::paint, m->id};
      return {m->tick ? WorkKind::tick : WorkKind::application_message, m->id};
    }
  }
  return {WorkKind::application_message, 0};
}

}  // namespace

void TapState::mirror_locked(uint8_t letter, std::string_view payload) {
  std::optional<zw::Bytes> message = wire::encode_mirrored(letter, payload);
  if (message && platform) platform->send(std::move(*message));
}

void work_begin(TapState& tap, WorkKind kind, uint64_t value) {
  std::lock_guard<std::mutex> lock(tap.mutex);
  ZW_ASSERT(tap.depth < INT32_MAX, "tap work nests within i32");
  if (tap.depth++ == 0 && tap.mirror_work) {
    tap.work = forward::HelperWork{};
    tap.work.start = micros_now(tap);
    tap.work.kind = static_cast<uint8_t>(kind);
    tap.work.value = value;
  }
}

void work_end(TapState& tap) {
  std::lock_guard<std::mutex> lock(tap.mutex);
  ZW_ASSERT(tap.depth > 0, "tap work ends after it began");
  if (--tap.depth != 0 || tap.work.kind == 0) return;
  forward::HelperWork record = tap.work;
  tap.work.kind = 0;
  record.end = micros_now(tap);
  if (!tap.mirroring) return;
  const zw::Bytes bytes = forward::encode_helper_work(record);
  tap.mirror_locked('w', std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

WorkScope::WorkScope(std::shared_ptr<TapState> tap, WorkKind kind, uint64_t value)
    : tap_(std::move(tap)) {
  work_begin(*tap_, kind, value);
}

WorkScope::~WorkScope() { work_end(*tap_); }

void TimedPlatform::send(zw::Bytes message) {
  const auto kind = zwidget_remote::kind_of(message);
  {
    std::lock_guard<std::mutex> lock(tap_->mutex);
    if (tap_->work.kind != 0 &&
        (kind == zwidget_remote::Kind::frame || kind == zwidget_remote::Kind::frame_delta)) {
      tap_->work.frame_bytes += static_cast<uint32_t>(message.size());
    }
  }
  tap_->platform->send(std::move(message));
}

std::optional<zw::Bytes> TimedPlatform::request(zw::Bytes message) {
  bool open = false;
  {
    std::lock_guard<std::mutex> lock(tap_->mutex);
    open = tap_->work.kind != 0;
  }
  if (!open) return tap_->platform->request(std::move(message));
  const int64_t before = micros_now(*tap_);
  std::optional<zw::Bytes> answer = tap_->platform->request(std::move(message));
  const int64_t after = micros_now(*tap_);
  std::lock_guard<std::mutex> lock(tap_->mutex);
  if (tap_->work.kind != 0) {
    tap_->work.request_time += after - before;
    ++tap_->work.request_count;
  }
  return answer;
}

void TimedPlatform::set_on_message(Handler handler) {
  auto stored = std::make_shared<Handler>(std::move(handler));
  std::lock_guard<std::mutex> lock(mutex_);
  handler_ = std::move(stored);
}

std::shared_ptr<TimedPlatform::Handler> TimedPlatform::handler() {
  std::lock_guard<std::mutex> lock(mutex_);
  return handler_;
}

void HelperObserver::calling(forward::Operation op, std::string_view payload) {
  if (op == forward::Operation::send) {
    {
      std::lock_guard<std::mutex> lock(tap_->mutex);
      if (payload.substr(0, kOpsPrefix.size()) != kOpsPrefix && tap_->mirroring) {
        tap_->mirror_locked('h', payload);
      }
    }
    work_begin(*tap_, WorkKind::engine_message, 0);
  } else if (op == forward::Operation::set_theme) {
    {
      std::lock_guard<std::mutex> lock(tap_->mutex);
      tap_->theme = std::string(payload);
      if (tap_->mirroring) tap_->mirror_locked('t', payload);
    }
    work_begin(*tap_, WorkKind::theme, 0);
  }
}

void HelperObserver::called(forward::Operation op) {
  if (op == forward::Operation::send || op == forward::Operation::set_theme) work_end(*tap_);
}

void HelperObserver::received(std::string_view text) {
  std::lock_guard<std::mutex> lock(tap_->mutex);
  if (tap_->mirroring) tap_->mirror_locked('r', text);
}

std::unique_ptr<seams::Renderer> tap_helper_renderer(std::shared_ptr<seams::Platform> platform,
                                                     std::string_view theme, Clock micros,
                                                     const Maker& maker) {
  // 1. No platform: the plain renderer.
  if (!platform) return maker(nullptr);
  // 2. The tap's state.
  auto tap = std::make_shared<TapState>();
  tap->micros = std::move(micros);
  tap->platform = platform;
  tap->base_theme = std::string(theme);
  tap->theme = std::string(theme);
  auto timed = std::make_shared<TimedPlatform>(tap);
  std::unique_ptr<seams::Renderer> inner = maker(timed);
  if (!inner) return nullptr;
  // 3. The tap's own handler takes the mirror controls and times the rest.
  std::weak_ptr<TapState> weak_tap = tap;
  std::weak_ptr<TimedPlatform> weak_timed = timed;
  platform->set_on_message([weak_tap, weak_timed](std::string_view bytes) {
    std::shared_ptr<TimedPlatform> timed_platform = weak_timed.lock();
    if (!timed_platform) return;
    std::shared_ptr<TapState> state = weak_tap.lock();
    const auto view = wire::bytes_of(bytes);
    if (state && (wire::is_exactly(view, wire::Kind::mirror) ||
                  wire::is_exactly(view, wire::Kind::mirror_work))) {
      std::lock_guard<std::mutex> lock(state->mutex);
      if (wire::is_exactly(view, wire::Kind::mirror_work)) state->mirror_work = true;
      const bool was = state->mirroring;
      state->mirroring = true;
      if (!was) {
        state->mirror_locked('b', state->base_theme);
        if (state->theme != state->base_theme) state->mirror_locked('t', state->theme);
      }
      return;
    }
    std::shared_ptr<seams::Platform::Handler> handler = timed_platform->handler();
    if (!handler) return;
    if (!state) return (*handler)(bytes);
    const auto [kind, value] = work_of(bytes);
    WorkScope scope(state, kind, value);
    (*handler)(bytes);
  });
  // 4. The renderer forwards to the inner one under the observer.
  return std::make_unique<forward::ForwardingRenderer>(std::move(inner),
                                                       std::make_shared<HelperObserver>(tap));
}

std::unique_ptr<seams::Renderer> untapped_helper_renderer(std::shared_ptr<seams::Platform> platform,
                                                          const Maker& maker) {
  return maker(std::move(platform));
}

}  // namespace zwidget_helper::tap
