/*
 * Gathers declared names and declarations from a syntax tree by popping a node off a pending stack
 * and pushing its children back, last child first. Two walks do the work: append_bound_names turns
 * a binding pattern into identifiers, and walk turns statements into `var` declarators and, on
 * request, function declarations. Name queries chain them, first collecting declarators and then
 * expanding each declarator's pattern. The paired vector and inline-list overloads share
 * templates, so both give the same answer. Output is appended to what the caller passes in and is
 * not cleared first, and the pointers handed over refer to nodes of the tree, which must outlive
 * them.
 */
#include "vemla-safe/vemla_vm/ecmascript/syntax_directed_operations/declaration_walks.h"

#include "base/small_vector.h"

namespace vemla::syntax_ops {

namespace ast = jyr_ast;
namespace bn = jyr_ast::binding;
namespace st = jyr_ast::stmt;

namespace {

template <typename Out>
void append_bound_names(const ast::BindingPattern& root, Out& out) {
  // A plain name (most parameters and declarators) is its own bound name, without the walk.
  if (root.tag == bn::BindingIdentifier) {
    out.push_back(root.as<ast::BindingIdentifier>());
    return;
  }
  // Children are pushed in reverse so that names come out in source order.
  zw::SmallVector<const ast::BindingPattern*, 16> todo = {&root};
  // For `[x, , y = 1, ...z]` the stack receives z, then the defaulted y, then x. Popping gives x,
  // then the defaulted pattern, which puts back its target y, and z last, so the output is x, y,
  // z.
  while (!todo.empty()) {
    const ast::BindingPattern& p = *todo.back();
    todo.pop_back();
    switch (p.tag) {
      case bn::BindingIdentifier: out.push_back(p.as<ast::BindingIdentifier>()); break;
      case bn::AssignmentPattern: todo.push_back(&p.as<ast::AssignmentPattern>()->left); break;
      case bn::ObjectPattern: {
        const auto* o = p.as<ast::ObjectPattern>();
        // The rest goes on the stack before the properties so that it comes off after them.
        // Computed keys are not pushed, since they bind nothing.
        if (o->rest) todo.push_back(&o->rest->argument);
        for (size_t i = o->properties.size(); i-- > 0;) todo.push_back(&o->properties[i].value);
        break;
      }
      case bn::ArrayPattern: {
        const auto* a = p.as<ast::ArrayPattern>();
        if (a->rest) todo.push_back(&a->rest->argument);
        // The index counts down from the size with the test before the decrement, so an empty list
        // does nothing and the unsigned index never wraps inside the body. A hole tests false and
        // is left out.
        for (size_t i = a->elements.size(); i-- > 0;)
          if (a->elements[i]) todo.push_back(&a->elements[i]);
        break;
      }
      default: break;
    }
  }
}

}  // namespace

void bound_names(const ast::BindingPattern& root, std::vector<const ast::BindingIdentifier*>& out) {
  append_bound_names(root, out);
}
void bound_names(const ast::BindingPattern& root, BoundNameList& out) { append_bound_names(root, out); }

namespace {

template <typename Out>
void append_parameter_names(const ast::FormalParameters& parameters, Out& out) {
  for (const ast::FormalParameter& p : parameters.items) append_bound_names(p.pattern, out);
  if (parameters.rest) append_bound_names(parameters.rest->rest.argument, out);
}

}  // namespace

void bound_names(const ast::FormalParameters& parameters, std::vector<const ast::BindingIdentifier*>& out) {
  append_parameter_names(parameters, out);
}
void bound_names(const ast::FormalParameters& parameters, BoundNameList& out) { append_parameter_names(parameters, out); }

namespace {

// The filter that keeps `let`, `const` and `using` out of the results. It is applied to
// statements, loop heads and exported declarations alike, so walk can pass on a declaration
// without looking at its kind.
template <typename Out>
void var_declarators(const ast::VariableDeclaration& d, Out& out) {
  if (d.kind != ast::VariableDeclarationKind::Var) return;
  for (const ast::VariableDeclarator& v : d.declarations) out.push_back(&v);
}

// The pending statements of a walk: a function's top level rarely needs more than a few dozen.
using StatementStack = zw::SmallVector<const ast::Statement*, 32>;

// One walk over statements with an explicit stack of pending statements (pushed in reverse).
// With `functions`, the function declarations met on the way are collected as well.
template <typename Out>
void walk(StatementStack& todo, Out& out, FunctionList* functions = nullptr) {
  // Reversed pushing puts the list's first statement on top of the stack, ahead of whatever was
  // already pending.
  auto push_list = [&](const ast::Vec<ast::Statement>& list) {
    for (size_t i = list.size(); i-- > 0;) todo.push_back(&list[i]);
  };
  while (!todo.empty()) {
    const ast::Statement& s = *todo.back();
    todo.pop_back();
    switch (s.tag) {
      case st::BlockStatement: push_list(s.as<ast::BlockStatement>()->body); break;
      case st::VariableDeclaration: var_declarators(*s.as<ast::VariableDeclaration>(), out); break;
      case st::IfStatement: {
        const auto* i = s.as<ast::IfStatement>();
        // The else branch goes under the consequent so that names in the first branch come out
        // first.
        if (i->alternate) todo.push_back(&i->alternate);
        todo.push_back(&i->consequent);
        break;
      }
      case st::DoWhileStatement: todo.push_back(&s.as<ast::DoWhileStatement>()->body); break;
      case st::WhileStatement: todo.push_back(&s.as<ast::WhileStatement>()->body); break;
      case st::WithStatement: todo.push_back(&s.as<ast::WithStatement>()->body); break;
      case st::ForStatement: {
        const auto* f = s.as<ast::ForStatement>();
        // The head's declarators are written out at once while the body only becomes pending,
        // which keeps `for (var i;;) { var a; }` in the order i, a. The head may also be an
        // expression or absent, hence the tag test.
        if (f->init.tag == ast::ext::VariableDeclaration) var_declarators(*f->init.as<ast::VariableDeclaration>(), out);
        todo.push_back(&f->body);
        break;
      }
      case st::ForInStatement:
      case st::ForOfStatement: {
        // Both loop forms have the same kind of head and body, so the tag picks the node type and
        // the rest is shared. A head that assigns to an existing target declares nothing.
        const ast::ForStatementLeft& left =
            s.tag == st::ForInStatement ? s.as<ast::ForInStatement>()->left : s.as<ast::ForOfStatement>()->left;
        if (left.tag == ast::target::ForLeftVariableDeclaration)
          var_declarators(*left.as<ast::VariableDeclaration>(), out);
        todo.push_back(s.tag == st::ForInStatement ? &s.as<ast::ForInStatement>()->body
                                                   : &s.as<ast::ForOfStatement>()->body);
        break;
      }
      case st::LabeledStatement: {
        const ast::Statement& body = s.as<ast::LabeledStatement>()->body;
        // A labelled function is pushed just when functions are being collected; without that,
        // popping it would add nothing.
        if (body.tag != st::FunctionDeclaration || functions) todo.push_back(&body);
        break;
      }
      case st::FunctionDeclaration:
        if (functions) functions->push_back(s.as<ast::Function>());
        break;
      case st::SwitchStatement: {
        const auto* sw = s.as<ast::SwitchStatement>();
        // Clauses are pushed from last to first and each clause's statements are reversed too, so
        // the first statement of the first clause is popped next.
        for (size_t i = sw->cases.size(); i-- > 0;) push_list(sw->cases[i].consequent);
        break;
      }
      case st::TryStatement: {
        const auto* t = s.as<ast::TryStatement>();
        // Pushed as finally, catch, try so that they are popped as try, catch, finally. The catch
        // parameter is not a `var` declarator and is not visited.
        if (t->finalizer) push_list(t->finalizer->body);
        if (t->handler && t->handler->body) push_list(t->handler->body->body);
        if (t->block) push_list(t->block->body);
        break;
      }
      case st::ExportNamedDeclaration: {
        const auto* e = s.as<ast::ExportNamedDeclaration>();
        // An exported declaration is not pushed as a statement; its `var` declarators are taken
        // here directly.
        if (e->declaration.tag == st::VariableDeclaration)
          var_declarators(*e->declaration.as<ast::VariableDeclaration>(), out);
        break;
      }
      default: break;  // expressions, jumps, functions, classes, imports, other exports
    }
  }
}

}  // namespace

void var_scoped_declarations(const ast::Vec<ast::Statement>& list, std::vector<const ast::VariableDeclarator*>& out) {
  StatementStack todo;
  for (size_t i = list.size(); i-- > 0;) todo.push_back(&list[i]);
  walk(todo, out);
}

void var_scoped_declarations(const ast::Statement& statement, std::vector<const ast::VariableDeclarator*>& out) {
  StatementStack todo = {&statement};
  walk(todo, out);
}

// Reuses walk with a function list and throws the declarators away. Statements of the list that
// are functions, directly or through labels, must be dropped before the walk starts, because walk
// would collect them like nested ones.
void nested_function_declarations(const ast::Vec<ast::Statement>& list, FunctionList& out) {
  StatementStack todo;
  for (size_t i = list.size(); i-- > 0;) {
    const ast::Statement* at = &list[i];
    while (at->tag == st::LabeledStatement) at = &at->as<ast::LabeledStatement>()->body;
    // The test looks through the labels but the push keeps the labelled statement itself, and walk
    // unwraps it again. For `l: function b() {}` nothing is pushed, while `l: { function c() {} }`
    // is pushed and yields c.
    if (at->tag != st::FunctionDeclaration) todo.push_back(&list[i]);
  }
  zw::SmallVector<const ast::VariableDeclarator*, 16> declarators;
  walk(todo, declarators, &out);
}

namespace {

template <typename Out>
void append_var_declared_names(const ast::Vec<ast::Statement>& list, Out& out) {
  zw::SmallVector<const ast::VariableDeclarator*, 16> declarators;
  StatementStack todo;
  for (size_t i = list.size(); i-- > 0;) todo.push_back(&list[i]);
  walk(todo, declarators);
  // One declarator can give several names or none: `var [a, b] = x` adds two and `var {} = o` adds
  // nothing. Repeated names are kept.
  for (const ast::VariableDeclarator* d : declarators) append_bound_names(d->id, out);
}

template <typename Out>
void append_top_level_functions(const ast::Vec<ast::Statement>& list, Out& out) {
  for (const ast::Statement& s : list) {
    const ast::Statement* at = &s;
    while (at->tag == st::LabeledStatement) at = &at->as<ast::LabeledStatement>()->body;
    if (at->tag == st::FunctionDeclaration) out.push_back(at->as<ast::Function>());
  }
}

template <typename Out>
void append_top_level_lexical(const ast::Vec<ast::Statement>& list, Out& out) {
  BoundNameList names;
  for (const ast::Statement& s : list) {
    if (s.tag == st::VariableDeclaration) {
      const auto* d = s.as<ast::VariableDeclaration>();
      if (d->kind == ast::VariableDeclarationKind::Var) continue;
      // With `var` already skipped, whatever is not `let` counts as constant.
      const bool constant = d->kind != ast::VariableDeclarationKind::Let;
      for (const ast::VariableDeclarator& v : d->declarations) {
        // The buffer is reused between declarators and has to be emptied, or earlier names would
        // be recorded again.
        names.clear();
        append_bound_names(v.id, names);
        for (const ast::BindingIdentifier* n : names) out.push_back({n, constant, false});
      }
    } else if (s.tag == st::ClassDeclaration) {
      const auto* k = s.as<ast::Class>();
      // A class without a name has no binding to report. Class bindings are marked as class and
      // not as constant.
      if (k->id) out.push_back({k->id, false, true});
    }
  }
}

}  // namespace

void var_declared_names(const ast::Vec<ast::Statement>& list, std::vector<const ast::BindingIdentifier*>& out) {
  append_var_declared_names(list, out);
}
void var_declared_names(const ast::Vec<ast::Statement>& list, BoundNameList& out) { append_var_declared_names(list, out); }

void top_level_function_declarations(const ast::Vec<ast::Statement>& list, std::vector<const ast::Function*>& out) {
  append_top_level_functions(list, out);
}
void top_level_function_declarations(const ast::Vec<ast::Statement>& list, FunctionList& out) {
  append_top_level_functions(list, out);
}

void top_level_lexical_declarations(const ast::Vec<ast::Statement>& list, std::vector<LexicalDeclaration>& out) {
  append_top_level_lexical(list, out);
}
void top_level_lexical_declarations(const ast::Vec<ast::Statement>& list, LexicalDeclarationList& out) {
  append_top_level_lexical(list, out);
}

bool has_var_scoped_declarations(const ast::Vec<ast::Statement>& list) {
  FunctionList functions;
  append_top_level_functions(list, functions);
  // Named top-level functions are checked first because they settle the answer without walking
  // nested statements.
  for (const ast::Function* f : functions)
    if (f->id) return true;
  BoundNameList names;
  append_var_declared_names(list, names);
  // The answer depends on names and not on declarators, so a list holding just `var {} = o;` gives
  // false.
  return !names.empty();
}

}  // namespace vemla::syntax_ops
