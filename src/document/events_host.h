#pragma once
// EventsHost: the 32 operations through which the events code of a hosted renderer (DOM
// events, hover and touch, selection, editing overlays, image loading) reaches the renderer core
// and its layout document, in the order of the operation table. DocumentEventsHost implements
// the operations that read or feed the layout document and the hosted container through a
// BridgeView; the operations that belong to the core (its clock and width, render passes, size
// reports, animation, paint requests, the pointer, hit tests, the events queue, element
// transforms, the platform handle and pass closing) stay for the core to implement.
//
// Promises: no operation fails or blocks; a node id the index does not know, or no document,
// gives the operation's empty answer (false, none, 0, empty text or list, zero rectangle); every
// tree walk uses an explicit stack, so a document at the depth limit costs no native stack.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "document/engine.h"
#include "document/hosted_container.h"
#include "json/json.h"

namespace zwidget_document {

// The events code's shadow document, defined by that code; the bridge only passes it on.
class ShadowDocument;

using MessageList = std::vector<zwidget_json::Json>;

// Equal stamps mean unchanged text runs: the core's source serial, the document's revision, the
// core's count of in-place updates and the document's layout generation.
struct TextStamp {
  uint64_t source_serial = 0, revision = 0, patches = 0, layout_generation = 0;
  friend bool operator==(const TextStamp&, const TextStamp&) = default;
};
// The core's document serial and the document's layout generation; (0, 0) without a document.
struct LayoutStamp {
  uint64_t document_serial = 0, layout_generation = 0;
  friend bool operator==(const LayoutStamp&, const LayoutStamp&) = default;
};

// One run of rendered text, for selection and caret placement. The caret cache, the placement
// state and `kept` belong to the events code, which carries them over between equal runs.
struct TextRun {
  std::string text;
  std::unordered_map<uint32_t, float> caret_cache;
  int64_t node = 0;    // nearest ancestor-or-self node id; 0 for none
  uint64_t start = 0;  // byte offset within the runs of the same node id, in run order
  Position rect;       // document coordinates; zero without a box
  uint64_t font = 0;   // 0 for line breaks
  std::array<float, 8> placement = {1, 0, 0, 1, 0, 0, 0, 0};
  uint32_t block = 0;  // runs of one block share it
  bool selectable = false;
  bool no_box = false;
  bool kept = false;
};

// What the platform needs to place a native text editor over an element.
struct EditorGeometry {
  std::string font_family;
  Position frame;  // the content box
  Position clip;   // valid when `clipped`
  float font_size = 0;
  int32_t font_weight = 0;
  WebColor color;
  uint32_t align = 0;  // 1 center, 2 right, 0 otherwise
  uint32_t font = 0;   // platform font id; 0 when unknown
  bool italic = false;
  bool clipped = false;
};

// The platform font and the size, letter and word spacing of a font.
struct FontInfo {
  int32_t platform_font = 0;
  float size = 0, letter_spacing = 0, word_spacing = 0;
};

// The kinds of pointer input fed to the layout document.
enum class PointerKind : uint32_t { press = 0, move = 1, release = 2 };  // other values: cancel

class EventsHost {
 public:
  virtual ~EventsHost() = default;
  virtual double now_ms() = 0;                                               // 0
  virtual double width() = 0;                                                // 1
  virtual bool render_if_dirty(ShadowDocument& doc, MessageList& out) = 0;   // 2
  virtual void begin_render(ShadowDocument& doc, bool full) = 0;             // 3
  virtual void report_size(MessageList& out) = 0;                            // 4
  virtual void animate_now(ShadowDocument& doc) = 0;                         // 5
  virtual void request_paint() = 0;                                          // 6
  virtual void set_pointer(uint64_t pointer, double x, double y) = 0;        // 7
  virtual int64_t element_at_point(Position* box, double x, double y) = 0;   // 8
  virtual Position node_box(int64_t node) = 0;                               // 9
  virtual bool find_node(int64_t node) = 0;                                  // 10
  virtual std::optional<std::string> touch_action(int64_t node) = 0;         // 11
  virtual bool selectable(int64_t node) = 0;                                 // 12
  virtual bool pointer_to_document(uint32_t kind, bool keep_hover, double x, double y) = 0;  // 13
  virtual bool pointer_leave() = 0;                                          // 14
  virtual std::string cursor() = 0;                                          // 15
  virtual std::optional<EditorGeometry> editor_geometry(int64_t node, const Position& clip) = 0;
  virtual std::optional<ImageSize> image_size(std::string_view src) = 0;     // 17
  virtual bool set_image_size(uint32_t image, float width, float height) = 0;  // 18
  virtual std::pair<float, float> placement(int64_t node) = 0;              // 19
  virtual void take_events(MessageList& out) = 0;                            // 20
  virtual TextStamp text_stamp() = 0;                                        // 21
  virtual std::vector<TextRun> text_runs_of() = 0;                           // 22
  virtual double text_width(std::string_view text, uint64_t font) = 0;       // 23
  virtual std::optional<FontInfo> font_info(uint64_t font) = 0;              // 24
  virtual std::optional<Affine> element_transform(int64_t node, double time) = 0;  // 25
  virtual LayoutStamp layout_stamp() = 0;                                    // 26
  virtual bool has_selectable_text() = 0;                                    // 27
  virtual void set_platform(std::shared_ptr<PlatformRequests> platform) = 0;  // 28
  virtual void finish_pass(ShadowDocument& doc, MessageList& out) = 0;       // 29
  virtual void finish_pass_quiet(ShadowDocument& doc) = 0;                   // 30
  virtual std::vector<std::string> take_pending() = 0;                       // 31
};

// The document-side operations over the view that `bridge` answers (the core's current
// document, style context, container and index state).
class DocumentEventsHost : public EventsHost {
 public:
  virtual BridgeView bridge() = 0;

  Position node_box(int64_t node) override;
  bool find_node(int64_t node) override;
  std::optional<std::string> touch_action(int64_t node) override;
  bool selectable(int64_t node) override;
  bool pointer_to_document(uint32_t kind, bool keep_hover, double x, double y) override;
  bool pointer_leave() override;
  std::string cursor() override;
  std::optional<EditorGeometry> editor_geometry(int64_t node, const Position& clip) override;
  std::optional<ImageSize> image_size(std::string_view src) override;
  bool set_image_size(uint32_t image, float width, float height) override;
  std::pair<float, float> placement(int64_t node) override;
  TextStamp text_stamp() override;
  std::vector<TextRun> text_runs_of() override;
  double text_width(std::string_view text, uint64_t font) override;
  std::optional<FontInfo> font_info(uint64_t font) override;
  LayoutStamp layout_stamp() override;
  bool has_selectable_text() override;
  std::vector<std::string> take_pending() override;

  // Marks the :hover and :active chains of a newly built layout document as the pointer left
  // the old one's: the element under the kept point, pressed while the main button is down.
  // A document rebuilt after a listener's change thus shows the pointer state of one that was
  // patched. Whether the marks changed its styles.
  bool restore_pointer();

 private:
  // The layout document's pointer as the last press, move, release, cancel or leave left it.
  struct PointerMark {
    bool hovering = false, pressed = false;
    double x = 0, y = 0;
  };
  PointerMark pointer_mark_;
};

// The user-select rule from an element up: the first value other than auto decides (text
// selectable, none not); none by default.
bool user_select_text(const vellum::Document& doc, vellum::ElementId e);
// A float truncated toward zero to i32; NaN and values out of range give INT32_MIN (the
// answer of the x86 truncating conversion, which the platform end expects).
int32_t truncate_to_i32(float v);

}  // namespace zwidget_document
