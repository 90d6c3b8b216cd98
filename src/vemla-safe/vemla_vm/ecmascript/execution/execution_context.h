#pragma once
// ExecutionContext: one entry of the agent's execution-context stack (the running context is the
// last). A context that runs ECMAScript code carries its code evaluation state: the
// LexicalEnvironment and VariableEnvironment, the PrivateEnvironment, the source code record and
// the strictness flag. A context with only a realm is what the host pushes to enter a realm and
// what a job pushes to run in its realm. Every field is a 32-bit handle or a value word, so a
// context stays a handful of words; the collector marks and rewrites all of them.

#include <cstdint>
#include <optional>

#include "vemla-safe/vemla_vm/ecmascript/execution/environments/environment.h"
#include "vemla-safe/vemla_vm/ecmascript/types/value/value.h"
#include "vemla-safe/vemla_vm/heap/handle.h"

namespace vemla {

// The ScriptOrModule of a context: a Script, a source text Module, or neither.
class ScriptOrModule {
 public:
  enum class Kind : uint8_t { None, Script, Module };
  constexpr ScriptOrModule() = default;
  constexpr ScriptOrModule(Script s) : kind_(s ? Kind::Script : Kind::None), id_(s.id()) {}
  constexpr ScriptOrModule(SourceTextModule m) : kind_(m ? Kind::Module : Kind::None), id_(m.id()) {}
  constexpr Kind kind() const { return kind_; }
  constexpr uint32_t id() const { return id_; }
  constexpr uint32_t& id_mut() { return id_; }
  constexpr Script as_script() const { return Script::from_id(kind_ == Kind::Script ? id_ : 0); }
  constexpr SourceTextModule as_module() const { return SourceTextModule::from_id(kind_ == Kind::Module ? id_ : 0); }
  constexpr explicit operator bool() const { return kind_ != Kind::None; }
  friend constexpr bool operator==(ScriptOrModule a, ScriptOrModule b) { return a.kind_ == b.kind_ && a.id_ == b.id_; }

 private:
  Kind kind_ = Kind::None;
  uint32_t id_ = 0;
};

// The state of a context that runs ECMAScript code.
struct ECMAScriptCodeEvaluationState {
  Environment lexical_environment;
  Environment variable_environment;
  PrivateEnvironment private_environment;  // none outside class bodies
  SourceCode source_code;
  bool is_strict_mode = false;
};

// The running context of an interpreter call frame whose context is not on the stack yet (see
// Agent's deferred contexts): what the cheap questions ask of it. The rest of the context (its
// ScriptOrModule and source code) comes from the function's record when it is pushed.
struct DeferredContext {
  Value function;           // the running function object
  Environment environment;  // its LexicalEnvironment and VariableEnvironment
  uint32_t realm = 0;
  uint32_t private_environment = 0;  // 0: none
  bool strict = false;
};

struct ExecutionContext {
  ScriptOrModule script_or_module;
  std::optional<ECMAScriptCodeEvaluationState> ecmascript_code;
  Value function;  // the running function object; the zero word for none
  Realm realm;

  // The context the host pushes to enter `realm`, and a job to run in it.
  static ExecutionContext realm_only(Realm realm) {
    ExecutionContext c;
    c.realm = realm;
    return c;
  }
};

}  // namespace vemla
