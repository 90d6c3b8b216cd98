#pragma once
// The patch bracket: every caller of the patch driver holds one for the driver's run. It is a
// style pass on the document's patch depth, so matching inside a patch is charged to the
// selector step budget and the per-pass caches (the step counter, the counter lookups) reset
// only when the outermost of all style and patch passes begins and ends.

#include "vellum/document/style_pass.h"

namespace vellum::patch {

class PatchBracket {
 public:
  explicit PatchBracket(Document& doc) : pass_(doc, doc.patch_state.depth) {}
  PatchBracket(const PatchBracket&) = delete;
  PatchBracket& operator=(const PatchBracket&) = delete;

 private:
  StylePass pass_;
};

}  // namespace vellum::patch
