#include "events/text/editing.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "css/text.h"
#include "cstd/cstd.h"
#include "json/json.h"

namespace zwidget_events {
namespace {

using zwidget_json::Json;
using zwidget_shadow::Document;
using zwidget_shadow::Node;

const std::string* first_attr(const Node& n, std::string_view name) {
  for (const auto& [key, value] : n.attrs)
    if (key == name) return &value;
  return nullptr;
}

const std::string* last_attr(const Node& n, std::string_view name) {
  const std::string* found = nullptr;
  for (const auto& [key, value] : n.attrs)
    if (key == name) found = &value;
  return found;
}

bool is_field_tag(const Node& n) { return n.tag == "input" || n.tag == "textarea"; }

std::string input_type_of(std::string_view value) {
  return zwidget_css::trim(zwidget_css::lower(value));
}

// C atoi of the text up to its first zero byte, held in i32; negative values mean no limit.
int32_t max_length_of(std::string_view value) {
  const int64_t n = zwidget_cstd::atoi(value.substr(0, value.find('\0')));
  if (n < 0) return -1;
  return static_cast<int32_t>(std::min<int64_t>(n, std::numeric_limits<int32_t>::max()));
}

// The document must render the field again: with or without its own text under the editor.
void redraw_field(Document& document, uint32_t slot) {
  document.patchable = false;
  document.note_attribute(slot, "style");
  document.dirty = true;
  document.render_pending = true;
}

// Takes the geometry the layout gives; `with_color` only when editing begins (the field's own
// text is transparent afterwards).
void take_geometry(Editor& e, const zwidget_document::EditorGeometry& g, bool with_color) {
  e.font_family = g.font_family;
  e.frame = g.frame;
  e.clip = g.clip;
  e.font_size = g.font_size;
  e.font_weight = static_cast<uint32_t>(std::max(g.font_weight, 0));
  if (with_color) e.color = {g.color.red, g.color.green, g.color.blue, g.color.alpha};
  e.align = static_cast<int32_t>(g.align);
  e.font = static_cast<int32_t>(g.font);
  e.italic = g.italic;
  e.has_clip = g.clipped;
}

bool differs(const zwidget_document::Position& a, const zwidget_document::Position& b) {
  return !(a == b);  // NaN never equals
}

Json rect_json(const zwidget_document::Position& p) {
  Json a = Json::array(4);
  for (float v : {p.x, p.y, p.width, p.height}) a.push(static_cast<double>(v));
  return a;
}

}  // namespace

void EditingState::reset() {
  editor = Editor{};
  next_generation();
}

void EditOp::value_set(int64_t id, std::string_view text) { editor_value_set(state_, id, text); }

void editor_value_set(EditingState& state, int64_t node, std::string_view text) {
  // 1. Only the edited field, and only a text it does not show already.
  if (node != state.editor.node || text == state.editor.text) return;
  // 2. The new text, with no selection.
  state.editor.text = std::string(text);
  state.editor.selection_start = state.editor.selection_end = -1;
  // 3. A new state of the editor.
  state.next_generation();
}

int64_t editable_target(const Document& document, int64_t node) {
  std::optional<uint32_t> slot = document.node(node);
  for (int step = 0; slot && step <= kEditableAncestors; ++step) {
    const Node& n = document.get(*slot);
    if (n.is_element() && !n.svg && is_field_tag(n)) {
      // 1. A disabled field is not edited.
      if (first_attr(n, "disabled")) return 0;
      // 2. An input only of a text type.
      if (n.tag == "input") {
        const std::string* type = last_attr(n, "type");
        const std::string kind = type ? input_type_of(*type) : std::string();
        if (std::find(std::begin(kEditableInputTypes), std::end(kEditableInputTypes), kind) ==
            std::end(kEditableInputTypes))
          return 0;
      }
      // 3. Only a field in the document.
      return document.attached(slot) ? n.id : 0;
    }
    slot = n.parent;
  }
  return 0;
}

std::string value_of(const Document& document, uint32_t slot) {
  const Node& n = document.get(slot);
  if (n.tag == "textarea") return n.data;
  const std::string* value = first_attr(n, "value");
  return value ? *value : std::string();
}

void begin_editing(EditingState& state, Document& document, zwidget_document::EventsHost& host,
                   EditingEvents& events, int64_t node, Messages& out) {
  // 1. A frozen document edits nothing.
  if (document.frozen) return;
  // 2. The field already edited only gets a new generation.
  Editor& e = state.editor;
  if (node == e.node) {
    state.next_generation();
    return;
  }
  // 3. Another field stops first; a node that is gone starts nothing.
  if (e.node != 0) stop_editing(state, document, events, out);
  const std::optional<uint32_t> slot = document.node(node);
  if (!slot) return;
  // 4. A fresh editor for the node, in a new generation.
  e = Editor{};
  e.node = node;
  state.next_generation();
  // 5. Its kind and its value.
  const Node& n = document.get(*slot);
  e.multiline = n.tag == "textarea";
  e.text = value_of(document, *slot);
  state.focus_value = e.text;
  // 6. Its attributes, in order.
  for (const auto& [name, value] : n.attrs) {
    if (name == "type" && !e.multiline) e.input_type = input_type_of(value);
    else if (name == "readonly") e.read_only = true;
    else if (name == "maxlength") e.max_length = max_length_of(value);
    else if (name == "placeholder") e.placeholder = value;
  }
  // 7. An input without a type is a text input.
  if (!e.multiline && e.input_type.empty()) e.input_type = "text";
  // 8. Where and how the layout draws it.
  if (const auto g = host.editor_geometry(node, e.clip)) take_geometry(e, *g, true);
  // 9. The next render draws the field without its text.
  redraw_field(document, *slot);
  // 10. The focus events.
  events.fire_input_event(document, "focus", node, out, {});
  events.fire_input_event(document, "focusin", node, out, {});
}

void stop_editing(EditingState& state, Document& document, EditingEvents& events, Messages& out) {
  if (state.editor.node == 0) return;
  // 1. The editor empties.
  const int64_t node = state.editor.node;
  state.reset();
  // 2. A field still there is drawn with its text again, and hears that it lost the focus.
  const std::optional<uint32_t> slot = document.node(node);
  if (!slot) return;
  redraw_field(document, *slot);
  if (value_of(document, *slot) != state.focus_value)
    events.fire_input_event(document, "change", node, out, {});
  events.fire_input_event(document, "blur", node, out, {});
  events.fire_input_event(document, "focusout", node, out, {});
}

void refresh_editor(EditingState& state, Document& document, zwidget_document::EventsHost& host) {
  Editor& e = state.editor;
  if (e.node == 0) return;
  const std::optional<uint32_t> slot = document.node(e.node);
  // 2. A field gone or detached ends editing without events.
  if (!slot || !document.attached(slot)) {
    state.reset();
    return;
  }
  // 1. The geometry follows the layout; the colour stays the one editing began with.
  const auto g = host.editor_geometry(e.node, e.clip);
  if (!g) return;
  const Editor before = e;
  take_geometry(e, *g, false);
  const bool changed = differs(e.frame, before.frame) || e.has_clip != before.has_clip ||
                       differs(e.clip, before.clip) || e.font != before.font ||
                       !(e.font_size == before.font_size) || e.align != before.align;
  if (changed) state.next_generation();
}

Messages end_editing(EditingState& state, Document& document, zwidget_document::EventsHost& host,
                     EditingEvents& events) {
  Messages out;
  stop_editing(state, document, events, out);
  if (document.render_pending) {
    events.force_render(document, out);
    host.report_size(out);
  }
  events.flush_pending(document, out);
  return out;
}

Messages edit(EditingState& state, Document& document, zwidget_document::EventsHost& host,
              EditingEvents& events, double& last_activation, uint64_t generation,
              std::string_view text, std::string_view input_type) {
  Messages out;
  // 1. An edit counts as input.
  last_activation = host.now_ms() / 1000;
  // 2. Only the current state of a field that is still there.
  Editor& e = state.editor;
  if (document.frozen || e.node == 0 || generation != e.generation || !document.node(e.node))
    return out;
  const int64_t node = e.node;
  // 3. The editor shows the text, with no selection.
  e.text = std::string(text);
  e.selection_start = e.selection_end = -1;
  // 4. The field's value, set as the script would.
  document.dirty = false;
  const bool was_frozen = document.frozen, was_limited = document.limited;
  Json op = Json::object(4);
  op.set("op", "prop");
  op.set("id", node);
  op.set("name", "value");
  op.set("value", text);
  EditOp edit_host(state);
  document.apply_op(op, edit_host, out);
  if (document.frozen && !was_frozen) events.on_frozen();
  if (document.limited && !was_limited) events.drop_moves();
  // 5. The platform's generation stands.
  e.generation = generation;
  // 6. A changed document renders now.
  if (document.dirty) {
    events.force_render(document, out);
    host.report_size(out);
  }
  // 7. The input event, then what is pending.
  events.fire_input_event(document, "input", node, out, input_type);
  events.flush_pending(document, out);
  return out;
}

std::string editor_json(const Editor& e) {
  if (e.node == 0) return "null";
  Json o = Json::object(20);
  o.set("id", e.node);
  o.set("generation", static_cast<double>(e.generation));
  o.set("multiline", e.multiline);
  o.set("frame", rect_json(e.frame));
  if (e.has_clip) o.set("clip", rect_json(e.clip));
  o.set("font", e.font);
  o.set("fontFamily", e.font_family);
  o.set("fontSize", static_cast<double>(e.font_size));
  o.set("fontWeight", e.font_weight);
  const uint32_t color = static_cast<uint32_t>(e.color.a) << 24 | static_cast<uint32_t>(e.color.r) << 16 |
                         static_cast<uint32_t>(e.color.g) << 8 | e.color.b;
  o.set("italic", e.italic);
  o.set("color", color);
  o.set("align", e.align);
  o.set("text", e.text);
  o.set("placeholder", e.placeholder);
  o.set("inputType", e.input_type);
  o.set("maxLength", e.max_length);
  o.set("readOnly", e.read_only);
  o.set("selectionStart", e.selection_start);
  o.set("selectionEnd", e.selection_end);
  return o.dump();
}

}  // namespace zwidget_events
