#pragma once
// The renderer's copy of one hosted widget's DOM. The widget's script never touches the layout
// engine: it sends batches of DOM operations, which this document applies to a small tree of its
// own within fixed limits. The renderer serialises the tree to HTML for the layout engine; every
// element carries its script node id as `data-zwid`, which links layout elements back to nodes.
//
// Nodes live in one table addressed by 32-bit slots with a stack of free slots. Slots 0, 1 and 2
// always hold html, head and body. Script names nodes by 64-bit ids, found through `ids`
// (created nodes) and `adopted` (ids given to the roots). One document per hosted renderer, used
// on its host thread only.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "canvas/canvas.h"
#include "json/json.h"
#include "shadow/document_host.h"

namespace zwidget_shadow {

// (name, value) pairs in order. In a declaration list an important value ends in " !important".
using NameValues = std::vector<std::pair<std::string, std::string>>;

enum class NodeKind : uint8_t { Element = 0, Text = 1, Comment = 2 };

struct Node {
  std::string tag;      // lower case; empty for text and comment nodes
  NameValues attrs;     // as the script named them, in insertion order; never "style"
  NameValues styles;    // inline declarations
  std::string data;     // text or comment data, a style element's CSS, a textarea's value
  std::vector<uint32_t> children;
  std::optional<uint32_t> parent;
  int64_t id = 0;       // 0 for a root that was never adopted
  bool svg = false;
  NodeKind kind = NodeKind::Element;

  bool is_element() const { return kind == NodeKind::Element; }
};

struct AttributeChange {
  uint32_t slot = 0;
  std::set<std::string> names;
};

// What the renderer core hands to serialisation: the declarations that running animations give
// each node id, and the id of the text field the editor overlay draws (0 when none).
struct StyleContext {
  std::map<int64_t, NameValues> animated;
  int64_t edited = 0;
};

// The operations of a DOM operation batch, by their "op" text: creation (element, text,
// comment), attributes, data, properties, element calls, style text and declarations, moving and
// removing, canvas drawing. The dispatch names them through this table.
inline constexpr std::string_view kOpNames[] = {
    "el", "text", "comment", "attr", "rattr", "data", "prop", "call", "css", "style", "ins", "rm",
    "canvas",
};

// The document's limits.
inline constexpr uint32_t kHtmlSlot = 0;
inline constexpr uint32_t kHeadSlot = 1;
inline constexpr uint32_t kBodySlot = 2;
inline constexpr size_t kMaxOpsPerBatch = 200'000;
inline constexpr size_t kMaxNodes = 50'000;
inline constexpr size_t kMaxAttributes = 4'096;
inline constexpr size_t kMaxDeclarations = 4'096;
inline constexpr uint64_t kMaxTextBytes = 4'194'304;
inline constexpr uint64_t kMaxTextRuns = 100'000;
inline constexpr uint64_t kMaxStyleRules = 16'384;
inline constexpr size_t kMaxTreeDepth = 1'025;
inline constexpr size_t kMaxCanvases = 64;
inline constexpr uint64_t kOpTextEstimateLimit = 67'108'864;
inline constexpr uint64_t kOpTextRecountLimit = 50'331'648;
inline constexpr uint64_t kOpTextOneOpLimit = 16'777'216;
inline constexpr int kMaxSerialisedDepth = 128;

// A node id read from JSON: a number strictly between -2147483649 and 2147483648, truncated
// toward zero; anything else is 0, which names no node.
int64_t read_node_id(const zwidget_json::Json& value);

// The text measure behind the text limit: bytes of value 0xE0 or more plus the changes between
// space (32 or below) and other bytes, the first byte counting as one.
uint64_t text_runs(std::string_view text);

class Document {
 public:
  // A document with the three roots, light or dark, with its surface variables and the theme of
  // its colour scheme applied.
  explicit Document(bool dark);

  // The live node at a slot the document handed out; anything else is a programming error.
  const Node& get(uint32_t slot) const;
  Node& get_mut(uint32_t slot);
  // The slot of a node id: created nodes first, then adopted roots.
  std::optional<uint32_t> node(int64_t id) const;
  // Whether the node's chain of parents reaches html.
  bool attached(std::optional<uint32_t> slot) const;
  // The canvas state of a canvas element.
  const zwidget_canvas::Canvas* canvas(int64_t id) const;
  // Stops the document for good at a limit: the reason joins `violations` and, unless already
  // frozen, the document freezes fatally with `detail` on its badge.
  void stop(std::string_view reason, std::string_view detail, DocumentHost& host);
  void trim_canvases();

  // DOM operations.
  // Applies a batch unless the document is limited or stopped; a batch of more than 200,000
  // operations is refused whole with a violation.
  void receive_ops(const zwidget_json::Json& ops, DocumentHost& host, Messages& out);
  // Applies a batch in order, a canvas drawn by another canvas of the batch brought up to date
  // first.
  void apply_ops(const zwidget_json::Json& ops, DocumentHost& host, Messages& out);
  void apply_op(const zwidget_json::Json& op, DocumentHost& host, Messages& out);

  // Attributes, styles, theme and safe areas. Each apply answers whether the variables changed.
  void write_style(uint32_t slot, const StyleContext& context, std::string& out) const;
  bool apply_theme(const zwidget_json::Json& theme);
  bool receive_theme(const zwidget_json::Json& theme);
  bool set_dark(bool dark);
  bool apply_surface(bool profile, const zwidget_json::Json& viewport_height);
  bool apply_safe_area(const zwidget_json::Json& inset);
  bool apply_device_safe_area(const zwidget_json::Json& inset);
  std::string rewrite_color_scheme(std::string_view css) const;
  void note_attribute(uint32_t slot, std::string_view name);
  void note_text_change(std::optional<uint32_t> parent, uint32_t child);

  // Serialisation and freezing.
  // The HTML text of the document, valid until the next call.
  const std::string& serialize(const StyleContext& context);
  void freeze(std::string_view text, bool fatal, DocumentHost& host);

  // Fields, read directly by the renderer core, the events code and the canvas host.
  std::vector<std::optional<Node>> nodes;
  std::vector<uint32_t> free_slots;
  std::vector<int64_t> new_images;
  NameValues theme_vars;
  NameValues surface_vars;
  NameValues root_vars;
  std::string frozen_text;
  std::vector<std::string> violations;
  std::map<int64_t, AttributeChange> attribute_changes;
  std::map<int64_t, uint32_t> text_changes;
  bool patchable = true;
  zwidget_json::Json content_safe_area;
  zwidget_json::Json device_safe_area;
  std::unordered_map<int64_t, uint32_t> ids;
  std::unordered_map<int64_t, uint32_t> adopted;
  std::map<int64_t, zwidget_canvas::Canvas> canvases;
  uint64_t op_text = 0;
  uint64_t text_bytes = 0;
  uint64_t text_runs = 0;
  uint64_t style_rules = 0;
  double viewport_height = 0;
  bool dirty = false;
  bool dark = false;
  bool theme_received = false;
  bool profile_surface = false;
  bool frozen = false;
  bool fatal = false;
  bool stopped = false;
  bool limited = false;
  bool render_pending = false;

 private:
  friend class OpApplier;

  uint32_t create_node(Node node);
  void detach(uint32_t slot);
  void remove_subtree(uint32_t slot, DocumentHost& host);
  // The text limit check: stores the new totals and answers true, or answers false.
  bool check_text_limit(std::string_view old_text, std::string_view new_text);
  // Counts an operation's text; false when that stopped the document.
  bool count_op_text(uint64_t bytes, DocumentHost& host);
  uint64_t recount_op_text() const;
  void rebuild_surface_vars_and_compare(bool& changed);
  bool replace_vars(NameValues& vars, NameValues next);
  void serialize_node(uint32_t slot, int depth, const StyleContext& context,
                      std::string& out) const;
  void write_style_text(std::string_view css, std::string& out) const;

  // Reused between renders so a render allocates no new buffers.
  std::string html_;
  std::string head_scratch_;
  std::string body_scratch_;
};

}  // namespace zwidget_shadow
