// The source pipeline's text repair, analysis and top-level Contains.

#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/source_code.h"

#include <algorithm>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/types/string.h"
#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/compile_source.h"

namespace vemla::source_code {

namespace ast = jyr_ast;
using jyr_semantic::AstKind;
using jyr_semantic::AstNodes;

// Converts a script string to parser input, analyses the parsed tree, and prepares the limits for
// compiling it. build_semantic merges the parser's diagnostics with its own and, for a direct
// eval, drops those that left_to_eval assigns to the eval operation; contained_symbols then
// reports what such code uses at its top level. The tree walks compute one flag per node from its
// parent's flag, so they rely on parents having smaller ids than their children. Interruption and
// memory limits come from the Agent, which the callbacks reference without owning.
std::string to_utf8_source_text(const Agent& agent, String source) {
  const Heap& heap = agent.heap();
  if (std::optional<std::string_view> text = source.as_str(heap)) return std::string(*text);
  return source.to_string_lossy(heap);
}

std::string to_source_text(const Agent& agent, String source) {
  return std::string(source.as_wtf8(agent.heap()).bytes());
}

namespace {

// These texts are compared for exact equality with diagnostic messages. If a message is reworded
// without changing its constant, left_to_eval no longer recognises it and the eval is rejected
// with that error.
constexpr std::string_view kNewTargetMessage = "Unexpected new.target expression";
constexpr std::string_view kSuperCallMessage =
    "Super calls are not permitted outside constructors or in nested functions inside constructors.";
constexpr std::string_view kSuperPropertyMessage =
    "'super' can only be referenced in members of derived classes or object literal expressions.";

// Per node: whether a non-arrow function or a static block stands between it and the root
// (node ids are handed out in pre-order, so a parent's answer is known before its children's).
std::vector<uint8_t> enclosed_by_function(const AstNodes& nodes) {
  std::vector<uint8_t> enclosed(nodes.size(), 0);
  // Starts at 1 because the root has no enclosing node; its flag stays 0. A function node is
  // itself not enclosed by its own body's rule, only its descendants are.
  for (uint32_t i = 1; i < nodes.size(); ++i) {
    const uint32_t p = nodes.parent_id(i);
    const AstKind pk = nodes.kind(p);
    enclosed[i] = enclosed[p] || pk == AstKind::Function || pk == AstKind::StaticBlock;
  }
  return enclosed;
}

// The same for ECMAScript Contains: class field initialisers (a field's value) also hide what
// they hold; computed keys do not.
std::vector<uint8_t> hidden_from_contains(const AstNodes& nodes) {
  std::vector<uint8_t> hidden(nodes.size(), 0);
  for (uint32_t i = 1; i < nodes.size(); ++i) {
    const uint32_t p = nodes.parent_id(i);
    const AstKind pk = nodes.kind(p);
    bool h = hidden[p] || pk == AstKind::Function || pk == AstKind::StaticBlock;
    if (!h && (pk == AstKind::PropertyDefinition || pk == AstKind::AccessorProperty)) {
      const ast::Expression& value = pk == AstKind::PropertyDefinition
                                         ? nodes.get_node(p).as<ast::PropertyDefinition>().value
                                         : nodes.get_node(p).as<ast::AccessorProperty>().value;
      // Key and value share the same parent, so source position tells them apart. In `[a] = b` the
      // key `a` starts before the value and stays visible, while `b` starts exactly at the value
      // and is hidden along with its descendants.
      if (value && nodes.get_node(i).node->span.start >= ast::span_of(value).start) h = true;
    }
    hidden[i] = h;
  }
  return hidden;
}

// Compares node identity with the callee, since arguments are children of the call too. In
// `super.m()` the parent of `super` is the member expression, so the answer is false.
bool is_super_call(const AstNodes& nodes, uint32_t super_node) {
  const uint32_t p = nodes.parent_id(super_node);
  if (nodes.kind(p) != AstKind::CallExpression) return false;
  const auto& call = nodes.get_node(p).as<ast::CallExpression>();
  return call.callee.node == nodes.get_node(super_node).node;
}

// The direct-eval filter: whether diagnostic `d` is one PerformEval decides itself.
bool left_to_eval(const jyr_diagnostics::JyrDiagnostic& d, const AstNodes& nodes, const std::vector<uint8_t>& enclosed) {
  const std::string_view m = d.message();
  const bool new_target = m == kNewTargetMessage, super_call = m == kSuperCallMessage, super_property = m == kSuperPropertyMessage;
  if (!new_target && !super_call && !super_property) return false;
  // Without a label the diagnostic can't be tied to a node, so it is kept as an error.
  if (!d.labels() || d.labels()->empty()) return false;
  const uint32_t at = static_cast<uint32_t>((*d.labels())[0].offset);
  for (uint32_t i = 1; i < nodes.size(); ++i) {
    const AstKind k = nodes.kind(i);
    const bool kind_matches = (new_target && k == AstKind::MetaProperty) ||
                              (super_call && (k == AstKind::CallExpression || k == AstKind::NewExpression)) ||
                              (super_property && k == AstKind::Super);
    if (kind_matches && nodes.get_node(i).node->span.start == at) return !enclosed[i];
  }
  return false;
}

}  // namespace

zw::Result<jyr_semantic::Semantic, Diagnostics> build_semantic(const jyr_ast::Program& program,
                                                              const SourceOptions& options,
                                                              const jyr_semantic::InterruptCheck& interrupt,
                                                              zw::StackBudget budget, Diagnostics parse_diagnostics) {
  jyr_semantic::SemanticBuilder builder;
  builder.check_syntax_error = true;
  builder.strict_from_start = options.strict;
  builder.interrupt_check = interrupt;
  builder.stack_budget = budget;
  jyr_semantic::SemanticBuildResult r = std::move(builder).build(program);
  // Checked before the lists are merged, so an interruption yields exactly one diagnostic, the
  // shape is_interrupted_list recognises.
  if (r.interrupted) return zw::Err(source_nesting::single_diagnostic(source_nesting::kInterrupted));
  if (!parse_diagnostics.empty()) {
    for (auto& d : r.errors) parse_diagnostics.push_back(std::move(d));
    r.errors = std::move(parse_diagnostics);
  }
  if (options.kind == source_nesting::SourceKind::DirectEval && !r.errors.empty()) {
    // The flags are computed once for the whole list, and only when a direct eval has errors to
    // filter.
    const std::vector<uint8_t> enclosed = enclosed_by_function(r.semantic.nodes);
    Diagnostics kept;
    for (auto& d : r.errors)
      if (!left_to_eval(d, r.semantic.nodes, enclosed)) kept.push_back(std::move(d));
    r.errors = std::move(kept);
  }
  // Tested after the filter, so a direct eval whose diagnostics were all dropped still succeeds.
  if (!r.errors.empty()) return zw::Err(std::move(r.errors));
  return std::move(r.semantic);
}

uint32_t contained_symbols(const AstNodes& nodes) {
  const std::vector<uint8_t> hidden = hidden_from_contains(nodes);
  uint32_t set = 0;
  // Each symbol sets the bit at its enum position: a program with a top-level `super.x` and
  // `arguments` gives 2 | 8 = 10.
  auto add = [&](ContainsSymbol s) { set |= 1u << static_cast<unsigned>(s); };
  for (uint32_t i = 1; i < nodes.size(); ++i) {
    if (hidden[i]) continue;
    switch (nodes.kind(i)) {
      case AstKind::MetaProperty: {
        const auto& m = nodes.get_node(i).as<ast::MetaProperty>();
        // `import.meta` is a meta property as well, so the name has to be checked.
        if (m.meta.name == "new") add(ContainsSymbol::NewTarget);
        break;
      }
      case AstKind::Super: add(is_super_call(nodes, i) ? ContainsSymbol::SuperCall : ContainsSymbol::SuperProperty); break;
      case AstKind::IdentifierReference:
        if (nodes.get_node(i).as<ast::IdentifierReference>().name == "arguments") add(ContainsSymbol::Arguments);
        break;
      default: break;
    }
  }
  return set;
}

jyr_parser::InterruptCheck interrupt_check(Agent& agent) {
  // The closure holds a reference, so it must not outlive the agent. An already pending
  // termination stops the work without polling again; otherwise a false poll result means stop.
  return [&agent] {
    if (agent.termination != TerminationReason::None) return true;
    return !agent.poll_interrupt_now();
  };
}

namespace {

std::optional<uint64_t> compile_memory_budget(Agent& agent) {
  if (!agent.heap_limit) return std::nullopt;
  // The agent lets a heap that is over its limit go on allocating up to twice the limit (it
  // collects soon); the compile's code gets the same room, and never more than the limit itself.
  // So a widget at its limit still compiles a small script, and a runaway compile stops within
  // twice the limit.
  const uint64_t limit = *agent.heap_limit;
  // Saturates instead of wrapping when doubling would overflow.
  const uint64_t twice = limit > UINT64_MAX / 2 ? UINT64_MAX : 2 * limit;
  const uint64_t held = agent.heap_size();
  // With a limit of 100, 30 bytes held gives min(100, 170) = 100, 150 held gives 50, and 200 or
  // more gives 0. The comparison also keeps the unsigned subtraction from wrapping.
  return held < twice ? std::min(limit, twice - held) : 0;
}

// The cast is valid only because set_compile_limits stores an Agent pointer as the poll context;
// the two must change together.
bool compile_should_stop(void* agent) { return static_cast<Agent*>(agent)->should_terminate(); }

}  // namespace

void set_compile_limits(Agent& agent, bytecode::CompileSourceOptions& options) {
  // The heap size is read once, here, so later heap growth does not shrink the budget.
  options.memory_budget = compile_memory_budget(agent);
  options.interrupt_poll = &compile_should_stop;
  options.interrupt_poll_context = &agent;
}

}  // namespace vemla::source_code
