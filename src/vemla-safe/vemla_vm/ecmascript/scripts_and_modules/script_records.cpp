// The agent's source-code and script records.

#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/script_records.h"

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/function_objects/dynamic_function.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/global_object/eval.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/dynamic_import.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/module_evaluation.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm.h"
#include "vemla-safe/vemla_vm/heap/gc_trace.h"

namespace vemla::scripts {

// Stores an agent's source texts and parsed scripts in two vectors and hands out handles that are
// positions plus one, so 0 names no record. Each creation charges the record's size to the agent's
// heap. script_records builds the instance on first use and registers its executable store; mark
// and sweep then carry the records' handles through collections.
size_t ScriptRecord::byte_size() const {
  size_t n = sizeof(ScriptRecord);
  for (const auto& s : lexically_declared_names) n += sizeof(s) + s.size();
  for (const auto& s : var_declared_names) n += sizeof(s) + s.size();
  // Repeats count again: `var v, v, w` adds three string objects plus 3 bytes here.
  for (const auto& s : var_names) n += sizeof(s) + s.size();
  for (const auto& f : function_declarations) n += sizeof(f) + f.name.size();
  for (const auto& l : lexical_declarations) n += sizeof(l) + l.name.size();
  return n;
}

ScriptRecords::ScriptRecords(Agent& agent) : agent_(agent) {}
ScriptRecords::~ScriptRecords() = default;

SourceCode ScriptRecords::create_source_code(std::string text) {
  VEMLA_CHECK(sources_.size() < UINT32_MAX - 1, "source code records overflowed");
  Heap& heap = agent_.heap();
  SourceCodeRecord r{std::move(text)};
  // Measured before the move below, which would leave r without its text.
  heap.charge(r.byte_size());
  heap.grow([&] { sources_.push_back(std::move(r)); });
  // The size after the append is the handle: the first text sits at index 0 and gets id 1.
  return SourceCode::from_id(static_cast<uint32_t>(sources_.size()));
}

const SourceCodeRecord& ScriptRecords::source_code(SourceCode s) const {
  VEMLA_CHECK(s.id() != 0 && s.id() <= sources_.size(), "Invalid SourceCode reference");
  return sources_[s.id() - 1];
}

// Removing an older record would shift the later ones and make their handles name the wrong text.
// The discarded id is given out again by the next create_source_code.
void ScriptRecords::discard_last_source_code(SourceCode s) {
  VEMLA_CHECK(s.id() != 0 && s.id() == sources_.size(), "only the newest SourceCode can be discarded");
  agent_.heap().uncharge(sources_.back().byte_size());
  sources_.pop_back();
}

Script ScriptRecords::create_script(ScriptRecord record) {
  VEMLA_CHECK(scripts_.size() < UINT32_MAX - 1, "script records overflowed");
  Heap& heap = agent_.heap();
  heap.charge(record.byte_size());
  heap.grow([&] { scripts_.push_back(std::move(record)); });
  return Script::from_id(static_cast<uint32_t>(scripts_.size()));
}

// The reference points into a vector, so a later create_script may invalidate it; keep the handle
// and look the record up again.
ScriptRecord& ScriptRecords::script(Script s) {
  VEMLA_CHECK(s.id() != 0 && s.id() <= scripts_.size(), "Invalid Script reference");
  return scripts_[s.id() - 1];
}

void ScriptRecords::mark(WorkQueues& q) const {
  if (modules) modules->mark(q);
  eval_cache.mark(q);
  dynamic_function_cache.mark(q);
  for (const ScriptRecord& s : scripts_) {
    mark_handle(GcKind::Realm, s.realm.id(), q);
    // A script not yet evaluated keeps its body and its declarations' bodies.
    mark_handle(GcKind::Executable, s.executable.id(), q);
    // These bodies are reachable from the record before any function object for them exists.
    for (const bytecode::TopLevelFunction& f : s.function_declarations)
      mark_handle(GcKind::Executable, f.summary.executable.id(), q);
  }
}

void ScriptRecords::sweep(const CompactionLists& lists) {
  if (modules) modules->sweep(lists);
  eval_cache.sweep(lists);
  dynamic_function_cache.sweep(lists);
  // Only realm ids are rewritten; the executable handles marked above stay as they are.
  for (ScriptRecord& s : scripts_) {
    uint32_t id = s.realm.id();
    sweep_handle(GcKind::Realm, id, lists);
    s.realm = Realm::from_id(id);
  }
}

ScriptRecords& script_records(Agent& agent) {
  // The casts below rely on this slot holding nothing but a ScriptRecords.
  auto& slot = agent.environments().script_roots;
  if (!slot) {
    agent.heap().grow([&] { slot = std::make_unique<ScriptRecords>(agent); });
    // The agent's store drops the executables nothing traces any more.
    static_cast<ScriptRecords&>(*slot).store().set_collectable(true);
    bytecode::Vm::register_store(agent, static_cast<ScriptRecords&>(*slot).store());
    global_object::install_eval();
    function_objects::install_dynamic_functions();
    modules::install_dynamic_import();
    modules::install_module_evaluation();
  }
  return static_cast<ScriptRecords&>(*slot);
}

}  // namespace vemla::scripts
