// Proxy trap calls from the property instructions on inline frames.

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/proxy_trap_calls.h"

#include <array>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/proxy/proxy.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/proxy/proxy_methods.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/inline_calls.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/own_data_reads.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm_roots.h"

namespace vemla::bytecode::proxy_trap_calls {

namespace {

// The state below a trap frame: « target, key » for a read, « target, key, value, strict » for
// a store.
constexpr size_t kGetState = 2;
constexpr size_t kSetState = 4;
size_t state_size(FrameKind kind) { return kind == FrameKind::ProxyGet ? kGetState : kSetState; }
// Drops the top n values of the value stack (Values need no destruction: the end pointer moves).
void cut(Vm& vm, size_t n) { vm.stack.erase(vm.stack.end() - static_cast<std::ptrdiff_t>(n), vm.stack.end()); }

// Whether the read `op` puts its value in the result register (the reads whose getter frames
// are plain calls).
bool reads_into_result(Instruction op) {
  switch (op) {
    case Instruction::GetPropertyWithCache:
    case Instruction::GetThisPropertyWithCache:
    case Instruction::GetIndexPropertyWithCache:
    case Instruction::GetKeptPropertyWithCache: return true;
    default: return false;
  }
}

// The trap of the proxy whose record is `r` (its handler's plain `trap`) when it may run inline:
// a script function (the frame push decides the rest).
std::optional<TrapCall> inline_trap(const ProxyRecord& r, Value trap) {
  if (trap.tag() != ValueTag::ECMAScriptFunction) return std::nullopt;
  return TrapCall{trap, r.target, r.handler};
}

// The two trap keys as inline string words (which belong to no heap), as plain_property_trap's;
// made once, before any script runs.
const PropertyKey kGetKey = PropertyKey::from_raw(Value::try_from_str("get")->raw());
const PropertyKey kSetKey = PropertyKey::from_raw(Value::try_from_str("set")->raw());

// The record of proxy `p`, read in place (proxy::record's lookup).
[[gnu::always_inline]] inline const ProxyRecord& record_of(const Heap& heap, Proxy p) {
  const auto& v = heap.kinds().proxies;
  return v[heap.record_index(p, v.size(), "Proxy")];
}

// proxy::plain_property_trap through the Vm's memo of the last handler read for the trap: a
// handler of the same shape at the same epoch holds its trap in the same slot.
Value plain_trap(Agent& agent, const ProxyRecord& r, bool set) {
  if (r.state != ProxyState::Live || r.handler.tag() != ValueTag::Object) return proxy::plain_property_trap(agent.heap(), r, set);
  VmRoots& roots = vm_roots(agent);
  return own_data_reads::memoized_plain_get(agent.heap(), set ? roots.set_trap_memo : roots.get_trap_memo, r.handler,
                                            set ? kSetKey : kGetKey);
}


// Pushes `state` and then `arguments` on the value stack and enters the trap as a frame of
// `kind` over the arguments, with the handler as this; the frame's stack height keeps the state.
// True once entered; false (nothing pushed) when the trap does not run inline; on an error
// nothing stays pushed.
template <size_t S, size_t A>
JsResult<bool> push_trap_frame(Agent& agent, Vm& vm, const TrapCall& trap, FrameKind kind,
                               const std::array<Value, S>& state, const std::array<Value, A>& arguments,
                               uint32_t return_ip, ExecutableCode* caller_code) {
  const Value handler = trap.handler;
  Heap& heap = agent.heap();
  const auto below = static_cast<uint32_t>(vm.stack.size());
  if (__builtin_expect(vm.stack.capacity() - vm.stack.size() < S + A, 0)) {
    heap.grow([&] { vm.stack.reserve(vm.stack.size() + S + A); });
  }
  // Room is reserved: each append is a store.
  for (const Value v : state) vm.stack.push_back(v);
  for (const Value v : arguments) vm.stack.push_back(v);
  const auto height = static_cast<uint32_t>(below + S);
  const auto count = static_cast<uint32_t>(A);
  // The lean entry first (no function environment, simple parameters), then the general push,
  // whose preparation is made only here.
  if (inline_calls::enter_plain_call(agent, vm, trap.function, handler, height, height, count, return_ip, caller_code) !=
      nullptr) {
    vm_roots(agent).frames.top().kind = kind;
    return true;
  }
  std::optional<inline_calls::InlineCall> call = inline_calls::prepare_call(agent, *vm.store, trap.function);
  if (!call) {
    vm.stack.resize(below);
    return false;
  }
  call->kind = kind;
  if (JsResult<void> pushed = inline_calls::push_frame(agent, vm, *call, handler, height, height, count, return_ip);
      !pushed) {
    vm.stack.resize(below);
    return zw::Err(pushed.error());
  }
  return true;
}

}  // namespace

std::optional<TrapCall> plain_trap_call(Agent& agent, Value base, PropertyKey key, bool set, Value& plain) {
  plain = Value();
  if (base.tag() != ValueTag::Proxy || key.is_integer() || key.is_private_name()) return std::nullopt;
  const ProxyRecord& r = record_of(agent.heap(), Proxy::from_id(base.heap_id()));
  plain = plain_trap(agent, r, set);
  return inline_trap(r, plain);
}

JsResult<bool> enter_get_trap(Agent& agent, Vm& vm, const Reference& read, Instruction op, uint32_t return_ip,
                              Value& forwarded, ExecutableCode* caller_code) {
  if (read.base.tag() != ValueTag::Proxy) return false;
  const PropertyKey key = PropertyKey::from_raw(read.name.raw());
  if (key.is_integer() || key.is_private_name()) return false;
  Heap& heap = agent.heap();
  const Proxy p = Proxy::from_id(read.base.heap_id());
  // The record read once (a copy: the trap's lookup may grow the caches, never the proxies).
  const ProxyRecord r = record_of(heap, p);
  const Value plain = plain_trap(agent, r, false);
  // [[Get]] 7: no trap, target.[[Get]](P, Receiver), answered here when it runs no script.
  if (plain.is_undefined()) {
    forwarded = proxy::forwarded_get(heap, p, key);
    return false;
  }
  if (!reads_into_result(op)) return false;
  const std::optional<TrapCall> trap = inline_trap(r, plain);
  if (!trap) return false;
  // [[Get]] 8: Call(trap, handler, « target, P, Receiver »); steps 9-11 wait for the return.
  const Value key_value = Value::from_raw(key.raw());
  return push_trap_frame(agent, vm, *trap, FrameKind::ProxyGet, std::array<Value, kGetState>{trap->target, key_value},
                         std::array<Value, 3>{trap->target, key_value, read.base}, return_ip, caller_code);
}

JsResult<bool> enter_set_trap(Agent& agent, Vm& vm, Value base, PropertyKey key, bool pop_base, bool strict,
                              uint32_t return_ip, bool& stored, ExecutableCode* caller_code) {
  if (base.tag() != ValueTag::Proxy || !vm.result.is_some() || key.is_integer() || key.is_private_name()) return false;
  Heap& heap = agent.heap();
  const Proxy p = Proxy::from_id(base.heap_id());
  const ProxyRecord r = record_of(heap, p);
  const Value plain = plain_trap(agent, r, true);
  // [[Set]] 7: no trap, target.[[Set]](P, V, Receiver), done here when it is the target's own write.
  if (plain.is_undefined()) {
    stored = proxy::forwarded_set(heap, p, key, vm.result);
    return false;
  }
  const std::optional<TrapCall> trap = inline_trap(r, plain);
  if (!trap) return false;
  // [[Set]] 8: Call(trap, handler, « target, P, V, Receiver »); steps 9-12 wait for the return.
  // The store's operands leave the caller (the value and base stay in the state and arguments).
  const Value key_value = Value::from_raw(key.raw());
  const Value value = vm.result;
  vm.result = Value();
  if (pop_base) vm.stack.pop_back();
  JsResult<bool> entered =
      push_trap_frame(agent, vm, *trap, FrameKind::ProxySet,
                      std::array<Value, kSetState>{trap->target, key_value, value, Value::boolean(strict)},
                      std::array<Value, 4>{trap->target, key_value, value, base}, return_ip, caller_code);
  if (entered && !*entered) {
    // Not entered: the store's operands are back for its generic path.
    if (pop_base) vm.stack.push_back(base);
    vm.result = value;
  }
  return entered;
}

JsResult<Value> complete_checked(Agent& agent, GcScope& gc, Vm& vm, FrameKind kind, Value returned) {
  const size_t n = state_size(kind);
  if (vm.stack.size() < vm.frame_base + n) engine_fault("a proxy trap's return without its state");
  const Value* const s = vm.stack.data() + (vm.stack.size() - n);
  const Object target = Object::from_value(s[0]);
  const PropertyKey key = PropertyKey::from_raw(s[1].raw());
  if (kind == FrameKind::ProxyGet) {
    cut(vm, n);
    // [[Get]] 9-11.
    return proxy::check_get_trap_result(agent, target, key, returned, gc);
  }
  const Value value = s[2];
  const bool strict = s[3] == Value::boolean(true);
  cut(vm, n);
  // [[Set]] 9-12; a refusal throws in strict code, as PutValue's [[Set]] does.
  JsResult<bool> done = proxy::check_set_trap_result(agent, target, key, value, returned, gc);
  if (!done) return zw::Err(done.error());
  if (*done || !strict) return Value();
  return zw::Err(operations_on_objects::create_error_with_format(agent, key));
}

void drop_state(Vm& vm, FrameKind kind) {
  const size_t n = state_size(kind);
  if (vm.stack.size() >= vm.frame_base + n) cut(vm, n);
}

}  // namespace vemla::bytecode::proxy_trap_calls
