// Destructuring assignment: array patterns over a guarded iterator, object patterns keeping the
// source object on the value stack, defaults with named evaluation, rest elements.

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/vemla_vm/ecmascript/types/property_key.h"
#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/compile_context.h"
#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/constructs.h"
#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/patterns.h"
#include "vemla-safe/vemla_vm/heap/heap.h"

namespace vemla::bytecode {

// Emits the instructions that take a value apart into the targets of a destructuring assignment.
// The value to split arrives in the result register, and array and object patterns recurse into
// each other through compile_pattern_target. The bool functions return true when the emitted code
// cannot run on past this point, and callers then emit nothing further for that path. The result
// register is shared by values, sources and place code, so whatever has to survive the next step
// is parked on the value stack or the reference stack, and each parking must be undone in reverse
// order.
Output compile_identifier(CompileContext& c, const jyr_ast::IdentifierReference& id);

namespace {

namespace ast = jyr_ast;
namespace tg = jyr_ast::target;
namespace ex = jyr_ast::expr;
using I = Instruction;

// Being noreturn, it lets the default branch of compile_pattern_target end without a return value.
[[noreturn]] void destructuring_tree_shape_broken() { engine_fault("destructuring compiler: an assignment pattern in a shape the parser never makes"); }

bool is_pattern(uint8_t tag) { return tag == tg::ArrayAssignmentTarget || tag == tg::ObjectAssignmentTarget; }

// Places that are held as a reference at run time. Code that makes another reference before the
// store would replace it, so such code is bracketed with PushReference and PopReference.
bool is_reference_place(const Output& p) {
  return p.tag == OutputTag::Reference || p.tag == OutputTag::ReferenceAtSite || p.tag == OutputTag::CachedReference ||
         p.tag == OutputTag::PropertyReference;
}

// Replaces an undefined value in the result register by the initialiser's value; `name` is the
// identifier target's name for named evaluation (none for other targets).
void compile_assignment_default(CompileContext& c, const ast::Expression& init, std::optional<std::string_view> name) {
  JumpSlot l = c.exe.add_instruction_with_jump_slot(I::JumpIfNotUndefinedKeep);
  // The name may overwrite the result register because this path runs only when the value there is
  // undefined.
  if (name && is_anonymous_function_definition(init)) {
    c.exe.add_instruction_with_constant(I::StoreConstant, c.string(*name));
    c.name_source = 0;
  }
  compile_expression_get_value(c, init);
  // Put back on the named and the unnamed path alike, so the setting of 0 lasts for this one
  // initialiser and does not reach functions compiled later.
  c.name_source = 2;
  // On both paths the value is in the result register here: the value read, or the default.
  c.exe.set_jump_target_here(l);
}

// The name a defaulted identifier target gives an anonymous function default: none for other
// targets, nor for a parenthesized identifier ([(x) = function () {}] = []), whose defaulted
// element then starts before the identifier.
std::optional<std::string_view> identifier_name(const ast::AnyNode& target, const ast::AssignmentTargetWithDefault& d) {
  if (target.tag != tg::AssignmentTargetIdentifier) return std::nullopt;
  const ast::IdentifierReference& id = *target.as<ast::IdentifierReference>();
  // In [x = function () {}] the element and the identifier both start at offset 1, so the name x
  // is given. In [(x) = function () {}] the element starts at 1 and the identifier at 2, so no
  // name is given.
  if (id.span.start != d.span.start) return std::nullopt;
  return id.name.text;
}

// The property reference of a key on the object in the result register.
Output compile_property_key(CompileContext& c, const ast::PropertyKey& key, bool computed) {
  if (!computed && key.tag == ast::ext::StaticIdentifier)
    return property_of_value(c, key.as<ast::IdentifierName>()->name.text);
  if (key.tag == ast::ext::PrivateIdentifier) destructuring_tree_shape_broken();
  const ast::Expression key_expression = ast::Expression::from(key);
  const ast::Expression& e = without_parentheses(key_expression);
  Output place = computed_property_of_value(c, key_expression);
  if (place.always_throws()) return place;
  // A literal key the place can name.
  std::optional<std::string_view> known;
  switch (e.tag) {
    case ex::StringLiteral:
      // With lone surrogates the text is in the parser's escaped form and is not the real key, so
      // the place keeps the key it got from the computed path.
      if (!e.as<ast::StringLiteral>()->lone_surrogates) known = e.as<ast::StringLiteral>()->value;
      break;
    case ex::NullLiteral: known = "null"; break;
    case ex::BooleanLiteral: known = e.as<ast::BooleanLiteral>()->value ? "true" : "false"; break;
    case ex::Identifier:
      if (e.as<ast::IdentifierReference>()->name.text == "undefined") known = "undefined";
      break;
    default: break;
  }
  // For {["a"]: x} the place now carries the key "a", as it would for {a: x}. Other key
  // expressions, numbers among them, leave the place as it was built.
  if (known) place.key = c.property_key(*known).raw();
  return place;
}


// `stack_values`: the pattern iterates the literal whose that many values are on the value stack.
bool compile_array_target(CompileContext& c, const ast::ArrayAssignmentTarget& a, uint32_t stack_values = 0) {
  // With zero stack values the iterable is taken from the result register.
  if (stack_values == 0) c.add(I::GetIteratorSync);
  else c.exe.add_instruction_with_immediate(I::GetIteratorOverStackValues, stack_values);
  c.push_flow(FlowKind::Iterator);
  JumpSlot h1 = c.exe.add_instruction_with_jump_slot(I::PushExceptionJumpTarget);
  c.push_flow(FlowKind::ClosingIterator);
  JumpSlot h2 = c.exe.add_instruction_with_jump_slot(I::PushExceptionJumpTarget);
  bool throws = false;
  for (const ast::AssignmentTargetMaybeDefault& e : a.elements) {
    // A hole still advances the iterator: [, b] steps twice, and the first value is simply
    // overwritten.
    if (!e) {
      c.add(I::IteratorStepValueOrUndefined);
      continue;
    }
    const bool defaulted = e.tag == tg::AssignmentTargetWithDefault;
    const ast::AnyNode& inner =
        defaulted ? static_cast<const ast::AnyNode&>(e.as<ast::AssignmentTargetWithDefault>()->binding) : e;
    if (is_pattern(inner.tag)) {
      // A nested pattern has no place to evaluate beforehand, so its value is read first and then
      // taken apart from the result register.
      c.add(I::IteratorStepValueOrUndefined);
      if (defaulted) compile_assignment_default(c, e.as<ast::AssignmentTargetWithDefault>()->init, std::nullopt);
      if (compile_pattern_target(c, inner)) {
        throws = true;
        break;
      }
      continue;
    }
    // The place comes before the step: in [f().p] = it, f is called before the iterator advances.
    Output place = compile_simple_assignment_target(c, inner);
    if (place.always_throws()) {
      throws = true;
      break;
    }
    // The initialiser runs between evaluating the place and storing to it, and may make references
    // of its own. [o.p = f()] therefore saves the reference, while [o.p = 1] does not need to,
    // since a literal leaves it alone.
    const bool push = defaulted && is_reference_place(place) && !is_literal(e.as<ast::AssignmentTargetWithDefault>()->init);
    if (push) c.add(I::PushReference);
    c.add(I::IteratorStepValueOrUndefined);
    if (defaulted) compile_assignment_default(c, e.as<ast::AssignmentTargetWithDefault>()->init,
                                               identifier_name(inner, *e.as<ast::AssignmentTargetWithDefault>()));
    if (push) c.add(I::PopReference);
    if (put_value(c, place)) {
      // Leaves the loop instead of returning, because end_iterator_guard below must still complete
      // the two jump slots and end both flows.
      throws = true;
      break;
    }
  }
  if (!throws && a.rest) {
    const ast::AnyNode& t = a.rest->target;
    if (is_pattern(t.tag)) {
      c.add(I::IteratorRestIntoArray);
      throws = compile_pattern_target(c, t);
    } else {
      // As with plain elements, the place is evaluated before the iterator is drained into the
      // array.
      Output place = compile_simple_assignment_target(c, t);
      if (place.always_throws()) {
        throws = true;
      } else {
        c.add(I::IteratorRestIntoArray);
        throws = put_value(c, place);
      }
    }
  }
  end_iterator_guard(c, h1, h2);
  return throws;
}

// A shorthand property's store, its value in the result register.
bool compile_shorthand(CompileContext& c, const ast::AssignmentTargetPropertyIdentifier& p) {
  // The default is settled before the identifier's place is made, so no reference has to be saved
  // around the initialiser.
  if (p.init) compile_assignment_default(c, p.init, p.binding.name.text);
  Output place = compile_identifier(c, p.binding);
  // A global not marked lexical gets an instruction that resolves it into a reference, and the
  // place is retagged so that put_value stores through that reference.
  if (place.tag == OutputTag::GlobalAtSite && !place.lexical) {
    c.exe.add_instruction_with_identifier_and_site(I::ResolveGlobalAtSite, place.name, place.site);
    place.tag = OutputTag::ReferenceAtSite;
  }
  return put_value(c, place);
}

// Expects the source object in the result register and overwrites it. With `rest_follows`, one
// reference per property is left on the reference stack, from which the later rest copy learns the
// keys to leave out.
bool compile_target_property(CompileContext& c, const ast::AssignmentTargetProperty& prop, bool rest_follows) {
  if (prop.tag == jyr_ast::target_property::Identifier) {
    const auto& p = *prop.as<ast::AssignmentTargetPropertyIdentifier>();
    c.exe.add_instruction_with_identifier(I::EvaluatePropertyAccessWithIdentifierKey, c.string(p.binding.name.text));
    Output place;
    place.tag = OutputTag::PropertyReference;
    place.key = c.identifier_property_key(p.binding.name.text).raw();
    if (rest_follows) {
      if (get_value_keep_reference(c, place)) return true;
      c.add(I::PushReference);
    } else if (get_value(c, place)) {
      return true;
    }
    return compile_shorthand(c, p);
  }
  const auto& p = *prop.as<ast::AssignmentTargetPropertyProperty>();
  const ast::AnyNode& target = p.binding;
  const bool defaulted = target.tag == tg::AssignmentTargetWithDefault;
  const ast::AnyNode& inner =
      defaulted ? static_cast<const ast::AnyNode&>(target.as<ast::AssignmentTargetWithDefault>()->binding) : target;
  auto apply_default = [&] {
    if (!defaulted) return;
    const auto& d = *target.as<ast::AssignmentTargetWithDefault>();
    compile_assignment_default(c, d.init, identifier_name(inner, d));
  };
  // Here the property is read before the target is looked at. compile_assignment_target then
  // protects the value if the target's place code needs the result register.
  if (rest_follows || p.computed || is_pattern(inner.tag)) {
    Output place = compile_property_key(c, p.name, p.computed);
    if (place.always_throws()) return true;
    if (rest_follows) {
      if (get_value_keep_reference(c, place)) return true;
      c.add(I::PushReference);
    } else if (get_value(c, place)) {
      return true;
    }
    apply_default();
    return compile_assignment_target(c, inner);
  }
  // A static key and a simple target: the target's place is evaluated before the read.
  c.add(I::Load);
  // Paired with store_stack_value or forget_stack_value below; every path must take exactly one of
  // them.
  c.note_stack_value();
  Output place = compile_simple_assignment_target(c, inner);
  if (place.always_throws()) {
    c.forget_stack_value();
    return true;
  }
  // Saved whatever the default is, unlike in array patterns, because reading the property makes a
  // reference of its own. PopReference brings the target's back just before the store.
  const bool pushed = is_reference_place(place);
  if (pushed) c.add(I::PushReference);
  c.store_stack_value();
  Output read = compile_property_key(c, p.name, false);
  if (get_value(c, read)) return true;
  apply_default();
  if (pushed) c.add(I::PopReference);
  return put_value(c, place);
}

// ToObject comes before the check for an empty pattern, so ({} = null) throws although nothing is
// read.
bool compile_object_target(CompileContext& c, const ast::ObjectAssignmentTarget& o) {
  const size_t n = o.properties.size();
  c.add(I::ToObject);
  const bool rest = o.rest != nullptr;
  if (rest && n == 0) {
    c.exe.add_instruction_with_immediate(I::CopyDataPropertiesIntoObject, 0);
    return compile_assignment_target(c, o.rest->target);
  }
  if (!rest && n == 0) return false;
  if (!rest && n == 1) return compile_target_property(c, o.properties[0], false);
  // The source object stays on the value stack between properties (not counted: its own
  // StoreCopy and Store move it).
  c.add(I::LoadCopy);
  // Index of the last property after which the source is still needed. For {a, b, c} it is 1:
  // StoreCopy follows a, Store follows b and empties the slot, and c reads from the result
  // register. For {a, b, ...r} it is also 1, and the Store after b hands the source to the rest
  // copy. Without rest n is at least 2 here, so n - 2 cannot wrap.
  const size_t last = rest ? n - 1 : n - 2;
  for (size_t i = 0; i < n; ++i) {
    const bool held = i <= last;
    // stack_depth includes the source only while a property's code is emitted, and is lowered
    // again before the early return so that it stays balanced.
    if (held) ++c.exe.stack_depth;
    const bool t = compile_target_property(c, o.properties[i], rest);
    if (held) --c.exe.stack_depth;
    if (t) return true;
    if (i < last)
      c.add(I::StoreCopy);
    else if (i == last)
      c.add(I::Store);
  }
  if (rest) {
    // The operand equals the number of references pushed by the properties above: 2 for {a, b,
    // ...r}, so r receives neither a nor b.
    c.exe.add_instruction_with_immediate(I::CopyDataPropertiesIntoObject, n);
    return compile_assignment_target(c, o.rest->target);
  }
  return false;
}

}  // namespace

// Both kinds of pattern recurse through here, so this check bounds the nesting. Its true return
// makes callers stop emitting, just as for code that throws.
bool compile_pattern_target(CompileContext& c, const ast::AnyNode& target) {
  if (c.too_deep()) return true;
  switch (target.tag) {
    case tg::ArrayAssignmentTarget: return compile_array_target(c, *target.as<ast::ArrayAssignmentTarget>());
    case tg::ObjectAssignmentTarget: return compile_object_target(c, *target.as<ast::ObjectAssignmentTarget>());
    default: destructuring_tree_shape_broken();
  }
}

// Iterates the literal's values directly from the value stack. In [a, b] = [b, a] both values are
// pushed before either target is written, so the swap works. The values stay below everything the
// pattern pushes and are popped once its iterator guard has ended.
bool compile_array_target_with_literal(CompileContext& c, const ast::AnyNode& target, const ast::ArrayExpression& literal) {
  const uint32_t n = literal.elements.size();
  // A count other than n means the literal was not pushed completely, which is reported like code
  // that throws.
  if (push_array_literal_values(c, literal) != n) return true;
  if (c.too_deep()) {
    for (uint32_t i = 0; i < n; ++i) c.forget_stack_value();
    return true;
  }
  const bool throws = compile_array_target(c, *target.as<ast::ArrayAssignmentTarget>(), n);
  for (uint32_t i = 0; i < n; ++i) c.pop_stack_value();
  return throws;
}

// Stores the result register into any target. Identifiers need no saving of the value; member
// targets park it on the value stack while their object and key are evaluated.
bool compile_assignment_target(CompileContext& c, const ast::AnyNode& target) {
  if (is_pattern(target.tag)) return compile_pattern_target(c, target);
  if (target.tag == tg::AssignmentTargetIdentifier) {
    Output place = compile_simple_assignment_target(c, target);
    if (place.always_throws()) return true;
    return put_value(c, place);
  }
  // A member target's place code overwrites the result register.
  c.add(I::Load);
  c.note_stack_value();
  Output place = compile_simple_assignment_target(c, target);
  if (place.always_throws()) {
    // The place's code never completes, so the parked value is not brought back and only its note
    // is dropped.
    c.forget_stack_value();
    return true;
  }
  c.store_stack_value();
  return put_value(c, place);
}

}  // namespace vemla::bytecode
