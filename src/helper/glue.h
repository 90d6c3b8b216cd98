#pragma once
// The glue of one hosted renderer: the object that owns the renderer's state, receives the
// application's messages for it and runs every piece of work on it as a posted closure, one at a
// time, on whichever thread posted first while it was idle (no thread of its own). The `Hosted`
// renderer is built on the application's first valid Open.
//
// What it promises: closures run in posting order and never two at once; a closure posted while
// the glue is open is never dropped; after close no closure runs and the `Hosted` is dropped by
// the thread that drains, or at once when none does; a stop is reported to the application once
// and never ends the session or the runtime.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "helper/cursor/cursor_styles.h"
#include "helper/glue_shared.h"
#include "helper/hosted.h"
#include "helper/rules.h"
#include "helper/seams.h"
#include "helper/serve.h"

namespace zwidget_helper::glue {

using rules::Messages;

// The state only the running closure reaches, under the glue's renderer lock.
struct GlueState {
  bool pointer_known = false;
  double pointer_x = 0, pointer_y = 0;
  std::unique_ptr<Hosted> hosted;
  std::unique_ptr<zwidget_helper_cursor::CursorStyles> cursor_styles;
  std::string pending_size;

  struct MousePress {
    bool active = false;
    uint64_t id = 0;
    double x = 0, y = 0;
    int64_t target = 0;
    uint32_t generation = 0;
    bool moved = false, on_target = false, context = false;
  } mouse;
  Messages mouse_menus;
  struct TouchPress {
    bool active = false;
    uint64_t id = 0;
    bool held = false;
  } touch;
  Messages touch_menus;

  uint64_t press_counter = 0;
  uint64_t pointer_sequence = 0;
  uint32_t last_cursor_generation = 0;
  bool last_cursor_pointer = false;

  bool dark = false;
  bool loaded = false;
  bool ready = false;
  rules::LoadFlags load;
};

// Makes the events code and the animator of a new `Hosted`; the inert ones when empty.
struct Parts {
  std::function<std::unique_ptr<HostedEvents>()> events;
};

// The services every renderer of a session gets from the factory.
struct Services {
  std::shared_ptr<serve::HostedRendererShared> shared;
  serve::MsClock clock;  // milliseconds
  Parts parts;
};

class Glue {
 public:
  Glue(std::shared_ptr<seams::Platform> platform, Services services, double width, bool dark);

  std::shared_ptr<GlueShared> shared = std::make_shared<GlueShared>();
  std::shared_ptr<seams::Platform> platform;
  Services services;
  zwidget_wire::WireCaps caps;
  double initial_width = 0;
  std::mutex renderer_lock;
  GlueState state;
  std::shared_ptr<zwidget_helper_cursor::StyleConfig> cursor_config;
};

// Runs `closure` now on this thread or queues it behind the closure another thread runs.
void post(const std::shared_ptr<Glue>& glue, Closure closure);
// Closes the glue: no closure runs afterwards and the `Hosted` is dropped.
void close(Glue& glue);

// One glued renderer over `platform`; none without a platform. The theme text "dark" (exactly)
// starts it dark.
std::unique_ptr<seams::Renderer> make_hosted_renderer(std::string_view theme,
                                                      std::shared_ptr<seams::Platform> platform,
                                                      Services services, double width);
// The one warm-up before serving: the canvas package's first-use work.
void prepare_hosted_renderers();

// The canvas font gate: a font handle for a CSS font text under the glue's allowances, 0 for
// none, with `metrics` filled (zeros without a font).
uint32_t canvas_font_gate(Glue& glue, zwidget_ends::PlatformRequests& requests,
                          std::string_view font, zwidget_canvas::FontMetrics& metrics);
// The application's canvas refill: both allowances back to 64, the unresolvable texts
// forgotten; the cache and the one refusal report stay.
void canvas_refill(GlueShared& shared);

// The closures of the control loop (control.cpp).
void on_application_message(Glue& glue, GlueState& state, const zw::Bytes& bytes);
void on_engine_message(Glue& glue, GlueState& state, const Json& message);
void on_load(Glue& glue, GlueState& state);
void on_theme(Glue& glue, GlueState& state, bool dark);
// Stops the glue with `reason`, reported once.
void stop(Glue& glue, GlueState& state, std::string_view reason);

// The hit-test answer as an element id: NaN gives 0, values past the range saturate.
int64_t element_id_of(double answer);
// The em-box ascent of a canvas font whose platform gave none: size × ascent ÷ (ascent +
// descent), rounded to 1/64 px with halves away from zero.
float em_ascent(float size, float ascent, float descent);

}  // namespace zwidget_helper::glue
