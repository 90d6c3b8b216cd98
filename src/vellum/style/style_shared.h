#pragma once
// The style state that a renderer factory creates once and shares, by reference count, with
// every renderer it makes: the name interner (built-in names first) and the declaration cache,
// empty and hashed with freshly drawn keys. Each renderer computes styles on its own thread; both
// members lock internally, one operation at a time.

#include <memory>

#include "vellum/names/string_id.h"
#include "vellum/style/declaration_cache.h"

namespace vellum {

struct StyleShared {
  Names names;
  DeclarationCache cache;
};

inline std::shared_ptr<StyleShared> make_style_shared() { return std::make_shared<StyleShared>(); }

}  // namespace vellum
