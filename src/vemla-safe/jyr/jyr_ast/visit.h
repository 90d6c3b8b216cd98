/*
 * Turns a parsed Program into a fixed sequence of hook calls on a derived class and returns no
 * result of its own. Control enters at walk_program and branches by node tag in visit_statement
 * and visit_expression, and the helpers for functions, classes, modules, targets and patterns call
 * back into those two. The shared state is small: reference flags left by a parent for the next
 * name, a stack limit that is raised to end the walk, and the list of open chain links. Values
 * answered by the begin hooks stay in native frames until the matching end hooks take them, so
 * nested functions and classes unwind in order.
 */
#pragma once
// Visit<D>: the one depth-first walk of a Program that both the semantic builder and its counting
// pre-pass run (CRTP: D derives from Visit<D> and hides the hooks it needs), so that the node,
// scope, symbol and reference order of the two can never drift apart.
//
// For every node the walk calls enter_node, visits the children in their fixed order and calls
// leave_node; a scope-bearing node calls enter_scope with its flags and its scope-id cell around
// the children that lie in the scope. At the points where the builder binds declarations,
// resolves a parameter or catch batch, marks direct eval and so on, the walk calls a named hook;
// every hook defaults to nothing. The walk also keeps the reference flags that the next
// IdentifierReference takes (none meaning Read).
//
// Untrusted input drives the walk, so it never recurses without bound: left-deep chains that the
// parser builds by loops (a+b+..., a.b.c..., f()()..., a||b||..., tagged templates) are walked
// with an explicit stack in the same pre-order (enter down the left spine, visit each right part
// on the way back, leave innermost first), and every other recursive visit first asks the stack
// budget; once it is spent the walk stops descending, calls too_deep() once, and closes every
// node and scope already opened. stopped() (the builder's interrupt) gates every statement and
// expression child the same way.

#include <cstdint>
#include <vector>

#include "base/stack_budget.h"
#include "vemla-safe/jyr/jyr_ast/ast.h"
#include "vemla-safe/jyr/jyr_ast/query.h"
#include "vemla-safe/jyr/jyr_syntax/scope_flags.h"

namespace jyr_ast {

// Hooks are hidden by name, not overridden: nothing is virtual, so a call reaches D's version only
// through self(). A hook that D declares must be accessible to Visit<D>, by being public or
// through a friend declaration, and must accept the arguments used here, because hiding a name
// hides the default as well.
template <class D>
class Visit {
 public:
  // No enter_node or enter_scope is issued for the Program itself; program_begin and program_end
  // are the points where D can open and close whatever belongs to the whole tree. Nothing is reset
  // here: once too_deep_ is set, the same object refuses statements and expressions in a later
  // walk too.
  void walk_program(const Program& program) {
    self().program_begin(program);
    if (program.hashbang) leaf<AstKind::Hashbang>(*program.hashbang);
    directives(program.directives);
    statements(program.body);
    self().program_end(program);
  }

  // The walk stopped at the stack budget.
  bool walk_too_deep() const { return too_deep_; }

 protected:
  // ---- Hooks (D hides the ones it needs) ------------------------------------------------------
  void enter_node(AstKind, const NodeHead&) {}
  // Gets the same kind and node as the matching enter_node, also when the walk was stopped between
  // the two, so D can keep its open nodes on a plain stack.
  void leave_node(AstKind, const NodeHead&) {}
  // A node without children entered and left at once.
  template <AstKind K>
  void leaf_node(const NodeHead& node) {
    // A D that hides leaf_node takes over both calls: its enter_node and leave_node then do not
    // run for leaves unless it calls them itself.
    self().enter_node(K, node);
    self().leave_node(K, node);
  }
  // The nodes are const, yet the scope id arrives as a mutable reference, so a hook can write the
  // id of the scope it opens straight into the tree.
  void enter_scope(uint16_t, ScopeId&) {}
  void leave_scope() {}
  // Turning true is not enough to stop at the next statement: descend() asks this only on its rare
  // path. D must also call halt_walk() at that moment, or the fast compare keeps letting nodes
  // through.
  bool stopped() const { return false; }
  void too_deep() {}
  void program_begin(const Program&) {}
  void program_end(const Program&) {}
  // The block's scope was just opened.
  void block_scope_entered() {}
  // Function: after its node is entered / after its scope is opened / after the whole function.
  uint32_t function_begin(const Function&) { return 0; }
  void function_scope_begin(const Function&) {}
  void function_end(const Function&, uint32_t) {}
  // A parameter list's or catch parameter's resolution batch; end gets begin's answer.
  uint32_t resolution_begin() { return 0; }
  void resolution_end(uint32_t, bool) {}
  // The end of a function's or arrow's parameter list (a resolution batch of its own kind).
  void parameters_end(uint32_t, bool) {}
  // The bind hooks receive the whole declaring node and run just after it is entered, before its
  // pattern and initialiser are walked, so the names can exist by the time those parts refer to
  // them.
  void bind_parameter(const FormalParameter&, const FormalParameters&) {}
  void bind_parameter_rest(const FormalParameterRest&, const FormalParameters&) {}
  void bind_catch_parameter(const CatchParameter&) {}
  void bind_declarator(const VariableDeclarator&) {}
  void bind_import(const BindingIdentifier&) {}
  uint32_t class_begin(const Class&) { return 0; }
  void class_scope_begin(const Class&) {}
  void class_body_begin(const ClassBody&) {}
  void class_end(const Class&, uint32_t) {}
  void label_push(const LabeledStatement&) {}
  void label_pop() {}
  void jump_label(const LabelIdentifier&) {}
  void export_specifier_begin() {}
  void export_specifier_end() {}
  void call_begin(const CallExpression&) {}
  // The initialiser of a class field (or auto-accessor), visited as an expression.
  void field_value(const Expression& value) { visit_expression(value); }
  void yield_seen() {}
  // A private name; `use` when its parent is a member access or a private `in` test.
  void private_name(const PrivateIdentifier&, bool) {}
  // An IdentifierReference was entered; `flags` are the reference flags it takes.
  void reference(const IdentifierReference&, uint8_t) {}
  // The whole visit of an IdentifierReference: entered, the reference hook, left.
  void reference_node(const IdentifierReference& r, uint8_t flags) {
    // A D that hides reference_node replaces all three steps, the reference hook included. The
    // pending flags were cleared before this call, so `flags` is the one place to read them.
    self().enter_node(AstKind::IdentifierReference, r);
    self().reference(r, flags);
    self().leave_node(AstKind::IdentifierReference, r);
  }

  // The flags still pending, 0 when there are none. Inside the reference hook this is already 0.
  uint8_t reference_flags() const { return ref_flags_; }
  // Replaces the limit taken when the object was built. The floor moves only while the walk is
  // running: lowering it after a stop would let descend() pass again on its fast path.
  void set_stack_budget(const zw::StackBudget& budget) {
    budget_ = budget;
    if (!blocked()) stack_floor_ = floor_of(budget);
  }
  // The walk is to stop (D's stopped() has turned true): every later descend() takes its rare path.
  void halt_walk() { stack_floor_ = kHalted; }

  // ---- The walk ------------------------------------------------------------------------------
  bool blocked() const { return too_deep_ || self().stopped(); }

  // `!blocked() && deeper()`, the test before every statement and expression: one compare of the
  // stack pointer with the lowest address the budget allows (what StackBudget::exhausted tests),
  // the reporting path out of line. A blocked walk has raised that address past every stack
  // pointer (halt_walk, deeper), so the one compare covers blocked() too.
  bool descend() {
    // The stack grows downwards, so a larger address means more room. With a floor of 0x1000, a
    // stack pointer of 0x1800 passes and one of 0x0f00 takes the rare path; with the floor at
    // kHalted no pointer passes.
    if (__builtin_expect(zw::StackBudget::current() >= stack_floor_, 1)) return true;
    return descend_rare();
  }
  // blocked() is asked first, so a walk that was interrupted is not reported as too deep as well.
  // If neither reason holds, deeper() measures the budget again and may still let the node
  // through.
  [[gnu::noinline]] bool descend_rare() { return !blocked() && deeper(); }

  // False (after reporting once) when the native stack budget is spent.
  bool deeper() {
    // Also called directly by the pattern walks, which recurse without passing through
    // visit_expression. It looks at the stack alone and does not ask stopped().
    if (too_deep_) return false;
    if (budget_.exhausted()) {
      // Flag and floor are set before the hook runs, so a hook that asks blocked() sees the
      // stopped state and the report cannot be repeated.
      too_deep_ = true;
      stack_floor_ = kHalted;
      self().too_deep();
      return false;
    }
    return true;
  }

  // A node without children, its kind fixed at compile time (the hooks' tests of the kind fold).
  template <AstKind K, typename N>
  void leaf(const N& node) {
    self().template leaf_node<K>(node);
  }

  // Directives are a flat list of fixed depth, so they are not gated by descend(). The text is a
  // StringLiteral node of its own below the Directive and takes part in the node order.
  void directives(const Vec<Directive>& list) {
    for (const Directive& d : list) {
      self().enter_node(AstKind::Directive, d);
      leaf<AstKind::StringLiteral>(d.expression);
      self().leave_node(AstKind::Directive, d);
    }
  }

  void statements(const Vec<Statement>& list) {
    // The loop does not break once the walk is blocked; each remaining statement is refused by its
    // own descend() and produces no hook call.
    for (const Statement& s : list) visit_statement(s);
  }

  // A refused statement leaves no trace: no node is entered, so none has to be left. Parents that
  // were already entered continue to their leave calls, which is what keeps the hook sequence
  // balanced when a walk ends early.
  void visit_statement(const Statement& s) {
    if (!descend()) return;
    switch (s.tag) {
      case stmt::BlockStatement: block(*s.as<BlockStatement>()); return;
      case stmt::BreakStatement: {
        auto* b = s.as<BreakStatement>();
        self().enter_node(AstKind::BreakStatement, *b);
        if (b->has_label) {
          // The hook sees the label before its leaf node is entered, while the enclosing labels
          // pushed by label_push are still open.
          self().jump_label(b->label);
          leaf<AstKind::LabelIdentifier>(b->label);
        }
        self().leave_node(AstKind::BreakStatement, *b);
        return;
      }
      case stmt::ContinueStatement: {
        auto* c = s.as<ContinueStatement>();
        self().enter_node(AstKind::ContinueStatement, *c);
        if (c->has_label) {
          self().jump_label(c->label);
          leaf<AstKind::LabelIdentifier>(c->label);
        }
        self().leave_node(AstKind::ContinueStatement, *c);
        return;
      }
      case stmt::DebuggerStatement: leaf<AstKind::DebuggerStatement>(*s.as<DebuggerStatement>()); return;
      case stmt::EmptyStatement: leaf<AstKind::EmptyStatement>(*s.as<EmptyStatement>()); return;
      case stmt::DoWhileStatement: {
        auto* d = s.as<DoWhileStatement>();
        self().enter_node(AstKind::DoWhileStatement, *d);
        // The body comes before the test, as in the source; WhileStatement has them the other way
        // round.
        visit_statement(d->body);
        visit_expression(d->test);
        self().leave_node(AstKind::DoWhileStatement, *d);
        return;
      }
      case stmt::WhileStatement: {
        auto* w = s.as<WhileStatement>();
        self().enter_node(AstKind::WhileStatement, *w);
        visit_expression(w->test);
        visit_statement(w->body);
        self().leave_node(AstKind::WhileStatement, *w);
        return;
      }
      case stmt::ExpressionStatement: {
        auto* e = s.as<ExpressionStatement>();
        self().enter_node(AstKind::ExpressionStatement, *e);
        visit_expression(e->expression);
        self().leave_node(AstKind::ExpressionStatement, *e);
        return;
      }
      case stmt::ForStatement: {
        auto* f = s.as<ForStatement>();
        self().enter_node(AstKind::ForStatement, *f);
        // Opened before the initialiser, so that in `for (let i = 0; i < n; i++)` the declaration,
        // test, update and body all lie in the loop's scope. A body in braces opens a further
        // scope of its own.
        self().enter_scope(0, f->scope_id);
        // The initialiser is a declaration, an expression or absent. Its expression tags are those
        // of Expression, which is why the tag and node can be rewrapped unchanged.
        if (f->init.tag == ext::VariableDeclaration) {
          variable_declaration(*f->init.template as<VariableDeclaration>());
        } else if (f->init) {
          visit_expression(Expression(f->init.tag, f->init.node));
        }
        if (f->test) visit_expression(f->test);
        if (f->update) visit_expression(f->update);
        visit_statement(f->body);
        self().leave_scope();
        self().leave_node(AstKind::ForStatement, *f);
        return;
      }
      case stmt::ForInStatement: {
        auto* f = s.as<ForInStatement>();
        for_in_of(AstKind::ForInStatement, *f, f->scope_id, f->left, f->right, f->body);
        return;
      }
      case stmt::ForOfStatement: {
        auto* f = s.as<ForOfStatement>();
        for_in_of(AstKind::ForOfStatement, *f, f->scope_id, f->left, f->right, f->body);
        return;
      }
      case stmt::IfStatement: {
        auto* i = s.as<IfStatement>();
        self().enter_node(AstKind::IfStatement, *i);
        visit_expression(i->test);
        visit_statement(i->consequent);
        // An else-if ladder nests through this call and uses native stack for each rung; it is
        // bounded by descend(), not by an explicit stack as operator chains are.
        if (i->alternate) visit_statement(i->alternate);
        self().leave_node(AstKind::IfStatement, *i);
        return;
      }
      case stmt::LabeledStatement: {
        auto* l = s.as<LabeledStatement>();
        self().enter_node(AstKind::LabeledStatement, *l);
        // Pushed before the body and popped after it even when the body was refused, so D's label
        // stack always matches the open LabeledStatements.
        self().label_push(*l);
        leaf<AstKind::LabelIdentifier>(l->label);
        visit_statement(l->body);
        self().label_pop();
        self().leave_node(AstKind::LabeledStatement, *l);
        return;
      }
      case stmt::ReturnStatement: {
        auto* r = s.as<ReturnStatement>();
        self().enter_node(AstKind::ReturnStatement, *r);
        if (r->argument) visit_expression(r->argument);
        self().leave_node(AstKind::ReturnStatement, *r);
        return;
      }
      case stmt::SwitchStatement: {
        auto* w = s.as<SwitchStatement>();
        self().enter_node(AstKind::SwitchStatement, *w);
        // The discriminant is evaluated outside the switch's scope: in `switch (x) { case 0: let
        // x; }` the first x must not resolve to the inner one. All cases share the single scope
        // opened next.
        visit_expression(w->discriminant);
        self().enter_scope(0, w->scope_id);
        for (const SwitchCase& c : w->cases) {
          self().enter_node(AstKind::SwitchCase, c);
          // A default clause has no test and goes straight to its statements.
          if (c.test) visit_expression(c.test);
          statements(c.consequent);
          self().leave_node(AstKind::SwitchCase, c);
        }
        self().leave_scope();
        self().leave_node(AstKind::SwitchStatement, *w);
        return;
      }
      case stmt::ThrowStatement: {
        auto* t = s.as<ThrowStatement>();
        self().enter_node(AstKind::ThrowStatement, *t);
        visit_expression(t->argument);
        self().leave_node(AstKind::ThrowStatement, *t);
        return;
      }
      case stmt::TryStatement: {
        auto* t = s.as<TryStatement>();
        self().enter_node(AstKind::TryStatement, *t);
        // The handler and the finalizer are each optional; the ones present are walked in source
        // order.
        if (t->block) block(*t->block);
        if (t->handler) catch_clause(*t->handler);
        if (t->finalizer) block(*t->finalizer);
        self().leave_node(AstKind::TryStatement, *t);
        return;
      }
      case stmt::WithStatement: {
        auto* w = s.as<WithStatement>();
        self().enter_node(AstKind::WithStatement, *w);
        // The object is walked before the With scope opens, since its names are looked up outside
        // the object; the names in the body are the ones affected by it.
        visit_expression(w->object);
        self().enter_scope(jyr_syntax::scope_flags::With, w->scope_id);
        visit_statement(w->body);
        self().leave_scope();
        self().leave_node(AstKind::WithStatement, *w);
        return;
      }
      case stmt::VariableDeclaration: variable_declaration(*s.as<VariableDeclaration>()); return;
      case stmt::FunctionDeclaration: function(*s.as<Function>(), jyr_syntax::scope_flags::Function); return;
      case stmt::ClassDeclaration: klass(*s.as<Class>()); return;
      case stmt::ImportDeclaration: import_declaration(*s.as<ImportDeclaration>()); return;
      case stmt::ExportNamedDeclaration: export_named(*s.as<ExportNamedDeclaration>()); return;
      case stmt::ExportDefaultDeclaration: export_default(*s.as<ExportDefaultDeclaration>()); return;
      case stmt::ExportAllDeclaration: {
        auto* e = s.as<ExportAllDeclaration>();
        self().enter_node(AstKind::ExportAllDeclaration, *e);
        // Absent for a plain `export * from "m"`, present for `export * as ns from "m"`.
        if (e->exported) module_export_name(e->exported);
        leaf<AstKind::StringLiteral>(e->source);
        if (e->with_clause) with_clause(*e->with_clause);
        self().leave_node(AstKind::ExportAllDeclaration, *e);
        return;
      }
      default: return;  // TypeScript statements: never produced
    }
  }

  // The one place that calls block_scope_entered: loops, switches and static blocks open scopes
  // without it. Function bodies do not come through here either, as they live in the function's
  // scope.
  void block(const BlockStatement& b) {
    self().enter_node(AstKind::BlockStatement, b);
    self().enter_scope(0, b.scope_id);
    self().block_scope_entered();
    statements(b.body);
    self().leave_scope();
    self().leave_node(AstKind::BlockStatement, b);
  }

  // The clause opens its scope even without a parameter, as in `catch {}`. The body is a
  // BlockStatement with a second scope nested in this one, so parameter and body declarations are
  // kept apart.
  void catch_clause(const CatchClause& c) {
    self().enter_node(AstKind::CatchClause, c);
    self().enter_scope(jyr_syntax::scope_flags::CatchClause, c.scope_id);
    if (c.param.pattern) {
      self().enter_node(AstKind::CatchParameter, c.param);
      self().bind_catch_parameter(c.param);
      // The batch covers the pattern and its defaults and is closed before the body is walked, so
      // names used in the parameter are resolved without sight of declarations made in the body.
      const uint32_t saved = self().resolution_begin();
      binding_pattern(c.param.pattern);
      self().resolution_end(saved, true);
      self().leave_node(AstKind::CatchParameter, c.param);
    }
    if (c.body) block(*c.body);
    self().leave_scope();
    self().leave_node(AstKind::CatchClause, c);
  }

  template <typename N>
  void for_in_of(AstKind kind, const N& node, ScopeId& scope_cell, const ForStatementLeft& left,
                 const Expression& right, const Statement& body) {
    // Shared by for-in and for-of, which differ only in their node kind. Both the left side and
    // the iterated expression are walked inside the loop's scope, so in `for (let x of x)` the
    // second x meets the loop's own x, as the language requires.
    self().enter_node(kind, node);
    self().enter_scope(0, scope_cell);
    if (left.tag == target::ForLeftVariableDeclaration) {
      variable_declaration(*left.template as<VariableDeclaration>());
    } else {
      // A bare target such as the x of `for (x of list)` goes through assignment_target, which
      // gives it the Write flag; the tags of the two unions agree for these kinds.
      assignment_target(AssignmentTarget(left.tag, left.node));
    }
    visit_expression(right);
    visit_statement(body);
    self().leave_scope();
    self().leave_node(kind, node);
  }

  void variable_declaration(const VariableDeclaration& d) {
    self().enter_node(AstKind::VariableDeclaration, d);
    for (const VariableDeclarator& v : d.declarations) {
      self().enter_node(AstKind::VariableDeclarator, v);
      // Binding comes before the initialiser, so in `let f = () => f` the name is already declared
      // when the arrow is walked.
      self().bind_declarator(v);
      binding_pattern(v.id);
      if (v.init) visit_expression(v.init);
      self().leave_node(AstKind::VariableDeclarator, v);
    }
    self().leave_node(AstKind::VariableDeclaration, d);
  }

  // ---- Functions and classes -----------------------------------------------------------------

  void function(const Function& f, uint16_t flags) {
    self().enter_node(AstKind::Function, f);
    // The answer is held in this frame and handed back to function_end after the node is left,
    // which lets D save outer state per function without a stack of its own.
    const uint32_t saved = self().function_begin(f);
    // Strictness has to be known before the scope opens, since enter_scope takes the flags once.
    // The directive is therefore looked up ahead of the walk that will later visit it in the body.
    if (has_use_strict_directive(f)) flags |= jyr_syntax::scope_flags::StrictMode;
    self().enter_scope(flags, f.scope_id);
    self().function_scope_begin(f);
    // The name's node is visited inside the function's scope for declarations and expressions
    // alike; the visit keeps the node order and declares nothing by itself.
    if (f.id) leaf<AstKind::BindingIdentifier>(*f.id);
    // The batch opens even without parameters, so that parameters_end is called exactly once for a
    // function. It ends before the body: in `function f(a = x) { var x; }` the default must not
    // see the body's x.
    const uint32_t batch = self().resolution_begin();
    bool has_params = false;
    if (f.params) {
      formal_parameters(*f.params);
      // A lone rest parameter counts: `(...r)` gives true and `()` gives false.
      has_params = !f.params->items.empty() || f.params->rest != nullptr;
    }
    self().parameters_end(batch, has_params);
    if (f.body) function_body(*f.body);
    self().leave_scope();
    self().leave_node(AstKind::Function, f);
    self().function_end(f, saved);
  }

  // Follows function() with fewer hooks: no function_begin, function_scope_begin or function_end
  // runs for an arrow, so D has to recognise one by its node kind or by the Arrow scope flag.
  void arrow(const ArrowFunctionExpression& a) {
    self().enter_node(AstKind::ArrowFunctionExpression, a);
    uint16_t flags = jyr_syntax::scope_flags::Function | jyr_syntax::scope_flags::Arrow;
    if (has_use_strict_directive(a)) flags |= jyr_syntax::scope_flags::StrictMode;
    self().enter_scope(flags, a.scope_id);
    const uint32_t batch = self().resolution_begin();
    bool has_params = false;
    if (a.params) {
      formal_parameters(*a.params);
      has_params = !a.params->items.empty() || a.params->rest != nullptr;
    }
    self().parameters_end(batch, has_params);
    if (a.body) function_body(*a.body);
    self().leave_scope();
    self().leave_node(AstKind::ArrowFunctionExpression, a);
  }

  // Parameters are handled strictly from left to right, each one bound, then its decorators,
  // pattern and initialiser walked, before the next is bound. The list itself goes to the bind
  // hooks so they can look at the parameters as a whole.
  void formal_parameters(const FormalParameters& ps) {
    self().enter_node(AstKind::FormalParameters, ps);
    for (const FormalParameter& p : ps.items) {
      self().enter_node(AstKind::FormalParameter, p);
      self().bind_parameter(p, ps);
      decorators(p.decorators);
      binding_pattern(p.pattern);
      if (p.initializer) visit_expression(*p.initializer);
      self().leave_node(AstKind::FormalParameter, p);
    }
    // The rest parameter is stored apart from the items and comes last, as the grammar demands.
    if (ps.rest) {
      self().enter_node(AstKind::FormalParameterRest, *ps.rest);
      self().bind_parameter_rest(*ps.rest, ps);
      decorators(ps.rest->decorators);
      binding_rest_element(ps.rest->rest);
      self().leave_node(AstKind::FormalParameterRest, *ps.rest);
    }
    self().leave_node(AstKind::FormalParameters, ps);
  }

  void function_body(const FunctionBody& b) {
    self().enter_node(AstKind::FunctionBody, b);
    directives(b.directives);
    statements(b.statements);
    self().leave_node(AstKind::FunctionBody, b);
  }

  void decorators(const Vec<Decorator>& list) {
    for (const Decorator& d : list) {
      self().enter_node(AstKind::Decorator, d);
      visit_expression(d.expression);
      self().leave_node(AstKind::Decorator, d);
    }
  }

  // Class code is strict throughout, so the scope gets StrictMode without looking for a directive.
  // The hooks run in a fixed order: class_begin, class_scope_begin, class_body_begin when there is
  // a body, then class_end after the node is left.
  void klass(const Class& c) {
    self().enter_node(AstKind::Class, c);
    const uint32_t saved = self().class_begin(c);
    // Decorators are walked before the class scope opens, so their names resolve in the
    // surrounding scope.
    decorators(c.decorators);
    self().enter_scope(jyr_syntax::scope_flags::StrictMode, c.scope_id);
    self().class_scope_begin(c);
    if (c.id) leaf<AstKind::BindingIdentifier>(*c.id);
    // The heritage expression lies inside the class scope, so it is strict code and can meet the
    // class's own name: `class A extends A {}` refers to the inner, not yet initialised A.
    if (c.super_class) visit_expression(c.super_class);
    if (c.body) {
      self().enter_node(AstKind::ClassBody, *c.body);
      self().class_body_begin(*c.body);
      for (const ClassElement& e : c.body->body) class_element(e);
      self().leave_node(AstKind::ClassBody, *c.body);
    }
    self().leave_scope();
    self().leave_node(AstKind::Class, c);
    self().class_end(c, saved);
  }

  // The scope flags of a class method's function, by method kind.
  static uint16_t method_scope_flags(MethodDefinitionKind kind) {
    namespace sf = jyr_syntax::scope_flags;
    // Indexed by the numeric value of the method kind, so the entries must stay in the enum's
    // order. Kind 0 gives Function | Constructor, and kind 2 gives Function | GetAccessor.
    static constexpr uint16_t kFlags[] = {sf::Function | sf::Constructor, sf::Function,
                                          sf::Function | sf::GetAccessor, sf::Function | sf::SetAccessor};
    // The mask keeps the index within the four entries for whatever value the kind holds.
    return kFlags[static_cast<uint8_t>(kind) & 3];
  }

  void class_element(const ClassElement& e) {
    switch (e.tag) {
      case class_element::StaticBlock: {
        auto* b = e.as<StaticBlock>();
        self().enter_node(AstKind::StaticBlock, *b);
        // A static block's statements lie directly in this scope; no BlockStatement node and no
        // function node is produced for it.
        self().enter_scope(jyr_syntax::scope_flags::ClassStaticBlock, b->scope_id);
        statements(b->body);
        self().leave_scope();
        self().leave_node(AstKind::StaticBlock, *b);
        return;
      }
      case class_element::MethodDefinition: {
        auto* m = e.as<MethodDefinition>();
        self().enter_node(AstKind::MethodDefinition, *m);
        decorators(m->decorators);
        // The key is walked before the method's function is entered, so a computed key such as
        // `[k]() {}` resolves k in the class scope and not among the method's parameters.
        property_key(m->key);
        if (m->value) function(*m->value, method_scope_flags(m->kind));
        self().leave_node(AstKind::MethodDefinition, *m);
        return;
      }
      case class_element::PropertyDefinition: {
        auto* p = e.as<PropertyDefinition>();
        self().enter_node(AstKind::PropertyDefinition, *p);
        decorators(p->decorators);
        property_key(p->key);
        // Goes through the hook so that D can wrap the initialiser. A D that hides field_value
        // must call visit_expression itself, or the value is not walked. A field without a value
        // triggers no call.
        if (p->value) self().field_value(p->value);
        self().leave_node(AstKind::PropertyDefinition, *p);
        return;
      }
      case class_element::AccessorProperty: {
        auto* p = e.as<AccessorProperty>();
        self().enter_node(AstKind::AccessorProperty, *p);
        decorators(p->decorators);
        property_key(p->key);
        if (p->value) self().field_value(p->value);
        self().leave_node(AstKind::AccessorProperty, *p);
        return;
      }
      default: return;  // index signatures: never produced
    }
  }

  // A plain name is a leaf and makes no reference, so `{a: 1}` does not read a. Other keys,
  // whether literals or computed, are walked as expressions, and an empty key is skipped.
  void property_key(const PropertyKey& k) {
    if (k.tag == ext::StaticIdentifier) {
      leaf<AstKind::IdentifierName>(*k.as<IdentifierName>());
    } else if (k.tag == ext::PrivateIdentifier) {
      // A private name in key position declares a member, hence `use` is false; the member access
      // and `in` forms pass true.
      private_identifier(*k.as<PrivateIdentifier>(), false);
    } else if (k) {
      visit_expression(Expression(k.tag, k.node));
    }
  }

  void private_identifier(const PrivateIdentifier& p, bool use) {
    self().enter_node(AstKind::PrivateIdentifier, p);
    self().private_name(p, use);
    self().leave_node(AstKind::PrivateIdentifier, p);
  }

  // ---- Modules -------------------------------------------------------------------------------

  void import_declaration(const ImportDeclaration& d) {
    // Specifiers come first and the source string after them; export_named does the reverse. The
    // order is part of what the walkers rely on, so the two should not be made alike.
    self().enter_node(AstKind::ImportDeclaration, d);
    for (const ImportDeclarationSpecifier& s : d.specifiers) {
      switch (s.tag) {
        case import_specifier::ImportSpecifier: {
          auto* i = s.as<ImportSpecifier>();
          self().enter_node(AstKind::ImportSpecifier, *i);
          // The local name is bound before either name is visited. For `import {a as b}` the
          // leaves are a, then b, and only b is bound.
          self().bind_import(i->local);
          module_export_name(i->imported);
          leaf<AstKind::BindingIdentifier>(i->local);
          self().leave_node(AstKind::ImportSpecifier, *i);
          break;
        }
        case import_specifier::ImportDefaultSpecifier: {
          auto* i = s.as<ImportDefaultSpecifier>();
          self().enter_node(AstKind::ImportDefaultSpecifier, *i);
          self().bind_import(i->local);
          leaf<AstKind::BindingIdentifier>(i->local);
          self().leave_node(AstKind::ImportDefaultSpecifier, *i);
          break;
        }
        case import_specifier::ImportNamespaceSpecifier: {
          auto* i = s.as<ImportNamespaceSpecifier>();
          self().enter_node(AstKind::ImportNamespaceSpecifier, *i);
          self().bind_import(i->local);
          leaf<AstKind::BindingIdentifier>(i->local);
          self().leave_node(AstKind::ImportNamespaceSpecifier, *i);
          break;
        }
        default: break;
      }
    }
    leaf<AstKind::StringLiteral>(d.source);
    if (d.with_clause) with_clause(*d.with_clause);
    self().leave_node(AstKind::ImportDeclaration, d);
  }

  void with_clause(const WithClause& w) {
    self().enter_node(AstKind::WithClause, w);
    // An attribute key is an identifier or a string. Both are leaves, so `with { type: "json" }`
    // creates no reference to type.
    for (const ImportAttribute& a : w.entries) {
      self().enter_node(AstKind::ImportAttribute, a);
      if (a.key.tag == attribute_key::Identifier) leaf<AstKind::IdentifierName>(*a.key.template as<IdentifierName>());
      else if (a.key) leaf<AstKind::StringLiteral>(*a.key.template as<StringLiteral>());
      leaf<AstKind::StringLiteral>(a.value);
      self().leave_node(AstKind::ImportAttribute, a);
    }
    self().leave_node(AstKind::WithClause, w);
  }

  // Only the IdentifierReference form is a use of a local binding and takes the pending flags. The
  // other two are bare texts.
  void module_export_name(const ModuleExportName& n) {
    switch (n.tag) {
      case export_name::IdentifierName: leaf<AstKind::IdentifierName>(*n.as<IdentifierName>()); return;
      case export_name::IdentifierReference: identifier_reference(*n.as<IdentifierReference>()); return;
      case export_name::StringLiteral: leaf<AstKind::StringLiteral>(*n.as<StringLiteral>()); return;
      default: return;
    }
  }

  void export_specifier(const ExportSpecifier& s) {
    self().enter_node(AstKind::ExportSpecifier, s);
    // The hook pair encloses both names, so D can tell a reference made by an export specifier
    // from an ordinary read.
    self().export_specifier_begin();
    module_export_name(s.local);
    module_export_name(s.exported);
    self().export_specifier_end();
    self().leave_node(AstKind::ExportSpecifier, s);
  }

  void export_named(const ExportNamedDeclaration& e) {
    using namespace jyr_syntax::reference_flags;
    self().enter_node(AstKind::ExportNamedDeclaration, e);
    if (e.declaration) {
      switch (e.declaration.tag) {
        case stmt::VariableDeclaration: variable_declaration(*e.declaration.template as<VariableDeclaration>()); break;
        case stmt::FunctionDeclaration:
          function(*e.declaration.template as<Function>(), jyr_syntax::scope_flags::Function);
          break;
        case stmt::ClassDeclaration: klass(*e.declaration.template as<Class>()); break;
        default: break;
      }
    }
    // Without a source the specifiers name local bindings, so each one gets its reference flags
    // here, just before its local name consumes them. With a source the names belong to the other
    // module and no flags are set.
    if (!e.has_source) {
      for (const ExportSpecifier& s : e.specifiers) {
        // The type marker may sit on the whole declaration or on one specifier. A plain `export
        // {a}` can stand for a value or a type, hence Read | Type in the other branch.
        if (e.export_kind == ImportOrExportKind::Type || s.export_kind == ImportOrExportKind::Type) {
          ref_flags_ = Type;
        } else {
          ref_flags_ = Read | Type;
        }
        export_specifier(s);
      }
    } else {
      // The source literal is visited ahead of the specifiers, though it is written after them.
      leaf<AstKind::StringLiteral>(e.source);
      for (const ExportSpecifier& s : e.specifiers) export_specifier(s);
    }
    if (e.with_clause) with_clause(*e.with_clause);
    self().leave_node(AstKind::ExportNamedDeclaration, e);
  }

  void export_default(const ExportDefaultDeclaration& e) {
    using namespace jyr_syntax::reference_flags;
    self().enter_node(AstKind::ExportDefaultDeclaration, e);
    const ExportDefaultDeclarationKind& d = e.declaration;
    // Function and class defaults go to their own walks; a bare name gets special flags and
    // anything else is an ordinary expression.
    if (d.tag == ext::FunctionDeclaration) {
      function(*d.as<Function>(), jyr_syntax::scope_flags::Function);
    } else if (d.tag == ext::ClassDeclaration) {
      klass(*d.as<Class>());
    } else if (d.tag == expr::Identifier) {
      // identifier_reference has no gate of its own, so this test stands in for the one in
      // visit_expression. A name adds no depth, so the stack need not be measured.
      if (!blocked()) {
        ref_flags_ = Read | Type;
        identifier_reference(*d.as<IdentifierReference>());
      }
    } else if (d) {
      visit_expression(Expression(d.tag, d.node));
    }
    self().leave_node(AstKind::ExportDefaultDeclaration, e);
  }

  // ---- Expressions ---------------------------------------------------------------------------

  void identifier_reference(const IdentifierReference& r) {
    // Takes the pending flags and clears them before the hook runs, so they apply to one name
    // only: in `x += y`, x gets Read | Write and y falls back to Read.
    const uint8_t flags = ref_flags_ ? ref_flags_ : jyr_syntax::reference_flags::Read;
    ref_flags_ = 0;
    self().reference_node(r, flags);
  }

  // This list and the cases of chain_enter and chain_finish must agree. Both of those treat their
  // default as a tagged template, so a kind added here alone would be cast to the wrong node type.
  static bool is_chain_link(uint8_t tag) {
    switch (tag) {
      case expr::BinaryExpression:
      case expr::LogicalExpression:
      case expr::StaticMemberExpression:
      case expr::ComputedMemberExpression:
      case expr::PrivateFieldExpression:
      case expr::CallExpression:
      case expr::TaggedTemplateExpression: return true;
      default: return false;
    }
  }

  // The gate for all expression children. Names, chains and the remaining kinds then take separate
  // ways, so expression_node is not reached for the kinds in is_chain_link.
  void visit_expression(const Expression& e) {
    if (!descend()) return;
    // A name (about half of all expressions) is visited by a direct call, not through the node
    // switch, whose jump target changes from node to node.
    if (e.tag == expr::Identifier) {
      identifier_reference(*e.as<IdentifierReference>());
      return;
    }
    if (is_chain_link(e.tag)) {
      chain(e);
      return;
    }
    expression_node(e);
  }

  // Enters one link of a left-deep chain and answers its left-most child (inline in both chain
  // walks: a call per link cost a fifth of the link).
  [[gnu::always_inline]] Expression chain_enter(const Expression& e) {
    using jyr_syntax::reference_flags::Write;
    // The enter hook runs before the left child is even looked at, which keeps pre-order: for
    // `a.b.c` the outer member is entered first, then the inner one, then a.
    switch (e.tag) {
      case expr::BinaryExpression: {
        auto* b = e.as<BinaryExpression>();
        self().enter_node(AstKind::BinaryExpression, *b);
        return b->left;
      }
      case expr::LogicalExpression: {
        auto* b = e.as<LogicalExpression>();
        self().enter_node(AstKind::LogicalExpression, *b);
        return b->left;
      }
      case expr::StaticMemberExpression: {
        auto* m = e.as<StaticMemberExpression>();
        // Writing `a.b` only reads a. The object is the next name on the left spine, so Write must
        // be dropped before it is reached: for `a.b++` the pending Read | Write becomes Read, and
        // for `a.b = 1` it becomes 0, which also means Read.
        ref_flags_ &= static_cast<uint8_t>(~Write);
        self().enter_node(AstKind::StaticMemberExpression, *m);
        return m->object;
      }
      case expr::ComputedMemberExpression: {
        auto* m = e.as<ComputedMemberExpression>();
        ref_flags_ &= static_cast<uint8_t>(~Write);
        self().enter_node(AstKind::ComputedMemberExpression, *m);
        return m->object;
      }
      case expr::PrivateFieldExpression: {
        auto* m = e.as<PrivateFieldExpression>();
        ref_flags_ &= static_cast<uint8_t>(~Write);
        self().enter_node(AstKind::PrivateFieldExpression, *m);
        return m->object;
      }
      case expr::CallExpression: {
        auto* c = e.as<CallExpression>();
        self().enter_node(AstKind::CallExpression, *c);
        // Called before the callee is walked, so D can examine the call while it still stands
        // outside its operands.
        self().call_begin(*c);
        return c->callee;
      }
      default: {
        auto* t = e.as<TaggedTemplateExpression>();
        self().enter_node(AstKind::TaggedTemplateExpression, *t);
        return t->tag;
      }
    }
  }

  // Visits what follows the left-most child of one chain link, and leaves the link (inline like
  // chain_enter).
  [[gnu::always_inline]] void chain_finish(const Expression& e) {
    // Runs even when the walk was stopped below this link: the right part is then refused by its
    // own gate, but the leave call still pairs with the one made in chain_enter.
    switch (e.tag) {
      case expr::BinaryExpression: {
        auto* b = e.as<BinaryExpression>();
        visit_expression(b->right);
        self().leave_node(AstKind::BinaryExpression, *b);
        return;
      }
      case expr::LogicalExpression: {
        auto* b = e.as<LogicalExpression>();
        visit_expression(b->right);
        self().leave_node(AstKind::LogicalExpression, *b);
        return;
      }
      case expr::StaticMemberExpression: {
        auto* m = e.as<StaticMemberExpression>();
        // The property of `a.b` is a leaf and never a reference, whereas the index of `a[b]` is a
        // full expression.
        leaf<AstKind::IdentifierName>(m->property);
        self().leave_node(AstKind::StaticMemberExpression, *m);
        return;
      }
      case expr::ComputedMemberExpression: {
        auto* m = e.as<ComputedMemberExpression>();
        visit_expression(m->expression);
        self().leave_node(AstKind::ComputedMemberExpression, *m);
        return;
      }
      case expr::PrivateFieldExpression: {
        auto* m = e.as<PrivateFieldExpression>();
        private_identifier(m->field, true);
        self().leave_node(AstKind::PrivateFieldExpression, *m);
        return;
      }
      case expr::CallExpression: {
        auto* c = e.as<CallExpression>();
        arguments(c->arguments);
        self().leave_node(AstKind::CallExpression, *c);
        return;
      }
      default: {
        auto* t = e.as<TaggedTemplateExpression>();
        template_literal(t->quasi);
        self().leave_node(AstKind::TaggedTemplateExpression, *t);
        return;
      }
    }
  }

  // A left-deep chain: the head link is held in this frame, the links below it on the explicit
  // stack `links_` (shared by nested chains: each chain only pops what it pushed), so a chain of
  // one link (`a.b`, `x + 1`, `f(x)`: most of them) touches no stack. Out of line, with the walk
  // below its head inline in it: left to the inliner, the split moved with every change nearby.
  [[gnu::noinline]] void chain(const Expression& head) {
    // For `a + b + c` the head is the outer sum. It is entered here, chain_below enters `a + b`,
    // visits a and then b and leaves that sum, and chain_finish(head) visits c and leaves the
    // outer one.
    const Expression first = chain_enter(head);
    // Only the left child is skipped when the walk is blocked. The head has been entered by now,
    // so chain_finish must run in either case.
    if (!blocked()) {
      if (is_chain_link(first.tag)) chain_below(first);
      else visit_expression(first);
    }
    chain_finish(head);
  }

  // The links under a chain's head, from `top` down to the left-most child.
  [[gnu::always_inline]] void chain_below(const Expression& top) {
    // Marks where this chain's links begin, as an index because links_ may reallocate while nested
    // chains push to it.
    const size_t base = links_.size();
    Expression cur = top;
    for (;;) {
      // Pushed before the blocked() test, so that a link which has been entered is always on the
      // stack to be left.
      links_.push_back(cur);
      const Expression next = chain_enter(cur);
      // The loop uses no further native stack per link, so asking blocked() is enough here; it
      // lets an interrupt end a very long chain between two links.
      if (blocked()) break;
      if (!is_chain_link(next.tag)) {
        visit_expression(next);
        break;
      }
      cur = next;
    }
    while (links_.size() > base) {
      // Copied and popped before finishing, because the right part may hold another chain that
      // pushes to links_ and would invalidate a reference into it. Links come off innermost first.
      const Expression link = links_.back();
      links_.pop_back();
      chain_finish(link);
    }
  }

  // Spread arguments are tagged outside the expression tags and have to be picked out before the
  // rest is rewrapped as Expression.
  void arguments(const Vec<Argument>& args) {
    for (const Argument& a : args) {
      if (a.tag == ext::SpreadElement) spread(*a.as<SpreadElement>());
      else visit_expression(Expression(a.tag, a.node));
    }
  }

  void spread(const SpreadElement& s) {
    self().enter_node(AstKind::SpreadElement, s);
    visit_expression(s.argument);
    self().leave_node(AstKind::SpreadElement, s);
  }

  void template_literal(const TemplateLiteral& t) {
    self().enter_node(AstKind::TemplateLiteral, t);
    // All text pieces come first and then all expressions, not interleaved as in the source: a
    // template with pieces p, q, r around x and y is visited as p, q, r, x, y.
    for (const TemplateElement& q : t.quasis) leaf<AstKind::TemplateElement>(q);
    for (const Expression& x : t.expressions) visit_expression(x);
    self().leave_node(AstKind::TemplateLiteral, t);
  }

  template <AstKind K, typename N>
  void unary_node(const N& node, const Expression& child) {
    self().enter_node(K, node);
    visit_expression(child);
    self().leave_node(K, node);
  }

  // Handles the kinds that are not chain links. They recurse natively, and each nested expression
  // passes through descend() again, which bounds their depth.
  void expression_node(const Expression& e) {
    using namespace jyr_syntax::reference_flags;
    switch (e.tag) {
      case expr::BooleanLiteral: leaf<AstKind::BooleanLiteral>(*e.as<BooleanLiteral>()); return;
      case expr::NullLiteral: leaf<AstKind::NullLiteral>(*e.as<NullLiteral>()); return;
      case expr::NumericLiteral: leaf<AstKind::NumericLiteral>(*e.as<NumericLiteral>()); return;
      case expr::BigIntLiteral: leaf<AstKind::BigIntLiteral>(*e.as<BigIntLiteral>()); return;
      case expr::RegExpLiteral: leaf<AstKind::RegExpLiteral>(*e.as<RegExpLiteral>()); return;
      case expr::StringLiteral: leaf<AstKind::StringLiteral>(*e.as<StringLiteral>()); return;
      case expr::ThisExpression: leaf<AstKind::ThisExpression>(*e.as<ThisExpression>()); return;
      case expr::Super: leaf<AstKind::Super>(*e.as<Super>()); return;
      case expr::TemplateLiteral: template_literal(*e.as<TemplateLiteral>()); return;
      case expr::Identifier: identifier_reference(*e.as<IdentifierReference>()); return;
      case expr::MetaProperty: {
        auto* m = e.as<MetaProperty>();
        self().enter_node(AstKind::MetaProperty, *m);
        leaf<AstKind::IdentifierName>(m->meta);
        leaf<AstKind::IdentifierName>(m->property);
        self().leave_node(AstKind::MetaProperty, *m);
        return;
      }
      case expr::ArrayExpression: {
        auto* a = e.as<ArrayExpression>();
        self().enter_node(AstKind::ArrayExpression, *a);
        // A hole in an array literal is an Elision node with its own enter and leave, unlike a
        // hole in an array pattern or target, which yields no node.
        for (const ArrayExpressionElement& el : a->elements) {
          if (el.tag == ext::SpreadElement) spread(*el.as<SpreadElement>());
          else if (el.tag == ext::Elision) leaf<AstKind::Elision>(*el.as<Elision>());
          else visit_expression(Expression(el.tag, el.node));
        }
        self().leave_node(AstKind::ArrayExpression, *a);
        return;
      }
      case expr::ObjectExpression: {
        auto* o = e.as<ObjectExpression>();
        self().enter_node(AstKind::ObjectExpression, *o);
        for (const ObjectPropertyKind& p : o->properties) {
          if (p.tag == object_property_kind::SpreadProperty) {
            spread(*p.as<SpreadElement>());
            continue;
          }
          auto* op = p.as<ObjectProperty>();
          self().enter_node(AstKind::ObjectProperty, *op);
          property_key(op->key);
          visit_expression(op->value);
          self().leave_node(AstKind::ObjectProperty, *op);
        }
        self().leave_node(AstKind::ObjectExpression, *o);
        return;
      }
      case expr::ParenthesizedExpression: {
        auto* p = e.as<ParenthesizedExpression>();
        unary_node<AstKind::ParenthesizedExpression>(*p, p->expression);
        return;
      }
      case expr::SequenceExpression: {
        auto* s = e.as<SequenceExpression>();
        self().enter_node(AstKind::SequenceExpression, *s);
        for (const Expression& x : s->expressions) visit_expression(x);
        self().leave_node(AstKind::SequenceExpression, *s);
        return;
      }
      case expr::AwaitExpression: {
        auto* a = e.as<AwaitExpression>();
        unary_node<AstKind::AwaitExpression>(*a, a->argument);
        return;
      }
      case expr::UnaryExpression: {
        auto* u = e.as<UnaryExpression>();
        unary_node<AstKind::UnaryExpression>(*u, u->argument);
        return;
      }
      case expr::ConditionalExpression: {
        auto* c = e.as<ConditionalExpression>();
        self().enter_node(AstKind::ConditionalExpression, *c);
        visit_expression(c->test);
        visit_expression(c->consequent);
        visit_expression(c->alternate);
        self().leave_node(AstKind::ConditionalExpression, *c);
        return;
      }
      case expr::PrivateInExpression: {
        auto* p = e.as<PrivateInExpression>();
        self().enter_node(AstKind::PrivateInExpression, *p);
        // In `#x in o` the left side is no expression, so it is handled apart, and it counts as a
        // use of the private name.
        private_identifier(p->left, true);
        visit_expression(p->right);
        self().leave_node(AstKind::PrivateInExpression, *p);
        return;
      }
      case expr::YieldExpression: {
        auto* y = e.as<YieldExpression>();
        self().enter_node(AstKind::YieldExpression, *y);
        // Told after the node is entered and before the argument, so for `yield yield 1` the outer
        // yield is reported first.
        self().yield_seen();
        if (y->argument) visit_expression(y->argument);
        self().leave_node(AstKind::YieldExpression, *y);
        return;
      }
      case expr::NewExpression: {
        auto* n = e.as<NewExpression>();
        self().enter_node(AstKind::NewExpression, *n);
        visit_expression(n->callee);
        arguments(n->arguments);
        self().leave_node(AstKind::NewExpression, *n);
        return;
      }
      case expr::ImportExpression: {
        auto* i = e.as<ImportExpression>();
        self().enter_node(AstKind::ImportExpression, *i);
        visit_expression(i->source);
        if (i->options) visit_expression(i->options);
        self().leave_node(AstKind::ImportExpression, *i);
        return;
      }
      case expr::ChainExpression: {
        auto* c = e.as<ChainExpression>();
        // The optional chain's element becomes an ordinary Expression, so its member and call
        // links are walked by chain() like those of `a.b.c`.
        unary_node<AstKind::ChainExpression>(*c, chain_element_to_expression(c->expression));
        return;
      }
      case expr::ClassExpression: klass(*e.as<Class>()); return;
      case expr::FunctionExpression: function(*e.as<Function>(), jyr_syntax::scope_flags::Function); return;
      case expr::ArrowFunctionExpression: arrow(*e.as<ArrowFunctionExpression>()); return;
      case expr::AssignmentExpression: {
        auto* a = e.as<AssignmentExpression>();
        self().enter_node(AstKind::AssignmentExpression, *a);
        // Compound operators read the target before writing it. For a plain `=` nothing is set
        // here, and assignment_target supplies Write alone.
        if (a->operator_ != AssignmentOperator::Assign) ref_flags_ = Read | Write;
        assignment_target(a->left);
        visit_expression(a->right);
        self().leave_node(AstKind::AssignmentExpression, *a);
        return;
      }
      case expr::UpdateExpression: {
        auto* u = e.as<UpdateExpression>();
        self().enter_node(AstKind::UpdateExpression, *u);
        // `x++` both reads and writes x. The target walk keeps these flags because Write is
        // already among them.
        ref_flags_ = Read | Write;
        simple_assignment_target(u->argument);
        self().leave_node(AstKind::UpdateExpression, *u);
        return;
      }
      default: return;  // TypeScript, JSX and intrinsic expressions: never produced
    }
  }

  // ---- Assignment targets and binding patterns -----------------------------------------------

  static bool is_simple_target(uint8_t tag) {
    // Member targets share their tag values with Expression, so expr::is_member applies to both
    // unions. The range test depends on the TypeScript target tags staying contiguous.
    return tag == target::AssignmentTargetIdentifier || expr::is_member(tag) ||
           (tag >= target::TSAsExpression && tag <= target::TSTypeAssertion);
  }

  void mark_write_for_simple(uint8_t tag) {
    using jyr_syntax::reference_flags::Write;
    // Flags that already contain Write are kept, so `x += 1` stays Read | Write while `x = 1`
    // becomes Write. Patterns get no mark of their own; their elements are marked as the recursion
    // reaches them.
    if (is_simple_target(tag) && (ref_flags_ & Write) == 0) ref_flags_ = Write;
  }

  // A call as a target is only read: the call is made, then the write throws.
  void call_target(const AnyNode& t) {
    // chain_enter drops Write for member links but not for calls, so without this reset the f of
    // `f() += 1` would be recorded as written.
    ref_flags_ = 0;
    visit_expression(Expression(expr::CallExpression, t.node));
  }

  void simple_assignment_target(const SimpleAssignmentTarget& t) {
    using jyr_syntax::reference_flags::Write;
    if (t.tag == target::CallExpression) {
      call_target(t);
      return;
    }
    // Sets Write unless the caller left Read | Write. A member target loses it again in
    // chain_enter, so only a bare name ends up as written.
    if ((ref_flags_ & Write) == 0) ref_flags_ = Write;
    if (t.tag == target::AssignmentTargetIdentifier) identifier_reference(*t.as<IdentifierReference>());
    else if (expr::is_member(t.tag)) visit_expression(Expression(t.tag, t.node));
  }

  void assignment_target(const AssignmentTarget& t) {
    using jyr_syntax::reference_flags::Write;
    // Nested patterns such as `[[[a]]] = v` recurse here without an expression in between, so the
    // stack is tested at every level. An interrupt is not asked for; it takes effect at the next
    // statement or expression.
    if (!deeper()) return;
    mark_write_for_simple(t.tag);
    switch (t.tag) {
      case target::AssignmentTargetIdentifier: identifier_reference(*t.as<IdentifierReference>()); return;
      case target::ArrayAssignmentTarget: {
        auto* a = t.as<ArrayAssignmentTarget>();
        self().enter_node(AstKind::ArrayAssignmentTarget, *a);
        for (const AssignmentTargetMaybeDefault& el : a->elements) {
          // A hole, as in `[, a] = v`, is an empty element and is skipped without a node.
          if (el) assignment_target_maybe_default(el);
        }
        if (a->rest) assignment_target_rest(*a->rest);
        self().leave_node(AstKind::ArrayAssignmentTarget, *a);
        return;
      }
      case target::ObjectAssignmentTarget: {
        auto* o = t.as<ObjectAssignmentTarget>();
        self().enter_node(AstKind::ObjectAssignmentTarget, *o);
        for (const AssignmentTargetProperty& p : o->properties) {
          if (p.tag == target_property::Identifier) {
            auto* pi = p.as<AssignmentTargetPropertyIdentifier>();
            self().enter_node(AstKind::AssignmentTargetPropertyIdentifier, *pi);
            // The shorthand `{a} = v` writes a directly, so the flag is set by hand. The default
            // in `{a = b} = v` is walked afterwards, when the flag has been consumed, so b is a
            // plain read.
            ref_flags_ = Write;
            identifier_reference(pi->binding);
            if (pi->init) visit_expression(pi->init);
            self().leave_node(AstKind::AssignmentTargetPropertyIdentifier, *pi);
          } else {
            auto* pp = p.as<AssignmentTargetPropertyProperty>();
            self().enter_node(AstKind::AssignmentTargetPropertyProperty, *pp);
            // The key comes before the target it feeds. In `{[k]: x} = v`, k is read and x is
            // written.
            property_key(pp->name);
            assignment_target_maybe_default(pp->binding);
            self().leave_node(AstKind::AssignmentTargetPropertyProperty, *pp);
          }
        }
        if (o->rest) assignment_target_rest(*o->rest);
        self().leave_node(AstKind::ObjectAssignmentTarget, *o);
        return;
      }
      case target::CallExpression: call_target(t); return;
      default:
        if (expr::is_member(t.tag)) visit_expression(Expression(t.tag, t.node));
        return;
    }
  }

  void assignment_target_rest(const AssignmentTargetRest& r) {
    self().enter_node(AstKind::AssignmentTargetRest, r);
    assignment_target(r.target);
    self().leave_node(AstKind::AssignmentTargetRest, r);
  }

  void assignment_target_maybe_default(const AssignmentTargetMaybeDefault& t) {
    if (t.tag == target::AssignmentTargetWithDefault) {
      auto* d = t.as<AssignmentTargetWithDefault>();
      self().enter_node(AstKind::AssignmentTargetWithDefault, *d);
      // The target is walked before its default, so Write goes to the a of `[a = b] = v` and is
      // gone by the time b is reached.
      assignment_target(d->binding);
      visit_expression(d->init);
      self().leave_node(AstKind::AssignmentTargetWithDefault, *d);
      return;
    }
    assignment_target(AssignmentTarget(t.tag, t.node));
  }

  void binding_pattern(const BindingPattern& p) {
    // Same gate as in assignment_target: patterns can nest without any expression between the
    // levels. A refused pattern enters no node.
    if (!deeper()) return;
    switch (p.tag) {
      // The names were handed to D by the bind hook of the enclosing declaration; this visit only
      // puts the identifier in its place in the node order.
      case binding::BindingIdentifier: leaf<AstKind::BindingIdentifier>(*p.as<BindingIdentifier>()); return;
      case binding::ObjectPattern: {
        auto* o = p.as<ObjectPattern>();
        self().enter_node(AstKind::ObjectPattern, *o);
        for (const BindingProperty& bp : o->properties) {
          self().enter_node(AstKind::BindingProperty, bp);
          property_key(bp.key);
          binding_pattern(bp.value);
          self().leave_node(AstKind::BindingProperty, bp);
        }
        if (o->rest) binding_rest_element(*o->rest);
        self().leave_node(AstKind::ObjectPattern, *o);
        return;
      }
      case binding::ArrayPattern: {
        auto* a = p.as<ArrayPattern>();
        self().enter_node(AstKind::ArrayPattern, *a);
        for (const BindingPattern& el : a->elements) {
          // Empty elements are holes and produce no node.
          if (el) binding_pattern(el);
        }
        if (a->rest) binding_rest_element(*a->rest);
        self().leave_node(AstKind::ArrayPattern, *a);
        return;
      }
      case binding::AssignmentPattern: {
        auto* a = p.as<AssignmentPattern>();
        self().enter_node(AstKind::AssignmentPattern, *a);
        // Target first, then the default, so in `let {a = b} = o` the node for a precedes the
        // reference to b.
        binding_pattern(a->left);
        visit_expression(a->right);
        self().leave_node(AstKind::AssignmentPattern, *a);
        return;
      }
      default: return;
    }
  }

  // The argument may itself be a pattern, as in `[...[a, b]]`; the stack test for it is made in
  // binding_pattern.
  void binding_rest_element(const BindingRestElement& r) {
    self().enter_node(AstKind::BindingRestElement, r);
    binding_pattern(r.argument);
    self().leave_node(AstKind::BindingRestElement, r);
  }

 private:
  // Valid only because D derives from Visit<D>; a class that names another type as its argument
  // would make this cast undefined behaviour.
  D& self() { return static_cast<D&>(*this); }
  const D& self() const { return static_cast<const D&>(*this); }

  // Written by a parent right before the child that should take it, and zeroed by
  // identifier_reference. 0 means nothing is pending.
  uint8_t ref_flags_ = 0;
  // Set once by deeper() and never cleared, so it still answers walk_too_deep() after the walk.
  bool too_deep_ = false;
  // Taken where the object is constructed unless set_stack_budget replaces it. It must stay
  // declared ahead of stack_floor_, whose initialiser reads it.
  zw::StackBudget budget_ = zw::StackBudget::here();
  // The stack pointer may not go below this.
  static uintptr_t floor_of(const zw::StackBudget& b) { return b.floor(); }
  // The highest possible address, so the compare in descend() fails for any real stack pointer.
  static constexpr uintptr_t kHalted = ~uintptr_t{0};
  uintptr_t stack_floor_ = floor_of(budget_);
  // Open chain links below the heads. Capacity is kept between chains, so later chains can usually
  // push without allocating.
  std::vector<Expression> links_;
};

}  // namespace jyr_ast
