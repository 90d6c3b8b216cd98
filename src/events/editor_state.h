#pragma once
// The text-field and selection state that the events record keeps for the edited field and the
// text selection. Editing and selection fill it; element calls and the script's value writes
// read and adjust it.

#include <array>
#include <cstdint>
#include <string>

namespace zwidget_events {

// The text field being edited; `node` 0 when nothing is edited. Default-constructed it is the
// reset state used at creation and whenever editing ends.
struct Editor {
  std::string font_family;
  std::string text;
  std::string placeholder;
  std::string input_type;
  int64_t node = 0;
  uint64_t generation = 0;
  std::array<float, 4> frame = {0, 0, 0, 0};  // x, y, width, height
  std::array<float, 4> clip = {0, 0, 0, 0};
  int32_t font = 0;
  float font_size = 16;
  uint32_t font_weight = 400;
  std::array<uint8_t, 4> color = {0, 0, 0, 255};  // red, green, blue, alpha
  int32_t align = 0;
  int32_t max_length = -1;
  int32_t selection_start = -1;
  int32_t selection_end = -1;
  bool multiline = false;
  bool has_clip = false;
  bool italic = false;
  bool read_only = false;
};

// The two ends of the text selection: a node id and a byte offset in its text each. All zero
// means no selection; equal ends are an empty selection.
struct SelectionState {
  int64_t anchor_node = 0;
  uint64_t anchor_offset = 0;
  int64_t focus_node = 0;
  uint64_t focus_offset = 0;

  bool collapsed() const { return anchor_node == focus_node && anchor_offset == focus_offset; }
};

}  // namespace zwidget_events
