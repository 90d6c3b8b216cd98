#pragma once
// Classic scripts: ParseScript (the pipeline, the compiled body and function declarations, the
// declaration lists as owned texts), ScriptEvaluation with GlobalDeclarationInstantiation (hash
// sets of the precomputed names; no tree walk) and InstantiateFunctionObject, and the agent's
// run-script entry that joins them.

#include <memory>
#include <string_view>

#include "base/result.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/script_records.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/source_nesting.h"

namespace vemla::script {

using source_nesting::Diagnostics;

// ParseScript: the Script, or the pipeline's (or the compiler's) diagnostics. An interrupted
// parse also leaves the agent interrupted with its poll countdown at 1.
zw::Result<Script, Diagnostics> parse_script(Agent& agent, String source, Realm realm, bool strict = false,
                                             std::shared_ptr<void> host_defined = nullptr);

// ParseScript of host text (repaired when it is not valid UTF-8) in `realm`, with no heap copy
// of the text.
zw::Result<Script, Diagnostics> parse_script_source(Agent& agent, std::string_view source, Realm realm);

// ScriptEvaluation: GlobalDeclarationInstantiation, then the body, once. The running context is
// popped on every path; after a failed declaration instantiation the script can run again.
JsResult<Value> script_evaluation(Agent& agent, GcScope& gc, Script script);

// InstantiateFunctionObject of a compiled top-level declaration in `env`.
JsResult<Value> instantiate_function_object(Agent& agent, GcScope& gc, const bytecode::TopLevelFunction& declaration,
                                            Environment env, PrivateEnvironment private_env);

// Agent::run_script: ParseScript in the current realm, then ScriptEvaluation; a diagnostics list
// is one SyntaxError with the first diagnostic's message (the termination error when the parse
// was stopped).
JsResult<Value> run_script(Agent& agent, GcScope& gc, std::string_view source);

// The error a failed parse or compile reaches script code as.
JsError diagnostics_error(Agent& agent, const Diagnostics& diagnostics, std::string_view prefix = {});
// The byte offset in the parsed text that a failed parse points at: its first diagnostic's
// primary label, else that diagnostic's first label; nothing when it has no label.
std::optional<uint32_t> diagnostics_offset(const Diagnostics& diagnostics);
// The error of a declaration check: `before` + the binding name + `after`, of `kind`.
JsError declaration_error(Agent& agent, ErrorKind kind, std::string_view before, std::string_view name,
                          std::string_view after);
// A binding name as a script String value.
Value name_value(Heap& heap, std::string_view name);
// Puts the agent into its interrupted state (an out-of-memory state stays) with the next poll due.
void mark_interrupted(Agent& agent);

}  // namespace vemla::script
