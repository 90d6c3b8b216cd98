// Class definition evaluation, class elements and fields, private names and static blocks.

#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/classes.h"

#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "base/small_vector.h"
#include "vemla-safe/jyr/jyr_ast/query.h"
#include "vemla-safe/jyr/jyr_span/ident.h"
#include "vemla-safe/jyr/jyr_syntax/scope_flags.h"
#include "vemla-safe/vemla_vm/ecmascript/syntax_directed_operations/declaration_walks.h"
#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/compile_context.h"
#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/constructs.h"
#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/function_code.h"
#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/function_environment_use.h"
#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/patterns.h"
#include "vemla-safe/vemla_vm/heap/heap.h"

namespace vemla::bytecode {

namespace {

namespace ast = jyr_ast;
namespace ce = jyr_ast::class_element;
namespace ex = jyr_ast::expr;
namespace sf = jyr_syntax::scope_flags;
using I = Instruction;
using MK = ast::MethodDefinitionKind;

// Ends compilation with an engine fault. It does not return, so callers need no value or clean-up
// after it.
[[noreturn]] void class_tree_shape_broken() { engine_fault("class compiler: a class tree in a shape the parser never makes"); }

constexpr std::string_view kAutoAccessors = "Class auto-accessors are not supported";

// --- Private names -----------------------------------------------------------------------------

enum class PrivateKind : uint8_t { Field, Method, Get, Set, Accessor };

// One declaration in a class body. The name is a view and the pointers lead into the syntax tree,
// so the tree must outlive the entry. A field without an initialiser keeps a null pointer.
struct PrivateEntry {
  std::string_view name;
  const ast::Expression* initializer = nullptr;  // fields
  const ast::MethodDefinition* method = nullptr;  // methods
};

// The private names of one class, in two views. The four lists keep each declaration in source
// order, so a getter and its setter are two entries there. The map has one entry per distinct
// name, and its size is the count passed to EnterPrivateEnvironment.
struct PrivateNames {
  // Inline lists: most classes declare a handful of private names or none.
  zw::SmallVector<PrivateEntry, 4> instance_fields, static_fields, instance_methods, static_methods;
  // name -> kind and index in its list (first declaration).
  std::vector<std::pair<std::string_view, std::pair<PrivateKind, uint32_t>>> map;
  // Each name's place in `map`, kept once `map` is longer than a scan should read: a class may
  // declare tens of thousands of private names, and a scan per name would cost their square.
  std::unordered_map<std::string_view, uint32_t, jyr_span::IdentHash> places;
  // Counts a getter and setter pair once, unlike the list: get #a, set #a and #m() make three
  // entries in instance_methods but a count of 2 here.
  uint32_t distinct_instance_methods = 0;

  // Up to eight names are found by scanning the map; the ninth add builds the hash index.
  static constexpr size_t kScanned = 8;

  // The kind and index of `n` when it was declared already, else null.
  std::pair<PrivateKind, uint32_t>* find(std::string_view n) {
    // An empty index means the map is still short enough to scan. The pointer answered leads into
    // the map, so it must not be kept across an add, which can move the entries.
    if (places.empty()) {
      for (auto& e : map)
        if (e.first == n) return &e.second;
      return nullptr;
    }
    auto it = places.find(n);
    return it == places.end() ? nullptr : &map[it->second].second;
  }
  void add(Heap& heap, std::string_view n, PrivateKind kind, uint32_t index) {
    heap.grow([&] {
      map.push_back({n, {kind, index}});
      if (map.size() > kScanned) {
        // On the ninth name the loop indexes the whole map, including the entry just pushed. From
        // the tenth on, the new name alone is added, at position size - 1.
        if (places.empty())
          for (uint32_t i = 0; i < map.size(); ++i) places.emplace(map[i].first, i);
        else
          places.emplace(n, static_cast<uint32_t>(map.size() - 1));
      }
    });
  }
  bool has_instance_elements() const { return !instance_fields.empty() || !instance_methods.empty(); }
  // The index of a static private field for ClassInitializePrivateValue: after the instance
  // fields and the instance methods, a getter/setter pair counting once.
  uint32_t static_base() const {
    // With two instance fields, a get/set pair #a and a method #m this gives 2 + 2 = 4, so the
    // first static private field gets index 4.
    return static_cast<uint32_t>(instance_fields.size()) + distinct_instance_methods;
  }
};

// A constructor cannot have a private name, so that kind is a broken tree. The call after the
// switch catches a value outside the enumeration.
PrivateKind kind_of_method(MK k) {
  switch (k) {
    case MK::Method: return PrivateKind::Method;
    case MK::Get: return PrivateKind::Get;
    case MK::Set: return PrivateKind::Set;
    case MK::Constructor: class_tree_shape_broken();
  }
  class_tree_shape_broken();
}

// Walks the class body once and sorts its private declarations into the lists and the map. Public
// elements are passed over here and handled by walk_elements.
PrivateNames collect_private_names(CompileContext& c, const ast::ClassBody& body) {
  PrivateNames p;
  for (const ast::ClassElement& e : body.body) {
    std::string_view name;
    PrivateKind kind = PrivateKind::Field;
    uint32_t index = 0;
    bool instance_method = false;
    if (e.tag == ce::MethodDefinition) {
      const auto* m = e.as<ast::MethodDefinition>();
      if (m->key.tag != ast::ext::PrivateIdentifier || !m->value || !m->value->body) continue;
      name = m->key.as<ast::PrivateIdentifier>()->name.text;
      kind = kind_of_method(m->kind);
      auto& list = m->static_ ? p.static_methods : p.instance_methods;
      index = static_cast<uint32_t>(list.size());
      // The list entry is made before the duplicate test below, so the second half of a getter and
      // setter pair still gets its own entry and its own definition code.
      list.push_back({name, nullptr, m});
      instance_method = !m->static_;
    } else if (e.tag == ce::PropertyDefinition) {
      const auto* d = e.as<ast::PropertyDefinition>();
      if (d->key.tag != ast::ext::PrivateIdentifier) continue;
      name = d->key.as<ast::PrivateIdentifier>()->name.text;
      auto& list = d->static_ ? p.static_fields : p.instance_fields;
      index = static_cast<uint32_t>(list.size());
      // A null initialiser stands for a field written without one; define_field then stores
      // undefined.
      list.push_back({name, d->value ? &d->value : nullptr, nullptr});
    } else if (e.tag == ce::AccessorProperty) {
      if (e.as<ast::AccessorProperty>()->key.tag == ast::ext::PrivateIdentifier) c.refuse(kAutoAccessors);
      continue;
    } else {
      continue;
    }
    // A getter joined by its setter, in either order, turns the entry into Accessor and adds no
    // second one. A third declaration of the name then meets Accessor, which pairs with nothing,
    // and faults.
    if (auto* first = p.find(name)) {
      if (!((first->first == PrivateKind::Get && kind == PrivateKind::Set) ||
            (first->first == PrivateKind::Set && kind == PrivateKind::Get)))
        engine_fault("class compiler: a private name declared twice other than as a getter and a setter");
      first->first = PrivateKind::Accessor;
      continue;
    }
    if (name.empty()) continue;
    p.add(c.heap(), name, kind, index);
    // Reached for the first declaration of a name, since the second half of a pair has already
    // left the loop body above. This is what makes a pair count once.
    if (instance_method) ++p.distinct_instance_methods;
  }
  return p;
}

// --- Fields ------------------------------------------------------------------------------------

struct FieldRecord {
  // Decides how define_field finds its key: Named from a constant, Computed from a hidden binding,
  // Private by index with no key at all. StaticBlock shares the record so that blocks and static
  // fields stay in one ordered list, but it does not go through define_field.
  enum class Kind : uint8_t { Named, Private, Computed, StaticBlock } kind = Kind::Named;
  std::string_view name;   // named and private fields
  uint32_t index = 0;      // private fields
  Value hidden;            // computed-key fields: the "^n" binding
  const ast::Expression* initializer = nullptr;
  const ast::StaticBlock* block = nullptr;
};

// Defines one field on the object at the value-stack top; true when the initialiser always
// throws.
bool define_field(CompileContext& c, const FieldRecord& f) {
  // The key goes on the stack before the value is computed, above the object that receives the
  // field. A computed key was evaluated once, when the class was defined; here it is read back
  // from its hidden binding, so creating an instance does not run the key expression again.
  switch (f.kind) {
    case FieldRecord::Kind::Named: c.exe.add_instruction_with_constant(I::LoadConstant, c.string(f.name)); break;
    case FieldRecord::Kind::Computed:
      c.exe.add_instruction_with_identifier(I::ResolveBinding, f.hidden);
      c.add(I::GetValue);
      c.add(I::Load);
      break;
    default: break;
  }
  const bool keyed = f.kind != FieldRecord::Kind::Private;
  // The key stays counted as a stack value while the initialiser compiles. A private field pushed
  // no key, so it counts nothing, and the forget below is under the same condition.
  if (keyed) c.note_stack_value();
  bool throws = false;
  if (!f.initializer) {
    c.exe.add_instruction_with_constant(I::StoreConstant, Value::undefined());
  } else {
    // An anonymous function or class takes the field's name. name_source tells it where the name
    // is: 1 for the top of the stack, where the key already lies, 0 for the result register, 2 for
    // no name. A private field has no key on the stack, so its name is put in the result with the
    // hash sign: #f = () => {} is named "#f".
    if (is_anonymous_function_definition(*f.initializer)) {
      if (keyed) {
        c.name_source = 1;
      } else {
        c.exe.add_instruction_with_constant(I::StoreConstant, c.string("#" + std::string(f.name)));
        c.name_source = 0;
      }
    }
    throws = compile_expression_get_value(c, *f.initializer);
    // Back to no name, so that the next expression compiled does not take this field's name.
    c.name_source = 2;
  }
  if (keyed) c.forget_stack_value();
  // The value is never produced, so no defining instruction follows. The key's count has already
  // been dropped, which leaves the bookkeeping balanced for the caller.
  if (throws) return true;
  if (keyed)
    c.add(I::ObjectDefineProperty);
  else
    c.exe.add_instruction_with_immediate(I::ClassInitializePrivateValue, f.index);
  return false;
}

// --- Static blocks -------------------------------------------------------------------------------

struct StaticBlockScope {
  // Kept in the order of allocation, because compile_static_block undoes the marks from last to
  // first.
  zw::SmallVector<bool, 8> marks;  // true: a declarative environment entered; false: a slot
  bool has_environment() const {
    for (bool m : marks)
      if (m) return true;
    return false;
  }
  void enter_environment(CompileContext& c) {
    // A block enters one declarative environment at most, and does so when the first binding needs
    // it. Later bindings join it, and a block whose names all fit in stack slots enters none.
    if (has_environment()) return;
    c.enter_declarative_environment();
    marks.push_back(true);
  }
};

}  // namespace

// Compiles one static block in the order the language needs: var and function names are declared,
// then lexical names, then function values are stored, then the statements run, and last the slots
// and the environment are released. The caller has already entered the static element environment.
void compile_static_block(CompileContext& c, const ast::StaticBlock& block) {
  StaticBlockScope scope;
  syntax_ops::FunctionList functions;
  syntax_ops::top_level_function_declarations(block.body, functions);
  // The last declaration of each name.
  syntax_ops::FunctionList last;
  std::unordered_set<std::string_view> seen;
  // Walking backwards and keeping the first sighting picks the last declaration: of two functions
  // named f, the second wins. The list comes out in reverse source order, which the backward loop
  // further down turns round again.
  for (size_t i = functions.size(); i-- > 0;)
    if (functions[i]->id && seen.insert(functions[i]->id->name.text).second) last.push_back(functions[i]);
  // Var names (each once), then the top-level function names.
  std::unordered_set<std::string_view> declared;
  auto declare_var = [&](const ast::BindingIdentifier& id) {
    // One binding per name, even for var x; var x; function x() {}. The set is shared by the var
    // names and the function names.
    if (!declared.insert(id.name.text).second) return;
    const uint32_t s = binding_symbol(id);
    if (!c.binding_needs_environment(s)) {
      c.allocate_stack_binding(s, false);
      scope.marks.push_back(false);
      return;
    }
    scope.enter_environment(c);
    Value name = c.string(id.name.text);
    // A var binding is set to undefined at once, so statements may read it before its declaration
    // is reached.
    c.exe.add_instruction_with_identifier(I::CreateMutableBinding, name);
    c.exe.add_instruction_with_identifier(I::ResolveBinding, name);
    c.exe.add_instruction_with_constant(I::StoreConstant, Value::undefined());
    c.add(I::InitializeReferencedBinding);
  };
  syntax_ops::BoundNameList names;
  syntax_ops::var_declared_names(block.body, names);
  for (const ast::BindingIdentifier* n : names) declare_var(*n);
  for (const ast::Function* f : functions)
    if (f->id) declare_var(*f->id);
  // Lexical names: environment bindings in the block's own declarative environment (never in
  // the static-element environment that all static elements of the class share).
  syntax_ops::LexicalDeclarationList lexical;
  syntax_ops::top_level_lexical_declarations(block.body, lexical);
  for (const auto& l : lexical) {
    const uint32_t s = binding_symbol(*l.name);
    if (!c.binding_needs_environment(s)) {
      c.allocate_stack_binding(s, false);
      scope.marks.push_back(false);
      continue;
    }
    scope.enter_environment(c);
    // Created but not initialised, unlike the var names above: the binding stays in its temporal
    // dead zone until its declaration runs.
    c.exe.add_instruction_with_identifier(l.is_constant ? I::CreateImmutableBinding : I::CreateMutableBinding,
                                          c.string(l.name->name.text));
  }
  // Functions are stored once all names of the block exist and before the first statement, so a
  // statement may call a function declared further down.
  for (size_t i = last.size(); i-- > 0;) {
    compile_function_expression(c, *last[i]);
    // The name was declared above, so a store that reports failure here means a malformed tree.
    if (put_value(c, binding_place(c, *last[i]->id))) class_tree_shape_broken();
  }
  // Nothing after an abrupt statement can run, so it is not compiled. The release loop below still
  // has to run for the bookkeeping.
  for (const ast::Statement& s : block.body)
    if (compile_statement(c, s).is_abrupt()) break;
  for (size_t i = scope.marks.size(); i-- > 0;) {
    if (scope.marks[i])
      c.exit_declarative_environment();
    else
      c.release_stack_binding();
  }
}

namespace {

// The state of compiling one class definition; run() calls the steps in order. After the heritage
// the stack holds the prototype object, with the constructor's parent above it for a derived
// class. After define_constructor it holds the prototype with F above, and f_on_top follows the
// order of the two. Private names are collected before F is defined, and constructor code is
// compiled last, when the instance fields are known.
struct ClassCompile {
  CompileContext& c;
  const ast::Class& k;
  Value name;  // none: the zero word
  // True when an anonymous class was passed its name at run time. The name then lies below what
  // heritage() pushes until define_constructor moves it up.
  bool name_on_stack = false;
  bool inner_binding = false;
  // Set by heritage(), also for extends null. It decides whether a parent lies on the stack and
  // where the instance initialisers run.
  bool derived = false;
  bool private_environment = false;
  const ast::MethodDefinition* constructor = nullptr;
  // The index of the explicit constructor's function record, whose executable is filled in at step
  // 11. Without an explicit constructor, initializer_record is set instead.
  uint32_t constructor_record = 0;
  std::optional<uint32_t> initializer_record;
  PrivateNames privates;
  zw::SmallVector<FieldRecord, 4> instance_fields, static_elements;
  // Which of the two objects is on top at this point of the emitted code; define_constructor
  // leaves F there.
  bool f_on_top = true;
  uint32_t hidden_counter = 0;

  ClassCompile(CompileContext& ctx, const ast::Class& node) : c(ctx), k(node) {}

  // Tells whether code inside the class can reach the class by its own name. Requires k.id. Direct
  // eval may name it in text unknown at compile time, so it counts as a use.
  bool inner_binding_needed() const {
    const uint32_t class_scope = *jyr_syntax::from_cell(k.scope_id);
    if (c.scoping.scope_flags(class_scope) & sf::DirectEval) return true;
    bool inside = false;
    c.scoping.for_each_resolved_reference(binding_symbol(*k.id), [&](uint32_t r) {
      // Climbs from the reference's scope towards the root until it meets the class scope. In
      // class A { m() { return A; } } the climb from m meets it; in class A {} new A(); it does
      // not, and no inner binding is made.
      for (uint32_t s = c.nodes.get_node(c.scoping.get_reference(r).node_id).scope_id; s != jyr_syntax::kNoId && !inside;
           s = c.scoping.scope_parent_id(s))
        inside = s == class_scope;
    });
    return inside;
  }

  // Undoes step 12 in reverse order of its push_flow calls. The flow records are compile-time
  // state and are dropped in any case, while the exit instructions are emitted just where code can
  // reach them.
  void end_scopes_after_constructor(bool static_environment) {
    if (static_environment) {
      c.drop_flow(FlowKind::VariableEnvironment);
      c.drop_flow(FlowKind::DeclarativeEnvironment);
      if (!c.unreachable()) {
        c.add(I::ExitVariableEnvironment);
        c.add(I::ExitDeclarativeEnvironment);
      }
    }
  }
  void exit_private_and_class_scope() {
    // The private environment was entered inside the class scope, so it is left first.
    if (private_environment) {
      c.drop_flow(FlowKind::PrivateEnvironment);
      if (!c.unreachable()) c.add(I::ExitPrivateEnvironment);
    }
    c.exit_declarative_environment();
  }

  // Step 4. False when the heritage always throws.
  bool heritage() {
    // Without a heritage clause one object is created, the prototype, and no parent is pushed;
    // derived stays false.
    if (!k.super_class) {
      c.add(I::ObjectCreate);
      return true;
    }
    if (k.super_class.tag == ex::NullLiteral) {
      // `extends null`: a derived class whose prototype has a null prototype and whose
      // constructor parent is %Function.prototype%.
      c.add(I::ObjectCreate);
      // A literal null is known at compile time, so neither the null test nor the constructor test
      // is emitted.
      c.exe.add_instruction_with_constant(I::StoreConstant, Value::null());
      c.add(I::ObjectSetPrototype);
      c.exe.add_instruction_with_constant(I::LoadConstant, function_prototype());
      derived = true;
      return true;
    }
    if (compile_expression_get_value(c, k.super_class)) return false;
    // A copy stays on the stack, because the test overwrites the result register with its answer.
    // Both branches start with the heritage value on top.
    c.add(I::LoadCopy);
    c.add(I::IsNull);
    JumpSlot j1 = c.exe.add_instruction_with_jump_slot(I::JumpIfNot);
    // The heritage was null at run time. The new object is swapped below that null, which then
    // moves to the result and becomes the object's prototype. With the function prototype pushed,
    // the stack matches the literal null case.
    c.add(I::ObjectCreate);
    c.add(I::Swap);
    c.add(I::Store);
    c.add(I::ObjectSetPrototype);
    c.exe.add_instruction_with_constant(I::LoadConstant, function_prototype());
    JumpSlot j2 = c.exe.add_instruction_with_jump_slot(I::Jump);
    c.exe.set_jump_target_here(j1);
    c.add(I::StoreCopy);
    c.add(I::IsConstructor);
    JumpSlot j3 = c.exe.add_instruction_with_jump_slot(I::JumpIfTrue);
    // Takes the heritage value off the stack before the throw; the valid path keeps it there as
    // the constructor's parent.
    c.add(I::Store);
    emit_throw_error(c, "class heritage is not a constructor", ThrowErrorKind::TypeError);
    c.exe.set_jump_target_here(j3);
    c.add(I::StoreCopy);
    c.exe.add_instruction_with_identifier(I::EvaluatePropertyAccessWithIdentifierKey, c.string("prototype"));
    c.exe.add_instruction_with_cache(I::GetValueWithCache, c.cache_of_name("prototype"));
    c.add(I::LoadCopy);
    // A null prototype property is allowed, so it jumps past VerifyIsObject, which accepts objects
    // alone. Both ways reach the join with the parent below and its prototype property on top.
    c.add(I::IsNull);
    JumpSlot j4 = c.exe.add_instruction_with_jump_slot(I::JumpIfTrue);
    c.add(I::Store);
    c.exe.add_instruction_with_identifier(I::VerifyIsObject, c.string("class heritage is not an object or null"));
    c.add(I::Load);
    c.exe.set_jump_target_here(j4);
    c.add(I::ObjectCreate);
    c.add(I::Swap);
    c.add(I::Store);
    c.add(I::ObjectSetPrototype);
    // The new object was built above the parent. Swapping puts the prototype below and the parent
    // on top, the layout the null branch has when it jumps to this point.
    c.add(I::Swap);
    c.exe.set_jump_target_here(j2);
    derived = true;
    return true;
  }

  Value function_prototype() const {
    // The context may hold no function prototype; the constant is then undefined.
    return c.function_prototype ? *c.function_prototype : Value::undefined();
  }

  // Step 6. The constructor F.
  void define_constructor() {
    // The defining instruction wants the name on top. A name known now, or the empty string, is
    // simply pushed. A name already on the stack lies below the heritage values and is moved up.
    if (!name_on_stack) {
      c.exe.add_instruction_with_constant(I::LoadConstant, name.raw() != 0 ? name : c.string(""));
    } else if (!derived) {
      c.add(I::Swap);
    } else {
      // Turns name, prototype, parent (bottom to top) into prototype, parent, name: the parent
      // waits in the result while the first two swap, returns to the stack, and changes places
      // with the name.
      c.add(I::Store);
      c.add(I::Swap);
      c.add(I::Load);
      c.add(I::Swap);
    }
    for (const ast::ClassElement& e : k.body->body) {
      if (e.tag != ce::MethodDefinition) continue;
      const auto* m = e.as<ast::MethodDefinition>();
      if (m->kind == MK::Constructor) {
        constructor = m;
        break;
      }
    }
    if (constructor) {
      const ast::Function& f = *constructor->value;
      if (!f.body) engine_fault("function compiler: a function declaration without a body");
      FunctionExpressionRecord r;
      // A class constructor's source text is the whole class (Function.prototype.toString).
      r.summary.source_start = k.span.start;
      r.summary.source_end = k.span.end;
      uint32_t expected = 0;
      for (const ast::FormalParameter& p : f.params->items) {
        // The function's length counts the parameters before the first default: constructor(a, b =
        // 1, c) gives 1.
        if (p.initializer) break;
        if (expected != UINT32_MAX) ++expected;
      }
      r.summary.expected_argument_count = expected;
      r.summary.kind = FunctionKind::ClassConstructor;
      r.summary.strict = true;
      r.name_source = NameSource::None;
      // The immediate is 1 for a derived class. The record has no executable yet, since the
      // instance fields are not known before the elements are walked.
      constructor_record = c.exe.add_instruction_with_function_expression(I::ClassDefineConstructor, r, derived ? 1 : 0);
    } else {
      // The record is appended now, so that classes nested in keys and static elements cannot
      // take its index; it is filled in at step 11.
      initializer_record = c.exe.add_class_initializer({Executable(), derived, k.span.start, k.span.end});
      c.exe.add_instruction_with_immediate(I::ClassDefineDefaultConstructor, *initializer_record);
    }
    // The prototype below, F above.
    c.note_stack_value();
    // The instruction above leaves F in the result register; this puts it on the stack over the
    // prototype. Both stay counted while the elements compile, and so an abort in walk_elements
    // pops two values.
    c.add(I::Load);
    c.note_stack_value();
  }

  // Step 7. The private methods' names.
  void define_private_names() {
    // The immediate packs placement and kind: 0 for a method, 1 for a getter, 2 for a setter, plus
    // 4 when static, so a static setter is 4 + 2 = 6.
    auto define_method = [&](const PrivateEntry& m, uint16_t base) {
      c.exe.add_instruction_with_constant(I::StoreConstant, c.string(m.name));
      const uint8_t saved = c.name_source;
      c.name_source = 0;
      FunctionExpressionRecord r = compile_function_record(c, *m.method->value);
      c.name_source = saved;
      const uint16_t kind = m.method->kind == MK::Get ? 1 : m.method->kind == MK::Set ? 2 : 0;
      c.exe.add_instruction_with_function_expression(I::ClassDefinePrivateMethod, r, base + kind);
    };
    // The order of emission is instance fields, instance methods, static fields, static methods.
    // static_base counts on it when it places static fields behind the first two groups.
    for (const PrivateEntry& f : privates.instance_fields)
      c.exe.add_instruction_with_identifier_and_immediate(c.string(f.name), 0);
    for (const PrivateEntry& m : privates.instance_methods) define_method(m, 0);
    for (const PrivateEntry& f : privates.static_fields)
      c.exe.add_instruction_with_identifier_and_immediate(c.string(f.name), 1);
    for (const PrivateEntry& m : privates.static_methods) define_method(m, 4);
  }

  void bring_on_top(bool want_f) {
    // Swaps when the wanted object is not on top yet, so a run of static methods costs one swap at
    // most.
    if (f_on_top != want_f) {
      c.add(I::Swap);
      f_on_top = want_f;
    }
  }

  // Step 8; false when a key always throws.
  bool walk_elements() {
    // These count private fields in source order, as collect_private_names did, so an instance
    // field's number equals its position in its list.
    uint32_t instance_private = 0, static_private = 0;
    for (const ast::ClassElement& e : k.body->body) {
      switch (e.tag) {
        case ce::StaticBlock: {
          FieldRecord r;
          r.kind = FieldRecord::Kind::StaticBlock;
          r.block = e.as<ast::StaticBlock>();
          // Queued with the static fields, because blocks and static fields run interleaved in
          // source order at step 12.
          static_elements.push_back(r);
          break;
        }
        case ce::MethodDefinition: {
          const auto* m = e.as<ast::MethodDefinition>();
          // The constructor was defined at step 6 and private methods at step 7.
          if (m->kind == MK::Constructor || m->key.tag == ast::ext::PrivateIdentifier) break;
          // A static method is defined on F, any other on the prototype. The object must be on top
          // before the key is pushed over it.
          bring_on_top(m->static_);
          auto name = ast::static_name(m->key);
          if (!m->computed && m->key.tag == ex::StringLiteral && m->key.as<ast::StringLiteral>()->lone_surrogates) {
            // The literal's text holds its lone surrogates in the parser's encoding.
            c.exe.add_instruction_with_constant(I::LoadConstant, create_string_literal(c, m->key.as<ast::StringLiteral>()->value, true));
          } else if (!m->computed && name && (m->key.tag == ast::ext::StaticIdentifier || m->key.tag == ex::StringLiteral)) {
            c.exe.add_instruction_with_constant(I::LoadConstant, c.string(name->view()));
          } else {
            // The key has to be evaluated at run time. If it always throws, run() unwinds both
            // objects and abandons the class.
            if (compile_expression_get_value(c, ast::Expression::from(m->key))) return false;
            c.add(I::Load);
          }
          const uint8_t saved = c.name_source;
          c.name_source = 0;
          FunctionExpressionRecord r = compile_function_record(c, *m->value);
          c.name_source = saved;
          const I op = m->kind == MK::Get ? I::ObjectDefineGetter : m->kind == MK::Set ? I::ObjectDefineSetter
                                                                                       : I::ObjectDefineMethod;
          c.exe.add_instruction_with_function_expression(op, r, 0);
          break;
        }
        case ce::PropertyDefinition: {
          const auto* d = e.as<ast::PropertyDefinition>();
          FieldRecord r;
          r.initializer = d->value ? &d->value : nullptr;
          if (d->key.tag == ast::ext::PrivateIdentifier) {
            r.kind = FieldRecord::Kind::Private;
            r.name = d->key.as<ast::PrivateIdentifier>()->name.text;
            // Static fields follow the instance elements: with two instance fields and one
            // instance method the base is 3, so the second static private field gets 1 + 3 = 4.
            r.index = d->static_ ? static_private++ + privates.static_base() : instance_private++;
          } else if (!d->computed && d->key.tag == ast::ext::StaticIdentifier) {
            r.kind = FieldRecord::Kind::Named;
            r.name = d->key.as<ast::IdentifierName>()->name.text;
          } else {
            // String and number literal keys come this way too, not just bracketed ones.
            r.kind = FieldRecord::Kind::Computed;
            // No identifier starts with "^", so "^0", "^1" and so on cannot clash with a name in
            // the source.
            r.hidden = c.string("^" + std::to_string(hidden_counter++));
            // The key is evaluated now, in element order, and kept in the class scope, where the
            // initialiser code finds it later. The binding is created first and initialised once
            // the key is known.
            c.exe.add_instruction_with_identifier(I::CreateImmutableBinding, r.hidden);
            if (compile_computed_key(c, ast::Expression::from(d->key))) return false;
            c.exe.add_instruction_with_identifier(I::ResolveBinding, r.hidden);
            c.add(I::InitializeReferencedBinding);
          }
          (d->static_ ? static_elements : instance_fields).push_back(r);
          break;
        }
        case ce::AccessorProperty: c.refuse(kAutoAccessors); break;
        default: class_tree_shape_broken();
      }
    }
    return true;
  }

  // Step 11. F's [[Fields]] and its instance initializer.
  void compile_constructor_and_initializer() {
    // Private methods count as well: they must be installed on each instance even when the class
    // has no fields.
    const bool instance_elements = !instance_fields.empty() || !privates.instance_methods.empty();
    // Sets up a context for code compiled apart from the class body: it takes over the session
    // from the outer context, is strict, and starts with no name pending.
    auto fresh = [&](CompileContext& inner) {
      inherit_session(inner, c);
      inner.strict = true;
      inner.name_source = 2;
      inner.generator_kind = 2;
      inner.ignore_completion_values = true;
    };
    // Emits the code that prepares a new instance. Private elements are set up before any
    // initialiser runs, so an initialiser may call a private method. The fields follow in source
    // order. Answers whether an initialiser needs an environment of its own.
    auto initializer_code = [&](CompileContext& inner) -> bool {
      inner.add(I::ResolveThisBinding);
      inner.add(I::Load);
      if (!privates.instance_fields.empty() || !privates.instance_methods.empty())
        inner.add(I::ClassInitializePrivateElements);
      bool uses_environment = false;
      for (const FieldRecord& f : instance_fields) {
        // One initialiser that needs the environment settles the answer, so the rest are not
        // searched.
        if (!f.initializer || uses_environment) continue;
        Finder finder(c.nodes, *c.subtrees);
        finder.visit_expression(*f.initializer);
        uses_environment = finder.answers().uses_this_environment || finder.answers().uses_super_property ||
                           finder.answers().uses_arguments;
      }
      // Accounts for this, which stays on the stack below the keys and values of the fields. The
      // Store after the loop takes it off, unless a field that always throws has made that point
      // unreachable.
      ++inner.exe.stack_depth;
      for (const FieldRecord& f : instance_fields)
        if (define_field(inner, f)) break;
      --inner.exe.stack_depth;
      if (!inner.unreachable()) inner.add(I::Store);
      return uses_environment;
    };
    FunctionCompileRequest request;
    request.kind = FunctionKind::ClassConstructor;
    request.function = constructor ? constructor->value : nullptr;
    request.strict = true;
    // In a base class this exists when the constructor starts, so the initialiser code is placed
    // at the front of the body. In a derived class this is unbound until super() returns, so the
    // code below keeps the initialiser as a separate executable.
    if (instance_elements && constructor && !derived) {
      CompileContext inner(c.heap(), c.scoping, c.nodes, c.budget, c.global_code);
      fresh(inner);
      bool uses_environment = false;
      const std::function<void(CompileContext&)> preceding = [&](CompileContext& code) {
        // In a field initialiser new.target is undefined, even though this code sits inside a
        // constructor that has one. The flag is cleared again before the body follows.
        code.new_target_undefined = true;
        uses_environment = initializer_code(code);
        code.new_target_undefined = false;
      };
      request.preceding_code = &preceding;
      const uint8_t need = compile_function_code(inner, request);
      // Read after compile_function_code, which runs the preceding code and so sets
      // uses_environment. A demand from the initialisers overrides the need of the body.
      inner.exe.environment_need = uses_environment ? 0 : need;
      // The record is reached by its index, which stays right when keys and methods have appended
      // further records since.
      c.exe.functions_mut()[constructor_record].summary.executable = finish(inner);
      return;
    }
    Executable initializer;
    if (instance_elements) {
      CompileContext inner(c.heap(), c.scoping, c.nodes, c.budget, c.global_code);
      fresh(inner);
      // Initialisers that read only this (no super, arrow this, new.target or eval) run over the
      // class scope with this memoised on their frame; the others get an initialiser environment.
      inner.exe.environment_need = initializer_code(inner) ? 0 : 2;
      initializer = finish(inner);
    }
    if (!constructor) {
      // The default constructor has no code of its own to attach to, so the initialiser goes into
      // the record reserved at step 6. Without instance elements it is an empty executable.
      c.exe.class_initializer(*initializer_record).field_initializer = initializer;
      return;
    }
    CompileContext inner(c.heap(), c.scoping, c.nodes, c.budget, c.global_code);
    fresh(inner);
    inner.exe.field_initializer = initializer;
    // (A derived constructor's initialisers run in an environment of their own, over the class
    // scope, once super() returns: they add nothing to the body's need.)
    inner.exe.environment_need = compile_function_code(inner, request);
    c.exe.functions_mut()[constructor_record].summary.executable = finish(inner);
  }

  Executable finish(CompileContext& inner) {
    // Passes an unbuilt construct met in the inner code on to the outer context, which would not
    // learn of it otherwise.
    if (inner.unbuilt_construct) c.unbuilt(*inner.unbuilt_construct);
    return inner.exe.finish(*inner.store, *inner.pending, inner.unsupported_feature);
  }

  // Answers true when evaluating the class always throws. Otherwise F is left in the result
  // register. Each early return must undo what has been entered so far: counted stack values, the
  // private environment, the class scope and the strict flag.
  bool run() {
    // 1-2. Class code is strict; a class scope for the inner binding.
    const uint8_t s = c.name_source;
    // The caller's setting was read first; it is cleared so that the heritage and the elements do
    // not take the class's name.
    c.name_source = 2;
    const bool saved_strict = c.strict;
    c.strict = true;
    c.enter_declarative_environment();
    // 3. The class's own name binding, or the name that NamedEvaluation passes.
    if (k.id) {
      name = c.string(k.id->name.text);
      if (inner_binding_needed()) {
        inner_binding = true;
        // Created before the heritage is evaluated and initialised at step 10, so a heritage or
        // computed key that reads the class name meets an uninitialised binding.
        c.exe.add_instruction_with_identifier(I::CreateImmutableBinding, name);
      }
    } else if (s == 0) {
      // The name is in the result register, which the heritage would overwrite, so it moves to the
      // stack.
      c.add(I::Load);
      name_on_stack = true;
    } else if (s == 1) {
      // The name is the caller's value on top of the stack. It is duplicated, since
      // define_constructor consumes one and the caller still needs its own.
      c.add(I::StoreCopy);
      c.add(I::Load);
      name_on_stack = true;
    }
    // The name on the stack is not a counted value: steps 4 and 6 consume it.
    if (name_on_stack) ++c.exe.stack_depth;
    // 4. ClassHeritage: protoParent and constructorParent.
    if (!heritage()) {
      if (name_on_stack) --c.exe.stack_depth;
      c.exit_declarative_environment();
      c.strict = saved_strict;
      return true;
    }
    if (name_on_stack) --c.exe.stack_depth;
    // 5. The private environment of the class's private names.
    privates = collect_private_names(c, *k.body);
    // Entered after the heritage, which therefore does not see this class's private names. A class
    // without any enters no environment.
    if (!privates.map.empty()) {
      c.exe.add_instruction_with_immediate(I::EnterPrivateEnvironment, privates.map.size());
      c.push_flow(FlowKind::PrivateEnvironment);
      private_environment = true;
    }
    // 6-7. The constructor F and the private methods' names.
    define_constructor();
    define_private_names();
    // 8. ClassElementEvaluation of each element.
    if (!walk_elements()) {
      // One pop for F and one for the prototype, both counted in define_constructor.
      c.pop_stack_value();
      c.pop_stack_value();
      exit_private_and_class_scope();
      c.strict = saved_strict;
      return true;
    }
    // 9. The prototype and F in their places on the stack.
    bring_on_top(false);
    // The prototype is on top now; F below it.
    c.pop_stack_value();
    // 10. The inner binding initialized to F.
    if (inner_binding) {
      // Copies F to the result and keeps it on the stack. This comes before step 12, so static
      // initialisers and blocks can use the class name.
      c.add(I::StoreCopy);
      c.exe.add_instruction_with_identifier(I::ResolveBinding, name);
      c.add(I::InitializeReferencedBinding);
    }
    // 11. F's [[Fields]] and its instance initializer.
    compile_constructor_and_initializer();
    // 12. The static fields and blocks, in order, with F as this.
    const bool statics = !static_elements.empty();
    if (statics) {
      // One instruction enters both environments, but two flow records are pushed, and
      // end_scopes_after_constructor leaves them separately.
      c.add(I::EnterClassStaticElementEnvironment);
      c.push_flow(FlowKind::DeclarativeEnvironment);
      c.push_flow(FlowKind::VariableEnvironment);
      for (const FieldRecord& f : static_elements) {
        if (f.kind == FieldRecord::Kind::StaticBlock) {
          compile_static_block(c, *f.block);
          continue;
        }
        // F is on top of the stack, so the field is defined on the class itself. When the
        // initialiser always throws, the remaining elements are dropped and there is no class
        // value to hand on.
        if (define_field(c, f)) {
          end_scopes_after_constructor(true);
          c.pop_stack_value();
          exit_private_and_class_scope();
          c.strict = saved_strict;
          return true;
        }
      }
    }
    // 13. Leave the class scopes; F is the value.
    end_scopes_after_constructor(statics);
    c.store_stack_value();
    exit_private_and_class_scope();
    c.strict = saved_strict;
    // 14. A class declaration initializes its outer binding.
    if (k.type == ast::ClassType::ClassDeclaration && k.id) {
      // The class scope has been left and the caller's strictness restored, so the name now
      // resolves to the outer binding. A copy of F is kept on the stack while the binding is
      // initialised, then put back as the result.
      c.add(I::LoadCopy);
      c.note_stack_value();
      initialize_binding(c, binding_place(c, *k.id), false);
      c.store_stack_value();
    }
    return false;
  }
};

}  // namespace

bool compile_class(CompileContext& c, const ast::Class& k) {
  // Past the nesting limit the answer is the same as for a class that always throws, so the caller
  // expects no value.
  if (c.too_deep()) return true;
  if (!k.body) class_tree_shape_broken();
  ClassCompile compile(c, k);
  return compile.run();
}

}  // namespace vemla::bytecode
