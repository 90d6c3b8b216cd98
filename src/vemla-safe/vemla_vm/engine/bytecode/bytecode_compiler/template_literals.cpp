// Template literals and tagged templates. An untagged template is one string concatenation of
// its cooked parts and its substitutions. A tagged template calls its tag with the template
// object, which is made once, here, at compile time, and stored as a constant: every evaluation
// of one site passes the same frozen object (ECMAScript GetTemplateObject keeps it per site).

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/vemla_vm/ecmascript/types/property_key.h"
#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/constructs.h"
#include "vemla-safe/vemla_vm/heap/heap.h"
#include "vemla-safe/vemla_vm/heap/kind_records_create.h"

namespace vemla::bytecode {

namespace ast = jyr_ast;
namespace ex = jyr_ast::expr;
using I = Instruction;

namespace {

bool is_string_valued(const ast::Expression& e) {
  const ast::Expression& x = without_parentheses(e);
  return x.tag == ex::StringLiteral || x.tag == ex::TemplateLiteral;
}

Value cooked_string(CompileContext& c, const ast::TemplateElement& q) {
  return create_string_literal(c, q.value.cooked, q.lone_surrogates);
}

// An array of `values` whose every element is a read-only, enumerable, non-configurable data
// element (descriptor 5), with a read-only length.
Array create_template_array(Heap& heap, std::span<const Value> values) {
  const uint64_t n = values.size();
  if (n >= (uint64_t{1} << 32)) engine_fault("a template has fewer than 2^32 parts");
  ElementsVector v;
  v.cap = element_array_key(n);
  v.len = static_cast<uint32_t>(n);
  v.len_writable = false;
  if (n != 0) {
    auto index = heap.elements().allocate(v.cap, values);
    if (!index) heap.out_of_memory();
    v.index = *index;
  }
  Array a = records::create_array(heap, v);
  if (n != 0) {
    const ElementDescriptor read_only =
        ElementDescriptor::make(ElementDescriptorGroup::ReadOnlyData, /*enumerable=*/true, /*configurable=*/false);
    auto& slot = heap.kinds().arrays.descriptors[heap.record_index(a, heap.kinds().arrays.size(),
                                                                   "Invalid Array reference")];
    heap.grow([&] {
      slot = std::make_unique<ElementDescriptorMap>(ElementDescriptorMap::with_capacity(static_cast<uint32_t>(n)));
      for (uint32_t i = 0; i < n; ++i) slot->insert(i, read_only);
    });
    heap.charge(24 * n);
  }
  return a;
}

// Gives array `a` a backing object of `shape` holding `values`, marked non-extensible.
void freeze_backing(Heap& heap, Array a, ObjectShape shape, std::span<const Value> values) {
  OrdinaryObject backing = heap.create_object(shape, values);
  heap.object_mut(backing).shape |= kShapeWordFlag;
  uint32_t& field = heap.kinds().arrays.backing[heap.record_index(a, heap.kinds().arrays.size(),
                                                                  "Invalid Array reference")];
  if (field != 0) engine_fault("a new template array has no backing object yet");
  field = backing.id();
}

}  // namespace

// ECMAScript GetTemplateObject, steps 5 to 16, done once per site at compile time.
Array create_template_object(Heap& heap, const LiteralPrototypes& prototypes, std::span<const Value> cooked,
                             std::span<const Value> raw) {
  if (cooked.size() != raw.size()) engine_fault("a template object has one raw string per cooked string");
  // 1. The two arrays, their elements read-only.
  Array template_array = create_template_array(heap, cooked);
  Array raw_array = create_template_array(heap, raw);
  // 2. rawObj is frozen: no own properties beyond its elements, not extensible.
  ObjectShape array_root = heap.create_shape(prototypes.array_prototype.raw(), {}, ObjectShape());
  freeze_backing(heap, raw_array, array_root, {});
  // 3. template.raw = rawObj (non-writable, non-enumerable, non-configurable in ECMAScript; the
  // shape's property is the plain data kind, so the frozen backing object keeps it unchanged),
  // then template is frozen.
  const uint64_t raw_key = PropertyKey::from_str(heap, "raw").raw();
  ObjectShape with_raw = heap.child_shape(array_root, raw_key);
  const Value raw_value = Value::heap(ValueTag::Array, raw_array.id());
  freeze_backing(heap, template_array, with_raw, std::span<const Value>(&raw_value, 1));
  return template_array;
}

Output compile_template_literal(CompileContext& c, const ast::TemplateLiteral& t) {
  // 1. Untagged templates have cooked text everywhere (the parser refuses invalid escapes).
  for (const ast::TemplateElement& q : t.quasis)
    if (!q.value.has_cooked) engine_fault("an untagged template literal has no invalid escapes");
  // 2. No substitution: one string constant.
  if (t.expressions.empty()) {
    Value s = t.quasis.empty() ? c.string("") : cooked_string(c, t.quasis[0]);
    c.exe.add_instruction_with_constant(I::StoreConstant, s);
    return Output::value(s);
  }
  // 3. Each part onto the value stack, substitutions converted with ToString.
  uint32_t parts = 0;
  for (uint32_t i = 0; i < t.quasis.size(); ++i) {
    c.exe.add_instruction_with_constant(I::LoadConstant, cooked_string(c, t.quasis[i]));
    c.note_stack_value();
    ++parts;
    if (i >= t.expressions.size()) continue;
    const ast::Expression& sub = t.expressions[i];
    if (compile_expression_get_value(c, sub)) {
      for (uint32_t k = 0; k < parts; ++k) c.forget_stack_value();
      return Output::throws();
    }
    if (!is_string_valued(sub)) c.add(I::ToStringSubstitution);
    c.add(I::Load);
    c.note_stack_value();
    ++parts;
  }
  // 4. One concatenation of every part, first part first.
  for (uint32_t k = 0; k < parts; ++k) c.forget_stack_value();
  c.exe.add_instruction_with_immediate(I::ConcatStrings, parts);
  return Output::value();
}

Output compile_tagged_template(CompileContext& c, const ast::TaggedTemplateExpression& t, Output tag) {
  const ast::TemplateLiteral& quasi = t.quasi;
  // 1. The tag's value; a reference stays in the reference register for the this value.
  if (tag.always_throws() || get_value_keep_reference(c, tag)) return Output::throws();
  // 2. The function onto the value stack.
  c.add(I::Load);
  c.note_stack_value();
  // 3. Substitutions may overwrite the reference register.
  const bool reference = tag.tag == OutputTag::Reference || tag.tag == OutputTag::ReferenceAtSite ||
                         tag.tag == OutputTag::CachedReference || tag.tag == OutputTag::PropertyReference;
  const bool save_reference = reference && !quasi.expressions.empty();
  if (save_reference) c.add(I::PushReference);
  // 4. The template object, made now in the compiling realm.
  if (!c.prototypes) engine_fault("a compilation that makes template objects knows its realm's prototypes");
  std::vector<Value> cooked, raw;
  cooked.reserve(quasi.quasis.size());
  raw.reserve(quasi.quasis.size());
  for (const ast::TemplateElement& q : quasi.quasis) raw.push_back(c.string(q.value.raw));
  for (const ast::TemplateElement& q : quasi.quasis)
    cooked.push_back(q.value.has_cooked ? cooked_string(c, q) : Value::undefined());
  Array object = create_template_object(c.heap(), *c.prototypes, cooked, raw);
  // 5. The template object as the first argument.
  c.exe.add_instruction_with_constant(I::LoadConstant, Value::heap(ValueTag::Array, object.id()));
  c.note_stack_value();
  // 6. The substitutions as the other arguments.
  uint32_t pushed = 2;
  for (const ast::Expression& sub : quasi.expressions) {
    if (compile_expression_get_value(c, sub)) {
      for (uint32_t k = 0; k < pushed; ++k) c.forget_stack_value();
      return Output::throws();
    }
    c.add(I::Load);
    c.note_stack_value();
    ++pushed;
  }
  // 7-8. The call.
  if (save_reference) c.add(I::PopReference);
  for (uint32_t k = 0; k < pushed; ++k) c.forget_stack_value();
  c.exe.add_instruction_with_immediate(I::EvaluateCall, pushed - 1);
  return Output::value();
}

}  // namespace vemla::bytecode
