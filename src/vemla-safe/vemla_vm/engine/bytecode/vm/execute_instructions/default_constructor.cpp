// ClassDefineDefaultConstructor and the [[Construct]] of default class constructors.

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/default_constructor.h"

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/caches/cached_get.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/ordinary_object.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/shape/shape.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/function_environment.h"
#include "vemla-safe/vemla_vm/ecmascript/types/function/function.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/from_constructor.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_methods.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_slots.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/cache_fast_paths.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/realm_intrinsics.h"
#include "vemla-safe/vemla_vm/ecmascript/types/property_key.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/binding_methods/references.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/class_elements.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/fresh_instances.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/inline_calls.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm_roots.h"
#include "vemla-safe/vemla_vm/heap/builtin_strings.h"
#include "vemla-safe/vemla_vm/heap/kind_records_create.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

namespace vemla::bytecode::default_constructor {

namespace {

BuiltinConstructorRecord& record(Heap& heap, Object f) {
  auto& v = heap.kinds().builtin_constructors;
  return v[heap.record_index(BuiltinConstructor::from_id(f.id()), v.size(), "BuiltinConstructor")];
}

Value pop(Vm& vm) {
  if (vm.stack.empty()) engine_fault("ClassDefineDefaultConstructor without its operands");
  Value v = vm.stack.back();
  vm.stack.pop_back();
  return v;
}

// F's [[GetPrototypeOf]]: a default constructor is no proxy, so its parent is its backing
// object's prototype (the object class_define_default_constructor made always exists), read
// without the general dispatch every `new` of a derived class would pay for each level.
JsResult<std::optional<Object>> parent_of(Agent& agent, Object f, GcScope& gc) {
  Heap& heap = agent.heap();
  if (const uint32_t backing = record(heap, f).backing; backing != 0) {
    return ordinary_prototype(heap, OrdinaryObject::from_id(backing));
  }
  return internal_get_prototype_of(agent, f, gc);
}

// A class name as the constructor's "name": a string as it is, a symbol as "[description]" (the
// empty string without one).
JsResult<Value> class_name_text(Agent& agent, Value key_word) {
  Heap& heap = agent.heap();
  const PropertyKey key = PropertyKey::from_raw(key_word.raw());
  if (!key.is_symbol()) return key.convert_to_value(heap);
  const Value description = heap.symbol(key.symbol()).description;
  if (!description.is_some()) return String::empty().value();
  std::string text = "[" + std::string(heap.string_bytes(description)) + "]";
  if (JsResult<void> ok = agent.check_string_size(text.size(), text.size()); !ok) return zw::Err(ok.error());
  return String::from_string(heap, std::move(text)).value();
}

ordinary::PropertyDescriptor data(Value v, bool writable, bool configurable) {
  return ordinary::PropertyDescriptor{v, writable, std::nullopt, std::nullopt, false, configurable};
}

// The offset of "prototype" on a backing object as class_define_default_constructor makes it.
constexpr uint32_t kPrototypeOffset = 2;

// The class's prototype object: the value of F's own "prototype" (on its backing object), which is
// neither writable nor configurable, so it is the object the class definition put there; read
// through the key's lookup cache (an own data property: the read runs no script). None when it is
// not an object (callers then take the general paths).
std::optional<Object> class_prototype(Heap& heap, Object f) {
  const uint32_t backing = record(heap, f).backing;
  if (backing == 0) return std::nullopt;
  const PropertyKey key = PropertyKey::from_raw(String::from_heap(HeapString::from_id(builtin_string::kPrototype)).value().raw());
  // The key where the definition put it, third after "length" and "name" (deleting either moves
  // it, and the lookup below finds it).
  const OrdinaryObject b = OrdinaryObject::from_id(backing);
  const ObjectShape shape = heap.object(b).shape_handle();
  if (const std::span<const Value> keys = heap.shape_keys(shape); keys.size() > kPrototypeOffset &&
                                                                   keys[kPrototypeOffset].raw() == key.raw()) {
    const Value v = cache_fast_paths::slot_through_shape(heap, b, kPrototypeOffset);
    if (v.is_object()) return Object::from_value(v);
  }
  const Value proto = ordinary::cached_plain_get(heap, Object::ordinary(b), key);
  if (!proto.is_some() || !proto.is_object()) return std::nullopt;
  return Object::from_value(proto);
}

// class_prototype through the memo of constructors read before (the property cannot change
// once it holds an object).
std::optional<Object> remembered_class_prototype(Agent& agent, Object f) {
  Heap& heap = agent.heap();
  auto& memo = vm_roots(agent).class_prototypes;
  VmRoots::ClassPrototype& e = memo.fresh(heap.gc_count())[f.id() % memo.size()];
  if (e.constructor == f.id() && e.constructor != 0) return Object::from_value(Value::from_raw(e.prototype));
  const std::optional<Object> proto = class_prototype(heap, f);
  if (proto) e = VmRoots::ClassPrototype{f.id(), proto->value().raw()};
  return proto;
}

// The running context of F's field initialisers over `object`: a class initialiser environment
// over the class definition's (new.target undefined, super based on the class prototype `proto`)
// in F's realm, strict, with the class's private environment; initialisers that need none run in
// the class definition's environment itself (their this is memoised on the frame). Pushed;
// answers the environment.
Environment push_initializer_context(Agent& agent, Object f, const BuiltinConstructorRecord& r, Value object,
                                     std::optional<Object> proto, ScriptOrModule active, bool own_environment = true) {
  const Value home = proto ? proto->value() : Value();
  const Environment outer = Environment::from_parts(static_cast<EnvironmentKind>(r.environment_kind), r.environment);
  const Environment env =
      own_environment ? Environment(new_class_initializer_environment(agent, f.value(), object, home, outer)) : outer;
  // Written in place (every `new` of a class with fields pushes one per initialiser).
  std::vector<ExecutionContext>& contexts = agent.execution_context_stack_mut();
  agent.heap().grow([&] { contexts.emplace_back(); });
  ExecutionContext& context = contexts.back();
  context.realm = Realm::from_id(r.realm);
  context.function = f.value();
  context.script_or_module = active;
  ECMAScriptCodeEvaluationState& code = context.ecmascript_code.emplace();
  code.lexical_environment = env;
  code.variable_environment = env;
  code.private_environment = PrivateEnvironment::from_id(r.private_environment);
  code.is_strict_mode = true;
  return env;
}

// InitializeInstanceElements(object, F): the class's field initialisers with this = object, in
// an environment over the class definition's (new.target undefined, super based on the class
// prototype).
JsResult<void> initialize_instance_elements(Agent& agent, GcScope& gc, Object f, Value object) {
  Heap& heap = agent.heap();
  const BuiltinConstructorRecord r = record(heap, f);
  if (r.field_initializer == 0) return zw::Ok();
  VmRoots& roots = vm_roots(agent);
  ExecutableStore* store = !roots.vms.empty() ? roots.vms.back()->store : (roots.stores.empty() ? nullptr : roots.stores.front());
  if (!store) engine_fault("a default constructor run with no executable store registered");
  NativeScope scope(heap);
  Scoped<> rooted(heap, object);
  const std::optional<Object> proto = class_prototype(heap, f);
  push_initializer_context(agent, f, r, object, proto, agent.get_active_script_or_module());
  ExecutionResult result = Vm::execute(agent, gc, *store, Executable::from_id(r.field_initializer));
  agent.pop_execution_context();
  if (result.kind == ExecutionResult::Kind::Throw) return zw::Err(result.error);
  if (!result.is_return()) engine_fault("a field initialiser that suspended");
  return zw::Ok();
}

// OrdinaryCreateFromConstructor(NewTarget, "%Object.prototype%") for a base class: the prototype
// first, so the object is made on its shape at once. When the new target is itself a default
// class constructor (`new C()`, or `new D()` reaching C through D's default constructor) that is
// its fixed "prototype" (neither writable nor configurable, so no getter can stand there), read
// from its backing object without the general Get.
JsResult<Object> create_base_instance(Agent& agent, Object new_target, GcScope& gc) {
  std::optional<Object> own = new_target.kind() == ValueTag::BuiltinConstructorFunction
                                  ? remembered_class_prototype(agent, new_target)
                                  : std::nullopt;
  JsResult<std::optional<Object>> proto =
      own ? JsResult<std::optional<Object>>(own)
          : ordinary::get_prototype_from_constructor(agent, new_target, ProtoIntrinsics::Object, gc);
  if (!proto) return zw::Err(proto.error());
  return fresh_instances::create(agent, *proto);
}

// The default constructor's [[Construct]](args, newTarget).
JsResult<Value> construct(Agent& agent, Object f, std::span<const Value> arguments, Object new_target, GcScope& gc) {
  // Runaway construction first: a derived default constructor constructs its parent natively,
  // so a deep chain of classes without constructors must stop at the native-stack budget.
  if (JsResult<void> depth = agent.check_call_depth(); !depth) return zw::Err(depth.error());
  Heap& heap = agent.heap();
  const BuiltinConstructorRecord& r = record(heap, f);
  const bool derived = r.derived;
  if (!derived && r.field_initializer == 0) {
    // A base class without fields: nothing runs once the object is made, so nothing is rooted.
    JsResult<Object> o = create_base_instance(agent, new_target, gc);
    if (!o) return zw::Err(o.error());
    return o->value();
  }
  NativeScope scope(heap);
  Scoped<Object> rooted_f(heap, f);
  Value made;
  if (derived) {
    // constructor(...args) { super(...args); } without the iteration of args: the parent
    // constructs with the same arguments and new target.
    JsResult<std::optional<Object>> parent = parent_of(agent, f, gc);
    if (!parent) return zw::Err(parent.error());
    if (!*parent || !operations_on_objects::is_constructor(heap, (*parent)->value())) {
      return zw::Err(agent.create_exception_with_static_message(ErrorKind::TypeError,
                                                                "class heritage is not a constructor"));
    }
    JsResult<Object> o = operations_on_objects::construct(agent, **parent, arguments, new_target, gc);
    if (!o) return zw::Err(o.error());
    made = o->value();
  } else {
    JsResult<Object> o = create_base_instance(agent, new_target, gc);
    if (!o) return zw::Err(o.error());
    made = o->value();
  }
  Scoped<> object(heap, made);
  if (JsResult<void> ok = initialize_instance_elements(agent, gc, rooted_f.get(heap), made); !ok) return zw::Err(ok.error());
  return object.get(heap);
}

}  // namespace

JsResult<Continuation> class_define_default_constructor(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in) {
  Heap& heap = agent.heap();
  const ExecutableHeapData& exe = vm.store->get(vm.executable);
  if (in.a >= exe.classes.size()) engine_fault("a class index beyond the executable's classes");
  const ClassInitializerRecord entry = exe.classes[in.a];
  // 1. The class name (class names need no script to become keys).
  JsResult<Value> key = references::to_property_key_word(agent, gc, pop(vm));
  if (!key) {
    if (entry.derived) pop(vm);
    return zw::Err(key.error());
  }
  JsResult<Value> name = class_name_text(agent, *key);
  // 2. The constructor parent.
  // (`extends null` gives %Function.prototype%, a constant that code compiled without a realm
  // leaves undefined.)
  Value parent = entry.derived ? pop(vm) : Value::undefined();
  if (parent.is_undefined()) parent = current_intrinsics(agent).get_intrinsic_default_proto(ProtoIntrinsics::Function);
  if (!name) return zw::Err(name.error());
  // 3. The prototype object stays on the stack.
  if (vm.stack.empty() || !vm.stack.back().is_object() || !parent.is_object()) {
    engine_fault("a default constructor without its prototype or parent object");
  }
  NativeScope scope(heap);
  Scoped<> rooted_name(heap, *name);
  // 4. The backing object: "length", "name", "prototype", with the parent as its prototype.
  JsResult<Object> backing = ordinary::create_builtin_object(agent, ProtoIntrinsics::Object, Object::from_value(parent));
  if (!backing) return zw::Err(backing.error());
  const OrdinaryObject b = OrdinaryObject::from_id(backing->id());
  const std::pair<const char*, ordinary::PropertyDescriptor> own[] = {
      {"length", data(Value::integer(0), false, true)},
      {"name", data(rooted_name.get(heap), false, true)},
      {"prototype", data(vm.stack.back(), false, false)},
  };
  for (const auto& [k, d] : own) {
    auto ok = ordinary::define_own_property(heap, b, PropertyKey::from_static_str(heap, k), d);
    if (!ok) return zw::Err(agent.throw_allocation_exception(ok.error()));
  }
  // 5. The record, over the running context's realm, environments and private environment.
  BuiltinConstructorRecord r;
  r.class_name = rooted_name.get(heap);
  r.backing = b.id();
  r.derived = entry.derived;
  r.field_initializer = entry.field_initializer.id();
  r.source_code = agent.running_code_state().source_code.id();
  r.source_start = entry.source_start;
  r.source_end = entry.source_end;
  r.realm = agent.current_realm().id();
  const Environment lexical = agent.current_lexical_environment();
  r.environment_kind = static_cast<uint8_t>(lexical.kind());
  r.environment = lexical.id();
  r.private_environment = agent.current_private_environment().id();
  const BuiltinConstructor f = records::create_builtin_constructor(heap, r);
  vm.result = Value::heap(ValueTag::BuiltinConstructorFunction, f.id());
  // 6. prototype.constructor.
  JsResult<bool> ok = internal_define_own_property(agent, Object::from_value(vm.stack.back()),
                                                   PropertyKey::from_static_str(heap, "constructor"),
                                                   data(vm.result, true, true), gc);
  if (!ok) {
    vm.result = Value();
    return zw::Err(ok.error());
  }
  return Continuation::Continue;
}

namespace {

// The construction of default constructor F and its default parents (their arguments are never
// read) from the loop: `prototype_of` answers the new object's prototype once the chain is known
// to qualify (none: decline). The first frame pushed (F's initialiser, or the last to run) is of
// kind `first` and returns to `return_ip` with the stack cut to `stack_height`.
template <typename PrototypeOf>
JsResult<NewEntry> enter_chain(Agent& agent, Vm& vm, Object start, PrototypeOf prototype_of, FrameKind first,
                               uint32_t stack_height, uint32_t return_ip, GcScope& gc) {
  // `new F`: the object's prototype is F's class prototype, the home of F's initialisers too.
  const bool start_is_new_target = first == FrameKind::ConstructBase;
  // The trace shows the nested runs it expects.
  if (!Vm::tiers(agent).inline_calls || agent.options().print_internals) return NewEntry::Declined;
  Heap& heap = agent.heap();
  // 1. The chain of default constructors from F down to a base one (F first); a parent of
  //    another kind, or a longer chain, takes [[Construct]].
  constexpr size_t kMaxChain = 16;
  // The lists below are left unconstructed: each entry is made in place before it is read.
  union Chain {
    Chain() {}
    Object items[kMaxChain];
  } chain_storage;
  Object* const chain = chain_storage.items;
  size_t n = 0;
  // 2. With it, the field initialisers of the chain (F's first), each compiled into the running
  //    store; one that another frame returns into starts by reading this, which overwrites the
  //    object that return leaves in the result register. (Nothing here makes a constructor, so
  //    the records stay put; each is read once.)
  union Initializers {
    Initializers() {}
    Executable items[kMaxChain];
  } initializer_storage;
  Executable* const initializers = initializer_storage.items;
  size_t with_fields[kMaxChain];
  const BuiltinConstructorRecord* records[kMaxChain];
  size_t k = 0;
  for (Object f = start;;) {
    if (n == kMaxChain) return NewEntry::Declined;
    const BuiltinConstructorRecord& r = record(heap, f);
    if (const uint32_t id = r.field_initializer; id != 0) {
      if (id > vm.store->size()) return NewEntry::Declined;
      new (&initializers[k]) Executable(Executable::from_id(id));
      with_fields[k++] = n;
    }
    records[n] = &r;
    new (&chain[n++]) Object(f);
    if (!r.derived) break;
    // F's [[GetPrototypeOf]] as parent_of reads it.
    JsResult<std::optional<Object>> parent = r.backing != 0
                                                 ? JsResult<std::optional<Object>>(
                                                       ordinary_prototype(heap, OrdinaryObject::from_id(r.backing)))
                                                 : internal_get_prototype_of(agent, f, gc);
    if (!parent) return zw::Err(parent.error());
    if (!*parent || (*parent)->kind() != ValueTag::BuiltinConstructorFunction) return NewEntry::Declined;
    f = **parent;
  }
  for (size_t j = 0; j + 1 < k; ++j) {
    const std::span<const uint8_t> code = vm.store->get(initializers[j]).code->stream();
    if (code.empty() || code[0] != static_cast<uint8_t>(Instruction::ResolveThisBinding)) return NewEntry::Declined;
  }
  if (agent.execution_context_stack().size() + k > Agent::kMaxExecutionContexts) return NewEntry::Declined;
  // 3. OrdinaryCreateFromConstructor(newTarget, "%Object.prototype%")'s prototype, read without
  //    running script.
  const std::optional<std::optional<Object>> prototype = prototype_of();
  if (!prototype) return NewEntry::Declined;
  // 4. Runaway construction, as [[Construct]] checks it.
  if (JsResult<void> depth = agent.check_call_depth(); !depth) return zw::Err(depth.error());
  // The chain's constant fields as the last object on this prototype got them, when they did.
  const size_t initializer_count = k;
  auto& layouts = vm_roots(agent).chain_layouts;
  VmRoots::ChainLayout& layout = layouts.fresh(heap.gc_count())[start.id() % layouts.size()];
  if (*prototype && k > 0 && k <= VmRoots::kChainInitializers && layout.start == start.id() &&
      layout.prototype == (*prototype)->value().raw() && layout.initializer_count == k &&
      std::equal(initializers, initializers + k, layout.initializers,
                 [](Executable e, uint32_t id) { return e.id() == id; })) {
    if (auto quick = heap.try_create_object(ObjectShape::from_id(shape_id_of(layout.shape)),
                                            std::span<const Value>(layout.values, layout.count))) {
      heap.bump_epoch_for_tree_addition();  // as the fields' additions (a layout's shape is a tree shape)
      vm.result = Object::ordinary(*quick).value();
      return NewEntry::Constructed;
    }
  }
  JsResult<Object> made = fresh_instances::create(agent, *prototype);
  if (!made) return zw::Err(made.error());
  const Value object = made->value();
  // The base-most initialisers (the first to run) that define constant fields and read only
  // this run at once: one done entirely needs no frame; the first one left partly done starts
  // its frame at the first definition not made, with the object pushed.
  uint32_t top_start = 0;
  while (k > 0 && vm.store->get(initializers[k - 1]).environment_need != 0) {
    const class_elements::ConstantFields fields =
        class_elements::define_constant_fields(heap, *vm.store->get(initializers[k - 1]).code, object);
    if (!fields.done) {
      top_start = fields.start;
      break;
    }
    --k;
  }
  if (k == 0) {
    // Remembered for the next object of the chain on this prototype (a tree shape, few values).
    const OrdinaryObject o = OrdinaryObject::from_id(object.heap_id());
    const uint32_t shape = heap.object(o).shape;
    if (*prototype && initializer_count > 0 && initializer_count <= VmRoots::kChainInitializers &&
        object.tag() == ValueTag::Object && (shape & kShapeWordFlag) == 0 &&
        !shape::is_unique(heap, ObjectShape::from_id(shape_id_of(shape)))) {
      const std::span<const Value> values = heap.object_values(o);
      if (values.size() <= VmRoots::kLayoutValues) {
        layout.start = start.id();
        layout.prototype = (*prototype)->value().raw();
        layout.initializer_count = static_cast<uint8_t>(initializer_count);
        for (size_t j = 0; j < initializer_count; ++j) layout.initializers[j] = initializers[j].id();
        layout.shape = shape;
        layout.count = static_cast<uint8_t>(values.size());
        std::copy(values.begin(), values.end(), layout.values);
      }
    }
    vm.result = object;
    return NewEntry::Constructed;
  }
  // 5. InitializeInstanceElements for each constructor, the base-most first: one construct frame
  //    per initialiser (their answer is the object), F's returning to the instruction, each
  //    other one to the start of the initialiser of the class derived from it. Nothing here
  //    collects.
  const ScriptOrModule active = agent.get_active_script_or_module();
  for (size_t j = 0; j < k; ++j) {
    const Object f = chain[with_fields[j]];
    const BuiltinConstructorRecord& r = *records[with_fields[j]];
    // The home object only for an initialiser environment (an initialiser without one names no super).
    const bool own_environment = vm.store->get(initializers[j]).environment_need == 0;
    Environment env;
    if (own_environment) {
      const std::optional<Object> home =
          start_is_new_target && with_fields[j] == 0 ? *prototype : remembered_class_prototype(agent, f);
      env = push_initializer_context(agent, f, r, object, home, active);
    } else {
      env = push_initializer_context(agent, f, r, object, std::nullopt, active, false);
    }
    const auto height = j == 0 ? stack_height : static_cast<uint32_t>(vm.stack.size());
    inline_calls::push_frame_record(agent, vm, j == 0 ? first : FrameKind::ConstructBase, height, j == 0 ? return_ip : 0);
    vm.this_memo = object;
    vm.this_memo_environment = env;
    vm.executable = initializers[j];
    vm.ip = 0;
    vm.frame_base = static_cast<uint32_t>(vm.stack.size());
  }
  if (top_start != 0) {
    vm.ip = top_start;
    heap.grow([&] { vm.stack.push_back(object); });
  }
  return NewEntry::EnteredFrame;
}

}  // namespace

JsResult<NewEntry> enter_new(Agent& agent, Vm& vm, Value callee, uint32_t stack_height, uint32_t return_ip, GcScope& gc) {
  if (callee.tag() != ValueTag::BuiltinConstructorFunction) return NewEntry::Declined;
  const Object f = Object::from_value(callee);
  // F is the new target: its fixed "prototype".
  auto prototype_of = [&]() -> std::optional<std::optional<Object>> {
    const std::optional<Object> p = remembered_class_prototype(agent, f);
    if (!p) return std::nullopt;
    return std::optional<Object>(p);
  };
  return enter_chain(agent, vm, f, prototype_of, FrameKind::ConstructBase, stack_height, return_ip, gc);
}

JsResult<NewEntry> enter_super(Agent& agent, Vm& vm, Object parent, std::optional<Object> prototype,
                               uint32_t stack_height, uint32_t return_ip, GcScope& gc) {
  if (parent.kind() != ValueTag::BuiltinConstructorFunction) return NewEntry::Declined;
  auto prototype_of = [&]() { return std::optional<std::optional<Object>>(prototype); };
  return enter_chain(agent, vm, parent, prototype_of, FrameKind::SuperBase, stack_height, return_ip, gc);
}

void install() { function_object::install_default_constructor_entry(&construct); }

}  // namespace vemla::bytecode::default_constructor
