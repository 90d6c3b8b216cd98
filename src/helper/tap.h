#pragma once
// The renderer tap: optional instrumentation of a hosted renderer. A tapped renderer behaves
// like an untapped one, but once the application sends mirror (or mirror_work) the tap sends it
// copies of what the renderer is given (mirrored "b", "t", "h", "r") and, with mirror_work, one
// "w" record per outermost piece of renderer work, timed with the microsecond clock.
//
// Locks: the tap state's mutex is held while a mirrored message is sent; the timed platform's
// mutex is released before the renderer's handler runs, so the glue is never posted to under a
// tap lock.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "helper/forward.h"
#include "helper/seams.h"

namespace zwidget_helper::tap {

using Clock = std::function<double()>;
using Maker = std::function<std::unique_ptr<seams::Renderer>(std::shared_ptr<seams::Platform>)>;

// The work kinds of a helper-work record.
enum class WorkKind : uint8_t {
  engine_message = 1,
  theme = 2,
  tick = 3,
  paint = 4,
  application_message = 5,
  control = 6,
};

struct TapState {
  std::mutex mutex;
  Clock micros;
  std::shared_ptr<seams::Platform> platform;
  std::string base_theme;
  std::string theme;
  bool mirroring = false;
  bool mirror_work = false;
  int32_t depth = 0;
  // The open work record (kind 0: none).
  forward::HelperWork work;

  // Sends one mirrored message; the caller holds `mutex`. Payloads too large are not sent.
  void mirror_locked(uint8_t letter, std::string_view payload);
};

void work_begin(TapState& tap, WorkKind kind, uint64_t value);
void work_end(TapState& tap);

// Ends the work it began when dropped.
class WorkScope {
 public:
  WorkScope(std::shared_ptr<TapState> tap, WorkKind kind, uint64_t value);
  ~WorkScope();
  WorkScope(const WorkScope&) = delete;
  WorkScope& operator=(const WorkScope&) = delete;

 private:
  std::shared_ptr<TapState> tap_;
};

// The platform the wrapped renderer gets: it counts frame bytes and times requests.
class TimedPlatform final : public seams::Platform {
 public:
  explicit TimedPlatform(std::shared_ptr<TapState> tap) : tap_(std::move(tap)) {}
  void send(zw::Bytes message) override;
  std::optional<zw::Bytes> request(zw::Bytes message) override;
  void set_on_message(Handler handler) override;
  // The handler the wrapped renderer registered, if any.
  std::shared_ptr<Handler> handler();

 private:
  std::shared_ptr<TapState> tap_;
  std::mutex mutex_;
  std::shared_ptr<Handler> handler_;
};

// The observer the tap puts into its forwarding renderer.
class HelperObserver final : public forward::RendererObserver {
 public:
  explicit HelperObserver(std::shared_ptr<TapState> tap) : tap_(std::move(tap)) {}
  void calling(forward::Operation op, std::string_view payload) override;
  void called(forward::Operation op) override;
  void received(std::string_view text) override;

 private:
  std::shared_ptr<TapState> tap_;
};

// The renderer `maker` gives, wrapped in the tap; without a platform the maker's result as is.
std::unique_ptr<seams::Renderer> tap_helper_renderer(std::shared_ptr<seams::Platform> platform,
                                                     std::string_view theme, Clock micros,
                                                     const Maker& maker);
// The renderer `maker` gives, unwrapped.
std::unique_ptr<seams::Renderer> untapped_helper_renderer(std::shared_ptr<seams::Platform> platform,
                                                          const Maker& maker);

}  // namespace zwidget_helper::tap
