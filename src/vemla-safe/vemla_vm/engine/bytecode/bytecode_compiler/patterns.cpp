// Binding patterns: the compact forms for patterns without expressions (keys made constants at
// compile time), and the general forms with defaults, computed keys and rest properties.

#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/patterns.h"

#include <cmath>
#include <string>

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/vemla_vm/ecmascript/syntax_directed_operations/contains.h"
#include "vemla-safe/vemla_vm/ecmascript/types/number_text.h"
#include "vemla-safe/vemla_vm/ecmascript/types/property_key.h"
#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/compile_context.h"
#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/constructs.h"
#include "vemla-safe/vemla_vm/heap/heap.h"

namespace vemla::bytecode {

namespace {

namespace ast = jyr_ast;
namespace bn = jyr_ast::binding;
namespace ex = jyr_ast::expr;
using I = Instruction;

// Reached where a pattern has a tag or key the compilers below have no case for. It never returns,
// so a switch can end in it without a value.
[[noreturn]] void binding_pattern_shape_broken() { engine_fault("pattern compiler: a binding pattern in a shape the parser never makes"); }

// More decimal digits than this prove a BigInt of more than 2^20 bits.
constexpr size_t kMaxBigIntKeyDigits = 315653;
// 2^53 - 1: up to this magnitude each integer has a double of its own, so the cast to int64_t in
// key_constant loses nothing.
constexpr double kMaxSafeInteger = 9007199254740991.0;

// The value-stack slot of a binding kept there, or none. With none, bind_name and bind_rest fall
// back to the instructions that carry the name.
std::optional<uint32_t> slot_of(CompileContext& c, const ast::BindingIdentifier& id) {
  if (const StackBinding* b = c.stack_binding_of(binding_symbol(id), StackBindingKind::Symbol)) return b->slot;
  return std::nullopt;
}

// The literal's digits without leading zeros, as a view into the literal's own text. The last
// digit is kept whatever it is: "007" gives "7" and "000" gives "0".
std::string_view bigint_digits(const ast::BigIntLiteral& b) {
  std::string_view d = b.value;
  while (d.size() > 1 && d.front() == '0') d.remove_prefix(1);
  return d;
}

// Leading zeros are dropped before the count, so padding alone does not make a key oversized.
bool is_oversized_bigint_key(const ast::PropertyKey& key) {
  return key.tag == ex::BigIntLiteral && bigint_digits(*key.as<ast::BigIntLiteral>()).size() > kMaxBigIntKeyDigits;
}

// A property key known at compile time, as the constant the binding instructions take: an
// Integer for an integer key, else a String.
Value key_constant(CompileContext& c, const ast::PropertyKey& key) {
  switch (key.tag) {
    case ast::ext::StaticIdentifier:
      return c.identifier_property_key(key.as<ast::IdentifierName>()->name.text).to_value();
    case ex::NumericLiteral: {
      const double v = key.as<ast::NumericLiteral>()->value;
      // Only a whole number in the exact range becomes an Integer: 1.0 gives 1, while 0.5 fails
      // the trunc test and an infinite value such as 1e999 fails the range test. Both go on as
      // decimal text. Negative zero is kept out because the cast would lose its sign.
      if (v == std::trunc(v) && std::fabs(v) <= kMaxSafeInteger && !(v == 0 && std::signbit(v)))
        return Value::integer(static_cast<int64_t>(v));
      return c.string(number_text::to_decimal_text(v));
    }
    case ex::BigIntLiteral: return PropertyKey::from_str(c.heap(), bigint_digits(*key.as<ast::BigIntLiteral>())).to_value();
    case ex::StringLiteral: {
      const auto* s = key.as<ast::StringLiteral>();
      // The flag must go along with the value, so a key with lone surrogates takes the literal
      // path and not the plain text path below.
      if (s->lone_surrogates) return create_string_literal(c, s->value, true);
      return c.property_key(s->value).to_value();
    }
    default: binding_pattern_shape_broken();
  }
}

// Binding instructions take a key as an index into the constants, which must not exceed kMaxU16.
// An index past that is reported as a limit error.
uint32_t key_index(CompileContext& c, Value key) {
  uint32_t i = c.exe.add_constant(key);
  if (i > kMaxU16) c.exe.limit_error(limit_message::kConstants);
  return i;
}

// Binding one name of a compact pattern; `key` is the property key of `{K: N}`, none otherwise.
void bind_name(CompileContext& c, const ast::BindingIdentifier& id, std::optional<Value> key) {
  Value name = c.string(id.name.text);
  // There are four forms: slot or name as the target, each with or without a separate key. `{k:
  // n}` with n in a slot needs only the slot and the key's index.
  if (auto slot = slot_of(c, id)) {
    if (key) {
      c.exe.add_instruction_with_two_immediates(I::BindingPatternBindToIndex, *slot, key_index(c, *key));
    } else {
      // The name goes along with the slot because in the shorthand `{a}` it is also the key of the
      // property to read.
      c.exe.add_instruction_with_index_and_identifier(*slot, name);
    }
    return;
  }
  if (key) {
    c.exe.add_instruction_with_identifier(I::BindingPatternBindNamed, name);
    // The key's index is a second operand of the instruction just added, so nothing may be emitted
    // between the two lines.
    c.exe.add_index_operand(key_index(c, *key));
    return;
  }
  c.exe.add_instruction_with_identifier(I::BindingPatternBind, name);
}

void bind_rest(CompileContext& c, const ast::BindingIdentifier& id) {
  if (auto slot = slot_of(c, id)) {
    c.exe.add_instruction_with_immediate(I::BindingPatternBindRestToIndex, *slot);
  } else {
    c.exe.add_instruction_with_identifier(I::BindingPatternBindRest, c.string(id.name.text));
  }
}

// Restores `binding_initialization` when a pattern's compilation ends.
struct InitializationScope {
  CompileContext& c;
  bool saved;
  InitializationScope(CompileContext& ctx, bool flag) : c(ctx), saved(ctx.binding_initialization) {
    // The flag lives in the context because bind_identifier and compile_binding_default read it at
    // any depth of the pattern. Restoring it in the destructor covers the early returns as well.
    c.binding_initialization = flag;
  }
  ~InitializationScope() { c.binding_initialization = saved; }
};

// The places for which the general forms emit PushReference, to hold the reference while other
// code runs.
bool is_reference_place(const Output& p) {
  return p.tag == OutputTag::Reference || p.tag == OutputTag::ReferenceAtSite || p.tag == OutputTag::CachedReference ||
         p.tag == OutputTag::PropertyReference;
}

// Binds the value in the result register. As with the other bool results here, true means that the
// emitted code always throws. An initialisation reports false, and a var assignment passes on the
// answer of put_value.
bool bind_identifier(CompileContext& c, const ast::BindingIdentifier& id) {
  Output p = c.binding_initialization ? binding_place(c, id) : var_assignment_place(c, id);
  if (c.binding_initialization) {
    initialize_binding(c, p, false);
    return false;
  }
  return put_value(c, p);
}

// JumpIfNotUndefinedKeep J: the value stays in the result register and skips the initialiser
// (which leaves its value there too) when it is not undefined.
JumpSlot emit_undefined_default_test(CompileContext& c) {
  return c.exe.add_instruction_with_jump_slot(I::JumpIfNotUndefinedKeep);
}

// Declared ahead because defaults and nested object and array patterns recurse into it.
bool compile_pattern(CompileContext& c, const ast::BindingPattern& pattern);

// Zero can stand for an iterable in the result register because plain_array_literal refuses an
// empty literal, so a literal on the stack has at least one value.
void emit_get_iterator(CompileContext& c, uint32_t stack_values) {
  if (stack_values == 0) c.add(I::GetIteratorSync);
  else c.exe.add_instruction_with_immediate(I::GetIteratorOverStackValues, stack_values);
}

// Binds the value in the result register, or the initialiser's value when that is undefined. For
// an identifier the place is resolved before the test, so in `{a = f()}` the place of `a` is
// settled before f runs.
bool compile_binding_default(CompileContext& c, const ast::BindingPattern& target, const ast::Expression& init) {
  if (target.tag != bn::BindingIdentifier) {
    JumpSlot j = emit_undefined_default_test(c);
    // The answer is ignored on purpose: even if the initialiser always throws, the jump above
    // still reaches the nested pattern with a value that is not undefined.
    compile_expression_get_value(c, init);
    c.exe.set_jump_target_here(j);
    return compile_pattern(c, target);
  }
  const auto& id = *target.as<ast::BindingIdentifier>();
  Output p = c.binding_initialization ? binding_place(c, id) : var_assignment_place(c, id);
  JumpSlot j = emit_undefined_default_test(c);
  // An unnamed function takes the binding's name: in `{f = () => 1}` the name "f" is in the result
  // register when the function is compiled.
  if (is_anonymous_function_definition(init)) {
    c.exe.add_instruction_with_constant(I::StoreConstant, c.string(id.name.text));
    c.name_source = 0;
  }
  // The initialiser may use references of its own, so the pending one is put aside. A literal
  // cannot disturb it. Push and pop both lie inside the skipped stretch, so both paths reach the
  // jump target with the same number of pushed references.
  const bool push = is_reference_place(p) && !is_literal(init);
  if (push) c.add(I::PushReference);
  if (!compile_expression_get_value(c, init)) {
    if (push) c.add(I::PopReference);
  }
  // Put back so that a function compiled later does not take this binding's name.
  c.name_source = 2;
  c.exe.set_jump_target_here(j);
  if (c.binding_initialization) {
    initialize_binding(c, p, false);
    return false;
  }
  return put_value(c, p);
}

// The general object pattern (ToObject, then one property read per property).
bool compile_object_binding_pattern(CompileContext& c, const ast::ObjectPattern& o) {
  const bool has_rest = o.rest != nullptr;
  // Comes before any property is read, so null or undefined throws even for the empty pattern
  // `{}`.
  c.add(I::ToObject);
  c.add(I::Load);
  c.note_stack_value();
  auto stop = [&] {
    // Used where the code has just become certain to throw: the source is dropped from the
    // compile-time count only, with no instruction emitted.
    c.forget_stack_value();
    return true;
  };
  for (const ast::BindingProperty& prop : o.properties) {
    Output place;
    if (!prop.computed && prop.key.tag == ast::ext::StaticIdentifier) {
      // The source is read from its slot (the stack top), which the property read takes in one
      // instruction with it (GetIndexPropertyWithCache).
      const uint32_t source = c.exe.stack_depth - 1;
      // The source is the last value pushed, so at a depth of 5 it is slot 4. A slot too large for
      // the operand is read by copying the stack top instead.
      if (source <= kMaxU16) c.exe.add_instruction_with_immediate(I::GetValueFromIndex, source);
      else c.add(I::StoreCopy);
      place = property_of_value(c, prop.key.as<ast::IdentifierName>()->name.text);
    } else {
      if (prop.key.tag == ast::ext::PrivateIdentifier) binding_pattern_shape_broken();
      // The copy leaves the source on the stack for the properties still to come.
      c.add(I::StoreCopy);
      place = computed_property_of_value(c, ast::Expression::from(prop.key));
      if (place.always_throws()) return stop();
    }
    // With a rest element the reference must survive the read, since it records which key was
    // taken.
    if (has_rest ? get_value_keep_reference(c, place) : get_value(c, place)) return stop();
    if (has_rest) {
      if (!is_reference_place(place)) binding_pattern_shape_broken();
      // One reference is left per property and stays until the rest copy. It is pushed before the
      // nested pattern is compiled, as that may make references of its own.
      c.add(I::PushReference);
    }
    if (compile_pattern(c, prop.value)) return stop();
  }
  if (has_rest) {
    c.store_stack_value();
    if (o.rest->argument.tag != bn::BindingIdentifier) binding_pattern_shape_broken();
    // The operand is the number of references pushed above: `{a, b, ...r}` passes 2, and the copy
    // leaves out those two keys.
    c.exe.add_instruction_with_immediate(I::CopyDataPropertiesIntoObject, o.properties.size());
    return bind_identifier(c, *o.rest->argument.as<ast::BindingIdentifier>());
  }
  c.pop_stack_value();
  return false;
}

// The array pattern: an iterator guarded by a handler that closes it when binding throws.
// `stack_values`: the pattern iterates the literal whose that many values are on the value stack.
bool compile_array_binding_pattern(CompileContext& c, const ast::ArrayPattern& a, const ast::BindingPattern& whole,
                                   uint32_t stack_values = 0) {
  emit_get_iterator(c, stack_values);
  // Pushed only once the iterator exists, so a throw while getting it does not run a handler that
  // closes one.
  JumpSlot handler = c.exe.add_instruction_with_jump_slot(I::PushExceptionJumpTarget);
  c.push_flow(FlowKind::Iterator);
  bool throws = false;
  if (a.elements.empty() && !a.rest) {
    // `[]` takes no step at all: the iterator is obtained and closed at once.
    c.add(I::IteratorClose);
  } else if (!pattern_contains_expression(whole)) {
    compile_simple_array_binding_pattern(c, a, c.binding_initialization);
  } else {
    for (const ast::BindingPattern& e : a.elements) {
      // A hole also takes a step but binds nothing: `[, b]` steps twice and binds the second
      // value.
      c.add(I::IteratorStepValueOrUndefined);
      if (e && compile_pattern(c, e)) {
        throws = true;
        break;
      }
    }
    if (!throws) {
      if (a.rest) {
        // The rest takes all remaining values, so no IteratorClose follows on this path.
        c.add(I::IteratorRestIntoArray);
        throws = compile_pattern(c, a.rest->argument);
      } else {
        c.add(I::IteratorClose);
      }
    }
  }
  end_iterator_guard(c, handler, std::nullopt);
  return throws;
}

bool compile_pattern(CompileContext& c, const ast::BindingPattern& pattern) {
  // Nesting past the limit is answered like code that always throws, so the callers stop emitting.
  if (c.too_deep()) return true;
  switch (pattern.tag) {
    case bn::BindingIdentifier: return bind_identifier(c, *pattern.as<ast::BindingIdentifier>());
    case bn::ObjectPattern: return compile_object_binding_pattern(c, *pattern.as<ast::ObjectPattern>());
    case bn::ArrayPattern: return compile_array_binding_pattern(c, *pattern.as<ast::ArrayPattern>(), pattern);
    case bn::AssignmentPattern: {
      const auto* d = pattern.as<ast::AssignmentPattern>();
      return compile_binding_default(c, d->left, d->right);
    }
    default: binding_pattern_shape_broken();
  }
}

// An oversized BigInt key anywhere in the pattern.
bool has_oversized_bigint_key(const ast::BindingPattern& root) {
  // Only property keys can match. Computed keys are left out because they are evaluated as
  // expressions and never become constants here.
  return syntax_ops::any_in_pattern(
      root, [](const ast::BindingPattern&) { return false; },
      [](const ast::BindingProperty& prop) { return !prop.computed && is_oversized_bigint_key(prop.key); });
}

}  // namespace

uint32_t binding_symbol(const ast::BindingIdentifier& id) {
  auto s = jyr_syntax::from_cell(id.symbol_id);
  if (!s) binding_pattern_shape_broken();
  return *s;
}

// Parentheses do not matter: `(function () {})` counts, while `(function g() {})` has its own name
// and does not. Callers store a name in advance only when this holds.
bool is_anonymous_function_definition(const ast::Expression& e0) {
  const ast::Expression& e = without_parentheses(e0);
  switch (e.tag) {
    case ex::ArrowFunctionExpression: return true;
    case ex::FunctionExpression: return e.as<ast::Function>()->id == nullptr;
    case ex::ClassExpression: return e.as<ast::Class>()->id == nullptr;
    default: return false;
  }
}

// Ends the guard around an iterator and lays out its handlers. With `closing` there are two
// targets: errors at the inner one close the iterator, while those at the outer one only pop it
// and throw on. Without it, the single handler closes the iterator itself.
void end_iterator_guard(CompileContext& c, JumpSlot iterator_handler, std::optional<JumpSlot> closing) {
  if (closing) {
    c.drop_flow(FlowKind::ClosingIterator);
    // The inner target goes before the normal close, so an error thrown by that close lands on the
    // outer handler and does not close the iterator a second time.
    if (!c.unreachable()) {
      c.add(I::PopExceptionJumpTarget);
      c.add(I::IteratorClose);
    }
  }
  c.drop_flow(FlowKind::Iterator);
  if (!c.unreachable()) {
    c.add(I::PopExceptionJumpTarget);
    c.add(I::IteratorPop);
  }
  JumpSlot end = c.exe.add_instruction_with_jump_slot(I::Jump);
  if (closing) {
    c.exe.set_jump_target_here(*closing);
    // The outer target is still pushed when the inner handler runs. It is removed here because
    // this path then falls into the shared IteratorPop and Throw.
    c.add(I::PopExceptionJumpTarget);
    c.add(I::IteratorCloseWithError);
    c.exe.set_jump_target_here(iterator_handler);
  } else {
    c.exe.set_jump_target_here(iterator_handler);
    c.add(I::IteratorCloseWithError);
  }
  c.add(I::IteratorPop);
  c.add(I::Throw);
  c.exe.set_jump_target_here(end);
}

bool pattern_contains_expression(const ast::BindingPattern& pattern) {
  return syntax_ops::contains_expression(pattern);
}

// Requires a pattern without defaults or computed keys, at any depth. The instructions follow the
// pattern's order between a Begin and one ending, and a nested pattern is emitted in place after
// the instruction that fetches its value.
void compile_simple_array_binding_pattern(CompileContext& c, const ast::ArrayPattern& a, bool initialize) {
  if (c.too_deep()) return;
  InitializationScope scope(c, initialize);
  // The count covers holes but not the rest element: `[a, , ...r]` gives 2. Each counted element
  // must therefore emit its own instruction, which is why a hole emits BindingPatternSkip.
  c.exe.add_instruction_with_two_immediates(I::BeginSimpleArrayBindingPattern, a.elements.size(), initialize ? 1 : 0);
  for (const ast::BindingPattern& e : a.elements) {
    switch (e.tag) {
      case ast::kNone: c.add(I::BindingPatternSkip); break;
      case bn::BindingIdentifier: bind_name(c, *e.as<ast::BindingIdentifier>(), std::nullopt); break;
      case bn::ObjectPattern:
        c.add(I::BindingPatternGetValue);
        compile_simple_object_binding_pattern(c, *e.as<ast::ObjectPattern>(), initialize);
        break;
      case bn::ArrayPattern:
        c.add(I::BindingPatternGetValue);
        compile_simple_array_binding_pattern(c, *e.as<ast::ArrayPattern>(), initialize);
        break;
      // An element with a default would end here, so callers test pattern_contains_expression
      // first.
      default: binding_pattern_shape_broken();
    }
  }
  // The pattern ends either with FinishBindingPattern or with its rest instruction, never both. A
  // nested rest pattern has an ending of its own.
  if (!a.rest) {
    c.add(I::FinishBindingPattern);
    return;
  }
  const ast::BindingPattern& r = a.rest->argument;
  switch (r.tag) {
    case bn::BindingIdentifier: bind_rest(c, *r.as<ast::BindingIdentifier>()); break;
    case bn::ObjectPattern:
      c.add(I::BindingPatternGetRestValue);
      compile_simple_object_binding_pattern(c, *r.as<ast::ObjectPattern>(), initialize);
      break;
    case bn::ArrayPattern:
      c.add(I::BindingPatternGetRestValue);
      compile_simple_array_binding_pattern(c, *r.as<ast::ArrayPattern>(), initialize);
      break;
    default: binding_pattern_shape_broken();
  }
}

// The object counterpart, under the same precondition. Begin takes no property count, so the end
// is marked by FinishBindingPattern or the rest binding alone.
void compile_simple_object_binding_pattern(CompileContext& c, const ast::ObjectPattern& o, bool initialize) {
  if (c.too_deep()) return;
  InitializationScope scope(c, initialize);
  c.exe.add_instruction_with_immediate(I::BeginSimpleObjectBindingPattern, initialize ? 1 : 0);
  for (const ast::BindingProperty& prop : o.properties) {
    // In `{a}` the name doubles as the key, so no key constant is added.
    if (prop.shorthand) {
      if (prop.value.tag != bn::BindingIdentifier) binding_pattern_shape_broken();
      bind_name(c, *prop.value.as<ast::BindingIdentifier>(), std::nullopt);
      continue;
    }
    if (prop.computed || prop.key.tag == ast::ext::PrivateIdentifier) binding_pattern_shape_broken();
    Value key = key_constant(c, prop.key);
    switch (prop.value.tag) {
      case bn::BindingIdentifier: bind_name(c, *prop.value.as<ast::BindingIdentifier>(), key); break;
      case bn::ObjectPattern:
        c.exe.add_instruction_with_immediate(I::BindingPatternGetValueNamed, key_index(c, key));
        compile_simple_object_binding_pattern(c, *prop.value.as<ast::ObjectPattern>(), initialize);
        break;
      case bn::ArrayPattern:
        c.exe.add_instruction_with_immediate(I::BindingPatternGetValueNamed, key_index(c, key));
        compile_simple_array_binding_pattern(c, *prop.value.as<ast::ArrayPattern>(), initialize);
        break;
      default: binding_pattern_shape_broken();
    }
  }
  if (!o.rest) {
    c.add(I::FinishBindingPattern);
    return;
  }
  if (o.rest->argument.tag != bn::BindingIdentifier) binding_pattern_shape_broken();
  bind_rest(c, *o.rest->argument.as<ast::BindingIdentifier>());
}

// The literal if its values can go straight onto the stack, else null. Their number must be known
// at compile time and fit an operand, which rules out spreads and lengths above kMaxU16. Holes,
// which have no expression to compile, and empty literals are refused too.
const ast::ArrayExpression* plain_array_literal(const ast::Expression& e0) {
  const ast::Expression& e = without_parentheses(e0);
  if (e.tag != ex::ArrayExpression) return nullptr;
  const auto* a = e.as<ast::ArrayExpression>();
  if (a->elements.empty() || a->elements.size() > kMaxU16) return nullptr;
  for (const ast::ArrayExpressionElement& x : a->elements) {
    if (x.tag == ast::ext::SpreadElement || x.tag == ast::ext::Elision) return nullptr;
  }
  return a;
}

// Returns the element count on success. A smaller number means that the element at that index
// always throws, with the earlier values already taken off the compile-time count: if the second
// of three does, one value is forgotten and 1 is returned.
uint32_t push_array_literal_values(CompileContext& c, const ast::ArrayExpression& literal) {
  const uint32_t n = literal.elements.size();
  for (uint32_t i = 0; i < n; ++i) {
    if (compile_expression_get_value(c, ast::Expression::from(literal.elements[i]))) {
      for (uint32_t k = 0; k < i; ++k) c.forget_stack_value();
      return i;
    }
    c.add(I::Load);
    c.note_stack_value();
  }
  return n;
}

// For `[a, b] = [x, y]` in a declaration no array is built: the values are pushed and the iterator
// runs over them in place. Other combinations evaluate the initialiser into the result register
// and bind from there.
bool compile_binding_pattern_with_literal(CompileContext& c, const ast::BindingPattern& pattern,
                                          const ast::Expression& init, bool initialize) {
  const ast::ArrayExpression* literal = plain_array_literal(init);
  // A pattern with an oversized key takes the ordinary path, so the initialiser is evaluated first
  // and compile_binding_pattern then emits the RangeError.
  if (pattern.tag != bn::ArrayPattern || !literal || has_oversized_bigint_key(pattern)) {
    if (compile_expression_get_value(c, init)) return true;
    return compile_binding_pattern(c, pattern, initialize);
  }
  const uint32_t n = literal->elements.size();
  if (push_array_literal_values(c, *literal) != n) return true;
  if (c.too_deep()) {
    for (uint32_t i = 0; i < n; ++i) c.forget_stack_value();
    return true;
  }
  InitializationScope scope(c, initialize);
  const bool throws = compile_array_binding_pattern(c, *pattern.as<ast::ArrayPattern>(), pattern, n);
  // The values stay below the iterator's work until the pattern is done, because the iterator
  // reads them from the stack.
  for (uint32_t i = 0; i < n; ++i) c.pop_stack_value();
  return throws;
}

bool compile_binding_pattern(CompileContext& c, const ast::BindingPattern& pattern, bool initialize) {
  // Checked for the whole pattern up front, so a bad key in a nested pattern throws before any
  // name is bound.
  if (has_oversized_bigint_key(pattern)) {
    emit_throw_error(c, "BigInt is too large to allocate", ThrowErrorKind::RangeError);
    return true;
  }
  InitializationScope scope(c, initialize);
  return compile_pattern(c, pattern);
}

}  // namespace vemla::bytecode
