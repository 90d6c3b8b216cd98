// Operand conversions of the binary operators on interpreter frames.

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/operand_conversions.h"

#include <array>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/builtin_function/builtin_function.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/object_objects/object_prototype.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/caches/cached_get.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/inline_calls.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm_roots.h"
#include "vemla-safe/vemla_vm/heap/builtin_strings.h"

namespace vemla::bytecode::operand_conversions {

namespace {

// The state below a PrimitiveOperand frame: « object, displaced result register, place », the
// place's word carrying kCalledToString when the frame's method is "toString" (the last one).
constexpr size_t kState = 3;
constexpr int64_t kCalledToString = 4;

// Drops the top n values of the value stack (Values need no destruction: the end pointer moves).
void cut(Vm& vm, size_t n) { vm.stack.erase(vm.stack.end() - static_cast<std::ptrdiff_t>(n), vm.stack.end()); }

PropertyKey value_of_key() {
  static const PropertyKey key = PropertyKey::from_raw(String::from_small_string("valueOf").value().raw());
  return key;
}

PropertyKey to_string_key() {
  return PropertyKey::from_raw(String::from_heap(HeapString::from_id(builtin_string::kToString)).value().raw());
}

// Whether `method` is Object.prototype.valueOf (of any realm): for an object it answers the
// object itself and runs nothing, so OrdinaryToPrimitive goes on to "toString" unobserved.
bool is_object_value_of(const Heap& heap, Value method) {
  if (method.tag() != ValueTag::BuiltinFunction) return false;
  const BuiltinFunctionRecord& rec = builtin_function::record_of(heap, BuiltinFunction::from_id(method.heap_id()));
  return rec.behaviour != nullptr && rec.behaviour->fn == &object_prototype::value_of;
}

// The method of ordinary object `o` that OrdinaryToPrimitive(o, number) calls first and that
// runs inline: its "valueOf" when that is a plain script function, or its "toString" when
// "valueOf" is Object.prototype.valueOf. None when o has a %Symbol.toPrimitive% (or one only a
// full read finds), or neither method qualifies.
struct FirstMethod {
  Value method;  // an ECMAScriptFunction
  bool to_string = false;
};
std::optional<FirstMethod> inline_first_method(Agent& agent, Value o) {
  if (o.tag() != ValueTag::Object) return std::nullopt;
  Heap& heap = agent.heap();
  // The reads run no script, so their order is free: the methods first, which refuse the most
  // objects (built-in methods only).
  // OrdinaryToPrimitive 3.a: Get(O, "valueOf"), a script function; past Object.prototype.valueOf,
  // Get(O, "toString").
  VmRoots& roots = vm_roots(agent);
  Value method = own_data_reads::memoized_plain_get(heap, roots.value_of_memo, o, value_of_key());
  bool to_string = false;
  if (is_object_value_of(heap, method)) {
    method = own_data_reads::memoized_plain_get(heap, roots.to_string_memo, o, to_string_key());
    to_string = true;
  }
  if (method.tag() != ValueTag::ECMAScriptFunction) return std::nullopt;
  // ToPrimitive a: GetMethod(input, %Symbol.toPrimitive%) is undefined or null.
  const Value exotic =
      own_data_reads::memoized_plain_get(heap, roots.to_primitive_memo, o, PropertyKey::from(Heap::well_known(WellKnownSymbol::ToPrimitive)));
  if (!exotic.is_undefined() && !exotic.is_null()) return std::nullopt;
  return FirstMethod{method, to_string};
}

// OrdinaryToPrimitive's last step: TypeError.
JsError no_primitive(Agent& agent) {
  return agent.create_exception_with_static_message(ErrorKind::TypeError, "Could not convert to primitive");
}

// The end of OrdinaryToPrimitive(o, number) once valueOf answered an object: "toString" is read
// and, when callable, called; a primitive answer is the result, anything else TypeError.
JsResult<Value> finish_with_to_string(Agent& agent, Object o, GcScope& gc) {
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  Scoped<Object> input(heap, o);
  JsResult<Value> method = operations_on_objects::get(agent, o, to_string_key(), gc);
  if (!method) return method;
  if (method->is_function()) {
    JsResult<Value> result =
        operations_on_objects::call_function(agent, Object::from_value(*method), input.get(heap).value(), {}, gc);
    if (!result) return result;
    if (!result->is_object()) return *result;
  }
  return zw::Err(no_primitive(agent));
}

}  // namespace

JsResult<bool> enter_value_of(Agent& agent, Vm& vm, BinaryOperatorCode code, Value left, OperandPlace left_place,
                              Value right, OperandPlace right_place, uint32_t instruction_ip,
                              ExecutableCode* caller_code) {
  // The operand converted first: the left one; the right one once the left is primitive and
  // converting it could neither throw nor run script (ToNumeric of a Symbol throws before the
  // right operand is converted; addition converts both to primitives first).
  Value operand = left;
  OperandPlace place = left_place;
  if (!left.is_object()) {
    if (!right.is_object()) return false;
    if (left.tag() == ValueTag::Symbol && code != BinaryOperatorCode::Addition) return false;
    operand = right;
    place = right_place;
  }
  if (place == OperandPlace::Fixed) return false;
  const std::optional<FirstMethod> first = inline_first_method(agent, operand);
  if (!first) return false;
  // The state: the object, the register the frame clears (the right operand when the left one
  // lies on the stack) and the operand's place.
  Heap& heap = agent.heap();
  const std::array<Value, kState> state = {operand, place == OperandPlace::StackTop ? vm.result : Value::undefined(),
                                           Value::integer(static_cast<int64_t>(place) |
                                                          (first->to_string ? kCalledToString : 0))};
  if (__builtin_expect(vm.stack.capacity() - vm.stack.size() < kState, 0)) {
    heap.grow([&] { vm.stack.reserve(vm.stack.size() + kState); });
  }
  const auto below = static_cast<uint32_t>(vm.stack.size());
  for (const Value v : state) vm.stack.push_back(v);
  vm.result = Value();
  const auto height = static_cast<uint32_t>(below + kState);
  // valueOf() with the object as this: the lean entry first, then the general push (whose
  // preparation is made only here).
  if (inline_calls::enter_plain_call(agent, vm, first->method, operand, height, height, 0, instruction_ip, caller_code) !=
      nullptr) {
    vm_roots(agent).frames.top().kind = FrameKind::PrimitiveOperand;
    return true;
  }
  std::optional<inline_calls::InlineCall> value_of = inline_calls::prepare_call(agent, *vm.store, first->method);
  JsResult<void> pushed = zw::Ok();
  if (value_of) {
    value_of->kind = FrameKind::PrimitiveOperand;
    pushed = inline_calls::push_frame(agent, vm, *value_of, operand, height, height, 0, instruction_ip);
  }
  if (!value_of || !pushed) {
    // Nothing stays: the operands are back where the operator left them.
    vm.result = place == OperandPlace::StackTop ? state[1] : operand;
    vm.stack.resize(below);
    if (!value_of) return false;
    return zw::Err(pushed.error());
  }
  return true;
}

JsResult<Value> complete(Agent& agent, GcScope& gc, Vm& vm, Value returned) {
  if (vm.stack.size() < vm.frame_base + kState) engine_fault("an operand conversion's return without its state");
  const Value* const s = vm.stack.data() + (vm.stack.size() - kState);
  const Value object = s[0];
  const Value displaced = s[1];
  const int64_t word = s[2].integer_value();
  const auto place = static_cast<OperandPlace>(word & ~kCalledToString);
  cut(vm, kState);
  Value primitive = returned;
  // An object from "toString", the last method, ends OrdinaryToPrimitive.
  if (returned.is_object() && (word & kCalledToString) != 0) return zw::Err(no_primitive(agent));
  if (returned.is_object()) {
    // OrdinaryToPrimitive goes on with "toString"; the displaced register is rooted meanwhile.
    Heap& heap = agent.heap();
    NativeScope scope(heap);
    Scoped<> kept(heap, displaced);
    JsResult<Value> finished = finish_with_to_string(agent, Object::from_value(object), gc);
    if (!finished) return finished;
    primitive = *finished;
    if (place != OperandPlace::StackTop) return primitive;
    if (vm.stack.size() <= vm.frame_base) engine_fault("an operand conversion without its operand");
    vm.stack.back() = primitive;
    return kept.get(heap);
  }
  if (place != OperandPlace::StackTop) return primitive;
  if (vm.stack.size() <= vm.frame_base) engine_fault("an operand conversion without its operand");
  vm.stack.back() = primitive;
  return displaced;
}

void drop_state(Vm& vm) {
  if (vm.stack.size() >= vm.frame_base + kState) cut(vm, kState);
}

}  // namespace vemla::bytecode::operand_conversions
