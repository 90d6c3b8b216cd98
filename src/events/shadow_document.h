#pragma once
// The shadow document as the events host table passes it: a reference to the hosted widget's
// shadow document, made by the events code for the length of one host call. A host
// implementation reaches the document through `document`.

#include "shadow/document.h"

namespace zwidget_document {

class ShadowDocument {
 public:
  explicit ShadowDocument(zwidget_shadow::Document& doc) : document(doc) {}
  zwidget_shadow::Document& document;
};

}  // namespace zwidget_document
