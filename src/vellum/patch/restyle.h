#pragma once
// The restyle after a patch: the elements a patch changed get new computed styles, each subtree
// once from its topmost changed element, with three in-place updates that keep the rest of an
// element's computed style (a few patched properties, the background colour alone) and a shallow
// restyle for width-only changes. The layout's positioned-box stamp is carried over when no box
// moved between positioning roles, and the render tree is kept when the patch left its shape.
//
// Renderer thread only; the document is borrowed for the call and nothing locks.

#include <map>
#include <optional>
#include <set>
#include <vector>

#include "vellum/document/document.h"
#include "vellum/patch/style_change.h"

namespace vellum::patch {

// What a patch changed, for restyle_after_patch.
struct RestyleInputs {
  std::vector<ElementId> restyled;   // elements whose style attribute (or tag) changed
  std::vector<ElementId> created;    // elements the patch made
  std::vector<ElementId> retexted;   // text elements whose text changed
  bool keep_tree = false;            // the render tree's shape is intact
  // Elements whose only change is their background colour.
  const std::set<ElementId>* background_elements = nullptr;
  // In-place property patches by element.
  const std::map<ElementId, PropertyPatch>* property_patches = nullptr;
  // Elements restyled without their subtree.
  std::set<ElementId> shallow_elements;
};

// Restyles what the inputs name, then keeps or rebuilds the render tree.
void restyle_after_patch(Document& doc, StyleCx& cx, const RestyleInputs& inputs);

// Replaces the listed properties (opacity, transform, background-color) in the element's block
// by the declarations of `text` and recomputes those computed values alone. True when the
// element's style is current afterwards (patched, or restyled in full where the patch changed
// whether it forms a layer); false, nothing changed, when the caller must restyle it in full.
bool patch_inline_properties(Document& doc, StyleCx& cx, ElementId id,
                             const std::vector<StringId>& properties, std::string_view text);

// Reads the element's style attribute again over its base block and recomputes its background
// colour alone.
void compute_background_style(Document& doc, StyleCx& cx, ElementId id);

// Undoes in-place updates: the element's block becomes its base copy (the block of its last
// full cascade before the style attribute) and the copy is no longer held.
void restore_base_style(Document& doc, ElementId id);

}  // namespace vellum::patch
