// Element calls: the element methods a widget's script sends in a "call" operation that the
// events code answers (selection ranges of the edited field, pointer capture, size
// observation), and the end of a node's observation when it leaves the document.

#include <cmath>

#include "events/events.h"

namespace zwidget_events {

namespace {

// args[i] as a 32-bit integer: clamped, truncated toward zero; none for a missing element,
// a non-number, NaN or an infinity.
std::optional<int32_t> int_argument(const Json& args, size_t i) {
  const Json& value = args.at(i);
  if (!value.is_number()) return std::nullopt;
  const double d = value.as_number();
  if (!std::isfinite(d)) return std::nullopt;
  if (d <= -2147483648.0) return INT32_MIN;
  if (d >= 2147483647.0) return INT32_MAX;
  return static_cast<int32_t>(d);
}

int32_t clamp_to(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

// The length of UTF-8 text in UTF-16 code units: continuation bytes count 0, the lead byte of a
// four-byte sequence 2, every other byte 1.
int32_t utf16_length(std::string_view text) {
  int64_t length = 0;
  for (unsigned char c : text) {
    if (c >= 0x80 && c <= 0xBF) continue;
    length += c >= 0xF0 && c <= 0xF7 ? 2 : 1;
  }
  return length > INT32_MAX ? INT32_MAX : static_cast<int32_t>(length);
}

bool Events::focus_window_open(EventsHost& host) const {
  return host.now_ms() / 1000 - last_activation < kFocusWindowSeconds;
}

void Events::call(ShadowDoc& doc, EventsHost& host, int64_t node, std::string_view method,
                  const Json& args, Messages& out) {
  Editor& editor = editing.editor;
  if (method == "focus") {
    // Only within a second of the last input, and only on a field itself.
    if (focus_window_open(host) && editable_target(doc, node) == node)
      begin_editing(doc, host, node, out);
  } else if (method == "blur") {
    if (node != 0 && node == editor.node) stop_editing(doc, host, out);
  } else if (method == "select" || method == "setSelectionRange") {
    // Only the edited field has a selection range.
    if (node == 0 || node != editor.node) return;
    const int32_t length = utf16_length(editor.text);
    int32_t start = 0;
    int32_t end = length;
    if (method == "setSelectionRange") {
      start = clamp_to(int_argument(args, 0).value_or(0), 0, length);
      end = clamp_to(int_argument(args, 1).value_or(start), start, length);
    }
    editor.selection_start = start;
    editor.selection_end = end;
    editing.next_generation();
  } else if (method == "setPointerCapture" || method == "releasePointerCapture") {
    const int64_t id = int_argument(args, 0).value_or(0);
    const bool capture = method == "setPointerCapture";
    for (auto& [platform_id, pointer] : pointers) {
      if (script_pointer_id_of(pointer) != id) continue;
      if (capture && host.find_node(node)) {
        set_capture(doc, host, pointer, node, out);
      } else if (pointer.capture == node) {
        set_capture(doc, host, pointer, 0, out);
      }
    }
  } else if (method == "observeResize") {
    // Only nodes of the document: their removal ends the observation, so the map stays bounded.
    if (doc.node(node)) observed.emplace(node, std::pair<float, float>(-1, -1));
  } else if (method == "unobserveResize") {
    observed.erase(node);
  }
}

}  // namespace zwidget_events
