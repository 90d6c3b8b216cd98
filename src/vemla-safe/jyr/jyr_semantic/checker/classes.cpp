// Early errors of classes: private names, duplicate private members and constructors, nameless
// declarations, classes redeclaring functions, and where `super`, `new.target` and `import.meta`
// may stand.
#include <string>
#include <unordered_map>

#include "vemla-safe/jyr/jyr_semantic/checker/checks.h"
#include "vemla-safe/jyr/jyr_semantic/diagnostics.h"

namespace jyr_semantic::checker {

using namespace jyr_ast;
namespace yf = jyr_syntax::symbol_flags;

namespace {

// Matched byte for byte by check_reserved_type_name, so `string` is refused while `String` passes.
constexpr std::string_view kReservedTypeNames[] = {"any",    "void",   "never",   "number",  "bigint",   "string",
                                                   "symbol", "object", "unknown", "boolean", "undefined"};

// The private names of the class and of every class around it, innermost first, in element order.
std::vector<std::string_view> private_candidates(const SemanticBuilder& b, ClassId id) {
  // The order matters to closest_name, where earlier candidates win ties: of two equally near
  // names, the one from the inner class is suggested.
  std::vector<std::string_view> out;
  for (std::optional<ClassId> c = id; c; c = b.classes().parent(*c)) {
    for (const Element& e : b.classes().elements(*c)) {
      if (e.is_private) out.push_back(e.name.view());
    }
  }
  return out;
}

// Step 1: every private name used in the class body is declared by it or a class around it.
void check_private_references(SemanticBuilder& b, ClassId id) {
  // The candidate list is built at the first unresolved name and reused for the later ones, so a
  // class whose private names all resolve never pays for it.
  std::vector<std::string_view> candidates;
  bool built = false;
  for (const PrivateIdentifierReference& reference : b.classes().private_identifier_references(id)) {
    bool resolved = false;
    for (std::optional<ClassId> c = id; c; c = b.classes().parent(*c)) {
      // Each class level tried costs one unit of the work budget, which bounds deep nesting with
      // many references. A stop ends the whole check, leaving the remaining references unreported.
      if (b.charge_work(1)) return;
      if (b.classes().has_private_definition(*c, reference.name)) {
        resolved = true;
        break;
      }
    }
    if (resolved) continue;
    if (!built) {
      candidates = private_candidates(b, id);
      built = true;
    }
    // Charged before the search and at least 1, so that a report costs something even when no
    // class around declares a private name.
    if (b.charge_work(std::max<uint64_t>(candidates.size(), 1))) return;
    b.report_error(undeclared_private_field(reference.name, closest_name(b, reference.name, candidates), reference.span));
  }
}

// Marks just the key for `constructor` and `'constructor'`, and the whole method for any other key
// form.
Span constructor_span(const MethodDefinition& method) {
  switch (method.key.tag) {
    case ext::StaticIdentifier:
    case expr::Identifier:
    case expr::StringLiteral: return span_of(method.key);
    default: return method.span;
  }
}

}  // namespace

void check_class(SemanticBuilder& b, const Class& klass) {
  // 1. Private names.
  if (const auto id = b.current_class_id(); id && klass.body) check_private_references(b, *id);
  // 2. A class declaration needs a name, except as the default export.
  if (klass.type == ClassType::ClassDeclaration && !klass.id &&
      b.nodes().parent_kind(b.current_node_id()) != AstKind::ExportDefaultDeclaration) {
    // Marks only the first five bytes, the length of `class`, instead of the whole body.
    b.report_error(class_name_required(head_span(klass.span, 5)));
  }
  // 3. At most one constructor with a body.
  if (!klass.body) return;
  const MethodDefinition* first = nullptr;
  for (const ClassElement& element : klass.body->body) {
    if (element.tag != class_element::MethodDefinition) continue;
    const auto& method = *element.as<MethodDefinition>();
    // Constructors without a body are signatures and do not count: `constructor(a); constructor(a,
    // b) {}` holds one constructor here.
    if (method.kind != MethodDefinitionKind::Constructor || !method.value || !method.value->body) continue;
    if (!first) {
      first = &method;
      continue;
    }
    b.report_error(duplicate_constructor(constructor_span(*first), constructor_span(method)));
    // One report per class: with three constructors only the first two are named.
    return;
  }
}

void check_class_redeclaration(SemanticBuilder& b, const Class& klass) {
  if (!klass.id) return;
  const auto symbol = jyr_syntax::from_cell(klass.id->symbol_id);
  if (!symbol) return;
  const std::vector<Redeclaration>& records = b.scoping().symbol_redeclarations(*symbol);
  // Guards the unsigned subtraction below, which would wrap on an empty list. With records
  // [function, class] the size is 2 and records[0], the function, is the previous declaration.
  if (records.size() < 2) return;
  const Redeclaration& previous = records[records.size() - 2];
  if (previous.flags & yf::Function) {
    b.report_error(identifier_redeclared(klass.id->name.text, previous.span, klass.id->span));
  }
}

void check_reserved_type_name(SemanticBuilder& b, std::string_view name, Span span, std::string_view kind) {
  for (std::string_view reserved : kReservedTypeNames) {
    if (reserved == name) {
      b.report_error(reserved_type_name(span, name, kind));
      return;
    }
  }
}

void check_super(SemanticBuilder& b, const Super& super) {
  const AstNode& parent = b.nodes().parent_node(b.current_node_id());
  // Only the direct parent decides. In `super()` it is the call itself, while in `super.x()` a
  // member access stands between, so that form is judged as a property access.
  const bool is_call = parent.kind == AstKind::CallExpression || parent.kind == AstKind::NewExpression;
  auto refuse = [&] {
    if (is_call) {
      b.report_error(super_call_outside_constructor(parent.node->span));
    } else {
      b.report_error(super_outside_member(super.span));
    }
  };
  const ReceiverFrame* receiver = b.context().receiver();
  // Arrows open no receiver frame, so `super` in an arrow is judged by the code around it: `() =>
  // super()` passes inside a derived constructor and is refused at the top level.
  if (!receiver) return refuse();
  switch (receiver->kind) {
    case Receiver::Function: return refuse();
    case Receiver::ObjectMethod:
    case Receiver::ClassMethod:
    case Receiver::FieldInitializer:
    case Receiver::StaticBlock:
      // These bodies may read `super.x` but not call `super()`.
      if (is_call) refuse();
      return;
    case Receiver::Constructor: {
      if (!is_call) return;
      // function_receiver fills class_node for each Constructor frame, so the node fetched here is
      // the Class whose `extends` clause decides.
      const AstNode& class_node = b.nodes().get_node(receiver->class_node);
      if (!class_node.as<Class>().super_class) {
        b.report_error(super_call_without_extends(super.span, class_node.node->span));
      }
      return;
    }
  }
}

void check_meta_property(SemanticBuilder& b, const MetaProperty& meta) {
  const std::string_view name = meta.meta.name.text;
  const std::string_view property = meta.property.name.text;
  if (name == "import" && property == "meta") {
    if (b.source_type().module_kind != jyr_span::ModuleKind::Module) b.report_error(import_meta_outside_module(meta.span));
    return;
  }
  // The top level of a CommonJS module runs inside a function, so `new.target` is accepted there
  // without a receiver frame.
  if (name != "new" || property != "target" || b.source_type().module_kind == jyr_span::ModuleKind::CommonJS) return;
  // Valid inside any non-arrow function, field initializer or static block (arrows see through).
  if (!b.context().receiver()) b.report_error(new_target_outside_function(meta.span));
}

void check_private_field_expression(SemanticBuilder& b, const PrivateFieldExpression& expression) {
  if (expression.object.tag == expr::Super) b.report_error(private_field_on_super(expression.span));
}

// Two private members of one class may share a name only as one getter and one setter, both
// static or both not. Every later member is judged against all earlier ones of its name.
void check_duplicate_class_elements(SemanticBuilder& b) {
  if (b.source_type().language != jyr_span::Language::JavaScript) return;
  struct Seen {
    const Element* latest;
    // The three kind flags add up over all members of the name, while is_static stays that of the
    // first one.
    bool getter, setter, other, is_static;
  };
  std::unordered_map<std::string_view, Seen> seen;
  // Walks the whole class table, not just the current class, so one call covers every class of the
  // program. The map is emptied per class, since an inner class may reuse an outer private name.
  for (ClassId c = 0; c < b.classes().size(); ++c) {
    seen.clear();
    for (const Element& e : b.classes().elements(c)) {
      if (!e.is_private) continue;
      const bool getter = (e.kind & element_kind::Getter) != 0;
      const bool setter = (e.kind & element_kind::Setter) != 0;
      auto [it, inserted] = seen.try_emplace(e.name.view(), Seen{&e, getter, setter, !getter && !setter, e.is_static});
      if (inserted) continue;
      Seen& s = it->second;
      // `get #a` then `set #a` is a pair. A second `get #a` after them is reported because
      // s.getter is already set, and `static get #a` with a non-static `set #a` is reported
      // because is_static differs.
      const bool pair = !s.other && s.is_static == e.is_static && ((getter && !s.getter) || (setter && !s.setter));
      if (!pair) {
        const Element& earlier = *s.latest;
        b.report_error(identifier_redeclared(earlier.span.source_text(b.source_text()), earlier.span, e.span));
      }
      // Moves on even after a report, so each duplicate points at the member just before it: three
      // fields `#a` give two reports, second against first and third against second.
      s.latest = &e;
      s.getter |= getter;
      s.setter |= setter;
      s.other |= !getter && !setter;
    }
  }
}

}  // namespace jyr_semantic::checker
