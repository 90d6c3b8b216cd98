#pragma once
// Source text module records (ECMAScript's Source Text Module Records, Cyclic Module Records):
// the requests and import/export entry lists ParseModule builds, the status machine the loading,
// linking and evaluation walks drive, and the module-local operations GetExportedNames,
// ResolveExport, GetModuleNamespace, InitializeEnvironment and ExecuteModule.
//
// Records live in the agent's module store for as long as the agent: the store marks every
// module at each collection (so no module handle ever moves) and rewrites the values they hold.
// A `SourceTextModule` handle is its position plus one.
//
// The promises of LoadRequestedModules, Evaluate, the top-level capability and dynamic import
// are ordinary promises; the reactions that continue a graph (an asynchronous module finished,
// a dynamic import loaded or evaluated) are promise reactions of their own kinds, run as promise
// jobs by the host.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/result.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/control_abstraction_objects/promise_objects/promise_abstract_operations/promise_abstract_operations.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/source_nesting.h"
#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/compile_source.h"
#include "vemla-safe/vemla_vm/engine/bytecode/executable/executable.h"
#include "vemla-safe/vemla_vm/heap/gc_kinds.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/environment_records.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/module_environment.h"

namespace vemla::modules {

using source_nesting::Diagnostics;

struct ModuleRequestKind {};
// A requested module: its position in the store's request vector plus one.
using ModuleRequest = Handle<ModuleRequestKind>;

// [[Status]] of a cyclic module record, in its order.
#define VEMLA_MODULE_STATUSES(X) X(New) X(Unlinked) X(Linking) X(Linked) X(Evaluating) X(EvaluatingAsync) X(Evaluated)
enum class ModuleStatus : uint8_t {
#define VEMLA_MODULE_STATUS_ENUM(name) name,
  VEMLA_MODULE_STATUSES(VEMLA_MODULE_STATUS_ENUM)
#undef VEMLA_MODULE_STATUS_ENUM
};
const char* module_status_name(ModuleStatus s);

// The namespace-object marker of `import * as x` and the all marker of `export * as x from`:
// one value, the zero word, distinct from every string.
inline constexpr Value kNamespaceMarker = Value();
inline bool is_namespace_marker(Value v) { return v == kNamespaceMarker; }

struct ModuleRequestRecord {
  Value specifier;                                // an interned String
  std::vector<std::pair<Value, Value>> attributes;  // sorted by key, then value (bytes)
  uint64_t hash = 0;
};

struct ImportEntry {
  Value local_name;
  Value import_name;  // a name, or kNamespaceMarker
  ModuleRequest request;
};
struct LocalExportEntry {
  Value export_name;
  Value local_name;
};
struct IndirectExportEntry {
  Value export_name;
  Value import_name;  // a name, or kNamespaceMarker (the all marker)
  ModuleRequest request;
};
struct StarExportEntry {
  ModuleRequest request;
};

// A top-level lexical declaration; function declarations carry their compiled body.
struct ModuleLexicalDeclaration {
  std::string name;
  bool is_constant = false;
  std::optional<bytecode::TopLevelFunction> function;
};

inline constexpr uint32_t kAsyncEvaluationDone = UINT32_MAX;

struct SourceTextModuleRecord {
  // [[LoadedModules]]: request hash -> (request, module); requests compare by ModuleRequestsEqual.
  std::unordered_multimap<uint64_t, std::pair<ModuleRequest, SourceTextModule>> loaded_modules;
  std::vector<SourceTextModule> async_parent_modules;
  std::optional<uint32_t> dfs_index;
  std::optional<uint32_t> dfs_ancestor_index;
  SourceTextModule cycle_root;
  std::optional<uint32_t> async_evaluation_order;  // kAsyncEvaluationDone once done
  std::optional<uint32_t> pending_async_dependencies;
  std::optional<PromiseCapability> top_level_capability;
  std::optional<JsError> evaluation_error;
  std::vector<ModuleRequest> requested_modules;
  bool has_tla = false;
  ModuleStatus status = ModuleStatus::New;
  std::vector<std::string> var_names;
  std::vector<ModuleLexicalDeclaration> lex_declarations;
  bool default_binding = false;
  std::vector<ImportEntry> import_entries;
  std::vector<LocalExportEntry> local_export_entries;
  std::vector<IndirectExportEntry> indirect_export_entries;
  std::vector<StarExportEntry> star_export_entries;
  std::shared_ptr<void> host_defined;
  ModuleEnvironment environment;
  Value namespace_object;  // a Module object, or the zero word
  Realm realm;
  SourceCode source_code;
  bytecode::Executable ecmascript_code;  // none once the body has started
  // The body's executable while it is suspended at a top-level await (set when it first awaits).
  bytecode::Executable compiled_bytecode;
  Value import_meta;  // the import.meta object once made, else the zero word
  // The namespace's export names (sorted) and where each one's value lives.
  std::vector<Value> namespace_names;
  std::vector<module_environment::ExportTarget> namespace_targets;

  size_t byte_size() const;
};

// ResolveExport's answer.
struct ResolvedBinding {
  enum class Kind : uint8_t { Null, Ambiguous, Binding, Namespace };
  Kind kind = Kind::Null;
  SourceTextModule module;
  Value binding_name;  // Binding only
  bool is_resolved() const { return kind == Kind::Binding || kind == Kind::Namespace; }
};

// A graph loading state of LoadRequestedModules.
struct GraphLoadingState {
  std::vector<SourceTextModule> visited;
  PromiseCapability promise_capability;
  std::shared_ptr<void> host_defined;
  uint32_t pending_modules_count = 1;
  bool is_loading = true;
};

// The payload of a host load: a graph loading state's id, or, with this bit set, the index of a
// dynamic import's capability.
inline constexpr uint32_t kDynamicImportPayload = 0x80000000u;
inline bool is_dynamic_import_payload(uint32_t payload) { return (payload & kDynamicImportPayload) != 0; }

// The agent's module records, requests, settlements and loading states.
class ModuleStore final : public InterpreterRoots {
 public:
  explicit ModuleStore(Agent& agent);
  ~ModuleStore() override;

  SourceTextModule create_module(SourceTextModuleRecord record);
  SourceTextModuleRecord& get(SourceTextModule m);
  size_t module_count() const { return modules_.size(); }

  // Module request creation: the specifier and attribute texts interned, the pairs sorted, the
  // hash computed.
  ModuleRequest create_request(std::string_view specifier,
                               std::vector<std::pair<std::string, std::string>> attributes);
  const ModuleRequestRecord& request(ModuleRequest r) const;
  // ModuleRequestsEqual.
  bool requests_equal(ModuleRequest a, ModuleRequest b) const;

  uint32_t create_loading_state(GraphLoadingState state);
  GraphLoadingState& loading_state(uint32_t id);

  // A dynamic import's capability kept while the host loads its module: the payload handed to
  // the host, and the capability taken back (once) when the host answers.
  uint32_t keep_import_capability(PromiseCapability capability);
  PromiseCapability take_import_capability(uint32_t payload);

  // [[LoadedModules]] of a script or realm referrer (a module referrer keeps its own map).
  using LoadedModules = std::unordered_multimap<uint64_t, std::pair<ModuleRequest, SourceTextModule>>;
  LoadedModules& loaded_modules_of(ScriptOrModule referrer, Realm realm);

  void mark(WorkQueues& q) const override;
  void sweep(const CompactionLists& lists) override;
  // Source text modules are a collector kind of their own: every one is marked at each
  // collection (queued from mark), and what it holds is marked there too.
  uint64_t record_count(GcKind k) const override { return k == GcKind::SourceTextModule ? modules_.size() : 0; }
  void trace_record(GcKind, uint32_t, WorkQueues&) const override {}

 private:
  Agent& agent_;
  std::vector<SourceTextModuleRecord> modules_;
  std::vector<ModuleRequestRecord> requests_;
  std::vector<GraphLoadingState> loading_states_;
  std::vector<std::optional<PromiseCapability>> import_capabilities_;
  std::unordered_map<uint32_t, LoadedModules> script_loaded_;
  std::unordered_map<uint32_t, LoadedModules> realm_loaded_;
  uint64_t hash_key_[2];
};

// The agent's module store, made on first use (with the environment hooks it installs).
ModuleStore& module_store(Agent& agent);

// ParseModule: the module record, or the pipeline's (or the compiler's) diagnostics.
zw::Result<SourceTextModule, Diagnostics> parse_module(Agent& agent, String source, Realm realm,
                                                       std::shared_ptr<void> host_defined = nullptr);
zw::Result<SourceTextModule, Diagnostics> parse_module_text(Agent& agent, std::string text, Realm realm,
                                                            std::shared_ptr<void> host_defined = nullptr);

// GetImportedModule: the module loaded for `request` of `module`.
SourceTextModule get_imported_module(Agent& agent, SourceTextModule module, ModuleRequest request);

// GetExportedNames(exportStarSet) with an empty set.
JsResult<std::vector<Value>> get_exported_names(Agent& agent, SourceTextModule module);
// ResolveExport(exportName) with an empty resolve set.
JsResult<ResolvedBinding> resolve_export(Agent& agent, SourceTextModule module, Value export_name);
// GetModuleNamespace: the module's namespace object, made once.
JsResult<Value> get_module_namespace(Agent& agent, SourceTextModule module);

// InitializeEnvironment; a failure after the environment was stored leaves it for a retry to
// replace.
JsResult<void> initialize_environment(Agent& agent, GcScope& gc, SourceTextModule module);
// ExecuteModule: bind environment, then the body once. With a capability the body's completion
// settles it (the async-module path).
JsResult<void> execute_module(Agent& agent, GcScope& gc, SourceTextModule module,
                              std::optional<PromiseCapability> capability = std::nullopt);

// A name as the interned String value the entries hold.
Value intern_name(Agent& agent, std::string_view text);

}  // namespace vemla::modules
