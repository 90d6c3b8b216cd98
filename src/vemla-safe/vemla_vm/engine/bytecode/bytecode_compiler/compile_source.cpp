#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/compile_source.h"

#include <unordered_set>

#include "vemla-safe/jyr/jyr_allocator/allocator.h"
#include "vemla-safe/jyr/jyr_parser/parser.h"
#include "vemla-safe/jyr/jyr_semantic/builder.h"
#include "vemla-safe/vemla_vm/ecmascript/syntax_directed_operations/declaration_walks.h"
#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/compile_context.h"
#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/constructs.h"
#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/function_code.h"
#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/function_environment_use.h"
#include "vemla-safe/jyr/jyr_ast/query.h"
#include "vemla-safe/vemla_vm/engine/bytecode/executable/listing.h"
#include "vemla-safe/vemla_vm/heap/heap.h"

namespace vemla::bytecode {

namespace {

CompileFailure failure_of(const jyr_diagnostics::JyrDiagnostic& d) {
  CompileFailure f{std::string(d.message()), false, std::nullopt};
  if (d.labels() && !d.labels()->empty()) {
    const auto& labels = *d.labels();
    const auto* chosen = &labels[0];
    for (const auto& l : labels)
      if (l.primary) chosen = &l;
    f.offset = static_cast<uint32_t>(chosen->offset);
  }
  return f;
}

void hoist_top_level_functions(CompileContext& c, const jyr_ast::Vec<jyr_ast::Statement>& body,
                               std::vector<TopLevelFunction>* handed_over) {
  std::vector<const jyr_ast::Function*> all, last;
  syntax_ops::top_level_function_declarations(body, all);
  // A module's exported function declarations are hoisted like the others.
  for (const jyr_ast::Statement& s : body)
    if (s.tag == jyr_ast::stmt::ExportNamedDeclaration) {
      const auto* e = s.as<jyr_ast::ExportNamedDeclaration>();
      if (e->declaration.tag == jyr_ast::stmt::FunctionDeclaration) all.push_back(e->declaration.as<jyr_ast::Function>());
    } else if (s.tag == jyr_ast::stmt::ExportDefaultDeclaration) {
      // `export default function f` declares f like any other function declaration.
      const auto& d = s.as<jyr_ast::ExportDefaultDeclaration>()->declaration;
      if (d.tag == jyr_ast::ext::FunctionDeclaration && d.as<jyr_ast::Function>()->id) all.push_back(d.as<jyr_ast::Function>());
    }
  std::unordered_set<std::string_view> seen;
  for (size_t i = all.size(); i-- > 0;)
    if (all[i]->id && seen.insert(all[i]->id->name.text).second) last.push_back(all[i]);
  for (size_t i = last.size(); i-- > 0;) {
    if (handed_over) {
      FunctionExpressionRecord record = compile_function_record(c, *last[i]);
      c.heap().grow([&] { handed_over->push_back({std::string(last[i]->id->name.text), record.summary}); });
      continue;
    }
    compile_function_expression(c, *last[i]);
    put_value(c, binding_place(c, *last[i]->id));
  }
}

}  // namespace

zw::Result<Executable, CompileFailure> compile_source(Heap& heap, ExecutableStore& store, std::string_view source,
                                                      const CompileSourceOptions& options) {
  jyr_allocator::Allocator allocator;
  jyr_span::SourceType type = options.module ? jyr_span::SourceType::module() : jyr_span::SourceType::script();
  jyr_parser::ParseOptions parse_options;
  parse_options.keep_comments = false;  // nothing below reads comments
  jyr_parser::ParseResult parsed = jyr_parser::parse(allocator, source, type, parse_options);
  if (!parsed.errors.empty()) return zw::Err(failure_of(parsed.errors[0]));
  jyr_semantic::SemanticBuilder builder;
  builder.check_syntax_error = true;
  builder.stack_budget = options.budget;
  jyr_semantic::SemanticBuildResult analysed = std::move(builder).build(*parsed.program);
  if (!analysed.errors.empty()) return zw::Err(failure_of(analysed.errors[0]));

  return compile_analysed(heap, store, *parsed.program, analysed.semantic.scoping, analysed.semantic.nodes, options);
}

zw::Result<Executable, CompileFailure> compile_analysed(Heap& heap, ExecutableStore& store,
                                                        const jyr_ast::Program& program,
                                                        const jyr_semantic::Scoping& scoping,
                                                        const jyr_semantic::AstNodes& nodes,
                                                        const CompileSourceOptions& options) {
  // Declared first: every context of this compile hands its flow stack back to it when it ends.
  std::vector<BodyStacks> flow_pool;
  ExecutableContext::ScratchPool scratch_pool;
  StackBindingIndex binding_index;
  heap.grow([&] {
    flow_pool.reserve(64);
    scratch_pool.reserve(64);
    binding_index.entries.assign(size_t{scoping.symbols_len()} * 2, 0);
  });
  // After the pools: a context kept here hands its flow stack to flow_pool when it ends.
  std::vector<std::unique_ptr<CompileContext>> body_contexts;
  CompileContext c(heap, scoping, nodes, options.budget, !options.module);
  c.body_contexts = &body_contexts;
  PendingCompileError pending;
  const SubtreeIndex subtrees(nodes);
  c.store = &store;
  c.pending = &pending;
  c.subtrees = &subtrees;
  std::vector<Value> name_strings;
  heap.grow([&] { name_strings.assign(scoping.names().size(), Value::undefined()); });
  c.name_strings = &name_strings;
  NameMarks name_marks;
  heap.grow([&] { name_marks.marks.assign(scoping.names().size(), 0); });
  c.name_marks = &name_marks;
  PropertyNames property_names;
  // About as many long names, property names and literals become Strings as the analysis has
  // names: the name cache and the heap's string table are sized for them once.
  property_names.reserve(heap, scoping.names().size());
  heap.reserve_strings(scoping.names().size());
  c.property_names = &property_names;
  ScopeRanges scope_ranges(heap, scoping);
  c.scope_ranges = &scope_ranges;
  std::vector<uint8_t> environment_needs;
  std::vector<uint8_t> never_written;
  heap.grow([&] {
    environment_needs.assign(scoping.symbols_len(), 0);
    never_written.assign(scoping.symbols_len(), 0);
  });
  c.environment_needs = &environment_needs;
  c.never_written = &never_written;
  std::vector<SymbolFacts> symbol_facts;
  c.make_all_symbol_facts(symbol_facts);
  c.symbol_facts = &symbol_facts;
  c.scopes_may_gain_bindings = false;
  // Every function scope becomes one executable (a class's initialisers add a few more).
  size_t bodies = 1;
  for (uint32_t s = 0; s < scoping.scopes_len(); ++s) {
    const uint16_t flags = scoping.scope_flags(s);
    if (flags & (jyr_syntax::scope_flags::With | jyr_syntax::scope_flags::DirectEval)) c.scopes_may_gain_bindings = true;
    bodies += (flags & jyr_syntax::scope_flags::Function) != 0;
  }
  store.reserve_more(heap, bodies);
  c.flow_pool = &flow_pool;
  std::vector<uint32_t> loop_references;
  c.loop_reference_scratch = &loop_references;
  c.join_binding_index(&binding_index);
  c.reserve_flow();
  c.exe.use_scratch_pool(&scratch_pool);
  ExecutableContext::MemoryBudget memory{options.memory_budget.value_or(0)};
  if (options.memory_budget) c.exe.use_memory_budget(&memory);
  // Code outside functions takes about one and a half bytes per source byte (generated scripts
  // of statements measured).
  const size_t source_bytes = program.span.end > program.span.start ? program.span.end - program.span.start : 0;
  c.exe.reserve_code(source_bytes + source_bytes / 2);
  // And about one constant for every 64 source bytes.
  c.exe.reserve_constants(source_bytes / 64);
  c.exe.set_interrupt_poll(options.interrupt_poll, options.interrupt_poll_context);
  c.ignore_completion_values = !options.completion_values;
  c.script_top_level = options.script && !options.module;
  c.new_target_undefined = options.new_target_undefined;
  c.strict = options.module || options.strict || jyr_ast::has_use_strict_directive(program);
  if (options.prototypes) {
    c.prototypes = options.prototypes;
  } else {
    ObjectShape null_root = heap.create_shape(0, {}, ObjectShape());
    c.prototypes = LiteralPrototypes{Value::heap(ValueTag::Object, heap.create_object(null_root, {}).id()),
                                     Value::heap(ValueTag::Object, heap.create_object(null_root, {}).id())};
  }
  // A script's directive prologue is its completion value when nothing follows.
  if (!options.module && !program.directives.empty() && options.completion_values) {
    const jyr_ast::StringLiteral& last = program.directives.back().expression;
    c.exe.add_instruction_with_constant(Instruction::StoreConstant, create_string_literal(c, last.value, last.lone_surrogates));
  }
  // Top-level functions: each name's last declaration is compiled now and assigned to its
  // binding before the first statement runs (the engine's script driver makes them in its
  // declaration instantiation instead, from the same compiled bodies).
  hoist_top_level_functions(c, program.body, options.top_level_functions);
  compile_statement_list(c, program.body);
  if (!c.unreachable()) c.add(Instruction::Return);
  if (c.unbuilt_construct)
    return zw::Err(CompileFailure{"not built by this compiler yet: " + std::string(*c.unbuilt_construct), true, std::nullopt});
  Executable e = c.exe.finish(store, pending, c.unsupported_feature);
  if (pending.message) return zw::Err(CompileFailure{std::string(*pending.message), false, std::nullopt});
  return e;
}

std::string listings_depth_first(const Heap& heap, const ExecutableStore& store, Executable root) {
  std::string out;
  std::vector<Executable> todo = {root};
  while (!todo.empty()) {
    Executable e = todo.back();
    todo.pop_back();
    const ExecutableHeapData& r = store.get(e);
    out += executable_listing(heap, r);
    // Nested bodies in record order: the first one listed next.
    std::vector<Executable> nested;
    for (const auto& f : r.functions)
      if (f.summary.executable) nested.push_back(f.summary.executable);
    for (const auto& a : r.arrows)
      if (a.summary.executable) nested.push_back(a.summary.executable);
    for (const auto& k : r.classes)
      if (k.field_initializer) nested.push_back(k.field_initializer);
    if (r.field_initializer) nested.push_back(r.field_initializer);
    for (size_t i = nested.size(); i-- > 0;) todo.push_back(nested[i]);
  }
  return out;
}

}  // namespace vemla::bytecode
