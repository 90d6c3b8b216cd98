#pragma once
// Private environments: the private names (#x) one class body declares, each a u32 identity drawn
// from the agent's counter, with the class's private methods and accessors. Inner class bodies
// are made later, so their ids are above those of every outer environment.

#include <optional>

#include "vemla-safe/vemla_vm/ecmascript/execution/environments/environment_records.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/js_error.h"

namespace vemla {

class Agent;

// NewPrivateEnvironment for a class body that declares `count` private names: reserves that many
// consecutive ids (running out is the out-of-memory outcome) and makes the record, whose outer is
// the running context's PrivateEnvironment, the running context's PrivateEnvironment.
JsResult<PrivateEnvironment> enter_private_environment(Agent& agent, uint16_t count);
// Restores the outer private environment of the running context's one.
void exit_private_environment(Agent& agent);

namespace private_environment {

struct AddedName {
  uint32_t id;
  bool added;
};
// The id of `description` (a string value) in the environment: its existing one, or the next id
// of the environment's range.
AddedName add_private_name(Agent& agent, PrivateEnvironment env, Value description);
// The id `description` has in `env` or its outer environments (ResolvePrivateIdentifier).
std::optional<uint32_t> resolve_private_identifier(Agent& agent, PrivateEnvironment env, Value description);
// The description of private name `id`, looked up through the outer environments; none for an id
// no environment of the chain reserved.
std::optional<Value> find_private_name_description(Agent& agent, PrivateEnvironment env, uint32_t id);
// Adds a private method or accessor to the class's private elements.
void add_private_element(Agent& agent, PrivateEnvironment env, PrivateField field);

}  // namespace private_environment
}  // namespace vemla
