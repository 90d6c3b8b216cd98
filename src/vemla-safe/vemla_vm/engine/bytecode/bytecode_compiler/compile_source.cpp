#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/compile_source.h"

#include "vemla-safe/jyr/jyr_allocator/allocator.h"
#include "vemla-safe/jyr/jyr_parser/parser.h"
#include "vemla-safe/jyr/jyr_semantic/builder.h"
#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/compile_context.h"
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

}  // namespace

zw::Result<Executable, CompileFailure> compile_source(Heap& heap, ExecutableStore& store, std::string_view source,
                                                      const CompileSourceOptions& options) {
  jyr_allocator::Allocator allocator;
  jyr_span::SourceType type = options.module ? jyr_span::SourceType::module() : jyr_span::SourceType::script();
  jyr_parser::ParseResult parsed = jyr_parser::parse(allocator, source, type);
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
  CompileContext c(heap, scoping, nodes, options.budget, !options.module);
  c.ignore_completion_values = !options.completion_values;
  c.strict = options.module;
  // A script's directive prologue is its completion value when nothing follows.
  if (!options.module && !program.directives.empty() && options.completion_values) {
    const jyr_ast::StringLiteral& last = program.directives.back().expression;
    c.exe.add_instruction_with_constant(Instruction::StoreConstant, c.string(last.value));
  }
  // Top-level functions are bound by the script's declaration instantiation, but their bodies are
  // compiled here, by the function compiler of the next step.
  for (const jyr_ast::Statement& s : program.body)
    if (s.tag == jyr_ast::stmt::FunctionDeclaration) c.unbuilt("functions and classes");
  for (const jyr_ast::Statement& s : program.body)
    if (compile_statement(c, s).is_abrupt()) break;
  if (!c.unreachable()) c.add(Instruction::Return);
  if (c.unbuilt_construct)
    return zw::Err(CompileFailure{"not built by this compiler yet: " + std::string(*c.unbuilt_construct), true, std::nullopt});
  PendingCompileError pending;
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
