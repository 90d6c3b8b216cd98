#pragma once
// The renderer core: the per-widget state of the in-process renderer of one hosted runtime. It
// owns the layout engine's updatable document with its hosted container and style context, and
// turns the shadow document into that document inside render passes.
//
// What it promises:
// - render passes and name windows nest by counters: only the outermost close of a pass reads
//   the clock and feeds the work-time throttle, only the outermost close of a window reads the
//   thread's name counters, so inner passes cost no clock reads;
// - the throttle only moves forward and never records a pass of the first second;
// - a widget that interns more than 20,000 names or 1 MiB of names inside its windows is
//   stopped, and the core keeps rendering its stopped page;
// - every float-to-integer conversion goes through `saturate` (NaN gives 0).
// One core per hosted runtime, used on its "zwidget-host" thread only.

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "animations/animator.h"
#include "document/engine.h"
#include "document/hosted_container.h"
#include "ends/interfaces.h"
#include "ends/platform_requests.h"
#include "json/json.h"
#include "renderer/core_events_host.h"
#include "renderer/animated_layers.h"
#include "renderer/layer_run.h"
#include "renderer/layers.h"
#include "renderer/script_scroll.h"
#include "shadow/document.h"
#include "vellum/document/document.h"
#include "vellum/style/declaration_cache.h"

namespace zwidget_renderer {

class Core;

// Saturating float-to-integer conversion: NaN gives 0, values beyond the type's range its
// nearest bound, others are truncated toward zero.
template <typename Int>
Int saturate(double x) {
  if (!(x == x)) return 0;
  constexpr double lo = static_cast<double>(std::numeric_limits<Int>::min());
  constexpr double hi = static_cast<double>(std::numeric_limits<Int>::max());
  if (x <= lo) return std::numeric_limits<Int>::min();
  if (x >= hi) return std::numeric_limits<Int>::max();
  return static_cast<Int>(x);
}

// Milliseconds since the first call in the process (a monotonic clock, one epoch shared by
// every thread).
double steady_ms();

namespace container {
// The byte position of the first occurrence of `pattern` in `text` at or after `start`. An
// empty pattern is found at `start` while start ≤ the length.
std::optional<size_t> find(std::string_view text, std::string_view pattern, size_t start);
}  // namespace container

// The limits of the render cycle.
inline constexpr uint64_t kMaxNames = 20'000;
inline constexpr uint64_t kMaxNameBytes = 1'048'576;
inline constexpr double kWorkWindowSeconds = 2.0;
inline constexpr double kQuietStartSeconds = 1.0;
inline constexpr double kFrameWorkSeconds = 0.016;
// A width change of less than this (CSS px) does nothing.
inline constexpr double kSameWidth = 0.01;
inline constexpr double kHeavyPassSeconds = 0.05;
inline constexpr double kHeavyWindowSeconds = 0.2;
inline constexpr double kLightFactor = 3;
inline constexpr double kHeavyFactor = 19;
inline constexpr double kActivationGraceSeconds = 0.25;

// The heights of the widget: its content height never falls below kMinHeight (on the profile
// surface, nor below the viewport height), and a largest height the platform gives is clamped to
// [kMinHeight, kMaxGivenHeight], at most kProfileMaxHeight on the profile surface.
inline constexpr double kMinHeight = 50;
inline constexpr double kMaxGivenHeight = 16'384;
inline constexpr double kProfileMaxHeight = 4'000;

// What the core asks of the events code of its hosted runtime. The defaults answer as a runtime
// without pending input does: no editor, no coalesced moves, nothing to do on a transition.
class EventsView {
 public:
  virtual ~EventsView() = default;
  // The node id of the text field that the editor overlay draws, 0 for none.
  virtual int64_t editor_node() { return 0; }
  virtual void refresh_editor(Core& /*core*/, zwidget_shadow::Document& /*shadow*/) {}
  virtual void on_frozen() {}
  virtual void drop_moves() {}
  virtual bool has_coalesced_moves() { return false; }
  virtual void node_forgotten(int64_t /*id*/) {}
  virtual void value_set(int64_t /*id*/, std::string_view /*text*/) {}
  virtual void call(zwidget_shadow::Document& /*shadow*/, int64_t /*id*/,
                    std::string_view /*method*/, const zwidget_json::Json& /*args*/,
                    zwidget_shadow::Messages& /*out*/) {}
  // A frame is about to be painted.
  virtual void paint_begins(zwidget_shadow::Document& /*shadow*/) {}
  // Appends the selection paint of node `node` (0: the whole document) to `paint`.
  virtual void paint_selection(Core& /*core*/, const zwidget_shadow::Document& /*shadow*/,
                               int64_t /*node*/, bool /*highlight*/,
                               std::vector<zwidget_wire::PaintCommand>& /*paint*/) {}
};

// The three records of one hosted runtime that an operation of the core works on.
struct Host {
  Core& core;
  zwidget_shadow::Document& shadow;
  EventsView& events;
};

struct PendingCheck {
  double start = 0;
  uint64_t names = 0;
  uint64_t name_bytes = 0;
};

struct WorkSample {
  double end = 0;
  double work = 0;
};

// A font the core resolved for canvas text.
struct FontEntry {
  uint32_t handle = 0;
  zwidget_canvas::FontMetrics metrics{};
};

// One changed attribute or text the hole update writes, escaped for HTML.
struct Hole {
  std::string name;  // empty for a text
  std::string value;
  int64_t node = 0;
  uint8_t kind = 0;  // 0 attribute, 1 text
};

struct LayoutOutcome {
  bool exceeded = false;
  uint64_t boxes = 0;
};

// In-place updates may leave this many element records behind before a fresh build prunes them.
inline constexpr uint64_t kStaleStateAllowance = 4'096;
// Builds of one rebuild while the layout height keeps changing.
inline constexpr int kMaxBuilds = 4;
inline constexpr uint64_t kBaseBoxLimit = 100'000;
inline constexpr uint64_t kBoxesPerElement = 50;

// The message that delivers the event record `ev` to the script as a trusted event.
zwidget_json::Json trusted_event_message(zwidget_json::Json ev);

// Where the geometry the size report sends stands.
struct Reported {
  double width = 0, content_height = 0, layout_height = 0, dpr = 0;
};

class Core {
 public:
  // A core for a widget opened at `width` (clamped to [0, 1048576]) and `dpr`, over the renderer
  // factory's shared name table. Without a clock the core reads `steady_ms`. Declarations are
  // parsed through `declarations`, the factory's cache that every renderer of a session shares,
  // kept alive by the core; without one, through a cache of the core's own.
  Core(vellum::Names& names, std::shared_ptr<zwidget_ends::PlatformRequests> requests,
       std::shared_ptr<zwidget_ends::Clock> clock, double width, double dpr,
       std::shared_ptr<vellum::DeclarationCache> declarations = nullptr);
  // The fonts the core holds go back to the platform when it is dropped.
  ~Core() { release_fonts(); }
  Core(const Core&) = delete;
  Core& operator=(const Core&) = delete;

  // ---- Clock ----
  double now_ms();
  double now_s() { return now_ms() / 1000; }

  // ---- Render passes ----
  // The Open entry: the master sheet for the document's root variables, then a first pass
  // without patches, which builds the first document.
  static void open(Host& host);
  // Opens a pass by depth alone; the outermost pass's start in seconds, else 0.
  double open_pass();
  // Opens a pass, then rebuilds the document and runs the animations.
  void begin_render(zwidget_shadow::Document& shadow, bool allow_patch);
  // Closes a pass; the outermost close records its work time.
  void end_render(double start);
  // One complete pass: opened, rebuilt, closed, the freeze and limit transitions fired.
  void render(Host& host, bool allow_patch);
  // When a render is pending: a pass with patches, then the size report into `out`.
  void render_if_pending(Host& host, zwidget_shadow::Messages& out);
  // Fires Events on_frozen and drop_moves for the flags that turned on since they were noted.
  static void settle_input(Host& host, bool was_frozen, bool was_limited);
  // Whether the host must tick soon.
  bool animation_due(Host& host);
  // Throttled, and more than 0.25 s passed since `since` (seconds).
  bool over_budget(double since);
  // Opens a name window: the thread's name counters for the outermost window, else (0, 0).
  PendingCheck open_window();
  // Closes a name window opened with the counters of `check`.
  void check_name_limit(zwidget_shadow::Document& shadow, uint64_t names, uint64_t name_bytes);
  void close_window(zwidget_shadow::Document& shadow, const PendingCheck& check) {
    check_name_limit(shadow, check.names, check.name_bytes);
  }
  // Closes the pass opened last (its pending check popped) without a size report.
  void finish_pass_quiet(zwidget_shadow::Document& shadow);

  // ---- What the events code asks of the core (its EventsHost rows) ----
  // When a render is pending: opens a pass with patches (closed later by a finish).
  void render_if_dirty(zwidget_shadow::Document& shadow);
  // Closes the pass opened last, then reports the size into `out` when it changed; the report
  // alone when no pass is open.
  void finish_pass(zwidget_shadow::Document& shadow, zwidget_shadow::Messages& out);
  // The frame must be repainted and the layers recomputed; `animate_now` also runs the
  // animations with the paint limits checked again.
  void request_paint() { repaint = layers_dirty = true; }
  void animate_now(zwidget_shadow::Document& shadow);
  // Moves the queued messages, in order, to the end of `out`; the outbox is left empty.
  void take_events(zwidget_shadow::Messages& out);
  // Gives every held font back to the platform.
  void release_fonts();
  // Refreshes `canvas_sizes` from the shadow document's canvases.
  void sync_from_shadow(const zwidget_shadow::Document& shadow);
  // ---- Animations (animate.cpp) ----
  // One planning and sampling step: keyframes read again when the style elements or the colour
  // scheme changed, the animator planned from the declared values, then the sampling step.
  // Nothing while the document is frozen, stopped or limited, or inside another call.
  void animate(zwidget_shadow::Document& shadow);
  // The sampling step alone (the host's tick): layer update, sampling into `style.animated`,
  // the animation events, restyle and the paint limits.
  void sample_animations(zwidget_shadow::Document& shadow, double t);
  // The declarations every running animation imposes at `t` seconds, per node id, without the
  // properties that the element's layer moves; records transitionend events and drops finished
  // and cancelled transitions.
  static std::map<int64_t, zwidget_shadow::NameValues> run_animations(
      zwidget_animations::Animator& animator, const std::map<int64_t, layers::Layer>& map, double t);
  // The declared value of the property on the element when the animator's record of declared
  // values holds one, else the animator's underlying value.
  static std::string underlying_value(const zwidget_animations::Animator& animator, int64_t node,
                                      std::string_view property);
  // Moves the animator's recorded events, in order, to `outbox` as trusted DOM events;
  // animationiteration only when the script listens to it.
  void animation_events();

  // ---- Paint limits (paint_limits.cpp) ----
  // Counts heavy and backdrop boxes under the strict policy, reports changes of the counts and
  // stops the widget past a limit.
  void check_paint_limits(zwidget_shadow::Document& shadow);
  // Feeds the animator's running heavy animations into the counts; false when they did not
  // change since the last pass.
  bool count_heavy_motion(double now);
  // ---- Layers (layer_update.cpp, animated_layers.cpp, shimmer_layers.cpp, static_layers.cpp) ----
  // Decides which elements are layers and rebuilds the layer map; an unchanged animation state
  // returns at its digest, a switched-off tree keeps the map empty.
  void update_layers(zwidget_shadow::Document& shadow, double now);
  // Whether the animated element `id` keeps its descendants from being layered: anything but a
  // layerable element animating its background colour alone does.
  bool ancestor_blocks(int64_t id);
  // Whether an ancestor of `id` (ids of 0 passed over) blocks; compositable ancestors are
  // passed over when `pass_compositable`.
  bool ancestor_blocks_any(const zwidget_shadow::Document& shadow, int64_t id, bool pass_compositable);
  // The render items in the order the document paints them, recorded again when the document
  // changed since the last recording.
  void refresh_paint_order();
  // An old track of a layer may stand for a plan of this kind, timing, signature and box.
  static bool reuses_track(const layers::Layer& old, int kind, double start, double duration,
                           uint64_t signature, const layers::Rect& rect);
  // A new compacted track for the layer from the sampler over a plan, with a new serial; false
  // when a sample failed or the track grew too long.
  bool new_track(layers::TrackSampler& sampler, const layers::Corners& corners, double start,
                 double duration, int kind, layers::Layer& layer);
  // The animated transform layer of a candidate into the new map; false for none.
  bool transform_layer(const layers::TransformCandidate& c);
  // The shimmer layer of an element sliding its gradient background sideways; false for none.
  bool shimmer_layer(const zwidget_shadow::Document& shadow, const layers::MotionEntry& m);
  // The value a style property of a layered element has now: inline, else declared, else the
  // animator's base value.
  std::string style_text(const zwidget_shadow::Node& node, const layers::Layer& layer, int64_t id,
                         std::string_view name) const;
  // Fills a static layer's sample, timing and bounds (the caller set its rect, clip, kind and
  // content key); false when its style gives no transform.
  bool fill_static_layer(const zwidget_shadow::Document& shadow, int64_t id, layers::Layer& layer,
                         double now);
  // The layer's one sample: the old layer's when it has one equal sample over the same rect and
  // `same_kind`, else a new one with a new serial.
  void keep_or_draw_sample(int64_t id, layers::Layer& layer, const zwidget_wire::Affine& m,
                           float opacity, bool same_kind, double now);
  // Whether `id` contains or lies inside a layer of the new map.
  bool nests_with_layer(const zwidget_shadow::Document& shadow, int64_t id) const;
  void styled_layers(const zwidget_shadow::Document& shadow, double now);
  // Growing layers from `growing_parents`, or canvas layers from `busy_canvases`.
  void tracked_layers(const zwidget_shadow::Document& shadow, double now, bool canvases);
  void overlap_layers(const zwidget_shadow::Document& shadow, double now);
  // The budget passes: layers with nothing painted above them, at most 256 and 2^24 pixels.
  void budget_layers(const zwidget_shadow::Document& shadow);

  // ---- Size reports (size.cpp) ----
  // Appends a size message to `out` (to `outbox` when none) when the geometry changed.
  void report_size(zwidget_shadow::Messages* out);
  static void set_width(Host& host, double width, zwidget_shadow::Messages& out);
  static void set_max_height(Host& host, double max_height, zwidget_shadow::Messages& out);
  // The "surface", "safeArea" and "deviceSafeArea" messages.
  static void surface(Host& host, const zwidget_json::Json& message, zwidget_shadow::Messages& out);
  static void safe_area(Host& host, const zwidget_json::Json& message, bool device,
                        zwidget_shadow::Messages& out);
  // Re-renders after a surface or safe-area change: earlier size messages of the outbox leave
  // first, then the new one.
  static void rerender_for_surface(Host& host, zwidget_shadow::Messages& out);

  // ---- Rebuild and restyle (rebuild.cpp) ----
  void rebuild(zwidget_shadow::Document& shadow, bool allow_patch);
  void restyle(zwidget_shadow::Document& shadow,
               std::map<int64_t, zwidget_shadow::NameValues> animated);
  void hand_over_violations(zwidget_shadow::Document& shadow);
  // Collects the holes of the taken change maps into `holes`; false when a change needs markup.
  bool collect_holes(const zwidget_shadow::Document& shadow,
                     const std::map<int64_t, zwidget_shadow::AttributeChange>& attributes,
                     const std::map<int64_t, uint32_t>& texts);
  // Writes `holes` into the document; false when the document refuses them.
  bool apply_holes(zwidget_shadow::Document& shadow);
  // Brings the document to `markup` by a patch or a fresh build; whether the document changed.
  bool build_from_markup(zwidget_shadow::Document& shadow, int32_t height, double layout_width);
  // Lays the document out under the box limit.
  LayoutOutcome layout(zwidget_shadow::Document& shadow, float layout_width);
  bool depends_on_height(std::string_view markup);
  // The index reset: the node index and the document dropped (its fonts given back), the next
  // rebuild a fresh build.
  void drop_document();
  // Rebuilds the node index (`index_state` and `node_index`) from the data-zwid attributes of
  // the document's elements; counted in `index_builds`.
  void index_nodes();
  // The document, style context, container and node index as the document queries read them.
  zwidget_document::BridgeView bridge_view();
  // The element records the document holds, live or left behind by in-place updates.
  uint64_t element_state_count() const;
  // In-place updates may go on: at most 4,096 element records beyond those of the last fresh
  // build; past that the next update is a fresh build, which prunes them.
  // The pointer's :hover and :active marks on the document as it now stands: a patch or build
  // that replaced the marked elements gets the ones now under the point marked, laid out again
  // when that restyles it.
  void keep_pointer_marks(zwidget_shadow::Document& shadow);
  bool in_place_allowed() const {
    return element_state_count() <= built_state_count + kStaleStateAllowance;
  }
  // The candidate layout height of the current document between the height bounds.
  int32_t candidate_height() const;

  // ---- Frames (paint_frame.cpp) ----
  // The document's paint list of one frame; clears `repaint` and drains `repaint_nodes`.
  std::vector<zwidget_wire::PaintCommand> paint_frame(const zwidget_shadow::Document& shadow,
                                                      EventsView& events);
  // The digest of a layer's paint with the paint counts of the canvases it draws folded in.
  uint64_t layer_digest(std::span<const zwidget_wire::PaintCommand> paint) const;
  // Whether a canvas was repainted since the last frame (membership in `painted_canvases`).
  zwidget_compositor::CanvasTest damage_canvas_test() const;
  // The device size of the frame: width and layout height times the ratio, rounded up.
  std::pair<int32_t, int32_t> device_size() const;
  // The paint entry of one frame: renders a pending change (its size report into `out`),
  // paints or reuses the last list, drops inert clips, adds the document's selection, and
  // leaves the summary and the damage against the last frame in `layers`.
  std::vector<zwidget_wire::PaintCommand> produce_frame(Host& host,
                                                        zwidget_shadow::Messages& out);

  // ---- Ops batches (ops.cpp) ----
  // The hosted renderer's "ops" sequence after a batch of DOM operations: the layers-only
  // path, the streaks, then a render at once or, for a heavy batch, at the next tick.
  // `last_activation` is the time of the last user activation in seconds.
  void receive_ops(Host& host, zwidget_shadow::DocumentHost& doc_host,
                   const zwidget_json::Json& ops, double last_activation,
                   zwidget_shadow::Messages& out);
  // The nodes of a batch that only writes compositor properties of script-transform layers.
  std::optional<std::vector<int64_t>> scan_style_writes(const zwidget_shadow::Document& shadow,
                                                        const zwidget_json::Json& ops) const;
  // The matrix and opacity an element's inline style gives a layer, or none.
  std::optional<std::pair<zwidget_wire::Affine, float>> styled_transform(
      const zwidget_shadow::Document& shadow, int64_t id, const layers::Layer& layer) const;
  // Applies the new transforms and opacity to the layers; false (nothing changed) when a
  // relayout is needed.
  bool patch_layers(const zwidget_shadow::Document& shadow, const std::vector<int64_t>& ids);
  void note_style_writes(const zwidget_json::Json& ops, double now);
  void after_ops(const zwidget_shadow::Document& shadow, const zwidget_json::Json& ops);
  // The {"type":"policy"} message: "compat" is lenient, any other policy strict.
  void set_policy(const zwidget_json::Json& message);

  // ---- Hit testing (hit.cpp) ----
  // The matrix that maps an element's untransformed document coordinates to where the
  // compositor shows it at time `t` (seconds), with the product of its layers' opacities;
  // none without a layer or when the chain of layers breaks.
  std::optional<std::pair<zwidget_wire::Affine, float>> element_transform(int64_t id,
                                                                          double t) const;
  // The node id of the element at a document point, 0 for none; `box` (when given) receives
  // the border box of that element.
  int64_t element_at_point(std::optional<layers::Rect>* box, double x, double y);

  // ---- DOM query answers (answer.cpp) ----
  // Answers one layout query of the widget's script; every problem is an error answer.
  zwidget_json::Json answer(const zwidget_shadow::Document& shadow, const zwidget_json::Json& query);
  // The canvas font of a CSS font text, from the cache or the platform; 0 when none came.
  uint32_t canvas_font(std::string_view font, zwidget_canvas::FontMetrics& metrics);
  // When set, canvas fonts are looked up through it instead of the core's own cache (the
  // hosting glue's allowance gate).
  std::function<uint32_t(zwidget_ends::PlatformRequests&, std::string_view,
                         zwidget_canvas::FontMetrics&)>
      canvas_font_hook;
  // The Base64 pixels of the last "imageData" answer, moved into the answer message.
  std::string pending_binary;

  // ---- Master style sheet (master_css.cpp) ----
  void reload_master_css(const zwidget_shadow::NameValues& vars);

  // ---- Cursor source ----
  uint32_t cursor_generation() const { return generation; }
  struct Snapshot {
    std::string_view html;
    std::string_view master_css;
    double width = 0;
    int32_t layout_height = 0;
  };
  Snapshot cursor_snapshot(Host& host);

  // ---- Document and build state ----
  std::shared_ptr<zwidget_ends::PlatformRequests> requests;
  zwidget_document::HostedContainer container;
  // The declaration cache the core parses through: the shared one, else one of its own.
  std::shared_ptr<vellum::DeclarationCache> declaration_cache;
  vellum::StyleCx cx;
  std::optional<vellum::Document> document;
  // The canvas sizes (`canvas_sizes`) and the violation texts the container queued during a
  // build (`container_violations`) live in the container, behind its borrow cells:
  // `container.live_canvases` and `container.diagnostics`.
  // Refilled whole from the document's node ids (at most its elements) by every index_nodes;
  // emptied with the document.
  std::map<int64_t, vellum::ElementId> node_index;
  // The node index as the document queries read it, with the serials of the text and layout
  // stamps: the source serial (set by a fresh build, zeroed by the reset), the patch counter
  // (advanced by every in-place update that changed the document) and the document serial.
  zwidget_document::IndexState index_state;
  uint64_t index_builds = 0;
  layers::Layers layers;
  // The working sets of the layer update, kept between runs for their memory.
  layers::LayerRun layer_run;
  // The paint-order list: the render items in painting order, the index of each, and what they
  // were recorded for (valid, document serial, patch counter, layouts) under a stamp. Both are
  // refilled whole (at most the live render items) whenever their key changes.
  std::vector<vellum::layout::RenderItemId> paint_order_list;
  std::unordered_map<uint64_t, size_t> paint_order_index;
  std::array<uint64_t, 4> paint_order_key{};
  uint64_t paint_order_stamp = 0;
  std::string master_css;
  std::string html;
  bool html_stale = false;
  bool has_document = false;
  uint64_t built_state_count = 0;
  int32_t built_height = 0;
  float built_width = 0;
  bool uses_viewport_units = false;
  bool patched = false;
  uint64_t layouts = 0;
  bool template_updates = true;
  bool patched_on_layers = false;
  uint32_t generation = 0;
  uint32_t in_place_updates = 0;
  bool repaint = true;
  bool layers_dirty = true;
  // The nodes changed since the last frame, within the shadow document's node limit; every
  // frame empties it.
  std::set<int64_t> repaint_nodes;
  // The box limit of one layout: `box_limit_base` + `box_limit_per_element` × the elements of
  // the tree (100,000 + 50 per element; tests lower them to reach the limit with small pages).
  uint64_t box_limit_base = kBaseBoxLimit;
  uint64_t box_limit_per_element = kBoxesPerElement;
  std::vector<Hole> holes;  // reused by every hole update
  std::vector<vellum::HoleValue> hole_values;         // the holes as the document takes them
  std::vector<vellum::StyleHoleValue> style_values;  // reused by every restyle
  // The style context of serialisation and restyle: `animated` (the declarations running
  // animations give each node) and `edited` (the node id of the edited text field).
  zwidget_shadow::StyleContext style;
  std::set<std::string> listeners;
  zwidget_shadow::Messages outbox;
  // Scrolling from script (script_scroll.h): the offsets the script set, by node id, and the
  // calls held for the next pass. An offset goes with its node (forget_scroll, called when the
  // shadow document forgets the node); the calls are taken by the next pass.
  std::map<int64_t, ScrollOffsets> script_scrolls;
  std::vector<ScrollRequest> scroll_requests;

  // ---- Animation state ----
  zwidget_animations::Animator animator;
  bool animating = false;
  std::string keyframes_key;   // the style key of the last keyframes parse
  std::string style_key;       // the style key being built, reused
  uint64_t declared_stamp = 0;  // of the declared values the animator last planned with

  // ---- Geometry ----
  double width = 0;
  double dpr = 1;
  double content_height = 0;
  double max_height = 600;
  double min_height = kMinHeight;
  bool max_height_given = false;
  double given_max_height = 0;
  int32_t layout_height = 50;
  Reported reported;

  // ---- Render cycle and limits ----
  std::shared_ptr<zwidget_ends::Clock> clock;
  int32_t render_depth = 0;
  int32_t name_window_depth = 0;
  // One check per render pass begun and not yet finished; the work samples of the last
  // kWorkWindowSeconds only, older ones dropped as each is added.
  std::vector<PendingCheck> pending_checks;
  std::deque<WorkSample> work_samples;
  double first_work_end = -1;
  double throttle_until = 0;
  uint64_t names_total = 0;
  uint64_t name_bytes_total = 0;

  // ---- Fonts ----
  // The canvas fonts by their font text, with the handles to give back: past kMaxCachedFonts
  // the next canvas drawing releases them all first (trim_fonts).
  std::vector<uint32_t> font_handles;
  std::unordered_map<std::string, FontEntry> font_cache;

  // The events host over this core, handed to the events record of the hosted runtime.
  CoreEventsHost events_host{*this};

 private:
  // The full recount of the laid-out document's boxes into the paint-limit counts.
  void recount_boxes();
  // The stop at a paint limit that `layers.paint_limits.limit_hit` holds.
  void stop_for_paint_limit(zwidget_shadow::Document& shadow, double now);
  // The name counters of the calling thread.
  static std::pair<uint64_t, uint64_t> thread_names();
};

// What the cursor handling of the hosting glue reads of the renderer: the generation counter
// (generation − in_place_updates counts the fresh builds, by which it knows its own copy of the
// document is stale) and a snapshot of the current markup, master sheet and geometry.
class CursorSource {
 public:
  explicit CursorSource(Host& host) : host_(host) {}
  uint32_t generation() const { return host_.core.cursor_generation(); }
  // Renders a pending change first; serialises again only when the document was updated in
  // place since the last serialisation. The texts stay valid until the next pass.
  Core::Snapshot snapshot() { return host_.core.cursor_snapshot(host_); }

 private:
  Host& host_;
};

// Clamps a width the platform or the Open message gives to [0, 1048576]; NaN gives 0.
double clamp_width(double width);

}  // namespace zwidget_renderer
