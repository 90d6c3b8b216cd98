#include "vemla-safe/jyr/jyr_semantic/nodes.h"

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"

namespace jyr_semantic {

void AstNodes::out_of_bounds() { vemla::engine_fault("index out of bounds"); }
void AstNodes::too_many_nodes() { vemla::engine_fault("syntax tree: more nodes than a node id can name"); }

NodeId AstNodes::add_program_node(const NodeHead& program, ScopeId scope, uint8_t flags) {
  VEMLA_CHECK(size_ == 0, "Program node must be the first node in the AST.");
  if (nodes_.room() == 0) grow();
  program.node_id = jyr_syntax::to_cell(0);
  parents_[0] = 0;
  nodes_[0] = AstNode{AstKind::Program, scope, &program};
  tags_[0] = NodeTag{AstKind::Program, flags};
  ends_[0] = jyr_syntax::kNoId;
  size_ = 1;
  return 0;
}

void AstNodes::set_room(size_t room) {
  nodes_.set_room(room, size_);
  tags_.set_room(room, size_);
  parents_.set_room(room, size_);
  ends_.set_room(room, size_);
}

void AstNodes::grow() {
  if (size_ >= jyr_syntax::kNoId) too_many_nodes();
  const size_t room = nodes_.room() < 32 ? 64 : nodes_.room() * 2;
  set_room(room < jyr_syntax::kNoId ? room : jyr_syntax::kNoId);
}

void AstNodes::reserve(uint32_t count) {
  const size_t want = static_cast<size_t>(size_) + count;
  if (want > nodes_.room()) set_room(want < jyr_syntax::kNoId ? want : jyr_syntax::kNoId);
}

void AstNodes::close_open_subtrees(NodeId innermost) {
  // Every node the walk entered and did not leave is on the chain from `innermost` to the Program
  // (nodes are left in the reverse order they are entered), and every other node has its end.
  for (NodeId id = check(innermost); id != 0; id = parents_[id]) ends_[id] = size_;
  ends_[0] = size_;
}

}  // namespace jyr_semantic
