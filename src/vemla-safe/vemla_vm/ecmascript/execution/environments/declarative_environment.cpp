// Declarative environment records (ECMAScript's Declarative Environment Records).

#include "vemla-safe/vemla_vm/ecmascript/execution/environments/declarative_environment.h"

#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"

namespace vemla {

std::string binding_name_text(const Heap& heap, Value name) {
  const Value word = name;
  std::string_view bytes = heap.string_bytes(word);
  // WTF-8 encodes a lone surrogate as ED A0..BF xx; show it as U+FFFD.
  std::string out;
  out.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == 0xED && i + 2 < bytes.size() && static_cast<unsigned char>(bytes[i + 1]) >= 0xA0) {
      out += "\xEF\xBF\xBD";
      i += 2;
      continue;
    }
    out += static_cast<char>(c);
  }
  return out;
}

namespace {
// Replaces the first {} of `pattern` with the name's text.
std::string format_name(const Heap& heap, const char* pattern, Value name) {
  std::string p(pattern);
  size_t at = p.find("{}");
  if (at == std::string::npos) return p;
  return p.substr(0, at) + binding_name_text(heap, name) + p.substr(at + 2);
}
}  // namespace

namespace declarative_environment {

bool has_binding(Agent& agent, DeclarativeEnvironment env, Value name) {
  return agent.environments().get(env).bindings.find(binding_key(name)).has_value();
}

void create_mutable_binding(Agent& agent, DeclarativeEnvironment env, Value name, bool deletable) {
  BindingMap& map = agent.environments().get(env).bindings;
  uint64_t key = binding_key(name);
  if (map.find(key)) engine_fault("CreateMutableBinding: the name is already bound in this declarative record");
  agent.heap().grow([&] { map.insert(key, Binding{Value(), 0, 1, uint8_t(deletable)}); });
}

void create_immutable_binding(Agent& agent, DeclarativeEnvironment env, Value name, bool strict) {
  BindingMap& map = agent.environments().get(env).bindings;
  agent.heap().grow([&] { map.insert(binding_key(name), Binding{Value(), uint8_t(strict), 0, 0}); });
}

void initialize_binding(Agent& agent, DeclarativeEnvironment env, Value name, Value value) {
  BindingMap& map = agent.environments().get(env).bindings;
  std::optional<uint32_t> slot = map.find(binding_key(name));
  if (!slot) engine_fault("InitializeBinding of a binding the record does not hold");
  map.binding(*slot).value = value;
}

JsResult<Value> get_binding_value(Agent& agent, DeclarativeEnvironment env, Value name) {
  BindingMap& map = agent.environments().get(env).bindings;
  // 1. The binding must exist.
  std::optional<uint32_t> slot = map.find(binding_key(name));
  if (!slot) engine_fault("GetBindingValue of a binding the record does not hold");
  // 2. An initialized binding answers its value; 3. else a ReferenceError.
  const Binding& b = map.binding(*slot);
  if (b.initialized()) return b.value;
  return zw::Err(agent.throw_exception(
      ErrorKind::ReferenceError,
      format_name(agent.heap(), "Could not get value of binding '{}': binding is uninitialized.", name)));
}

JsResult<void> set_mutable_binding_with(Agent& agent, DeclarativeEnvironment env, Value name, Value value, bool strict,
                                        const char* absent_strict_message) {
  BindingMap& map = agent.environments().get(env).bindings;
  const uint64_t key = binding_key(name);
  std::optional<uint32_t> slot = map.find(key);
  // 1. An absent name: an error in strict code, else a new deletable binding holding the value.
  if (!slot) {
    if (strict) return zw::Err(agent.throw_exception(ErrorKind::ReferenceError, format_name(agent.heap(), absent_strict_message, name)));
    create_mutable_binding(agent, env, name, true);
    initialize_binding(agent, env, name, value);
    return zw::Ok();
  }
  Binding& b = map.binding(*slot);
  // 2. A sloppy, initialized binding: mutable stores, immutable ignores the write in sloppy code.
  if (!b.strict && b.initialized()) {
    if (b.is_mutable) {
      b.value = value;
      return zw::Ok();
    }
    if (!strict) return zw::Ok();
  } else {
    // 3. A strict or uninitialized binding.
    if (!b.initialized()) {
      return zw::Err(agent.throw_exception(ErrorKind::ReferenceError,
                                           format_name(agent.heap(), "Identifier '{}' has not been initialized.", name)));
    }
    if (b.is_mutable) {
      b.value = value;
      return zw::Ok();
    }
  }
  // 4. An assignment to a constant.
  return zw::Err(agent.throw_exception(ErrorKind::TypeError, format_name(agent.heap(), "invalid assignment to const '{}'", name)));
}

JsResult<void> set_mutable_binding(Agent& agent, DeclarativeEnvironment env, Value name, Value value, bool strict) {
  return set_mutable_binding_with(agent, env, name, value, strict, "Cannot assign to nonexisting binding '{}'.");
}

bool delete_binding(Agent& agent, DeclarativeEnvironment env, Value name) {
  BindingMap& map = agent.environments().get(env).bindings;
  // 1. The binding must exist.
  std::optional<uint32_t> slot = map.find(binding_key(name));
  if (!slot) engine_fault("DeleteBinding of a binding the record does not hold");
  // 2. Only deletable bindings go.
  if (!map.binding(*slot).deletable) return false;
  // 3-4. The last entry moves into the slot; the index follows.
  map.remove_slot(*slot);
  return true;
}

}  // namespace declarative_environment
}  // namespace vemla
