#pragma once
// The environment records of one agent, one vector per record kind (declarative, function,
// global, object, module, private), named by the handles of environment.h. Records are appended
// and never removed one by one: only a collection drops and compacts them. The store is the heap's
// external record store, so the collector marks, compacts and renumbers these records (and the
// execution contexts, which are the agent's roots) like the heap's own.

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/execution/environments/binding_map.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/environment.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/object_operations.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/execution_context.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/symbol_registry.h"
#include "vemla-safe/vemla_vm/heap/heap.h"

namespace vemla {

struct DeclarativeEnvironmentRecord {
  BindingMap bindings;
  Environment outer;  // [[OuterEnv]]; none ends the chain
};

// [[ThisBindingStatus]].
enum class ThisBindingStatus : uint8_t { Lexical = 0, Initialized = 1, Uninitialized = 2 };

struct FunctionEnvironmentRecord {
  Value this_value;                        // [[ThisValue]]; the zero word while not bound
  Value new_target_or_home_object;         // [[NewTarget]] (zero word: undefined), or the home object
  Value function_object;                   // [[FunctionObject]]
  Environment saved_variable_environment;  // class static elements only
  DeclarativeEnvironment declarative;      // the bindings and [[OuterEnv]]
  ThisBindingStatus this_binding_status = ThisBindingStatus::Uninitialized;
  bool has_home_object = false;            // the second field is the home object
};

struct ObjectEnvironmentRecord {
  Environment outer;
  Value binding_object;  // [[BindingObject]]
  bool is_with_environment = false;
};

struct GlobalEnvironmentRecord {
  Value global_this;                       // [[GlobalThisValue]]
  std::unordered_set<uint64_t> var_names;  // [[VarNames]], as binding keys
  ObjectEnvironment object_record;
  DeclarativeEnvironment declarative_record;
};

// An import binding: the name of the binding in the target module's environment.
struct IndirectBinding {
  Value binding_name;
  SourceTextModule module;
};

struct ModuleEnvironmentRecord {
  std::unordered_map<uint64_t, IndirectBinding> indirect_bindings;  // local name key -> target
  DeclarativeEnvironment declarative;
};

// X(Name, value): the kinds of a class's private element.
#define VEMLA_PRIVATE_FIELD_KINDS(X) X(Field, 0) X(Method, 1) X(Getter, 2) X(GetterSetter, 3) X(Setter, 4)
enum class PrivateFieldKind : uint32_t {
#define VEMLA_PRIVATE_FIELD_KIND_ENUM(name, value) name = value,
  VEMLA_PRIVATE_FIELD_KINDS(VEMLA_PRIVATE_FIELD_KIND_ENUM)
#undef VEMLA_PRIVATE_FIELD_KIND_ENUM
};

struct PrivateField {
  PrivateFieldKind kind = PrivateFieldKind::Field;
  uint32_t private_name = 0;
  Value first;   // the method, the getter, or (Setter) the setter
  Value second;  // the setter of a getter-setter pair
};

struct PrivateEnvironmentRecord {
  std::vector<PrivateField> private_elements;
  std::unordered_map<uint64_t, uint32_t> names;  // description key -> private name id
  PrivateEnvironment outer;
  uint32_t first_id = 0;
  uint32_t remaining = 0;
  uint32_t method_count = 0;
  uint32_t field_count = 0;
};

// Heap bytes each maker counts toward the collection schedule.
inline constexpr uint64_t kDeclarativeEnvironmentBytes = 56;
inline constexpr uint64_t kFunctionEnvironmentBytes = 96;  // with its declarative record
inline constexpr uint64_t kModuleEnvironmentBytes = 112;   // with its declarative record
inline constexpr uint64_t kGlobalEnvironmentPartsBytes = 76;
inline constexpr uint64_t kGlobalEnvironmentBytes = 64;
inline constexpr uint64_t kPrivateEnvironmentBytes = 96;

class Agent;

// What the environment records need of the object and function layers, installed by them.
struct EnvironmentHooks {
  // A home object's [[GetPrototypeOf]] (home objects are ordinary: it always finishes): an object
  // or null.
  Value (*home_object_prototype_of)(Agent& agent, Value home_object) = nullptr;
  // A function object's [[HomeObject]] (the zero word for none).
  Value (*function_home_object)(Agent& agent, Value function) = nullptr;
};

// Roots the interpreter keeps outside the execution contexts (its running and parked Vm
// records): the collector marks them with the contexts and rewrites them after compaction.
class InterpreterRoots {
 public:
  virtual ~InterpreterRoots() = default;
  virtual void mark(WorkQueues& q) const = 0;
  virtual void sweep(const CompactionLists& lists) = 0;
  // Records of a kind these roots keep (executables): their count, and the tracing of one.
  virtual uint64_t record_count(GcKind) const { return 0; }
  virtual void trace_record(GcKind, uint32_t, WorkQueues&) const {}
};

class Environments final : public ExternalRecords {
 public:
  // `contexts` and `registry` are the agent's other roots, which the collector reaches through
  // this store (the agent's one external record store).
  Environments(Heap& heap, std::vector<ExecutionContext>& contexts, GlobalSymbolRegistry& registry)
      : heap_(heap), contexts_(contexts), registry_(registry) {}

  std::vector<DeclarativeEnvironmentRecord> declarative;
  std::vector<FunctionEnvironmentRecord> function;
  std::vector<GlobalEnvironmentRecord> global;
  std::vector<ObjectEnvironmentRecord> object;
  std::vector<ModuleEnvironmentRecord> module;
  std::vector<PrivateEnvironmentRecord> private_;

  // The module environment of a source text module (none while it has none); the module layer
  // installs it. Without it every module answers none.
  std::function<ModuleEnvironment(SourceTextModule)> module_environment_of;
  EnvironmentHooks hooks;
  // The interpreter's roots (made by the interpreter on its first run; none before).
  std::unique_ptr<InterpreterRoots> interpreter_roots;
  // The script layer's records (scripts and their realms), traced the same way; none before.
  std::unique_ptr<InterpreterRoots> script_roots;
  // The object layer's operations for object and global records (not owned).
  EnvironmentObjectOperations* object_operations = nullptr;
  EnvironmentObjectOperations& objects() {
    if (!object_operations) no_object_operations();
    return *object_operations;
  }

  // Record access; a handle outside its vector is a broken engine invariant.
  DeclarativeEnvironmentRecord& get(DeclarativeEnvironment h) { return at(declarative, h.id(), "DeclarativeEnvironment"); }
  FunctionEnvironmentRecord& get(FunctionEnvironment h) { return at(function, h.id(), "FunctionEnvironment"); }
  GlobalEnvironmentRecord& get(GlobalEnvironment h) { return at(global, h.id(), "GlobalEnvironment"); }
  ObjectEnvironmentRecord& get(ObjectEnvironment h) { return at(object, h.id(), "ObjectEnvironment"); }
  ModuleEnvironmentRecord& get(ModuleEnvironment h) { return at(module, h.id(), "ModuleEnvironment"); }
  PrivateEnvironmentRecord& get(PrivateEnvironment h) { return at(private_, h.id(), "PrivateEnvironment"); }

  // Makers: append a record and count its bytes.
  DeclarativeEnvironment new_declarative_environment(Environment outer);
  FunctionEnvironment push_function_environment(FunctionEnvironmentRecord record, Environment outer);
  ModuleEnvironment new_module_environment(Environment outer);
  ObjectEnvironment new_object_environment(Value binding_object, bool is_with_environment, Environment outer);
  GlobalEnvironment new_global_environment(Value global_object, Value this_value);
  PrivateEnvironment push_private_environment(PrivateEnvironmentRecord record);

  // Bytes the makers counted since the last collection (part of the collection schedule).
  uint64_t bytes_since_collection() const { return bytes_; }

  // The collector's view (ExternalRecords).
  uint64_t length(GcKind k) const override;
  void trace(GcKind k, uint32_t index, WorkQueues& q) const override;
  void mark_roots(WorkQueues& q) const override;
  void sweep(const HeapBits& bits, const CompactionLists& lists) override;

 private:
  template <typename V>
  typename V::value_type& at(V& v, uint32_t id, const char* kind) {
    // (The id compared as an address: no record count divided out of the vector's pointers,
    // whose records are no power of two in size.)
    using R = typename V::value_type;
    if (__builtin_expect(id == 0 || reinterpret_cast<uintptr_t>(v.data()) + uint64_t{id} * sizeof(R) >
                                        reinterpret_cast<uintptr_t>(v.data() + v.size()),
                         0)) {
      invalid_handle(kind);
    }
    return v.data()[id - 1];
  }
  [[noreturn]] static void invalid_handle(const char* kind);
  [[noreturn]] static void no_object_operations();
  template <typename V>
  uint32_t push(V& v, typename V::value_type record, uint64_t bytes);

  Heap& heap_;
  std::vector<ExecutionContext>& contexts_;
  GlobalSymbolRegistry& registry_;
  uint64_t bytes_ = 0;
};

// The collector's kind of an environment kind.
GcKind gc_kind_of(EnvironmentKind k);

}  // namespace vemla
