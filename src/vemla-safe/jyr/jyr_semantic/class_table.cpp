/*
 * Records the classes of a program, their named elements and the private names used in them. Each
 * class gets the next free id, which indexes several parallel vectors. Declaring a class body
 * files its elements one by one, and private names also go into a per-class map, so later lookups
 * of `#a` need no scan. Lookups by class id, apart from the one for the parent, expect an id this
 * table has handed out.
 */
#include "vemla-safe/jyr/jyr_semantic/class_table.h"

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"

namespace jyr_semantic {

using namespace jyr_ast;

// All five vectors must grow together, as the new id is the old size of the first and indexes the
// rest.
ClassId ClassTable::declare_class(std::optional<ClassId> parent, jyr_syntax::NodeId node) {
  const ClassId id = static_cast<ClassId>(declarations_.size());
  declarations_.push_back(node);
  parent_ids_.push_back(parent ? *parent : kNoParent);
  elements_.emplace_back();
  references_.emplace_back();
  private_names_.emplace_back();
  return id;
}

std::optional<ClassId> ClassTable::parent(ClassId id) const {
  // An unknown id and a class without a parent give the same empty result.
  if (id >= parent_ids_.size() || parent_ids_[id] == kNoParent) return std::nullopt;
  return parent_ids_[id];
}

ClassId ClassTable::declare_class_body(const ClassBody& body, jyr_syntax::NodeId class_node,
                                       std::optional<ClassId> parent) {
  const ClassId id = declare_class(parent, class_node);
  elements_[id].reserve(body.body.size());
  for (const ClassElement& e : body.body) {
    const PropertyKey* key = nullptr;
    bool is_static = false;
    uint8_t kind = 0;
    switch (e.tag) {
      case class_element::MethodDefinition: {
        auto* m = e.as<MethodDefinition>();
        if (m->kind == MethodDefinitionKind::Constructor) continue;
        // Signatures without a body are left out, so the overloads `f(): void; f() {}` count as
        // one element.
        if (!m->value || !m->value->body || m->value->type == FunctionType::TSDeclareFunction ||
            m->value->type == FunctionType::TSEmptyBodyFunctionExpression) {
          continue;
        }
        key = &m->key;
        is_static = m->static_;
        // Accessor functions keep the Method bit next to their own, which lets get_element_ids
        // tell a getter and setter pair from a field.
        kind = m->kind == MethodDefinitionKind::Get   ? (element_kind::Method | element_kind::Getter)
               : m->kind == MethodDefinitionKind::Set ? (element_kind::Method | element_kind::Setter)
                                                      : element_kind::Method;
        break;
      }
      case class_element::PropertyDefinition: {
        auto* p = e.as<PropertyDefinition>();
        key = &p->key;
        is_static = p->static_;
        kind = element_kind::Property;
        break;
      }
      case class_element::AccessorProperty: {
        auto* p = e.as<AccessorProperty>();
        key = &p->key;
        is_static = p->static_;
        kind = element_kind::Accessor;
        break;
      }
      default: continue;  // static blocks and index signatures
    }
    std::optional<NameText> name = jyr_ast::name(*key);
    // A key without a name known from the syntax cannot be looked up later, so the element is
    // dropped.
    if (!name) continue;
    Element element;
    element.name = std::move(*name);
    element.span = span_of(*key);
    element.is_private = key->tag == ext::PrivateIdentifier;
    element.is_static = is_static;
    element.kind = kind;
    add_element(id, std::move(element));
  }
  return id;
}

void ClassTable::add_element(ClassId id, Element element) {
  VEMLA_CHECK(id < elements_.size(), "index out of bounds");
  std::vector<Element>& list = elements_[id];
  VEMLA_CHECK(list.size() < 0xFFFFFFFFull, "class table: a class has more elements than an element id can name");
  const ElementId element_id = static_cast<ElementId>(list.size());
  list.push_back(std::move(element));
  // The parameter has been moved from, so the name is read from the stored copy.
  const Element& stored = list.back();
  if (stored.is_private) private_names_[id][std::string(stored.name.view())].push_back(element_id);
}

// Returns at most two ids, enough for a getter and its setter: with `get #a` as element 0 and `set
// #a` as element 3 the result is 0, 3. A property or accessor found first stands alone.
ElementIds ClassTable::get_element_ids(ClassId id, std::string_view name, bool is_private) const {
  ElementIds out;
  const std::vector<Element>& elements = elements_[id];
  const uint8_t single = element_kind::Accessor | element_kind::Property;
  if (is_private) {
    auto it = private_names_[id].find(std::string(name));
    if (it == private_names_[id].end() || it->second.empty()) return out;
    const ElementIds& ids = it->second;
    if ((elements[ids[0]].kind & single) || ids.size() == 1) {
      out.push_back(ids[0]);
    } else {
      out.push_back(ids[0]);
      out.push_back(ids[1]);
    }
    return out;
  }
  for (ElementId i = 0; i < elements.size(); ++i) {
    const Element& e = elements[i];
    // Skipping private elements keeps `a` and `#a` apart, whose stored names could otherwise
    // compare equal.
    if (e.is_private || e.name.view() != name) continue;
    out.push_back(i);
    if ((e.kind & single) || out.size() == 2) break;
  }
  return out;
}

bool ClassTable::has_private_definition(ClassId id, std::string_view name) const {
  return private_names_[id].count(std::string(name)) != 0;
}

void ClassTable::add_private_identifier_reference(ClassId id, PrivateIdentifierReference reference) {
  references_[id].push_back(std::move(reference));
}

}  // namespace jyr_semantic
