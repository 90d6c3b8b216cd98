// The text field being edited. Fields are edited by the platform, not by the renderer: while a
// field is edited the shadow document draws it without its own text, and the editor record
// describes the field (frame, clip, font, colour, text, selection and limits) so that a platform
// editor can be laid exactly over it. `generation` names one state of that description; an edit
// naming an older one is ignored.
//
// The events that go with editing ("focus", "focusin", "blur", "focusout", "change", "input")
// and the render and flush steps belong to the rest of the events code, reached through
// `EditingEvents`.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "document/events_host.h"
#include "shadow/document.h"
#include "shadow/document_host.h"
#include "wire/values.h"

namespace zwidget_events {

using zwidget_shadow::Messages;

// An input of one of these types (or of no type) is an editable field.
inline constexpr std::string_view kEditableInputTypes[] = {"",    "text",   "url",   "tel",
                                                           "email", "search", "number"};
// How far above a node its field may be: the node and this many ancestors.
inline constexpr int kEditableAncestors = 5;

struct Editor {
  std::string font_family;
  std::string text;
  std::string placeholder;
  std::string input_type;
  int64_t node = 0;  // 0 while nothing is edited
  uint64_t generation = 0;
  zwidget_document::Position frame;
  zwidget_document::Position clip;
  int32_t font = 0;  // platform font id
  float font_size = 16;
  uint32_t font_weight = 400;
  zwidget_wire::Rgba color{0, 0, 0, 255};
  int32_t align = 0;  // 1 center, 2 right, 0 otherwise
  int32_t max_length = -1;
  int32_t selection_start = -1;
  int32_t selection_end = -1;
  bool multiline = false;
  bool has_clip = false;
  bool italic = false;
  bool read_only = false;
};

// The editor with its generation counter and the field's value when editing began (the record's
// editor, edit_counter and focus_value). `editor.generation` equals `edit_counter` right after
// every change of the editor, except after `edit`, which keeps the generation the platform sent.
struct EditingState {
  Editor editor;
  std::string focus_value;
  uint64_t edit_counter = 0;

  // A new state of the editor: the counter moves on and names it.
  void next_generation() { editor.generation = ++edit_counter; }
  // Every field back to its default, then a new generation.
  void reset();
};

// What editing needs of the rest of the events code.
class EditingEvents {
 public:
  virtual ~EditingEvents() = default;
  // A target event with the element's value; `input_type` empty for none.
  virtual void fire_input_event(zwidget_shadow::Document& document, std::string_view type,
                                int64_t node, Messages& out, std::string_view input_type) = 0;
  // The catch-up render with the edited node told to the core (flag 1).
  virtual void force_render(zwidget_shadow::Document& document, Messages& out) = 0;
  // The resize observations, the core's queued messages and the violations.
  virtual void flush_pending(zwidget_shadow::Document& document, Messages& out) = 0;
  // The document froze, or was limited, during an edit.
  virtual void on_frozen() = 0;
  virtual void drop_moves() = 0;
};

// The shadow document's host while an edit is applied: it only hears value_set.
class EditOp final : public zwidget_shadow::DocumentHost {
 public:
  explicit EditOp(EditingState& state) : state_(state) {}
  void value_set(int64_t id, std::string_view text) override;

 private:
  EditingState& state_;
};

// The script set a node's value: an edited field shows the new text with no selection.
void editor_value_set(EditingState& state, int64_t node, std::string_view text);

// The editable field at or at most kEditableAncestors above a node, or 0.
int64_t editable_target(const zwidget_shadow::Document& document, int64_t node);
// The value of a form element: a textarea's text, else its first "value" attribute.
std::string value_of(const zwidget_shadow::Document& document, uint32_t slot);

void begin_editing(EditingState& state, zwidget_shadow::Document& document,
                   zwidget_document::EventsHost& host, EditingEvents& events, int64_t node,
                   Messages& out);
void stop_editing(EditingState& state, zwidget_shadow::Document& document, EditingEvents& events,
                  Messages& out);
// Keeps the editor in step with the layout; run by every render pass.
void refresh_editor(EditingState& state, zwidget_shadow::Document& document,
                    zwidget_document::EventsHost& host);
Messages end_editing(EditingState& state, zwidget_shadow::Document& document,
                     zwidget_document::EventsHost& host, EditingEvents& events);
// Text edited by the platform for the editor state `generation`. Counts as input
// (`last_activation`, in seconds) even when it is refused.
Messages edit(EditingState& state, zwidget_shadow::Document& document,
              zwidget_document::EventsHost& host, EditingEvents& events, double& last_activation,
              uint64_t generation, std::string_view text, std::string_view input_type);

// The editor as compact JSON text, "null" while nothing is edited.
std::string editor_json(const Editor& editor);

}  // namespace zwidget_events
