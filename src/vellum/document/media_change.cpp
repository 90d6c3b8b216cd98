// A change of the media features: the lists re-evaluated, and when one flipped the document
// restyled and its render tree rebuilt.
#include "vellum/document/document.h"

namespace vellum {

bool Document::media_changed(StyleCx& cx) {
  bump_generation();
  media = cx.container.get_media_features();
  const bool changed = update_media_lists(cx.env(), media);
  if (!root || !changed) return false;
  // Rules that came into force or left it apply again from their records.
  refresh_styles(cx, *root);
  compute_styles(cx, *root, true);
  if (DocumentHook rebuild = layout_hooks().rebuild_for_media) rebuild(*this, cx);
  render_tree_rebuilt();
  return true;
}

}  // namespace vellum
