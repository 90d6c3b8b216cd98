/*
 * Creates built-in function records, runs the native behaviours behind them, and keeps argument
 * lists rooted while native code may trigger a collection. Both call entries share one inlined
 * body that checks depth, pushes a context for the function, runs the behaviour and pops the
 * context again. Rooted lists live on the heap's scoped-collections stack, which must be unwound
 * in reverse order of pushing. Their vectors are drawn from a thread-local pool and go back to it
 * when an entry is popped or the stack is unwound.
 */
#include "vemla-safe/vemla_vm/ecmascript/builtins/builtin_function/builtin_function.h"

#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/ordinary_object.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/execution_context.h"
#include "vemla-safe/vemla_vm/ecmascript/types/function/function.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_slots.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/realm_intrinsics.h"
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"
#include "vemla-safe/vemla_vm/heap/kind_records_create.h"

namespace vemla::builtin_function {

BuiltinFunction create(Agent& agent, const BuiltinBehaviour& behaviour, Value name, uint8_t length, Realm realm) {
  BuiltinFunctionRecord r;
  // Only the address is stored, so the behaviour must outlive every function made from it.
  r.behaviour = &behaviour;
  r.realm = realm.id();
  r.name = name;
  r.length = length;
  return records::create_builtin_function(agent.heap(), r);
}

JsResult<BuiltinFunction> create_builtin_function(Agent& agent, const BuiltinBehaviour& behaviour,
                                                  std::string_view name, uint8_t length, std::optional<Realm> realm,
                                                  std::optional<Object> prototype) {
  Heap& heap = agent.heap();
  // 1. The realm: the given one or the running one.
  Realm r = realm ? *realm : agent.current_realm();
  // 2. [[InitialName]] from the static text.
  Value initial_name = String::from_static_str(heap, name).value();
  // 4-5. The record (its direct number is the behaviour's own).
  BuiltinFunction f = create(agent, behaviour, initial_name, length, r);
  // 3. A prototype other than %Function.prototype% lives in a backing object made now.
  Object function_prototype = Object::from_value(realm_intrinsics(heap, r).get_intrinsic_default_proto(ProtoIntrinsics::Function));
  // The comparison is with the intrinsic of `r`, not of the running realm: passing that same
  // prototype explicitly still makes no backing object.
  if (prototype && !(*prototype == function_prototype)) {
    Object o = Object::make(ValueTag::BuiltinFunction, f.id());
    auto backing = create_backing_object(agent, o);
    // On failure the caller gets only the error; the handle of the record already made is not
    // handed out.
    if (!backing) return zw::Err(backing.error());
    auto set = internal_set_prototype(agent, o, prototype);
    if (!set) return zw::Err(set.error());
  }
  return f;
}

const BuiltinFunctionRecord& record(const Heap& heap, BuiltinFunction f) { return record_of(heap, f); }

// A record without a behaviour answers false here, while calling it is an engine fault.
bool is_constructor(const Heap& heap, BuiltinFunction f) {
  const BuiltinBehaviour* b = record_of(heap, f).behaviour;
  return b && b->constructor;
}

namespace {

// The one body of [[Call]] and [[Construct]], inlined into both entries.
__attribute__((always_inline)) inline JsResult<Value> call_or_construct(Agent& agent, BuiltinFunction f, Value this_value,
                                                                        std::span<const Value> arguments,
                                                                        std::optional<Object> new_target, GcScope& gc) {
  const BuiltinFunctionRecord& rec = record_of(agent.heap(), f);
  const BuiltinBehaviour* b = rec.behaviour;
  if (__builtin_expect(!b || !b->fn, 0)) engine_fault("built-in function without a behaviour");
  // 1. The call-depth check, before any context is pushed: the context count inline, the full
  // check (which makes the error) only past it.
  if (__builtin_expect(agent.execution_context_stack().size() > Agent::kMaxExecutionContexts, 0)) {
    // The error is taken without testing the result, so check_call_depth must fail whenever the
    // inline count is past the limit.
    return zw::Err(agent.check_call_depth().error());
  }
  if (auto native = agent.check_native_stack(); !native) return zw::Err(native.error());
  // 2-3. The callee context: the function and its realm (ECMAScript 10.3.1, steps 3-8).
  if (__builtin_expect(agent.execution_context_stack().empty(), 0)) {
    engine_fault("a built-in called without a running context");
  }
  // A record whose realm id is zero runs in the caller's realm. This is read before the push,
  // while the caller's context is still the running one.
  ExecutionContext callee = ExecutionContext::realm_only(rec.realm ? Realm::from_id(rec.realm) : agent.current_realm());
  callee.function = Value::heap(ValueTag::BuiltinFunction, f.id());
  agent.push_execution_context(callee);
  // 5. A regular behaviour under [[Construct]]: TypeError, made in the function's realm.
  if (new_target && !b->constructor) {
    // The error is made before the pop because the function's own context must be running for it
    // to belong to that realm.
    JsError e = agent.throw_exception_with_static_message(ErrorKind::TypeError, "Not a constructor");
    agent.pop_execution_context();
    return zw::Err(e);
  }
  // 4. A construct passes no this value.
  JsResult<Value> r = b->fn(agent, new_target ? Value::undefined() : this_value, arguments, new_target, gc);
  // 6. The context is popped.
  agent.pop_execution_context();
  // A thrown error passes through unchecked; only a successful construct has to yield an object.
  if (r && new_target && !r->is_object()) engine_fault("a built-in constructor returned no object");
  return r;
}

}  // namespace

JsResult<Value> builtin_call_or_construct(Agent& agent, BuiltinFunction f, Value this_value,
                                          std::span<const Value> arguments, std::optional<Object> new_target,
                                          GcScope& gc) {
  return call_or_construct(agent, f, this_value, arguments, new_target, gc);
}

JsResult<Value> call_from_script(Agent& agent, BuiltinFunction f, Value this_value, std::span<const Value> arguments,
                                 GcScope& gc) {
  // The callee's scoped roots end with the call, as under Call.
  NativeScope scope(agent.heap());
  // No new target is passed, so the constructor check and the object-result check never apply on
  // this path.
  return call_or_construct(agent, f, this_value, arguments, std::nullopt, gc);
}

}  // namespace vemla::builtin_function

namespace vemla {

// --- Argument lists ------------------------------------------------------------------------------

namespace {

// The pool: empty vectors with room for 1 to 64 values, most recently returned last.
thread_local std::vector<std::vector<Value>> t_pool;

}  // namespace

std::vector<Value> take_pooled_arguments_vec(std::span<const Value> values) {
  if (values.empty()) return {};
  std::vector<Value> v;
  if (!t_pool.empty()) {
    // Moving the vector out keeps its capacity; pop_back then removes the emptied shell left in
    // the pool.
    v = std::move(t_pool.back());
    t_pool.pop_back();
  } else {
    v.reserve(values.size());
  }
  // Reuses the capacity when it suffices: 3 values in a pooled vector with room for 8 allocate
  // nothing, while 70 values make it grow past 64, so it is freed rather than pooled on return.
  v.assign(values.begin(), values.end());
  return v;
}

void return_pooled_arguments_vec(std::vector<Value> vector) {
  size_t cap = vector.capacity();
  // `vector` is owned by value, so returning early frees its storage.
  if (cap == 0 || cap > kPooledArgumentsCapacity || t_pool.size() >= kArgumentsPoolSize) return;
  // clear drops the values but leaves the capacity, which is all the pool is meant to keep.
  vector.clear();
  t_pool.push_back(std::move(vector));
}

size_t pooled_arguments_count() { return t_pool.size(); }

// Looks the list up by position rather than taking the top, so a handle keeps working while
// further collections are pushed above it. The reference holds only until the stack next changes,
// since a push may move the entries.
const HeapRootCollection& ScopedArgumentsList::entry(const Heap& heap) const {
  const auto& stack = heap.roots().collections;
  if (position_ >= stack.size() || stack[position_].kind != HeapRootCollection::Kind::ArgumentsList) {
    engine_fault("ScopedArgumentsList used outside of its with_scoped call");
  }
  return stack[position_];
}

Value ScopedArgumentsList::get(const Heap& heap, size_t index) const {
  const HeapRootCollection& e = entry(heap);
  // `start` is tested first because the unsigned subtraction would wrap if it exceeded the size.
  // With 3 values and start 1, index 1 reads values[2] and index 2 gives undefined.
  if (e.start > e.values.size() || index >= e.values.size() - e.start) return Value::undefined();
  return e.values[e.start + index];
}

size_t ScopedArgumentsList::len(const Heap& heap) const {
  const HeapRootCollection& e = entry(heap);
  return e.start > e.values.size() ? 0 : e.values.size() - e.start;
}

namespace arguments_list {

// Roots a copy: the collector updates the entry's values, not the caller's span, which stays stale
// after a collection until pop_scoped writes back. The returned position is the index of the new
// top entry.
uint32_t push_scoped(Agent& agent, std::span<const Value> arguments) {
  Heap& heap = agent.heap();
  HeapRootCollection c;
  c.kind = HeapRootCollection::Kind::ArgumentsList;
  c.values = take_pooled_arguments_vec(arguments);
  auto& stack = heap.roots().collections;
  heap.grow([&] { stack.push_back(std::move(c)); });
  return static_cast<uint32_t>(stack.size() - 1);
}

void pop_scoped(Agent& agent, uint32_t position, std::span<Value> arguments) {
  auto& stack = agent.heap().roots().collections;
  // The entry must be on top again, so whatever ran in between has to have popped everything it
  // pushed.
  if (stack.empty() || stack.size() - 1 != position || stack.back().kind != HeapRootCollection::Kind::ArgumentsList) {
    engine_fault("ArgumentsList::with_scoped: the arguments slot was replaced");
  }
  // The vector is moved out first because pop_back destroys the entry that owns it.
  std::vector<Value> values = std::move(stack.back().values);
  stack.pop_back();
  // The collector may have renumbered the handles: the caller's copies are rewritten.
  for (size_t i = 0; i < arguments.size() && i < values.size(); ++i) arguments[i] = values[i];
  // Comes after the write-back, since returning the vector empties it.
  return_pooled_arguments_vec(std::move(values));
}

// Unlike pop_scoped, this writes nothing back to the callers' spans. With 5 entries and depth 2,
// the entries at 4, 3 and 2 go and those at 0 and 1 stay; a depth at or above the current size
// does nothing.
void release_argument_frames(Agent& agent, size_t depth) {
  auto& stack = agent.heap().roots().collections;
  while (stack.size() > depth) {
    HeapRootCollection& e = stack.back();
    if (e.kind == HeapRootCollection::Kind::ArgumentsList) return_pooled_arguments_vec(std::move(e.values));
    stack.pop_back();
  }
}

}  // namespace arguments_list
}  // namespace vemla
