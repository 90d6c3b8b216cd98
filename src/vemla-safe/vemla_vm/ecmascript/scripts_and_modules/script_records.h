#pragma once
// The agent's records of source texts and parsed scripts, and the executable store their
// compiled bodies live in. Kept in the agent's environment store beside the interpreter's roots
// (made on first use), so the collector marks and rewrites the realms the scripts name.
//
// A `SourceCode` keeps the UTF-8 text of a script or eval for as long as functions made from it
// exist; a `Script` is the record of a parsed classic script with the declaration lists its
// global declaration instantiation needs, so that evaluation walks no syntax tree.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/function_objects/dynamic_function_cache.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/eval_cache.h"
#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/compile_source.h"
#include "vemla-safe/vemla_vm/engine/bytecode/executable/executable.h"

namespace vemla::scripts {

struct SourceCodeRecord {
  std::string text;  // always valid UTF-8 (lone surrogates repaired)
  size_t byte_size() const { return sizeof(SourceCodeRecord) + text.size(); }
};

struct LexicalDeclarationEntry {
  std::string name;
  bool is_constant = false;
};

struct ScriptRecord {
  Realm realm;
  SourceCode source_code;
  bytecode::Executable executable;  // none once evaluation has taken it
  bool is_strict = false;
  std::shared_ptr<void> host_defined;
  // LexicallyDeclaredNames and VarDeclaredNames of the body, in source order.
  std::vector<std::string> lexically_declared_names;
  std::vector<std::string> var_declared_names;
  // Each name's last top-level function declaration, compiled, in source order.
  std::vector<bytecode::TopLevelFunction> function_declarations;
  // The bound names of the var declarators, in source order, repeats kept.
  std::vector<std::string> var_names;
  std::vector<LexicalDeclarationEntry> lexical_declarations;

  size_t byte_size() const;
};

class ScriptRecords final : public InterpreterRoots {
 public:
  explicit ScriptRecords(Agent& agent);
  ~ScriptRecords() override;

  // CreateHeapData for a SourceCode: appends the record, charges its size, returns the handle.
  SourceCode create_source_code(std::string text);
  const SourceCodeRecord& source_code(SourceCode s) const;
  // Removes the newest SourceCode again (a caller that gave up on its text); `s` must be it.
  void discard_last_source_code(SourceCode s);
  size_t source_code_count() const { return sources_.size(); }

  Script create_script(ScriptRecord record);
  ScriptRecord& script(Script s);
  size_t script_count() const { return scripts_.size(); }

  // The store every script, eval and function body of this agent is compiled into (registered
  // with the interpreter for collections).
  bytecode::ExecutableStore& store() { return store_; }

  // The module layer's store of modules and requests (made on its first use), marked and
  // rewritten with these records.
  std::unique_ptr<InterpreterRoots> modules;
  // The kept bodies of repeated eval texts.
  EvalCache eval_cache;
  // The kept bodies of repeated Function constructor texts.
  function_objects::DynamicFunctionCache dynamic_function_cache;

  void mark(WorkQueues& q) const override;
  void sweep(const CompactionLists& lists) override;
  // The module store's kind (source text modules), answered by the store.
  uint64_t record_count(GcKind k) const override { return modules ? modules->record_count(k) : 0; }
  void trace_record(GcKind k, uint32_t index, WorkQueues& q) const override {
    if (modules) modules->trace_record(k, index, q);
  }

 private:
  Agent& agent_;
  std::vector<SourceCodeRecord> sources_;
  std::vector<ScriptRecord> scripts_;
  bytecode::ExecutableStore store_;
};

// The agent's records, made on first use.
ScriptRecords& script_records(Agent& agent);

}  // namespace vemla::scripts
