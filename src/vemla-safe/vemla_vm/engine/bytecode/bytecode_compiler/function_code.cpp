// Function code: FunctionDeclarationInstantiation as far as a call can observe it, then the body.
// Parameters, var, lexical and function bindings that no closure, eval or `arguments` reaches
// live in value-stack slots; the arguments object, the function environment and a separate
// variable environment exist only where an analysis shows code can observe them.

#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/function_code.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "base/small_vector.h"
#include "vemla-safe/jyr/jyr_ast/query.h"
#include "vemla-safe/vemla_vm/ecmascript/syntax_directed_operations/contains.h"
#include "vemla-safe/vemla_vm/ecmascript/syntax_directed_operations/declaration_walks.h"
#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/kept_captures.h"
#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/patterns.h"

namespace vemla::bytecode {

namespace {

namespace ast = jyr_ast;
namespace bn = jyr_ast::binding;
namespace sf = jyr_syntax::scope_flags;
namespace ops = vemla::syntax_ops;
using I = Instruction;

[[noreturn]] void function_code_state_broken() { engine_fault("function compiler: a function tree or value-stack depth the compiler never makes"); }

// A set of names by analysis name id, kept as marks in the compile's NameMarks: a stamp of its
// own makes it empty, and asking or adding is one load. Another set taken from the same marks
// empties this one, so a set is used only before anything compiles a nested body.
class NameSet {
 public:
  NameSet(Heap& heap, NameMarks& marks, uint32_t names) : marks_(marks) {
    if (marks_.marks.size() < names) heap.grow([&] { marks_.marks.resize(names, 0); });
    if (marks_.stamps == UINT32_MAX) {
      std::fill(marks_.marks.begin(), marks_.marks.end(), 0);
      marks_.stamps = 0;
    }
    stamp_ = ++marks_.stamps;
  }
  NameSet(const NameSet&) = delete;
  NameSet& operator=(const NameSet&) = delete;
  bool contains(uint32_t name) const { return name < marks_.marks.size() && marks_.marks[name] == stamp_; }
  // False when the name was there already. A name the analysis does not know (kNoId) is never
  // held.
  bool insert(uint32_t name) {
    if (name >= marks_.marks.size()) return true;
    if (marks_.marks[name] == stamp_) return false;
    marks_.marks[name] = stamp_;
    return true;
  }

 private:
  NameMarks& marks_;
  uint32_t stamp_ = 0;
};

// The analysis name id of a declared name (the text's id when the declaration has no symbol).
uint32_t name_id_of(const CompileContext& c, const ast::BindingIdentifier& id) {
  if (const std::optional<uint32_t> s = jyr_syntax::from_cell(id.symbol_id)) return c.scoping.symbol_name_id(*s);
  return c.scoping.names().find(id.name.text);
}

uint32_t scope_of(uint32_t cell) {
  auto s = jyr_syntax::from_cell(cell);
  if (!s) function_code_state_broken();
  return *s;
}

// The body's hoisted functions: one per name, the last declaration of the name, in the order of
// each name's first declaration. Names are their analysis name ids. Up to 8 names are searched in
// place; more are indexed in the compile's NameMarks by a stamp of the body's own, so a library's
// wrapper with hundreds of functions neither hashes their texts nor allocates a node for each.
struct FunctionNames {
  struct Entry {
    uint32_t name;
    const ast::Function* function;
  };
  static constexpr size_t kSearched = 8;
  static constexpr size_t kAbsent = SIZE_MAX;
  FunctionNames(Heap& heap, NameMarks& marks, uint32_t names) : heap_(heap), marks_(marks), names_(names) {}
  FunctionNames(const FunctionNames&) = delete;
  FunctionNames& operator=(const FunctionNames&) = delete;
  zw::SmallVector<Entry, kSearched> entries;
  // A name the analysis does not know (kNoId) is never held.
  size_t position(uint32_t name) const {
    if (name == jyr_syntax::kNoId) return kAbsent;
    if (stamp_ == 0) {
      for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].name == name) return i;
      return kAbsent;
    }
    const uint64_t at = name < marks_.positions.size() ? marks_.positions[name] : 0;
    return (at >> 32) == stamp_ ? static_cast<size_t>(static_cast<uint32_t>(at) - 1) : kAbsent;
  }
  const ast::Function* find(uint32_t name) const {
    const size_t i = position(name);
    return i == kAbsent ? nullptr : entries[i].function;
  }
  void add(uint32_t name, const ast::Function* f) {
    if (const size_t i = position(name); i != kAbsent) {
      entries[i].function = f;
      return;
    }
    entries.push_back({name, f});
    if (name == jyr_syntax::kNoId) return;
    if (stamp_ != 0) {
      index(entries.size() - 1);
      return;
    }
    if (entries.size() <= kSearched) return;
    if (marks_.positions.size() < names_) heap_.grow([&] { marks_.positions.resize(names_, 0); });
    if (marks_.position_stamps == UINT32_MAX) {
      std::fill(marks_.positions.begin(), marks_.positions.end(), 0);
      marks_.position_stamps = 0;
    }
    stamp_ = ++marks_.position_stamps;
    for (size_t i = 0; i < entries.size(); ++i) index(i);
  }

 private:
  void index(size_t i) {
    const uint32_t name = entries[i].name;
    if (name < marks_.positions.size() && name != jyr_syntax::kNoId)
      marks_.positions[name] = (uint64_t{stamp_} << 32) | (i + 1);
  }
  Heap& heap_;
  NameMarks& marks_;
  uint32_t names_ = 0;
  uint32_t stamp_ = 0;  // 0: searched in place
};

}  // namespace

bool block_function_hoisted(const CompileContext& c, uint32_t symbol) {
  const uint32_t scope = c.scoping.symbol_scope_id(symbol);
  // First declared as a function (an if-body function joining a parameter or a var stays in its
  // block), bound in the function's scope, and not named "arguments" (the arguments object keeps
  // that name).
  return (c.scoping.scope_flags(scope) & sf::Function) != 0 &&
         c.scoping.get_binding(scope, c.scoping.symbol_name_id(symbol)) == symbol &&
         c.nodes.kind(c.scoping.symbol_declaration(symbol)) == jyr_ast::AstKind::Function &&
         c.scoping.symbol_name(symbol) != "arguments";
}

namespace {

// The var-name walk: var-declared names, hoisted function names and the names of sloppy block
// functions whose binding was moved to the function's scope, in source order.
// The body's var declarations are the Finder's (see Finder::var_declarations).
ops::BoundNameList var_name_walk(const Finder::VarDeclarations& declarations, const ops::FunctionList& functions,
                                 const ops::FunctionList& block_functions) {
  ops::BoundNameList names;
  for (const ast::VariableDeclaration* d : declarations)
    for (const ast::VariableDeclarator& v : d->declarations) ops::bound_names(v.id, names);
  bool merged = false;
  for (const ops::FunctionList* list : {&functions, &block_functions})
    for (const ast::Function* f : *list)
      if (f->id) {
        names.push_back(f->id);
        merged = true;
      }
  if (merged)
    std::stable_sort(names.begin(), names.end(), [](const ast::BindingIdentifier* a, const ast::BindingIdentifier* b) {
      return a->span.start < b->span.start;
    });
  return names;
}

void bind_parameters_simple_array(CompileContext& c, const ast::FormalParameters& params, bool initialize) {
  const bool saved = c.binding_initialization;
  c.binding_initialization = initialize;
  c.exe.add_instruction_with_two_immediates(I::BeginSimpleArrayBindingPattern, params.items.size(), initialize ? 1 : 0);
  auto bind_element = [&](const ast::BindingPattern& p, bool rest) {
    switch (p.tag) {
      case bn::BindingIdentifier: {
        const auto& id = *p.as<ast::BindingIdentifier>();
        const StackBinding* b = c.stack_binding_of(binding_symbol(id), StackBindingKind::Symbol);
        if (rest) {
          if (b)
            c.exe.add_instruction_with_immediate(I::BindingPatternBindRestToIndex, b->slot);
          else
            c.exe.add_instruction_with_identifier(I::BindingPatternBindRest, c.string(id.name.text));
        } else if (b) {
          c.exe.add_instruction_with_index_and_identifier(b->slot, c.string(id.name.text));
        } else {
          c.exe.add_instruction_with_identifier(I::BindingPatternBind, c.string(id.name.text));
        }
        break;
      }
      case bn::ObjectPattern:
        c.add(rest ? I::BindingPatternGetRestValue : I::BindingPatternGetValue);
        compile_simple_object_binding_pattern(c, *p.as<ast::ObjectPattern>(), initialize);
        break;
      case bn::ArrayPattern:
        c.add(rest ? I::BindingPatternGetRestValue : I::BindingPatternGetValue);
        compile_simple_array_binding_pattern(c, *p.as<ast::ArrayPattern>(), initialize);
        break;
      default: function_code_state_broken();
    }
  };
  for (const ast::FormalParameter& p : params.items) bind_element(p.pattern, false);
  if (params.rest)
    bind_element(params.rest->rest.argument, true);
  else
    c.add(I::FinishBindingPattern);
  c.binding_initialization = saved;
}

// FormalParameters::compile: parameters with expressions, from the argument iterator.
void bind_parameters_with_expressions(CompileContext& c, const ast::FormalParameters& params, bool initialize) {
  const bool saved = c.binding_initialization;
  bool throws = false;
  for (const ast::FormalParameter& p : params.items) {
    c.add(I::IteratorStepValueOrUndefined);
    if (p.initializer) {
      ast::AssignmentPattern defaulted;
      defaulted.span = p.span;
      defaulted.left = p.pattern;
      defaulted.right = *p.initializer;
      throws = compile_binding_pattern(c, ast::BindingPattern(bn::AssignmentPattern, &defaulted), initialize);
    } else {
      throws = compile_binding_pattern(c, p.pattern, initialize);
    }
    if (throws) break;
  }
  if (!throws) {
    if (params.rest) {
      c.add(I::IteratorRestIntoArray);
      compile_binding_pattern(c, params.rest->rest.argument, initialize);
    } else {
      c.add(I::IteratorClose);
    }
  }
  c.binding_initialization = saved;
}

struct FunctionParts {
  const ast::FormalParameters* params = nullptr;
  const ast::FunctionBody* body = nullptr;
  uint32_t scope = 0;
  bool concise = false;  // an arrow whose body is one expression
};

FunctionParts parts_of(const FunctionCompileRequest& r) {
  FunctionParts p;
  if (r.function) {
    if (!r.function->body) engine_fault("function compiler: a function declaration without a body");
    p.params = r.function->params;
    p.body = r.function->body;
    p.scope = scope_of(r.function->scope_id);
  } else {
    p.params = r.arrow->params;
    p.body = r.arrow->body;
    p.scope = scope_of(r.arrow->scope_id);
    p.concise = r.arrow->expression;
  }
  if (!p.params || !p.body) function_code_state_broken();
  return p;
}

// The prologue's rare parts, out of line: a body with simple parameters, no arguments object and
// no separate variable environment runs through a compact path.

// Sloppy block functions hoisted out of their blocks: their binding lives in this scope, starts
// undefined and receives the function object when its block is entered.
[[gnu::cold, gnu::noinline]] void collect_block_functions(const CompileContext& c, const ast::Vec<ast::Statement>& body,
                                                          uint32_t scope, ops::FunctionList& block_functions) {
  ops::FunctionList nested;
  ops::nested_function_declarations(body, nested);
  for (const ast::Function* f : nested)
    if (f->id && c.scoping.symbol_scope_id(binding_symbol(*f->id)) == scope &&
        block_function_hoisted(c, binding_symbol(*f->id))) block_functions.push_back(f);
}

[[gnu::cold, gnu::noinline]] void parameter_expression_facts(const CompileContext& c,
                                                             const ast::Vec<ast::Statement>& body,
                                                             const ast::FormalParameters& params, PrologueFacts& facts) {
  facts.body_has_var_declarations = ops::has_var_scoped_declarations(body);
  if (!facts.body_has_var_declarations)
    facts.parameters_create_closure = parameters_create_closure(c.nodes, *c.subtrees, params);
}

// 16's choices with a separate variable environment (see compile_function_code).
[[gnu::cold, gnu::noinline]] void separate_variable_actions(CompileContext& c, NameMarks& marks,
                                                            const ops::BoundNameList& var_names,
                                                            const NameSet& parameter_bindings,
                                                            const FunctionNames& function_names,
                                                            zw::SmallVector<uint8_t, 16>& var_actions) {
  NameSet instantiated(c.heap(), marks, c.scoping.names().size());
  for (const auto* n : var_names) {
    const uint32_t name = name_id_of(c, *n);
    // Asked first: taking the name into `instantiated` takes it out of parameter_bindings.
    const bool parameter = parameter_bindings.contains(name);
    if (!instantiated.insert(name)) {
      var_actions.push_back(0);
      continue;
    }
    var_actions.push_back(!parameter || function_names.find(name) ? 1 : 2);
  }
}

// Code run before the prologue's effects (see FunctionCompileRequest::preceding_code).
[[gnu::cold, gnu::noinline]] void compile_preceding_code(CompileContext& c, const FunctionCompileRequest& r,
                                                         PrologueFacts& facts, PrologueDecisions& d) {
  // Binding simple parameters has no effect the preceding code could observe (it cannot name
  // them), so in a simple form the parameters are in their slots first and the code's
  // temporaries lie above them; else the code's temporaries start at slot 0 and the arguments
  // are bound from the call's list afterwards.
  if (c.exe.stack_depth != 0) function_code_state_broken();
  if (!d.simple_form) {
    facts.stack_depth = 1;
    d = decide_prologue(facts);
  }
  const uint32_t below = d.simple_form ? facts.parameter_count : 0;
  c.exe.stack_depth = below;
  (*r.preceding_code)(c);
  if (c.exe.stack_depth != below) function_code_state_broken();
  c.exe.stack_depth = 0;
}

[[gnu::noinline]] void create_parameter_bindings(CompileContext& c, const zw::SmallVector<Value, 8>& names,
                                                 bool has_duplicates) {
  for (Value name : names) {
    c.exe.add_instruction_with_identifier(I::CreateMutableBinding, name);
    if (has_duplicates) {
      c.exe.add_instruction_with_identifier(I::ResolveBinding, name);
      c.exe.add_instruction_with_constant(I::StoreConstant, Value::undefined());
      c.add(I::InitializeReferencedBinding);
    }
  }
}

// 13. The arguments object (never mapped onto the parameters). A body without parameters that
// only reads `arguments.length` and `arguments[key]` (FunctionEnvironmentUse::arguments_only_read)
// keeps the call's arguments below its frame and makes the object only when a read needs more
// than them (KeepArgumentsBelowFrame). True when they are kept below the frame.
[[gnu::cold, gnu::noinline]] bool instantiate_arguments_object(CompileContext& c, const FunctionCompileRequest& r,
                                                               const PrologueFacts& facts, const PrologueDecisions& d,
                                                               const ast::FormalParameters& params, uint32_t scope,
                                                               uint32_t& stack_made, bool environment_made) {
  const bool keep_below = d.arguments_in_slot && facts.use.arguments_only_read && r.kind == FunctionKind::Ordinary &&
                          !r.preceding_code && params.items.empty() && !params.rest && c.exe.stack_depth == 0 &&
                          stack_made == 0 && !environment_made;
  if (keep_below) {
    c.add(I::KeepArgumentsBelowFrame);
    c.note_stack_value();
    c.push_stack_binding(StackBindingKind::Arguments, 0, 0);
    c.arguments_slot = 0;
    c.arguments_scope = scope;
    ++stack_made;
    return true;
  }
  c.add(I::CreateUnmappedArgumentsObject);
  if (d.arguments_in_slot) {
    const uint32_t slot = c.exe.stack_depth;
    c.add(I::Load);
    c.note_stack_value();
    c.push_stack_binding(StackBindingKind::Arguments, 0, slot);
    c.arguments_slot = slot;
    c.arguments_scope = scope;
    ++stack_made;
  } else {
    Value name = c.string("arguments");
    c.exe.add_instruction_with_identifier(c.strict ? I::CreateImmutableBinding : I::CreateMutableBinding, name);
    c.exe.add_instruction_with_identifier(I::ResolveBinding, name);
    c.add(I::InitializeReferencedBinding);
  }
  return false;
}

// 14-15. Binding the call's arguments when the call does not put them in slots itself.
[[gnu::noinline]] void bind_call_arguments(CompileContext& c, const ast::FormalParameters& params,
                                           const PrologueFacts& facts, bool keep_below) {
  const bool initialize = !facts.has_duplicates;
  if (params.items.empty() && !params.rest) {
    // nothing to bind
  } else if (facts.parameter_expressions) {
    bind_parameters_with_expressions(c, params, initialize);
  } else {
    bool consecutive = !facts.has_duplicates && !params.rest && facts.all_identifiers;
    std::optional<uint32_t> first;
    for (size_t i = 0; consecutive && i < params.items.size(); ++i) {
      const StackBinding* b =
          c.stack_binding_of(binding_symbol(*params.items[i].pattern.as<ast::BindingIdentifier>()), StackBindingKind::Symbol);
      if (!b || (first && b->slot != *first + i)) consecutive = false;
      if (b && !first) first = b->slot;
    }
    if (consecutive && first) {
      c.exe.add_instruction_with_two_immediates(I::BindArguments, *first, params.items.size());
    } else {
      bind_parameters_simple_array(c, params, initialize);
    }
  }
  if (!keep_below) c.add(I::IteratorPop);
}

// 16 with a separate variable environment: the names' initial values and the environment.
[[gnu::cold, gnu::noinline]] void instantiate_separate_variable_environment(
    CompileContext& c, const ops::BoundNameList& var_names, const zw::SmallVector<uint8_t, 16>& var_actions,
    bool direct_eval) {
  uint32_t pushed = 0;
  for (size_t i = 0; i < var_names.size(); ++i) {
    std::string_view text = var_names[i]->name.text;
    if (var_actions[i] == 0) continue;
    if (var_actions[i] == 1) {
      c.exe.add_instruction_with_constant(I::LoadConstant, Value::undefined());
    } else {
      c.exe.add_instruction_with_identifier(I::ResolveBinding, c.string(text));
      c.add(I::GetValue);
      c.add(I::Load);
    }
    c.exe.add_instruction_with_constant(I::LoadConstant, c.string(text));
    ++pushed;
  }
  c.exe.add_instruction_with_two_immediates(I::InitializeVariableEnvironment, pushed,
                                            (c.strict || !direct_eval) ? 1 : 0);
}

// A var-scoped name bound in the function environment, undefined.
[[gnu::noinline]] void create_variable_binding(CompileContext& c, uint32_t symbol) {
  Value name = c.symbol_name_string(symbol);
  c.exe.add_instruction_with_identifier(I::CreateMutableBinding, name);
  c.exe.add_instruction_with_identifier(I::ResolveBinding, name);
  c.exe.add_instruction_with_constant(I::StoreConstant, Value::undefined());
  c.add(I::InitializeReferencedBinding);
}

// 19. Generators suspend before the first statement.
[[gnu::cold, gnu::noinline]] void suspend_generator_start(CompileContext& c) {
  c.exe.add_instruction_with_constant(I::StoreConstant, Value::undefined());
  c.add(I::Yield);
}

}  // namespace

uint8_t compile_function_code(CompileContext& c, const FunctionCompileRequest& r) {
  const FunctionParts parts = parts_of(r);
  const ast::FormalParameters& params = *parts.params;
  const ast::Vec<ast::Statement>& body = parts.body->statements;
  // 2. Completion values only for a concise arrow body.
  c.ignore_completion_values = !parts.concise;
  // 3-4. Analyses.
  Finder finder(c.nodes, *c.subtrees);
  // The kinds that keep captures in slots have the scan collect their loops' references (into the
  // session's list, free again once the captures are picked below, before anything compiles a
  // nested body).
  const bool keeps_captures =
      r.kind == FunctionKind::Ordinary || r.kind == FunctionKind::ClassConstructor || r.kind == FunctionKind::Arrow;
  std::vector<uint32_t> own_references;
  std::vector<uint32_t>& references = c.loop_reference_scratch ? *c.loop_reference_scratch : own_references;
  // The analysis recorded the answers while it walked the function; the scan is for a function it
  // has no complete record of.
  const ast::NodeHead& function_node =
      r.function ? static_cast<const ast::NodeHead&>(*r.function) : static_cast<const ast::NodeHead&>(*r.arrow);
  c.heap().grow([&] {
    if (keeps_captures) finder.collect_loop_references(references);
    if (finder.take_recorded(function_node, parts.scope)) return;
    finder.visit_formal_parameters(params);
    finder.visit_function_body(*parts.body);
  });
  // 20's choice: the kept captures.
  zw::SmallVector<uint32_t, kMaxKeptCaptures> kept_captures;
  if (keeps_captures && !references.empty())
    kept_captures = find_kept_captures(parts.scope, references, c.scoping, c.nodes, c.never_written,
                                       c.scopes_may_gain_bindings ? nullptr : c.scope_ranges);
  PrologueFacts facts;
  facts.lexical_this = r.lexical_this;
  facts.strict = c.strict;
  facts.direct_eval = (c.scoping.scope_flags(parts.scope) & sf::DirectEval) != 0;
  facts.use = finder.answers();
  // (A body without parameters, a good share of them, asks nothing about them.)
  const bool has_parameters = !params.items.empty() || params.rest != nullptr;
  facts.parameter_expressions = has_parameters && ops::contains_expression(params);
  ops::FunctionList top_functions;
  if (finder.saw_function()) ops::top_level_function_declarations(body, top_functions);
  NameMarks own_marks;
  NameMarks& marks = c.name_marks ? *c.name_marks : own_marks;
  FunctionNames function_names(c.heap(), marks, c.scoping.names().size());
  for (const ast::Function* f : top_functions)
    if (f->id) function_names.add(name_id_of(c, *f->id), f);
  ops::FunctionList block_functions;
  if (!c.strict && finder.saw_function()) collect_block_functions(c, body, parts.scope, block_functions);
  if (facts.parameter_expressions && !facts.direct_eval) [[unlikely]]
    parameter_expression_facts(c, body, params, facts);
  ops::BoundNameList parameter_names;
  if (has_parameters) ops::bound_names(params, parameter_names);
  ops::LexicalDeclarationList lexical;
  if (finder.saw_declaration()) ops::top_level_lexical_declarations(body, lexical);
  for (const auto* n : parameter_names) facts.parameter_named_arguments |= n->name.text == "arguments";
  facts.body_declares_arguments = function_names.find(c.scoping.names().arguments_id()) != nullptr;
  for (const auto& l : lexical) facts.body_declares_arguments |= l.name->name.text == "arguments";
  // Read only where an arguments object may be made (a lookup by name otherwise spent on every
  // function).
  if (facts.direct_eval || facts.use.uses_arguments)
    facts.scope_has_arguments_binding = c.scoping.scope_has_binding(parts.scope, "arguments");
  NameSet parameter_bindings(c.heap(), marks, c.scoping.names().size());
  ops::BoundNameList unique_parameters;
  for (const auto* n : parameter_names) {
    if (!parameter_bindings.insert(name_id_of(c, *n))) {
      facts.has_duplicates = true;
      continue;
    }
    unique_parameters.push_back(n);
    if (c.binding_needs_environment(binding_symbol(*n))) facts.any_parameter_needs_environment = true;
  }
  facts.has_rest = params.rest != nullptr;
  for (const ast::FormalParameter& p : params.items) facts.all_identifiers &= p.pattern.tag == bn::BindingIdentifier;
  facts.parameter_count = has_parameters ? ast::parameters_count(params) : 0;
  facts.bound_name_count = static_cast<uint32_t>(unique_parameters.size());
  facts.stack_depth = c.exe.stack_depth;
  PrologueDecisions d = decide_prologue(facts);
  // 16's choices, made before anything compiles a nested body (the preceding code, parameter
  // expressions), which would take the name sets' marks: for each var-scoped name, whether it is
  // instantiated (1), copied from its parameter into the separate variable environment (2), or
  // passed over as met before (0). The arguments object counts as a parameter here (13).
  if (d.arguments_object) parameter_bindings.insert(c.scoping.names().arguments_id());
  const auto var_names = var_name_walk(finder.var_declarations(), top_functions, block_functions);
  zw::SmallVector<uint8_t, 16> var_actions;
  if (d.separate_variable_environment) [[unlikely]] {
    separate_variable_actions(c, marks, var_names, parameter_bindings, function_names, var_actions);
  } else {
    for (const auto* n : var_names) var_actions.push_back(parameter_bindings.insert(name_id_of(c, *n)) ? 1 : 0);
  }
  if (r.preceding_code) [[unlikely]]
    compile_preceding_code(c, r, facts, d);

  uint32_t stack_made = 0;
  bool environment_made = false;
  // 9. Early environment.
  if (d.early_environment) [[unlikely]]
    c.add(I::EnterDeclarativeEnvironment);
  // 8, 11, 12. Parameters: slots, then environment bindings.
  zw::SmallVector<Value, 8> environment_parameters;
  for (const auto* n : unique_parameters) {
    const uint32_t s = binding_symbol(*n);
    if (!d.arguments_object && !c.binding_needs_environment(s)) {
      if (d.simple_form) {
        c.push_stack_binding(StackBindingKind::Symbol, s, c.exe.stack_depth);
        c.note_stack_value();
      } else {
        c.allocate_stack_binding(s, false);
      }
      ++stack_made;
    } else {
      environment_parameters.push_back(c.symbol_name_string(s));
    }
  }
  if (!environment_parameters.empty()) {
    environment_made = true;
    create_parameter_bindings(c, environment_parameters, facts.has_duplicates);
  }
  bool keep_below = false;
  if (d.arguments_object) [[unlikely]]
    keep_below = instantiate_arguments_object(c, r, facts, d, params, parts.scope, stack_made, environment_made);
  c.arguments_kept_below_frame = keep_below;
  // 14-15. Binding the call's arguments.
  if (d.simple_form)
    c.exe.arguments_layout = {1, static_cast<uint16_t>(facts.parameter_count)};
  else
    bind_call_arguments(c, params, facts, keep_below);
  // 16. Var-scoped names.
  if (d.separate_variable_environment) [[unlikely]] {
    instantiate_separate_variable_environment(c, var_names, var_actions, facts.direct_eval);
  } else {
    for (size_t i = 0; i < var_names.size(); ++i) {
      if (var_actions[i] == 0) continue;
      const uint32_t s = binding_symbol(*var_names[i]);
      if (!c.binding_needs_environment(s)) {
        c.allocate_stack_binding(s, false);
        ++stack_made;
      } else {
        environment_made = true;
        create_variable_binding(c, s);
      }
    }
    if (!c.strict && facts.direct_eval) c.add(I::EnterDeclarativeEnvironment);
  }
  // 17. Top-level lexical declarations.
  for (const auto& l : lexical) {
    const uint32_t s = binding_symbol(*l.name);
    if (c.binding_needs_environment(s)) {
      environment_made = true;
      c.exe.add_instruction_with_identifier(l.is_constant ? I::CreateImmutableBinding : I::CreateMutableBinding,
                                            c.symbol_name_string(s));
    } else {
      c.allocate_stack_binding(s, false);
      ++stack_made;
    }
  }
  // 18. Hoisted functions: each name's last declaration, assigned to its (undefined) binding.
  for (const auto& [name, f] : function_names.entries) {
    compile_function_expression(c, *f);
    if (put_value(c, binding_place(c, *f->id))) function_code_state_broken();
  }
  // 19. Generators suspend before the first statement.
  if (c.generator_kind != 2) [[unlikely]]
    suspend_generator_start(c);
  // 20. Kept captures.
  for (uint32_t s : kept_captures) {
    const uint32_t slot = c.exe.stack_depth;
    c.exe.add_instruction_with_constant(I::LoadConstant, Value::undefined());
    c.note_stack_value();
    c.push_stack_binding(StackBindingKind::KeptCapture, s, slot);
    ++stack_made;
  }
  // 21. The body.
  for (const ast::Statement& s : body)
    if (compile_statement(c, s).is_abrupt()) break;
  // 22. Release the prologue's slots, newest first.
  for (uint32_t i = 0; i < stack_made; ++i) c.release_stack_binding();
  // 23. Return the environment the body needs (for the caller's instantiation).
  return environment_need(d, environment_made);
}

namespace {

FunctionSummary summary_of(const FunctionCompileRequest& r, Executable e) {
  FunctionSummary s;
  const ast::FormalParameters* params = r.function ? r.function->params : r.arrow->params;
  const jyr_span::Span span = r.function ? r.function->span : r.arrow->span;
  s.source_start = span.start;
  s.source_end = span.end;
  uint32_t expected = 0;
  for (const ast::FormalParameter& p : params->items) {
    if (p.initializer) break;
    if (expected != UINT32_MAX) ++expected;
  }
  s.expected_argument_count = expected;
  s.executable = e;
  s.kind = r.kind;
  // Code inside strict code (a class body, a strict script or function) is strict itself.
  s.strict = r.strict || (r.function ? ast::has_use_strict_directive(*r.function) : ast::has_use_strict_directive(*r.arrow));
  return s;
}

}  // namespace

PrologueDecisions decide_prologue(const PrologueFacts& f) {
  PrologueDecisions d;
  // The arguments object.
  bool needed = !f.lexical_this && !f.parameter_named_arguments;
  if (needed && !f.parameter_expressions && f.body_declares_arguments) needed = false;
  if (needed) needed = f.direct_eval || f.use.uses_arguments;
  d.arguments_object = needed;
  d.arguments_in_slot =
      needed && !f.direct_eval && !f.use.arguments_captured && !f.scope_has_arguments_binding;
  // A separate variable environment.
  if (f.parameter_expressions)
    d.separate_variable_environment = f.direct_eval || f.body_has_var_declarations || f.parameters_create_closure;
  d.parameters_in_environment = f.bound_name_count > 0 && (needed || f.any_parameter_needs_environment);
  d.early_environment = !f.strict && f.parameter_expressions && f.direct_eval;
  d.simple_form = !needed && !f.parameter_expressions && !f.has_duplicates && !f.has_rest &&
                  !d.parameters_in_environment && f.stack_depth == 0 && f.all_identifiers &&
                  f.parameter_count == f.bound_name_count && f.parameter_count < 65536;
  // An arguments object kept in a slot needs no function environment: it is unmapped, so it
  // reads neither the function object nor the parameters' bindings.
  d.function_environment_used = f.direct_eval || f.use.uses_this_environment || d.separate_variable_environment ||
                                (needed && !d.arguments_in_slot);
  return d;
}

uint8_t environment_need(const PrologueDecisions& d, bool environment_bindings_made) {
  if (d.function_environment_used) return 0;
  return environment_bindings_made ? 1 : 2;
}

void inherit_session(CompileContext& inner, const CompileContext& outer) {
  if (!outer.store || !outer.pending || !outer.subtrees) engine_fault("a body compiled without its compile session");
  inner.store = outer.store;
  inner.pending = outer.pending;
  inner.subtrees = outer.subtrees;
  inner.name_strings = outer.name_strings;
  inner.name_marks = outer.name_marks;
  inner.property_names = outer.property_names;
  inner.environment_needs = outer.environment_needs;
  inner.symbol_facts = outer.symbol_facts;
  inner.never_written = outer.never_written;
  inner.scopes_may_gain_bindings = outer.scopes_may_gain_bindings;
  inner.scope_ranges = outer.scope_ranges;
  inner.flow_pool = outer.flow_pool;
  inner.loop_reference_scratch = outer.loop_reference_scratch;
  inner.depth = outer.depth + 1;
  inner.body_contexts = outer.body_contexts;
  inner.join_binding_index(outer.binding_index);
  inner.reserve_flow();
  inner.exe.use_scratch_pool(outer.exe.scratch_pool());
  inner.exe.use_memory_budget(outer.exe.memory_budget());
  inner.exe.set_interrupt_poll(outer.exe.interrupt_poll(), outer.exe.interrupt_poll_context());
  inner.prototypes = outer.prototypes;
  inner.function_prototype = outer.function_prototype;
}

namespace {

Executable compile_function_body_in(CompileContext& c, CompileContext& outer, const FunctionCompileRequest& r) {
  inherit_session(c, outer);
  c.strict = r.strict;
  // An arrow function's new.target is its enclosing code's.
  if (r.arrow) c.new_target_undefined = outer.new_target_undefined;
  c.generator_kind = r.kind == FunctionKind::Generator ? 0 : r.kind == FunctionKind::AsyncGenerator ? 1 : 2;
  // A throw in the prologue (a parameter's default, its destructuring) points at the function.
  c.exe.note_source_position(r.function ? r.function->span.start : r.arrow->span.start);
  const uint8_t need = compile_function_code(c, r);
  if (r.kind == FunctionKind::Ordinary || r.kind == FunctionKind::ClassConstructor || r.kind == FunctionKind::Arrow)
    c.exe.environment_need = need;
  if (r.arrow && r.arrow->expression && !c.unreachable()) c.add(I::Return);
  if (c.unbuilt_construct) outer.unbuilt(*c.unbuilt_construct);
  return c.exe.finish(*c.store, *c.pending, c.unsupported_feature);
}

}  // namespace

Executable compile_function_body(CompileContext& outer, const FunctionCompileRequest& r) {
  // The session's context for the depth, unless it is live (a body compiled from a context
  // that is not the innermost): then one of its own.
  CompileContext* kept = outer.body_contexts ? &outer.nested_body_context() : nullptr;
  if (!kept || kept->in_body) {
    CompileContext c(outer.heap(), outer.scoping, outer.nodes, outer.budget, outer.global_code);
    return compile_function_body_in(c, outer, r);
  }
  CompileContext& c = *kept;
  c.begin_body(outer);
  const Executable e = compile_function_body_in(c, outer, r);
  c.end_body();
  return e;
}

FunctionExpressionRecord compile_function_record(CompileContext& c, const ast::Function& f,
                                                 std::optional<FunctionKind> kind) {
  const uint8_t name_source = c.name_source;
  c.name_source = 2;
  FunctionCompileRequest r;
  r.kind = kind ? *kind : static_cast<FunctionKind>(2 * (f.generator ? 1 : 0) + (f.async ? 1 : 0));
  r.function = &f;
  if (!f.body) engine_fault("function compiler: a function declaration without a body");
  r.strict = c.strict || ast::has_use_strict_directive(f);
  Executable e = compile_function_body(c, r);
  FunctionExpressionRecord record;
  if (f.id) record.name = c.string(f.id->name.text);
  record.summary = summary_of(r, e);
  record.name_source = static_cast<NameSource>(name_source);
  record.flag_a = f.type == ast::FunctionType::FunctionExpression ? 1 : 0;
  record.flag_b = record.flag_a ? 0 : 1;
  return record;
}

Output compile_function_expression(CompileContext& c, const ast::Function& f) {
  if (c.too_deep()) return Output::throws();
  c.exe.add_function_expression(compile_function_record(c, f));
  return Output::value();
}

Output compile_arrow_function(CompileContext& c, const ast::ArrowFunctionExpression& a) {
  if (c.too_deep()) return Output::throws();
  const uint8_t name_source = c.name_source;
  c.name_source = 2;
  FunctionCompileRequest r;
  r.kind = a.async ? FunctionKind::AsyncArrow : FunctionKind::Arrow;
  r.arrow = &a;
  r.strict = c.strict || ast::has_use_strict_directive(a);
  r.lexical_this = true;
  Executable e = compile_function_body(c, r);
  ArrowFunctionExpressionRecord record;
  record.summary = summary_of(r, e);
  record.name_source = static_cast<NameSource>(name_source);
  c.exe.add_arrow_function_expression(record);
  return Output::value();
}

}  // namespace vemla::bytecode
