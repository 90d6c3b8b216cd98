#pragma once
// AstNodes: the node table of one analysis. Every syntax node the builder enters gets a NodeId
// (handed out in visiting order; the Program is 0 and its own parent) and one entry in each column:
// its kind with a pointer to the node and the scope in force when it was entered, its kind and node
// flags again as a two-byte tag (a pass that scans a range by kind reads 32 nodes per cache line
// there instead of 4), its parent and the end of its subtree (the first id after it: ids are pre-order, so a subtree
// is a contiguous range and a pass can skip one in O(1)). The pointers borrow the syntax tree, so
// the table must not outlive it.

#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>

#include "vemla-safe/jyr/jyr_ast/ast.h"
#include "vemla-safe/jyr/jyr_semantic/function_facts.h"
#include "vemla-safe/jyr/jyr_syntax/scope_flags.h"

namespace jyr_semantic {

using jyr_ast::AstKind;
using jyr_ast::NodeHead;
using jyr_syntax::NodeId;
using jyr_syntax::ScopeId;

// No member initialisers: the table's room is left unset until a node is added (see Column).
struct AstNode {
  AstKind kind;
  ScopeId scope_id;  // beside the kind, so an entry is 16 bytes
  const NodeHead* node;

  template <typename T>
  const T& as() const {
    return *static_cast<const T*>(node);
  }
};
static_assert(sizeof(AstNode) == 16);

// A node's kind and NodeFlags, the only fields a scan by kind reads.
struct NodeTag {
  AstKind kind;
  uint8_t flags;
};
static_assert(sizeof(NodeTag) == 2);

// One column of the node table: storage whose room past the table is left unset (every entry is
// written when its node is added), so reserving room for an estimated node count writes nothing.
template <typename T>
class NodeColumn {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_default_constructible_v<T>);

 public:
  NodeColumn() = default;
  // A moved-from column has no room (its owner's count is emptied with it).
  NodeColumn(NodeColumn&& other) noexcept : data_(std::move(other.data_)), room_(std::exchange(other.room_, 0)) {}
  NodeColumn& operator=(NodeColumn&& other) noexcept {
    data_ = std::move(other.data_);
    room_ = std::exchange(other.room_, 0);
    return *this;
  }
  T& operator[](size_t i) { return data_[i]; }
  const T& operator[](size_t i) const { return data_[i]; }
  size_t room() const { return room_; }
  // New room of `room` entries, keeping the first `keep`.
  void set_room(size_t room, size_t keep) {
    std::unique_ptr<T[]> data(new T[room]);
    if (keep != 0) std::memcpy(data.get(), data_.get(), keep * sizeof(T));
    data_ = std::move(data);
    room_ = room;
  }

 private:
  std::unique_ptr<T[]> data_;
  size_t room_ = 0;
};

// The kinds whose id the table writes into the node's own cell (NodeHead::node_id): the ones the
// compiler finds in the table from the syntax tree (a function, arrow or static block for its
// recorded facts, a parameter list and a function body for the scans over their subtrees). The
// builder writes the cell of a class field's initialiser as well (whatever its kind). Every other
// cell is left as the parser made it: writing it cost a store into a tree node that the walk does
// not otherwise touch.
constexpr bool keeps_id_cell(AstKind kind) {
  switch (kind) {
    case AstKind::Program:
    case AstKind::Function:
    case AstKind::ArrowFunctionExpression:
    case AstKind::StaticBlock:
    case AstKind::FormalParameters:
    case AstKind::FunctionBody: return true;
    default: return false;
  }
}

class AstNodes {
 public:
  uint32_t size() const { return size_; }
  // The Program node: must be the first; its id cell becomes NodeId 0.
  NodeId add_program_node(const NodeHead& program, ScopeId scope, uint8_t flags);
  // Any other node, with its parent; writes the new id into the node's cell when its kind keeps
  // one (keeps_id_cell).
  [[gnu::always_inline]] NodeId add_node(AstKind kind, const NodeHead& node, NodeId parent, ScopeId scope, uint8_t flags) {
    // Inline, even into the walk's large node switches: the builder adds one per syntax node.
    // The columns are kept as long as their room, so an add is one room check and three stores
    // (the end is written when the node is left, or by close_open_subtrees); the growth is out of
    // line.
    if (__builtin_expect(size_ >= nodes_.room(), 0)) grow();
    return add_node_in_room(kind, node, parent, scope, flags);
  }
  // The same when the caller has made sure that size() < room().
  [[gnu::always_inline]] NodeId add_node_in_room(AstKind kind, const NodeHead& node, NodeId parent, ScopeId scope,
                                                 uint8_t flags) {
    const NodeId id = size_++;
    parents_[id] = parent;
    nodes_[id] = AstNode{kind, scope, &node};
    tags_[id] = NodeTag{kind, flags};
    if (keeps_id_cell(kind)) node.node_id = jyr_syntax::to_cell(id);
    return id;
  }
  // The nodes the columns hold without growing.
  size_t room() const { return nodes_.room(); }
  void reserve(uint32_t count);

  const AstNode& get_node(NodeId id) const { return nodes_[check(id)]; }
  AstKind kind(NodeId id) const { return tags_[check(id)].kind; }
  NodeId parent_id(NodeId id) const { return parents_[check(id)]; }
  AstKind parent_kind(NodeId id) const { return nodes_[parents_[check(id)]].kind; }
  const AstNode& parent_node(NodeId id) const { return nodes_[parents_[check(id)]]; }
  uint8_t flags(NodeId id) const { return tags_[check(id)].flags; }
  void add_flags(NodeId id, uint8_t flags) { tags_[check(id)].flags |= flags; }
  // The tags of the nodes from `id` on, read in place (up to size()).
  const NodeTag* tags_from(NodeId id) const { return &tags_[check(id)]; }
  // The first id after the subtree of `id`.
  NodeId subtree_end(NodeId id) const { return ends_[check(id)]; }
  // The builder leaves node `id`: its subtree ends at the next id.
  [[gnu::always_inline]] void close_subtree(NodeId id) { ends_[check(id)] = size(); }
  // The same for the node added last (a node without children): no bounds check is needed.
  void close_newest(NodeId id) { ends_[id] = size_; }
  // The same for the innermost open node (the builder's current node, added already: no bounds
  // check is needed); answers its parent.
  NodeId close_open(NodeId id) {
    ends_[id] = size_;
    return parents_[id];
  }
  // Ends every subtree still open (a walk that stopped early at node `innermost`: the open nodes
  // are it and its ancestors) at the end of the table.
  void close_open_subtrees(NodeId innermost);
  // What each function's own code uses of its environment (see FunctionFacts).
  const FunctionFacts& function_facts() const { return function_facts_; }
  FunctionFacts& function_facts() { return function_facts_; }
  size_t memory_bytes() const {
    return nodes_.room() * (sizeof(AstNode) + sizeof(NodeTag) + 4 + 4) + function_facts_.memory_bytes();
  }

 private:
  // Bounds check inline (every accessor goes through it), the failure out of line.
  uint32_t check(NodeId id) const {
    if (__builtin_expect(id >= size_, 0)) out_of_bounds();
    return id;
  }
  [[noreturn]] static void out_of_bounds();
  [[noreturn]] static void too_many_nodes();
  // Lengthens the columns (at least doubling them).
  [[gnu::noinline]] void grow();
  void set_room(size_t room);
  // The first size_ entries of each column are the table; the rest is room.
  uint32_t size_ = 0;
  NodeColumn<AstNode> nodes_;
  NodeColumn<NodeTag> tags_;
  NodeColumn<NodeId> parents_;
  NodeColumn<NodeId> ends_;  // unset while the node is open
  FunctionFacts function_facts_;
};

}  // namespace jyr_semantic
