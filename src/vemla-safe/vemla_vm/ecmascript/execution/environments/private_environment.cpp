// Private environments (ECMAScript's PrivateEnvironment Records).

#include "vemla-safe/vemla_vm/ecmascript/execution/environments/private_environment.h"

#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"

namespace vemla {

JsResult<PrivateEnvironment> enter_private_environment(Agent& agent, uint16_t count) {
  // Reserve the ids: first = the counter, which grows by the count. A widget can evaluate class
  // bodies in a loop until the ids run out; that is its memory running out.
  if (uint64_t{agent.private_name_counter} + count > UINT32_MAX) {
    return zw::Err(agent.throw_out_of_memory("Out of memory: private names exhausted"));
  }
  PrivateEnvironmentRecord r;
  r.first_id = agent.private_name_counter;
  agent.private_name_counter += count;
  r.remaining = count;
  r.outer = agent.current_private_environment();
  agent.heap().grow([&] { r.names.reserve(count); });
  PrivateEnvironment env = agent.environments().push_private_environment(std::move(r));
  agent.set_current_private_environment(env);
  return env;
}

void exit_private_environment(Agent& agent) {
  PrivateEnvironment env = agent.current_private_environment();
  if (!env) engine_fault("ExitPrivateEnvironment without a private environment");
  agent.set_current_private_environment(agent.environments().get(env).outer);
}

namespace private_environment {

AddedName add_private_name(Agent& agent, PrivateEnvironment env, Value description) {
  PrivateEnvironmentRecord& r = agent.environments().get(env);
  const uint64_t key = binding_key(description);
  // 1. A name the environment holds answers its id.
  auto at = r.names.find(key);
  if (at != r.names.end()) return {at->second, false};
  // 2. Else the next id of the environment's range.
  uint32_t id;
  if (__builtin_add_overflow(r.first_id, static_cast<uint32_t>(r.names.size()), &id)) {
    engine_fault("private environment: a name count passed its 32-bit range");
  }
  agent.heap().grow([&] { r.names.emplace(key, id); });
  if (r.remaining > 0) --r.remaining;
  return {id, true};
}

std::optional<uint32_t> resolve_private_identifier(Agent& agent, PrivateEnvironment env, Value description) {
  const uint64_t key = binding_key(description);
  while (env) {
    const PrivateEnvironmentRecord& r = agent.environments().get(env);
    auto at = r.names.find(key);
    if (at != r.names.end()) return at->second;
    env = r.outer;
  }
  return std::nullopt;
}

std::optional<Value> find_private_name_description(Agent& agent, PrivateEnvironment env, uint32_t id) {
  while (env) {
    const PrivateEnvironmentRecord& r = agent.environments().get(env);
    // 1. Above the ids this environment has handed out: none.
    if (uint64_t{id} >= uint64_t{r.first_id} + r.names.size()) return std::nullopt;
    // 2. Within them: the map holds it.
    if (id >= r.first_id) {
      for (const auto& [key, name_id] : r.names) {
        if (name_id == id) return binding_key_name(key);
      }
      engine_fault("a private name id inside its environment's range without a name");
    }
    // 3. Below: an outer environment's.
    env = r.outer;
  }
  return std::nullopt;
}

void add_private_element(Agent& agent, PrivateEnvironment env, PrivateField field) {
  PrivateEnvironmentRecord& r = agent.environments().get(env);
  agent.heap().grow([&] { r.private_elements.push_back(field); });
  if (field.kind == PrivateFieldKind::Field) ++r.field_count;
  else ++r.method_count;
}

}  // namespace private_environment
}  // namespace vemla
