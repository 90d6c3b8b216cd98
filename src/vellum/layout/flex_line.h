#pragma once
// The records of flex layout: one FlexItem per flex item, grouped into the FlexLines of a flex
// container. A flex box keeps the lines of its last layout (items in placement order with their
// final main sizes, each line with its cross position and baselines); while a line exists each
// of its items holds one reference on its box, so baselines can be read between layouts.

#include <cstdint>
#include <optional>
#include <vector>

#include "vellum/layout/render_item_id.h"

namespace vellum::layout {

// Where a line's baseline is measured from: its cross start (Top) or its cross end (Bottom).
enum class BaselineKind : uint8_t { None, Top, Bottom };

struct FlexBaseline {
  float value = 0;
  BaselineKind kind = BaselineKind::None;
};

// The states of the flexible-length loop.
enum class FlexClamp : uint8_t { None, Inflexible, MinViolation, MaxViolation };

// Bit of FlexItem::align that asks for the last baseline.
inline constexpr uint32_t kLastBaselineFlag = 0x200;

struct FlexItem {
  RenderItemId item;
  float base_size = 0;  // flex base size as an outer size
  float min_size = 0;   // outer minimum main size
  float main_size = 0;  // hypothetical, then target main size
  // What the container asks for the item when it is sized to its content: its outer
  // max-content contribution, on the main axis in a row and the cross axis in a column.
  float contribution = 0;
  // Its outer min-content contribution on the same axis.
  float min_contribution = 0;
  // A row item's outer max-content contribution on a line of its own: held to its limits but
  // not to its flex base size (a wrapping container is at least as wide as the widest).
  float alone_contribution = 0;
  int32_t grow = 0;     // flex-grow × 1000
  int32_t shrink = 0;   // flex-shrink × 1000
  float scaled_shrink = 0;
  int32_t order = 0;
  int32_t src_order = 0;
  uint32_t align = 0;  // align-self, or the container's align-items for auto
  std::optional<float> max_size;
  std::optional<float> auto_margin_main_start;
  std::optional<float> auto_margin_main_end;
  FlexClamp clamp = FlexClamp::None;
  bool is_row = true;
  // The container is single-line (nowrap): a stretched item is as wide or tall as the line,
  // which is as the container, before the line is measured.
  bool single_line = false;
  bool frozen = false;
  // A column item's main size is no base for its children's percentages.
  bool indefinite_main = false;
  bool auto_margin_cross_start = false;
  bool auto_margin_cross_end = false;
  // Set when measuring the line only sized the item (Layout::size_box): placement lays it out
  // in its line context, sized_width wide (and sized_height tall in a column), unless it is
  // stretched and laid out anew anyway.
  bool render_pending = false;
  float sized_width = 0, sized_height = 0;
  // A column item whose height after flexing is a definite base for its children's
  // percentages: its container's height is definite, or its own flex basis is.
  bool definite_main = true;
  // Whether a column item laid out at its flexed height gives its children's percentages no
  // base: either reading above says so.
  bool main_size_indefinite() const { return indefinite_main || !definite_main; }
  // The definite height a row item's content is measured at (its stretched height, when its
  // content reads it); none for others.
  std::optional<float> measure_height;
  // How far a relative offset moved the item down after placement.
  float relative_dy = 0;
};

// Whether an align-self value stretches an item (auto, normal, stretch, self-start, self-end
// and any other code: every value that placement does not handle by position alone).
bool flex_align_stretches(uint32_t align);

// Items of a column aligned by their border boxes' left edges: how far their margin boxes reach
// before (left of) and after that edge.
struct FlexBaselineGroup {
  float before = 0;
  float after = 0;
  bool any = false;
};

struct FlexLine {
  std::vector<FlexItem> items;
  FlexBaseline first_baseline, last_baseline;
  float cross_start = 0;
  float main_size = 0;
  float cross_size = 0;
  float base_size = 0;
  uint32_t auto_margin_start_count = 0;
  uint32_t auto_margin_end_count = 0;
  float main_gap = 0;
  // A column's items that the first or the last baseline aligns, by their border boxes' left
  // edges.
  FlexBaselineGroup first_group, last_group;
  bool reverse_main = false;
  bool reverse_cross = false;
  // The container wraps (flex-wrap is not nowrap): its lines take the cross size of their
  // items and align-content places them, even when there is only one.
  bool multi_line = false;
};

}  // namespace vellum::layout
