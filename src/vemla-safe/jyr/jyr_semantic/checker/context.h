#pragma once
// CheckContext: what the early-error checks would otherwise learn by climbing the node table,
// kept on small stacks as the builder enters and leaves nodes, so that each check costs O(1) (or
// O(labels)) even inside a 10^6-term expression chain:
//   - jump frames (one per function, arrow and static block): the loops and switches open in it,
//     its labels, and whether a formal parameter of it is being visited;
//   - receiver frames (one per non-arrow function, field initializer and static block): what
//     `super`, `new.target` and `arguments` may do there;
//   - binding frames (one per variable declarator, function and arrow): the declaration kind a
//     binding name belongs to.
// Each frame remembers the node that opened it and is dropped when that node is left.

#include <array>
#include <cstdint>
#include <vector>

#include "vemla-safe/jyr/jyr_semantic/nodes.h"

namespace jyr_semantic::checker {

// What kind of code a receiver frame holds.
enum class Receiver : uint8_t {
  Function,          // a plain function declaration or expression
  ObjectMethod,      // a method, getter or setter of an object literal
  ClassMethod,       // a class method, getter or setter
  Constructor,       // a class constructor
  FieldInitializer,  // a class field's (or auto-accessor's) initializer
  StaticBlock,       // a class static block
};

struct ReceiverFrame {
  NodeId node;
  Receiver kind;
  NodeId class_node;  // the class of a method, constructor, field or static block; 0 otherwise
  bool property_field = false;  // a PropertyDefinition initializer (not an auto-accessor's)
};

struct JumpFrame {
  NodeId node;
  AstKind kind;  // Program, Function, ArrowFunctionExpression or StaticBlock
  uint32_t loops = 0;
  uint32_t switches = 0;
  uint32_t labels_base = 0;  // index of the frame's first label in labels()
  uint32_t in_parameters = 0;
};

// The declaration kind a binding name belongs to, or none across a function boundary.
inline constexpr uint8_t kNoDeclarator = 0xFF;

class CheckContext {
 public:
  CheckContext();
  // Called after `id` was added to the table (its parent is known), before its children. Most
  // nodes open no frame: they cost one table read.
  void enter(const AstNodes& nodes, NodeId id, AstKind kind, const NodeHead& node) {
    // The statements and parameters that only count in the innermost jump frame (none of them is
    // a field's initialiser) are counted here, most nodes that open frames being of them.
    if (count_in_jump_frame(kind, 1)) return;
    const bool field_value = &node == field_value_;
    if (opens_frame(kind) || field_value) {
      enter_frame(nodes, id, kind, node);
      if (field_value || moves_tops(kind)) sync_tops();
    }
  }
  // Called when `id` is left, after its checks ran.
  void leave(NodeId id, AstKind kind) {
    // The same nodes when left (none of them is a receiver frame's node).
    if (count_in_jump_frame(kind, static_cast<uint32_t>(-1))) return;
    const bool receiver = id == receiver_node_;
    if (opens_frame(kind) || receiver) {
      leave_frame(id, kind);
      if (receiver || moves_tops(kind)) sync_tops();
    }
  }

  // Whether enter() or leave() has anything to do for the node (the common answer is no).
  bool enters_frame(AstKind kind, const NodeHead& node) const { return opens_frame(kind) || &node == field_value_; }
  bool leaves_frame(NodeId id, AstKind kind) const { return opens_frame(kind) || id == receiver_node_; }
  // The same for a context that is kept only when `kept`. A context that is not kept is never
  // entered, so its field and receiver tops stay empty and only the kinds that open frames need
  // the `kept` test (which folds away for a node kind known at compile time).
  bool enters_frame_if(bool kept, AstKind kind, const NodeHead& node) const {
    return (opens_frame(kind) && kept) || &node == field_value_;
  }
  bool leaves_frame_if(bool kept, NodeId id, AstKind kind) const {
    return (opens_frame(kind) && kept) || id == receiver_node_;
  }

  const JumpFrame& jump() const { return jumps_.back(); }
  bool at_program_level() const { return jumps_.size() == 1; }
  // The LabeledStatement nodes open in every frame, outermost first.
  const std::vector<NodeId>& labels() const { return labels_; }
  // The innermost receiver frame, or nullptr at the top level of the program.
  const ReceiverFrame* receiver() const { return receivers_.empty() ? nullptr : &receivers_.back(); }
  uint8_t declarator_kind() const { return declarators_.empty() ? kNoDeclarator : declarators_.back().kind; }
  // Whether the identifier node `id` stands in a class static block without crossing a function
  // boundary. A function declaration's name and an arrow function's parameters belong to the
  // code around them.
  bool in_static_block(const AstNodes& nodes, NodeId id) const;

 private:
  struct DeclaratorFrame {
    NodeId node;
    uint8_t kind;
  };
  // A class field being visited: the node of its initializer, met later as a child.
  struct FieldFrame {
    const void* value;
    NodeId element;
    bool property;
  };
  std::vector<JumpFrame> jumps_;
  std::vector<NodeId> labels_;
  std::vector<ReceiverFrame> receivers_;
  std::vector<DeclaratorFrame> declarators_;
  std::vector<FieldFrame> fields_;
  // The innermost field's initializer node and the innermost receiver frame's node (none: null and
  // kNoId), kept beside the stacks so that a node which opens no frame costs one table read and
  // one comparison on entry and on exit.
  const void* field_value_ = nullptr;
  NodeId receiver_node_ = jyr_syntax::kNoId;

  void sync_tops() {
    field_value_ = fields_.empty() ? nullptr : fields_.back().value;
    receiver_node_ = receivers_.empty() ? jyr_syntax::kNoId : receivers_.back().node;
  }

  static bool opens_frame(AstKind kind) { return kFrameKinds[static_cast<uint8_t>(kind)]; }
  // Adds `step` (1 or -1) to the innermost jump frame's count of the node's kind when the node is
  // a formal parameter, a loop or a switch, which open no frame of their own; false for any other.
  bool count_in_jump_frame(AstKind kind, uint32_t step) {
    switch (kind) {
      case AstKind::FormalParameter:
      case AstKind::FormalParameterRest: jumps_.back().in_parameters += step; return true;
      case AstKind::SwitchStatement: jumps_.back().switches += step; return true;
      case AstKind::DoWhileStatement:
      case AstKind::WhileStatement:
      case AstKind::ForStatement:
      case AstKind::ForInStatement:
      case AstKind::ForOfStatement: jumps_.back().loops += step; return true;
      default: return false;
    }
  }
  // Whether entering or leaving a node of the kind can change the field or receiver tops (a
  // receiver frame that a node opens is left with it, when the node is the receiver top).
  static bool moves_tops(AstKind kind) {
    return kind == AstKind::Function || kind == AstKind::StaticBlock || kind == AstKind::PropertyDefinition ||
           kind == AstKind::AccessorProperty;
  }
  void enter_frame(const AstNodes& nodes, NodeId id, AstKind kind, const NodeHead& node);
  void leave_frame(NodeId id, AstKind kind);

  // The kinds whose nodes open or change a frame.
  static constexpr std::array<bool, 256> kFrameKinds = [] {
    std::array<bool, 256> table{};
    for (AstKind kind : {AstKind::Function, AstKind::ArrowFunctionExpression, AstKind::StaticBlock,
                         AstKind::FormalParameter, AstKind::FormalParameterRest, AstKind::VariableDeclarator,
                         AstKind::LabeledStatement, AstKind::SwitchStatement, AstKind::PropertyDefinition,
                         AstKind::AccessorProperty, AstKind::DoWhileStatement, AstKind::WhileStatement,
                         AstKind::ForStatement, AstKind::ForInStatement, AstKind::ForOfStatement}) {
      table[static_cast<uint8_t>(kind)] = true;
    }
    return table;
  }();
};

}  // namespace jyr_semantic::checker
