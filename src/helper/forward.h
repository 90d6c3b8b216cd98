#pragma once
// ForwardingRenderer: a seam renderer that wraps another and tells an observer of every call
// and of every message the wrapped renderer sends back; and the helper-work record, one timed
// piece of renderer work as mirrored to the application.
//
// The observer's `called` always follows its `calling`, and a relay call that arrives before
// `connect` reaches the observer but goes nowhere else. No lock is held while the link or the
// observer runs.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/bytes.h"
#include "helper/seams.h"

namespace zwidget_helper::forward {

// The operations the observer is told of.
enum class Operation : uint8_t { load = 0, send = 1, set_theme = 2, set_width = 3, destroy = 4 };

class RendererObserver {
 public:
  virtual ~RendererObserver() = default;
  // Before an operation; `payload` is the text of send, the name of set_theme, else empty.
  virtual void calling(Operation op, std::string_view payload) = 0;
  virtual void called(Operation op) = 0;
  // A message from the wrapped renderer to its host.
  virtual void received(std::string_view text) = 0;
};

class ForwardingRenderer final : public seams::Renderer {
 public:
  ForwardingRenderer(std::unique_ptr<seams::Renderer> inner,
                     std::shared_ptr<RendererObserver> observer);
  // The wrapped renderer goes first.
  ~ForwardingRenderer() override { inner_.reset(); }

  void connect(seams::Link link) override;
  void load() override;
  void send(std::string text) override;
  void set_theme(std::string_view theme) override;
  void set_width(double width) override;
  void destroy() override;

 private:
  struct Relay {
    std::mutex mutex;
    std::optional<seams::Link> outer;
  };
  std::shared_ptr<RendererObserver> observer_;
  std::shared_ptr<Relay> relay_ = std::make_shared<Relay>();
  std::unique_ptr<seams::Renderer> inner_;
};

// One timed piece of renderer work: 41 bytes, little-endian.
struct HelperWork {
  uint8_t kind = 0;            // 1 to 6
  int64_t start = 0;           // microseconds
  int64_t end = 0;             // microseconds
  int64_t request_time = 0;    // microseconds spent in platform requests
  uint64_t value = 0;          // given at the work's beginning
  uint32_t request_count = 0;  // platform requests made
  uint32_t frame_bytes = 0;    // Frame and FrameDelta bytes sent (wraps)
  friend bool operator==(const HelperWork&, const HelperWork&) = default;
};

inline constexpr size_t kHelperWorkBytes = 41;
inline constexpr int64_t kLongestWorkMicros = 3'600'000'000;  // one hour

zw::Bytes encode_helper_work(const HelperWork& work);
// None unless exactly 41 bytes of a kind 1 to 6 with 0 ≤ start ≤ end, a request time within
// the work and a work of at most one hour.
std::optional<HelperWork> decode_helper_work(std::span<const uint8_t> bytes);

}  // namespace zwidget_helper::forward
