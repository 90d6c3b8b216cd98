// Declaration binding: which scope receives each declared name, with which symbol flags, how var
// names and sloppy block-level functions are hoisted, and the redeclarations found while binding.
#include <algorithm>

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/jyr/jyr_semantic/builder.h"
#include "vemla-safe/jyr/jyr_semantic/diagnostics.h"

namespace jyr_semantic {

using namespace jyr_ast;
namespace sf = jyr_syntax::scope_flags;
namespace yf = jyr_syntax::symbol_flags;
using jyr_syntax::to_cell;

namespace {

// Includes and excludes of a variable declarator, by declaration kind (var, let, const, using,
// await using).
constexpr uint32_t kDeclaratorIncludes[] = {yf::FunctionScopedVariable, yf::BlockScopedVariable,
                                            yf::BlockScopedVariable | yf::ConstVariable,
                                            yf::BlockScopedVariable | yf::ConstVariable,
                                            yf::BlockScopedVariable | yf::ConstVariable};
constexpr uint32_t kDeclaratorExcludes[] = {yf::FunctionScopedVariableExcludes, yf::BlockScopedVariableExcludes,
                                            yf::BlockScopedVariableExcludes, yf::BlockScopedVariableExcludes,
                                            yf::BlockScopedVariableExcludes};
// Function names exclude everything a function excludes except a var or parameter of the name.
constexpr uint32_t kFunctionNameExcludes = yf::FunctionExcludes & ~yf::FunctionScopedVariable;
// A parameter that repeats an earlier one is reported (strict, non-simple, method and arrow lists).
constexpr uint32_t kUniqueParameterExcludes = yf::FunctionScopedVariableExcludes | yf::FunctionScopedVariable;

bool is_simple_catch_variable(uint32_t flags) {
  return (flags & yf::CatchVariable) && (flags & yf::FunctionScopedVariable);
}

}  // namespace

// ---- Hoisting records ----

const SemanticBuilder::Hoisted* SemanticBuilder::find_hoisted(uint64_t key) const {
  const std::optional<uint64_t> at =
      hoisted_index_.find(hoisted_hash(key), [key](const HoistedSlot& e) { return e.key == key; });
  return at ? &hoisted_[hoisted_index_.slot(*at).index_plus_one - 1] : nullptr;
}

SemanticBuilder::Hoisted* SemanticBuilder::find_hoisted(uint64_t key) {
  return const_cast<Hoisted*>(std::as_const(*this).find_hoisted(key));
}

uint32_t SemanticBuilder::hoisted_index(uint64_t key) {
  const uint64_t h = hoisted_hash(key);
  const std::optional<uint64_t> at = hoisted_index_.find(h, [key](const HoistedSlot& e) { return e.key == key; });
  if (at) return hoisted_index_.slot(*at).index_plus_one - 1;
  if (hoisted_index_.growth_left() == 0) {
    hoisted_index_.reserve([this](const HoistedSlot& e) { return hoisted_hash(e.key); });
  }
  hoisted_.push_back(Hoisted{});
  hoisted_index_.insert_unique(h, HoistedSlot{key, static_cast<uint32_t>(hoisted_.size())});
  return static_cast<uint32_t>(hoisted_.size() - 1);
}

// ---- The redeclaration test ----

SymbolId SemanticBuilder::hoisted_lookup(ScopeId scope, NameId name) const {
  if (is_var_scope(scope)) return kNoId;
  const Hoisted* found = find_hoisted(hoisted_key(var_scope_of(scope), name));
  if (!found) return kNoId;
  const Hoisted& h = *found;
  if (h.var_max != kNoId && h.var_max >= scope) return h.var_symbol;
  if (h.fn_symbol != kNoId && h.fn_origin == scope) return h.fn_symbol;
  return kNoId;
}

SymbolId SemanticBuilder::check_redeclaration(ScopeId scope, jyr_span::Span span, NameId name, uint32_t excludes) {
  SymbolId symbol = scoping_.get_binding(scope, name);
  if (symbol == kNoId) symbol = hoisted_lookup(scope, name);
  if (symbol == kNoId) return kNoId;
  const uint32_t flags = scoping_.symbol_flags(symbol);
  if (flags & yf::Function) {
    // The name a function expression binds inside its own scope may be shadowed freely.
    const AstNode& decl = nodes_.get_node(scoping_.symbol_declaration(symbol));
    if (decl.kind == AstKind::Function && decl.as<jyr_ast::Function>().type == FunctionType::FunctionExpression) {
      return kNoId;
    }
  }
  if (flags & excludes) {
    report_error(identifier_redeclared(scoping_.names().text(name), scoping_.symbol_span(symbol), span));
  }
  return symbol;
}

SymbolId SemanticBuilder::declare_symbol(jyr_span::Span span, NameId name, ScopeId scope, uint32_t includes,
                                         uint32_t excludes) {
  SymbolId symbol = check_redeclaration(scope, span, name, excludes);
  if (symbol != kNoId) {
    scoping_.add_symbol_redeclaration(symbol, includes, current_node_, span);
    scoping_.union_symbol_flag(symbol, includes);
    return symbol;
  }
  symbol = scoping_.create_symbol(span, name, includes, scope, current_node_);
  bind(scope, name, symbol);
  return symbol;
}

// A lexical declaration (let, const, using, class, a block-level function) that meets a sloppy
// block function hoisted out of a block nested in its scope cancels that hoist: the function's
// binding goes back to its block, as if it had never been hoisted (replacing it by a var would
// have been an error). References already resolved to it are resolved again later.
void SemanticBuilder::cancel_block_function_hoist(ScopeId scope, NameId name) {
  const ScopeId var_scope = is_var_scope(scope) ? scope : var_scope_of(scope);
  Hoisted* found = find_hoisted(hoisted_key(var_scope, name));
  if (!found || found->fn_symbol == kNoId) return;
  Hoisted& h = *found;
  if (h.fn_origin <= scope) return;  // hoisted out of this very scope: a real redeclaration
  const SymbolId fn = h.fn_symbol;
  const ScopeId origin = h.fn_origin;
  h.fn_symbol = kNoId;
  h.fn_origin = kNoId;
  if (scoping_.get_binding(var_scope, name) != fn) return;
  unbind(var_scope, name);
  bind(origin, name, fn);
  scoping_.set_symbol_scope_id(fn, origin);
  for (ReferenceId r : scoping_.take_resolved_references(fn)) {
    unresolved_.push_back(UnresolvedReference{name, r, scoping_.get_reference(r).scope_id});
  }
}

SymbolId SemanticBuilder::declare_lexical(const BindingIdentifier& id, ScopeId scope, uint32_t includes,
                                          uint32_t excludes) {
  const NameId name = scoping_.names().intern(id.name.text);
  cancel_block_function_hoist(scope, name);
  release_if_body_functions(scope, name);
  return declare_symbol(id.span, name, scope, includes, excludes);
}

// Whether every declaration of the symbol is a sloppy function declaration that is the body of an
// if statement. Such a function stands in a block of its own: it binds the name only there, and
// beyond it only through the block-function hoist, which a lexical declaration of the name cancels.
bool SemanticBuilder::is_if_body_function_symbol(SymbolId symbol) const {
  if (scoping_.symbol_flags(symbol) != yf::Function) return false;
  auto if_body = [&](NodeId declaration) {
    return nodes_.kind(declaration) == AstKind::Function && nodes_.parent_kind(declaration) == AstKind::IfStatement &&
           !(scoping_.scope_flags(nodes_.get_node(declaration).scope_id) & sf::StrictMode);
  };
  if (!if_body(scoping_.symbol_declaration(symbol))) return false;
  for (const Redeclaration& r : scoping_.symbol_redeclarations(symbol)) {
    if (!if_body(r.declaration)) return false;
  }
  return true;
}

// A lexical declaration meeting if-body functions of its name in its own scope («if (1) function
// a() {} let a;»): the functions keep their symbol, bound nowhere (their own blocks hold only them),
// and the scope's name goes to the lexical declaration. References already resolved to the
// functions are resolved again later.
void SemanticBuilder::release_if_body_functions(ScopeId scope, NameId name) {
  SymbolId symbol = scoping_.get_binding(scope, name);
  if (symbol != kNoId) {
    if (!is_if_body_function_symbol(symbol)) return;
    unbind(scope, name);
  } else {
    // Hoisted out of this block into the var scope: the hoist is undone as well.
    if (is_var_scope(scope)) return;
    const ScopeId var_scope = var_scope_of(scope);
    Hoisted* found = find_hoisted(hoisted_key(var_scope, name));
    if (!found || found->fn_symbol == kNoId || found->fn_origin != scope) return;
    symbol = found->fn_symbol;
    if (!is_if_body_function_symbol(symbol)) return;
    found->fn_symbol = kNoId;
    found->fn_origin = kNoId;
    if (scoping_.get_binding(var_scope, name) == symbol) unbind(var_scope, name);
  }
  for (ReferenceId r : scoping_.take_resolved_references(symbol)) {
    unresolved_.push_back(UnresolvedReference{name, r, scoping_.get_reference(r).scope_id});
  }
}

// ---- Function names ----

void SemanticBuilder::bind_function_name(const jyr_ast::Function& function) {
  if (!function.id) return;
  const BindingIdentifier& id = *function.id;
  const bool declaration = function.type == FunctionType::FunctionDeclaration ||
                           function.type == FunctionType::TSDeclareFunction;
  uint32_t excludes = kFunctionNameExcludes;
  const uint16_t scope_flags = scoping_.scope_flags(current_scope_);
  if (declaration && !(scope_flags & sf::StrictMode) && nodes_.parent_kind(current_node_) == AstKind::IfStatement) {
    excludes = 0;
  }
  const NameId name = scoping_.names().intern(id.name.text);
  SymbolId symbol;
  if (declaration && !is_var_scope(current_scope_)) {
    cancel_block_function_hoist(current_scope_, name);
  }
  if (excludes == 0) {
    // A sloppy if-body function after a lexical declaration of its name in the same scope
    // («let a; if (1) function a() {}»): it binds only in its own block, so it gets a symbol of
    // its own, bound nowhere, and is not hoisted (a var of the name would clash).
    SymbolId existing = scoping_.get_binding(current_scope_, name);
    if (existing == kNoId) existing = hoisted_lookup(current_scope_, name);
    if (existing != kNoId && (scoping_.symbol_flags(existing) & (yf::BlockScopedVariable | yf::Class))) {
      symbol = scoping_.create_symbol(id.span, name, yf::Function, current_scope_, current_node_);
      id.symbol_id = to_cell(symbol);
      if (function.pure) scoping_.add_pure_function_symbol(symbol);
      return;
    }
  }
  symbol = declare_symbol(id.span, name, current_scope_, yf::Function, excludes);
  id.symbol_id = to_cell(symbol);
  if (declaration && !function.async && !function.generator && !(scope_flags & sf::StrictMode) &&
      !is_var_scope(current_scope_)) {
    hoist_block_function(function, symbol, name);
  }
  if (function.pure) scoping_.add_pure_function_symbol(symbol);
}

// Moves a sloppy block function's binding to the nearest var scope, unless that scope already
// binds the name or a scope in between binds it (other than a simple catch parameter, which a var
// of the name may redeclare): then replacing the function by a var would be an error, and the
// function stays in its block.
void SemanticBuilder::hoist_block_function(const jyr_ast::Function&, SymbolId symbol, NameId name) {
  const ScopeId block = current_scope_;
  const ScopeId var_scope = var_scope_of(block);
  if (scoping_.get_binding(block, name) != symbol) return;
  if (scoping_.get_binding(var_scope, name) != kNoId) return;
  for (uint32_t r = name < lexical_head_.size() ? lexical_head_[name] : kNoId; r != kNoId;
       r = lexical_records_[r].prev) {
    const ScopeId scope = lexical_records_[r].scope;
    if (scope == block) continue;
    if (scope <= var_scope) break;
    const SymbolId other = scoping_.get_binding(scope, name);
    if (other != kNoId && !is_simple_catch_variable(scoping_.symbol_flags(other))) return;
  }
  unbind(block, name);
  bind(var_scope, name, symbol);
  scoping_.set_symbol_scope_id(symbol, var_scope);
  Hoisted& h = hoisted_entry(hoisted_key(var_scope, name));
  h.fn_symbol = symbol;
  h.fn_origin = block;
}

// ---- Patterns ----

const std::vector<const BindingIdentifier*>& SemanticBuilder::bound_names(const BindingPattern& pattern) {
  names_scratch_.clear();
  pattern_stack_.clear();
  if (pattern) pattern_stack_.push_back(pattern);
  while (!pattern_stack_.empty()) {
    const BindingPattern p = pattern_stack_.back();
    pattern_stack_.pop_back();
    switch (p.tag) {
      case binding::BindingIdentifier: names_scratch_.push_back(p.as<BindingIdentifier>()); break;
      case binding::ObjectPattern: {
        auto* o = p.as<ObjectPattern>();
        if (o->rest && o->rest->argument) pattern_stack_.push_back(o->rest->argument);
        for (uint32_t i = o->properties.size(); i-- > 0;) pattern_stack_.push_back(o->properties[i].value);
        break;
      }
      case binding::ArrayPattern: {
        auto* a = p.as<ArrayPattern>();
        if (a->rest && a->rest->argument) pattern_stack_.push_back(a->rest->argument);
        for (uint32_t i = a->elements.size(); i-- > 0;) {
          if (a->elements[i]) pattern_stack_.push_back(a->elements[i]);
        }
        break;
      }
      case binding::AssignmentPattern: pattern_stack_.push_back(p.as<AssignmentPattern>()->left); break;
      default: break;
    }
  }
  return names_scratch_;
}

template <typename F>
void SemanticBuilder::for_each_bound_name(const BindingPattern& pattern, F&& f) {
  // A plain name (nearly every parameter and declarator) needs no pattern walk.
  if (pattern.tag == binding::BindingIdentifier) {
    f(*pattern.as<BindingIdentifier>());
    return;
  }
  for (const BindingIdentifier* id : bound_names(pattern)) f(*id);
}

void SemanticBuilder::bind_pattern_names(const BindingPattern& pattern, uint32_t includes, uint32_t excludes) {
  for_each_bound_name(pattern, [&](const BindingIdentifier& id) {
    const NameId name = scoping_.names().intern(id.name.text);
    id.symbol_id = to_cell(declare_symbol(id.span, name, current_scope_, includes, excludes));
  });
}

// ---- Parameters, catch parameters and imports ----

namespace {

uint32_t parameter_excludes(const FormalParameters& list, bool strict) {
  if (list.kind != FormalParameterKind::FormalParameter || strict || list.rest) return kUniqueParameterExcludes;
  for (const FormalParameter& p : list.items) {
    if (p.pattern.tag != binding::BindingIdentifier || p.initializer) return kUniqueParameterExcludes;
  }
  return yf::FunctionScopedVariableExcludes;
}

}  // namespace

uint32_t SemanticBuilder::excludes_of_parameters(const FormalParameters& list) {
  // The current node is the parameter (or the rest element); its parent is the list.
  const NodeId id = nodes_.parent_id(current_node_);
  while (!parameter_excludes_.empty() && parameter_excludes_.back().list > id) parameter_excludes_.pop_back();
  if (!parameter_excludes_.empty() && parameter_excludes_.back().list == id) return parameter_excludes_.back().excludes;
  const bool strict = scoping_.scope_flags(current_scope_) & sf::StrictMode;
  const uint32_t excludes = parameter_excludes(list, strict);
  parameter_excludes_.push_back({id, excludes});
  return excludes;
}

void SemanticBuilder::bind_parameter(const FormalParameter& parameter, const FormalParameters& list) {
  bind_pattern_names(parameter.pattern, yf::FunctionScopedVariable, excludes_of_parameters(list));
}

void SemanticBuilder::bind_parameter_rest(const FormalParameterRest& rest, const FormalParameters& list) {
  bind_pattern_names(rest.rest.argument, yf::FunctionScopedVariable, excludes_of_parameters(list));
}

void SemanticBuilder::bind_catch_parameter(const CatchParameter& parameter) {
  if (parameter.pattern.tag == binding::BindingIdentifier) {
    const BindingIdentifier& id = *parameter.pattern.as<BindingIdentifier>();
    const NameId name = scoping_.names().intern(id.name.text);
    const SymbolId symbol = scoping_.create_symbol(id.span, name, yf::FunctionScopedVariable | yf::CatchVariable,
                                                   current_scope_, current_node_);
    bind(current_scope_, name, symbol);
    id.symbol_id = to_cell(symbol);
    return;
  }
  bind_pattern_names(parameter.pattern, yf::BlockScopedVariable | yf::CatchVariable, yf::BlockScopedVariableExcludes);
}

void SemanticBuilder::block_scope_entered() {
  // The body of a catch clause shares the parameter's bindings, so that its declarations meet them.
  const ScopeId block = current_scope_;
  const ScopeId parent = scoping_.scope_parent_id(block);
  if (!(scoping_.scope_flags(parent) & sf::CatchClause) || !scoping_.scope_has_bindings(parent)) return;
  scoping_.move_all_bindings(parent, block);
  for (const auto& [name, symbol] : scoping_.scope_bindings(block)) {
    if (name < lexical_head_.size() && lexical_head_[name] != kNoId &&
        lexical_records_[lexical_head_[name]].scope == parent) {
      lexical_records_[lexical_head_[name]].scope = block;
    }
  }
}

void SemanticBuilder::bind_import(const BindingIdentifier& local) {
  const NameId name = scoping_.names().intern(local.name.text);
  local.symbol_id = to_cell(declare_symbol(local.span, name, current_scope_, yf::Import, yf::ImportBindingExcludes));
}

// ---- Variable declarators ----

void SemanticBuilder::bind_declarator(const VariableDeclarator& declarator) {
  const uint8_t kind = static_cast<uint8_t>(declarator.kind) <= 4 ? static_cast<uint8_t>(declarator.kind) : 1;
  if (declarator.kind == VariableDeclarationKind::Var) {
    for_each_bound_name(declarator.id, [&](const BindingIdentifier& id) { id.symbol_id = to_cell(bind_var_name(id)); });
  } else {
    for_each_bound_name(declarator.id, [&](const BindingIdentifier& id) {
      id.symbol_id = to_cell(declare_lexical(id, current_scope_, kDeclaratorIncludes[kind], kDeclaratorExcludes[kind]));
    });
  }
  mark_pure(declarator);
}

// A var name is bound in the nearest var scope. On the way it passes the open scopes in between:
// the innermost of them where the name is already known (bound there, or a var or block function
// of the name hoisted out of it) decides. A clash there is reported; a symbol found there is
// joined. Nothing walks the scopes in between: the open bindings of each name form a list,
// innermost first, and the hoisted var of (var scope, name) remembers the highest scope it came
// from, which is inside every open scope it passed.
SymbolId SemanticBuilder::bind_var_name(const BindingIdentifier& id) {
  const NameId name = scoping_.names().intern(id.name.text);
  const ScopeId scope = current_scope_;
  const ScopeId target = var_scope_of(scope);
  if (scope == target) {
    return declare_symbol(id.span, name, target, yf::FunctionScopedVariable, yf::FunctionScopedVariableExcludes);
  }
  // The innermost open scope in between that binds the name. A simple catch parameter of the name
  // does not end the search: a var may redeclare it, but not a lexical binding further out
  // («catch ([e]) { try {} catch (e) { var e; } }» is an error).
  ScopeId bound_in = kNoId;
  ScopeId catch_in = kNoId;
  for (uint32_t r = name < lexical_head_.size() ? lexical_head_[name] : kNoId; r != kNoId;
       r = lexical_records_[r].prev) {
    const ScopeId s = lexical_records_[r].scope;
    if (s <= target) break;
    const SymbolId other = scoping_.get_binding(s, name);
    if (other == kNoId) continue;
    if (is_simple_catch_variable(scoping_.symbol_flags(other))) {
      if (catch_in == kNoId) catch_in = s;
      continue;
    }
    bound_in = s;
    break;
  }
  if (bound_in != kNoId && catch_in != kNoId) {
    report_error(identifier_redeclared(id.name.text, scoping_.symbol_span(scoping_.get_binding(bound_in, name)), id.span));
  }
  if (catch_in != kNoId) bound_in = catch_in;
  // By index: the declarations below may make records (and move the vector).
  const uint32_t record = hoisted_index(hoisted_key(target, name));
  const Hoisted h = hoisted_[record];
  ScopeId fn_in = kNoId;
  if (h.fn_symbol != kNoId && h.fn_origin > target && scope_state_[h.fn_origin].open) fn_in = h.fn_origin;
  ScopeId found_in = bound_in;
  if (fn_in != kNoId && (found_in == kNoId || fn_in > found_in)) found_in = fn_in;
  SymbolId symbol;
  if (found_in != kNoId && (h.var_max == kNoId || found_in > h.var_max)) {
    symbol = found_in == bound_in ? scoping_.get_binding(bound_in, name) : h.fn_symbol;
    const uint32_t flags = scoping_.symbol_flags(symbol);
    if (flags & yf::FunctionScopedVariableExcludes) {
      report_error(identifier_redeclared(id.name.text, scoping_.symbol_span(symbol), id.span));
    }
    scoping_.add_symbol_redeclaration(symbol, yf::FunctionScopedVariable, current_node_, id.span);
    if (is_simple_catch_variable(flags)) {
      // «catch (e) { var e = 1; }»: the initializer assigns the catch parameter, while the var
      // scope still gets a binding of its own.
      declare_symbol(id.span, name, target, yf::FunctionScopedVariable, yf::FunctionScopedVariableExcludes);
    } else if (found_in == bound_in && scoping_.get_binding(target, name) == kNoId) {
      unbind(bound_in, name);
      bind(target, name, symbol);
      scoping_.set_symbol_scope_id(symbol, target);
    }
  } else {
    symbol = declare_symbol(id.span, name, target, yf::FunctionScopedVariable, yf::FunctionScopedVariableExcludes);
  }
  Hoisted& entry = hoisted_[record];
  if (entry.var_max == kNoId || entry.var_max < scope) entry.var_max = scope;
  entry.var_symbol = symbol;
  return symbol;
}

void SemanticBuilder::mark_pure(const VariableDeclarator& declarator) {
  if (declarator.id.tag != binding::BindingIdentifier) return;
  const auto& id = *declarator.id.as<BindingIdentifier>();
  const auto symbol = jyr_syntax::from_cell(id.symbol_id);
  if (!symbol) return;
  const Expression& init = declarator.init;
  const bool pure = (init.tag == expr::FunctionExpression && init.as<jyr_ast::Function>()->pure) ||
                    (init.tag == expr::ArrowFunctionExpression && init.as<ArrowFunctionExpression>()->pure);
  if (pure) scoping_.add_pure_function_symbol(*symbol);
}

// A var that redeclares a block-level function of the same name (in a block, or at the top level of
// a module) is an error, although the two joined one symbol while binding.
void SemanticBuilder::check_var_redeclaring_function(const VariableDeclarator& declarator) {
  if (declarator.kind != VariableDeclarationKind::Var) return;
  if (source_type_.language != jyr_span::Language::JavaScript) return;
  const uint16_t flags = scoping_.scope_flags(current_scope_);
  const bool module_top = (flags & sf::Top) && source_type_.module_kind == jyr_span::ModuleKind::Module;
  if ((flags & (sf::Top | sf::Function)) && !module_top) return;
  if (!scoping_.has_redeclarations()) return;
  auto check = [&](const BindingIdentifier& id) {
    const auto symbol = jyr_syntax::from_cell(id.symbol_id);
    if (!symbol) return;
    const std::vector<Redeclaration>& records = scoping_.symbol_redeclarations(*symbol);
    if (records.size() < 2) return;
    const Redeclaration& previous = records[records.size() - 2];
    // Only a function that is itself lexical (declared in a block, or at the top level of a
    // module) conflicts; a function declared directly in a function or script body is var-like.
    if (!(previous.flags & yf::Function) || nodes_.kind(previous.declaration) != AstKind::Function) return;
    const ScopeId function_scope = nodes_.get_node(previous.declaration).scope_id;
    const uint16_t declared_in = scoping_.scope_flags(function_scope);
    const bool var_like = (declared_in & (sf::Function | sf::ClassStaticBlock)) ||
                          ((declared_in & sf::Top) && source_type_.module_kind != jyr_span::ModuleKind::Module);
    if (!var_like) report_error(identifier_redeclared(id.name.text, previous.span, declarator.span));
  };
  // A plain name (nearly every declarator) needs no pattern walk.
  if (declarator.id.tag == binding::BindingIdentifier) {
    check(*declarator.id.as<BindingIdentifier>());
    return;
  }
  for (const BindingIdentifier* id : bound_names(declarator.id)) check(*id);
}

}  // namespace jyr_semantic
