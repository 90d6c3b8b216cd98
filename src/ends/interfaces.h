#pragma once
// The interfaces through which the renderer end talks to its renderer and to the platform end.
// `Hosted` implements `Renderer`; the glue's channel implements `Channel` and `RendererChannel`
// and its clock `Clock`.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/json.h"
#include "remote/state.h"
#include "wire/values.h"

namespace zwidget_ends {

using zwidget_json::Json;
using zwidget_remote::GestureClaim;
using zwidget_wire::Bytes;
using zwidget_wire::PaintCommand;
using zwidget_wire::WireRect;

// JSON messages that an operation produced for the platform and the widget engine, in order.
using JsonMessages = std::vector<Json>;

// A renderer, driven by the renderer end on the renderer's own thread only.
class Renderer {
 public:
  virtual ~Renderer() = default;
  // Pending input, animation or timer work wants a tick (read against the renderer's clock).
  virtual bool wants_tick() = 0;
  // Seconds until the next wanted tick: 0 for now, +infinity for none.
  virtual double next_tick_in() = 0;
  virtual std::optional<std::string> selected_text() = 0;
  // Appends what it produced (a size report) to `messages`.
  virtual void set_max_height(JsonMessages& messages, double max_height) = 0;
  virtual void clear_selection() = 0;
  // Runs due input, animation, timer and deferred work.
  virtual JsonMessages tick() = 0;
  virtual JsonMessages hover(uint32_t leave, uint32_t word22, double x, double y) = 0;
  virtual std::vector<PaintCommand> paint() = 0;
  virtual JsonMessages touch(uint32_t phase, uint32_t word22, bool flag26, bool mouse, double x,
                             double y, uint32_t word28, uint32_t button) = 0;
  // The CSS cursor keyword under the pointer.
  virtual std::string cursor() = 0;
  // When the damage of the last paint is known, replaces `rects` with it and returns true;
  // otherwise returns false and leaves `rects` unchanged.
  virtual bool damage(std::vector<WireRect>& rects) = 0;
  // One JSON message from the widget engine.
  virtual JsonMessages receive(const Json& message) = 0;
  virtual GestureClaim claim_at(double x, double y) = 0;
  virtual void set_theme(bool dark, JsonMessages& messages) = 0;
  virtual void set_width(double width, JsonMessages& messages) = 0;
};

// The renderer end's way to hand one encoded message to the platform end. It reports nothing;
// a message sent after the glue stopped is dropped.
class Channel {
 public:
  virtual ~Channel() = default;
  virtual void send(Bytes message) = 0;
};

// A channel that can also make a request and wait for its answer.
class RendererChannel : public Channel {
 public:
  // Hands one encoded request to the platform end and waits for the answer: true with the
  // answer's bytes in `answer` (replacing its contents), false when there is no answer.
  virtual bool request(Bytes message, Bytes& answer) = 0;
};

// The renderer's clock in milliseconds.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual double now_ms() = 0;
};

}  // namespace zwidget_ends
