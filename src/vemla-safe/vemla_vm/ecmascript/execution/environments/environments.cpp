// The environment record store: makers, and the collector's marking and compaction of every
// record kind. Compaction rewrites every handle and every heap-string key, then rebuilds each
// binding map's index (fresh seeds, empty filter) and every keyed set or map of names, because
// names hash by their key and a moved heap string changes its key.

#include <algorithm>

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/environment_records.h"
#include "vemla-safe/vemla_vm/heap/gc_trace.h"

namespace vemla {

// Gives the collector's kind for an environment handle, so that one tagged handle can be marked or
// shifted in the right vector. The two collector helpers below test the handle before they ask.
GcKind gc_kind_of(EnvironmentKind k) {
  switch (k) {
    case EnvironmentKind::Declarative: return GcKind::DeclarativeEnvironment;
    case EnvironmentKind::Function: return GcKind::FunctionEnvironment;
    case EnvironmentKind::Global: return GcKind::GlobalEnvironment;
    case EnvironmentKind::Module: return GcKind::ModuleEnvironment;
    case EnvironmentKind::Object: return GcKind::ObjectEnvironment;
    // The empty kind leaves the switch and yields Count, which names no record vector here, so
    // callers must rule out an empty handle first.
    case EnvironmentKind::None: break;
  }
  return GcKind::Count;
}

void Environments::invalid_handle(const char* kind) {
  // The texts name the kind whose vector the handle missed.
  static const char* const kTexts[] = {
      "DeclarativeEnvironment did not match to any vector index", "FunctionEnvironment did not match to any vector index",
      "GlobalEnvironment did not match to any vector index",      "ObjectEnvironment did not match to any vector index",
      "ModuleEnvironment did not match to any vector index",      "PrivateEnvironment did not match to any vector index"};
  for (const char* t : kTexts) {
    // The kind is matched as a prefix: "FunctionEnvironment" skips the first text and stops at the
    // second. An empty kind would match the first text, and a kind outside the table falls through
    // to the general message.
    if (std::string_view(t).starts_with(kind)) engine_fault(t);
  }
  engine_fault("Invalid environment handle");
}

void Environments::no_object_operations() { engine_fault("object environment without the object layer's operations"); }

template <typename V>
uint32_t Environments::push(V& v, typename V::value_type record, uint64_t bytes) {
  // The handle of a new record is the vector's new length, which must fit a handle.
  if (v.size() >= UINT32_MAX - 1) engine_fault("environment record vector beyond the 32-bit handle range");
  heap_.grow([&] { v.push_back(std::move(record)); });
  // Adds to a running sum that the sweep sets back to zero, so it measures records made since the
  // last collection and not the live total.
  bytes_ += bytes;
  return static_cast<uint32_t>(v.size());
}

DeclarativeEnvironment Environments::new_declarative_environment(Environment outer) {
  // Made in place (blocks and bodies with their own bindings make one per entry).
  if (declarative.size() >= UINT32_MAX - 1) engine_fault("environment record vector beyond the 32-bit handle range");
  heap_.grow([&] { declarative.emplace_back().outer = outer; });
  bytes_ += kDeclarativeEnvironmentBytes;
  return DeclarativeEnvironment::from_id(static_cast<uint32_t>(declarative.size()));
}

FunctionEnvironment Environments::push_function_environment(FunctionEnvironmentRecord record, Environment outer) {
  // Both records made in place: one is made per call of most functions.
  if (declarative.size() >= UINT32_MAX - 1 || function.size() >= UINT32_MAX - 1) {
    engine_fault("environment record vector beyond the 32-bit handle range");
  }
  heap_.grow([&] {
    declarative.emplace_back().outer = outer;
    // Read after the emplace, so the length is already the new record's handle. It overwrites
    // whatever declarative handle the caller's record carried. The outer environment is kept in
    // the declarative half alone.
    record.declarative = DeclarativeEnvironment::from_id(static_cast<uint32_t>(declarative.size()));
    function.push_back(record);
  });
  bytes_ += kFunctionEnvironmentBytes;
  return FunctionEnvironment::from_id(static_cast<uint32_t>(function.size()));
}

ModuleEnvironment Environments::new_module_environment(Environment outer) {
  DeclarativeEnvironmentRecord d;
  d.outer = outer;
  ModuleEnvironmentRecord m;
  // The declarative half is pushed with a charge of zero because the single module charge on the
  // next line is the only one made for the pair.
  m.declarative = DeclarativeEnvironment::from_id(push(declarative, std::move(d), 0));
  return ModuleEnvironment::from_id(push(module, std::move(m), kModuleEnvironmentBytes));
}

ObjectEnvironment Environments::new_object_environment(Value binding_object, bool is_with_environment, Environment outer) {
  ObjectEnvironmentRecord r{outer, binding_object, is_with_environment};
  // Adds nothing to the byte count. The global maker, which calls this for its object part, adds a
  // separate charge for its parts.
  return ObjectEnvironment::from_id(push(object, std::move(r), 0));
}

GlobalEnvironment Environments::new_global_environment(Value global_object, Value this_value) {
  // The object record over the global object and an empty declarative record, neither with an
  // outer environment; the global record's own outer is none.
  ObjectEnvironment o = new_object_environment(global_object, false, Environment());
  DeclarativeEnvironment d = DeclarativeEnvironment::from_id(push(declarative, DeclarativeEnvironmentRecord{}, 0));
  bytes_ += kGlobalEnvironmentPartsBytes;
  GlobalEnvironmentRecord g;
  g.global_this = this_value;
  g.object_record = o;
  g.declarative_record = d;
  // The global record goes last because it stores the handles of the two parts, which exist only
  // once those are pushed.
  return GlobalEnvironment::from_id(push(global, std::move(g), kGlobalEnvironmentBytes));
}

PrivateEnvironment Environments::push_private_environment(PrivateEnvironmentRecord record) {
  return PrivateEnvironment::from_id(push(private_, std::move(record), kPrivateEnvironmentBytes));
}

// --- Collection ---------------------------------------------------------------------------------

namespace {

void mark_env(Environment e, WorkQueues& q) {
  if (e) mark_handle(gc_kind_of(e.kind()), e.id(), q);
}
// Rewrites the id inside the tagged handle and leaves its kind as it was, since compaction moves a
// record within its own vector only.
void sweep_env(Environment& e, const CompactionLists& lists) {
  if (e) sweep_handle(gc_kind_of(e.kind()), e.id_mut(), lists);
}
template <typename H>
void sweep_typed(H& h, GcKind k, const CompactionLists& lists) {
  uint32_t id = h.id();
  sweep_handle(k, id, lists);
  h = H::from_id(id);
}
// A heap-string key holds the string's handle less one in its upper 32 bits, so 4 << 32 stands for
// handle 5. Other keys refer to no heap string and need no mark.
void mark_name_key(uint64_t key, WorkQueues& q) {
  if (binding_key_is_heap_string(key)) q.push(GcKind::String, static_cast<uint32_t>(key >> 32) + 1);
}
// The inverse of the decoding above, with a shift in between. If the lists move handle 5 to 3, key
// 4 << 32 becomes 2 << 32. Keys that are not heap strings come back unchanged, so callers can pass
// every key through.
uint64_t sweep_name_key(uint64_t key, const CompactionLists& lists) {
  if (!binding_key_is_heap_string(key)) return key;
  uint32_t id = lists[GcKind::String].shift_index(static_cast<uint32_t>(key >> 32) + 1);
  return uint64_t{id - 1} << 32;
}
void sweep_value(Value& v, const CompactionLists& lists) {
  if (v.is_some()) sweep_values(v, lists);
}

// Closes up `v` over its dead records (marks of kind k), rewriting survivors with `f`.
template <typename V, typename F>
void compact(V& v, const HeapBits& bits, GcKind k, F&& f) {
  size_t w = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    if (!bits.is_marked(k, static_cast<uint32_t>(i + 1))) continue;
    // Runs on survivors only and exactly once each. A dead record's handles may name things that
    // are gone, and a second pass would shift an already shifted handle.
    f(v[i]);
    // The test avoids moving a record onto itself, which could leave its containers emptied while
    // nothing has died below it.
    if (i != w) v[w] = std::move(v[i]);
    ++w;
  }
  v.erase(v.begin() + static_cast<ptrdiff_t>(w), v.end());
}

}  // namespace

uint64_t Environments::length(GcKind k) const {
  switch (k) {
    case GcKind::DeclarativeEnvironment: return declarative.size();
    case GcKind::FunctionEnvironment: return function.size();
    case GcKind::GlobalEnvironment: return global.size();
    case GcKind::ObjectEnvironment: return object.size();
    case GcKind::ModuleEnvironment: return module.size();
    case GcKind::PrivateEnvironment: return private_.size();
    default: {
      // Kinds stored elsewhere are counted by the optional root providers. A missing provider
      // counts as zero, and the larger count wins, so either one may hold the kind.
      uint64_t n = interpreter_roots ? interpreter_roots->record_count(k) : 0;
      if (script_roots) n = std::max(n, script_roots->record_count(k));
      return n;
    }
  }
}

// Pushes everything record i refers to onto the queues. Here i is an index from zero, one less
// than the record's handle.
void Environments::trace(GcKind k, uint32_t i, WorkQueues& q) const {
  switch (k) {
    case GcKind::DeclarativeEnvironment: {
      const DeclarativeEnvironmentRecord& r = declarative[i];
      mark_env(r.outer, q);
      // A name's heap string may be referenced by nothing but its key. Unmarked, it would be
      // collected and the key would come to denote some other string.
      for (uint64_t key : r.bindings.keys()) mark_name_key(key, q);
      for (const Binding& b : r.bindings.bindings()) {
        if (b.value.is_some()) mark_values(b.value, q);
      }
      return;
    }
    case GcKind::FunctionEnvironment: {
      const FunctionEnvironmentRecord& r = function[i];
      if (r.this_value.is_some()) mark_values(r.this_value, q);
      if (r.new_target_or_home_object.is_some()) mark_values(r.new_target_or_home_object, q);
      if (r.function_object.is_some()) mark_values(r.function_object, q);
      mark_env(r.saved_variable_environment, q);
      // The function record has no outer handle of its own to trace. The chain outward is reached
      // through this declarative record when its turn comes.
      mark_handle(GcKind::DeclarativeEnvironment, r.declarative.id(), q);
      return;
    }
    case GcKind::GlobalEnvironment: {
      const GlobalEnvironmentRecord& r = global[i];
      if (r.global_this.is_some()) mark_values(r.global_this, q);
      for (uint64_t key : r.var_names) mark_name_key(key, q);
      mark_handle(GcKind::ObjectEnvironment, r.object_record.id(), q);
      mark_handle(GcKind::DeclarativeEnvironment, r.declarative_record.id(), q);
      return;
    }
    case GcKind::ObjectEnvironment: {
      const ObjectEnvironmentRecord& r = object[i];
      mark_env(r.outer, q);
      if (r.binding_object.is_some()) mark_values(r.binding_object, q);
      return;
    }
    case GcKind::ModuleEnvironment: {
      // The target modules are held by the module graph, which the module layer marks.
      const ModuleEnvironmentRecord& r = module[i];
      mark_handle(GcKind::DeclarativeEnvironment, r.declarative.id(), q);
      // Both names are marked, but they are held in different forms: the local one is a packed
      // key, the target's a plain value.
      for (const auto& [local, target] : r.indirect_bindings) {
        mark_name_key(local, q);
        mark_values(target.binding_name, q);
      }
      return;
    }
    case GcKind::PrivateEnvironment: {
      const PrivateEnvironmentRecord& r = private_[i];
      mark_handle(GcKind::PrivateEnvironment, r.outer.id(), q);
      for (const auto& [description, id] : r.names) mark_name_key(description, q);
      for (const PrivateField& f : r.private_elements) {
        if (f.first.is_some()) mark_values(f.first, q);
        if (f.second.is_some()) mark_values(f.second, q);
      }
      return;
    }
    default:
      // The interpreter's provider is asked first, and the script's only for an index the first
      // does not cover. An index beyond both reaches the fault below.
      if (interpreter_roots && interpreter_roots->record_count(k) > i) return interpreter_roots->trace_record(k, i, q);
      if (script_roots && script_roots->record_count(k) > i) return script_roots->trace_record(k, i, q);
      engine_fault("environment store asked to trace a kind it does not hold");
  }
}

// Seeds the queues with what is alive by itself. Records reached from here are followed later
// through trace.
void Environments::mark_roots(WorkQueues& q) const {
  // The global symbol registry: its keys and symbols live as long as the agent.
  registry_.for_each([&](Value key, Symbol symbol) {
    mark_values(key, q);
    mark_handle(GcKind::Symbol, symbol.id(), q);
  });
  // Every execution context, its realm among its handles.
  for (const ExecutionContext& c : contexts_) {
    mark_handle(GcKind::Realm, c.realm.id(), q);
    if (c.function.is_some()) mark_values(c.function, q);
    // A context may have no code state, and then only its realm and function are roots.
    if (c.ecmascript_code) {
      mark_env(c.ecmascript_code->lexical_environment, q);
      mark_env(c.ecmascript_code->variable_environment, q);
      mark_handle(GcKind::PrivateEnvironment, c.ecmascript_code->private_environment.id(), q);
    }
  }
  if (interpreter_roots) interpreter_roots->mark(q);
  if (script_roots) script_roots->mark(q);
}

// Needs finished marking, and lists that agree with the marks in bits. The order of the record
// kinds doesn't matter, because each handle is shifted from the lists alone and no other record is
// looked up on the way.
void Environments::sweep(const HeapBits& bits, const CompactionLists& lists) {
  compact(declarative, bits, GcKind::DeclarativeEnvironment, [&](DeclarativeEnvironmentRecord& r) {
    sweep_env(r.outer, lists);
    // Keys change in place here, so the map's index is stale until the rebuild at the end of this
    // callback. No name may be looked up in between.
    for (uint64_t& key : r.bindings.keys()) key = sweep_name_key(key, lists);
    for (Binding& b : r.bindings.bindings()) sweep_value(b.value, lists);
    // Keys moved with their strings: the index is rebuilt with fresh seeds and an empty filter.
    r.bindings.keys_moved();
  });
  compact(function, bits, GcKind::FunctionEnvironment, [&](FunctionEnvironmentRecord& r) {
    sweep_value(r.this_value, lists);
    sweep_value(r.new_target_or_home_object, lists);
    sweep_value(r.function_object, lists);
    sweep_env(r.saved_variable_environment, lists);
    sweep_typed(r.declarative, GcKind::DeclarativeEnvironment, lists);
  });
  compact(global, bits, GcKind::GlobalEnvironment, [&](GlobalEnvironmentRecord& r) {
    sweep_value(r.global_this, lists);
    // Set elements can't be altered in place, so a second set is filled and swapped in. Distinct
    // live strings keep distinct handles, so no two names merge.
    std::unordered_set<uint64_t> names;
    names.reserve(r.var_names.size());
    for (uint64_t key : r.var_names) names.insert(sweep_name_key(key, lists));
    r.var_names.swap(names);
    sweep_typed(r.object_record, GcKind::ObjectEnvironment, lists);
    sweep_typed(r.declarative_record, GcKind::DeclarativeEnvironment, lists);
  });
  compact(object, bits, GcKind::ObjectEnvironment, [&](ObjectEnvironmentRecord& r) {
    sweep_env(r.outer, lists);
    sweep_value(r.binding_object, lists);
  });
  compact(module, bits, GcKind::ModuleEnvironment, [&](ModuleEnvironmentRecord& r) {
    sweep_typed(r.declarative, GcKind::DeclarativeEnvironment, lists);
    std::unordered_map<uint64_t, IndirectBinding> bindings;
    bindings.reserve(r.indirect_bindings.size());
    for (auto& [local, target] : r.indirect_bindings) {
      // Works on a copy, since the entry must be inserted into a new map under its shifted key
      // anyway. The module handle is shifted here even though trace does not mark it.
      IndirectBinding t = target;
      sweep_value(t.binding_name, lists);
      sweep_typed(t.module, GcKind::SourceTextModule, lists);
      bindings.emplace(sweep_name_key(local, lists), t);
    }
    r.indirect_bindings.swap(bindings);
  });
  compact(private_, bits, GcKind::PrivateEnvironment, [&](PrivateEnvironmentRecord& r) {
    if (r.outer) sweep_typed(r.outer, GcKind::PrivateEnvironment, lists);
    std::unordered_map<uint64_t, uint32_t> names;
    names.reserve(r.names.size());
    // Only the description key is shifted. The id beside it is a plain number, not a heap handle,
    // and is carried over as it is.
    for (auto& [description, id] : r.names) names.emplace(sweep_name_key(description, lists), id);
    r.names.swap(names);
    for (PrivateField& f : r.private_elements) {
      sweep_value(f.first, lists);
      sweep_value(f.second, lists);
    }
  });
  // Contexts are roots, so none are dropped. Their handles are rewritten where they stand, under
  // the same conditions that guarded them in marking.
  for (ExecutionContext& c : contexts_) {
    sweep_value(c.function, lists);
    if (c.ecmascript_code) {
      sweep_env(c.ecmascript_code->lexical_environment, lists);
      sweep_env(c.ecmascript_code->variable_environment, lists);
      if (c.ecmascript_code->private_environment) {
        sweep_typed(c.ecmascript_code->private_environment, GcKind::PrivateEnvironment, lists);
      }
    }
    sweep_typed(c.realm, GcKind::Realm, lists);
  }
  // The callback gets its key and symbol by value, so shifting them changes nothing in the
  // registry. The returned pair carries the new handles back.
  registry_.rewrite([&](Value key, Symbol symbol) {
    sweep_value(key, lists);
    sweep_typed(symbol, GcKind::Symbol, lists);
    return std::pair<Value, Symbol>(key, symbol);
  });
  // The providers get the lists but not the marks.
  if (interpreter_roots) interpreter_roots->sweep(lists);
  if (script_roots) script_roots->sweep(lists);
  bytes_ = 0;
}

}  // namespace vemla
