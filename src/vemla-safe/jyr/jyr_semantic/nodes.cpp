#include "vemla-safe/jyr/jyr_semantic/nodes.h"

#include "base/fatal.h"

namespace jyr_semantic {

void AstNodes::out_of_bounds() { zw::fatal("index out of bounds"); }
void AstNodes::too_many_nodes() { zw::fatal("NonMaxU32 cannot hold u32::MAX"); }

NodeId AstNodes::add_program_node(const NodeHead& program, ScopeId scope, uint8_t flags) {
  ZW_ASSERT(parents_.empty(), "Program node must be the first node in the AST.");
  program.node_id = jyr_syntax::to_cell(0);
  parents_.push_back(0);
  nodes_.push_back(AstNode{AstKind::Program, scope, &program});
  flags_.push_back(flags);
  ends_.push_back(jyr_syntax::kNoId);
  return 0;
}

void AstNodes::reserve(uint32_t count) {
  nodes_.reserve(nodes_.size() + count);
  parents_.reserve(parents_.size() + count);
  flags_.reserve(flags_.size() + count);
  ends_.reserve(ends_.size() + count);
}

void AstNodes::close_open_subtrees() {
  for (NodeId& end : ends_)
    if (end == jyr_syntax::kNoId) end = size();
}

}  // namespace jyr_semantic
