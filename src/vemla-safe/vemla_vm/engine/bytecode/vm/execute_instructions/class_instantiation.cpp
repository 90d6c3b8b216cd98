// Class definition and private elements.

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/class_instantiation.h"

#include <algorithm>
#include <new>
#include <span>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/private_elements.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ecmascript_function/ecmascript_function.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/ordinary_object.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/remembered_private_elements.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/private_environment.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_methods.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_slots.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/realm_intrinsics.h"
#include "vemla-safe/vemla_vm/ecmascript/types/property_key.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/binding_methods/references.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/literals.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/private_names.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm_roots.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

namespace vemla::bytecode::class_instantiation {

namespace ef = ecmascript_function;

namespace {

// The flag bits of ClassDefinePrivateMethod and ClassDefinePrivateProperty.
constexpr uint16_t kGetterFlag = 1;
constexpr uint16_t kSetterFlag = 2;
constexpr uint16_t kStaticMethodFlag = 4;
constexpr uint16_t kStaticFieldFlag = 1;

Value pop(Vm& vm, const char* what) {
  if (vm.stack.empty()) engine_fault(what);
  Value v = vm.stack.back();
  vm.stack.pop_back();
  return v;
}

JsError proxy_private_error(Agent& agent) {
  return agent.create_exception_with_static_message(
      ErrorKind::Error, "can't access private field or method: proxy private fields are not supported yet");
}

// The remembered instance shape entry of the class with private environment `env` (another
// class's entry when none is remembered for env), emptied when a collection has run since.
VmRoots::PrivateInstanceShape& private_instance_shape(Agent& agent, PrivateEnvironment env) {
  auto& shapes = vm_roots(agent).private_instance_shapes;
  return shapes.fresh(agent.heap().gc_count())[env.id() % shapes.size()];
}

// A class's element list changes: its instances' shape is walked again.
void forget_private_instance_shape(Agent& agent, PrivateEnvironment env) {
  VmRoots::PrivateInstanceShape& remembered = private_instance_shape(agent, env);
  if (remembered.environment == env.id()) remembered = VmRoots::PrivateInstanceShape{};
}

PrivateEnvironment running_private_environment(Agent& agent) {
  PrivateEnvironment env = agent.current_private_environment();
  if (!env) engine_fault("a private element defined outside a class body");
  return env;
}

// Tracing shows every instruction, so no instructions are taken at once there.
bool takes_constant_initialisers(Agent& agent) { return !agent.options().print_internals && Vm::tiers(agent).caches; }

// The first values of the fields whose initialisers right after ClassInitializePrivateElements
// are constants (`#x;` and `#y = 0` compile to StoreConstant then ClassInitializePrivateValue),
// put into `values` (the fresh instance's slots, in `rec`'s element order) before they are
// stored. Each such pair only stores a constant into a field that has no value yet, which no
// script observes, so taking them at once is what running them does. Answers the position after
// the last pair taken, or 0 when none was.
uint32_t take_constant_initialisers(Agent& agent, const Vm& vm, const ColdInstruction& in,
                                    const PrivateEnvironmentRecord& rec, std::span<Value> values) {
  if (!takes_constant_initialisers(agent)) return 0;
  const ExecutableCode& code = *vm.store->get(vm.executable).code;
  const std::span<const uint8_t> stream = code.instructions();
  const std::span<const Value> constants = code.constants();
  constexpr uint32_t kStore = length(Instruction::StoreConstant);
  constexpr uint32_t kPair = kStore + length(Instruction::ClassInitializePrivateValue);
  uint32_t at = in.next;
  uint32_t taken = 0;
  // Every pair fills one empty slot of `values`, so the walk ends after values.size() pairs.
  while (at + kPair <= stream.size() && stream[at] == static_cast<uint8_t>(Instruction::StoreConstant) &&
         stream[at + kStore] == static_cast<uint8_t>(Instruction::ClassInitializePrivateValue)) {
    const uint16_t k = read_u16(stream.data() + at + 1);
    const uint16_t index = read_u16(stream.data() + at + kStore + 1);
    if (k >= constants.size() || index >= rec.names.size()) break;
    const uint32_t id = rec.first_id + index;
    size_t slot = 0;
    while (slot < values.size() && rec.private_elements[slot].private_name != id) ++slot;
    if (slot == values.size() || rec.private_elements[slot].kind != PrivateFieldKind::Field || values[slot].is_some()) break;
    values[slot] = constants[k];
    at += kPair;
    taken = at;
  }
  return taken;
}

}  // namespace

JsResult<Continuation> class_define_constructor(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in) {
  Heap& heap = agent.heap();
  const bool heritage = in.b != 0;
  if (vm.stack.size() < (heritage ? 3u : 2u)) engine_fault("ClassDefineConstructor without its operands");
  // 1. The class name (kept on the stack, converted to a key word in place, while the function
  // is made). Class names are strings, symbols or the empty string: no script runs.
  JsResult<Value> name = references::to_property_key_word(agent, gc, vm.stack.back());
  if (!name) {
    pop(vm, "");
    return zw::Err(name.error());
  }
  vm.stack.back() = *name;
  // 2-3. The parent and the prototype object. `extends null` makes the constructor's parent
  // %Function.prototype% (ClassDefinitionEvaluation: constructorParent when superclass is null);
  // code compiled without the realm's %Function.prototype% at hand leaves undefined in its place.
  Value parent = heritage ? vm.stack[vm.stack.size() - 2] : Value::undefined();
  if (parent.is_null() || parent.is_undefined())
    parent = current_intrinsics(agent).get_intrinsic_default_proto(ProtoIntrinsics::Function);
  const Value prototype = vm.stack[vm.stack.size() - (heritage ? 3 : 2)];
  if (!prototype.is_object() || !parent.is_object()) engine_fault("a class definition without its prototype or parent object");
  // 4. Derived with a heritage, and for `extends null` (a prototype without [[Prototype]]).
  ef::ConstructorStatus status = ef::ConstructorStatus::BaseClassConstructor;
  if (heritage) {
    status = ef::ConstructorStatus::DerivedClassConstructor;
  } else if (prototype.tag() == ValueTag::Object &&
             !ordinary::get_prototype_of(heap, OrdinaryObject::from_id(prototype.heap_id()))) {
    status = ef::ConstructorStatus::DerivedClassConstructor;
  }
  // 5. OrdinaryFunctionCreate with the parent as its prototype.
  const ExecutableHeapData& record = vm.store->get(vm.executable);
  if (in.a >= record.functions.size()) engine_fault("a class constructor index beyond the executable's functions");
  const FunctionSummary& summary = record.functions[in.a].summary;
  if (!summary.executable) engine_fault("a class constructor without its compiled body");
  ef::OrdinaryFunctionCreateParams p = ef::params_of_summary(summary, agent.current_lexical_environment());
  p.function_prototype = Object::from_value(parent);
  p.strict = true;
  // A constructor runs with the environment its body needs on an inline frame ([[Construct]]
  // from native code always makes a function environment): a base one's this is the new object,
  // memoised on the frame; a derived one's is the frame's memo, empty until super() binds it. A
  // class without a heritage whose prototype has no [[Prototype]] binds this late, in a function
  // environment of its own.
  p.environment_need = !heritage && status == ef::ConstructorStatus::DerivedClassConstructor
                           ? ef::EnvironmentNeed::Full
                           : static_cast<ef::EnvironmentNeed>(vm.store->get(summary.executable).environment_need);
  p.private_environment = agent.current_private_environment();
  JsResult<ECMAScriptFunction> f = ef::ordinary_function_create(agent, p);
  if (!f) {
    pop(vm, "");
    if (heritage) pop(vm, "");
    return zw::Err(f.error());
  }
  vm.result = Value::heap(ValueTag::ECMAScriptFunction, f->id());
  // 6. SetFunctionName.
  JsResult<Value> named = ef::set_function_name(agent, *f, PropertyKey::from_raw(pop(vm, "").raw()));
  if (heritage) pop(vm, "");
  if (!named) {
    vm.result = Value();
    return zw::Err(named.error());
  }
  const Object proto = Object::from_value(vm.stack.back());
  ECMAScriptFunction constructor = ECMAScriptFunction::from_id(vm.result.heap_id());
  // 7-8. MakeConstructor over the prototype object, the home object and the status.
  if (JsResult<void> ok = ef::make_constructor(agent, constructor, false, proto); !ok) {
    vm.result = Value();
    return zw::Err(ok.error());
  }
  ef::set_home_object(heap, constructor, Object::from_value(vm.stack.back()));
  ef::set_constructor_status(heap, constructor, status);
  // 9. prototype.constructor.
  ordinary::PropertyDescriptor desc{vm.result, true, std::nullopt, std::nullopt, false, true};
  JsResult<bool> ok = internal_define_own_property(agent, Object::from_value(vm.stack.back()),
                                                   PropertyKey::from_static_str(heap, "constructor"), desc, gc);
  if (!ok) {
    vm.result = Value();
    return zw::Err(ok.error());
  }
  return Continuation::Continue;
}

JsResult<Continuation> class_define_private_method(Agent& agent, GcScope&, Vm& vm, const ColdInstruction& in) {
  Heap& heap = agent.heap();
  // 1. The description.
  if (!vm.result.is_string()) engine_fault("ClassDefinePrivateMethod without its description");
  if (vm.stack.size() < 2) engine_fault("ClassDefinePrivateMethod without the prototype and constructor");
  const bool is_static = (in.b & kStaticMethodFlag) != 0;
  const bool getter = (in.b & kGetterFlag) != 0;
  const bool setter = (in.b & kSetterFlag) != 0;
  // 2-3. The home object and the class's private environment.
  const Value home = is_static ? vm.stack.back() : vm.stack[vm.stack.size() - 2];
  const PrivateEnvironment env = running_private_environment(agent);
  // 4-5. The function, its home object.
  const Value description = vm.result;
  JsResult<ECMAScriptFunction> f = literals::create_method(agent, vm, in.a, Object::from_value(home));
  if (!f) {
    vm.result = Value();
    return zw::Err(f.error());
  }
  // 7-8. The PrivateName (found or added).
  private_environment::AddedName name = private_environment::add_private_name(agent, env, description);
  if (name.added) private_names::forget_resolved_private_names(agent);
  vm.result = Value::heap(ValueTag::ECMAScriptFunction, f->id());
  // 6. SetFunctionName with "#" + description and the accessor prefix.
  const ef::FunctionNamePrefix prefix =
      getter ? ef::FunctionNamePrefix::Get : setter ? ef::FunctionNamePrefix::Set : ef::FunctionNamePrefix::None;
  if (JsResult<Value> named = ef::set_function_name(agent, *f, PropertyKey::private_name(name.id), prefix); !named) {
    vm.result = Value();
    return zw::Err(named.error());
  }
  const Value function = vm.result;
  vm.result = Value();
  if (is_static) {
    // 7. PrivateMethodOrAccessorAdd on the constructor.
    ordinary::PrivateElement e;
    e.name = PropertyKey::private_name(name.id);
    e.kind = getter ? ordinary::PrivateElementKind::Getter
                    : setter ? ordinary::PrivateElementKind::Setter : ordinary::PrivateElementKind::Method;
    e.first = function;
    JsResult<OrdinaryObject> storage = get_or_create_backing_object(agent, Object::from_value(vm.stack.back()));
    if (!storage) return zw::Err(storage.error());
    if (!name.added) {
      // The second half of a static accessor pair completes the existing accessor (a plain
      // define would be refused: private elements are non-configurable).
      if (!getter && !setter) engine_fault("a static private method declared twice in one class");
      auto ok = ordinary::complete_private_accessor(heap, *storage, e.name, getter ? function : Value(),
                                                    setter ? function : Value());
      if (!ok) return zw::Err(agent.throw_allocation_exception(ok.error()));
      if (!*ok) engine_fault("the first half of a static private accessor pair is missing");
      return Continuation::Continue;
    }
    auto ok = ordinary::add_private_elements(heap, *storage, std::span<const ordinary::PrivateElement>(&e, 1));
    if (!ok) return zw::Err(agent.throw_allocation_exception(ok.error()));
    return Continuation::Continue;
  }
  // 8. Instance: a new element, or the other half of an accessor pair.
  PrivateEnvironmentRecord& rec = agent.environments().get(env);
  forget_private_instance_shape(agent, env);
  if (name.added) {
    PrivateField field;
    field.kind = getter ? PrivateFieldKind::Getter : setter ? PrivateFieldKind::Setter : PrivateFieldKind::Method;
    field.private_name = name.id;
    field.first = function;
    private_environment::add_private_element(agent, env, field);
    return Continuation::Continue;
  }
  for (PrivateField& existing : rec.private_elements) {
    if (existing.private_name != name.id) continue;
    if (existing.kind == PrivateFieldKind::Getter && setter) {
      existing.second = function;
    } else if (existing.kind == PrivateFieldKind::Setter && getter) {
      existing.second = existing.first;
      existing.first = function;
    } else {
      engine_fault("a private name declared twice in one class");
    }
    existing.kind = PrivateFieldKind::GetterSetter;
    return Continuation::Continue;
  }
  engine_fault("the first half of a private accessor pair is missing");
}

JsResult<Continuation> class_define_private_property(Agent& agent, GcScope&, Vm& vm, const ColdInstruction& in) {
  Heap& heap = agent.heap();
  const PrivateEnvironment env = running_private_environment(agent);
  const auto& constants = vm.store->get(vm.executable).code->constants();
  if (in.a >= constants.size() || !constants[in.a].is_string()) engine_fault("ClassDefinePrivateProperty without its description");
  // 2. A new PrivateName.
  private_environment::AddedName name = private_environment::add_private_name(agent, env, constants[in.a]);
  private_names::forget_resolved_private_names(agent);
  if (!name.added) engine_fault("a private field declared twice in one class");
  if ((in.b & kStaticFieldFlag) != 0) {
    // 3. A static field on the constructor, undefined until its initialiser runs.
    if (vm.stack.empty() || !vm.stack.back().is_object()) engine_fault("a static private field without its constructor");
    JsResult<OrdinaryObject> storage = get_or_create_backing_object(agent, Object::from_value(vm.stack.back()));
    if (!storage) return zw::Err(storage.error());
    ordinary::PrivateElement e;
    e.kind = ordinary::PrivateElementKind::Field;
    e.name = PropertyKey::private_name(name.id);
    e.first = Value::undefined();
    auto ok = ordinary::add_private_elements(heap, *storage, std::span<const ordinary::PrivateElement>(&e, 1));
    if (!ok) return zw::Err(agent.throw_allocation_exception(ok.error()));
    return Continuation::Continue;
  }
  // 4. Instance: one element of the list.
  forget_private_instance_shape(agent, env);
  PrivateField field;
  field.kind = PrivateFieldKind::Field;
  field.private_name = name.id;
  private_environment::add_private_element(agent, env, field);
  return Continuation::Continue;
}

WholeInstance whole_private_instance(Agent& agent, const Vm& vm, Executable exe, const ExecutableCode& code,
                                     PrivateEnvironment env, Object prototype) {
  constexpr uint32_t kElementsAt = 2;  // after ResolveThisBinding and Load
  if (!env || !takes_constant_initialisers(agent)) return {};
  Heap& heap = agent.heap();
  const VmRoots::PrivateInstanceShape& remembered = private_instance_shape(agent, env);
  if (remembered.environment != env.id() || remembered.resume == 0 || remembered.at != kElementsAt ||
      remembered.executable != exe.id() || remembered.store != vm.store || (remembered.from & kShapeWordFlag) != 0) {
    return {};
  }
  const std::span<const uint8_t> stream = code.instructions();
  if (stream.size() <= kElementsAt || stream[0] != static_cast<uint8_t>(Instruction::ResolveThisBinding) ||
      stream[1] != static_cast<uint8_t>(Instruction::Load) ||
      stream[kElementsAt] != static_cast<uint8_t>(Instruction::ClassInitializePrivateElements) ||
      remembered.count != agent.environments().get(env).private_elements.size()) {
    return {};
  }
  // The shape fresh_instances::create would start the object on.
  const uint64_t word = prototype.value().raw();
  auto& roots = vm_roots(agent).instance_roots;
  const VmRoots::InstanceRoot& root = roots.fresh(heap.gc_count())[prototype.id() % roots.size()];
  if (root.prototype != word || word == 0 || root.root != remembered.from) return {};
  const ObjectShape to = ObjectShape::from_id(shape_id_of(remembered.to));
  const std::span<const Value> values(remembered.first_values, remembered.count);
  OrdinaryObject made = heap.create_object_in_room(to, values, {});
  if (!made) {
    auto allocated = heap.try_create_object(to, values);
    if (!allocated) return {};
    made = *allocated;
  }
  heap.bump_epoch();
  return {Object::ordinary(made).value(), remembered.resume};
}

JsResult<Continuation> class_initialize_private_elements(Agent& agent, GcScope&, Vm& vm, const ColdInstruction& in) {
  Heap& heap = agent.heap();
  if (vm.stack.empty() || !vm.stack.back().is_object()) engine_fault("ClassInitializePrivateElements without its target");
  const Object target = Object::from_value(vm.stack.back());
  // 1. Proxies hold no private elements.
  if (target.kind() == ValueTag::Proxy) return zw::Err(proxy_private_error(agent));
  const PrivateEnvironment env = running_private_environment(agent);
  // 3. Nothing to add.
  const std::vector<PrivateField>& fields = agent.environments().get(env).private_elements;
  if (fields.empty()) return Continuation::Continue;
  // A fresh instance of a class whose instances took their elements before, all fields and
  // methods: the values (with the constant first values of the fields that follow) and the
  // remembered shape at once.
  constexpr size_t kRemembered = 16;
  if (target.kind() == ValueTag::Object && fields.size() <= kRemembered) {
    VmRoots::PrivateInstanceShape& remembered = private_instance_shape(agent, env);
    if (remembered.environment == env.id()) {
      const ordinary::PrivateShapeMemo memo{heap.gc_count(), remembered.from, remembered.to};
      const OrdinaryObject o = OrdinaryObject::from_id(target.id());
      // The initialiser that ran last: its first values, and it goes on where it went on then.
      // The taken pairs end with the result register empty, as ClassInitializePrivateValue
      // leaves it.
      if (remembered.resume != 0 && remembered.at == in.at && remembered.executable == vm.executable.id() &&
          remembered.store == vm.store && remembered.count == fields.size() && takes_constant_initialisers(agent)) {
        auto added = ordinary::add_remembered_private_elements(
            heap, o, std::span<const Value>(remembered.first_values, remembered.count), memo);
        if (!added) return zw::Err(agent.throw_allocation_exception(added.error()));
        if (*added) {
          vm.result = Value();
          vm.ip = remembered.resume;
          return Continuation::Continue;
        }
      } else {
        static_assert(VmRoots::PrivateInstanceShape::kFirstValues == kRemembered, "a remembered element per slot");
        Value values[kRemembered];
        size_t n = 0;
        for (const PrivateField& f : fields) {
          if (f.kind == PrivateFieldKind::Field) values[n++] = Value();
          else if (f.kind == PrivateFieldKind::Method) values[n++] = f.first.is_some() ? f.first : Value::undefined();
          else break;
        }
        if (n == fields.size()) {
          const uint32_t resume =
              take_constant_initialisers(agent, vm, in, agent.environments().get(env), std::span<Value>(values, n));
          auto added = ordinary::add_remembered_private_elements(heap, o, std::span<const Value>(values, n), memo);
          if (!added) return zw::Err(agent.throw_allocation_exception(added.error()));
          if (*added) {
            if (resume != 0) {
              vm.result = Value();
              vm.ip = resume;
              remembered.store = vm.store;
              remembered.executable = vm.executable.id();
              remembered.at = in.at;
              remembered.resume = resume;
              remembered.count = static_cast<uint32_t>(n);
              std::copy(values, values + n, remembered.first_values);
            }
            return Continuation::Continue;
          }
        }
      }
    }
  }
  // 2. The target's ordinary storage.
  JsResult<OrdinaryObject> storage = get_or_create_backing_object(agent, target);
  if (!storage) return zw::Err(storage.error());
  // The element list: in place for a class of a few elements (every `new` runs this).
  // (Left unconstructed: each of the first `count` is made in place below before it is read.)
  constexpr size_t kInPlace = 8;
  union InPlace {
    InPlace() {}
    ordinary::PrivateElement items[kInPlace];  // trivially destructible
  } in_place;
  std::vector<ordinary::PrivateElement> many;
  const size_t count = fields.size();
  if (count > kInPlace) heap.grow([&] { many.resize(count); });
  const std::span<ordinary::PrivateElement> elements = count > kInPlace ? std::span<ordinary::PrivateElement>(many)
                                                                        : std::span<ordinary::PrivateElement>(in_place.items, count);
  size_t i = 0;
  for (const PrivateField& f : agent.environments().get(env).private_elements) {
    ordinary::PrivateElement e;
    e.name = PropertyKey::private_name(f.private_name);
    e.first = f.first.is_some() ? f.first : Value::undefined();
    e.second = f.second;
    switch (f.kind) {
      case PrivateFieldKind::Field: e.kind = ordinary::PrivateElementKind::Field; break;
      case PrivateFieldKind::Method: e.kind = ordinary::PrivateElementKind::Method; break;
      case PrivateFieldKind::Getter: e.kind = ordinary::PrivateElementKind::Getter; break;
      case PrivateFieldKind::Setter: e.kind = ordinary::PrivateElementKind::Setter; break;
      case PrivateFieldKind::GetterSetter: e.kind = ordinary::PrivateElementKind::GetterSetter; break;
    }
    if (i == count) engine_fault("a class's private elements changed while they were copied");
    new (&elements[i++]) ordinary::PrivateElement(e);
  }
  // 4-5. All at once; a name the target has already is the double initialisation. A fresh
  // instance takes the shape this class's instances ended on before.
  VmRoots::PrivateInstanceShape& remembered = private_instance_shape(agent, env);
  ordinary::PrivateShapeMemo memo;
  if (remembered.environment == env.id()) memo = ordinary::PrivateShapeMemo{heap.gc_count(), remembered.from, remembered.to};
  auto ok = ordinary::add_private_elements(heap, *storage, elements, memo);
  if (memo.gc_count == heap.gc_count()) remembered = VmRoots::PrivateInstanceShape{env.id(), memo.from, memo.to};
  if (!ok) return zw::Err(agent.throw_allocation_exception(ok.error()));
  if (!*ok)
    return zw::Err(agent.create_exception_with_static_message(ErrorKind::TypeError, "attempted to initialize private elements twice"));
  return Continuation::Continue;
}

JsResult<Continuation> class_initialize_private_value(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in) {
  if (!vm.result.is_some()) engine_fault("ClassInitializePrivateValue with an empty result register");
  if (vm.stack.empty() || !vm.stack.back().is_object()) engine_fault("ClassInitializePrivateValue without its target");
  const Object target = Object::from_value(vm.stack.back());
  // 2. Proxies hold no private elements.
  if (target.kind() == ValueTag::Proxy) {
    vm.result = Value();
    return zw::Err(proxy_private_error(agent));
  }
  // 3. The PrivateName at the offset of the class's block.
  const PrivateEnvironmentRecord& rec = agent.environments().get(running_private_environment(agent));
  if (in.a >= rec.names.size()) engine_fault("a private value offset beyond the class's names");
  const PropertyKey name = PropertyKey::private_name(rec.first_id + in.a);
  // 4. Store into the field's slot (the field exists: it was added with the elements); an
  //    ordinary object's plain field is written in place.
  if (Value* slot = private_names::plain_private_slot(agent, target.value(), name, true)) {
    *slot = vm.result;
    vm.result = Value();
    return Continuation::Continue;
  }
  // Another kind's field (in its backing object) takes its first value in place too.
  if (const std::optional<operations_on_objects::PrivateElementSlot> slot =
          operations_on_objects::private_element_find(agent.heap(), target, name);
      slot && !slot->descriptor) {
    agent.heap().object_values(slot->storage)[slot->offset] = vm.result;
    vm.result = Value();
    return Continuation::Continue;
  }
  JsResult<void> ok = operations_on_objects::private_set(agent, target, name, vm.result, gc);
  vm.result = Value();
  if (!ok) return zw::Err(ok.error());
  return Continuation::Continue;
}

}  // namespace vemla::bytecode::class_instantiation
