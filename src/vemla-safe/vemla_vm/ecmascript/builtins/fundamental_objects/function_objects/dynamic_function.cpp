// CreateDynamicFunction (ECMAScript 20.2.1.1.1) over the script source pipeline.

#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/function_objects/dynamic_function.h"

#include <string>
#include <vector>

#include "vemla-safe/jyr/jyr_allocator/allocator.h"
#include "vemla-safe/jyr/jyr_ast/ast.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ecmascript_function/ecmascript_function.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/function_objects/dynamic_function_cache.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/script.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/script_records.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/source_code.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/from_constructor.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/realm_intrinsics.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

namespace vemla::function_objects {

namespace ef = ecmascript_function;

namespace {

constexpr std::string_view kInvalidFunctionSource = "Invalid function source text.";
constexpr std::string_view kOpen = " anonymous(";
constexpr std::string_view kMiddle = "\n) {\n";
constexpr std::string_view kClose = "\n}";

ProtoIntrinsics fallback_prototype(DynamicFunctionKind kind) {
  switch (kind) {
    case DynamicFunctionKind::Normal: return ProtoIntrinsics::Function;
    case DynamicFunctionKind::Generator: return ProtoIntrinsics::GeneratorFunction;
    case DynamicFunctionKind::Async: return ProtoIntrinsics::AsyncFunction;
    case DynamicFunctionKind::AsyncGenerator: return ProtoIntrinsics::AsyncGeneratorFunction;
  }
  return ProtoIntrinsics::Function;
}

bool kind_matches(DynamicFunctionKind kind, const jyr_ast::Function& f) {
  const bool generator = kind == DynamicFunctionKind::Generator || kind == DynamicFunctionKind::AsyncGenerator;
  const bool async = kind == DynamicFunctionKind::Async || kind == DynamicFunctionKind::AsyncGenerator;
  return f.generator == generator && f.async == async;
}

// The diagnostics of a failed parse, analysis or compile: a stopped parse ends the script with the
// termination's error, anything else is a SyntaxError with the first message.
JsError diagnostics_failure(Agent& agent, const source_nesting::Diagnostics& diagnostics) {
  if (source_nesting::is_interrupted_list(diagnostics)) script::mark_interrupted(agent);
  if (agent.should_terminate()) return agent.termination_error();
  return script::diagnostics_error(agent, diagnostics);
}

// Step 9: F = OrdinaryFunctionCreate(GetPrototypeFromConstructor(newTarget, fallbackProto), the
// compiled body, the global environment of the running realm); SetFunctionName(F, "anonymous").
JsResult<Value> make_dynamic_function(Agent& agent, Object new_target, DynamicFunctionKind kind,
                                      const bytecode::FunctionSummary& summary, uint8_t environment_need,
                                      SourceCode source_code, GcScope& gc) {
  Heap& heap = agent.heap();
  // The body is held until the function object traces it: the prototype lookup below may run
  // script (a proxy's trap) and collect, and a kept body may leave the cache meanwhile.
  bytecode::PinnedExecutables pinned(scripts::script_records(agent).store());
  pinned.add(summary.executable);
  auto proto = ordinary::get_prototype_from_constructor(agent, new_target, fallback_prototype(kind), gc);
  if (!proto) return zw::Err(proto.error());
  ef::OrdinaryFunctionCreateParams p =
      ef::params_of_summary(summary, realm::global_environment(heap, agent.current_realm()));
  p.function_prototype = *proto;
  p.environment_need = static_cast<ef::EnvironmentNeed>(environment_need);
  p.source_code = source_code;
  auto f = ef::ordinary_function_create(agent, p);
  if (!f) return zw::Err(f.error());
  Scoped<> rooted(heap, Value::heap(ValueTag::ECMAScriptFunction, f->id()));
  auto named = ef::set_function_name(agent, ECMAScriptFunction::from_id(rooted.get(heap).heap_id()),
                                     PropertyKey::from_static_str(heap, "anonymous"));
  if (!named) return zw::Err(named.error());
  return rooted.get(heap);
}

}  // namespace

JsResult<Value> create_dynamic_function(Agent& agent, Object new_target, DynamicFunctionKind kind,
                                        std::span<const Value> parameters, Value body, GcScope& gc) {
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  // 1. HostEnsureCanCompileStrings(currentRealm), before any argument is converted.
  if (auto ok = agent.host_hooks().ensure_can_compile_strings(agent, agent.current_realm()); !ok) return zw::Err(ok.error());
  Scoped<Object> target(heap, new_target);
  // 2. The parameters in order, then the body, as strings; the first error stops everything.
  std::vector<Value> inputs(parameters.begin(), parameters.end());
  inputs.push_back(body);
  ScopedCollection texts = ScopedCollection::scope_values(heap, std::move(inputs));
  const size_t count = parameters.size() + 1;
  for (size_t i = 0; i < count; ++i) {
    const Value v = texts.entry(heap).values[i];
    if (v.is_string()) continue;
    auto s = type_conversion::to_string(agent, v, gc);
    if (!s) return zw::Err(s.error());
    texts.entry(heap).values[i] = s->value();
  }
  // 3. The source text, its size summed in 64 bits and held to the string cap first.
  const std::string_view prefix = dynamic_function_prefix(kind);
  uint64_t bytes = prefix.size() + kOpen.size() + kMiddle.size() + kClose.size();
  uint64_t units = bytes;
  for (size_t i = 0; i < count; ++i) {
    const String s = *String::try_from(texts.entry(heap).values[i]);
    bytes += s.len(heap);
    units += s.utf16_len(heap);
    if (i + 1 < parameters.size()) ++bytes, ++units;  // the comma between neighbours
  }
  if (auto ok = agent.check_string_size(units, bytes); !ok) return zw::Err(ok.error());
  Wtf8Buf assembled;
  assembled.reserve(bytes);
  assembled.push_wtf8(prefix);
  assembled.push_wtf8(kOpen);
  for (size_t i = 0; i < parameters.size(); ++i) {
    if (i > 0) assembled.push_wtf8(",");
    String::push_string_to_wtf8(heap, assembled, *String::try_from(texts.entry(heap).values[i]));
  }
  assembled.push_wtf8(kMiddle);
  const uint64_t body_start = assembled.size() - 2;  // the inserted "{"
  String::push_string_to_wtf8(heap, assembled, *String::try_from(texts.entry(heap).values[count - 1]));
  assembled.push_wtf8(kClose);
  // 4. The text for the parser (WTF-8: lone surrogates kept).
  const String source_string = String::from_wtf8_buf(heap, std::move(assembled));
  std::string text = source_code::to_source_text(agent, source_string);
  const uint64_t text_size = text.size();
  scripts::ScriptRecords& records = scripts::script_records(agent);
  const Realm realm = agent.current_realm();
  // A text made before in this realm takes its kept body and source record: steps 5 to 8 would
  // give the same answers.
  const DynamicFunctionCacheKey key{text, realm, static_cast<uint8_t>(kind)};
  if (const DynamicFunctionCacheEntry* kept = records.dynamic_function_cache.find(key)) {
    return make_dynamic_function(agent, target.get(heap), kind, kept->summary, kept->environment_need,
                                 kept->source_code, gc);
  }
  // 5. One parse of the whole as a non-strict script, then the analysis.
  jyr_allocator::Allocator allocator;
  const source_nesting::SourceOptions options{source_nesting::SourceKind::Script, false, true};
  const jyr_parser::InterruptCheck interrupt = source_code::interrupt_check(agent);
  const zw::StackBudget budget = agent.stack.base() != 0 ? agent.stack : zw::StackBudget::here();
  auto parsed = source_nesting::check_source_nesting(allocator, text, options, interrupt);
  if (!parsed) return zw::Err(diagnostics_failure(agent, parsed.error()));
  const jyr_ast::Program& program = *parsed->program;
  auto semantic = source_code::build_semantic(program, options, interrupt, budget, std::move(parsed->errors));
  if (!semantic) return zw::Err(diagnostics_failure(agent, semantic.error()));
  // 7. The shape: exactly one function declaration of the kind, no directive prologue, its
  // parameters closed by the inserted "\n)" and its body the inserted braces.
  const jyr_ast::Function* fn = nullptr;
  if (program.directives.empty() && program.body.size() == 1 && program.body[0].tag == jyr_ast::stmt::FunctionDeclaration) {
    fn = program.body[0].as<jyr_ast::Function>();
  }
  if (!fn || !kind_matches(kind, *fn) || !fn->body || fn->body->span.start != body_start ||
      fn->body->span.end != text_size) {
    return zw::Err(agent.create_exception_with_static_message(ErrorKind::SyntaxError, kInvalidFunctionSource));
  }
  // 6. The SourceCode record (the text is kept for the cache below first, when it may be).
  const bool keep = DynamicFunctionCache::may_keep(text) && records.dynamic_function_cache.seen_again(key);
  std::string kept_text = keep ? text : std::string();
  const SourceCode source_code = records.create_source_code(std::move(text));
  // 8. The body, compiled at once (the declaration comes back compiled, not instantiated).
  const Intrinsics intrinsics = realm_intrinsics(heap, realm);
  std::vector<bytecode::TopLevelFunction> functions;
  bytecode::CompileSourceOptions compile;
  compile.budget = budget;
  compile.top_level_functions = &functions;
  compile.completion_values = false;
  compile.prototypes = bytecode::LiteralPrototypes{Value::heap(ValueTag::Object, intrinsics.object_prototype().id()),
                                                   Value::heap(ValueTag::Array, intrinsics.array_prototype().id())};
  const auto [scoping, nodes] = std::move(*semantic).into_scoping_and_nodes();
  source_code::set_compile_limits(agent, compile);
  auto executable = bytecode::compile_analysed(heap, records.store(), program, scoping, nodes, compile);
  if (!executable) {
    // A compile the host stopped is the termination, not a SyntaxError a catch could take.
    if (agent.termination != TerminationReason::None) return zw::Err(agent.termination_error());
    return zw::Err(agent.throw_exception(ErrorKind::SyntaxError, executable.error().message));
  }
  if (functions.size() != 1) engine_fault("a dynamic function compiled to other than one declaration");
  const bytecode::FunctionSummary summary = functions[0].summary;
  const uint8_t environment_need = records.store().get(summary.executable).environment_need;
  // The script wrapper is held until the function object traces its body: the prototype lookup
  // may run script (a proxy's trap) and collect.
  bytecode::PinnedExecutables pinned(records.store());
  pinned.add(*executable);
  if (keep) {
    records.dynamic_function_cache.keep(
        DynamicFunctionCacheEntry{std::move(kept_text), realm, static_cast<uint8_t>(kind), source_code, summary, environment_need, 0});
  }
  return make_dynamic_function(agent, target.get(heap), kind, summary, environment_need, source_code, gc);
}

std::optional<std::string> source_span_text(Agent& agent, uint32_t source_code, uint32_t start, uint32_t end) {
  if (source_code == 0) return std::nullopt;
  const scripts::SourceCodeRecord& source = scripts::script_records(agent).source_code(SourceCode::from_id(source_code));
  if (start > end || end > source.text.size()) engine_fault("a function's source span is outside its text");
  return source.text.substr(start, end - start);
}

std::string_view function_source_text(Agent& agent, ECMAScriptFunction f) {
  const ECMAScriptFunctionRecord& r = ef::record(agent.heap(), f);
  if (r.source_code == 0) engine_fault("a function without its source code record");
  const scripts::SourceCodeRecord& source = scripts::script_records(agent).source_code(SourceCode::from_id(r.source_code));
  if (r.source_start > r.source_end || r.source_end > source.text.size()) {
    engine_fault("a function's source span is outside its text");
  }
  return std::string_view(source.text).substr(r.source_start, r.source_end - r.source_start);
}

void install_dynamic_functions() {
  ScriptServices services;
  services.function_source_text = &function_source_text;
  services.source_span_text = &source_span_text;
  services.create_dynamic_function = &create_dynamic_function;
  install_script_services(services);
}

}  // namespace vemla::function_objects
