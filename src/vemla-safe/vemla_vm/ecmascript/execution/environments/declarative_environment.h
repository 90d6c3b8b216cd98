#pragma once
// Declarative environment records: bindings in a BindingMap, created uninitialized and made
// initialized by a stored value. These operations also serve the declarative records that
// function, module and global records own.

#include <string>

#include "vemla-safe/vemla_vm/ecmascript/execution/environments/environment_records.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/js_error.h"

namespace vemla {

class Agent;

// The text of a binding name for messages (unpaired surrogates shown as U+FFFD).
std::string binding_name_text(const Heap& heap, Value name);

namespace declarative_environment {

bool has_binding(Agent& agent, DeclarativeEnvironment env, Value name);
// CreateMutableBinding: the name must be absent.
void create_mutable_binding(Agent& agent, DeclarativeEnvironment env, Value name, bool deletable);
// CreateImmutableBinding: an immutable binding (an existing one of the name is replaced). A strict
// one rejects every assignment; a sloppy one (a named function expression's own name) ignores an
// assignment from sloppy code and rejects one from strict code.
void create_immutable_binding(Agent& agent, DeclarativeEnvironment env, Value name, bool strict = true);
// InitializeBinding: the binding must exist.
void initialize_binding(Agent& agent, DeclarativeEnvironment env, Value name, Value value);
JsResult<Value> get_binding_value(Agent& agent, DeclarativeEnvironment env, Value name);
JsResult<void> set_mutable_binding(Agent& agent, DeclarativeEnvironment env, Value name, Value value, bool strict);
// DeleteBinding: false for a binding that is not deletable. The binding must exist.
bool delete_binding(Agent& agent, DeclarativeEnvironment env, Value name);

// SetMutableBinding on a record with `absent_strict_message` for an absent name in strict code
// (function records word it differently).
JsResult<void> set_mutable_binding_with(Agent& agent, DeclarativeEnvironment env, Value name, Value value, bool strict,
                                        const char* absent_strict_message);

}  // namespace declarative_environment
}  // namespace vemla
