#pragma once
// ClassTable: one entry per class whose body the builder entered, with the class's named
// elements, its private names, the private-name uses met while it was the innermost class, and
// the class it is nested in. The early errors check private names against it when a class ends.
// Element names and private-name uses borrow the syntax tree's texts where they can.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/small_vector.h"
#include "vemla-safe/jyr/jyr_ast/ast.h"
#include "vemla-safe/jyr/jyr_ast/query.h"
#include "vemla-safe/jyr/jyr_span/ident.h"
#include "vemla-safe/jyr/jyr_syntax/scope_flags.h"

namespace jyr_semantic {

using ClassId = uint32_t;
using ElementId = uint32_t;

namespace element_kind {
inline constexpr uint8_t Accessor = 0x1;
inline constexpr uint8_t Method = 0x2;
inline constexpr uint8_t Property = 0x4;
inline constexpr uint8_t Setter = 0x8;
inline constexpr uint8_t Getter = 0x10;
}  // namespace element_kind

struct Element {
  jyr_ast::NameText name;
  jyr_span::Span span;
  bool is_private = false;
  bool is_static = false;
  uint8_t kind = 0;  // element_kind bits
};

// A private name's elements: one, or a getter and setter pair.
using ElementIds = zw::SmallVector<ElementId, 2>;

struct PrivateIdentifierReference {
  ElementIds element_ids;
  std::string_view name;
  jyr_span::Span span;
  jyr_syntax::NodeId id = 0;
};

class ClassTable {
 public:
  uint32_t size() const { return static_cast<uint32_t>(declarations_.size()); }
  ClassId declare_class(std::optional<ClassId> parent, jyr_syntax::NodeId node);
  // Registers the class of `body` (declared at `class_node`) and all its named elements.
  ClassId declare_class_body(const jyr_ast::ClassBody& body, jyr_syntax::NodeId class_node,
                             std::optional<ClassId> parent);
  void add_element(ClassId id, Element element);
  ElementIds get_element_ids(ClassId id, std::string_view name, bool is_private) const;
  bool has_private_definition(ClassId id, std::string_view name) const;
  void add_private_identifier_reference(ClassId id, PrivateIdentifierReference reference);

  jyr_syntax::NodeId declaration(ClassId id) const { return declarations_[id]; }
  const std::vector<Element>& elements(ClassId id) const { return elements_[id]; }
  const std::vector<PrivateIdentifierReference>& private_identifier_references(ClassId id) const {
    return references_[id];
  }
  std::optional<ClassId> parent(ClassId id) const;

 private:
  std::vector<jyr_syntax::NodeId> declarations_;
  std::vector<std::vector<Element>> elements_;
  std::vector<std::vector<PrivateIdentifierReference>> references_;
  std::vector<std::unordered_map<std::string, ElementIds, jyr_span::IdentHash>> private_names_;
  static constexpr ClassId kNoParent = UINT32_MAX;
  std::vector<ClassId> parent_ids_;  // by class; kNoParent for a class in no other
};

}  // namespace jyr_semantic
