// Array and object literals. The common forms build the object in one instruction from values
// pushed on the value stack: `ArrayFromStack` for an array of plain elements, and
// `ObjectCreateWithShape` for an object literal of distinct identifier keys, whose shape is made
// once, here, in the compiling realm and shared by every literal of the same form in the
// executable. Everything else is built element by element or property by property.

#include <algorithm>

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/shape/shape.h"
#include "vemla-safe/vemla_vm/ecmascript/types/property_key.h"
#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/constructs.h"
#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/function_code.h"
#include "vemla-safe/vemla_vm/heap/heap.h"

namespace vemla::bytecode {

namespace ast = jyr_ast;
namespace ex = jyr_ast::expr;
using I = Instruction;

namespace {

constexpr std::string_view kProto = "__proto__";

void drop_counted(CompileContext& c, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) c.forget_stack_value();
}

// Whether a throw at this point of the body leaves its code: no handler of the body is around
// it (a try, a loop or iterator guard, a literal's guard), only labels, environments, bare loops
// and values on the stack, which the frame's end drops with it. A handler finds the value stack
// as it was when it was pushed, so code inside one drops what it pushed before throwing on.
bool throw_leaves_body(const CompileContext& c) {
  for (const FlowEntry& e : c.flow) {
    switch (e.kind) {
      case FlowKind::Label:
      case FlowKind::DeclarativeEnvironment:
      case FlowKind::VariableEnvironment:
      case FlowKind::PrivateEnvironment:
      case FlowKind::StackValue: continue;
      case FlowKind::Loop:
        if (e.bare) continue;
        return false;
      default: return false;
    }
  }
  return true;
}

// --- Arrays -------------------------------------------------------------------------------------

bool is_spread_or_hole(const ast::ArrayExpressionElement& e) {
  return e.tag == ast::ext::SpreadElement || e.tag == ast::ext::Elision;
}

// ArrayAccumulation over the elements, with the array on the value stack.
Output compile_incremental_array(CompileContext& c, const ast::ArrayExpression& a) {
  const uint32_t n = a.elements.size();
  // Room for the elements before the first spread: a spread makes room for its own values (and
  // one more when elements follow it), so room reserved for those after it would be moved at
  // once.
  uint32_t room = 0;
  while (room < n && a.elements[room].tag != ast::ext::SpreadElement) ++room;
  c.exe.add_instruction_with_immediate(I::ArrayCreate, std::min<uint32_t>(room, 65535));
  if (n == 0) return Output::value();
  c.add(I::Load);
  c.note_stack_value();
  // a. A guard when an element may throw inside a handler of the body: the array leaves the
  // value stack with the exception. A throw that leaves the body leaves the array with its frame.
  bool guarded = false;
  for (const ast::ArrayExpressionElement& e : a.elements)
    if (e.tag != ast::ext::Elision && (e.tag == ast::ext::SpreadElement || !is_literal(ast::Expression::from(e))))
      guarded = true;
  if (guarded && throw_leaves_body(c)) guarded = false;
  std::optional<JumpSlot> guard;
  if (guarded) {
    guard = c.exe.add_instruction_with_jump_slot(I::PushExceptionJumpTarget);
    c.push_flow(FlowKind::ExceptionTarget);
  }
  // b. The elements in order.
  JumpList spread_handlers;
  bool throws = false;
  for (const ast::ArrayExpressionElement& e : a.elements) {
    if (e.tag == ast::ext::Elision) {
      c.add(I::ArrayElision);
      continue;
    }
    if (e.tag != ast::ext::SpreadElement) {
      if (compile_expression_get_value(c, ast::Expression::from(e))) {
        throws = true;
        break;
      }
      c.add(I::ArrayPush);
      continue;
    }
    // A spread: every value of its iterator is pushed.
    if (compile_expression_get_value(c, e.as<ast::SpreadElement>()->argument)) {
      throws = true;
      break;
    }
    spread_handlers.push_back(c.push_iterator(I::GetIteratorSync));
    const uint32_t head = c.exe.capture_loop_head();
    JumpSlot done = c.exe.add_instruction_with_jump_slot(I::IteratorStepValue);
    c.add(I::ArrayPush);
    c.exe.add_backward_jump(head);
    c.exe.set_jump_target_here(done);
    c.pop_iterator();
  }
  // c. The handlers: a spread's pops its iterator and the outer target, the outer one drops the
  // array and throws on. Without the outer one a spread's pops its iterator and throws on.
  if (!guard && !spread_handlers.empty()) {
    std::optional<JumpSlot> over;
    if (!c.unreachable()) over = c.exe.add_instruction_with_jump_slot(I::Jump);
    c.set_jumps_here(spread_handlers);
    c.add(I::IteratorPop);
    c.add(I::Throw);
    if (over) c.exe.set_jump_target_here(*over);
  }
  if (guard) {
    c.pop_exception_jump_target();
    std::optional<JumpSlot> over;
    if (!c.unreachable()) over = c.exe.add_instruction_with_jump_slot(I::Jump);
    if (!spread_handlers.empty()) {
      c.set_jumps_here(spread_handlers);
      c.add(I::PopExceptionJumpTarget);
      c.add(I::IteratorPop);
    }
    c.exe.set_jump_target_here(*guard);
    c.add(I::UpdateEmpty);
    c.add(I::Throw);
    if (over) c.exe.set_jump_target_here(*over);
  }
  // d. The array into the result register.
  if (throws) {
    c.forget_stack_value();
    return Output::throws();
  }
  c.store_stack_value();
  return Output::value();
}

// --- Objects ------------------------------------------------------------------------------------

// The text of a key written as an identifier name (not computed), or none.
std::optional<std::string_view> identifier_key(const ast::ObjectProperty& p) {
  if (p.computed || p.key.tag != ast::ext::StaticIdentifier) return std::nullopt;
  return p.key.as<ast::IdentifierName>()->name.text;
}

// `__proto__: value` sets the prototype: an identifier or string-literal key, not computed, not
// shorthand, not a method, kind init (ECMAScript PropertyDefinitionEvaluation, step 5 of
// PropertyDefinition : PropertyName : AssignmentExpression with isProtoSetter).
bool is_proto_setter(const ast::ObjectProperty& p) {
  if (p.computed || p.shorthand || p.method || p.kind != ast::PropertyKind::Init) return false;
  if (p.key.tag == ast::ext::StaticIdentifier) return p.key.as<ast::IdentifierName>()->name.text == kProto;
  if (p.key.tag == ex::StringLiteral) {
    const auto* s = p.key.as<ast::StringLiteral>();
    return !s->lone_surrogates && s->value == kProto;
  }
  return false;
}

// The shape test: plain init properties with distinct identifier-name keys; a `__proto__`
// property only with a null or undefined literal.
// The literal null, or the global `undefined` (a local binding of that name may hold anything).
bool is_null_or_global_undefined(const CompileContext& c, const ast::Expression& e0) {
  const ast::Expression& e = without_parentheses(e0);
  if (e.tag == ex::NullLiteral) return true;
  if (e.tag != ex::Identifier) return false;
  const auto* id = e.as<ast::IdentifierReference>();
  if (id->name.text != "undefined") return false;
  auto rid = jyr_syntax::from_cell(id->reference_id);
  if (!rid) return false;
  const jyr_semantic::Reference& ref = c.scoping.get_reference(*rid);
  return ref.symbol_id == jyr_syntax::kNoId && c.scope_chain_is_static(ref.node_id, 0);
}

// A literal of at most this many keys is told distinct by comparing each pair in place; a longer
// one sorts a copy of its keys.
constexpr size_t kPairwiseDistinctKeys = 16;

bool shape_form_applies(const CompileContext& c, const ast::ObjectExpression& o) {
  size_t keys = 0;
  for (const ast::ObjectPropertyKind& k : o.properties) {
    if (k.tag != ast::object_property_kind::ObjectProperty) return false;
    const auto& p = *k.as<ast::ObjectProperty>();
    if (p.kind != ast::PropertyKind::Init || p.method) return false;
    if (is_proto_setter(p)) {
      if (p.key.tag != ast::ext::StaticIdentifier || !is_null_or_global_undefined(c, p.value)) return false;
      continue;
    }
    if (!identifier_key(p)) return false;
    ++keys;
  }
  // Every property is now an ObjectProperty, and every one that is no `__proto__` setter has an
  // identifier key.
  auto key_at = [&](size_t i) -> std::optional<std::string_view> {
    const auto& p = *o.properties[i].as<ast::ObjectProperty>();
    if (is_proto_setter(p)) return std::nullopt;
    return identifier_key(p);
  };
  const size_t n = o.properties.size();
  if (keys <= kPairwiseDistinctKeys) {
    for (size_t i = 0; i < n; ++i) {
      const auto a = key_at(i);
      if (!a) continue;
      for (size_t j = i + 1; j < n; ++j)
        if (const auto b = key_at(j); b && *a == *b) return false;
    }
    return true;
  }
  std::vector<std::string_view> names;
  names.reserve(keys);
  for (size_t i = 0; i < n; ++i)
    if (const auto a = key_at(i)) names.push_back(*a);
  std::sort(names.begin(), names.end());
  return std::adjacent_find(names.begin(), names.end()) == names.end();
}

Output compile_shape_object(CompileContext& c, const ast::ObjectExpression& o) {
  Heap& heap = c.heap();
  // a. The prototype: %Object.prototype%, or none for `__proto__: null`.
  uint64_t prototype = c.prototypes->object_prototype.raw();
  for (const ast::ObjectPropertyKind& k : o.properties) {
    const auto& p = *k.as<ast::ObjectProperty>();
    if (is_proto_setter(p) && without_parentheses(p.value).tag == ex::NullLiteral) prototype = 0;
  }
  auto root = shape::get_shape_for_prototype(heap, prototype);
  if (!root) heap.out_of_memory();
  uint32_t word = root->id();
  // b. The values in source order, the shape growing by their keys.
  uint32_t pushed = 0;
  for (const ast::ObjectPropertyKind& k : o.properties) {
    const auto& p = *k.as<ast::ObjectProperty>();
    if (is_proto_setter(p)) continue;
    const PropertyKey key = c.identifier_property_key(*identifier_key(p));
    auto child = shape::get_child_shape(heap, word, key.raw());
    if (!child) heap.out_of_memory();
    word = *child;
    if (is_anonymous_function_definition(p.value)) {
      c.exe.add_instruction_with_constant(I::StoreConstant, key.to_value());
      c.name_source = 0;
    }
    if (compile_expression_get_value(c, p.value)) {
      drop_counted(c, pushed);
      return Output::throws();
    }
    c.add(I::Load);
    c.note_stack_value();
    ++pushed;
  }
  // c. One instruction builds the object from the values on the stack.
  drop_counted(c, pushed);
  c.exe.add_instruction_with_immediate(I::ObjectCreateWithShape, c.exe.add_shape(shape_id_of(word)));
  return Output::value();
}

// The key of a property into the result register; true when it always throws. A data
// property's computed key is converted before its value is evaluated (a method's definition
// converts it at once).
bool compile_property_key(CompileContext& c, const ast::ObjectProperty& p) {
  if (auto name = identifier_key(p)) {
    c.exe.add_instruction_with_constant(I::StoreConstant, c.identifier_property_key(*name).to_value());
    return false;
  }
  if (p.key.tag == ast::ext::PrivateIdentifier) engine_fault("object literal compiler: a private name as a property key");
  if (p.computed && p.kind == ast::PropertyKind::Init && !p.method) return compile_computed_key(c, ast::Expression::from(p.key));
  return compile_expression_get_value(c, ast::Expression::from(p.key));
}

}  // namespace

bool compile_computed_key(CompileContext& c, const ast::Expression& key) {
  if (compile_expression_get_value(c, key)) return true;
  const ast::Expression& inner = without_parentheses(key);
  if (!is_literal(inner) || inner.tag == ex::RegExpLiteral) c.add(I::ToPropertyKey);
  return false;
}

namespace {

Output compile_general_object(CompileContext& c, const ast::ObjectExpression& o) {
  c.add(I::ObjectCreate);
  c.note_stack_value();
  for (const ast::ObjectPropertyKind& k : o.properties) {
    if (k.tag != ast::object_property_kind::ObjectProperty) {
      // ...AssignmentExpression: CopyDataProperties into the object.
      if (compile_expression_get_value(c, k.as<ast::SpreadElement>()->argument)) {
        c.forget_stack_value();
        return Output::throws();
      }
      c.add(I::CopyDataProperties);
      continue;
    }
    const auto& p = *k.as<ast::ObjectProperty>();
    if (is_proto_setter(p)) {
      if (compile_expression_get_value(c, p.value)) {
        c.forget_stack_value();
        return Output::throws();
      }
      c.add(I::ObjectSetPrototype);
      continue;
    }
    if (compile_property_key(c, p)) {
      c.forget_stack_value();
      return Output::throws();
    }
    if (p.kind != ast::PropertyKind::Init || p.method) {
      // Methods and accessors: the key onto the stack, the function from a record compiled now
      // (a method takes its name from the key unless it has its own; an accessor's name is made
      // by its definition), defined enumerable.
      const ast::Expression& value = without_parentheses(p.value);
      if (value.tag != ex::FunctionExpression) engine_fault("object literal compiler: a method whose value is not a function");
      const ast::Function& f = *value.as<ast::Function>();
      c.add(I::Load);
      const uint8_t saved = c.name_source;
      c.name_source = p.kind == ast::PropertyKind::Init && f.id == nullptr ? 1 : 2;
      FunctionExpressionRecord record = compile_function_record(c, f);
      c.name_source = saved;
      const I op = p.kind == ast::PropertyKind::Get   ? I::ObjectDefineGetter
                   : p.kind == ast::PropertyKind::Set ? I::ObjectDefineSetter
                                                      : I::ObjectDefineMethod;
      c.exe.add_instruction_with_function_expression(op, std::move(record), 1);
      continue;
    }
    if (is_anonymous_function_definition(p.value)) c.name_source = 1;
    c.add(I::Load);
    c.note_stack_value();
    bool t = compile_expression_get_value(c, p.value);
    c.forget_stack_value();
    if (t) {
      c.forget_stack_value();
      return Output::throws();
    }
    c.add(I::ObjectDefineProperty);
  }
  c.store_stack_value();
  return Output::value();
}

}  // namespace

Output compile_array_literal(CompileContext& c, const ast::ArrayExpression& a) {
  const uint32_t n = a.elements.size();
  // 1. Plain elements: pushed, then one ArrayFromStack.
  bool plain = n >= 1 && n <= 65535;
  for (const ast::ArrayExpressionElement& e : a.elements) plain = plain && !is_spread_or_hole(e);
  if (!plain) return compile_incremental_array(c, a);
  for (uint32_t i = 0; i < n; ++i) {
    if (compile_expression_get_value(c, ast::Expression::from(a.elements[i]))) {
      drop_counted(c, i);
      return Output::throws();
    }
    c.add(I::Load);
    c.note_stack_value();
  }
  drop_counted(c, n);
  c.exe.add_instruction_with_immediate(I::ArrayFromStack, n);
  return Output::value();
}

Output compile_object_literal(CompileContext& c, const ast::ObjectExpression& o) {
  if (c.prototypes && shape_form_applies(c, o)) return compile_shape_object(c, o);
  return compile_general_object(c, o);
}

}  // namespace vemla::bytecode
