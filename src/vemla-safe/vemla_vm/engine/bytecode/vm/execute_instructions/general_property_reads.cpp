// The general read of a named property instruction: see general_property_reads.h.

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/general_property_reads.h"

#include "vemla-safe/vemla_vm/ecmascript/builtins/indexed_collections/typed_array_objects/typed_array_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/ordinary_object.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/proxy/proxy_methods.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/typed_array/typed_array.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/cache_fast_paths.h"
#include "vemla-safe/vemla_vm/ecmascript/types/property_key.h"
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/binding_methods/references.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/accessor_calls.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/bare_object_reads.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/element_access.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/inline_calls.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/keyed_named_access.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/own_data_reads.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/proxy_trap_calls.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm_roots.h"

namespace vemla::bytecode::general_property_reads {

namespace {

using bare_object_reads::kLengthKey;
using general_paths::entered_accessor_frame;
using general_paths::push;
using general_paths::push_reference;
using keyed_named_access::identifier_key;
using keyed_named_access::is_own_key_word;

}  // namespace

Step read_property(Agent& agent, GcScope& gc, Vm& vm, const ReadOperands& operands, JsError& error) {
  Heap& heap = agent.heap();
  const Instruction op = operands.op;
  const Value base = operands.base;
  const Value name = operands.name;
  const uint32_t next = operands.next;
  ExecutableCode* const code_block = operands.code_block;
  const VmTiers& tier = operands.tier;
  element_access::RealmMemo& realm_memo = vm_roots(agent).realm_memo;
  // A proxy's "get" trap that the lean entry takes, for a read into the result register: its
  // frame at once (nothing below answers a proxy before its trap), laid out as enter_get_trap
  // lays it out; its return checks the answer.
  if (base.tag() == ValueTag::Proxy && tier.inline_calls &&
      (op == Instruction::GetPropertyWithCache || op == Instruction::GetThisPropertyWithCache ||
       op == Instruction::GetIndexPropertyWithCache || op == Instruction::GetKeptPropertyWithCache)) {
    const PropertyKey key = identifier_key(heap, name);
    Value plain;
    if (const auto trap = proxy_trap_calls::plain_trap_call(agent, base, key, false, plain)) {
      if (const inline_calls::PlainCallee c = inline_calls::plain_callee(agent, vm, trap->function);
          c.record != nullptr) {
        const Value key_value = Value::from_raw(key.raw());
        push(heap, vm, trap->target);
        push(heap, vm, key_value);
        const auto height = static_cast<uint32_t>(vm.stack.size());
        push(heap, vm, trap->target);
        push(heap, vm, key_value);
        push(heap, vm, base);
        ExecutableCode* const entered = inline_calls::enter_plain_callee(agent, vm, c, trap->function, trap->handler,
                                                                         height, height, next, code_block);
        vm_roots(agent).frames.top().kind = FrameKind::ProxyGet;
        return {Outcome::Entered, entered, 0};
      }
    } else if (plain.is_undefined()) {
      // [[Get]] 7: no trap, target.[[Get]](P, Receiver), answered here when it runs no script.
      if (const Value forwarded = proxy::forwarded_get(heap, Proxy::from_id(base.heap_id()), key);
          forwarded.is_some()) {
        vm.result = forwarded;
        return {Outcome::Answered};
      }
    }
  }
  Value value;
  const PropertyLookupCache cache = tier.caches && base.is_object() ? operands.cache : PropertyLookupCache();
  // An ordinary object's property through the cache inline; a miss there (and other
  // kinds) goes on: a Map, Set or Date without own properties reads its kind's prototype
  // at once, the rest through the general reader (exotic holders, backing objects).
  // (An arguments object is an ordinary record too: `arguments.length`.)
  uint32_t empty_own = 0;
  if (cache && (base.tag() == ValueTag::Object || base.tag() == ValueTag::Arguments))
    value = own_data_reads::read_noting_empty(heap, base, cache, empty_own);
  // An ordinary object that the inline read missed: an accessor is the likeliest answer (its
  // data and ordinary holders were read), so its getter is looked for before the general
  // cache reader, which adds only exotic holders (an own accessor's through the getter memo).
  Value getter;
  bool getter_sought = false;
  if (cache && !value.is_some() && base.tag() == ValueTag::Object && tier.inline_calls) {
    getter = empty_own != 0 ? accessor_calls::cached_own_getter(agent, base, cache, empty_own - 1)
                            : accessor_calls::cached_getter(agent, base, cache);
    getter_sought = true;
    // A script getter the lean entry takes, for a read into the result register: a plain
    // call's frame at once, with the base as this and no arguments (as enter_getter makes
    // it; nothing below answers an ordinary object's accessor property otherwise).
    if (getter.tag() == ValueTag::ECMAScriptFunction &&
        (op == Instruction::GetPropertyWithCache || op == Instruction::GetThisPropertyWithCache ||
         op == Instruction::GetIndexPropertyWithCache || op == Instruction::GetKeptPropertyWithCache) &&
        (is_own_key_word(name) || !identifier_key(heap, name).is_private_name())) {
      if (const inline_calls::PlainCallee c = inline_calls::plain_callee(agent, vm, getter); c.record != nullptr) {
        const auto height = static_cast<uint32_t>(vm.stack.size());
        return {Outcome::Entered,
                inline_calls::enter_plain_callee(agent, vm, c, getter, base, height, height, next, code_block), 0};
      }
    }
  }
  if (cache && !value.is_some() && !getter.is_some()) {
    if (bare_object_reads::is_collection_kind(base))
      value = bare_object_reads::collection_property(agent, realm_memo, base, identifier_key(heap, name), cache);
    if (!value.is_some()) value = cache_fast_paths::find_value_word_of(heap, base, cache);
  }
  const bool keeps_reference = op == Instruction::GetPropertyWithCacheKeepReference ||
                               op == Instruction::GetThisPropertyWithCacheKeepReference ||
                               op == Instruction::GetIndexPropertyWithCacheKeepReference ||
                               op == Instruction::LoadPropertyWithCachePushReference;
  // The length of a primitive string, an own property no script can change.
  if (tier.caches && !keeps_reference && base.is_string() && name.raw() == kLengthKey.raw())
    value = Value::integer(static_cast<int64_t>(String::try_from(base)->utf16_len(heap)));
  // The length of a typed array whose `length` is the realm's own getter.
  // (the view cache answers while the getter's memo holds, the full check otherwise).
  if (tier.caches && !keeps_reference && typed_array::is_typed_array(base) && name.raw() == kLengthKey.raw()) {
    value = element_access::typed_array_length(agent, Object::from_value(base));
    if (!value.is_some()) value = typed_array_objects::length_if_own_getter(agent, Object::from_value(base));
  }
  // A method of a primitive string, from %String.prototype% through the key's cache.
  if (tier.caches && !value.is_some() && !keeps_reference && base.is_string() && name.raw() != kLengthKey.raw())
    value = bare_object_reads::string_property(agent, realm_memo, base, name, operands.cache);
  // A method of a primitive Boolean or Number, from its kind's prototype likewise.
  if (tier.caches && !value.is_some() && !keeps_reference && (base.is_boolean() || base.is_number()))
    value = element_access::boolean_or_number_prototype_property(agent, realm_memo, base, identifier_key(heap, name),
                                                                 operands.cache);
  // A method of a Map, Set, Date or other object without own properties yet, from its
  // prototype through the key's cache.
  if (tier.caches && !value.is_some() && !keeps_reference && bare_object_reads::is_bare_kind(base))
    value = bare_object_reads::property(agent, base, identifier_key(heap, name), operands.cache);
  // A hit that keeps no reference needs neither the key nor the reference.
  if (value.is_some() && !keeps_reference) {
    if (op == Instruction::LoadPropertyWithCachePushThis || op == Instruction::LoadIndexPropertyWithCachePushThis) {
      push(heap, vm, base);
      push(heap, vm, value);
      vm.result = Value();
    } else if (op == Instruction::LoadIndexPropertyWithCache) {
      push(heap, vm, value);
      vm.result = Value();
    } else {
      vm.result = value;
    }
    return {Outcome::Answered};
  }
  const PropertyKey key = identifier_key(heap, name);
  // A miss on an ordinary object: its own [[Get]] (which runs no script) answers and fills
  // the key's cache, so the next read of an object of this shape hits; or it finds a getter.
  if (key.is_private_name()) getter = Value();
  if (!value.is_some() && cache && base.tag() == ValueTag::Object && !key.is_private_name()) {
    if (tier.inline_calls && !getter_sought) getter = accessor_calls::cached_getter(agent, base, cache);
    if (!getter.is_some()) {
      ordinary::GetResult g = ordinary::get(heap, OrdinaryObject::from_id(base.heap_id()), key, cache);
      if (!g.next && !g.getter) value = g.value;
      if (g.getter) getter = *g.getter;
    }
  }
  // An arguments object is an ordinary record: a data property read fills the key's cache
  // the same way ("callee" and other accessors take GetValue).
  if (!value.is_some() && cache && base.tag() == ValueTag::Arguments && !key.is_private_name()) {
    ordinary::GetResult g = ordinary::get(heap, OrdinaryObject::from_id(base.heap_id()), key, cache);
    if (!g.next && !g.getter) value = g.value;
  }
  Reference r;
  r.kind = ReferenceKind::Property;
  r.strict = agent.is_strict_mode();
  r.base = base;
  r.name = Value::from_raw(key.raw());
  // A script getter runs on an inline frame, whose return puts its value where this read
  // puts it.
  if (getter.is_some() && tier.inline_calls) {
    if (const Step s =
            entered_accessor_frame(vm, accessor_calls::enter_getter(agent, vm, getter, r, op, next, code_block), error);
        s.outcome != Outcome::Declined) {
      return s;
    }
  }
  // A proxy's "get" trap runs on an inline frame too, whose return checks its answer; without
  // a trap the target answers at once when it can.
  if (base.tag() == ValueTag::Proxy && tier.inline_calls && !value.is_some()) {
    Value forwarded;
    if (const Step s = entered_accessor_frame(
            vm, proxy_trap_calls::enter_get_trap(agent, vm, r, op, next, forwarded, code_block), error);
        s.outcome != Outcome::Declined) {
      return s;
    }
    value = forwarded;
  }
  if (!value.is_some()) {
    vm.reference = r;  // a root while the read runs
    JsResult<Value> v = references::get_value(agent, gc, *vm.reference);
    r = *vm.reference;
    vm.reference.reset();
    if (!v) {
      error = v.error();
      return {Outcome::Thrown};
    }
    value = *v;
  }
  switch (op) {
    case Instruction::GetPropertyWithCacheKeepReference:
    case Instruction::GetThisPropertyWithCacheKeepReference:
    case Instruction::GetIndexPropertyWithCacheKeepReference:
      vm.reference = r;
      vm.result = value;
      break;
    case Instruction::LoadPropertyWithCachePushReference:
      push_reference(heap, vm, r);
      push(heap, vm, value);
      vm.result = Value();
      break;
    case Instruction::LoadPropertyWithCachePushThis:
    case Instruction::LoadIndexPropertyWithCachePushThis:
      push(heap, vm, r.base);
      push(heap, vm, value);
      vm.result = Value();
      break;
    case Instruction::LoadIndexPropertyWithCache:
      push(heap, vm, value);
      vm.result = Value();
      break;
    default:
      vm.result = value;
      break;
  }
  return {Outcome::Answered};
}

Value method_of_bare_receiver(Agent& agent, Value base, Value name, PropertyLookupCache cache) {
  const Heap& heap = agent.heap();
  element_access::RealmMemo& realm_memo = vm_roots(agent).realm_memo;
  // An Array's method (`a.push(v)`, `a.join()`), the commonest base here: an inline name that is
  // no integer key nor "length", on an Array without a backing object, is read from the running
  // realm's %Array.prototype% as collection_property reads it, without the other kinds' tests.
  if (base.tag() == ValueTag::Array && cache && is_own_key_word(name) && name.raw() != kLengthKey.raw()) {
    const ArrayColumns& arrays = heap.kinds().arrays;
    if (arrays.backing[heap.record_index(Array::from_id(base.heap_id()), arrays.size(), "Array")] == 0) {
      const uint32_t prototype = element_access::realm_memo(agent, realm_memo).array_prototype_backing;
      return prototype == 0 ? Value() : bare_object_reads::prototype_property(heap, realm_memo, prototype, cache);
    }
  }
  if (base.tag() == ValueTag::ECMAScriptFunction) {
    if (const Value v = bare_object_reads::script_function_method(agent, realm_memo, base, name, cache); v.is_some())
      return v;
  }
  if (bare_object_reads::is_collection_kind(base))
    return bare_object_reads::collection_property(agent, realm_memo, base, identifier_key(heap, name), cache);
  if (base.is_string()) return bare_object_reads::string_property(agent, realm_memo, base, name, cache);
  if (base.is_number() || base.is_boolean())
    return element_access::boolean_or_number_prototype_property(agent, realm_memo, base, identifier_key(heap, name),
                                                                cache);
  return Value();
}

}  // namespace vemla::bytecode::general_property_reads
