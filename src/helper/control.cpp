// The control loop of a hosted renderer: what each closure posted to a glue does with the
// application's messages, the engine's messages, the handle's load and a theme change.

#include <cmath>
#include <limits>
#include <utility>

#include "ends/output_step.h"
#include "helper/glue.h"
#include "helper/stop_reasons.h"
#include "helper/wire.h"
#include "remote/kind.h"
#include "remote/messages.h"

namespace zwidget_helper::glue {

namespace {

using zwidget_ends::renderer_end::RendererEnd;
using zwidget_ends::renderer_end::StepInput;
using zwidget_remote::Kind;

using namespace stop_reasons;

// Checks no state itself, which lets `stop` send its own message after it has set the stopped
// flag.
void report(Glue& glue, zw::Bytes bytes) { glue.shared->sender->send(std::move(bytes)); }

// More than a query: it can call `stop`, which drops presses, cursor styles and the pending size.
// Use it after work that may have failed the renderer end; `shared->is_over()` alone does not look
// for a new failure. If the failure text persists, later calls reach `stop` again, which returns
// at once.
bool is_over(Glue& glue, GlueState& state) {
  // The end-failure check: a failure of the renderer end stops the glue with its text.
  if (state.hosted) {
    const std::string failure = state.hosted->end().failure();
    if (!failure.empty()) stop(glue, state, failure);
  }
  return glue.shared->is_over();
}

// The flag is set under this mutex by `on_engine_message`; the answer is a snapshot from the
// moment of the lock.
bool frozen(Glue& glue) {
  std::lock_guard<std::mutex> lock(glue.shared->mutex);
  return glue.shared->frozen;
}

// Copies the link under the lock and calls it after the lock is released, so a callback that comes
// back into code taking this mutex does not deadlock. It checks `closed` but not `stopped`,
// because `stop` sends the halted message through here.
void send_text_to_engine(Glue& glue, std::string text) {
  std::optional<seams::Link> link;
  {
    std::lock_guard<std::mutex> lock(glue.shared->mutex);
    if (glue.shared->closed) return;
    link = glue.shared->link;
  }
  if (link && link->message) link->message(text);
}

// The gate for ordinary messages to the engine. Before `ready` a message is either kept, if the
// rules name it, or dropped. The lock ends before the send, since `send_text_to_engine` takes the
// same non-recursive mutex.
void send_to_engine(Glue& glue, GlueState& state, Json message) {
  {
    std::lock_guard<std::mutex> lock(glue.shared->mutex);
    if (glue.shared->frozen || glue.shared->stopped || glue.shared->closed) return;
  }
  if (state.ready) {
    send_text_to_engine(glue, message.dump());
  } else if (message.is_object() && rules::kept_before_ready(message)) {
    // One slot: a later kept message replaces the earlier one, so `ready` is followed by the
    // latest.
    state.pending_size = message.dump();
  }
}

// Sends in order and leaves the vector empty, ready for reuse by the caller.
void send_all(Glue& glue, GlueState& state, Messages& messages) {
  for (Json& m : messages) send_to_engine(glue, state, std::move(m));
  messages.clear();
}

// Ready needs both the handle's load and the Open, which may come in either order; `on_load` and
// `open` each call this, and whichever completes the pair sends the message. The flag makes it
// happen once.
void ready_check(Glue& glue, GlueState& state) {
  if (state.ready || !state.loaded || !state.hosted || glue.shared->is_over()) return;
  state.ready = true;
  std::string pending = std::move(state.pending_size);
  state.pending_size.clear();
  send_text_to_engine(glue, R"({"type":"ready"})");
  // The engine hears `ready` before the kept message. The second check is needed because the first
  // send ran a callback, during which the glue may have ended.
  if (!pending.empty() && !glue.shared->is_over()) send_text_to_engine(glue, std::move(pending));
}

// Hands a local query (number 0) to the renderer and gives all its outputs.
Messages local_query(GlueState& state, Json query) {
  // Requires a renderer: `viewport_step` and `hit_test` both return early without one.
  Hosted& h = *state.hosted;
  return zwidget_ends::renderer_end::receive_step(h.end(), rules::local_query(std::move(query)));
}

// Asks for the viewport for the sake of the other messages the query brings out; the result itself
// is dropped, as no one outside asked for it.
Messages viewport_step(GlueState& state) {
  if (!state.hosted) return {};
  Messages all = local_query(state, Json::object(0).set("q", "viewport"));
  Messages rest;
  for (Json& m : all) {
    if (!rules::of_type(m, "result")) rest.push_back(std::move(m));
  }
  return rest;
}

// Gives the element id under a point, or nothing without a renderer or a numeric result. The query
// can bring out unrelated messages as well; they are appended to `out`, and the caller has to send
// them.
std::optional<int64_t> hit_test(GlueState& state, double x, double y, Messages& out) {
  if (!state.hosted) return std::nullopt;
  Json query = Json::object(3);
  query.set("q", "elementFromPoint");
  query.set("x", x);
  query.set("y", y);
  Messages all = local_query(state, std::move(query));
  std::optional<int64_t> answer;
  for (Json& m : all) {
    if (rules::of_type(m, "result")) {
      const Json& r = m["result"];
      answer = r.is_number() ? std::optional<int64_t>(element_id_of(r.as_number())) : std::nullopt;
    } else {
      out.push_back(std::move(m));
    }
  }
  return answer;
}

// The cursor source of the cursor styles: the renderer's generation and a copy of its markup.
class HostedCursorSource final : public zwidget_helper_cursor::CursorSource {
 public:
  explicit HostedCursorSource(Hosted& h) : h_(h) {}
  uint32_t generation() override { return h_.generation(); }
  zwidget_helper_cursor::CursorSnapshot snapshot() override {
    const zwidget_renderer::Core::Snapshot s = h_.core().cursor_snapshot(h_.host());
    return {std::string(s.html), std::string(s.master_css), s.width, s.layout_height};
  }

 private:
  // Borrowed: `cursor_step` makes the source on its stack for a single `pointer` call.
  Hosted& h_;
};

// Works out whether the pointer should show as a hand and reports a change. Messages caused by the
// hit test or the style reading go to `out` for the caller to send. `pointer` left empty means
// unknown, and then the last reported cursor stands.
void cursor_step(Glue& glue, GlueState& state, Messages& out) {
  if (!state.pointer_known || !state.hosted) {
    if (state.hosted) state.last_cursor_generation = state.hosted->generation();
    return;
  }
  if (frozen(glue)) return;
  Hosted& h = *state.hosted;
  // 1. Hit-test under the pointer and read its cursor.
  const std::optional<int64_t> hit = hit_test(state, state.pointer_x, state.pointer_y, out);
  std::optional<bool> pointer;
  if (hit && !glue.shared->is_over()) {
    if (*hit == 0) {
      pointer = false;
    } else {
      // 2. The hovered and pressed elements of the press.
      const GlueState::MousePress& p = state.mouse;
      const uint32_t generation = h.generation();
      // Element ids of a press count only within the generation they were taken in, hence
      // `current`. `near` means the press has not left the slop so far and the pointer is still
      // inside it.
      const bool near = p.active && !p.moved &&
                        rules::outside_slop(state.pointer_x - p.x, state.pointer_y - p.y).distance <=
                            rules::kSlopPixels;
      const bool current = p.generation == generation;
      int64_t hovered = *hit;
      // While near, the press holds on to its element: pressed on 7 with the pointer now over 8,
      // hovered and pressed are both 7. A context press is not on target, so there hovered is 7
      // and pressed 0. If the generation has changed, a near press gives 0 for both. Once the
      // pointer is no longer near, hovered is the plain hit.
      if (current && p.on_target && near) hovered = p.target;
      else if (!(current && p.on_target) && near) hovered = current ? p.target : 0;
      const int64_t pressed = current && p.on_target && p.target == hovered ? hovered : 0;
      // Built on first need, at the core's current pixel ratio; a stop, a freeze and a leaving
      // hover drop it.
      if (!state.cursor_styles) {
        state.cursor_styles = std::make_unique<zwidget_helper_cursor::CursorStyles>(
            glue.cursor_config, h.core().dpr);
      }
      HostedCursorSource source(h);
      pointer = state.cursor_styles->pointer(source, *hit, hovered, pressed);
      // If reading the styles itself moved the generation, a viewport step adds the messages that
      // go with the change.
      if (h.generation() != generation) {
        Messages more = viewport_step(state);
        rules::append(out, more);
      }
    }
  }
  // 3. Tell the platform a changed cursor.
  if (glue.shared->is_over() || !state.hosted) return;
  // Read after the style work, so a generation change caused by this step does not look new to
  // `cursor_refresh`.
  state.last_cursor_generation = h.generation();
  if (pointer && *pointer != state.last_cursor_pointer) {
    state.last_cursor_pointer = *pointer;
    // The sequence is that of the latest Touch or Hover, also when a content change led here
    // without a new pointer message.
    report(glue, wire::encode_cursor(state.pointer_sequence, *pointer ? "pointer" : "auto"));
  }
}

// Runs the cursor step again when the content changed under a resting pointer. An unchanged
// generation ends it at once, so it can follow any step cheaply.
void cursor_refresh(Glue& glue, GlueState& state) {
  if (!state.pointer_known || !state.hosted || glue.shared->is_over()) return;
  if (state.hosted->generation() == state.last_cursor_generation) return;
  Messages out;
  cursor_step(glue, state, out);
  send_all(glue, state, out);
}

// Applies `state.dark` to the renderer. The outputs pass through the renderer end first and then
// go to the engine; a failure in between ends the step before anything is sent.
void theme_step(Glue& glue, GlueState& state) {
  if (is_over(glue, state) || !state.hosted) return;
  Hosted& h = *state.hosted;
  Messages out;
  h.set_theme(state.dark, out);
  StepInput input;
  input.messages = &out;
  zwidget_ends::renderer_end::output_step(h.end(), input);
  if (glue.shared->is_over()) return;
  send_all(glue, state, out);
  cursor_refresh(glue, state);
}

// Menus still held back are dropped, not sent. The press counter stays, so ids are not used again.
void end_presses(GlueState& state) {
  state.mouse = {};
  state.touch = {};
  state.mouse_menus.clear();
  state.touch_menus.clear();
}

// 2.3 The Open: a new `Hosted` at the Open's device pixel ratio.
void open(Glue& glue, GlueState& state, const zw::Bytes& bytes) {
  const std::optional<double> ratio = wire::decode_open(bytes);
  // Tested before the decoding result: a second Open that is also unreadable stops with
  // `kSecondOpen`.
  if (state.hosted) return stop(glue, state, kSecondOpen);
  if (!ratio) return stop(glue, state, kOpenNotDecoded);
  HostedOptions options;
  options.caps = glue.caps;
  // A plain pointer into the shared services, which must outlive the renderer. The declarations
  // below use an aliasing `shared_ptr` instead: it points at the member and keeps the whole shared
  // object alive.
  options.names = &glue.services.shared->names;
  options.declarations =
      std::shared_ptr<vellum::DeclarationCache>(glue.services.shared, &glue.services.shared->declarations);
  options.clock = std::make_shared<GlueClock>(glue.services.clock);
  options.channel = std::make_shared<GlueChannel>(glue.shared, glue.platform);
  options.width = glue.initial_width;
  options.dpr = rules::device_ratio(*ratio);
  if (const auto& make = glue.services.parts.events) options.events = make();
  auto hosted = std::make_unique<Hosted>(std::move(options));
  hosted->core().cx.switches = glue.services.shared->switches;
  zwidget_ends::renderer_end::output_step(hosted->end(), StepInput{});
  state.hosted = std::move(hosted);
  if (is_over(glue, state)) return;
  // The canvas font gate replaces the core's own font lookup.
  zwidget_renderer::Core& core = state.hosted->core();
  core.release_fonts();
  // The hook keeps this pointer for as long as the core has the hook, so the glue must outlive the
  // renderer.
  Glue* g = &glue;
  core.canvas_font_hook = [g](zwidget_ends::PlatformRequests& requests, std::string_view font,
                              zwidget_canvas::FontMetrics& metrics) {
    return canvas_font_gate(*g, requests, font, metrics);
  };
  // Brings in a theme that arrived before the Open, when `on_theme` could do no more than store
  // it. Outputs of this step meet the gate before `ready`, so of these just a kept message
  // survives until `ready_check`.
  theme_step(glue, state);
  ready_check(glue, state);
}

// Empties the held list before sending, so the same menu cannot go out twice.
void take_and_send(Glue& glue, GlueState& state, Messages& menus) {
  Messages taken = std::move(menus);
  menus.clear();
  send_all(glue, state, taken);
}

// Releases menus that `renderer_message` held back, once the host has decided about the press. A
// control with another id concerns a press that is no longer current and is ignored, while one
// that cannot be decoded stops the glue.
void press_control(Glue& glue, GlueState& state, const zw::Bytes& bytes) {
  const std::optional<wire::Press> press = wire::decode_press(bytes);
  if (!state.hosted) return stop(glue, state, kPressBeforeOpen);
  if (!press) return stop(glue, state, kPressNotDecoded);
  switch (press->kind) {
    case wire::Kind::menu_deliver:
      if (state.mouse.active && state.mouse.context && state.mouse.id == press->id) {
        take_and_send(glue, state, state.mouse_menus);
      }
      break;
    case wire::Kind::finger_hold:
      if (state.touch.active && state.touch.id == press->id) {
        // The hold may arrive before the tick that produces the menu. The list is then empty here,
        // and `held` tells the next tick to let its menu straight through.
        state.touch.held = true;
        take_and_send(glue, state, state.touch_menus);
      }
      break;
    // A finger release, the one other kind `control` passes on. It sends what is held but does not
    // set `held`.
    default:
      if (state.touch.active && state.touch.id == press->id) {
        take_and_send(glue, state, state.touch_menus);
      }
      break;
  }
}

void control(Glue& glue, GlueState& state, const zw::Bytes& bytes) {
  const std::optional<wire::Kind> kind = wire::kind_of(bytes);
  if (!kind) return stop(glue, state, kControlNotTaken);
  switch (*kind) {
    case wire::Kind::canvas_refill:
      if (bytes.size() != 2) return stop(glue, state, kRefillNotDecoded);
      return canvas_refill(*glue.shared);
    case wire::Kind::open: return open(glue, state, bytes);
    case wire::Kind::menu_deliver:
    case wire::Kind::finger_hold:
    case wire::Kind::finger_release: return press_control(glue, state, bytes);
    // A kind known to the helper wire that is not a control ends the glue, just as an unknown one
    // does.
    default: return stop(glue, state, kControlNotTaken);
  }
}

// What the dispatch of one renderer message learned for the post-pass.
struct Dispatched {
  // Set after the renderer has handled the message. A message that failed to decode leaves both
  // empty, and `post_pass` then does nothing.
  std::optional<zwidget_remote::Touch> touch;
  std::optional<zwidget_remote::Hover> hover;
  bool ticked = false;
  bool took_frame_request = false;
  Messages outputs;
};

// Records a failure in the renderer end instead of stopping the glue; the `is_over` call after
// `dispatch` turns it into a stop. Callers just return on an empty result.
template <typename Message>
std::optional<Message> decode(Hosted& h, const zw::Bytes& bytes) {
  auto decoded = Message::decode(zwidget_wire::ByteView(bytes), h.end_state()->caps);
  if (!decoded.ok()) {
    zwidget_ends::record_failure(*h.end_state(), kNotDecoded);
    return std::nullopt;
  }
  return std::move(decoded).value();
}

// 3.2 The renderer end's handling of one platform message.
void dispatch(GlueState& state, const zw::Bytes& bytes, Dispatched& d) {
  Hosted& h = *state.hosted;
  RendererEnd& end = h.end();
  if (end.failed()) return;
  const std::optional<Kind> kind = zwidget_remote::kind_of(bytes);
  if (!kind) return zwidget_ends::record_failure(*h.end_state(), kUnknownKind);
  StepInput input;
  switch (*kind) {
    case Kind::frame_request: {
      auto m = decode<zwidget_remote::FrameRequest>(h, bytes);
      if (!m) return;
      zwidget_remote::Frame frame;
      frame.id = m->id;
      if (m->tick) {
        d.outputs = h.tick();
        d.ticked = true;
        // Takes the request and clears it, so one request leads to one frame message however many
        // ticks follow.
        d.took_frame_request = end.frame_requested;
        end.frame_requested = false;
      }
      // Mode 2 paints in any case, mode 1 just when a paint is pending. Without a paint the frame
      // still goes out with its id, as the answer to the request.
      const bool paint = m->mode == 2 || (m->mode == 1 && h.paint_pending());
      if (paint) {
        frame.commands = h.paint();
        frame.has_paint = true;
        std::vector<zwidget_wire::WireRect> rects;
        if (h.damage(rects)) frame.damage = std::move(rects);
      }
      // Size reports of the paint's render leave with this frame.
      h.core().take_events(d.outputs);
      input.messages = &d.outputs;
      input.frame = &frame;
      return zwidget_ends::renderer_end::output_step(end, input);
    }
    case Kind::set_width: {
      auto m = decode<zwidget_remote::SetWidth>(h, bytes);
      if (!m) return;
      h.set_width(m->width, d.outputs);
      break;
    }
    case Kind::set_max_height: {
      auto m = decode<zwidget_remote::SetMaxHeight>(h, bytes);
      if (!m) return;
      h.set_max_height(d.outputs, m->max_height);
      break;
    }
    case Kind::set_theme: {
      auto m = decode<zwidget_remote::SetTheme>(h, bytes);
      if (!m) return;
      h.set_theme(m->dark, d.outputs);
      break;
    }
    case Kind::touch: {
      auto m = decode<zwidget_remote::Touch>(h, bytes);
      if (!m) return;
      d.outputs = h.touch(m->phase, m->word22, m->flag26, m->mouse, m->x, m->y, m->word28,
                          m->button);
      d.touch = *m;
      return zwidget_ends::renderer_end::pointer_step(end, d.outputs);
    }
    case Kind::hover: {
      auto m = decode<zwidget_remote::Hover>(h, bytes);
      if (!m) return;
      d.outputs = h.hover(m->leave, m->word22, m->x, m->y);
      d.hover = *m;
      return zwidget_ends::renderer_end::pointer_step(end, d.outputs);
    }
    case Kind::clear_selection: {
      if (!decode<zwidget_remote::ClearSelection>(h, bytes)) return;
      h.clear_selection();
      break;
    }
    case Kind::claim_query: {
      auto m = decode<zwidget_remote::ClaimQuery>(h, bytes);
      if (!m) return;
      zwidget_remote::ClaimAnswer answer;
      answer.id = m->id;
      answer.claim = h.claim_at(m->x, m->y);
      // `input` holds plain pointers to locals, which is why the output step runs before this
      // scope ends.
      input.claim = &answer;
      return zwidget_ends::renderer_end::output_step(end, input);
    }
    default:
      return zwidget_ends::record_failure(
          *h.end_state(), not_input(bytes[0]));
  }
  // The common end of the cases that broke out of the switch. Those that returned have run their
  // own step.
  input.messages = &d.outputs;
  zwidget_ends::renderer_end::output_step(end, input);
}

// 3.1 The presses a Touch changes, before the renderer sees it; the click id of a mouse up.
uint64_t update_presses(GlueState& state, const zwidget_remote::Touch& t) {
  uint64_t click = 0;
  if (t.mouse && (t.phase == 2 || t.phase == 3)) {
    // The id has to be saved before the press is cleared on the next line. Phase 3 ends a press
    // without a click, and so does the release of a context press; 0 stands for no click.
    if (t.phase == 2 && state.mouse.active && !state.mouse.context) click = state.mouse.id;
    state.mouse = {};
    state.mouse_menus.clear();
  }
  if (t.phase == 0) {
    ZW_ASSERT(state.press_counter < UINT64_MAX, "press ids fit u64");
    // Mouse and touch draw from one counter, so an id names one press of either kind.
    const uint64_t id = ++state.press_counter;
    if (t.mouse) {
      state.mouse = {};
      state.mouse.active = true;
      state.mouse.id = id;
      state.mouse.context = t.button == 2;
      state.mouse_menus.clear();
    } else {
      state.touch = {};
      state.touch.active = true;
      state.touch.id = id;
      state.touch_menus.clear();
    }
  }
  if (!t.mouse && (t.phase == 2 || t.phase == 3)) {
    state.touch = {};
    state.touch_menus.clear();
  }
  return click;
}

// 3.3 The pointer state after the renderer handled a Touch or Hover.
void post_pass(Glue& glue, GlueState& state, const Dispatched& d, Messages& out) {
  if (!d.touch && !d.hover) return;
  ZW_ASSERT(state.pointer_sequence < UINT64_MAX, "pointer sequence fits u64");
  // Advanced before any cursor report of this pass, so the report carries the number of the
  // message that caused it.
  ++state.pointer_sequence;
  if (d.hover) {
    state.pointer_known = d.hover->leave == 0;
    state.pointer_x = d.hover->x;
    state.pointer_y = d.hover->y;
    if (d.hover->leave != 0) state.cursor_styles.reset();
  }
  if (d.touch && d.touch->mouse) {
    const zwidget_remote::Touch& t = *d.touch;
    if (t.button == 0) {
      state.pointer_known = true;
      state.pointer_x = t.x;
      state.pointer_y = t.y;
    }
    // `moved` is final: returning into the slop does not undo it. From then on every move tests
    // the target again, and one miss, or a new generation, clears `on_target` for the rest of the
    // press.
    GlueState::MousePress& p = state.mouse;
    if (p.active && t.phase == 1) {
      if (!p.moved && rules::outside_slop(t.x - p.x, t.y - p.y).outside) p.moved = true;
      if (p.moved && p.on_target) {
        const std::optional<int64_t> hit = hit_test(state, t.x, t.y, out);
        p.on_target = p.generation == state.hosted->generation() && hit && *hit == p.target;
      }
    } else if (p.active && t.phase == 0) {
      p.x = t.x;
      p.y = t.y;
      p.target = hit_test(state, t.x, t.y, out).value_or(0);
      p.generation = state.hosted->generation();
      // A context press records its target but does not count as pressing it.
      p.on_target = !p.context;
    }
  }
  if (is_over(glue, state)) return;
  // The cursor at the pointer, as the shadow document gives it.
  state.last_cursor_pointer = state.hosted->cursor() == "pointer";
  cursor_step(glue, state, out);
}

// Carries one renderer message through press bookkeeping, the renderer end, the pointer state and
// the sends to the engine. The presses change before `dispatch` and the menus are taken out after
// it, because a menu among the outputs belongs to the press as it stands by then.
void renderer_message(Glue& glue, GlueState& state, const zw::Bytes& bytes) {
  if (!state.hosted) return stop(glue, state, kRendererBeforeOpen);
  Hosted& h = *state.hosted;
  const std::optional<Kind> kind = zwidget_remote::kind_of(bytes);
  const zwidget_wire::ByteView view(bytes);
  Messages early;
  uint64_t click = 0;
  bool ticks = false;
  // 1. The pre-pass.
  if (kind == Kind::frame_request) {
    auto m = zwidget_remote::FrameRequest::decode(view, glue.caps);
    // A decode error is passed over here, since `dispatch` decodes the message again and records
    // the failure.
    if (m.ok()) ticks = m->tick;
    // For a request that may paint without a tick, the viewport messages go to the engine before
    // the paint.
    if (m.ok() && !m->tick && m->mode != 0) {
      Messages v = viewport_step(state);
      send_all(glue, state, v);
      if (glue.shared->is_over()) return;
    }
  } else if (kind == Kind::touch) {
    auto m = zwidget_remote::Touch::decode(view, glue.caps);
    if (m.ok()) click = update_presses(state, *m);
  }
  // 2. The renderer end.
  Dispatched d;
  dispatch(state, bytes, d);
  // 3. The post-pass.
  if (!is_over(glue, state)) post_pass(glue, state, d, d.outputs);
  // 4. A click made by the press reaches the engine.
  if (glue.shared->is_over()) return;
  // The click is reported at most once, however many click messages the release produced, and
  // ahead of the outputs themselves.
  if (click != 0) {
    for (const Json& m : d.outputs) {
      if (rules::is_click(m)) {
        report(glue, wire::encode_clicked(click));
        break;
      }
    }
  }
  // A menu that comes out of a tick during a touch press is taken from the outputs and kept until
  // `press_control` gets the hold or the release. If the hold came first, the menu stays in the
  // outputs and goes out below, and the mark is used up.
  if (ticks && state.touch.active) {
    if (!state.touch.held) {
      Messages menus = rules::take_context_menus(d.outputs, "touch");
      rules::append(state.touch_menus, menus);
    } else {
      state.touch.held = false;
    }
  }
  if (d.touch && d.touch->mouse && d.touch->phase == 0 && d.touch->button == 2) {
    // The menu of a right press waits for the host's `menu_deliver` with the id of this press.
    state.mouse_menus = rules::take_context_menus(d.outputs, "mouse");
  }
  // 5. Send the outputs, and a frame when one was asked for.
  send_all(glue, state, d.outputs);
  if (d.took_frame_request) {
    // Follows the outputs of the tick, with the clock converted from milliseconds to seconds.
    send_to_engine(glue, state, rules::frame_message(h.core().now_ms() / 1000));
  }
  cursor_refresh(glue, state);
}

}  // namespace

// Ends the glue once: the first reason wins and later calls return at the flag. The lock covers
// the flag alone, because `send_text_to_engine` below locks the same mutex.
void stop(Glue& glue, GlueState& state, std::string_view reason) {
  {
    std::lock_guard<std::mutex> lock(glue.shared->mutex);
    if (glue.shared->stopped) return;
    glue.shared->stopped = true;
  }
  state.pending_size.clear();
  state.cursor_styles.reset();
  end_presses(state);
  report(glue, wire::encode_stopped(reason));
  // A renderer that stops before it was ready will never be: the host goes on without it.
  if (!state.ready) send_text_to_engine(glue, std::string(rules::kHaltedMessage));
}

void on_application_message(Glue& glue, GlueState& state, const zw::Bytes& bytes) {
  // 1. Nothing more once the widget is over.
  if (glue.shared->is_over()) return;
  // 2. A helper-wire control.
  if (!bytes.empty() && bytes[0] == wire::kMarker) return control(glue, state, bytes);
  // 3. A renderer message.
  renderer_message(glue, state, bytes);
}

// The check and the setting of `frozen` share one lock. The freezing message itself still goes on
// to the renderer, while later ones return here; outputs it causes are dropped by
// `send_to_engine`.
void on_engine_message(Glue& glue, GlueState& state, const Json& message) {
  {
    std::lock_guard<std::mutex> lock(glue.shared->mutex);
    if (glue.shared->stopped || glue.shared->closed || glue.shared->frozen) return;
    if (type_of(message) == "frozen") glue.shared->frozen = true;
  }
  if (type_of(message) == "frozen") {
    state.cursor_styles.reset();
    end_presses(state);
  }
  // Without an Open there is no renderer to receive the message, and it is dropped.
  if (!state.hosted) return;
  Hosted& h = *state.hosted;
  if (type_of(message) == "requestFrame") {
    if (!h.end().failed()) {
      // The flag waits for the next ticking frame request, which takes it and answers the engine
      // with a frame message.
      h.end().frame_requested = true;
      zwidget_ends::renderer_end::output_step(h.end(), StepInput{});
    }
    // Called for its effect: a failure of the output step stops the glue here.
    is_over(glue, state);
    return;
  }
  Messages outputs = zwidget_ends::renderer_end::receive_step(h.end(), message);
  if (is_over(glue, state)) return;
  const rules::LoadStep step = rules::advance_load(message, state.load);
  if (step.first_content) report(glue, wire::encode_content());
  if (step.report_loaded_now) {
    report(glue, wire::encode_loaded());
    // When an "ops" message completes the load, the viewport messages follow its own outputs.
    if (rules::of_type(message, "ops")) {
      Messages v = viewport_step(state);
      rules::append(outputs, v);
      if (glue.shared->is_over()) return;
    }
  }
  send_all(glue, state, outputs);
  cursor_refresh(glue, state);
}

void on_load(Glue& glue, GlueState& state) {
  if (glue.shared->is_over()) return;
  state.loaded = true;
  ready_check(glue, state);
}

// Before the Open the value is just stored, and `open` applies it. A frozen glue does not store it
// either.
void on_theme(Glue& glue, GlueState& state, bool dark) {
  if (glue.shared->is_over() || frozen(glue)) return;
  state.dark = dark;
  if (state.hosted) theme_step(glue, state);
}

}  // namespace zwidget_helper::glue
