#pragma once
// The loop capture analysis: up to 8 bindings of enclosing functions that a function reads inside
// its own loops, never assigned, get a value-stack slot of their own (a kept capture), and the
// reads use the read-once form of the binding-site read with that slot.
//
// `loop_references` collects, in visiting order, the references met inside loops of the
// function's own code (nested functions, arrows and classes collect their own when they are
// compiled); `find_kept_captures` picks the kept captures among them.

#include <cstdint>
#include <span>
#include <vector>

#include "base/small_vector.h"
#include "vemla-safe/jyr/jyr_ast/ast.h"
#include "vemla-safe/jyr/jyr_semantic/nodes.h"
#include "vemla-safe/jyr/jyr_semantic/scoping.h"
#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/function_environment_use.h"

namespace vemla::bytecode {

inline constexpr size_t kMaxKeptCaptures = 8;

class ScopeRanges;

std::vector<uint32_t> loop_references(const jyr_semantic::AstNodes& nodes, const SubtreeIndex& subtrees,
                                      const jyr_ast::FunctionBody& body);
// loop_references over the node range [begin, end) of a function's code, into `out` (emptied
// first): the range from its first own loop to the end of its last one (Finder::own_loops), where
// a scan from the body's start finds the same references, since no reference outside its own
// loops is collected.
void loop_references_in(const jyr_semantic::AstNodes& nodes, const SubtreeIndex& subtrees, uint32_t begin,
                        uint32_t end, std::vector<uint32_t>& out);

// The kept captures of the function whose scope is `function_scope`, in the order of their first
// qualifying reference; at most kMaxKeptCaptures.
// `never_written`, when given, remembers by symbol whether a symbol is never assigned (0: not
// asked yet, 1: assigned, 2: never): the answer walks every reference of the symbol, and a name
// read in the loops of many functions is asked about in each.
// `ranges`, given only where no scope holds a `with` or a direct eval, tells whether a symbol's
// scope encloses the function without a walk up the chain.
zw::SmallVector<uint32_t, kMaxKeptCaptures> find_kept_captures(uint32_t function_scope,
                                                                std::span<const uint32_t> references,
                                                                const jyr_semantic::Scoping& scoping,
                                                                const jyr_semantic::AstNodes& nodes,
                                                                std::vector<uint8_t>* never_written = nullptr,
                                                                const ScopeRanges* ranges = nullptr);

}  // namespace vemla::bytecode
