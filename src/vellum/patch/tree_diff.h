#pragma once
// The tree diff of a source update: the kept parse tree and a new one walked in parallel from
// their document nodes, deciding per node what is kept, what changes in place (a style
// attribute, an attribute set, a run of text) and which child lists are built again. The diff
// reads the live document and writes nothing in it but the remembered answer whether selectors
// test the style attribute; the caller applies the change lists.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vellum/document/document.h"
#include "vellum/html5/parser.h"

namespace vellum::patch {

struct StyleChange {
  ElementId element = kNoElement;
  std::string style;  // the new decoded value, cut at its first NUL
};

struct RetagChange {
  ElementId element = kNoElement;
  AttributeList attributes;  // every attribute of the new node, sorted by name
};

struct ChildrenReplacement {
  std::vector<std::vector<ElementId>> kept;  // per child of the new parent node
  std::vector<bool> rebuilt;                 // per child: made anew from the new tree
  uint32_t new_parent = 0;
  ElementId parent = kNoElement;
};

struct NodeElement {
  uint32_t node = 0;  // in the new tree
  ElementId element = kNoElement;
};

struct NodeLeaves {
  uint32_t node = 0;  // a text node of the new tree
  std::vector<ElementId> elements;
};

struct TextChange {
  std::vector<ElementId> elements;
  std::vector<std::string> texts;  // one per element
};

struct TreeDiff {
  TreeDiff(Document& d, StyleCx& c, const html5::ParseOutput& o, std::string_view os,
           const html5::ParseOutput& n, std::string_view ns)
      : doc(d), cx(c), old_tree(o), old_source(os), new_tree(n), new_source(ns) {}
  Document& doc;
  StyleCx& cx;
  const html5::ParseOutput& old_tree;
  std::string_view old_source;
  const html5::ParseOutput& new_tree;
  std::string_view new_source;
  bool sibling_sensitive = false;
  bool position_sensitive = false;

  std::vector<StyleChange> style_changes;
  std::vector<RetagChange> retags;
  std::vector<ChildrenReplacement> replacements;
  std::vector<NodeElement> node_element;
  std::vector<NodeLeaves> node_elements_out;
  std::vector<TextChange> text_changes;
  // Keyed children carried over into a child list of another shape.
  size_t keyed_matches = 0;
};

// Outcomes of diff_element.
inline constexpr int32_t kDiffInPlace = 0;
inline constexpr int32_t kDiffRebuild = 1;
inline constexpr int32_t kDiffGiveUp = 2;

// The child lists of two nodes; false gives up the whole update. `parent` is the live element
// of the old node, none for the document nodes.
bool diff_children(TreeDiff& diff, uint32_t old_node, uint32_t new_node,
                   std::optional<ElementId> parent, bool in_select);
// Two element nodes and the live element of the old one.
int32_t diff_element(TreeDiff& diff, uint32_t old_node, uint32_t new_node, ElementId element,
                     bool in_select);

// Node functions.
bool same_subtree(const html5::ParseOutput& a, std::string_view a_source, uint32_t a_node,
                  const html5::ParseOutput& b, std::string_view b_source, uint32_t b_node);
bool same_element_name(const html5::ParseOutput& a, std::string_view a_source, uint32_t a_node,
                       const html5::ParseOutput& b, std::string_view b_source, uint32_t b_node);
std::string tag_name_text(const html5::ParseOutput& tree, std::string_view source,
                          uint32_t node);
// The node's matching key: its data-vl-id value, else the empty text.
std::string vl_id_of(const html5::ParseOutput& tree, uint32_t node);
// Whether the subtree holds an element whose tag belongs to the document's frame (html, head,
// style, script, select and the like).
bool holds_document_tags(const html5::ParseOutput& tree, uint32_t node);
struct TreeMeasure {
  int32_t count = 0;  // element and template nodes
  int32_t depth = 0;  // their deepest nesting, the root at 0
};
TreeMeasure measure_tree(const html5::ParseOutput& tree, uint32_t node);
// The elements a node of the kept tree made (a text hole's current elements first).
std::vector<ElementId> elements_of_node(const Document& doc, uint32_t node);

}  // namespace vellum::patch
