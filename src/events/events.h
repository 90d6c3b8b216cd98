#pragma once
// Events: the input and DOM-event state of one hosted widget. It turns the platform's touch and
// hover reports, image loads, element sizes and the script's element calls into DOM event
// messages for the widget's script, and keeps the pointer, gesture, focus and selection state
// those messages need. It lives beside the renderer core and the shadow document in the hosted
// object and is used on that runtime's "zwidget-host" thread only.
//
// It never reaches the renderer core directly: every question about the laid-out document goes
// through the EventsHost table that each operation takes. Every operation that produces
// messages appends them, in order, to the caller's list; nothing is sent from here, and nothing
// here fails towards its caller: gone nodes, unknown pointers or images and events the script
// does not listen to are skipped.
//
// Invariants: `pending_moves` holds at most one entry per key (type, ':' and the decimal pointer
// id), each the newest event of its key carrying the summed movement; only "pointermove" and
// "mousemove" events are ever held.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "document/events_host.h"
#include "events/text/editing.h"
#include "events/text/selection.h"
#include "events/text/text_runs.h"
#include "gesture/gesture_arbiter.h"
#include "json/json.h"
#include "shadow/document.h"

namespace zwidget_events {

using zwidget_document::EventsHost;
using zwidget_document::Position;
using zwidget_json::Json;
using zwidget_shadow::Messages;
using ShadowDoc = zwidget_shadow::Document;

// One active pointer, from its pointerdown to its up or cancel.
struct PointerState {
  Position box;  // border box hit at pointerdown; its x, y are the offset origin at `target`
  double start_x = 0, start_y = 0;
  double x = 0, y = 0;  // last reported position
  int64_t target = 0;   // node id hit at pointerdown; 0 when the press hit no element
  int64_t capture = 0;  // node id holding the pointer capture; 0 none
  double prev_x = 0, prev_y = 0;  // position of the last dispatched move
  int32_t pointer_id = 0;
  uint32_t modifiers = 0;
  int32_t button = 0;
  bool moved = false;  // went more than 10 px from its start once
  bool is_primary = false;
  bool is_mouse = false;  // treated as a mouse (see `Events::touch`)
  bool held = false;      // a hold gave it a contextmenu; suppresses its click
  bool touch_down_untrusted = false;  // the platform said touch
};

struct HoverState {
  int64_t node = 0;  // the node under the mouse, 0 none
  double x = 0, y = 0;
};

// What the widget claims of a press: horizontal drags, vertical drags (never), holds.
struct Claim {
  bool x = false, y = false, hold = false;
  friend bool operator==(const Claim&, const Claim&) = default;
};

// The fields of one pointer event object, built per event.
struct PointerEventInput {
  double client_x = 0, client_y = 0;
  int64_t related = 0;
  double movement_x = 0, movement_y = 0;
  int32_t pointer_id = 0;
  int32_t button = 0, buttons = 0;
  int32_t modifiers = 0;
  int32_t detail = 0;
  bool is_primary = false;
  bool is_mouse = false;
};

// One Touch report of the platform.
struct TouchReport {
  uint32_t phase = 0;  // 0 down, 1 move, 2 up, anything else a cancel
  double x = 0, y = 0;
  int32_t pointer_id = 0;
  bool is_primary = true;
  bool is_mouse = false;
  uint32_t modifiers = 0;
  uint32_t button = 0;  // 0 the main button, 2 the secondary one
};

// The phases of a fired pointer event, which decide its button fields.
enum class Phase : uint32_t { press = 0, move = 1, release = 2, cancel = 3 };

// A focus() call is honoured this long after the last input, in seconds.
inline constexpr double kFocusWindowSeconds = 1;

class Events {
 public:
  Events() = default;

  // ---- Event messages and the periodic operations ----
  // {"type":"event","ev":event,"trusted":trusted}, keys in that order.
  static Json event_message(Json event, bool trusted);
  // Sends every pending move, in first-queued order, as trusted, and empties the list.
  void flush_moves(Messages& out);
  void drop_moves() { pending_moves.clear(); }
  // The resize report, then the core's queued messages, then the document's violations.
  void flush_pending(ShadowDoc& doc, EventsHost& host, Messages& out);
  // Fires a hold that is due: a touch press undecided for 500 ms.
  void check_hold(ShadowDoc& doc, EventsHost& host, Messages& out);

  // ---- The gate, the script's control messages and the claim ----
  // Whether an event of this type may reach the script.
  bool listened(std::string_view type) const;
  // Queues one event (moves coalesce per key), unless `suppressed` or refused by the gate.
  void emit(bool suppressed, Json event, Messages& out, bool trusted);
  // The "listen", "preventDefault" and "arbitrate" messages; anything else does nothing.
  void receive(const Json& message);
  // The answer to the platform's question whether the widget claims a gesture at a point. The
  // catch-up render may report a size: that message is appended to `out`.
  Claim claim_at(ShadowDoc& doc, EventsHost& host, double x, double y, Messages& out);
  // The document froze: pointers, pending moves and the hover node are dropped.
  void on_frozen();
  // The script set the value of a node.
  void value_set(int64_t node, std::string_view text);

  // ---- Dispatch ----
  Json pointer_event_json(const ShadowDoc& doc, std::string_view type, int64_t node,
                          const PointerEventInput& input, float origin_x, float origin_y) const;
  void fire_pointer_event(const ShadowDoc& doc, std::string_view type, int64_t node,
                          const PointerState& pointer, float origin_x, float origin_y,
                          Phase phase, Messages& out);
  void fire_input_event(const ShadowDoc& doc, std::string_view type, int64_t node, Messages& out,
                        std::optional<std::string_view> input_type = std::nullopt);
  // Changes the capture of the pointer with this platform id.
  void set_capture(const ShadowDoc& doc, EventsHost& host, int32_t pointer_id,
                   int64_t new_capture, Messages& out);
  void set_capture(const ShadowDoc& doc, EventsHost& host, PointerState& pointer,
                   int64_t new_capture, Messages& out);
  // Cancels a pointer and hands its gesture to the platform with a "bubble" message.
  void cancel_pointer(ShadowDoc& doc, EventsHost& host, int32_t pointer_id,
                      const zwidget_gesture::GestureDecision& decision, Messages& out);
  void apply_decision(ShadowDoc& doc, EventsHost& host,
                      const zwidget_gesture::GestureDecision& decision, int32_t pointer_id,
                      Messages& out);
  // Whether the widget claims horizontal drags and holds of a press at the node.
  Claim prevent_keys_at(const ShadowDoc& doc, EventsHost& host, int64_t node);
  // The default action of a click inside a summary.
  void toggle_details(ShadowDoc& doc, EventsHost& host, int64_t node, Messages& out);
  // The document-side animation step after a pointer action on the layout document.
  void settle(ShadowDoc& doc, EventsHost& host);
  static bool is_ancestor(const ShadowDoc& doc, int64_t ancestor, int64_t node);
  static std::vector<int64_t> ancestor_ids(const ShadowDoc& doc, int64_t node);

  // ---- Touch input ----
  Messages touch(ShadowDoc& doc, EventsHost& host, const TouchReport& report);
  // The catch-up pass every input entry point runs first.
  void sync_render(ShadowDoc& doc, EventsHost& host, Messages& out);
  // The same with an unconditional render pass (with patches when `allow_patch`) and no size
  // report.
  void force_render(ShadowDoc& doc, EventsHost& host, bool allow_patch);
  // Releases a press into the layout document; whether styles changed.
  static bool release_in_document(ShadowDoc& doc, EventsHost& host, uint32_t phase, double x,
                                  double y, bool is_mouse);

  // ---- Hover and cursor ----
  Messages hover(ShadowDoc& doc, EventsHost& host, uint32_t phase, double x, double y,
                 uint32_t modifiers);
  std::string cursor(const ShadowDoc& doc, EventsHost& host) const;

  // ---- Element calls ----
  void call(ShadowDoc& doc, EventsHost& host, int64_t node, std::string_view method,
            const Json& args, Messages& out);
  void node_forgotten(int64_t node) { observed.erase(node); }
  // Whether a focus() now falls within the window after the last input.
  bool focus_window_open(EventsHost& host) const;

  // ---- Editing and selection, for the hosted object ----
  // Text the platform edited for the editor state `generation`.
  Messages edit(ShadowDoc& doc, EventsHost& host, uint64_t generation, std::string_view text,
                std::string_view input_type);
  Messages end_editing(ShadowDoc& doc, EventsHost& host);
  // Keeps the editor in step with the layout after a render pass of the core's own.
  void refresh_editor(ShadowDoc& doc, EventsHost& host) {
    zwidget_events::refresh_editor(editing, doc, host);
  }
  std::string editor_json() const { return zwidget_events::editor_json(editing.editor); }
  std::string selected_text(EventsHost& host) {
    return zwidget_events::selected_text(text_runs, selection, host);
  }
  // Clears the selection; whether a non-empty one was cleared.
  bool clear_selection(EventsHost& host) {
    return zwidget_events::clear_selection(selection, selecting_pointer, host);
  }
  // The start of every frame's paint, and the selection's part of a paint list.
  void paint_begins(EventsHost& host) { zwidget_events::paint_begins(selectable, text_runs, host); }
  void paint_selection(const ShadowDoc& doc, EventsHost& host, int64_t layer, bool highlight,
                       std::vector<zwidget_wire::PaintCommand>& paint) {
    zwidget_events::paint_selection(selectable, text_runs, selection, host, doc.root_vars, paint,
                                    layer, highlight);
  }

  // ---- Image events ----
  void load_images(ShadowDoc& doc, EventsHost& host, Messages& out);
  Messages image_ready(ShadowDoc& doc, EventsHost& host, uint32_t image_id, float width,
                       float height);
  void fire_image_event(bool suppressed, std::string_view type, int64_t node, Messages& out,
                        float width, float height);

  // ---- State ----
  zwidget_gesture::GestureArbiter arbiter;
  std::vector<std::pair<std::string, Json>> pending_moves;
  // The edited field, its generation counter and its value when editing began.
  EditingState editing;
  std::unordered_set<std::string> listened_types;
  std::unordered_set<std::string> prevented;
  // Each node waits at most once per image: while nothing reports image sizes, repeated source
  // writes would otherwise grow the lists without bound.
  std::unordered_map<uint32_t, std::vector<int64_t>> image_waits;
  std::map<int32_t, PointerState> pointers;
  HoverState hover_state;
  TextRunCache text_runs;
  SelectableTextCache selectable;
  SelectionState selection;
  int32_t selecting_pointer = -1;
  std::map<int64_t, std::pair<float, float>> observed;
  double last_activation = -1e9;  // seconds
  uint32_t click_count = 0;
  int32_t primary_pointer = -1;
  bool bubble = false;
  bool bubble_touch = false;
  bool rtl = false;

 private:
  // Whether `prevented` holds the key "<node>:<type>".
  bool is_prevented(int64_t node, std::string_view type) const;
  // The arbiter's x: mirrored in right-to-left mode.
  double arbiter_x(EventsHost& host, double x) const;
  void touch_down(ShadowDoc& doc, EventsHost& host, const TouchReport& r, Messages& out);
  void touch_move(ShadowDoc& doc, EventsHost& host, const TouchReport& r, Messages& out);
  void touch_end(ShadowDoc& doc, EventsHost& host, const TouchReport& r, Messages& out);
  // Starts a selection drag at a mouse press; whether one started.
  bool start_selection(const ShadowDoc& doc, EventsHost& host, int64_t target, double x,
                       double y, int32_t pointer_id);
  void touch_click(ShadowDoc& doc, EventsHost& host, const PointerState& state, int64_t hit,
                   const Position& hit_box, bool is_double, Messages& out);
  // Feeds a pointer action to the layout document and settles when styles changed.
  void pointer_to_document(ShadowDoc& doc, EventsHost& host, uint32_t kind, double x, double y);
  void catch_up(ShadowDoc& doc, EventsHost& host, Messages* out, std::optional<bool> force);
  void hover_event(const ShadowDoc& doc, EventsHost& host, std::string_view type, int64_t node,
                   const PointerEventInput& input, Messages& out);

  friend class EditingLink;
  void begin_editing(ShadowDoc& doc, EventsHost& host, int64_t node, Messages& out);
  void stop_editing(ShadowDoc& doc, EventsHost& host, Messages& out);

  // The (image, node) pairs of `image_waits`.
  std::set<std::pair<uint32_t, int64_t>> waiting_;
  // Reused for the keys of `pending_moves` and `prevented`.
  mutable std::string key_;
};

// The DOM pointerId of a pointer: 1 for a mouse, else its platform id + 2 (in 64 bits).
int64_t script_pointer_id_of(const PointerState& pointer);

// The length of UTF-8 text in UTF-16 code units.
int32_t utf16_length(std::string_view text);

// Appends the container's pending violation texts to the document's violations.
void take_pending_violations(ShadowDoc& doc, EventsHost& host);

}  // namespace zwidget_events
