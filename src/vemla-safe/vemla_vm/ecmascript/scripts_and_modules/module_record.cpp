// The module store, module requests, ParseModule and the module-local operations of source text
// module records.

#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/module_record.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <unordered_map>

#include "vemla-safe/jyr/jyr_allocator/allocator.h"
#include "vemla-safe/jyr/jyr_ast/query.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/module_environment.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/script.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/script_records.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/source_code.h"
#include "vemla-safe/vemla_vm/ecmascript/syntax_directed_operations/declaration_walks.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/realm_intrinsics.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/suspension/async_function_body.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm.h"
#include "vemla-safe/vemla_vm/heap/gc_trace.h"
#include "vemla-safe/vemla_vm/heap/kind_records_create.h"
#include "vemla-safe/wtf8/wtf8.h"

namespace vemla::modules {

namespace ast = jyr_ast;
namespace st = jyr_ast::stmt;
using jyr_semantic::AstKind;

// Gives the enumerator's own spelling as a static string, so the result may be kept without
// copying. The text after the switch answers a value outside the enumeration, such as one cast
// from a bad integer.
const char* module_status_name(ModuleStatus s) {
  switch (s) {
#define VEMLA_MODULE_STATUS_NAME(name) \
  case ModuleStatus::name:             \
    return #name;
    // The list macro applies the name macro to each of its entries, so an entry spelled New
    // becomes a case for ModuleStatus::New that returns "New". A status added to the list is named
    // here with no further edit.
    VEMLA_MODULE_STATUSES(VEMLA_MODULE_STATUS_NAME)
#undef VEMLA_MODULE_STATUS_NAME
  }
  return "unknown module status";
}

// An estimate for the heap's accounting. It counts elements, not vector capacity, and is taken
// once, by create_module. What the record gains later, such as its loaded modules and namespace
// lists, is still empty then and is not counted.
size_t SourceTextModuleRecord::byte_size() const {
  size_t n = sizeof(SourceTextModuleRecord);
  for (const auto& s : var_names) n += sizeof(s) + s.size();
  for (const auto& l : lex_declarations) n += sizeof(l) + l.name.size();
  n += import_entries.size() * sizeof(ImportEntry) + local_export_entries.size() * sizeof(LocalExportEntry) +
       indirect_export_entries.size() * sizeof(IndirectExportEntry) +
       star_export_entries.size() * sizeof(StarExportEntry) + requested_modules.size() * sizeof(ModuleRequest);
  return n;
}

// Names throughout this file go through here so that they can be compared as words with ==. A
// Value made from text in another way must not be mixed into the entry lists, or lookups by ==
// could miss it.
Value intern_name(Agent& agent, std::string_view text) { return String::from_str_interned(agent.heap(), text).value(); }

// --- The store --------------------------------------------------------------------------------

ModuleStore::ModuleStore(Agent& agent) : agent_(agent) {
  // The request hash is keyed once per store with random words.
  std::random_device random;
  // Two 32-bit draws make one 64-bit word. The first is widened before the shift, since shifting a
  // 32-bit value by 32 is undefined. The hashes depend on these words, so they have meaning only
  // within one store.
  hash_key_[0] = (uint64_t{random()} << 32) ^ random();
  hash_key_[1] = (uint64_t{random()} << 32) ^ random() ^ 0x9e3779b97f4a7c15ull;
}
ModuleStore::~ModuleStore() = default;

// Adds the record at the end and answers its handle. Handles count from 1: the first module sits
// at index 0 and has id 1, which leaves id 0 for "no module". Records are not removed, so a handle
// keeps its place for the life of the store.
SourceTextModule ModuleStore::create_module(SourceTextModuleRecord record) {
  // Keeps every id, which is the index plus 1, within 32 bits.
  if (modules_.size() >= UINT32_MAX - 1) engine_fault("source text module records overflowed");
  Heap& heap = agent_.heap();
  // The size has to be read before the move below, which would leave the record's vectors empty.
  heap.charge(record.byte_size());
  heap.grow([&] { modules_.push_back(std::move(record)); });
  return SourceTextModule::from_index(modules_.size() - 1);
}

// Turns the handle's id, counted from 1, into an index. The null handle and an id past the end
// stop the engine instead of reading outside the records.
SourceTextModuleRecord& ModuleStore::get(SourceTextModule m) {
  if (m.id() == 0 || m.id() > modules_.size()) engine_fault("Invalid SourceTextModule reference");
  return modules_[m.id() - 1];
}

namespace {

// A keyed 64-bit hash over bytes (one multiply-fold per byte run of 8).
struct KeyedHash {
  // Starts from the first key word and takes in each byte; the second key word enters only in
  // finish. The result merely selects candidates: requests_equal decides, so a collision costs
  // time but does not give a wrong module.
  uint64_t state;
  uint64_t key;
  void bytes(std::string_view b) {
    for (unsigned char c : b) {
      // A multiply carries differences only towards the high bits. The shift on the next line
      // brings them back down, so later bytes mix with all of the state.
      state = (state ^ c) * 0x100000001b3ull;
      state ^= state >> 29;
    }
  }
  // Marks where one text ends. Without it the specifier "a" with key "bc" and the specifier "ab"
  // with key "c" would feed the same bytes. The byte 0xFF does not occur in UTF-8, so such text
  // cannot imitate the mark.
  void separator() { bytes(std::string_view("\xFF", 1)); }
  uint64_t finish() const {
    // The product is taken at 128 bits and its halves are xored, so the high half also reaches the
    // 64-bit answer instead of being cut off.
    unsigned __int128 p = static_cast<unsigned __int128>(state ^ key) * 0x9e3779b97f4a7c15ull;
    return static_cast<uint64_t>(p) ^ static_cast<uint64_t>(p >> 64);
  }
};

}  // namespace

// Makes a new record on every call, even for a text seen before: two imports of "m" give two
// requests with different ids. They count as the same through their equal hash and requests_equal,
// so ids must not be compared to tell whether requests match.
ModuleRequest ModuleStore::create_request(std::string_view specifier,
                                          std::vector<std::pair<std::string, std::string>> attributes) {
  if (requests_.size() >= UINT32_MAX - 1) engine_fault("module requests overflowed");
  // The pairs sorted by key, then value, comparing bytes.
  std::sort(attributes.begin(), attributes.end());
  // The attributes were sorted first, so their written order does not matter: { b: "2", a: "1" }
  // and { a: "1", b: "2" } both feed a, 1, b, 2 and get the same hash. requests_equal relies on
  // the same order.
  KeyedHash h{hash_key_[0], hash_key_[1]};
  h.bytes(specifier);
  h.separator();
  ModuleRequestRecord r;
  r.specifier = intern_name(agent_, specifier);
  for (const auto& [k, v] : attributes) {
    h.bytes(k);
    h.separator();
    h.bytes(v);
    h.separator();
    r.attributes.emplace_back(intern_name(agent_, k), intern_name(agent_, v));
  }
  r.hash = h.finish();
  // The charge comes before the record is moved, while its attribute count can still be read. The
  // sizeof of element 0 is not evaluated, so an empty attribute list is fine here.
  agent_.heap().charge(sizeof(r) + r.attributes.size() * sizeof(r.attributes[0]));
  agent_.heap().grow([&] { requests_.push_back(std::move(r)); });
  return ModuleRequest::from_index(requests_.size() - 1);
}

// Ids count from 1 as for modules; 0 and ids past the end stop the engine.
const ModuleRequestRecord& ModuleStore::request(ModuleRequest r) const {
  if (r.id() == 0 || r.id() > requests_.size()) engine_fault("Invalid ModuleRequest reference");
  return requests_[r.id() - 1];
}

// Compares the attribute vectors place by place, which is right only because create_request has
// sorted them.
bool ModuleStore::requests_equal(ModuleRequest a, ModuleRequest b) const {
  const ModuleRequestRecord& x = request(a);
  const ModuleRequestRecord& y = request(b);
  // Interned texts: equal texts are equal words.
  return x.specifier == y.specifier && x.attributes == y.attributes;
}

// The size after the push is the new state's id, so the first state gets 1 and 0 stays invalid.
// This number is also the payload the host receives for a load and hands back to
// finish_loading_imported_module.
uint32_t ModuleStore::create_loading_state(GraphLoadingState state) {
  agent_.heap().grow([&] { loading_states_.push_back(std::move(state)); });
  return static_cast<uint32_t>(loading_states_.size());
}

GraphLoadingState& ModuleStore::loading_state(uint32_t id) {
  if (id == 0 || id > loading_states_.size()) engine_fault("Invalid graph loading state");
  return loading_states_[id - 1];
}

// Parks the capability of a dynamic import while the host loads, and answers the number the host
// must give back. Places count from 0 here, unlike the ids above: place 0 yields the flag alone,
// and place 3 yields the flag combined with 3.
uint32_t ModuleStore::keep_import_capability(PromiseCapability capability) {
  // A free place is reused: a capability is taken back once, when the host answers.
  for (size_t i = 0; i < import_capabilities_.size(); ++i) {
    if (import_capabilities_[i]) continue;
    import_capabilities_[i] = capability;
    // The flag is what tells this payload from a graph loading state's id when the host answers.
    return kDynamicImportPayload | static_cast<uint32_t>(i);
  }
  // The limit keeps a place number from running into the flag, so that take_import_capability can
  // recover it by masking the flag off.
  if (import_capabilities_.size() >= kDynamicImportPayload - 1) engine_fault("dynamic import payloads overflowed");
  agent_.heap().grow([&] { import_capabilities_.emplace_back(capability); });
  return kDynamicImportPayload | static_cast<uint32_t>(import_capabilities_.size() - 1);
}

// The counterpart of keep_import_capability. finish_loading_imported_module calls it once per
// dynamic import, on failure as on success. The flag is tested before the slot is read, so the id
// of a graph loading state is refused.
PromiseCapability ModuleStore::take_import_capability(uint32_t payload) {
  const uint32_t i = payload & ~kDynamicImportPayload;
  if (!is_dynamic_import_payload(payload) || i >= import_capabilities_.size() || !import_capabilities_[i])
    engine_fault("a host answered a dynamic import twice or for a payload it was not given");
  // Copied out before the reset, which empties the slot and lets the next dynamic import reuse the
  // place.
  const PromiseCapability c = *import_capabilities_[i];
  import_capabilities_[i].reset();
  return c;
}

// Picks the map by kind of referrer: a module's own record, else the script's entry, else the
// realm's. `realm` is used only in the last case. Script and realm maps come into being empty on
// first use, so asking about a referrer that has loaded nothing is fine.
ModuleStore::LoadedModules& ModuleStore::loaded_modules_of(ScriptOrModule referrer, Realm realm) {
  if (const SourceTextModule m = referrer.as_module()) return get(m).loaded_modules;
  LoadedModules* map = nullptr;
  // operator[] may insert an entry, which is why the lookup itself runs inside grow.
  agent_.heap().grow([&] {
    map = referrer.as_script() ? &script_loaded_[referrer.id()] : &realm_loaded_[realm.id()];
  });
  return *map;
}

namespace {

// Either part of an error may be absent, and only a present one is handed to the collector. The
// helpers below test for unset names in the same way, since entries can hold an empty Value.
void mark_error(const JsError& e, WorkQueues& q) {
  if (e.value.is_some()) mark_values(e.value, q);
  if (e.message_string.is_some()) mark_values(e.message_string, q);
}
void sweep_error(JsError& e, const CompactionLists& c) {
  if (e.value.is_some()) sweep_values(e.value, c);
  if (e.message_string.is_some()) sweep_values(e.message_string, c);
}
void mark_name(Value v, WorkQueues& q) {
  if (v.is_some()) mark_values(v, q);
}
void sweep_name(Value& v, const CompactionLists& c) {
  if (v.is_some()) sweep_values(v, c);
}
void mark_capability(const std::optional<PromiseCapability>& c, WorkQueues& q) {
  if (c) mark_values(promise_abstract_operations::promise_value(c->promise), q);
}
void sweep_capability(std::optional<PromiseCapability>& c, const CompactionLists& lists) {
  if (!c) return;
  // The collector rewrites Values, not promise handles, so the promise is turned into a Value,
  // updated, and turned back. Stopping after the update would leave the capability with the old
  // handle.
  Value v = promise_abstract_operations::promise_value(c->promise);
  sweep_values(v, lists);
  c->promise = promise_abstract_operations::promise_of(v);
}

}  // namespace

// Treats the store as a root: every record is visited, whether or not anything still refers to it.
// The loaded-modules maps hold only module and request handles, and those records stay in place,
// so the maps' contents need no marking.
void ModuleStore::mark(WorkQueues& q) const {
  for (size_t i = 0; i < modules_.size(); ++i) {
    const SourceTextModuleRecord& m = modules_[i];
    // Queued by position: no module is ever dropped, so no module handle moves.
    q.push(GcKind::SourceTextModule, static_cast<uint32_t>(i));
    mark_handle(GcKind::Realm, m.realm.id(), q);
    mark_handle(GcKind::ModuleEnvironment, m.environment.id(), q);
    mark_handle(GcKind::Executable, m.ecmascript_code.id(), q);
    mark_handle(GcKind::Executable, m.compiled_bytecode.id(), q);
    mark_name(m.import_meta, q);
    mark_capability(m.top_level_capability, q);
    // The code of the top-level functions is held here from parsing until initialize_environment
    // makes the function objects.
    for (const ModuleLexicalDeclaration& l : m.lex_declarations)
      if (l.function) mark_handle(GcKind::Executable, l.function->summary.executable.id(), q);
    mark_name(m.namespace_object, q);
    if (m.evaluation_error) mark_error(*m.evaluation_error, q);
    for (const ImportEntry& e : m.import_entries) {
      mark_name(e.local_name, q);
      mark_name(e.import_name, q);
    }
    for (const LocalExportEntry& e : m.local_export_entries) {
      mark_name(e.export_name, q);
      mark_name(e.local_name, q);
    }
    for (const IndirectExportEntry& e : m.indirect_export_entries) {
      mark_name(e.export_name, q);
      mark_name(e.import_name, q);
    }
    for (const module_environment::ExportTarget& t : m.namespace_targets) mark_name(t.binding_name, q);
    for (Value n : m.namespace_names) mark_name(n, q);
  }
  for (const ModuleRequestRecord& r : requests_) {
    mark_name(r.specifier, q);
    for (const auto& [k, v] : r.attributes) {
      mark_name(k, q);
      mark_name(v, q);
    }
  }
  // The host holds only a number for a running load, so the store has to keep the promise alive.
  // The same goes for the parked capabilities of dynamic imports on the next line.
  for (const GraphLoadingState& s : loading_states_) mark_capability(s.promise_capability, q);
  for (const std::optional<PromiseCapability>& c : import_capabilities_) mark_capability(c, q);
  // The key is a realm id, not a handle, so it is marked explicitly; the entry keeps its realm
  // alive.
  for (const auto& [realm, loaded] : realm_loaded_) mark_handle(GcKind::Realm, realm, q);
}

// Runs after marking, once the collector knows where surviving objects have moved, and rewrites
// the references held here. A new field that holds a movable heap reference needs a line in mark
// and one here.
void ModuleStore::sweep(const CompactionLists& lists) {
  for (SourceTextModuleRecord& m : modules_) {
    // sweep_handle works on a bare id, so each handle is unpacked, adjusted and built again.
    uint32_t id = m.realm.id();
    sweep_handle(GcKind::Realm, id, lists);
    m.realm = Realm::from_id(id);
    id = m.environment.id();
    sweep_handle(GcKind::ModuleEnvironment, id, lists);
    m.environment = ModuleEnvironment::from_id(id);
    sweep_name(m.namespace_object, lists);
    sweep_name(m.import_meta, lists);
    sweep_capability(m.top_level_capability, lists);
    if (m.evaluation_error) sweep_error(*m.evaluation_error, lists);
    for (ImportEntry& e : m.import_entries) {
      sweep_name(e.local_name, lists);
      sweep_name(e.import_name, lists);
    }
    for (LocalExportEntry& e : m.local_export_entries) {
      sweep_name(e.export_name, lists);
      sweep_name(e.local_name, lists);
    }
    for (IndirectExportEntry& e : m.indirect_export_entries) {
      sweep_name(e.export_name, lists);
      sweep_name(e.import_name, lists);
    }
    for (module_environment::ExportTarget& t : m.namespace_targets) sweep_name(t.binding_name, lists);
    for (Value& n : m.namespace_names) sweep_name(n, lists);
  }
  for (ModuleRequestRecord& r : requests_) {
    sweep_name(r.specifier, lists);
    for (auto& [k, v] : r.attributes) {
      sweep_name(k, lists);
      sweep_name(v, lists);
    }
  }
  for (GraphLoadingState& s : loading_states_) {
    // The helper takes an optional, while a loading state holds a plain capability. The local
    // optional is always filled, so reading it back is valid.
    std::optional<PromiseCapability> c = s.promise_capability;
    sweep_capability(c, lists);
    s.promise_capability = *c;
  }
  for (std::optional<PromiseCapability>& c : import_capabilities_) sweep_capability(c, lists);
  // A realm referrer's map follows its realm when the realm moves.
  std::unordered_map<uint32_t, LoadedModules> realms;
  // The keys change, so a second map is filled instead of editing this one. If realm 3 moves to 2
  // and realm 5 to 3, renaming in place could meet the old entry 3 while storing the new one.
  for (auto& [id, loaded] : realm_loaded_) {
    uint32_t moved = id;
    sweep_handle(GcKind::Realm, moved, lists);
    if (moved != 0) realms.emplace(moved, std::move(loaded));
  }
  realm_loaded_ = std::move(realms);
}

// --- ParseModule ------------------------------------------------------------------------------

namespace {

// A stack base of 0 means that the agent carries no measured budget. The budget is then measured
// from the current frame, so parsing works before one has been set.
zw::StackBudget budget_of(const Agent& agent) { return agent.stack.base() != 0 ? agent.stack : zw::StackBudget::here(); }

// A module export name's text: an identifier's name, or a string literal's value.
std::string name_text(const ast::ModuleExportName& n) {
  if (n.tag == ast::export_name::StringLiteral) return std::string(n.as<ast::StringLiteral>()->value);
  return ast::module_export_name_text(n);
}

// No `with` clause gives an empty list, just as an empty clause does, so both make equal requests.
std::vector<std::pair<std::string, std::string>> attributes_of(const ast::WithClause* with) {
  std::vector<std::pair<std::string, std::string>> out;
  if (!with) return out;
  for (const ast::ImportAttribute& a : with->entries) {
    // A key may be written as a name or as a string. Both give the bare text, so { type: "json" }
    // and { "type": "json" } lead to the same attribute.
    std::string key = a.key.tag == ast::attribute_key::StringLiteral
                          ? std::string(a.key.as<ast::StringLiteral>()->value)
                          : std::string(a.key.as<ast::IdentifierName>()->name.text);
    out.emplace_back(std::move(key), std::string(a.value.value));
  }
  return out;
}

// [[HasTLA]]: an `await` expression or a `for await` loop outside every function. Node ids are
// handed out in pre-order, so a parent's answer is known before its children's.
bool has_top_level_await(const jyr_semantic::AstNodes& nodes) {
  // One flag per node, set when some ancestor is a function. A function node does not carry the
  // flag for itself; its children get it from their parent's kind, parameters included.
  std::vector<uint8_t> in_function(nodes.size(), 0);
  // Node 0 is the root and has no parent to ask, so the walk starts at 1 with the root's flag left
  // at 0.
  for (uint32_t i = 1; i < nodes.size(); ++i) {
    const uint32_t p = nodes.parent_id(i);
    const AstKind pk = nodes.kind(p);
    // For `const f = async () => await g()` the arrow has flag 0 and its descendants 1, so the
    // await is passed over and the answer is false. A bare `await g()` in the body keeps flag 0
    // and answers true at once.
    in_function[i] = in_function[p] || pk == AstKind::Function || pk == AstKind::ArrowFunctionExpression;
    if (in_function[i]) continue;
    const AstKind k = nodes.kind(i);
    if (k == AstKind::AwaitExpression) return true;
    if (k == AstKind::ForOfStatement && nodes.get_node(i).as<ast::ForOfStatement>().await) return true;
  }
  return false;
}

// Patterns are flattened: `let { a, b: [c] } = v` gives a and c. The views point into the syntax
// tree, so callers must copy or intern them before the tree goes away.
void bound_names_of(const ast::VariableDeclaration& d, std::vector<std::string_view>& out) {
  std::vector<const ast::BindingIdentifier*> names;
  for (const ast::VariableDeclarator& v : d.declarations) syntax_ops::bound_names(v.id, names);
  for (const ast::BindingIdentifier* n : names) out.push_back(n->name.text);
}

// The names an exported declaration binds.
void declared_names(const ast::Declaration& d, std::vector<std::string_view>& out) {
  switch (d.tag) {
    case st::VariableDeclaration: bound_names_of(*d.as<ast::VariableDeclaration>(), out); break;
    case st::FunctionDeclaration:
      if (const auto* f = d.as<ast::Function>(); f->id) out.push_back(f->id->name.text);
      break;
    case st::ClassDeclaration:
      if (const auto* k = d.as<ast::Class>(); k->id) out.push_back(k->id->name.text);
      break;
    default: break;
  }
}

// The lexical declaration entries of one top-level statement, in source order.
void lexical_entries(const ast::Statement& s, SourceTextModuleRecord& r,
                     const std::vector<bytecode::TopLevelFunction>& functions) {
  auto add_function = [&](const ast::Function& f) {
    // `export default function () {}` has no name and so adds no entry. Its value is reached
    // through the "*default*" binding instead.
    if (!f.id) return;
    ModuleLexicalDeclaration l{std::string(f.id->name.text), false, std::nullopt};
    // Pairs the declaration with its compiled function by name. This needs the list that the
    // compiler filled, so lexical_entries can only run after the compile step. The search does not
    // stop at a match, so the last one would win.
    for (const bytecode::TopLevelFunction& t : functions)
      if (t.name == l.name) l.function = t;
    if (!l.function) engine_fault("a module's function declaration was not compiled");
    r.lex_declarations.push_back(std::move(l));
  };
  auto add_class = [&](const ast::Class& k) {
    // A class is entered as mutable and without a function. Its binding therefore stays
    // uninitialised after linking, until the body runs the declaration.
    if (k.id) r.lex_declarations.push_back({std::string(k.id->name.text), false, std::nullopt});
  };
  auto add_variables = [&](const ast::VariableDeclaration& d) {
    // `var` names are gathered by var_names_of instead, because they are initialised to undefined
    // while these are not.
    if (d.kind == ast::VariableDeclarationKind::Var) return;
    std::vector<std::string_view> names;
    bound_names_of(d, names);
    // With `var` turned away above, every kind other than `let` makes constant bindings.
    const bool constant = d.kind != ast::VariableDeclarationKind::Let;
    for (std::string_view n : names) r.lex_declarations.push_back({std::string(n), constant, std::nullopt});
  };
  auto add_declaration = [&](const ast::Declaration& d) {
    switch (d.tag) {
      case st::VariableDeclaration: add_variables(*d.as<ast::VariableDeclaration>()); break;
      case st::FunctionDeclaration: add_function(*d.as<ast::Function>()); break;
      case st::ClassDeclaration: add_class(*d.as<ast::Class>()); break;
      default: break;
    }
  };
  // Labels are peeled off first, however many there are, so `a: b: statement` is treated as its
  // inner statement.
  const ast::Statement* at = &s;
  while (at->tag == st::LabeledStatement) at = &at->as<ast::LabeledStatement>()->body;
  switch (at->tag) {
    case st::VariableDeclaration: add_variables(*at->as<ast::VariableDeclaration>()); break;
    case st::FunctionDeclaration: add_function(*at->as<ast::Function>()); break;
    case st::ClassDeclaration: add_class(*at->as<ast::Class>()); break;
    case st::ExportNamedDeclaration: {
      const auto* e = at->as<ast::ExportNamedDeclaration>();
      if (e->declaration) add_declaration(e->declaration);
      break;
    }
    case st::ExportDefaultDeclaration: {
      // Set for every form of `export default`, named functions and classes included. It makes
      // initialize_environment create the "*default*" binding, although module_entries points the
      // export at the declaration's own name when there is one.
      r.default_binding = true;
      const ast::ExportDefaultDeclarationKind& d = at->as<ast::ExportDefaultDeclaration>()->declaration;
      if (d.tag == ast::ext::FunctionDeclaration) add_function(*d.as<ast::Function>());
      if (d.tag == ast::ext::ClassDeclaration) add_class(*d.as<ast::Class>());
      break;
    }
    default: break;
  }
}

// The var names of the body: VarDeclaredNames, `export var` included.
std::vector<std::string> var_names_of(const ast::Vec<ast::Statement>& body) {
  // Repeated names are kept: `var a; var a;` gives a twice. initialize_environment skips a name
  // that is already bound, so the second one has no effect.
  std::vector<std::string> out;
  std::vector<const ast::VariableDeclarator*> declarators;
  std::vector<const ast::BindingIdentifier*> names;
  for (const ast::Statement& s : body) {
    declarators.clear();
    // Exported declarations are taken apart here and other statements go to the general walk. An
    // export without a `var` declaration, such as `export { x }` or `export let y`, adds nothing.
    if (s.tag == st::ExportNamedDeclaration) {
      const auto* e = s.as<ast::ExportNamedDeclaration>();
      if (e->declaration.tag != st::VariableDeclaration) continue;
      const auto* d = e->declaration.as<ast::VariableDeclaration>();
      if (d->kind != ast::VariableDeclarationKind::Var) continue;
      for (const ast::VariableDeclarator& v : d->declarations) declarators.push_back(&v);
    } else {
      syntax_ops::var_scoped_declarations(s, declarators);
    }
    for (const ast::VariableDeclarator* d : declarators) {
      names.clear();
      syntax_ops::bound_names(d->id, names);
      for (const ast::BindingIdentifier* n : names) out.emplace_back(n->name.text);
    }
  }
  return out;
}

// Steps 8-10: requests and entries, imports first.
void module_entries(Agent& agent, ModuleStore& store, const ast::Vec<ast::Statement>& body, SourceTextModuleRecord& r) {
  // Imported bound names with their import entry.
  std::unordered_map<std::string, size_t> imported;
  // Imports get a pass of their own, because an export may name a binding whose import stands
  // further down. With one pass, `export { x }; import { x } from "m";` would record x as a local
  // export.
  for (const ast::Statement& s : body) {
    if (s.tag != st::ImportDeclaration) continue;
    const auto* d = s.as<ast::ImportDeclaration>();
    // Each declaration makes its own request, even for a repeated specifier, and `import "m"`
    // makes one with no entries. Repeats are counted and asked for separately during loading, but
    // enter the loaded modules once.
    const ModuleRequest request = store.create_request(d->source.value, attributes_of(d->with_clause));
    r.requested_modules.push_back(request);
    for (const ast::ImportDeclarationSpecifier& spec : d->specifiers) {
      ImportEntry e;
      e.request = request;
      std::string local;
      switch (spec.tag) {
        case ast::import_specifier::ImportSpecifier: {
          const auto* i = spec.as<ast::ImportSpecifier>();
          local = std::string(i->local.name.text);
          e.import_name = intern_name(agent, name_text(i->imported));
          break;
        }
        case ast::import_specifier::ImportDefaultSpecifier:
          local = std::string(spec.as<ast::ImportDefaultSpecifier>()->local.name.text);
          e.import_name = intern_name(agent, "default");
          break;
        default:
          local = std::string(spec.as<ast::ImportNamespaceSpecifier>()->local.name.text);
          // The marker takes the place of an import name to mean the whole namespace object. Code
          // that reads import_name has to test for it before using the value as a name.
          e.import_name = kNamespaceMarker;
          break;
      }
      e.local_name = intern_name(agent, local);
      // Stores the index that the entry is about to get. An index stays right while the vector
      // grows, which a pointer would not.
      imported[local] = r.import_entries.size();
      r.import_entries.push_back(e);
    }
  }
  const Value default_name = intern_name(agent, "default");
  for (const ast::Statement& s : body) {
    switch (s.tag) {
      case st::ExportAllDeclaration: {
        const auto* d = s.as<ast::ExportAllDeclaration>();
        const ModuleRequest request = store.create_request(d->source.value, attributes_of(d->with_clause));
        r.requested_modules.push_back(request);
        // `export * as ns from "m"` exports one name, ns, and so becomes an indirect entry with
        // the marker. `export * from "m"` names nothing itself; its names are found on demand by
        // walking the star entries.
        if (d->exported) {
          r.indirect_export_entries.push_back({intern_name(agent, name_text(d->exported)), kNamespaceMarker, request});
        } else {
          r.star_export_entries.push_back({request});
        }
        break;
      }
      case st::ExportNamedDeclaration: {
        const auto* d = s.as<ast::ExportNamedDeclaration>();
        // With a source, the name before `as` belongs to the other module and is not looked up
        // among the imports here. `export { a as b } from "m"` exports b and asks m for a.
        if (d->has_source) {
          const ModuleRequest request = store.create_request(d->source.value, attributes_of(d->with_clause));
          r.requested_modules.push_back(request);
          for (const ast::ExportSpecifier& spec : d->specifiers)
            r.indirect_export_entries.push_back(
                {intern_name(agent, name_text(spec.exported)), intern_name(agent, name_text(spec.local)), request});
          break;
        }
        for (const ast::ExportSpecifier& spec : d->specifiers) {
          const std::string local = name_text(spec.local);
          const Value exported = intern_name(agent, name_text(spec.exported));
          // Without a source, the name is either declared in this module or imported. One not
          // found among the imports becomes a local export.
          auto found = imported.find(local);
          if (found == imported.end()) {
            r.local_export_entries.push_back({exported, intern_name(agent, local)});
            continue;
          }
          // Re-exporting an import skips this module: `import { a as x } from "m"; export { x as y
          // }` records y as a of m, so resolution goes on in m. A namespace import has no single
          // binding over there, so it stays a local export of the binding that holds the namespace
          // object.
          const ImportEntry ie = r.import_entries[found->second];
          if (is_namespace_marker(ie.import_name)) {
            r.local_export_entries.push_back({exported, intern_name(agent, local)});
          } else {
            r.indirect_export_entries.push_back({exported, ie.import_name, ie.request});
          }
        }
        if (d->declaration) {
          std::vector<std::string_view> names;
          declared_names(d->declaration, names);
          for (std::string_view n : names) {
            // A declaration is exported under its own name, so both sides of the entry are the
            // same Value.
            const Value v = intern_name(agent, n);
            r.local_export_entries.push_back({v, v});
          }
        }
        break;
      }
      case st::ExportDefaultDeclaration: {
        const ast::ExportDefaultDeclarationKind& d = s.as<ast::ExportDefaultDeclaration>()->declaration;
        // `export default 1` exports the binding "*default*", a text no identifier can have, so it
        // cannot clash with a declared name. `export default function f() {}` exports f itself,
        // and importers then see later assignments to f.
        std::string_view local = "*default*";
        if (d.tag == ast::ext::FunctionDeclaration && d.as<ast::Function>()->id) local = d.as<ast::Function>()->id->name.text;
        if (d.tag == ast::ext::ClassDeclaration && d.as<ast::Class>()->id) local = d.as<ast::Class>()->id->name.text;
        r.local_export_entries.push_back({default_name, intern_name(agent, local)});
        break;
      }
      default: break;
    }
  }
}

}  // namespace

// Turns source text into a stored module that is ready for loading. Each failure returns before
// create_module, so no half-built module gets a handle. Parse and semantic failures pass on their
// whole diagnostic list, while a compile failure becomes a single one.
zw::Result<SourceTextModule, Diagnostics> parse_module_text(Agent& agent, std::string text, Realm realm,
                                                            std::shared_ptr<void> host_defined) {
  Heap& heap = agent.heap();
  ModuleStore& store = module_store(agent);
  scripts::ScriptRecords& records = scripts::script_records(agent);
  // 1. The pipeline with the module goal: always strict.
  jyr_allocator::Allocator allocator;
  const source_nesting::SourceOptions options{source_nesting::SourceKind::Module, true};
  const jyr_parser::InterruptCheck interrupt = source_code::interrupt_check(agent);
  auto parsed = source_nesting::check_source_nesting(allocator, text, options, interrupt);
  if (!parsed) {
    // 2. A stopped parse leaves the agent interrupted.
    if (source_nesting::is_interrupted_list(parsed.error())) script::mark_interrupted(agent);
    return zw::Err(std::move(parsed.error()));
  }
  // The tree belongs to the local allocator and is gone when this function returns. Whatever the
  // record keeps is therefore an owned string, an interned Value or a handle.
  const ast::Program& program = *parsed->program;
  auto semantic = source_code::build_semantic(program, options, interrupt, budget_of(agent));
  if (!semantic) {
    if (source_nesting::is_interrupted_list(semantic.error())) script::mark_interrupted(agent);
    return zw::Err(std::move(semantic.error()));
  }
  // 3. The SourceCode record.
  SourceTextModuleRecord r;
  r.source_code = records.create_source_code(text);
  r.realm = realm;
  r.host_defined = std::move(host_defined);
  // 4. VarDeclaredNames.
  r.var_names = var_names_of(program.body);
  // 11. [[HasTLA]].
  const auto [scoping, nodes] = std::move(*semantic).into_scoping_and_nodes();
  r.has_tla = has_top_level_await(nodes);
  // 6. The compile banner.
  if (agent.options().print_internals) std::fputs("\n=== Compiling Module ===\n\n", stderr);
  // 5., 7. The function declarations, compiled first and handed over, then the body.
  std::vector<bytecode::TopLevelFunction> functions;
  const Intrinsics intrinsics = realm_intrinsics(heap, realm);
  bytecode::CompileSourceOptions compile;
  compile.module = true;
  compile.strict = true;
  compile.completion_values = false;
  compile.budget = budget_of(agent);
  // The compiler fills this list while it compiles the body. lexical_entries then looks the
  // functions up in it, so the compile call has to come first.
  compile.top_level_functions = &functions;
  compile.prototypes = bytecode::LiteralPrototypes{Value::heap(ValueTag::Object, intrinsics.object_prototype().id()),
                                                   Value::heap(ValueTag::Array, intrinsics.array_prototype().id())};
  source_code::set_compile_limits(agent, compile);
  // Runs before module_entries, so source that does not compile leaves no module requests in the
  // store.
  auto executable = bytecode::compile_analysed(heap, records.store(), program, scoping, nodes, compile);
  // 12. A compile failure is the one diagnostic.
  if (!executable) return zw::Err(source_nesting::single_diagnostic(executable.error().message));
  // Holds the body until execute_module takes it out for its single run.
  r.ecmascript_code = *executable;
  for (const ast::Statement& s : program.body) lexical_entries(s, r, functions);
  // 8.-10. Requests and entries.
  module_entries(agent, store, program.body, r);
  // 13. The record.
  return store.create_module(std::move(r));
}

zw::Result<SourceTextModule, Diagnostics> parse_module(Agent& agent, String source, Realm realm,
                                                       std::shared_ptr<void> host_defined) {
  return parse_module_text(agent, source_code::to_utf8_source_text(agent, source), realm, std::move(host_defined));
}

// --- Export resolution ------------------------------------------------------------------------

SourceTextModule get_imported_module(Agent& agent, SourceTextModule module, ModuleRequest request) {
  // Finds the module that finish_loading_imported_module stored for an equal request. It only
  // looks up and does not load: each request must have been answered before linking, resolving or
  // evaluating gets here, otherwise the engine stops.
  ModuleStore& store = module_store(agent);
  const SourceTextModuleRecord& r = store.get(module);
  // Several entries can share a hash, so the range is searched with a full comparison.
  auto [from, to] = r.loaded_modules.equal_range(store.request(request).hash);
  for (auto it = from; it != to; ++it)
    if (store.requests_equal(it->second.first, request)) return it->second.second;
  engine_fault("GetImportedModule of a request that was not loaded");
}

namespace {

using ResolveSet = std::vector<std::pair<SourceTextModule, Value>>;

JsResult<void> get_exported_names_into(Agent& agent, SourceTextModule module, std::vector<SourceTextModule>& star_set,
                                       std::vector<Value>& out) {
  if (JsResult<void> ok = agent.check_native_stack(); !ok) return ok;
  ModuleStore& store = module_store(agent);
  // 1. A star-export cycle gives nothing.
  if (std::find(star_set.begin(), star_set.end(), module) != star_set.end()) return zw::Ok();
  // Modules stay in the set after their call returns. When two star paths lead to one module, the
  // second visit gives nothing; its names have already come through the first.
  star_set.push_back(module);
  // 2. Local, then indirect export names, duplicates as they are.
  for (const LocalExportEntry& e : store.get(module).local_export_entries) out.push_back(e.export_name);
  for (const IndirectExportEntry& e : store.get(module).indirect_export_entries) out.push_back(e.export_name);
  // 3. The names of every star export but "default", once each.
  const Value default_name = intern_name(agent, "default");
  // The list is copied, so the recursion below holds no reference into the record.
  const std::vector<StarExportEntry> stars = store.get(module).star_export_entries;
  for (const StarExportEntry& e : stars) {
    std::vector<Value> names;
    if (JsResult<void> ok = get_exported_names_into(agent, get_imported_module(agent, module, e.request), star_set, names); !ok)
      return ok;
    // With own names [a, default] and star names [a, b, default], only b is added, giving [a,
    // default, b]. The module's own default stays, since the test applies only to names that come
    // through a star.
    for (Value n : names)
      if (n != default_name && std::find(out.begin(), out.end(), n) == out.end()) out.push_back(n);
  }
  return zw::Ok();
}

JsResult<ResolvedBinding> resolve_export_in(Agent& agent, SourceTextModule module, Value name, ResolveSet& set) {
  if (JsResult<void> ok = agent.check_native_stack(); !ok) return zw::Err(ok.error());
  ModuleStore& store = module_store(agent);
  const Value default_name = intern_name(agent, "default");
  // Each turn handles one module and name. An indirect export moves on to the next pair in the
  // loop, so a long chain of re-exports uses no native stack; only star exports recurse.
  for (;;) {
    // 1. A circular import request.
    for (const auto& [m, n] : set)
      if (m == module && n == name) return ResolvedBinding{};
    // The pair is recorded, not the module alone, because one module may properly be asked for two
    // different names. The set is shared by the whole search, recursion included.
    agent.heap().grow([&] { set.emplace_back(module, name); });
    const SourceTextModuleRecord& r = store.get(module);
    // 2. A local export.
    for (const LocalExportEntry& e : r.local_export_entries)
      if (e.export_name == name) return ResolvedBinding{ResolvedBinding::Kind::Binding, module, e.local_name};
    // 3. An indirect export: the imported module's namespace, or its export (a loop step).
    bool indirect = false;
    for (const IndirectExportEntry& e : r.indirect_export_entries) {
      if (e.export_name != name) continue;
      const SourceTextModule imported = get_imported_module(agent, module, e.request);
      // A namespace result carries the imported module but no binding name, so the caller must
      // look at the kind before it uses binding_name.
      if (is_namespace_marker(e.import_name)) return ResolvedBinding{ResolvedBinding::Kind::Namespace, imported, Value()};
      module = imported;
      name = e.import_name;
      indirect = true;
      break;
    }
    if (indirect) continue;
    // 4. "default" is never provided by a star export.
    if (name == default_name) return ResolvedBinding{};
    // 5. The star exports must agree.
    ResolvedBinding star;
    // Reached only when the module itself does not export the name, so its own exports win over
    // those of its stars.
    const std::vector<StarExportEntry> stars = r.star_export_entries;
    for (const StarExportEntry& e : stars) {
      // Suppose A stars B and C, and both star D, which exports x. B leads to x of D. Through C,
      // the pair of D and x is already in the set and answers Null, which is skipped, so A
      // resolves to x of D without ambiguity.
      JsResult<ResolvedBinding> resolution = resolve_export_in(agent, get_imported_module(agent, module, e.request), name, set);
      if (!resolution) return resolution;
      if (resolution->kind == ResolvedBinding::Kind::Ambiguous) return resolution;
      if (resolution->kind == ResolvedBinding::Kind::Null) continue;
      if (star.kind == ResolvedBinding::Kind::Null) {
        star = *resolution;
        continue;
      }
      // Two stars may agree when they lead to the same binding of the same module. If B and C each
      // declare their own x, the modules differ and the name is ambiguous.
      if (resolution->module != star.module || resolution->kind != star.kind ||
          (star.kind == ResolvedBinding::Kind::Binding && resolution->binding_name != star.binding_name))
        return ResolvedBinding{ResolvedBinding::Kind::Ambiguous, SourceTextModule(), Value()};
    }
    // 6. Return starResolution.
    return star;
  }
}

}  // namespace

JsResult<std::vector<Value>> get_exported_names(Agent& agent, SourceTextModule module) {
  std::vector<SourceTextModule> star_set;
  std::vector<Value> out;
  if (JsResult<void> ok = get_exported_names_into(agent, module, star_set, out); !ok) return zw::Err(ok.error());
  return out;
}

// Each question starts with an empty set. Reusing one would make a name that was asked for before
// look like a cycle and come back as Null.
JsResult<ResolvedBinding> resolve_export(Agent& agent, SourceTextModule module, Value export_name) {
  ResolveSet set;
  return resolve_export_in(agent, module, export_name, set);
}

JsResult<Value> get_module_namespace(Agent& agent, SourceTextModule module) {
  ModuleStore& store = module_store(agent);
  Heap& heap = agent.heap();
  // 1. Made once.
  if (store.get(module).namespace_object.is_some()) return store.get(module).namespace_object;
  // 2. The exported names that resolve.
  JsResult<std::vector<Value>> names = get_exported_names(agent, module);
  if (!names) return zw::Err(names.error());
  struct Kept {
    Value name;
    module_environment::ExportTarget target;
  };
  std::vector<Kept> kept;
  for (Value n : *names) {
    JsResult<ResolvedBinding> resolution = resolve_export(agent, module, n);
    if (!resolution) return zw::Err(resolution.error());
    // Names that are ambiguous or lead nowhere are left out of the namespace without an error.
    // Only a failed search, such as one that runs out of native stack, makes the whole call fail.
    if (!resolution->is_resolved()) continue;
    kept.push_back({n, {resolution->module, resolution->binding_name, resolution->kind == ResolvedBinding::Kind::Namespace}});
  }
  // 3. Sorted by UTF-16 code units (the language's string order).
  std::stable_sort(kept.begin(), kept.end(), [&](const Kept& a, const Kept& b) {
    // This differs from byte order: U+1F600 starts with the code unit D83D and sorts before
    // U+FF5E, while its UTF-8 bytes start with F0 and would sort after EF.
    return Wtf8Str::cmp_utf16(Wtf8Str(heap.string_bytes(a.name)), Wtf8Str(heap.string_bytes(b.name))) < 0;
  });
  // 4. The namespace object.
  ModuleRecord record;
  std::vector<module_environment::ExportTarget> targets;
  std::vector<Value> names_kept;
  for (const Kept& k : kept) {
    record.exports.push_back(k.name);
    names_kept.push_back(k.name);
    targets.push_back(k.target);
  }
  record.module = module.id();
  const Module ns = records::create_module(heap, std::move(record));
  const Value v = Value::heap(ValueTag::Module, ns.id());
  store.get(module).namespace_object = v;
  // Names and targets are parallel: entry i of one belongs to entry i of the other.
  // export_target_hook depends on this, so the two lists must be set together and neither may be
  // sorted alone.
  store.get(module).namespace_names = std::move(names_kept);
  store.get(module).namespace_targets = std::move(targets);
  return v;
}

// --- InitializeEnvironment and ExecuteModule --------------------------------------------------

namespace {

ExecutionContext module_context(SourceTextModule module, const SourceTextModuleRecord& r) {
  ExecutionContext ctx;
  ctx.script_or_module = module;
  ctx.realm = r.realm;
  // Lexical and variable scope are both the module's environment, and the code is strict. The
  // environment is read from the record, so it has to be stored there before this is called.
  ctx.ecmascript_code = ECMAScriptCodeEvaluationState{r.environment, r.environment, PrivateEnvironment(), r.source_code, true};
  return ctx;
}

// Whether `name` is an immutable binding of `env`'s own declarative record.
bool is_immutable_binding(Agent& agent, ModuleEnvironment env, Value name) {
  Environments& envs = agent.environments();
  BindingMap& map = envs.get(envs.get(env).declarative).bindings;
  // Only the environment's own record is searched. A name that is not in it gives false, and the
  // caller then makes an import binding.
  std::optional<uint32_t> slot = map.find(binding_key(name));
  return slot && map.binding(*slot).is_mutable == 0;
}

}  // namespace

JsResult<void> initialize_environment(Agent& agent, GcScope& gc, SourceTextModule module) {
  namespace me = module_environment;
  ModuleStore& store = module_store(agent);
  Heap& heap = agent.heap();
  // 1. Every indirect export must resolve.
  const std::vector<IndirectExportEntry> indirect = store.get(module).indirect_export_entries;
  // Checked before the environment is made, so a bad re-export fails the link even when no module
  // imports that name.
  for (const IndirectExportEntry& e : indirect) {
    JsResult<ResolvedBinding> resolution = resolve_export(agent, module, e.export_name);
    if (!resolution) return zw::Err(resolution.error());
    if (!resolution->is_resolved())
      return zw::Err(agent.throw_exception_with_static_message(ErrorKind::SyntaxError, "ambiguous imports"));
  }
  // 2. The environment (a retry after a failed attempt replaces the earlier one).
  const GlobalEnvironment global = realm::find_global_environment(heap, store.get(module).realm);
  if (!global) engine_fault("a module's realm has no global environment");
  const ModuleEnvironment env = new_module_environment(agent, Environment(global));
  // Stored right away, because the context pushed below and the environment lookup that
  // module_store installs both read it from the record.
  store.get(module).environment = env;
  // 3. The imports.
  const std::vector<ImportEntry> imports = store.get(module).import_entries;
  for (const ImportEntry& e : imports) {
    const SourceTextModule imported = get_imported_module(agent, module, e.request);
    // The namespace object is bound and initialised during linking. That works before the other
    // module has run, since building it only resolves export names and reads no values.
    auto bind_namespace = [&](SourceTextModule of) -> JsResult<void> {
      JsResult<Value> ns = get_module_namespace(agent, of);
      if (!ns) return zw::Err(ns.error());
      me::create_immutable_binding(agent, env, e.local_name);
      me::initialize_binding(agent, env, e.local_name, *ns);
      return zw::Ok();
    };
    if (is_namespace_marker(e.import_name)) {
      if (JsResult<void> ok = bind_namespace(imported); !ok) return ok;
      continue;
    }
    JsResult<ResolvedBinding> resolution = resolve_export(agent, imported, e.import_name);
    if (!resolution) return zw::Err(resolution.error());
    if (!resolution->is_resolved())
      return zw::Err(agent.throw_exception_with_static_message(ErrorKind::SyntaxError, "resolution is null or ambiguous"));
    if (resolution->kind == ResolvedBinding::Kind::Namespace) {
      if (JsResult<void> ok = bind_namespace(resolution->module); !ok) return ok;
      continue;
    }
    // A module that imports from itself gets no target here, since its own declarations are bound
    // only further down. A module later in a cycle has no environment yet. Both cases take the
    // import binding.
    const ModuleEnvironment target_env =
        resolution->module == module ? ModuleEnvironment() : store.get(resolution->module).environment;
    // If b has `export const k = 1` and is linked first, k is found as immutable, and the importer
    // gets a plain binding that bind_environment later fills with 1. With `export let k` the value
    // may change, so the importer needs a binding that refers to b.
    if (target_env && is_immutable_binding(agent, target_env, resolution->binding_name)) {
      // A constant of a module linked already: a plain binding, filled when the body starts.
      me::create_immutable_binding(agent, env, e.local_name);
    } else {
      // Takes the module, not its environment, so the target may still lack one when the binding
      // is made.
      me::create_import_binding(agent, env, e.local_name, resolution->module, resolution->binding_name);
    }
  }
  // 4. The module's context, for the function objects made below.
  agent.push_execution_context(module_context(module, store.get(module)));
  // Pops the context on every way out, including the early return when a function object cannot be
  // made.
  struct Pop {
    Agent& agent;
    ~Pop() { agent.pop_execution_context(); }
  } pop{agent};
  // 5. The var names, initialised to undefined.
  std::vector<Value> declared;
  const std::vector<std::string> var_names = store.get(module).var_names;
  for (const std::string& n : var_names) {
    const Value name = intern_name(agent, n);
    // Skips a repeated `var`, which appears twice in the list.
    if (me::has_binding(agent, env, name)) continue;
    me::create_mutable_binding(agent, env, name, false);
    me::initialize_binding(agent, env, name, Value::undefined());
  }
  // 6. The lexical declarations; functions made now.
  const std::vector<ModuleLexicalDeclaration> lexical = store.get(module).lex_declarations;
  for (const ModuleLexicalDeclaration& l : lexical) {
    const Value name = intern_name(agent, l.name);
    if (l.is_constant) {
      me::create_immutable_binding(agent, env, name);
    } else {
      me::create_mutable_binding(agent, env, name, false);
    }
    // Functions get their value during linking, so a module in a cycle can call them before this
    // body has run. A let, const or class binding is left uninitialised here.
    if (l.function) {
      JsResult<Value> f = script::instantiate_function_object(agent, gc, *l.function, Environment(env), PrivateEnvironment());
      if (!f) return zw::Err(f.error());
      me::initialize_binding(agent, env, name, *f);
    }
  }
  // 7. The "*default*" binding, initialised by the body.
  if (store.get(module).default_binding) {
    const Value name = intern_name(agent, "*default*");
    // The has_binding test guards against creating the binding twice.
    if (!me::has_binding(agent, env, name)) me::create_immutable_binding(agent, env, name);
  }
  // 8. The context is popped (by `pop`).
  return zw::Ok();
}

namespace {

// Bind environment: the plain import bindings take the current value of their target.
void bind_environment(Agent& agent, SourceTextModule module) {
  namespace me = module_environment;
  ModuleStore& store = module_store(agent);
  const ModuleEnvironment env = store.get(module).environment;
  const std::vector<ImportEntry> imports = store.get(module).import_entries;
  for (const ImportEntry& e : imports) {
    if (is_namespace_marker(e.import_name)) continue;
    // Resolves the import again, because linking did not record which kind of binding it chose.
    // Namespaces are passed over, as initialize_environment has already given them their value.
    JsResult<ResolvedBinding> resolution = resolve_export(agent, get_imported_module(agent, module, e.request), e.import_name);
    if (!resolution || resolution->kind != ResolvedBinding::Kind::Binding) continue;
    // An import that refers to its target needs no copy; it reads the target's value when used.
    if (me::find_indirect_binding(agent, env, e.local_name)) continue;
    Environments& envs = agent.environments();
    BindingMap& map = envs.get(envs.get(env).declarative).bindings;
    std::optional<uint32_t> slot = map.find(binding_key(e.local_name));
    // Only a plain binding that is still empty is filled, so a value is not initialised a second
    // time.
    if (!slot || map.binding(*slot).initialized()) continue;
    const ModuleEnvironment target = store.get(resolution->module).environment;
    // Read just before the body runs, when modules evaluated earlier have set their constants. An
    // initialised constant no longer changes, so the copy stays equal to its source.
    std::optional<Value> value = target ? me::get_binding_value(agent, target, resolution->binding_name) : std::nullopt;
    // A target that is not initialised leaves the import uninitialised: a read throws.
    if (value) me::initialize_binding(agent, env, e.local_name, *value);
  }
}

}  // namespace

// Runs a linked module's body. The presence of `capability` chooses the path: with one, the body
// may suspend and settles the capability when it completes; without one, it must finish within
// this call, and its error is returned.
JsResult<void> execute_module(Agent& agent, GcScope& gc, SourceTextModule module,
                              std::optional<PromiseCapability> capability) {
  ModuleStore& store = module_store(agent);
  scripts::ScriptRecords& records = scripts::script_records(agent);
  // 1. Bind environment.
  if (!store.get(module).environment) engine_fault("a module executes without an environment");
  bind_environment(agent, module);
  // 2. The body runs once.
  const bytecode::Executable executable = store.get(module).ecmascript_code;
  if (!executable) engine_fault("a module body runs once");
  // Cleared before the body runs, so that even a nested attempt to execute the same module meets
  // the check above.
  store.get(module).ecmascript_code = bytecode::Executable();
  agent.push_execution_context(module_context(module, store.get(module)));
  // The context also leaves the stack when the body has only suspended, since this call returns
  // then too.
  struct Pop {
    Agent& agent;
    ~Pop() { agent.pop_execution_context(); }
  } pop{agent};
  // 4. With top-level await: the body runs as an async body whose completion settles the
  // capability; at an await it is saved in an await record and resumed by the awaited promise's
  // reaction, finding its code again through `compiled_bytecode`.
  if (capability) {
    if (store.get(module).compiled_bytecode) engine_fault("a module body was suspended twice");
    // Set before the body starts, since it may suspend during that very call. With ecmascript_code
    // cleared, this is the field through which the store marks the code of a suspended body.
    store.get(module).compiled_bytecode = executable;
    return bytecode::async_function_body::start_module_body(agent, records.store(), executable, *capability, gc);
  }
  // 3. Without: one run; the compiler emits no await into such a body.
  bytecode::ExecutionResult r = bytecode::Vm::execute(agent, gc, records.store(), executable);
  if (r.kind == bytecode::ExecutionResult::Kind::Await || r.kind == bytecode::ExecutionResult::Kind::Yield)
    engine_fault("a module body without top-level await suspended");
  // Whatever is left and is not a normal return is a thrown error. The completion value of a body
  // that returns is dropped.
  if (!r.is_return()) return zw::Err(r.error);
  return zw::Ok();
}

// --- The store's home -------------------------------------------------------------------------

namespace {

// Finds which module and binding stand behind a name of a namespace object. The lists are empty
// until get_module_namespace has run, and a name that is not exported gives no target.
std::optional<module_environment::ExportTarget> export_target_hook(Agent& agent, SourceTextModule m, Value name) {
  const SourceTextModuleRecord& r = module_store(agent).get(m);
  for (size_t i = 0; i < r.namespace_names.size(); ++i)
    if (r.namespace_names[i] == name) return r.namespace_targets[i];
  return std::nullopt;
}

}  // namespace

// Makes the store on first use and connects it to the environments. Other code should reach the
// store through here, because the hooks below are installed only at that moment.
ModuleStore& module_store(Agent& agent) {
  scripts::ScriptRecords& records = scripts::script_records(agent);
  if (!records.modules) {
    agent.heap().grow([&] { records.modules = std::make_unique<ModuleStore>(agent); });
    Environments& envs = agent.environments();
    // The lambda keeps a reference to the agent, so the agent must outlive its environments. It
    // looks the store up on each call and answers a null environment for a module that has not
    // been linked.
    envs.module_environment_of = [&agent](SourceTextModule m) {
      return static_cast<ModuleStore&>(*scripts::script_records(agent).modules).get(m).environment;
    };
    module_environment::ModuleLayer layer;
    layer.export_target = &export_target_hook;
    layer.namespace_of = [](Agent& a, SourceTextModule m) -> Value {
      // This hook can return only a Value, so a failure to build the namespace object becomes
      // undefined and its error is dropped.
      JsResult<Value> ns = get_module_namespace(a, m);
      return ns ? *ns : Value::undefined();
    };
    // The layer's functions are given the agent on each call and capture nothing, so they are not
    // tied to the agent that installed them.
    module_environment::install_module_layer(layer);
  }
  // The records hold the store through a more general type. The cast is valid because the creation
  // above puts a ModuleStore there.
  return static_cast<ModuleStore&>(*records.modules);
}

}  // namespace vemla::modules
