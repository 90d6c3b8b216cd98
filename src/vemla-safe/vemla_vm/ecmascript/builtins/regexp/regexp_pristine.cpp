// The pristine test of RegExps and the shapes of exec's results.
#include "vemla-safe/vemla_vm/ecmascript/builtins/regexp/regexp_pristine.h"

#include <algorithm>
#include <string_view>

#include "vemla-safe/vemla_vm/ecmascript/builtins/builtin_function/builtin_function.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/shape/shape.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/regexp/regexp.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/regexp/regexp_prototype.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/cache_fast_paths.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/realm_intrinsics.h"
#include "vemla-safe/vemla_vm/ecmascript/types/property_key.h"

namespace vemla::regexp {

namespace {

// "exec" first, then the flag getters, each with the built-in that must answer it.
struct Checked {
  std::string_view name;
  BuiltinFn getter;  // null for "exec", a data property
};
constexpr uint32_t kCheckedCount = 10;
constexpr Checked kChecked[kCheckedCount] = {
    {"exec", nullptr},
    {"flags", &regexp_prototype::get_flags},
    {"hasIndices", &regexp_prototype::get_has_indices},
    {"global", &regexp_prototype::get_global},
    {"ignoreCase", &regexp_prototype::get_ignore_case},
    {"multiline", &regexp_prototype::get_multiline},
    {"dotAll", &regexp_prototype::get_dot_all},
    {"unicode", &regexp_prototype::get_unicode},
    {"unicodeSets", &regexp_prototype::get_unicode_sets},
    {"sticky", &regexp_prototype::get_sticky},
};

// Where %RegExp.prototype% held the ten properties when last looked up on this thread: a hint
// that every test checks against the keys found there, so it holds for any agent and realm. The
// key words are the same in every heap (short names are inline strings, the others built-in
// strings at fixed handles).
struct Offsets {
  uint64_t keys[kCheckedCount] = {};
  uint32_t at[kCheckedCount] = {};
  uint32_t last = 0;  // the highest of them
};
thread_local Offsets offsets;

// The key words of a shape (its record stays in place while they are read), none for a shape
// without keys.
const Value* keys_of(const Heap& heap, const ObjectShapeRecord& s) {
  if (s.len == 0) return nullptr;
  const Value* last = heap.key_store().size_class_of_checked(s.keys_cap).find_slot(s.keys, s.len - 1);
  return last ? last - (s.len - 1) : nullptr;
}

// Whether the first `count` of the ten keys are at their offsets in `s`, after a lookup of all
// ten if needed (count 1: "exec" alone).
bool find_offsets(Heap& heap, const ObjectShapeRecord& s, uint32_t count) {
  const Value* keys = keys_of(heap, s);
  if (keys && offsets.keys[0] != 0 && offsets.last < s.len) {
    bool same = true;
    for (uint32_t i = 0; same && i < count; ++i) same = keys[offsets.at[i]].raw() == offsets.keys[i];
    if (same) return true;
  }
  Offsets found;
  for (uint32_t i = 0; i < kCheckedCount; ++i) {
    found.keys[i] = PropertyKey::from_static_str(heap, kChecked[i].name).raw();
    const std::optional<uint32_t> at = shape::find_key_offset(heap, s, found.keys[i]);
    if (!at) return false;
    found.at[i] = *at;
    found.last = std::max(found.last, *at);
  }
  offsets = found;
  return true;
}

// The running realm's %RegExp.prototype% when `v` is a RegExp without a backing object (own
// properties other than lastIndex, or another prototype, live in one) and the prototype holds
// the first `count` of the ten properties at the offsets found.
std::optional<OrdinaryObject> plain_regexp_prototype(Agent& agent, Value v, const Intrinsics& in, uint32_t count) {
  auto r = try_from(v);
  if (!r) return std::nullopt;
  Heap& heap = agent.heap();
  if (record(heap, *r).backing != 0) return std::nullopt;
  const OrdinaryObject proto = in.reg_exp_prototype();
  if (!find_offsets(heap, heap.shape(heap.object(proto).shape_handle()), count)) return std::nullopt;
  return proto;
}

// "exec": a data property holding the realm's own function (an accessor's slot is empty).
bool holds_builtin_exec(const Heap& heap, OrdinaryObject proto, const Intrinsics& in) {
  const Value exec = Object::make(ValueTag::BuiltinFunction, in.reg_exp_prototype_exec().id()).value();
  return cache_fast_paths::slot_through_shape(heap, proto, offsets.at[0]) == exec;
}

// The flag getters: accessors whose getters are the built-ins.
bool holds_builtin_getters(const Heap& heap, OrdinaryObject proto) {
  if (!heap.accessors(proto)) return false;
  const auto& functions = heap.kinds().builtin_functions;
  for (uint32_t i = 1; i < kCheckedCount; ++i) {
    const std::optional<ElementDescriptor> d = heap.property_attributes(proto, offsets.at[i]);
    if (!d || !d->is_accessor()) return false;
    const std::optional<Value> getter = d->getter_function();
    if (!getter || getter->tag() != ValueTag::BuiltinFunction) return false;
    const BuiltinFunction f = BuiltinFunction::from_id(getter->heap_id());
    const BuiltinBehaviour* b = functions[heap.record_index(f, functions.size(), "BuiltinFunction")].behaviour;
    if (!b || b->fn != kChecked[i].getter) return false;
  }
  return true;
}

// The memo of the checks above for `proto` as it is now: true when this epoch and collection
// count already found "exec" (and with `getters` the flag getters) in place; the exec offset is
// then the memo's. Property changes other than a data value's raise the epoch, so only "exec"'s
// value is read again.
bool memo_holds(const Heap& heap, OrdinaryObject proto, bool getters) {
  const ShapeMemos& m = heap.shape_memos();
  return m.regexp_prototype == proto.id() && m.regexp_epoch == heap.epoch() && m.regexp_gc_count == heap.gc_count() &&
         m.regexp_prototype_shape == heap.object(proto).shape && (m.regexp_getters || !getters);
}

void remember(const Heap& heap, OrdinaryObject proto, bool getters) {
  ShapeMemos& m = heap.shape_memos();
  m.regexp_prototype = proto.id();
  m.regexp_prototype_shape = heap.object(proto).shape;
  m.regexp_exec_offset = offsets.at[0];
  m.regexp_getters = getters;
  m.regexp_epoch = heap.epoch();
  m.regexp_gc_count = heap.gc_count();
}

// The running realm's %RegExp.prototype% when `v` is a RegExp without a backing object and the
// prototype holds the realm's own "exec" (and with `getters` its own flag getters).
std::optional<RegExp> builtin_regexp(Agent& agent, Value v, bool getters) {
  auto r = try_from(v);
  if (!r) return std::nullopt;
  Heap& heap = agent.heap();
  if (record(heap, *r).backing != 0) return std::nullopt;
  const Intrinsics in = current_intrinsics(agent);
  const OrdinaryObject proto = in.reg_exp_prototype();
  const Value exec = Object::make(ValueTag::BuiltinFunction, in.reg_exp_prototype_exec().id()).value();
  if (memo_holds(heap, proto, getters)) {
    if (cache_fast_paths::slot_through_shape(heap, proto, heap.shape_memos().regexp_exec_offset) != exec) {
      return std::nullopt;
    }
    return r;
  }
  if (!plain_regexp_prototype(agent, v, in, getters ? kCheckedCount : 1)) return std::nullopt;
  if (!holds_builtin_exec(heap, proto, in)) return std::nullopt;
  if (getters && !holds_builtin_getters(heap, proto)) return std::nullopt;
  remember(heap, proto, getters);
  return r;
}

}  // namespace

std::optional<RegExp> has_builtin_exec(Agent& agent, Value v) { return builtin_regexp(agent, v, false); }

std::optional<RegExp> is_pristine_regexp(Agent& agent, Value v) { return builtin_regexp(agent, v, true); }

namespace {

zw::Result<uint32_t, AllocationFailure> with_keys(Heap& heap, uint64_t prototype,
                                                  std::initializer_list<std::string_view> names) {
  auto root = shape::get_shape_for_prototype(heap, prototype);
  if (!root) return zw::Err(root.error());
  uint32_t word = root->id();
  for (std::string_view name : names) {
    auto next = shape::get_child_shape(heap, word, PropertyKey::from_static_str(heap, name).raw());
    if (!next) return zw::Err(next.error());
    word = *next;
  }
  return word;
}

}  // namespace

namespace {

// Shape `which` of the three result shapes (0: a match array, 1: one with "indices", 2: an
// "indices" array), remembered between collections for the running realm's %Array.prototype%.
zw::Result<ObjectShape, AllocationFailure> result_shape(Agent& agent, size_t which) {
  Heap& heap = agent.heap();
  const uint64_t prototype = Object::make(ValueTag::Array, current_intrinsics(agent).array_prototype().id()).value().raw();
  ShapeMemos& m = heap.shape_memos();
  if (m.regexp_array_prototype != prototype || m.regexp_shapes_gc_count != heap.gc_count()) {
    m.regexp_result_shapes[0] = m.regexp_result_shapes[1] = m.regexp_result_shapes[2] = 0;
    m.regexp_array_prototype = prototype;
    m.regexp_shapes_gc_count = heap.gc_count();
  }
  if (m.regexp_result_shapes[which] == 0) {
    auto shape = which == 0   ? with_keys(heap, prototype, {"index", "input", "groups"})
                 : which == 1 ? with_keys(heap, prototype, {"index", "input", "groups", "indices"})
                              : with_keys(heap, prototype, {"groups"});
    if (!shape) return zw::Err(shape.error());
    // Making a shape never collects, so the memo is still this collection's.
    heap.shape_memos().regexp_result_shapes[which] = *shape;
  }
  return ObjectShape::from_id(shape_id_of(heap.shape_memos().regexp_result_shapes[which]));
}

}  // namespace

zw::Result<ObjectShape, AllocationFailure> match_result_shape(Agent& agent, bool indices) {
  return result_shape(agent, indices ? 1 : 0);
}

zw::Result<ObjectShape, AllocationFailure> indices_result_shape(Agent& agent) { return result_shape(agent, 2); }

}  // namespace vemla::regexp
