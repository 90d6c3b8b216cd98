/*
 * Pushes and drops the frames that CheckContext answers from as the builder walks the tree.
 * enter() and leave() in the header filter out nodes that need no frame, call enter_frame and
 * leave_frame for the rest, and then refresh the cached tops where these may have moved. Frames
 * nest like the tree, so a node must be left with the id and kind it was entered with, after its
 * children. A class field first records which node is its value; the receiver frame opens later,
 * when that node is entered.
 */
#include "vemla-safe/jyr/jyr_semantic/checker/context.h"

namespace jyr_semantic::checker {

using namespace jyr_ast;

namespace {

// The Class node of a class element (element -> ClassBody -> Class).
NodeId class_of_element(const AstNodes& nodes, NodeId element) {
  return nodes.parent_id(nodes.parent_id(element));
}

// The receiver frame a non-arrow function opens, from the node it is the value of.
ReceiverFrame function_receiver(const AstNodes& nodes, NodeId id, const NodeHead& node) {
  const NodeId parent = nodes.parent_id(id);
  const AstNode& p = nodes.get_node(parent);
  if (p.kind == AstKind::MethodDefinition) {
    const auto& method = p.as<MethodDefinition>();
    // A function in a computed key is also below the method, so only the node that is the method's
    // value counts as its body.
    if (method.value == &node) {
      const Receiver kind =
          method.kind == MethodDefinitionKind::Constructor ? Receiver::Constructor : Receiver::ClassMethod;
      return ReceiverFrame{id, kind, class_of_element(nodes, parent)};
    }
  } else if (p.kind == AstKind::ObjectProperty) {
    const auto& property = p.as<ObjectProperty>();
    // `{ a() {} }` and `{ get a() {} }` are members, but `{ a: function () {} }` is a plain
    // function, where `super` is refused.
    const bool member = property.method || property.kind != PropertyKind::Init;
    if (member && property.value.node == &node) return ReceiverFrame{id, Receiver::ObjectMethod, 0};
  }
  return ReceiverFrame{id, Receiver::Function, 0};
}

}  // namespace

// The Program frame stays at the bottom for good, which keeps jump() valid at all times.
CheckContext::CheckContext() { jumps_.push_back(JumpFrame{0, AstKind::Program}); }

// The formal parameters, loops and switches are counted by enter() and leave() themselves.
void CheckContext::enter_frame(const AstNodes& nodes, NodeId id, AstKind kind, const NodeHead& node) {
  // A class field's initializer: the expression that is the value of the innermost field being
  // visited (a function or arrow there opens its own frames inside this one).
  if (!fields_.empty() && fields_.back().value == &node) {
    // For `x = function () {}` the same node opens this frame and then a Function frame on top of
    // it. That is why leave_frame pops receivers in a loop.
    const FieldFrame& field = fields_.back();
    receivers_.push_back(
        ReceiverFrame{id, Receiver::FieldInitializer, class_of_element(nodes, field.element), field.property});
  }
  switch (kind) {
    case AstKind::PropertyDefinition:
      fields_.push_back(FieldFrame{static_cast<const PropertyDefinition&>(node).value.node, id, true});
      return;
    case AstKind::AccessorProperty:
      fields_.push_back(FieldFrame{static_cast<const AccessorProperty&>(node).value.node, id, false});
      return;
    case AstKind::Function:
      // With two labels open outside, labels_base is 2, and labels from index 2 on belong to this
      // function.
      jumps_.push_back(JumpFrame{id, kind, 0, 0, static_cast<uint32_t>(labels_.size())});
      receivers_.push_back(function_receiver(nodes, id, node));
      declarators_.push_back(DeclaratorFrame{id, kNoDeclarator});
      return;
    case AstKind::ArrowFunctionExpression:
      jumps_.push_back(JumpFrame{id, kind, 0, 0, static_cast<uint32_t>(labels_.size())});
      declarators_.push_back(DeclaratorFrame{id, kNoDeclarator});
      return;
    case AstKind::StaticBlock:
      jumps_.push_back(JumpFrame{id, kind, 0, 0, static_cast<uint32_t>(labels_.size())});
      receivers_.push_back(ReceiverFrame{id, Receiver::StaticBlock, nodes.parent_id(nodes.parent_id(id))});
      return;
    case AstKind::VariableDeclarator:
      declarators_.push_back(DeclaratorFrame{id, static_cast<uint8_t>(static_cast<const VariableDeclarator&>(node).kind)});
      return;
    case AstKind::LabeledStatement: labels_.push_back(id); return;
    default: return;
  }
}

bool CheckContext::in_static_block(const AstNodes& nodes, NodeId id) const {
  size_t i = jumps_.size() - 1;
  // The function's frame is already open when its own name is visited, so a declaration's name
  // steps out by one frame. The Program frame below keeps the index from going under 0.
  if (jumps_[i].kind == AstKind::Function && nodes.parent_id(id) == jumps_[i].node &&
      nodes.get_node(jumps_[i].node).as<jyr_ast::Function>().type == FunctionType::FunctionDeclaration) {
    --i;
  }
  while (i > 0 && jumps_[i].kind == AstKind::ArrowFunctionExpression && jumps_[i].in_parameters > 0) --i;
  return jumps_[i].kind == AstKind::StaticBlock;
}

void CheckContext::leave_frame(NodeId id, AstKind kind) {
  // The size test protects the Program frame.
  if (jumps_.size() > 1 && jumps_.back().node == id) jumps_.pop_back();
  while (!receivers_.empty() && receivers_.back().node == id) receivers_.pop_back();
  if (!declarators_.empty() && declarators_.back().node == id) declarators_.pop_back();
  switch (kind) {
    case AstKind::LabeledStatement: labels_.pop_back(); return;
    case AstKind::PropertyDefinition:
    case AstKind::AccessorProperty: fields_.pop_back(); return;
    default: return;
  }
}

}  // namespace jyr_semantic::checker
