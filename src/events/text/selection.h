// The text selection of a widget: its two ends, the selected text for the platform, clearing it,
// and its highlight painted as translucent rectangles over the selected text. The paint walk also
// records where each run was drawn, so that later hit tests (text_runs.h) map points to text.
//
// Promises: a paint list is walked once whatever the number of runs (runs are found through the
// y-bucket index); highlight commands go directly after the text command they cover and every
// other command keeps its place; runs over kMeasuredRunBytes highlight in proportion to byte
// offsets and are never measured.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "events/text/text_runs.h"
#include "wire/values.h"

namespace zwidget_events {

// Anchor and focus of the selection: a node id and a byte offset into that node's whole text at
// each end. All zero is the cleared state; the selection is empty whenever anchor equals focus.
struct SelectionState {
  int64_t anchor_node = 0;
  uint64_t anchor_offset = 0;
  int64_t focus_node = 0;
  uint64_t focus_offset = 0;

  bool empty() const { return anchor_node == focus_node && anchor_offset == focus_offset; }
  friend bool operator==(const SelectionState&, const SelectionState&) = default;
};

// Whether the laid-out document holds selectable text, cached for one identity of the laid-out
// document (the record's document_key and has_selectable_text).
struct SelectableTextCache {
  zwidget_document::LayoutStamp key;
  bool answer = false;
};

// A selection end placed on the runs: a run index and an offset inside that run.
struct RunPoint {
  size_t run = 0;
  uint64_t offset = 0;
  friend bool operator==(const RunPoint&, const RunPoint&) = default;
};

// The theme variable whose colour the highlight takes, and the colour without it (#3390ec).
inline constexpr std::string_view kLinkColorVariable = "--zk-theme-link-color";
inline constexpr zwidget_wire::Rgba kDefaultHighlight{0x33, 0x90, 0xec, 77};
// The highlight keeps 3/10 of the link colour's alpha, halves away from zero (255 gives 77); kept
// as a fraction because 255 × 0.3 in binary floating point falls just under 76.5.
inline constexpr int kHighlightAlphaTenths = 3;

// Places (node, offset) on the runs: the first run of the node holding the offset strictly
// inside, else the last one ending exactly at it; nothing when no run of the node covers it.
std::optional<RunPoint> place_selection_end(const std::vector<TextRun>& runs, int64_t node,
                                            uint64_t offset);

// The selected text: runs joined by a space where one block wraps onto a new line and by a line
// feed between blocks; empty when the selection is empty or an end cannot be placed.
std::string selected_text(TextRunCache& runs, const SelectionState& selection, EventsHost& host);
bool has_selection(TextRunCache& runs, const SelectionState& selection, EventsHost& host);

// Clears the selection and the selecting pointer; true (and a repaint asked) when a non-empty
// selection was cleared.
bool clear_selection(SelectionState& selection, int32_t& selecting_pointer, EventsHost& host);

// Whether the laid-out document holds selectable text, asked once per document identity.
bool selectable_text(SelectableTextCache& cache, EventsHost& host);

// The start of every paint: brings the runs up to date and forgets where they were painted.
void paint_begins(SelectableTextCache& selectable, TextRunCache& runs, EventsHost& host);

// The highlight colour: the link colour of the theme at 30 % of its alpha, else #3390ec at 77.
zwidget_wire::Rgba highlight_color(const std::vector<std::pair<std::string, std::string>>& root_vars);

// Pairs the text commands of a paint list (of the document, `layer` 0, or of a layer) with the
// runs, recording the matrix each run is drawn under, and with `highlight` inserts the selection's
// highlight rectangles.
void paint_selection(SelectableTextCache& selectable, TextRunCache& runs,
                     const SelectionState& selection, EventsHost& host,
                     const std::vector<std::pair<std::string, std::string>>& root_vars,
                     std::vector<zwidget_wire::PaintCommand>& paint, int64_t layer, bool highlight);

// A JSON array text with one entry per selectable run: [block, x, y, width, height, baseline,
// platform font, letter spacing, word spacing, text, matrix].
std::string selectable_text_json(TextRunCache& runs, EventsHost& host);

}  // namespace zwidget_events
