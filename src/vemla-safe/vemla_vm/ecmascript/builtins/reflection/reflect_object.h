#pragma once
// The Reflect namespace's thirteen functions: each checks its arguments, converts the property
// key where there is one, and calls the matching internal method of the object model (which
// sends proxies to their traps). Native entries of the realm's behaviour list; the this value is
// ignored, missing arguments read as undefined.

#include <optional>
#include <span>

#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/object.h"

namespace vemla::reflect_object {

#define VEMLA_REFLECT_ENTRY(name)                                                                             \
  JsResult<Value> name(Agent& agent, Value this_value, std::span<const Value> arguments,                     \
                       std::optional<Object> new_target, GcScope& gc);
VEMLA_REFLECT_ENTRY(apply)
VEMLA_REFLECT_ENTRY(construct)
VEMLA_REFLECT_ENTRY(define_property)
VEMLA_REFLECT_ENTRY(delete_property)
VEMLA_REFLECT_ENTRY(get)
VEMLA_REFLECT_ENTRY(get_own_property_descriptor)
VEMLA_REFLECT_ENTRY(get_prototype_of)
VEMLA_REFLECT_ENTRY(has)
VEMLA_REFLECT_ENTRY(is_extensible)
VEMLA_REFLECT_ENTRY(own_keys)
VEMLA_REFLECT_ENTRY(prevent_extensions)
VEMLA_REFLECT_ENTRY(set)
VEMLA_REFLECT_ENTRY(set_prototype_of)
#undef VEMLA_REFLECT_ENTRY

}  // namespace vemla::reflect_object

namespace vemla::proxy_constructor {

// The Proxy constructor (ProxyCreate): only with new; target and handler must be objects.
JsResult<Value> constructor(Agent& agent, Value this_value, std::span<const Value> arguments,
                            std::optional<Object> new_target, GcScope& gc);
// Proxy.revocable: revocable proxies are not offered; always Error "Proxy.revocable not
// implemented".
JsResult<Value> revocable(Agent& agent, Value this_value, std::span<const Value> arguments,
                          std::optional<Object> new_target, GcScope& gc);

}  // namespace vemla::proxy_constructor
