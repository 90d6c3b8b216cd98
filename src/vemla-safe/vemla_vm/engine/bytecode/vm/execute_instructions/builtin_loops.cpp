// Built-in callback loops as inline frames: entry, the step between callback calls, the end.
// The steps are those of the built-ins (callback_iteration, reduce and find in array_prototype)
// in the same order: one interrupt step per index, the element read, one countdown unit per
// call, then the call. A typed array's loop takes the steps of typed_array_bulk_methods: every
// index read through the view cache, one countdown unit per call.

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/builtin_loops.h"

#include <optional>
#include <utility>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/type_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/builtin_function/builtin_function.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/indexed_collections/array_objects/array_prototype/array_common.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/indexed_collections/array_objects/array_prototype/array_prototype.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/indexed_collections/typed_array_objects/typed_array_abstract_operations.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/indexed_collections/typed_array_objects/typed_array_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"
#include "vemla-safe/vemla_vm/ecmascript/types/spec/element_codecs.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/builtin_loop_frames.h"

namespace vemla::bytecode::builtin_loops {

namespace ap = array_prototype;
namespace tao = typed_array_objects;

namespace {

// The state's slots, from the loop's base (the last one holds the base).
enum Slot : uint32_t { kKind, kO, kCallback, kThisArg, kHeld, kIndex, kLength, kElement, kBase, kLoopSlots };

bool descending(LoopKind k) {
  return k == LoopKind::FindLast || k == LoopKind::FindLastIndex || k == LoopKind::ReduceRight;
}
bool reads_every_index(LoopKind k) {
  return k == LoopKind::Find || k == LoopKind::FindIndex || k == LoopKind::FindLast || k == LoopKind::FindLastIndex;
}
bool folds(LoopKind k) { return k == LoopKind::Reduce || k == LoopKind::ReduceRight; }

int64_t kind_word(LoopKind kind, uint32_t parameters, bool declarative) {
  return static_cast<int64_t>(kind) | (int64_t{parameters} << 8) | (int64_t{declarative} << 24);
}

Step done(Vm& vm, uint32_t base, Value answer) {
  vm.stack.resize(base);
  vm.result = answer;
  return Step::Done;
}
Step threw(Vm& vm, uint32_t base, JsError& out, const JsError& error) {
  vm.stack.resize(base);
  out = error;
  return Step::Threw;
}
Step threw_in_frame(JsError& out, const JsError& error) {
  out = error;
  return Step::Threw;
}

// The answer of a loop that visited every index.
Value exhausted_answer(LoopKind k, Value held) {
  switch (k) {
    case LoopKind::Map:
    case LoopKind::Filter:
    case LoopKind::Reduce:
    case LoopKind::ReduceRight: return held;
    case LoopKind::Some: return Value::boolean(false);
    case LoopKind::Every: return Value::boolean(true);
    case LoopKind::FindIndex:
    case LoopKind::FindLastIndex: return Value::integer(-1);
    default: return Value::undefined();
  }
}

// A's element k = v, for an A made by ArrayCreate(len) (k below len), which no script has seen.
[[gnu::always_inline]] inline void store_fresh(Heap& heap, Array a, uint32_t k, Value v) {
  ElementsVector& ev = heap.kinds().arrays.elements[array::detail::record_of(heap, a)];
  if (__builtin_expect(k < ev.len && ev.cap >= ElementArrayKey::E1, 1)) {
    if (Value* slot = heap.elements().size_class_of_checked(ev.cap).find_slot(ev.index, k)) {
      *slot = v;
      return;
    }
  }
  array::as_mut_slice(heap, a)[k] = v;
}

// The callback's value `r` for the element at index k; an answer when the loop ends with it.
// Set(A, k, r, true) of a typed map's A: a Number for a Number kind is stored as it is (nothing
// when A's view no longer holds k); anything else converts first (ToNumber or ToBigInt, which
// may run a valueOf), A read again from its root after it.
[[gnu::noinline]] JsResult<void> store_typed_slow(Agent& agent, GcScope& gc, Value target, int64_t k, Value r) {
  const Object a = Object::from_value(target);
  if (r.is_number() && !typed_array::is_big_int_kind(a.kind())) {
    typed_array::store_element(agent, a, k, r);
    return zw::Ok();
  }
  NativeScope scope(agent.heap());
  Scoped<Object> rooted(agent.heap(), a);
  return tao::set_element_converting(agent, rooted, k, r, gc);
}
// store_typed_slow, with an inline Number stored through the view cache in line.
[[gnu::always_inline]] inline JsResult<void> store_typed(Agent& agent, GcScope& gc, Value target, int64_t k, Value r) {
  const Object a = Object::from_value(target);
  if (uint8_t* q = typed_array::cached_element_pointer(agent, a, k); q != nullptr && typed_array::store_inline_number(q, a.kind(), r)) {
    return zw::Ok();
  }
  return store_typed_slow(agent, gc, target, k, r);
}

[[gnu::always_inline]] inline JsResult<std::optional<Value>> absorb(Agent& agent, GcScope& gc, Vm& vm, uint32_t base,
                                                                    LoopKind kind, bool typed, Value r) {
  Heap& heap = agent.heap();
  Value* s = vm.stack.data() + base;
  const int64_t k = s[kIndex].integer_value();
  switch (kind) {
    case LoopKind::ForEach: break;
    case LoopKind::Map:
      if (typed) {
        if (auto c = store_typed(agent, gc, s[kHeld], k, r); !c) return zw::Err(c.error());
        break;
      }
      // A made by ArrayCreate(len) is reachable by no script until it is returned.
      store_fresh(heap, Array::from_id(s[kHeld].heap_id()), static_cast<uint32_t>(k), r);
      break;
    case LoopKind::Filter:
      if (type_conversion::to_boolean(heap, r)) {
        if (auto c = array::push(agent, Array::from_id(s[kHeld].heap_id()), s[kElement]); !c) return zw::Err(c.error());
      }
      break;
    case LoopKind::Some:
      if (type_conversion::to_boolean(heap, r)) return std::optional<Value>(Value::boolean(true));
      break;
    case LoopKind::Every:
      if (!type_conversion::to_boolean(heap, r)) return std::optional<Value>(Value::boolean(false));
      break;
    case LoopKind::Find:
    case LoopKind::FindLast:
      if (type_conversion::to_boolean(heap, r)) return std::optional<Value>(s[kElement]);
      break;
    case LoopKind::FindIndex:
    case LoopKind::FindLastIndex:
      if (type_conversion::to_boolean(heap, r)) return std::optional<Value>(index_word(k));
      break;
    case LoopKind::Reduce:
    case LoopKind::ReduceRight: s[kHeld] = r; break;
    case LoopKind::None:
    case LoopKind::Sort: engine_fault("a built-in loop without its kind");
  }
  return std::optional<Value>();
}

// next_element from an index whose element is not a data slot of an Array's own: the built-in's
// own read, which may run script (getters, proxies on the chain), so the state is read from the
// stack again after it.
[[gnu::noinline]] JsResult<bool> next_element_slow(Agent& agent, GcScope& gc, Vm& vm, uint32_t base) {
  for (;;) {
    Value* s = vm.stack.data() + base;
    const LoopKind kind = kind_of(s[kKind].integer_value());
    const int64_t k = s[kIndex].integer_value();
    if (descending(kind) ? k < 0 : k >= s[kLength].integer_value()) return false;
    if (auto p = ap::step(agent); !p) return zw::Err(p.error());
    Value element;
    if (s[kO].tag() == ValueTag::Array) element = array::get_fast(agent.heap(), Array::from_id(s[kO].heap_id()), static_cast<uint32_t>(k));
    if (!element.is_some()) {
      const Object o = Object::from_value(s[kO]);
      if (reads_every_index(kind)) {
        JsResult<Value> v = ap::get_index(agent, o, k, gc);
        if (!v) return zw::Err(v.error());
        element = *v;
      } else {
        JsResult<std::optional<Value>> v = ap::get_element_if_present(agent, o, k, gc);
        if (!v) return zw::Err(v.error());
        if (*v) element = **v;
      }
      s = vm.stack.data() + base;
      if (!element.is_some()) {
        s[kIndex] = index_word(descending(kind) ? k - 1 : k + 1);
        continue;
      }
    }
    s[kElement] = element;
    // The call: one countdown unit, as a built-in's call of its callback takes.
    if (auto c = agent.charge(1); !c) return zw::Err(c.error());
    return true;
  }
}

// The next present element from the state's index on (its index in the state, its value in
// kElement), or false when the loop has visited every index; each index takes one countdown
// unit, each call one more. A data slot of an Array's own is read in line.
// next_element of a typed array's loop: every index below the length taken at entry, its
// element undefined once the view no longer holds it (detached, shrunk); one countdown unit per
// call, as the built-in's call of its callback takes.
[[gnu::noinline]] JsResult<bool> next_typed_element(Agent& agent, Vm& vm, uint32_t base) {
  Value* s = vm.stack.data() + base;
  const int64_t k = s[kIndex].integer_value();
  if (descending(kind_of(s[kKind].integer_value())) ? k < 0 : k >= s[kLength].integer_value()) return false;
  const Object o = Object::from_value(s[kO]);
  // kValue = ! Get(O, k), read through the view cache.
  const uint8_t* p = typed_array::cached_element_pointer(agent, o, k);
  s[kElement] = p == nullptr ? Value::undefined() : typed_array::with_element_type(o.kind(), [&]<typename T>() {
    return typed_array::element_value(agent.heap(), codecs::load<T>(p));
  });
  if (auto c = agent.charge(1); !c) return zw::Err(c.error());
  return true;
}

[[gnu::always_inline]] inline JsResult<bool> next_element(Agent& agent, GcScope& gc, Vm& vm, uint32_t base) {
  Value* s = vm.stack.data() + base;
  if (__builtin_expect(typed_of(s[kKind].integer_value()), 0)) return next_typed_element(agent, vm, base);
  const int64_t k = s[kIndex].integer_value();
  if (static_cast<uint64_t>(k) < static_cast<uint64_t>(s[kLength].integer_value()) && s[kO].tag() == ValueTag::Array) {
    const Value element = array::get_fast(agent.heap(), Array::from_id(s[kO].heap_id()), static_cast<uint32_t>(k));
    if (element.is_some()) {
      s[kElement] = element;
      if (auto c = agent.charge(2); !c) return zw::Err(c.error());
      return true;
    }
  }
  return next_element_slow(agent, gc, vm, base);
}

// The callback's arguments for the state's element, pushed at the top (room for four more values
// made first): (accumulator,) kValue, k, O; answers their count.
[[gnu::always_inline]] inline uint32_t push_arguments(Heap& heap, Vm& vm, uint32_t base) {
  reserve_more(heap, vm, 4);
  const Value* s = vm.stack.data() + base;
  const Value held = s[kHeld], element = s[kElement], index = s[kIndex], o = s[kO];
  const bool fold = folds(kind_of(s[kKind].integer_value()));
  if (fold) vm.stack.push_back(held);
  vm.stack.push_back(element);
  vm.stack.push_back(index);
  vm.stack.push_back(o);
  return fold ? 4 : 3;
}

// The end of a loop whose BuiltinLoop frame is the innermost: the frame and the state go, the
// answer is the call's value.
[[gnu::noinline]] Step finish(Agent& agent, Vm& vm, uint32_t base, Value answer) {
  pop_loop_frame(agent, vm, answer);
  vm.stack.resize(base);
  return Step::Done;
}

}  // namespace

LoopKind typed_kind(LoopKind k) { return static_cast<LoopKind>(static_cast<uint8_t>(k) | kTypedArrayLoop); }

namespace {

// The built-ins that run as loops, by their behaviour's function, in a small open-addressed table
// made once per process: most calls from bytecode reach a built-in that is none of them, and the
// table answers that in a probe or two instead of a comparison with each.
class LoopTable {
 public:
  LoopTable() {
    const std::pair<BuiltinFn, LoopKind> rows[] = {
        {&ap::for_each, LoopKind::ForEach},
        {&ap::map, LoopKind::Map},
        {&ap::filter, LoopKind::Filter},
        {&ap::some, LoopKind::Some},
        {&ap::every, LoopKind::Every},
        {&ap::find, LoopKind::Find},
        {&ap::find_index, LoopKind::FindIndex},
        {&ap::find_last, LoopKind::FindLast},
        {&ap::find_last_index, LoopKind::FindLastIndex},
        {&ap::reduce, LoopKind::Reduce},
        {&ap::reduce_right, LoopKind::ReduceRight},
        {&ap::sort, LoopKind::Sort},
        {&tao::for_each, typed_kind(LoopKind::ForEach)},
        {&tao::map, typed_kind(LoopKind::Map)},
        {&tao::some, typed_kind(LoopKind::Some)},
        {&tao::every, typed_kind(LoopKind::Every)},
        {&tao::find, typed_kind(LoopKind::Find)},
        {&tao::find_index, typed_kind(LoopKind::FindIndex)},
        {&tao::find_last, typed_kind(LoopKind::FindLast)},
        {&tao::find_last_index, typed_kind(LoopKind::FindLastIndex)},
        {&tao::reduce, typed_kind(LoopKind::Reduce)},
        {&tao::reduce_right, typed_kind(LoopKind::ReduceRight)},
    };
    for (const auto& [fn, kind] : rows) {
      size_t i = slot_of(fn);
      while (fns_[i] != nullptr) i = (i + 1) % kSlots;
      fns_[i] = fn;
      kinds_[i] = kind;
    }
  }
  LoopKind find(BuiltinFn fn) const {
    for (size_t i = slot_of(fn);; i = (i + 1) % kSlots) {
      if (fns_[i] == fn) return kinds_[i];
      if (fns_[i] == nullptr) return LoopKind::None;
    }
  }

 private:
  static constexpr size_t kSlots = 64;  // under half full: a miss ends at an empty slot soon
  static size_t slot_of(BuiltinFn fn) {
    const auto h = reinterpret_cast<uintptr_t>(fn);
    return ((h >> 4) ^ (h >> 10)) % kSlots;
  }
  BuiltinFn fns_[kSlots] = {};
  LoopKind kinds_[kSlots] = {};
};

}  // namespace

LoopKind loop_of(Agent& agent, Value callee) {
  if (callee.tag() != ValueTag::BuiltinFunction) return LoopKind::None;
  const BuiltinFunctionRecord& r = builtin_function::record_of(agent.heap(), BuiltinFunction::from_id(callee.heap_id()));
  if (r.behaviour == nullptr || r.behaviour->constructor) return LoopKind::None;
  static const LoopTable table;
  const LoopKind kind = table.find(r.behaviour->fn);
  if (kind == LoopKind::None) return kind;
  // The running realm's own: its errors and its result arrays are that realm's.
  if (r.realm != agent.current_realm().id()) return LoopKind::None;
  return kind;
}

std::optional<int64_t> qualify(Agent& agent, Vm& vm, LoopKind kind, Value callback, Value this_arg) {
  namespace ef = ecmascript_function;
  std::optional<inline_calls::InlineCall> call = inline_calls::prepare_call(agent, *vm.store, callback);
  if (!call || call->record->realm != agent.current_realm().id()) return std::nullopt;
  const auto need = static_cast<ef::EnvironmentNeed>(call->record->environment_need);
  const ExecutableHeapData& code_record = vm.store->get(call->executable);
  if (need == ef::EnvironmentNeed::Full || code_record.arguments_layout.flag == 0) return std::nullopt;
  // The this memo every call takes (this_for_body's answer, unless it wraps a primitive).
  const auto mode = static_cast<ef::ThisMode>(call->record->this_mode);
  ThisMemo memo = ThisMemo::Wrapped;
  if (mode == ef::ThisMode::Lexical) memo = ThisMemo::Lexical;
  else if (mode != ef::ThisMode::Global || this_arg.is_object()) memo = ThisMemo::Given;
  else if (this_arg.is_undefined() || this_arg.is_null()) memo = ThisMemo::Empty;
  return kind_word(kind, code_record.arguments_layout.value, need == ef::EnvironmentNeed::Declarative) |
         (static_cast<int64_t>(memo) << kThisMemoShift);
}

JsResult<void> first_call(Agent& agent, Vm& vm, Value callback, Value this_arg, uint32_t args_at, uint32_t count,
                          uint32_t return_ip, ExecutableCode* caller_code) {
  std::optional<inline_calls::InlineCall> call = inline_calls::prepare_call(agent, *vm.store, callback);
  if (!call) engine_fault("a built-in loop's callback no longer runs inline");
  call->kind = FrameKind::BuiltinLoop;
  JsResult<void> pushed = inline_calls::push_frame(agent, vm, *call, this_arg, args_at, args_at, count, return_ip);
  if (!pushed) return pushed;
  vm_roots(agent).frames.top().code = caller_code;
  return zw::Ok();
}

namespace {

// The state of a loop at `base` laid out: the kind word, O, the callback, thisArg, the held value,
// the first index and the length.
void lay_out_state(Heap& heap, Vm& vm, uint32_t base, int64_t word, Value o, Value callback, Value this_arg, Value held,
                   int64_t k, int64_t len) {
  heap.grow([&] { vm.stack.resize(base + kLoopSlots); });
  Value* s = vm.stack.data() + base;
  s[kKind] = Value::integer(word);
  s[kO] = o;
  s[kCallback] = callback;
  s[kThisArg] = this_arg;
  s[kHeld] = held.is_some() ? held : Value::undefined();
  s[kIndex] = Value::integer(k);
  s[kLength] = Value::integer(len);
  s[kElement] = Value::undefined();
  s[kBase] = index_word(base);
}

// The loop's first present element and the call for it, which pushes the loop's frame.
Step first_element_call(Agent& agent, GcScope& gc, Vm& vm, uint32_t base, LoopKind kind, uint32_t return_ip,
                        ExecutableCode* caller_code, JsError& error) {
  JsResult<bool> present = next_element(agent, gc, vm, base);
  if (!present) return threw(vm, base, error, present.error());
  if (!*present) return done(vm, base, exhausted_answer(kind, vm.stack[base + kHeld]));
  const uint32_t first_args = base + kLoopSlots;
  const uint32_t pushed_count = push_arguments(agent.heap(), vm, base);
  const Value* s = vm.stack.data() + base;
  JsResult<void> pushed = first_call(agent, vm, s[kCallback], folds(kind) ? Value::undefined() : s[kThisArg], first_args,
                                     pushed_count, return_ip, caller_code);
  if (!pushed) return threw(vm, base, error, pushed.error());
  return Step::Entered;
}

// enter for a typed array's loop: the built-in's steps up to its first call (ValidateTypedArray,
// the length, the accumulator or map's TypedArraySpeciesCreate, which may run script: the loop is
// taken from there on). A view out of bounds, or reduce of an empty one without an initial
// value, leaves the call to the built-in, which throws.
Step typed_enter(Agent& agent, GcScope& gc, Vm& vm, LoopKind kind, Value this_value, uint32_t height, uint32_t args_at,
                 uint32_t count, uint32_t return_ip, ExecutableCode* caller_code, JsError& error) {
  Heap& heap = agent.heap();
  const JsResult<Object> o = tao::validate_typed_array(agent, this_value);
  if (!o) return Step::NotTaken;
  const Value callback = count > 0 ? vm.stack[args_at] : Value::undefined();
  const Value this_arg = count > 1 && !folds(kind) ? vm.stack[args_at + 1] : Value::undefined();
  const std::optional<int64_t> word = qualify(agent, vm, kind, callback, this_arg);
  if (!word) return Step::NotTaken;
  const auto len = static_cast<int64_t>(typed_array::length(heap, *o));
  int64_t k = descending(kind) ? len - 1 : 0;
  Value held;
  if (folds(kind)) {
    if (count >= 2) {
      held = vm.stack[args_at + 1];
    } else {
      if (len == 0) return Step::NotTaken;
      held = typed_array::get_element(heap, *o, k).value_or(Value::undefined());
      k = descending(kind) ? k - 1 : k + 1;
    }
  }
  const uint32_t base = height;
  lay_out_state(heap, vm, base, *word | kTypedWord, o->value(), callback, this_arg, held, k, len);
  if (kind == LoopKind::Map) {
    const Value len_arg = Value::integer(len);
    JsResult<Object> a = tao::species_create(agent, Object::from_value(vm.stack[base + kO]), {&len_arg, 1}, gc);
    if (!a) return threw(vm, base, error, a.error());
    vm.stack[base + kHeld] = a->value();
  }
  return first_element_call(agent, gc, vm, base, kind, return_ip, caller_code, error);
}

}  // namespace

Step enter(Agent& agent, GcScope& gc, Vm& vm, LoopKind kind, Value this_value, uint32_t height, uint32_t args_at,
           uint32_t count, uint32_t return_ip, ExecutableCode* caller_code, JsError& error) {
  if ((static_cast<uint8_t>(kind) & kTypedArrayLoop) != 0) {
    return typed_enter(agent, gc, vm, static_cast<LoopKind>(static_cast<uint8_t>(kind) & ~kTypedArrayLoop), this_value,
                       height, args_at, count, return_ip, caller_code, error);
  }
  if (kind == LoopKind::Sort) return sort_enter(agent, gc, vm, this_value, height, args_at, count, return_ip, caller_code, error);
  Heap& heap = agent.heap();
  const Step not_taken = Step::NotTaken;
  // O an Array (ToObject and LengthOfArrayLike run no script), the callback one that can be the
  // loop's frame.
  const std::optional<Array> o = ap::as_array(this_value);
  if (!o) return not_taken;
  const Value callback = count > 0 ? vm.stack[args_at] : Value::undefined();
  const Value this_arg = count > 1 && !folds(kind) ? vm.stack[args_at + 1] : Value::undefined();
  const std::optional<int64_t> word = qualify(agent, vm, kind, callback, this_arg);
  if (!word) return not_taken;
  const int64_t len = array::len(heap, *o);
  Value held;
  int64_t k = descending(kind) ? len - 1 : 0;
  bool first_taken = false;
  if (kind == LoopKind::Map || kind == LoopKind::Filter) {
    // ArraySpeciesCreate that is ArrayCreate of this realm (no script runs).
    if (!ap::species_is_default_array(agent, Object::from_value(this_value))) return not_taken;
  } else if (folds(kind)) {
    if (count >= 2) {
      held = vm.stack[args_at + 1];
    } else {
      // Without an initial value, the first element in the direction is the accumulator: taken
      // here when it is a data slot of O's own (the built-in finds it otherwise, or throws).
      if (len == 0) return not_taken;
      held = array::get_fast(heap, *o, static_cast<uint32_t>(k));
      if (!held.is_some()) return not_taken;
      first_taken = true;
    }
  }
  // The state replaces the call's callee and arguments.
  const uint32_t base = height;
  lay_out_state(heap, vm, base, *word, this_value, callback, this_arg, held, k, len);
  Value* s = vm.stack.data() + base;
  if (first_taken) {
    if (auto p = ap::step(agent); !p) return threw(vm, base, error, p.error());
    s = vm.stack.data() + base;
    s[kIndex] = index_word(descending(kind) ? k - 1 : k + 1);
  }
  if (kind == LoopKind::Map || kind == LoopKind::Filter) {
    JsResult<Object> a = ap::array_create_object(agent, kind == LoopKind::Map ? len : 0);
    if (!a) return threw(vm, base, error, a.error());
    vm.stack[base + kHeld] = a->value();
  }
  return first_element_call(agent, gc, vm, base, kind, return_ip, caller_code, error);
}

namespace {

// The slot of element k of Array a when k is below its length and the array keeps its elements
// in a vector; null otherwise (the caller takes the general path). One record look-up and the
// class's slot arithmetic, without the hole test (the caller reads or writes the slot).
[[gnu::always_inline]] inline Value* element_slot(Heap& heap, Array a, uint32_t k) {
  ElementsVector& ev = record_at(heap.kinds().arrays.elements, a);
  if (__builtin_expect(k >= ev.len || ev.cap < ElementArrayKey::E1, 0)) return nullptr;
  return heap.elements().size_class_of_checked(ev.cap).find_slot(ev.index, k);
}

// The rest of resume for a loop the lean step does not take: a typed array, the kinds that may
// end with the callback's value, a kept filter element, an element that is not a data slot of
// an Array's own, a collection or a poll due.
[[gnu::noinline]] Step resume_general(Agent& agent, GcScope& gc, Vm& vm, uint32_t args_at, uint32_t base, int64_t word,
                                      Value returned, JsError& error) {
  Heap& heap = agent.heap();
  const LoopKind kind = kind_of(word);
  Value* s = vm.stack.data() + base;
  const int64_t k = s[kIndex].integer_value();
  const bool typed = typed_of(word);
  // The callback's value: the common kinds in line (nothing here runs script or collects), the
  // rest through absorb, with the value rooted while a conversion may run script.
  if (kind == LoopKind::ForEach) {
  } else if (kind == LoopKind::Map && !typed) {
    store_fresh(heap, Array::from_id(s[kHeld].heap_id()), static_cast<uint32_t>(k), returned);
  } else if (folds(kind)) {
    s[kHeld] = returned;
  } else if (kind == LoopKind::Filter && !type_conversion::to_boolean(heap, returned)) {
    // An element filter drops (the kept ones take absorb's append).
  } else {
    vm.result = returned;
    JsResult<std::optional<Value>> answer = absorb(agent, gc, vm, base, kind, typed, returned);
    vm.result = Value();
    if (!answer) {
      cut_to_state(vm, args_at);
      return threw_in_frame(error, answer.error());
    }
    if (*answer) return finish(agent, vm, base, **answer);
    s = vm.stack.data() + base;
  }
  s[kIndex] = index_word(descending(kind) ? k - 1 : k + 1);
  // A collection point between calls, as a loop's backward jump is (every value the loop holds
  // is on the stack or in its frame).
  if (__builtin_expect(agent.collection_due(), 0)) {
    cut_to_state(vm, args_at);
    if (!collect_between_calls(agent, gc, error)) return Step::Threw;
  }
  // The next element, with its two countdown units (the index's interrupt step and the call's).
  JsResult<bool> present = next_element(agent, gc, vm, base);
  if (!present) {
    cut_to_state(vm, args_at);
    return threw_in_frame(error, present.error());
  }
  if (!*present) return finish(agent, vm, base, exhausted_answer(kind, vm.stack[base + kHeld]));
  s = vm.stack.data() + base;
  // The arguments: (accumulator,) kValue, k, O.
  const Value o = s[kO], index = s[kIndex];
  if (folds(kind)) {
    const Value args[4] = {s[kHeld], s[kElement], index, o};
    call_again(agent, vm, s[kCallback], Value::undefined(), word, args_at, args, 4);
  } else {
    const Value args[3] = {s[kElement], index, o};
    call_again(agent, vm, s[kCallback], s[kThisArg], word, args_at, args, 3);
  }
  return Step::Entered;
}

// Whether the lean step takes loop `kind` (every Array kind but sort; a callback value that ends
// the loop is resume_general's).
constexpr bool lean_kind(LoopKind k) { return k != LoopKind::None && k != LoopKind::Sort; }

}  // namespace

Step resume(Agent& agent, GcScope& gc, Vm& vm, Value returned, JsError& error) {
  // The caller found the innermost frame a BuiltinLoop frame; it stays for the next call. Its
  // state lies below it, its last value the base.
  const VmFrame& frame = vm_roots(agent).frames.top();
  const uint32_t args_at = frame.stack_height;
  const uint32_t base = state_base(vm, args_at);
  // What the finished call left goes now (its window is overwritten by the next call's): nothing
  // of it is read again, and a throw below is the loop's, which no handler of the callback may
  // catch.
  clear_callee(vm, frame);
  Value* s = vm.stack.data() + base;
  const int64_t word = s[kKind].integer_value();
  const LoopKind kind = kind_of(word);
  if (kind == LoopKind::Sort) return sort_resume(agent, gc, vm, args_at, returned, error);
  // The lean step: an Array's loop whose callback value does not end it and goes at most into
  // the held value or the result array (which no script has seen), whose next element is a data
  // slot of the Array's own, with no collection or poll due. Nothing in it runs script, allocates or collects, so
  // the state's values stay where they are throughout; anything else is resume_general's, from
  // the start.
  if (__builtin_expect(!lean_kind(kind) || typed_of(word) || s[kO].tag() != ValueTag::Array ||
                           agent.poll_countdown <= 2 || agent.collection_due(),
                       0)) {
    return resume_general(agent, gc, vm, args_at, base, word, returned, error);
  }
  Heap& heap = agent.heap();
  const int64_t k = s[kIndex].integer_value();
  const int64_t next = descending(kind) ? k - 1 : k + 1;
  if (static_cast<uint64_t>(next) >= static_cast<uint64_t>(s[kLength].integer_value())) {
    return resume_general(agent, gc, vm, args_at, base, word, returned, error);
  }
  const Array o = Array::from_id(s[kO].heap_id());
  // The next element first: the callback's value is not taken until it is known to be read in
  // line, so that resume_general, when it is not, starts from the loop's unchanged state.
  const Value* from = element_slot(heap, o, static_cast<uint32_t>(next));
  if (__builtin_expect(from == nullptr || !from->is_some(), 0)) {
    return resume_general(agent, gc, vm, args_at, base, word, returned, error);
  }
  const Value element = *from;
  if (kind == LoopKind::Map) {
    // A made by ArrayCreate(len) is reachable by no script until it is returned.
    Value* to = element_slot(heap, Array::from_id(s[kHeld].heap_id()), static_cast<uint32_t>(k));
    if (__builtin_expect(to == nullptr, 0)) return resume_general(agent, gc, vm, args_at, base, word, returned, error);
    *to = returned;
  } else if (kind == LoopKind::Filter) {
    if (type_conversion::to_boolean(heap, returned)) {
      // A kept element goes into the next slot of A's vector when it has one; a growing append
      // (which may allocate) is resume_general's.
      ElementsVector& ev = record_at(heap.kinds().arrays.elements, Array::from_id(s[kHeld].heap_id()));
      Value* to = ev.cap >= ElementArrayKey::E1 ? heap.elements().size_class_of_checked(ev.cap).find_slot(ev.index, ev.len)
                                                : nullptr;
      if (__builtin_expect(to == nullptr, 0)) return resume_general(agent, gc, vm, args_at, base, word, returned, error);
      *to = s[kElement];
      ++ev.len;
    }
  } else if (folds(kind)) {
    s[kHeld] = returned;
  } else if (kind != LoopKind::ForEach) {
    // some, every and the find family: a value that ends the loop (true, or false for every)
    // goes with its answer.
    if (type_conversion::to_boolean(heap, returned) != (kind == LoopKind::Every)) {
      return resume_general(agent, gc, vm, args_at, base, word, returned, error);
    }
  }
  agent.poll_countdown -= 2;
  s[kIndex] = index_word(next);
  s[kElement] = element;
  // The arguments: (accumulator,) kValue, k, O, bound to the callee's parameter count.
  const Value o_value = s[kO], index = s[kIndex];
  if (folds(kind)) {
    const Value args[4] = {s[kHeld], element, index, o_value};
    call_again(agent, vm, s[kCallback], Value::undefined(), word, args_at, args, 4);
  } else {
    const Value args[3] = {element, index, o_value};
    call_again(agent, vm, s[kCallback], s[kThisArg], word, args_at, args, 3);
  }
  return Step::Entered;
}

}  // namespace vemla::bytecode::builtin_loops
