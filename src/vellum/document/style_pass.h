#pragma once
// A pass of style application: raises one of the document's depth counters (apply_depth,
// refresh_depth or the patch bracket's depth) for its lifetime and, when it is the outermost
// pass, starts the selector step counter from 0.

#include "vellum/document/document.h"

namespace vellum {

class StylePass {
 public:
  StylePass(Document& doc, int32_t& depth) : doc_(doc), depth_(depth) {
    if (outermost(doc)) doc.select_steps = 0;
    if (depth == INT32_MAX) ::zw::fatal("style passes nest fewer than 2^31 deep");
    ++depth;
  }
  ~StylePass() {
    if (depth_ == 0) ::zw::fatal("a style pass ends after it began");
    --depth_;
    if (outermost(doc_)) {
      doc_.select_steps_total += doc_.select_steps;
      doc_.end_counter_scopes();
    }
  }
  StylePass(const StylePass&) = delete;
  static bool outermost(const Document& doc) {
    return doc.apply_depth == 0 && doc.refresh_depth == 0 && doc.patch_state.depth == 0;
  }
  StylePass& operator=(const StylePass&) = delete;

 private:
  Document& doc_;
  int32_t& depth_;
};

}  // namespace vellum
