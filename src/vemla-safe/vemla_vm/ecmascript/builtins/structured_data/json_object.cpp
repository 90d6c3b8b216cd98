// JSON.parse ( text [ , reviver ] ) and InternalizeJSONProperty (ECMAScript 25.5.1).
#include "vemla-safe/vemla_vm/ecmascript/builtins/structured_data/json_object.h"

#include <string>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/array_likes.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/enumeration.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_comparison.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/structured_data/builtin_support.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/structured_data/json_parser.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/structured_data/json_serializer.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/from_constructor.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_methods.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"

namespace vemla::json_object {

namespace {

using structured_data::arg;

// One property being revived: its holder and key, the value read from it and, for an object,
// the keys to walk, all kept in the walk's rooted list from `base`: [holder, key, value, keys...].
struct WalkFrame {
  size_t base;
  bool expanded = false;
  bool is_array = false;
  int64_t count = 0;  // elements or keys to walk
  int64_t next = 0;
};

class ReviverWalk {
 public:
  ReviverWalk(Agent& agent, GcScope& gc, Object reviver)
      : agent_(agent), heap_(agent.heap()), gc_(gc),
        reviver_(heap_, reviver), roots_(ScopedCollection::scope_values(heap_, {})) {}

  // InternalizeJSONProperty(root, "", reviver) without native recursion.
  JsResult<Value> run(Object root);

 private:
  static constexpr size_t kHolder = 0, kKey = 1, kValue = 2, kKeys = 3;

  Agent& agent_;
  Heap& heap_;
  GcScope& gc_;
  Scoped<Object> reviver_;
  ScopedCollection roots_;
  std::vector<WalkFrame> frames_;

  std::vector<Value>& roots() { return roots_.entry(heap_).values; }
  Value root(size_t i) { return roots()[i]; }

  // Growth of the walk's stacks asks the allocation check first.
  JsResult<void> push_root(Value v) { return structured_data::push_rooted(agent_, roots_, v); }
  JsResult<void> push_frame(Value holder, PropertyKey key) {
    if (auto ok = structured_data::reserve_one(agent_, frames_); !ok) return ok;
    const size_t base = roots().size();
    if (auto ok = push_root(holder); !ok) return ok;
    if (auto ok = push_root(key.to_value()); !ok) return ok;
    if (auto ok = push_root(Value::undefined()); !ok) return ok;
    frames_.push_back(WalkFrame{base});
    return zw::Ok();
  }
  JsResult<void> expand(WalkFrame& f);
  JsResult<void> apply_child(WalkFrame& parent, PropertyKey key, Value element);
};

JsResult<void> ReviverWalk::expand(WalkFrame& f) {
  const size_t base = f.base;
  f.expanded = true;
  // 2. Let val be ? Get(holder, name).
  const Object holder = Object::from_value(root(base + kHolder));
  const PropertyKey key = PropertyKey::from_raw(root(base + kKey).raw());
  auto val = operations_on_objects::get(agent_, holder, key, gc_);
  if (!val) return zw::Err(val.error());
  roots()[base + kValue] = *val;
  if (!val->is_object()) return zw::Ok();
  // 3.a. Let isArray be ? IsArray(val).
  auto is_array = testing_and_comparison::is_array(agent_, *val);
  if (!is_array) return zw::Err(is_array.error());
  if (*is_array) {
    // 3.b.i. Let len be ? LengthOfArrayLike(val).
    auto len = operations_on_objects::length_of_array_like(agent_, Object::from_value(*val), gc_);
    if (!len) return zw::Err(len.error());
    frames_.back().is_array = true;
    frames_.back().count = *len;
    return zw::Ok();
  }
  // 3.c.i. Let keys be ? EnumerableOwnProperties(val, key).
  auto keys = operations_on_objects::enumerable_own_keys(agent_, Object::from_value(root(base + kValue)), gc_);
  if (!keys) return zw::Err(keys.error());
  for (PropertyKey k : *keys) {
    if (auto ok = push_root(k.to_value()); !ok) return ok;
  }
  frames_.back().count = static_cast<int64_t>(keys->size());
  return zw::Ok();
}

JsResult<void> ReviverWalk::apply_child(WalkFrame& parent, PropertyKey key, Value element) {
  const Object val = Object::from_value(root(parent.base + kValue));
  // If newElement is undefined, perform ? val.[[Delete]](P); else
  // ? CreateDataProperty(val, P, newElement). A false result is ignored.
  if (element.is_undefined()) {
    auto r = internal_delete(agent_, val, key, gc_);
    if (!r) return zw::Err(r.error());
    return zw::Ok();
  }
  auto r = internal_define_own_property(agent_, val, key, ordinary::PropertyDescriptor::data(element), gc_);
  if (!r) return zw::Err(r.error());
  return zw::Ok();
}

JsResult<Value> ReviverWalk::run(Object root_object) {
  if (auto ok = push_frame(root_object.value(), PropertyKey::from_str(heap_, "")); !ok) return zw::Err(ok.error());
  while (true) {
    NativeScope step(heap_);
    WalkFrame& f = frames_.back();
    if (!f.expanded) {
      if (auto ok = expand(f); !ok) return zw::Err(ok.error());
      continue;
    }
    if (f.next < f.count) {
      // The next element or member: its own walk first.
      const PropertyKey key = f.is_array ? *PropertyKey::try_from(f.next)
                                         : PropertyKey::from_raw(root(f.base + kKeys + static_cast<size_t>(f.next)).raw());
      ++f.next;
      const Value holder = root(f.base + kValue);
      if (auto ok = push_frame(holder, key); !ok) return zw::Err(ok.error());
      continue;
    }
    // 4. Return ? Call(reviver, holder, « name, val »).
    const size_t base = f.base;
    const PropertyKey key = PropertyKey::from_raw(root(base + kKey).raw());
    Value args[2] = {key.convert_to_value(heap_), root(base + kValue)};
    auto result = operations_on_objects::call_function(agent_, reviver_.get(heap_), root(base + kHolder), args, gc_);
    if (!result) return zw::Err(result.error());
    const Value revived = *result;
    const Value key_word = root(base + kKey);
    frames_.pop_back();
    if (frames_.empty()) return revived;
    // The revived value replaces (or removes) the member in its parent; the key and value stay
    // rooted in the parent's part of the list while the define or delete may run script.
    Scoped<> kept(heap_, revived);
    Scoped<> kept_key(heap_, key_word);
    roots().resize(base);
    auto applied = apply_child(frames_.back(), PropertyKey::from_raw(kept_key.get(heap_).raw()), kept.get(heap_));
    if (!applied) return zw::Err(applied.error());
  }
}

}  // namespace

JsResult<Value> parse(Agent& agent, Value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  // 1. Scope the reviver: ToString(text) may run script and collect.
  Scoped<> reviver(heap, arg(a, 1));
  // 2. Let jsonString be ? ToString(text).
  auto text = type_conversion::to_string(agent, arg(a, 0), gc);
  if (!text) return zw::Err(text.error());
  // 3-4. The text phase over a copy of the bytes (values made while it runs cannot move them).
  std::string input;
  {
    Wtf8Str bytes = text->as_wtf8(heap);
    if (auto ok = agent.check_allocation(bytes.bytes().size()); !ok) return zw::Err(ok.error());
    heap.grow([&] { input.assign(bytes.bytes()); });
  }
  auto value = json_parser::parse_text(agent, input);
  if (!value) return value;
  // 5. Without a callable reviver the value is the result. Callable is a function value: a
  // proxy is never called as a reviver.
  if (!reviver.get(heap).is_function()) return value;
  // 6. root = OrdinaryObjectCreate(%Object.prototype%) holding the value under "".
  Scoped<> unfiltered(heap, *value);
  auto root = ordinary::create_builtin_object(agent, ProtoIntrinsics::Object, std::nullopt);
  if (!root) return zw::Err(root.error());
  auto stored = operations_on_objects::create_ordinary_data_property_or_throw(
      agent, OrdinaryObject::from_id(root->id()), PropertyKey::from_str(heap, ""), unfiltered.get(heap));
  if (!stored) return zw::Err(stored.error());
  ReviverWalk walk(agent, gc, Object::from_value(reviver.get(heap)));
  return walk.run(*root);
}

JsResult<Value> stringify(Agent& agent, Value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  return json_serializer::stringify(agent, arg(a, 0), arg(a, 1), arg(a, 2), gc);
}

}  // namespace vemla::json_object
