#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/expression_bodies.h"

#include <optional>
#include <span>

#include "vemla-safe/vemla_vm/engine/bytecode/executable/expression_body.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/binding_methods/global_sites.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/binding_methods/references.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/element_access.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/operators.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/own_data_reads.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm_roots.h"

namespace vemla::bytecode::expression_bodies {
namespace {

// A binary operator step of code `C` over two values: two Integers with an Integer answer
// inline; for `+`, `-`, `*` and `/` on two Numbers, the answer in doubles in its canonical form
// (the rule of operators::number_word): inline when it fits, else written into `made` (the
// newest heap double this call made, which nothing but the call's stack holds) when it is an
// operand, else a new heap double, counted towards the next collection as the loop's answers are
// (none runs here), which `made` then names. The empty word for anything else.
template <BinaryOperatorCode C>
[[gnu::always_inline]] inline Value binary(Heap& heap, Value left, Value right, Value& made) {
  if (left.tag() == ValueTag::Integer && right.tag() == ValueTag::Integer) {
    // `+` and `-` as one word test, with no optional held across the step.
    if constexpr (C == BinaryOperatorCode::Addition || C == BinaryOperatorCode::Subtraction) {
      if (const Value v = operators::integer_sum_or_difference(C, left.integer_value(), right.integer_value()); v.is_some()) {
        return v;
      }
    } else if (const std::optional<Value> v =
                   operators::integer_binary_operator(C, left.integer_value(), right.integer_value(), true)) {
      return *v;
    }
  }
  if constexpr (static_cast<uint8_t>(C) > static_cast<uint8_t>(BinaryOperatorCode::Division)) {
    return Value();
  } else {
    if (!operators::is_number_word(left) || !operators::is_number_word(right)) return Value();
    const double x = operators::number_word_value(heap, left), y = operators::number_word_value(heap, right);
    double z = 0;
    if constexpr (C == BinaryOperatorCode::Addition) z = x + y;
    else if constexpr (C == BinaryOperatorCode::Subtraction) z = x - y;
    else if constexpr (C == BinaryOperatorCode::Multiplication) z = x * y;
    else z = x / y;
    if (!operators::surely_heap_double(z)) {
      if (const std::optional<Value> v = Value::try_from_f64(z)) return *v;
    }
    if (made.is_some() && (left == made || right == made)) {
      heap.set_number(HeapNumber::from_id(made.heap_id()), z);
      return made;
    }
    made = Value::heap(ValueTag::Number, heap.push_number(z).id());
    return made;
  }
}

// A data property of `base` (an ordinary object or an arguments object) through the body's cache
// word `cache`; the empty word when the cache does not answer with a data value.
[[gnu::always_inline]] inline Value cached_read(const Heap& heap, uint32_t cache, Value base) {
  if (base.tag() != ValueTag::Object && base.tag() != ValueTag::Arguments) return Value();
  return own_data_reads::read(heap, base, PropertyLookupCache::from_id(cache));
}

// The data elements of an Array argument, found once per run for every read of it
// (`a[0] * b[0] + a[1] * b[1]`): no step moves or changes the elements of an Array that exists
// (the one step that makes an Array, ArrayOf, is the last), so the slots found by the first read
// hold the elements the later reads would find. No slots (length 0) for a base that is no Array
// or an Array without storage; a hole reads as the empty word, as array::get_fast reads it.
struct ElementView {
  uint32_t parameter = UINT32_MAX;
  uint32_t length = 0;
  const Value* slots = nullptr;
};
[[gnu::always_inline]] inline ElementView element_view(const Heap& heap, uint32_t parameter, Value base) {
  ElementView view{parameter, 0, nullptr};
  if (base.tag() != ValueTag::Array) return view;
  const ElementsVector& v = heap.record_in(Array::from_id(base.heap_id()), heap.kinds().arrays.elements,
                                           array::detail::kInvalidArray);
  if (v.len == 0 || v.cap < ElementArrayKey::E1) return view;
  // The last element's slot: those below it lie before it in the same vector.
  const Value* const last = heap.elements().size_class_of_checked(v.cap).find_slot(v.index, v.len - 1);
  if (last == nullptr) return view;
  view.length = v.len;
  view.slots = last - (v.len - 1);
  return view;
}

// The value a depth site of the body finds as the frame's read would (resolution's
// cached_binding_value), walked from the closure's environment, which the body runs in when it
// needs no environment of its own; the empty word for any other site or body, a miss and an
// uninitialized binding (the frame then reads, or throws).
[[gnu::always_inline]] inline Value captured_binding(Agent& agent, const ECMAScriptFunctionRecord& r, const BindingSite& site) {
  const resolution::BindingSite word = resolution::BindingSite::from_raw(site.cache);
  if (!word.is_depth() ||
      static_cast<ecmascript_function::EnvironmentNeed>(r.environment_need) != ecmascript_function::EnvironmentNeed::None) {
    return Value();
  }
  const Environment env =
      Environment::from_paired_parts(static_cast<EnvironmentKind>(r.environment_kind), r.environment);
  const DeclarativeEnvironmentRecord* record = resolution::detail::walk_depth_from(agent, env, word.depth());
  if (record == nullptr) return Value();
  const BindingMap& map = record->bindings;
  const uint32_t slot = word.slot();
  if (slot >= map.size() || map.key(slot) != references::site_key(site)) return Value();
  return map.binding(slot).value;
}

// Whether `x REL y` holds for a Relation step's code (kRelationCount of them).
template <typename T>
[[gnu::always_inline]] inline bool relation_holds(uint16_t relation, T x, T y) {
  switch (relation) {
    case 0: return x < y;
    case 1: return x <= y;
    case 2: return x > y;
    default: return x >= y;
  }
}

// IsStrictlyEqual where the words decide it (operators::strictly_equal's first cases, and two
// different words of which neither is a Number, a String or a BigInt: different values); none
// for the pairs that compare numbers or contents, which the frame decides.
[[gnu::always_inline]] inline std::optional<bool> strictly_equal_at_once(Value left, Value right) {
  if (left == right && left.tag() != ValueTag::Number) return left != Value::nan();
  if (left.tag() == ValueTag::Integer && right.tag() == ValueTag::Integer) return false;
  if (left != right && !left.is_numeric() && !right.is_numeric() && !left.is_string() && !right.is_string()) return false;
  return std::nullopt;
}

// The value stack of one run, left unset: every step reads only what an earlier step wrote.
union StepStack {
  StepStack() {}
  Value values[kExpressionBodyDepth];
};

}  // namespace

Value call_value(Agent& agent, const ECMAScriptFunctionRecord& r, const ExecutableHeapData& data, Value this_argument,
                 const Value* args, uint32_t count) {
  using K = ExpressionStepKind;
  using C = BinaryOperatorCode;
  const VmTiers& tiers = vm_roots(agent).tiers;
  if (!tiers.caches || !tiers.inline_operators || agent.options().print_internals ||
      agent.termination != TerminationReason::None) {
    return Value();
  }
  Heap& heap = agent.heap();
  // The steps were built from this code block (expression_body_steps) and proved there to keep
  // within the stack's depth, to pop only what they pushed and to name only the block's
  // constants, caches and sites (expression_steps_fit checks the same for the verifier), so no
  // step checks them again: a step tests only its values.
  // The block's parts are read from its view where a step names one, not all at once before the
  // first step: most bodies name one part or none.
  const ExecutableCode& code = *data.code;
  const auto constant_at = [&code](uint16_t k) __attribute__((always_inline)) { return code.view().constants[k]; };
  const auto cache_at = [&code](uint16_t k) __attribute__((always_inline)) { return code.view().caches[k]; };
  const auto site_at = [&code](uint16_t k) __attribute__((always_inline)) -> const BindingSite& {
    return code.view().sites[k];
  };
  StepStack slots;
  Value* const bottom = slots.values;
  Value* top = bottom;  // one past the top value
  // The newest heap double this call made: it lies on the stack only, once (no step copies a
  // value), so an operator given it as an operand may write its answer into it (binary).
  Value made;
  // The views of the two Array arguments read last: only their parameter words start set (no
  // parameter is UINT32_MAX), the rest is written where a read finds a view.
  union Views {
    Views() {}
    ElementView items[2];
  } kept;
  kept.items[0].parameter = kept.items[1].parameter = UINT32_MAX;
  ElementView* const views = kept.items;
  const auto argument = [args, count](uint32_t s) { return s < count ? args[s] : Value::undefined(); };
  // A parameter's element at the key a ParameterElement step's operand holds, or the empty word
  // for a miss; the two Array arguments read last keep their views.
  const auto parameter_element = [&](uint16_t operand) __attribute__((always_inline)) -> Value {
    const uint32_t parameter = operand & 0xFF;
    const uint32_t key = operand >> 8;
    const ElementView* view = &views[0];
    if (views[0].parameter != parameter) {
      view = &views[1];
      if (views[1].parameter != parameter) {
        views[1] = views[0];
        views[0] = element_view(heap, parameter, argument(parameter));
        view = &views[0];
      }
    }
    if (key >= view->length) return Value();
    return view->slots[key];
  };
  const ExpressionStep* const end = data.expression_steps.data() + data.expression_steps.size();
  for (const ExpressionStep* step = data.expression_steps.data(); step != end; ++step) {
    Value v;
    switch (step->kind) {
      // A binary operator over the two top values, or over the top and a parameter, a constant or
      // a parameter's element.
#define VEMLA_EXPRESSION_BINARY(name)                                                              \
  case binary_step_kind(C::name, ExpressionOperand::Stack):                                        \
    v = binary<C::name>(heap, top[-2], top[-1], made);                                             \
    if (!v.is_some()) return Value();                                                              \
    top[-2] = v;                                                                                   \
    --top;                                                                                         \
    continue;                                                                                      \
  case binary_step_kind(C::name, ExpressionOperand::Parameter):                                    \
    v = binary<C::name>(heap, top[-1], argument(step->operand), made);                             \
    if (!v.is_some()) return Value();                                                              \
    top[-1] = v;                                                                                   \
    continue;                                                                                      \
  case binary_step_kind(C::name, ExpressionOperand::Constant):                                     \
    v = binary<C::name>(heap, top[-1], constant_at(step->operand), made);                            \
    if (!v.is_some()) return Value();                                                              \
    top[-1] = v;                                                                                   \
    continue;                                                                                      \
  case binary_step_kind(C::name, ExpressionOperand::ParameterElement):                             \
    v = parameter_element(step->operand);                                                          \
    if (!v.is_some()) return Value();                                                              \
    v = binary<C::name>(heap, top[-1], v, made);                                                   \
    if (!v.is_some()) return Value();                                                              \
    top[-1] = v;                                                                                   \
    continue;
      VEMLA_EXPRESSION_BINARY(Addition)
      VEMLA_EXPRESSION_BINARY(Subtraction)
      VEMLA_EXPRESSION_BINARY(Multiplication)
      VEMLA_EXPRESSION_BINARY(Division)
      VEMLA_EXPRESSION_BINARY(Remainder)
      VEMLA_EXPRESSION_BINARY(Exponential)
      VEMLA_EXPRESSION_BINARY(ShiftLeft)
      VEMLA_EXPRESSION_BINARY(ShiftRight)
      VEMLA_EXPRESSION_BINARY(ShiftRightZeroFill)
      VEMLA_EXPRESSION_BINARY(BitwiseOR)
      VEMLA_EXPRESSION_BINARY(BitwiseXOR)
      VEMLA_EXPRESSION_BINARY(BitwiseAnd)
#undef VEMLA_EXPRESSION_BINARY
      case static_cast<uint8_t>(K::Parameter):
        *top++ = argument(step->operand);
        continue;
      case static_cast<uint8_t>(K::Constant):
        *top++ = constant_at(step->operand);
        continue;
      case static_cast<uint8_t>(K::Global): {
        // Only a global-object site that the global slot memo serves, as the loop's hit path
        // reads it; anything else (unresolved, lexical, an accessor's empty slot) takes the frame.
        const resolution::BindingSite word = resolution::BindingSite::from_raw(site_at(step->operand).cache);
        const global_sites::SlotMemo& memo = heap.global_binding_cache().slots;
        if (!global_sites::memo_serves(memo, word)) return Value();
        v = global_sites::served_value(memo, word);
        if (!v.is_some()) return Value();
        *top++ = v;
        continue;
      }
      case static_cast<uint8_t>(K::Binding): {
        if (!tiers.sites) return Value();
        v = captured_binding(agent, r, site_at(step->operand));
        if (!v.is_some()) return Value();
        *top++ = v;
        continue;
      }
      case static_cast<uint8_t>(K::ThisProperty):
        // this as the body sees it: the argument itself for an object (a sloppy body wraps only
        // primitives, which cached_read answers as misses); an arrow's this is not the call's.
        if (r.this_mode == static_cast<uint8_t>(ecmascript_function::ThisMode::Lexical)) return Value();
        v = cached_read(heap, cache_at(step->operand), this_argument);
        if (!v.is_some()) return Value();
        *top++ = v;
        continue;
      case static_cast<uint8_t>(K::Property):
        v = cached_read(heap, cache_at(step->operand), top[-1]);
        if (!v.is_some()) return Value();
        top[-1] = v;
        continue;
      case static_cast<uint8_t>(K::Element):
        // An Array's data element by an Integer key (anything else takes the frame).
        v = element_access::array_element(heap, top[-2], top[-1]);
        if (!v.is_some()) return Value();
        top[-2] = v;
        --top;
        continue;
      case static_cast<uint8_t>(K::ParameterElement):
        v = parameter_element(step->operand);
        if (!v.is_some()) return Value();
        *top++ = v;
        continue;
      case static_cast<uint8_t>(K::ArrayOf): {
        // Made as the loop's literal makes it, in its class's free room only (nothing grows or
        // collects), and only while the running realm is the function's, whose frame would make it.
        const uint32_t n = step->operand;
        if (r.realm != agent.current_realm().id()) return Value();
        const std::optional<Array> literal = array::create_short_in_room(agent, std::span<const Value>(top - n, n));
        if (!literal) return Value();
        top -= n;
        made = Value();  // (held by the Array now)
        *top++ = Value::heap(ValueTag::Array, literal->id());
        continue;
      }
      case static_cast<uint8_t>(K::Int32Binary): {
        const std::optional<int32_t> n = operators::try_int32_binary_operator_fast(
            heap, static_cast<BinaryOperatorCode>(step->operand), top[-2], top[-1]);
        if (!n) return Value();
        top[-2] = operators::checked_integer(*n);
        --top;
        continue;
      }
      case static_cast<uint8_t>(K::Relation): {
        // Numbers only (strings and conversions take the frame).
        const Value left = top[-2], right = top[-1];
        bool answer = false;
        if (left.tag() == ValueTag::Integer && right.tag() == ValueTag::Integer) {
          const int64_t x = left.integer_value(), y = right.integer_value();
          answer = relation_holds(step->operand, x, y);
        } else if (operators::is_number_word(left) && operators::is_number_word(right)) {
          // (NaN answers false to every relation, as the doubles' own operators do.)
          answer = relation_holds(step->operand, operators::number_word_value(heap, left),
                                  operators::number_word_value(heap, right));
        } else {
          return Value();
        }
        top[-2] = Value::boolean(answer);
        --top;
        continue;
      }
      case static_cast<uint8_t>(K::StrictEquality): {
        const std::optional<bool> equal = strictly_equal_at_once(top[-2], top[-1]);
        if (!equal) return Value();
        top[-2] = Value::boolean(*equal);
        --top;
        continue;
      }
      case static_cast<uint8_t>(K::Swap):
        std::swap(top[-2], top[-1]);
        continue;
      default: return Value();
    }
  }
  // The answer: the top value, or undefined for a body that computes none.
  return top == bottom ? Value::undefined() : top[-1];
}

}  // namespace vemla::bytecode::expression_bodies
