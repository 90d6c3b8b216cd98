#pragma once
// What an updatable document keeps for in-place patches from one patch to the next: the
// switches of the fast paths (part of the style context's switches), the paint-only verdict of
// the last patch, the memo of the style-attribute selector test, the selector scope and the
// depth of open patch brackets. The patch library reads and writes these fields; a new
// document starts with the values below.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "vellum/names/string_id.h"

namespace vellum {

// The switches of the patch fast paths, in their fixed order: (field, what it enables). A
// switch only chooses between a fast path and the complete one, never a result; all start on.
#define VELLUM_PATCH_SWITCHES(X)                                                        \
  X(template_holes, "hole updates at all")                                              \
  X(structure, "the source update's re-parse and tree diff")                            \
  X(class_holes, "class holes handled element by element")                              \
  X(class_flip, "a class switch replayed from the element's flip memory")               \
  X(match_memo, "remembered selector matches reused when an element is matched again")  \
  X(background_patch, "the background-colour-only classification of a style change")   \
  X(property_patch, "in-place opacity, transform and background-color patches")         \
  X(color_regions, "nothing")                                                           \
  X(text_regions, "nothing")                                                            \
  X(inplace_text, "new text put into the existing text elements")                       \
  X(shallow_width_patch, "a width-only change restyled without the subtree")            \
  X(keep_tree, "the render tree kept instead of rebuilt")                               \
  X(paint_only, "the paint-only verdict of a patch")                                    \
  X(patch_regions, "nothing")                                                           \
  X(same_size_text, "text replaced in place at the same size counted as paint only")

struct PatchSwitches {
#define VELLUM_PATCH_SWITCH_FIELD(field, text) bool field = true;
  VELLUM_PATCH_SWITCHES(VELLUM_PATCH_SWITCH_FIELD)
#undef VELLUM_PATCH_SWITCH_FIELD
};

// One changed hole: its number in the template's hole list and its new value.
struct HoleChange {
  uint32_t hole = 0;
  std::string value;
};

// A remembered yes-or-no answer that starts unknown.
enum class Memo : uint8_t { unknown, no, yes };

// The selector scope of a document: dependency flags (-1 until computed) and the names that
// selectors test where a change reaches other elements.
struct SelectorScope {
  int32_t flags = -1;
  std::vector<StringId> class_names;
  std::vector<StringId> id_names;
  std::vector<StringId> attribute_names;
};

struct PatchState {
  // Whether some selector of the document's sheets tests the style attribute.
  Memo style_attribute_memo = Memo::unknown;
  // The last patch changed nothing that needs layout.
  bool last_patch_paint_only = false;
  // The stamp of class flip memories; advanced by source updates.
  uint64_t patch_serial = 1;
  SelectorScope scope;
  // Open patch brackets (PatchBracket); a third style-pass depth beside apply_depth and
  // refresh_depth.
  int32_t depth = 0;
  // The element table's size when the first update entry point ran after a full build (0
  // before): the update entry points refuse once the table grew far past it.
  size_t built_size = 0;
  // Counts the source updates that took the structure path.
  uint64_t style_change_counter = 0;
  // How often each fast path was taken (tests and benchmarks read them).
  struct PathCounts {
    uint64_t replay = 0, retag = 0, property_patch = 0, background_only = 0, shallow_width = 0;
    uint64_t text_in_place = 0, relink = 0, template_path = 0, structure_path = 0;
    uint64_t keyed_move = 0;
    uint64_t moving_retag = 0;  // re-matches that moved boxes and kept the render tree
  } paths;
};

}  // namespace vellum
