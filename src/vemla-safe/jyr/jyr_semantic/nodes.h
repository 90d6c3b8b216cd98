#pragma once
// AstNodes: the node table of one analysis. Every syntax node the builder enters gets a NodeId
// (handed out in visiting order; the Program is 0 and its own parent) and one entry in each column:
// its kind with a pointer to the node, the scope in force when it was entered, its parent, its
// node flags and the end of its subtree (the first id after it: ids are pre-order, so a subtree
// is a contiguous range and a pass can skip one in O(1)). The pointers borrow the syntax tree, so
// the table must not outlive it.

#include <cstdint>
#include <vector>

#include "vemla-safe/jyr/jyr_ast/ast.h"
#include "vemla-safe/jyr/jyr_syntax/scope_flags.h"

namespace jyr_semantic {

using jyr_ast::AstKind;
using jyr_ast::NodeHead;
using jyr_syntax::NodeId;
using jyr_syntax::ScopeId;

struct AstNode {
  AstKind kind = AstKind::Program;
  ScopeId scope_id = 0;  // beside the kind, so an entry is 16 bytes
  const NodeHead* node = nullptr;

  template <typename T>
  const T& as() const {
    return *static_cast<const T*>(node);
  }
};

class AstNodes {
 public:
  uint32_t size() const { return static_cast<uint32_t>(nodes_.size()); }
  // The Program node: must be the first; its id cell becomes NodeId 0.
  NodeId add_program_node(const NodeHead& program, ScopeId scope, uint8_t flags);
  // Any other node, with its parent; writes the new id into the node's cell.
  NodeId add_node(AstKind kind, const NodeHead& node, NodeId parent, ScopeId scope, uint8_t flags) {
    // Inline: the builder adds one per syntax node.
    if (__builtin_expect(nodes_.size() >= jyr_syntax::kNoId, 0)) too_many_nodes();
    const NodeId id = static_cast<NodeId>(nodes_.size());
    parents_.push_back(parent);
    nodes_.push_back(AstNode{kind, scope, &node});
    flags_.push_back(flags);
    ends_.push_back(jyr_syntax::kNoId);
    node.node_id = jyr_syntax::to_cell(id);
    return id;
  }
  void reserve(uint32_t count);

  const AstNode& get_node(NodeId id) const { return nodes_[check(id)]; }
  AstKind kind(NodeId id) const { return nodes_[check(id)].kind; }
  NodeId parent_id(NodeId id) const { return parents_[check(id)]; }
  AstKind parent_kind(NodeId id) const { return nodes_[parents_[check(id)]].kind; }
  const AstNode& parent_node(NodeId id) const { return nodes_[parents_[check(id)]]; }
  uint8_t flags(NodeId id) const { return flags_[check(id)]; }
  void add_flags(NodeId id, uint8_t flags) { flags_[check(id)] |= flags; }
  // The first id after the subtree of `id`.
  NodeId subtree_end(NodeId id) const { return ends_[check(id)]; }
  // The builder leaves node `id`: its subtree ends at the next id.
  void close_subtree(NodeId id) { ends_[check(id)] = size(); }
  // Ends every subtree still open (a walk that stopped early) at the end of the table.
  void close_open_subtrees();
  size_t memory_bytes() const {
    return nodes_.capacity() * sizeof(AstNode) + parents_.capacity() * 4 + flags_.capacity() + ends_.capacity() * 4;
  }

 private:
  // Bounds check inline (every accessor goes through it), the failure out of line.
  uint32_t check(NodeId id) const {
    if (__builtin_expect(id >= nodes_.size(), 0)) out_of_bounds();
    return id;
  }
  [[noreturn]] static void out_of_bounds();
  [[noreturn]] static void too_many_nodes();
  std::vector<AstNode> nodes_;
  std::vector<NodeId> parents_;
  std::vector<uint8_t> flags_;
  std::vector<NodeId> ends_;  // jyr_syntax::kNoId while the node is open
};

}  // namespace jyr_semantic
