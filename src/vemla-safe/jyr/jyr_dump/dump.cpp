/*
 * Prints a syntax tree as one line of nested parenthesised nodes, each made of a node name
 * followed by flags, names and child nodes. A single Dumper walks the tree recursively and appends
 * to one output string; statements, expressions, binding patterns and assignment targets call each
 * other as the tree nests. Each printed item writes its own leading space, so callers add no
 * separators, and the two entry functions deal with the space at the very start. The four
 * tag-driven walkers share one depth counter, and below the limit they print "..." in place of the
 * subtree.
 */
#include "vemla-safe/jyr/jyr_dump/dump.h"
#include "vemla-safe/jyr/jyr_regular_expression/display.h"

#include <cstdio>

namespace jyr_dump {

using namespace jyr_ast;  // NOLINT

namespace {

// Trees may be deeper than the parser's nesting (left-associative chains such as `a+a+...+a` are
// built by loops), so the printer bounds its own recursion and elides what lies deeper.
constexpr int kMaxDumpDepth = 2000;

// Holds the output and the current depth for one dump. Methods that write a node pair open() with
// close(), and an elided child returns before opening anything, so the parentheses stay balanced
// even in a cut-off tree.
class Dumper {
 public:
  std::string out;
  int depth = 0;
  // Counts one level of recursion for as long as it lives. The destructor undoes the count on
  // every return path, which matters because the walkers return from inside their switch cases.
  // The count rises before the test, so levels 1 to 2000 print and level 2001 is elided.
  struct Level {
    explicit Level(Dumper& d) : d_(d) { ++d_.depth; }
    ~Level() { --d_.depth; }
    bool too_deep() const { return d_.depth > kMaxDumpDepth; }
    Dumper& d_;
  };

  // Writes no leading space, unlike word() and quoted(). Nested nodes call sp() first; the
  // outermost Program node does not.
  void open(std::string_view name) {
    out += '(';
    out += name;
  }
  void close() { out += ')'; }
  void word(std::string_view w) {
    out += ' ';
    out += w;
  }
  // Escapes quotes, backslashes and newlines, so a string value cannot end its own quotes or split
  // the line. A value of a"b prints as "a\"b". Other control characters are copied unchanged.
  void quoted(std::string_view w) {
    out += " \"";
    for (char c : w) {
      if (c == '"' || c == '\\') out += '\\';
      if (c == '\n') {
        out += "\\n";
        continue;
      }
      out += c;
    }
    out += '"';
  }
  // Seventeen significant digits are enough to tell any two doubles apart, at the price of long
  // forms: 1 prints as 1, but 0.1 prints as 0.10000000000000001. The longest result, with sign and
  // exponent, is well below 40 characters.
  void number(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    word(buf);
  }
  void flag(bool on, std::string_view name) {
    if (on) word(name);
  }
  void sp() { out += ' '; }

  // Writes a complete node with one unescaped word, such as (Identifier a), including its leading
  // space.
  void leaf(std::string_view kind, std::string_view name) {
    sp();
    open(kind);
    word(name);
    close();
  }

  void expression(const Expression& e);
  void statement(const Statement& s);
  void pattern(const BindingPattern& p);
  void target(const AnyNode& t);
  void key(const PropertyKey& k, bool computed);
  void function(const Function* f, std::string_view kind);
  void params(const FormalParameters* p);
  void body(const FunctionBody* b);
  void klass(const Class* c);
  void statements(const Vec<Statement>& list) {
    for (const auto& s : list) statement(s);
  }
  void directives(const Vec<Directive>& list) {
    for (const auto& d : list) {
      sp();
      open("Directive");
      // Directives are kept apart from the statements in the tree, and get their own node name so
      // that they can't be confused with an expression statement holding a string.
      quoted(d.directive);
      close();
    }
  }
  void arguments(const Vec<Argument>& args) {
    for (const auto& a : args) {
      if (a.tag == ext::SpreadElement) {
        sp();
        open("SpreadElement");
        expression(a.as<SpreadElement>()->argument);
        close();
      } else {
        // Any argument that isn't a spread is viewed as an expression with the same tag and node.
        // This relies on argument tags and expression tags having equal values for the same node
        // type.
        expression(Expression(a.tag, a.node));
      }
    }
  }
  // A null clause prints nothing, while a clause without entries still prints (WithClause), so the
  // two can be told apart.
  void with_clause(const WithClause* w) {
    if (!w) return;
    sp();
    open("WithClause");
    for (const auto& e : w->entries) {
      sp();
      open("ImportAttribute");
      // String keys are quoted and identifier keys are not, which keeps the two spellings distinct
      // in the output.
      if (e.key.tag == attribute_key::StringLiteral) quoted(e.key.as<StringLiteral>()->value);
      else word(e.key.as<IdentifierName>()->name.text);
      quoted(e.value.value);
      close();
    }
    close();
  }
  // Names given as strings are quoted and identifiers are bare. A name without a node prints
  // nothing, so the caller's node simply has one word fewer.
  void export_name(const ModuleExportName& n) {
    if (n.tag == export_name::StringLiteral) quoted(n.as<StringLiteral>()->value);
    else if (n.tag == export_name::IdentifierReference) word(n.as<IdentifierReference>()->name.text);
    else if (n.node) word(n.as<IdentifierName>()->name.text);
  }
};

// Prints a property key in a form that shows how it was written. A plain name gives (Key a), a
// literal key prints as its expression, and a computed one is wrapped, as in (Computed (Identifier
// a)). The computed flag is looked at only in the last branch, since the first two tags already
// settle the form.
void Dumper::key(const PropertyKey& k, bool computed) {
  if (k.tag == ext::StaticIdentifier) {
    leaf("Key", k.as<IdentifierName>()->name.text);
  } else if (k.tag == ext::PrivateIdentifier) {
    sp();
    open("PrivateIdentifier");
    word(k.as<PrivateIdentifier>()->name.text);
    close();
  } else if (k.node) {
    if (computed) {
      sp();
      open("Computed");
      expression(Expression(k.tag, k.node));
      close();
    } else {
      expression(Expression(k.tag, k.node));
    }
  }
}

// Prints a binding pattern, the form used by declarations, parameters and catch clauses.
// Assignment to existing targets has its own node types and goes through target() instead.
void Dumper::pattern(const BindingPattern& p) {
  Level level(*this);
  if (level.too_deep()) {
    word("...");
    return;
  }
  switch (p.tag) {
    case binding::BindingIdentifier:
      leaf("BindingIdentifier", p.as<BindingIdentifier>()->name.text);
      return;
    case binding::AssignmentPattern: {
      auto* a = p.as<AssignmentPattern>();
      sp();
      open("AssignmentPattern");
      pattern(a->left);
      expression(a->right);
      close();
      return;
    }
    case binding::ArrayPattern: {
      auto* a = p.as<ArrayPattern>();
      sp();
      open("ArrayPattern");
      for (const auto& el : a->elements) {
        // An empty element is a skipped position and must be printed, or later elements would seem
        // to move forward: [a,,b] gives a, (Hole), b.
        if (el) pattern(el);
        else word("(Hole)");
      }
      if (a->rest) {
        sp();
        open("Rest");
        pattern(a->rest->argument);
        close();
      }
      close();
      return;
    }
    case binding::ObjectPattern: {
      auto* o = p.as<ObjectPattern>();
      sp();
      open("ObjectPattern");
      for (const auto& prop : o->properties) {
        sp();
        open("BindingProperty");
        // The flag is the only mark of shorthand, because key and value are both printed in either
        // case: {a} gives (BindingProperty shorthand (Key a) (BindingIdentifier a)).
        flag(prop.shorthand, "shorthand");
        key(prop.key, prop.computed);
        pattern(prop.value);
        close();
      }
      if (o->rest) {
        sp();
        open("Rest");
        pattern(o->rest->argument);
        close();
      }
      close();
      return;
    }
    default:
      word("(None)");
  }
}

// Prints the left side of an assignment, the operand of an update, or the left side of a for-in or
// for-of loop. It takes the untyped node form so that different target unions can share it, which
// is why the casts below depend entirely on the tag.
void Dumper::target(const AnyNode& t) {
  Level level(*this);
  if (level.too_deep()) {
    word("...");
    return;
  }
  switch (t.tag) {
    case target::AssignmentTargetIdentifier:
      leaf("Identifier", static_cast<IdentifierReference*>(t.node)->name.text);
      return;
    case target::ComputedMemberExpression:
    case target::StaticMemberExpression:
    case target::PrivateFieldExpression:
    case target::CallExpression:
      // These targets are ordinary expressions, so the expression printer handles them. The detour
      // opens a second depth level for the same node.
      expression(Expression(t.tag, t.node));
      return;
    case target::ArrayAssignmentTarget: {
      auto* a = static_cast<ArrayAssignmentTarget*>(t.node);
      sp();
      open("ArrayAssignmentTarget");
      for (const auto& el : a->elements) {
        if (!el) {
          // A target with a default is unpacked here and not in target(), whose switch has no case
          // for it and would print (None). The object branch below does the same for its property
          // values.
          word("(Hole)");
        } else if (el.tag == target::AssignmentTargetWithDefault) {
          auto* d = el.as<AssignmentTargetWithDefault>();
          sp();
          open("WithDefault");
          target(d->binding);
          expression(d->init);
          close();
        } else {
          target(el);
        }
      }
      if (a->rest) {
        sp();
        open("Rest");
        target(a->rest->target);
        close();
      }
      close();
      return;
    }
    case target::ObjectAssignmentTarget: {
      auto* o = static_cast<ObjectAssignmentTarget*>(t.node);
      sp();
      open("ObjectAssignmentTarget");
      for (const auto& p : o->properties) {
        // The shorthand form holds its name and optional default directly, so {a = 1} gives
        // (PropertyIdentifier a (NumericLiteral 1)). The other form has a separate key and a
        // nested target.
        if (p.tag == target_property::Identifier) {
          auto* pi = p.as<AssignmentTargetPropertyIdentifier>();
          sp();
          open("PropertyIdentifier");
          word(pi->binding.name.text);
          if (pi->init) expression(pi->init);
          close();
        } else {
          auto* pp = p.as<AssignmentTargetPropertyProperty>();
          sp();
          open("PropertyProperty");
          key(pp->name, pp->computed);
          if (pp->binding.tag == target::AssignmentTargetWithDefault) {
            auto* d = pp->binding.as<AssignmentTargetWithDefault>();
            sp();
            open("WithDefault");
            target(d->binding);
            expression(d->init);
            close();
          } else {
            target(pp->binding);
          }
          close();
        }
      }
      if (o->rest) {
        sp();
        open("Rest");
        target(o->rest->target);
        close();
      }
      close();
      return;
    }
    default:
      word("(None)");
  }
}

// The Params node is printed even for a null list, so a function node has it in a fixed place
// before its body.
void Dumper::params(const FormalParameters* p) {
  sp();
  open("Params");
  if (p) {
    for (const auto& item : p->items) {
      // A parameter's default is stored beside the pattern and not inside it. It is printed as an
      // AssignmentPattern, the same shape that pattern() gives a nested default.
      if (item.initializer) {
        sp();
        open("AssignmentPattern");
        pattern(item.pattern);
        expression(*item.initializer);
        close();
      } else {
        pattern(item.pattern);
      }
    }
    if (p->rest) {
      sp();
      open("Rest");
      pattern(p->rest->rest.argument);
      close();
    }
  }
  close();
}

// A missing body and an empty one both print as (Body). Directives come first, ahead of the
// statements.
void Dumper::body(const FunctionBody* b) {
  sp();
  open("Body");
  if (b) {
    directives(b->directives);
    statements(b->statements);
  }
  close();
}

// Serves declarations, function expressions and method values; the caller supplies the node name
// because the tag isn't available here. An anonymous function has no name word. It opens no depth
// level itself, as nested code is counted once it reaches a statement, expression or pattern.
void Dumper::function(const Function* f, std::string_view kind) {
  sp();
  open(kind);
  flag(f->async, "async");
  flag(f->generator, "generator");
  flag(f->pure, "pure");
  if (f->id) word(f->id->name.text);
  params(f->params);
  body(f->body);
  close();
}

// Prints declarations and expressions alike, picking the node name from the class's own type.
// Decorators, name and superclass come before the elements, and each is left out when absent, so
// an anonymous class goes straight on to Extends or its elements.
void Dumper::klass(const Class* c) {
  sp();
  open(c->type == ClassType::ClassDeclaration ? "ClassDeclaration" : "ClassExpression");
  for (const auto& d : c->decorators) {
    sp();
    open("Decorator");
    expression(d.expression);
    close();
  }
  if (c->id) word(c->id->name.text);
  if (c->super_class) {
    sp();
    open("Extends");
    expression(c->super_class);
    close();
  }
  if (c->body) {
    for (const auto& el : c->body->body) {
      switch (el.tag) {
        case class_element::StaticBlock:
          sp();
          open("StaticBlock");
          statements(el.as<StaticBlock>()->body);
          close();
          break;
        case class_element::MethodDefinition: {
          auto* m = el.as<MethodDefinition>();
          sp();
          open("Method");
          // Indexed by the numeric value of the method kind, so the order must match that enum,
          // and a new kind needs an entry here to keep the index within the array.
          static constexpr std::string_view kKinds[] = {"constructor", "method", "get", "set"};
          word(kKinds[static_cast<int>(m->kind)]);
          flag(m->static_, "static");
          key(m->key, m->computed);
          if (m->value) function(m->value, "Function");
          close();
          break;
        }
        case class_element::PropertyDefinition:
        case class_element::AccessorProperty: {
          // Both tags are read through the same struct; only the printed node name tells them
          // apart.
          auto* p = el.as<PropertyDefinition>();
          sp();
          open(el.tag == class_element::PropertyDefinition ? "Property" : "Accessor");
          flag(p->static_, "static");
          key(p->key, p->computed);
          // A field without an initializer prints just its flag and key.
          if (p->value) expression(p->value);
          close();
          break;
        }
        // Other element tags add nothing to the output, unlike the walkers' switches, which print
        // (None).
        default:
          break;
      }
    }
  }
  close();
}

// Prints one expression with its leading space. Children appear in a fixed order for each node
// type, and optional children are skipped when empty, so a reader of the dump must go by node
// names and not by position alone.
void Dumper::expression(const Expression& e) {
  Level level(*this);
  if (level.too_deep()) {
    word("...");
    return;
  }
  switch (e.tag) {
    case expr::BooleanLiteral: leaf("BooleanLiteral", e.as<BooleanLiteral>()->value ? "true" : "false"); return;
    case expr::NullLiteral: word("(NullLiteral)"); return;
    case expr::NumericLiteral:
      sp();
      open("NumericLiteral");
      number(e.as<NumericLiteral>()->value);
      close();
      return;
    case expr::BigIntLiteral: leaf("BigIntLiteral", e.as<BigIntLiteral>()->value); return;
    case expr::RegExpLiteral: {
      const RegExpLiteral* r = e.as<RegExpLiteral>();
      // Without a parsed pattern only the raw literal text is available, so the node is a simple
      // leaf. With one, the raw text is followed by a Pattern node, which lets the two be
      // compared.
      if (!r->regex.pattern.pattern) {
        leaf("RegExpLiteral", r->raw);
        return;
      }
      // A kept pattern tree prints as the pattern text it reads back from.
      sp();
      open("RegExpLiteral");
      word(r->raw);
      leaf("Pattern", jyr_regular_expression::to_string(*r->regex.pattern.pattern));
      close();
      return;
    }
    case expr::StringLiteral:
      sp();
      open("StringLiteral");
      quoted(e.as<StringLiteral>()->value);
      close();
      return;
    case expr::TemplateLiteral: {
      auto* t = e.as<TemplateLiteral>();
      sp();
      open("TemplateLiteral");
      // Text pieces and expressions alternate, starting and ending with text, so a template has
      // one more piece than expressions. The inner bound check covers the last piece: text a,
      // expression x, text b prints as "a" (Identifier x) "b". The raw text is used, so an escape
      // typed as backslash n shows a doubled backslash, while a real line break shows a single
      // one.
      for (uint32_t i = 0; i < t->quasis.size(); ++i) {
        quoted(t->quasis[i].value.raw);
        if (i < t->expressions.size()) expression(t->expressions[i]);
      }
      close();
      return;
    }
    case expr::Identifier: leaf("Identifier", e.as<IdentifierReference>()->name.text); return;
    case expr::MetaProperty: {
      auto* m = e.as<MetaProperty>();
      sp();
      open("MetaProperty");
      word(m->meta.name.text);
      word(m->property.name.text);
      close();
      return;
    }
    case expr::Super: word("(Super)"); return;
    case expr::ThisExpression: word("(This)"); return;
    case expr::ArrayExpression: {
      sp();
      open("ArrayExpression");
      for (const auto& el : e.as<ArrayExpression>()->elements) {
        // Array elements have two forms that aren't expressions, a hole and a spread. Both must be
        // caught before the fallback, which reuses the element's tag as an expression tag.
        if (el.tag == ext::Elision) {
          word("(Hole)");
        } else if (el.tag == ext::SpreadElement) {
          sp();
          open("SpreadElement");
          expression(el.as<SpreadElement>()->argument);
          close();
        } else {
          expression(Expression(el.tag, el.node));
        }
      }
      close();
      return;
    }
    case expr::ObjectExpression: {
      sp();
      open("ObjectExpression");
      for (const auto& p : e.as<ObjectExpression>()->properties) {
        if (p.tag == object_property_kind::SpreadProperty) {
          sp();
          open("SpreadElement");
          expression(p.as<SpreadElement>()->argument);
          close();
          continue;
        }
        auto* op = p.as<ObjectProperty>();
        sp();
        open("Property");
        // Indexed by the property kind, so the order must match that enum. Methods have no entry
        // of their own and are marked by the separate flag.
        static constexpr std::string_view kKinds[] = {"init", "get", "set"};
        word(kKinds[static_cast<int>(op->kind)]);
        flag(op->method, "method");
        flag(op->shorthand, "shorthand");
        key(op->key, op->computed);
        // The value is printed for shorthand properties too, so key and value both appear even
        // though the source names them once.
        expression(op->value);
        close();
      }
      close();
      return;
    }
    case expr::ArrowFunctionExpression: {
      auto* f = e.as<ArrowFunctionExpression>();
      sp();
      open("ArrowFunctionExpression");
      flag(f->async, "async");
      flag(f->pure, "pure");
      // The flag separates an arrow with a bare expression from one with a block, since both print
      // their code inside a Body node.
      flag(f->expression, "expression");
      params(f->params);
      body(f->body);
      close();
      return;
    }
    case expr::AssignmentExpression: {
      auto* a = e.as<AssignmentExpression>();
      sp();
      open("AssignmentExpression");
      word(jyr_syntax::as_str(a->operator_));
      // The left side is a target node, which may be a destructuring form, so it can't go through
      // expression().
      target(a->left);
      expression(a->right);
      close();
      return;
    }
    case expr::AwaitExpression:
      sp();
      open("AwaitExpression");
      expression(e.as<AwaitExpression>()->argument);
      close();
      return;
    // A chain such as a+a+a nests on its left side, one level for each operator: the outer node is
    // at depth 1, the inner one at 2 and the leftmost a at 3. Long chains therefore reach the
    // depth limit without any parentheses in the source.
    case expr::BinaryExpression: {
      auto* b = e.as<BinaryExpression>();
      sp();
      open("BinaryExpression");
      word(jyr_syntax::as_str(b->operator_));
      expression(b->left);
      expression(b->right);
      close();
      return;
    }
    case expr::LogicalExpression: {
      auto* b = e.as<LogicalExpression>();
      sp();
      open("LogicalExpression");
      word(jyr_syntax::as_str(b->operator_));
      expression(b->left);
      expression(b->right);
      close();
      return;
    }
    case expr::PrivateInExpression: {
      auto* p = e.as<PrivateInExpression>();
      sp();
      open("PrivateInExpression");
      // The left side is a private name, not an expression, so it prints as a bare word.
      word(p->left.name.text);
      expression(p->right);
      close();
      return;
    }
    case expr::CallExpression: {
      auto* c = e.as<CallExpression>();
      sp();
      open("CallExpression");
      // The flag marks the link of an optional chain on which it is set; the enclosing
      // ChainExpression shows how far the chain reaches.
      flag(c->optional, "optional");
      flag(c->pure, "pure");
      expression(c->callee);
      arguments(c->arguments);
      close();
      return;
    }
    case expr::NewExpression: {
      auto* c = e.as<NewExpression>();
      sp();
      open("NewExpression");
      flag(c->pure, "pure");
      expression(c->callee);
      arguments(c->arguments);
      close();
      return;
    }
    case expr::ChainExpression: {
      auto* c = e.as<ChainExpression>();
      sp();
      open("ChainExpression");
      // A chain element has its own tag type and is converted first, so the call and member cases
      // can be reused.
      expression(chain_element_to_expression(c->expression));
      close();
      return;
    }
    case expr::ClassExpression: klass(e.as<Class>()); return;
    case expr::FunctionExpression: function(e.as<Function>(), "FunctionExpression"); return;
    case expr::ConditionalExpression: {
      auto* c = e.as<ConditionalExpression>();
      sp();
      open("ConditionalExpression");
      expression(c->test);
      expression(c->consequent);
      expression(c->alternate);
      close();
      return;
    }
    case expr::ImportExpression: {
      auto* i = e.as<ImportExpression>();
      sp();
      open("ImportExpression");
      // An import with neither phase gets no word. The options argument is printed only when
      // given.
      if (i->phase == ImportPhase::Source) word("source");
      if (i->phase == ImportPhase::Defer) word("defer");
      expression(i->source);
      if (i->options) expression(i->options);
      close();
      return;
    }
    case expr::ParenthesizedExpression:
      sp();
      open("ParenthesizedExpression");
      expression(e.as<ParenthesizedExpression>()->expression);
      close();
      return;
    case expr::SequenceExpression:
      sp();
      open("SequenceExpression");
      for (const auto& x : e.as<SequenceExpression>()->expressions) expression(x);
      close();
      return;
    case expr::TaggedTemplateExpression: {
      auto* t = e.as<TaggedTemplateExpression>();
      sp();
      open("TaggedTemplateExpression");
      expression(t->tag);
      // The template is stored inside the tagged node by value, so its address is wrapped with the
      // matching tag to reuse the TemplateLiteral case.
      expression(Expression(expr::TemplateLiteral, &t->quasi));
      close();
      return;
    }
    case expr::UnaryExpression: {
      auto* u = e.as<UnaryExpression>();
      sp();
      open("UnaryExpression");
      word(jyr_syntax::as_str(u->operator_));
      expression(u->argument);
      close();
      return;
    }
    case expr::UpdateExpression: {
      auto* u = e.as<UpdateExpression>();
      sp();
      open("UpdateExpression");
      word(jyr_syntax::as_str(u->operator_));
      // Position is printed in both forms, because the operator and operand alone would make ++a
      // and a++ look the same.
      word(u->prefix ? "prefix" : "postfix");
      target(u->argument);
      close();
      return;
    }
    case expr::YieldExpression: {
      auto* y = e.as<YieldExpression>();
      sp();
      open("YieldExpression");
      flag(y->delegate, "delegate");
      // A bare yield has no argument and prints as (YieldExpression).
      if (y->argument) expression(y->argument);
      close();
      return;
    }
    // Here the property is an expression node, while the static form below prints a bare word:
    // a[b] ends in (Identifier b), a.b ends in b.
    case expr::ComputedMemberExpression: {
      auto* m = e.as<ComputedMemberExpression>();
      sp();
      open("ComputedMemberExpression");
      flag(m->optional, "optional");
      expression(m->object);
      expression(m->expression);
      close();
      return;
    }
    case expr::StaticMemberExpression: {
      auto* m = e.as<StaticMemberExpression>();
      sp();
      open("StaticMemberExpression");
      flag(m->optional, "optional");
      expression(m->object);
      word(m->property.name.text);
      close();
      return;
    }
    case expr::PrivateFieldExpression: {
      auto* m = e.as<PrivateFieldExpression>();
      sp();
      open("PrivateFieldExpression");
      flag(m->optional, "optional");
      expression(m->object);
      word(m->field.name.text);
      close();
      return;
    }
    // Reached by an empty expression as well as by a tag without a case, so a required child that
    // is missing shows up as (None).
    default:
      word("(None)");
  }
}

// Prints one statement with its leading space and counts one depth level. Declarations are handled
// here too, and callers holding one under another tag type rewrap it as a Statement.
void Dumper::statement(const Statement& s) {
  Level level(*this);
  if (level.too_deep()) {
    word("...");
    return;
  }
  switch (s.tag) {
    case stmt::BlockStatement:
      sp();
      open("BlockStatement");
      statements(s.as<BlockStatement>()->body);
      close();
      return;
    case stmt::BreakStatement: {
      auto* b = s.as<BreakStatement>();
      sp();
      open("BreakStatement");
      // The label is stored by value, so has_label, and not the label itself, says whether there
      // is one.
      if (b->has_label) word(b->label.name.text);
      close();
      return;
    }
    case stmt::ContinueStatement: {
      auto* b = s.as<ContinueStatement>();
      sp();
      open("ContinueStatement");
      if (b->has_label) word(b->label.name.text);
      close();
      return;
    }
    case stmt::DebuggerStatement: word("(DebuggerStatement)"); return;
    case stmt::EmptyStatement: word("(EmptyStatement)"); return;
    case stmt::DoWhileStatement: {
      auto* d = s.as<DoWhileStatement>();
      sp();
      open("DoWhileStatement");
      // Body before test, following source order; the while loop below prints them the other way
      // round.
      statement(d->body);
      expression(d->test);
      close();
      return;
    }
    case stmt::WhileStatement: {
      auto* d = s.as<WhileStatement>();
      sp();
      open("WhileStatement");
      expression(d->test);
      statement(d->body);
      close();
      return;
    }
    case stmt::ExpressionStatement:
      sp();
      open("ExpressionStatement");
      expression(s.as<ExpressionStatement>()->expression);
      close();
      return;
    case stmt::ForStatement: {
      auto* f = s.as<ForStatement>();
      sp();
      open("ForStatement");
      // The three header parts are optional, and (None) holds the place of an absent one;
      // otherwise a lone expression could be read as any of them. An endless loop with an empty
      // body prints (ForStatement (None) (None) (None) (EmptyStatement)). A declaration is given
      // the statement tag so that statement() finds its case.
      if (f->init.tag == ext::VariableDeclaration) statement(Statement(stmt::VariableDeclaration, f->init.node));
      else if (f->init) expression(Expression(f->init.tag, f->init.node));
      else word("(None)");
      if (f->test) expression(f->test);
      else word("(None)");
      if (f->update) expression(f->update);
      else word("(None)");
      statement(f->body);
      close();
      return;
    }
    case stmt::ForInStatement:
    case stmt::ForOfStatement: {
      // The two loops have separate node types of similar shape, so each field is chosen by this
      // flag. The node must be read only as the type its tag names.
      const bool in = s.tag == stmt::ForInStatement;
      ForStatementLeft left = in ? s.as<ForInStatement>()->left : s.as<ForOfStatement>()->left;
      sp();
      open(in ? "ForInStatement" : "ForOfStatement");
      if (!in) flag(s.as<ForOfStatement>()->await, "await");
      // The left side is either a declaration or an assignment target, and only the declaration is
      // a statement.
      if (left.tag == target::ForLeftVariableDeclaration) statement(Statement(stmt::VariableDeclaration, left.node));
      else target(left);
      expression(in ? s.as<ForInStatement>()->right : s.as<ForOfStatement>()->right);
      statement(in ? s.as<ForInStatement>()->body : s.as<ForOfStatement>()->body);
      close();
      return;
    }
    case stmt::IfStatement: {
      auto* i = s.as<IfStatement>();
      sp();
      open("IfStatement");
      expression(i->test);
      statement(i->consequent);
      // An else-if is a nested IfStatement in this position, so a long ladder goes one level
      // deeper with each step.
      if (i->alternate) statement(i->alternate);
      close();
      return;
    }
    case stmt::LabeledStatement: {
      auto* l = s.as<LabeledStatement>();
      sp();
      open("LabeledStatement");
      word(l->label.name.text);
      statement(l->body);
      close();
      return;
    }
    case stmt::ReturnStatement:
      sp();
      open("ReturnStatement");
      if (s.as<ReturnStatement>()->argument) expression(s.as<ReturnStatement>()->argument);
      close();
      return;
    case stmt::SwitchStatement: {
      auto* w = s.as<SwitchStatement>();
      sp();
      open("SwitchStatement");
      expression(w->discriminant);
      for (const auto& c : w->cases) {
        sp();
        // An empty test marks the default clause. It prints at its own position among the cases,
        // which matters because execution can fall through from one clause to the next.
        open(c.test ? "Case" : "Default");
        if (c.test) expression(c.test);
        statements(c.consequent);
        close();
      }
      close();
      return;
    }
    case stmt::ThrowStatement:
      sp();
      open("ThrowStatement");
      expression(s.as<ThrowStatement>()->argument);
      close();
      return;
    case stmt::TryStatement: {
      auto* t = s.as<TryStatement>();
      sp();
      open("TryStatement");
      // The blocks of a try statement are held as bare pointers, so each is wrapped with the
      // BlockStatement tag to be printed as a normal block.
      statement(Statement(stmt::BlockStatement, t->block));
      if (t->handler) {
        sp();
        open("CatchClause");
        // A catch without a parameter has an empty pattern and prints only its block. Without this
        // test it would show a (None).
        if (t->handler->param.pattern) pattern(t->handler->param.pattern);
        statement(Statement(stmt::BlockStatement, t->handler->body));
        close();
      }
      if (t->finalizer) {
        sp();
        open("Finally");
        statement(Statement(stmt::BlockStatement, t->finalizer));
        close();
      }
      close();
      return;
    }
    case stmt::WithStatement: {
      auto* w = s.as<WithStatement>();
      sp();
      open("WithStatement");
      expression(w->object);
      statement(w->body);
      close();
      return;
    }
    case stmt::VariableDeclaration: {
      auto* d = s.as<VariableDeclaration>();
      sp();
      open("VariableDeclaration");
      word(as_str(d->kind));
      for (const auto& v : d->declarations) {
        sp();
        open("VariableDeclarator");
        pattern(v.id);
        // A declarator without an initializer holds just its pattern: let a, b = 1 gives one
        // declarator with only a and a second with b and the number.
        if (v.init) expression(v.init);
        close();
      }
      close();
      return;
    }
    case stmt::FunctionDeclaration: function(s.as<Function>(), "FunctionDeclaration"); return;
    case stmt::ClassDeclaration: klass(s.as<Class>()); return;
    case stmt::ImportDeclaration: {
      auto* d = s.as<ImportDeclaration>();
      sp();
      open("ImportDeclaration");
      if (d->phase == ImportPhase::Source) word("source");
      if (d->phase == ImportPhase::Defer) word("defer");
      // The loop variable has a trailing underscore because the name sp would hide the sp() method
      // called in the loop body.
      for (const auto& sp_ : d->specifiers) {
        sp();
        if (sp_.tag == import_specifier::ImportDefaultSpecifier) {
          open("ImportDefaultSpecifier");
          word(sp_.as<ImportDefaultSpecifier>()->local.name.text);
        } else if (sp_.tag == import_specifier::ImportNamespaceSpecifier) {
          open("ImportNamespaceSpecifier");
          word(sp_.as<ImportNamespaceSpecifier>()->local.name.text);
        } else {
          auto* is = sp_.as<ImportSpecifier>();
          open("ImportSpecifier");
          // The imported name comes before the local one, so a imported as b prints
          // (ImportSpecifier a b).
          export_name(is->imported);
          word(is->local.name.text);
        }
        close();
      }
      quoted(d->source.value);
      with_clause(d->with_clause);
      close();
      return;
    }
    case stmt::ExportNamedDeclaration: {
      auto* d = s.as<ExportNamedDeclaration>();
      sp();
      open("ExportNamedDeclaration");
      // The declaration keeps its tag when rewrapped, so declaration tags must have the same
      // values as the statement tags.
      if (d->declaration) statement(Statement(d->declaration.tag, d->declaration.node));
      for (const auto& x : d->specifiers) {
        sp();
        open("ExportSpecifier");
        export_name(x.local);
        export_name(x.exported);
        close();
      }
      // The source is stored by value, and the flag separates a re-export from a list of local
      // names.
      if (d->has_source) quoted(d->source.value);
      with_clause(d->with_clause);
      close();
      return;
    }
    case stmt::ExportDefaultDeclaration: {
      auto* d = s.as<ExportDefaultDeclaration>();
      sp();
      open("ExportDefaultDeclaration");
      // Functions and classes are picked out first because their declaration tags have no case in
      // expression(), which would print (None). What remains is a default-exported expression.
      if (d->declaration.tag == ext::FunctionDeclaration) function(d->declaration.as<Function>(), "FunctionDeclaration");
      else if (d->declaration.tag == ext::ClassDeclaration) klass(d->declaration.as<Class>());
      else expression(Expression(d->declaration.tag, d->declaration.node));
      close();
      return;
    }
    case stmt::ExportAllDeclaration: {
      auto* d = s.as<ExportAllDeclaration>();
      sp();
      open("ExportAllDeclaration");
      // The name is present only in the "* as n" form, which prints (ExportAllDeclaration n "m");
      // a plain star export has just the source.
      if (d->exported) export_name(d->exported);
      quoted(d->source.value);
      with_clause(d->with_clause);
      close();
      return;
    }
    default:
      word("(None)");
  }
}

}  // namespace

// Dumps a whole program on one line with no leading or trailing space. Hashbang and directives
// come before the body, as they do in source. A program of the single statement a; gives (Program
// (ExpressionStatement (Identifier a))).
std::string dump_program(const Program& program) {
  Dumper d;
  d.open("Program");
  if (program.hashbang) d.leaf("Hashbang", program.hashbang->value);
  d.directives(program.directives);
  d.statements(program.body);
  d.close();
  return d.out;
}

// Dumps a single expression. The walker begins with a separating space, so the first character is
// dropped; the empty check keeps substr(1) from throwing on an empty string.
std::string dump_expression(const Expression& expression) {
  Dumper d;
  d.expression(expression);
  return d.out.empty() ? d.out : d.out.substr(1);
}

}  // namespace jyr_dump
