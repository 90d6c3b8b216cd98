#pragma once
// A text dump of an analysis for tools and golden tests: the counts, every scope with its flags,
// owning node and bindings, every symbol with its flags, scope, declaring node, redeclarations and
// resolved references, every reference with its flags and symbol, and the global names. Lines are
// in id order; bindings are listed by symbol id, so the text does not depend on map order.

#include <string>

#include "vemla-safe/jyr/jyr_semantic/builder.h"

namespace jyr_semantic {

std::string dump_semantic(const Semantic& semantic, const Stats& counted);

}  // namespace jyr_semantic
