#pragma once
// The object operations of object and global environment records over the object model: every
// question an object record asks of its binding object (the global object, a with statement's
// object) is the object's own internal method, dispatched over its kind, so ordinary objects,
// exotic kinds and proxies answer as they answer any other caller.
//
// The environment records sit below the object model (the object model's errors and limits come
// from the agent), so they reach it through this interface, which the realm installs into the
// agent. Full forms run the internal methods and may run script and collect; try forms never do:
// a getter, a setter or a proxy met on the way is named back to the record, anything else that
// would need script or a collection answers "cannot finish".

#include "vemla-safe/vemla_vm/ecmascript/execution/environments/object_operations.h"

namespace vemla {

class ObjectBindingOperations final : public EnvironmentObjectOperations {
 public:
  JsResult<bool> has_property(Agent& agent, Value object, Value name, GcScope& gc) override;
  TryResult<bool> try_has_property(Agent& agent, Value object, Value name) override;
  JsResult<Value> get(Agent& agent, Value object, Value name, Value receiver, GcScope& gc) override;
  TryResult<Value> try_get(Agent& agent, Value object, Value name, Value receiver) override;
  JsResult<bool> set(Agent& agent, Value object, Value name, Value value, Value receiver, GcScope& gc) override;
  TrySetAnswer try_set(Agent& agent, Value object, Value name, Value value, Value receiver) override;
  JsResult<void> call_setter(Agent& agent, Value setter, Value this_value, Value value, GcScope& gc) override;
  JsResult<bool> proxy_set(Agent& agent, Value proxy, Value name, Value value, Value receiver, GcScope& gc) override;
  JsResult<bool> delete_property(Agent& agent, Value object, Value name, GcScope& gc) override;
  JsResult<std::optional<EnvironmentPropertyDescriptor>> get_own_property(Agent& agent, Value object, Value name,
                                                                          GcScope& gc) override;
  JsResult<bool> is_extensible(Agent& agent, Value object, GcScope& gc) override;
  JsResult<bool> define_own_property(Agent& agent, Value object, Value name, const EnvironmentPropertyDescriptor& desc,
                                     GcScope& gc) override;
};

// Points the agent's environment records at the object model (one shared, stateless instance).
void install_object_binding_operations(Agent& agent);

}  // namespace vemla
