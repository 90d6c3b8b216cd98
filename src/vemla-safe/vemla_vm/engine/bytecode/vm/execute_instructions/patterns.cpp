// Destructuring binding patterns.

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/patterns.h"

#include <cstdio>
#include <string>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/enumeration.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/array/array.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/environment_operations.h"
#include "vemla-safe/vemla_vm/ecmascript/types/property_key.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/binding_methods/references.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/iteration.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm_roots.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

namespace vemla::bytecode::patterns {

namespace ops = operations_on_objects;

namespace {

// One decoded pattern instruction.
struct Step {
  Instruction op;
  // What the operands mean depends on the opcode: for BindingPatternBindNamed, a is the name's
  // constant and b the key's; for BindingPatternBindToIndex, a is a frame slot; for
  // BindingPatternGetValueNamed, a is the key's constant.
  uint16_t a = 0;
  uint16_t b = 0;
};

// The executor of one pattern run (and of the runs nested in it). Every value in flight is
// kept in a root of the Vm: the source object on the value stack, the value being bound in the
// result register, a resolved reference on the reference stack.
class PatternExecutor {
 public:
  // `initialize` holds for the whole run, nested patterns included: true initialises bindings,
  // false assigns through put_value. The position stays in the Vm's ip, not here.
  PatternExecutor(Agent& agent, GcScope& gc, Vm& vm, bool initialize)
      : agent_(agent), heap_(agent.heap()), gc_(gc), vm_(vm), initialize_(initialize) {
    ExecutableCodeRef code = vm.store->get(vm.executable).code;
    code_ = code;
  }

  // The object pattern over the object on the value stack top (popped at the end).
  JsResult<void> run_object();
  // The array pattern over the iterator record on top.
  JsResult<void> run_array();
  // A nested pattern over the value in the result register (taken).
  JsResult<void> run_nested();

 private:
  // Moves ip past the instruction before it is carried out, so a nested run starts at the next
  // instruction and the outer loop goes on right after the nested one ends.
  Step decode() {
    const auto& stream = code_->stream();
    const uint32_t size = static_cast<uint32_t>(code_->instructions().size());
    if (vm_.ip >= size) engine_fault("a pattern run past the end of its code");
    const uint8_t* p = stream.data() + vm_.ip;
    if (!is_defined_opcode(p[0])) engine_fault("an undefined opcode in a pattern run");
    Step s{static_cast<Instruction>(p[0]), read_u16(p + 1), read_u16(p + 3)};
    if (vm_.ip + length(s.op) > size) engine_fault("a pattern instruction cut off by the end of its code");
    if (agent_.options().print_internals)
      std::fprintf(vm_roots(agent_).trace, "Executing: %s\n", std::string(name(s.op)).c_str());
    vm_.ip += length(s.op);
    return s;
  }
  Value constant(uint16_t k) const {
    const auto& c = code_->constants();
    if (k >= c.size()) engine_fault("a pattern constant index beyond the executable's constants");
    return c[k];
  }
  // Accepts string, symbol and integer constants. An integer that PropertyKey::try_from turns down
  // falls through to the engine fault, as does any other tag.
  PropertyKey key_constant(uint16_t k) const {
    Value v = constant(k);
    if (v.is_string()) return PropertyKey::from(heap_, *String::try_from(v));
    if (v.tag() == ValueTag::Symbol) return PropertyKey::from(Symbol::from_id(v.heap_id()));
    if (v.tag() == ValueTag::Integer) {
      if (auto key = PropertyKey::try_from(v.integer_value())) return *key;
    }
    engine_fault("a pattern key constant that is no property key");
  }
  // Callers take this reference only once the value is in the result register, so it is never held
  // across a call that could run script.
  Value& slot(uint16_t s) { return vm_.frame_slot(s); }
  // Binds the result register's value to `name` (resolved now), then empties the register.
  JsResult<void> bind_name(Value name) {
    // Used by array patterns, where the value has already been read when the name is resolved.
    // Object patterns do it the other way round and call bind_reference directly.
    JsResult<Reference> r = references::resolve_binding(agent_, gc_, name, PropertyLookupCache());
    if (!r) {
      vm_.result = Value();
      return zw::Err(r.error());
    }
    return bind_reference(*r);
  }
  JsResult<void> bind_reference(const Reference& r) {
    JsResult<void> ok = zw::Ok();
    if (initialize_) {
      // Only a Variable reference carries an environment to initialise; a property target such as
      // o.x has to come through the assigning form.
      if (r.kind != ReferenceKind::Variable) engine_fault("a binding pattern initialising no binding reference");
      ok = environment::initialize_binding(agent_, r.env, r.name, vm_.result, gc_);
    } else {
      ok = references::put_value(agent_, gc_, r, vm_.result);
    }
    // Emptied on success and failure alike, so no stale value stays rooted or is taken for the
    // next one.
    vm_.result = Value();
    return ok;
  }
  // [[Get]] of `key` on the source object (the value stack top) into the result register.
  JsResult<void> read_property(PropertyKey key) {
    // The source must be on top of the value stack here, so whatever a nested pattern pushes has
    // to be popped before the next read. On an error the result register is left as it was.
    JsResult<Value> v = ops::get(agent_, Object::from_value(vm_.stack.back()), key, gc_);
    if (!v) return zw::Err(v.error());
    vm_.result = *v;
    return zw::Ok();
  }
  // The next value of the array pattern into the result register (undefined once done).
  JsResult<void> next_value(bool& done) {
    // Once done, the iterator is not touched again. For [a, b, c] over an iterator with one value,
    // a gets it, the step for b finds the end and sets done, and c gets undefined without a step:
    // two next calls in all.
    if (done) {
      vm_.result = Value::undefined();
      return zw::Ok();
    }
    JsResult<std::optional<Value>> v = iteration::step(agent_, gc_, vm_);
    if (!v) return zw::Err(v.error());
    if (!*v) done = true;
    vm_.result = v->value_or(Value::undefined());
    return zw::Ok();
  }
  JsResult<void> rest_value(bool& done) {
    // An exhausted iterator gives a fresh empty Array, as for r in [a, b, ...r] over one value,
    // where the step for b already met the end.
    if (done) {
      JsResult<Array> a = array::array_create(agent_, 0, 0, std::nullopt);
      if (!a) return zw::Err(a.error());
      vm_.result = Value::heap(ValueTag::Array, a->id());
      return zw::Ok();
    }
    JsResult<Value> a = iteration::rest_into_array(agent_, gc_, vm_);
    done = true;
    if (!a) return zw::Err(a.error());
    vm_.result = *a;
    return zw::Ok();
  }
  JsResult<void> finish_array(bool done);

  Agent& agent_;
  Heap& heap_;
  GcScope& gc_;
  Vm& vm_;
  bool initialize_;
  ExecutableCodeRef code_;
};

// Expects the source object on top of the value stack and pops it exactly once on each return,
// through `fail` or on success. `excluded` gathers the keys read so far for a closing rest element
// and is rooted, since reads can run getters.
JsResult<void> PatternExecutor::run_object() {
  NativeScope scope(heap_);
  ScopedCollection excluded = ScopedCollection::scope_key_set(heap_, PropertyKeySet());
  auto fail = [&](JsError e) -> JsResult<void> {
    vm_.stack.pop_back();
    return zw::Err(e);
  };
  for (;;) {
    const Step s = decode();
    switch (s.op) {
      case Instruction::BindingPatternBind:
      case Instruction::BindingPatternBindNamed: {
        const Value name = constant(s.a);
        // The short form { a } uses one constant as both name and key, so it must be a string; {
        // b: c } takes its key from operand b.
        const PropertyKey key = s.op == Instruction::BindingPatternBind ? PropertyKey::from(heap_, *String::try_from(name))
                                                                         : key_constant(s.b);
        excluded.insert(heap_, key.raw());
        // Resolve first; the reference waits on the reference stack while the value is read.
        JsResult<Reference> r = references::resolve_binding(agent_, gc_, name, PropertyLookupCache());
        if (!r) return fail(r.error());
        heap_.grow([&] { vm_.reference_stack.push_back(*r); });
        JsResult<void> got = read_property(key);
        // Taken back from the reference stack rather than from `r`, because a getter may have run
        // meanwhile and the stack is the copy held as a root. It is popped before the error check,
        // which keeps the stack balanced on both paths.
        Reference held = vm_.reference_stack.back();
        vm_.reference_stack.pop_back();
        if (!got) return fail(got.error());
        if (JsResult<void> ok = bind_reference(held); !ok) return fail(ok.error());
        break;
      }
      case Instruction::BindingPatternBindToIndex: {
        const PropertyKey key = key_constant(s.b);
        excluded.insert(heap_, key.raw());
        if (JsResult<void> got = read_property(key); !got) return fail(got.error());
        // A slot target needs no reference, so `initialize_` plays no part here.
        slot(s.a) = vm_.result;
        vm_.result = Value();
        break;
      }
      case Instruction::BindingPatternGetValueNamed: {
        const PropertyKey key = key_constant(s.a);
        excluded.insert(heap_, key.raw());
        if (JsResult<void> got = read_property(key); !got) return fail(got.error());
        // The nested run pushes and pops its own source above this one, so this pattern's object
        // is on top again for the next key.
        if (JsResult<void> ok = run_nested(); !ok) return fail(ok.error());
        break;
      }
      case Instruction::BindingPatternBindRest:
      case Instruction::BindingPatternBindRestToIndex: {
        // After the push, `target` only tells that a reference is waiting; the one bound is
        // `held`, read back once the copy is done.
        std::optional<Reference> target;
        if (s.op == Instruction::BindingPatternBindRest) {
          JsResult<Reference> r = references::resolve_binding(agent_, gc_, constant(s.a), PropertyLookupCache());
          if (!r) return fail(r.error());
          heap_.grow([&] { vm_.reference_stack.push_back(*r); });
          target = *r;
        }
        JsResult<Object> rest = ops::copy_data_properties(agent_, Object::from_value(vm_.stack.back()), &excluded, gc_);
        Reference held;
        if (target) {
          held = vm_.reference_stack.back();
          vm_.reference_stack.pop_back();
        }
        if (!rest) return fail(rest.error());
        vm_.result = rest->value();
        if (target) {
          if (JsResult<void> ok = bind_reference(held); !ok) return fail(ok.error());
        } else {
          slot(s.a) = vm_.result;
          vm_.result = Value();
        }
        // A rest element ends the pattern by itself: no FinishBindingPattern is decoded after it,
        // and execution goes on at the instruction that follows.
        vm_.stack.pop_back();
        return zw::Ok();
      }
      case Instruction::FinishBindingPattern: vm_.stack.pop_back(); return zw::Ok();
      case Instruction::Debug: break;
      default: engine_fault("an instruction an object pattern does not allow");
    }
  }
}

// Closes the iterator only if the pattern stopped before its end: [a] over five values calls
// return once, while a pattern that ran into the end does not.
JsResult<void> PatternExecutor::finish_array(bool done) {
  if (done) return zw::Ok();
  if (!iteration::needs_close(agent_, vm_.iterator_stack.back())) return zw::Ok();
  JsResult<std::optional<Value>> produced = iteration::close(agent_, gc_, vm_, false);
  // Marked before the outcome is looked at, so the record counts as exhausted even when the close
  // threw or gave a non-object.
  vm_.iterator_stack.back().exhaust();
  if (!produced) return zw::Err(produced.error());
  // An empty optional passes as a normal finish; a value must be an object, so a return method
  // answering 1 ends in a TypeError.
  if (*produced && !(*produced)->is_object())
    return zw::Err(agent_.create_exception_with_static_message(ErrorKind::TypeError, "iterator.return() returned a non-object value"));
  return zw::Ok();
}

// Works on the top iterator record and leaves it on the stack; removing it is up to the caller.
JsResult<void> PatternExecutor::run_array() {
  if (vm_.iterator_stack.empty()) engine_fault("an array pattern without its iterator record");
  bool done = false;
  for (;;) {
    const Step s = decode();
    switch (s.op) {
      case Instruction::BindingPatternBind: {
        if (JsResult<void> ok = next_value(done); !ok) return ok;
        if (JsResult<void> ok = bind_name(constant(s.a)); !ok) return ok;
        break;
      }
      case Instruction::BindingPatternBindToIndex:
        if (JsResult<void> ok = next_value(done); !ok) return ok;
        slot(s.a) = vm_.result;
        vm_.result = Value();
        break;
      // A hole still steps the iterator and drops the value: [, , x] over 0, 1, 2 binds x to 2.
      case Instruction::BindingPatternSkip:
        if (JsResult<void> ok = next_value(done); !ok) return ok;
        vm_.result = Value();
        break;
      case Instruction::BindingPatternGetValue:
        if (JsResult<void> ok = next_value(done); !ok) return ok;
        if (JsResult<void> ok = run_nested(); !ok) return ok;
        break;
      // The rest forms return without finish_array, since a rest takes everything left and there
      // is nothing to close.
      case Instruction::BindingPatternBindRest:
        if (JsResult<void> ok = rest_value(done); !ok) return ok;
        return bind_name(constant(s.a));
      case Instruction::BindingPatternBindRestToIndex:
        if (JsResult<void> ok = rest_value(done); !ok) return ok;
        slot(s.a) = vm_.result;
        vm_.result = Value();
        return zw::Ok();
      case Instruction::BindingPatternGetRestValue:
        if (JsResult<void> ok = rest_value(done); !ok) return ok;
        return run_nested();
      case Instruction::FinishBindingPattern: return finish_array(done);
      case Instruction::Debug: break;
      default: engine_fault("an instruction an array pattern does not allow");
    }
  }
}

JsResult<void> PatternExecutor::run_nested() {
  // Nesting recurses on the native stack through run_object and run_array, so a deeply nested
  // pattern ends in a script error here instead of overrunning it.
  if (JsResult<void> ok = agent_.check_native_stack(); !ok) {
    vm_.result = Value();
    return ok;
  }
  const Step s = decode();
  // The nested Begin's operands are not read; the environment choice of the outermost pattern
  // stays in force.
  if (s.op == Instruction::BeginSimpleObjectBindingPattern) {
    JsResult<Object> o = type_conversion::to_object(agent_, vm_.result);
    vm_.result = Value();
    if (!o) return zw::Err(o.error());
    heap_.grow([&] { vm_.stack.push_back(o->value()); });
    return run_object();
  }
  if (s.op == Instruction::BeginSimpleArrayBindingPattern) {
    // A record of its own, dropped whether the run completes or throws.
    if (JsResult<void> ok = iteration::push_sync_iterator(agent_, gc_, vm_); !ok) {
      vm_.result = Value();
      return ok;
    }
    // Measured after the push, so the record must still be there when run_array returns. At depth
    // 2, an inner array pattern goes to 3 and must come back to 2 before the pop below.
    const size_t depth = vm_.iterator_stack.size();
    JsResult<void> ok = run_array();
    if (vm_.iterator_stack.size() != depth) engine_fault("a nested array pattern left the iterator stack changed");
    vm_.iterator_stack.pop_back();
    return ok;
  }
  engine_fault("a nested pattern that does not start with a Begin instruction");
}

// Operand 1 means initialise and 0 means assign; any other value is a fault in the bytecode, not a
// script error.
bool environment_choice(uint16_t operand) {
  if (operand > 1) engine_fault("a binding pattern with an unknown environment choice");
  return operand == 1;
}

}  // namespace

JsResult<Continuation> begin_simple_object_binding_pattern(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in) {
  PatternExecutor exec(agent, gc, vm, environment_choice(in.a));
  // 2. ToObject; undefined and null throw before any binding.
  if (!vm.result.is_some()) engine_fault("an object pattern with an empty result register");
  JsResult<Object> o = type_conversion::to_object(agent, vm.result);
  vm.result = Value();
  if (!o) return zw::Err(o.error());
  Value source = o->value();
  // Gives run_object the source it expects on the stack; run_object also pops it, so nothing is
  // removed here on either path.
  agent.heap().grow([&] { vm.stack.push_back(source); });
  if (JsResult<void> ok = exec.run_object(); !ok) return zw::Err(ok.error());
  return Continuation::Continue;
}

JsResult<Continuation> begin_simple_array_binding_pattern(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in) {
  // The environment choice is in operand b here, in operand a for object patterns. Unlike a nested
  // array pattern, the iterator record must already be on the stack, and it stays there
  // afterwards.
  PatternExecutor exec(agent, gc, vm, environment_choice(in.b));
  if (JsResult<void> ok = exec.run_array(); !ok) return zw::Err(ok.error());
  return Continuation::Continue;
}

// Does nothing unless the top record is a SliceIterator.
JsResult<Continuation> bind_arguments(Agent&, GcScope&, Vm& vm, const ColdInstruction& in) {
  if (vm.iterator_stack.empty() || !vm.iterator_stack.back().is(IteratorRecordKind::SliceIterator)) return Continuation::Continue;
  VmIteratorRecord& r = vm.iterator_stack.back();
  // Advancing the record's own index lets later patterns continue after the copied arguments. With
  // in.a = 2, in.b = 3, index 0 and two arguments, slots 2 and 3 are filled, slot 4 keeps what it
  // held and the index ends at 2.
  for (uint32_t i = 0; i < in.b && r.index < vm.arguments.size(); ++i) {
    vm.frame_slot(in.a + i) = vm.arguments[r.index++];
  }
  return Continuation::Continue;
}

}  // namespace vemla::bytecode::patterns
