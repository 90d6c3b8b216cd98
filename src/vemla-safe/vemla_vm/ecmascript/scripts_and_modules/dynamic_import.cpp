// import(specifier, options) and import.meta (the module layer's side of the ImportCall and
// ImportMeta instructions), and the continuation of a dynamic import once the host has loaded
// its module: LoadRequestedModules, Link, Evaluate, then the namespace object.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/enumeration.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/host_hooks.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/dynamic_import.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/module_evaluation.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/module_loading.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/script_records.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/from_constructor.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_methods.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/meta_properties.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/operators.h"

namespace vemla::modules {

namespace {

namespace pao = promise_abstract_operations;

// A failure of the import itself rejects its promise; only the script's termination is thrown.
JsResult<void> reject_import(Agent& agent, const PromiseCapability& capability, const JsError& error) {
  if (pao::is_termination(agent, error)) return zw::Err(error);
  capability.reject(agent, pao::thrown_value(agent, error));
  return zw::Ok();
}

JsError type_error(Agent& agent, std::string message) {
  return agent.throw_exception(ErrorKind::TypeError, std::move(message));
}

// The host data of a referrer: its script's or module's, none for a realm.
std::shared_ptr<void> referrer_host_defined(Agent& agent, ScriptOrModule referrer) {
  if (const SourceTextModule m = referrer.as_module()) return module_store(agent).get(m).host_defined;
  if (const Script s = referrer.as_script()) return scripts::script_records(agent).script(s).host_defined;
  return nullptr;
}

// Steps 4-5 of ImportCall: the specifier's text and the sorted attribute pairs, or the error that
// rejects the promise. `specifier` and `options` are rooted by the caller.
struct ImportArguments {
  std::string specifier;
  std::vector<std::pair<std::string, std::string>> attributes;
};
JsResult<ImportArguments> import_arguments(Agent& agent, GcScope& gc, const Scoped<>& specifier, const Scoped<>& options) {
  Heap& heap = agent.heap();
  ImportArguments out;
  // 4. specifierString := ToString(specifier); a String is used unchanged.
  {
    Value s = specifier.get(heap);
    if (!s.is_string()) {
      JsResult<String> text = type_conversion::to_string(agent, s, gc);
      if (!text) return zw::Err(text.error());
      s = text->value();
    }
    out.specifier = std::string(heap.string_bytes(s));
  }
  // 5. The attributes of options.with.
  const Value o = options.get(heap);
  if (!o.is_some() || o.is_undefined()) return out;
  // 5.1. options must be an object.
  if (!o.is_object())
    return zw::Err(type_error(agent, "import: expected object or undefined, got " +
                                         String::try_from(bytecode::operators::typeof_string(agent, o))->to_string_lossy(heap)));
  // 5.2. attributesObj := Get(options, "with").
  JsResult<Value> with = operations_on_objects::get(agent, Object::from_value(o), PropertyKey::from_static_str(heap, "with"), gc);
  if (!with) return zw::Err(with.error());
  // 5.3. Undefined: no attributes.
  if (with->is_undefined()) return out;
  // 5.3.1. It must be an object.
  if (!with->is_object())
    return zw::Err(type_error(agent, "import: expected object or undefined, got " +
                                         String::try_from(bytecode::operators::typeof_string(agent, *with))->to_string_lossy(heap)));
  // 5.3.2. entries := EnumerableOwnProperties(attributesObj, key+value).
  NativeScope scope(heap);
  JsResult<ScopedCollection> entries = operations_on_objects::enumerable_own_entries(agent, Object::from_value(*with), gc);
  if (!entries) return zw::Err(entries.error());
  // 5.3.3. Each entry's key (always a String here) and value. A value that is not a String
  // cannot be an attribute of a module request; it is refused as an unsupported attribute.
  bool unsupported = false;
  for (size_t i = 0; i < entries->len(heap); ++i) {
    const Value entry = entries->entry(heap).values[i];
    const Object pair = Object::from_value(entry);
    JsResult<Value> key = operations_on_objects::get(agent, pair, *PropertyKey::try_from(0), gc);
    if (!key) return zw::Err(key.error());
    Scoped<> key_root(heap, *key);
    JsResult<Value> value = operations_on_objects::get(agent, Object::from_value(entries->entry(heap).values[i]),
                                                      *PropertyKey::try_from(1), gc);
    if (!value) return zw::Err(value.error());
    const Value k = key_root.get(heap);
    if (!k.is_string()) continue;
    if (!value->is_string()) {
      unsupported = true;
      continue;
    }
    const Value v = *value;
    out.attributes.emplace_back(std::string(heap.string_bytes(k)), std::string(heap.string_bytes(v)));
  }
  // 5.3.4. Every key must be one the host supports.
  const std::vector<std::string_view> supported = agent.host_hooks().get_supported_import_attributes();
  for (const auto& [key, value] : out.attributes)
    if (std::find(supported.begin(), supported.end(), key) == supported.end()) unsupported = true;
  if (unsupported) return zw::Err(agent.throw_exception_with_static_message(ErrorKind::TypeError, "Unsupported import attributes"));
  // 5.3.5. Sorted by key (module request creation sorts them).
  return out;
}

// ImportCall, steps 3-9 (the instruction popped its operands; they are rooted here before
// anything may collect).
JsResult<Value> import_call(Agent& agent, GcScope& gc, Value specifier, Value options) {
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  Scoped<> specifier_root(heap, specifier);
  Scoped<> options_root(heap, options);
  // 3. The promise; its capability must be unresolved when it is settled.
  const PromiseCapability created = PromiseCapability::create(agent);
  Scoped<> promise_root(heap, pao::promise_value(created.promise));
  auto capability = [&] { return PromiseCapability{pao::promise_of(promise_root.get(heap)), true}; };
  // 4.-5. The specifier's text and the attributes.
  JsResult<ImportArguments> args = import_arguments(agent, gc, specifier_root, options_root);
  if (!args) {
    if (JsResult<void> ok = reject_import(agent, capability(), args.error()); !ok) return zw::Err(ok.error());
    return promise_root.get(heap);
  }
  // 6. The module request.
  ModuleStore& store = module_store(agent);
  const ModuleRequest request = store.create_request(args->specifier, std::move(args->attributes));
  // 7. The referrer: the active script or module, else the running realm.
  const ScriptOrModule referrer = agent.get_active_script_or_module();
  // 8. The host loads it, now or later; a refusal rejects the promise.
  const uint32_t payload = store.keep_import_capability(capability());
  const bool taken = agent.host_hooks().load_imported_module(agent, referrer, request.id(),
                                                             referrer_host_defined(agent, referrer), payload);
  if (!taken)
    finish_loading_imported_module(agent, referrer, request, payload,
                                   zw::Err(agent.throw_exception_with_static_message(ErrorKind::TypeError, kImportRefused)));
  // 9. The promise.
  return promise_root.get(heap);
}

// ImportMeta: the running module's import-meta object, made once from the host's pairs.
JsResult<Value> import_meta(Agent& agent, GcScope& gc) {
  Heap& heap = agent.heap();
  // 1. The running module (the parser admits import.meta only in module code).
  const SourceTextModule module = agent.get_active_script_or_module().as_module();
  if (!module) engine_fault("import.meta outside module code");
  ModuleStore& store = module_store(agent);
  // 2. Made already.
  if (store.get(module).import_meta.is_some()) return store.get(module).import_meta;
  // 3. An object with a null prototype and one data property per host pair.
  const std::vector<std::pair<Value, Value>> pairs = agent.host_hooks().get_import_meta_properties(agent, module);
  NativeScope scope(heap);
  ScopedCollection pair_roots = ScopedCollection::scope_values(heap, [&] {
    std::vector<Value> flat;
    for (const auto& [k, v] : pairs) {
      flat.push_back(k);
      flat.push_back(v);
    }
    return flat;
  }());
  JsResult<Object> made = ordinary::create_builtin_object(agent, ProtoIntrinsics::Object, std::nullopt);
  if (!made) return zw::Err(made.error());
  Scoped<Object> meta(heap, *made);
  if (JsResult<bool> set = internal_set_prototype_of(agent, *made, std::nullopt, gc); !set || !*set)
    engine_fault("the import-meta object refused its null prototype");
  for (size_t i = 0; i + 1 < pair_roots.len(heap); i += 2) {
    const Value k = pair_roots.entry(heap).values[i];
    const std::optional<String> key = String::try_from(k);
    if (!key) engine_fault("an import-meta property key that is not a string");
    const Value v = pair_roots.entry(heap).values[i + 1];
    if (JsResult<void> ok = operations_on_objects::create_data_property_or_throw(agent, meta.get(heap),
                                                                                PropertyKey::from(heap, *key), v, gc);
        !ok)
      engine_fault("the import-meta object refused a property");
  }
  agent.host_hooks().finalize_import_meta(agent, meta.get(heap).value(), module);
  if (store.get(module).import_meta.is_some()) engine_fault("a second import-meta object for one module");
  store.get(module).import_meta = meta.get(heap).value();
  return store.get(module).import_meta;
}

// The dynamic-import reaction on the loading promise's fulfilment: Link, then Evaluate with the
// namespace reaction on its promise. A link error rejects the import.
void import_link(Agent& agent, uint32_t module_index, Promise promise, GcScope& gc) {
  const SourceTextModule module = SourceTextModule::from_index(module_index);
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  Scoped<> promise_root(heap, pao::promise_value(promise));
  auto capability = [&] { return PromiseCapability{pao::promise_of(promise_root.get(heap)), true}; };
  if (JsResult<void> linked = link(agent, gc, module); !linked) {
    (void)reject_import(agent, capability(), linked.error());
    return;
  }
  const Promise evaluation = evaluate(agent, gc, module);
  if (agent.termination != TerminationReason::None) return;
  const auto reaction = pao::PromiseReactionHandler::import_namespace(module_index, capability().promise);
  pao::perform_promise_then(agent, evaluation, reaction, reaction, std::nullopt);
}

// The dynamic-import reaction on the evaluation promise's fulfilment: the import is resolved with
// the module's namespace object.
void import_namespace(Agent& agent, uint32_t module_index, Promise promise, GcScope& gc) {
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  Scoped<> promise_root(heap, pao::promise_value(promise));
  JsResult<Value> ns = get_module_namespace(agent, SourceTextModule::from_index(module_index));
  const PromiseCapability capability{pao::promise_of(promise_root.get(heap)), true};
  if (!ns) {
    (void)reject_import(agent, capability, ns.error());
    return;
  }
  capability.resolve(agent, *ns, gc);
}

}  // namespace

void continue_dynamic_import(Agent& agent, PromiseCapability capability, SourceTextModule module) {
  // LoadRequestedModules, then the link reaction for fulfilment and rejection alike (a rejection
  // rejects the import).
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  Scoped<> promise_root(heap, pao::promise_value(capability.promise));
  const Promise loading = load_requested_modules(agent, module);
  const auto reaction =
      pao::PromiseReactionHandler::import_link(module.index(), pao::promise_of(promise_root.get(heap)));
  pao::perform_promise_then(agent, loading, reaction, reaction, std::nullopt);
}

void install_dynamic_import() {
  static const bool installed = [] {
    pao::PromiseReactionHooks& hooks = pao::reaction_hooks();
    hooks.import_link = &import_link;
    hooks.import_namespace = &import_namespace;
    bytecode::meta_properties::install_module_instructions({&import_call, &import_meta});
    return true;
  }();
  (void)installed;
}

}  // namespace vemla::modules
