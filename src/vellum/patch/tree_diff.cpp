// The tree diff: the kept and the new parse tree compared node by node, children by position
// when their lists keep their shape and by data-vl-id key when they do not.
#include "vellum/patch/tree_diff.h"

#include "base/ascii.h"

#include <algorithm>
#include <map>
#include <set>

#include "base/fatal.h"
#include "vellum/html5/mod.h"
#include "vellum/patch/scope.h"
#include "vellum/patch/style_change.h"

namespace vellum::patch {

namespace {

// Walks two parse trees in step and sorts each difference into the change lists of a TreeDiff,
// without applying them. diff_children pairs two child lists and hands element pairs to
// diff_element, which compares the attributes and calls diff_children for the level below. A pair
// ends in place, as a rebuild that joins its parent's ChildrenReplacement, or as a give-up that
// ends the whole walk with false. The lists fill while the walk runs, so after a give-up they hold
// partial results and only a true answer from the outermost call makes them usable.
const html5::Html5Node& diff_node(const html5::ParseOutput& tree, uint32_t n) {
  if (n >= tree.nodes.size()) ::zw::fatal("a parse node index within its tree");
  return tree.nodes[n];
}

// Nodes without a child list share one static empty vector, so callers can loop over the result
// without testing the node type. The reference lives as long as the tree.
const std::vector<uint32_t>& diff_node_children(const html5::ParseOutput& tree, uint32_t n) {
  static const std::vector<uint32_t> kNone;
  const html5::Html5Node& node = diff_node(tree, n);
  if (node.node_type == html5::node_type::Document) return node.document().children;
  if (node.is_element()) return node.element().children;
  return kNone;
}

// Tests the variant rather than the node type, so it also holds for nodes other than Text that
// store a TextInfo; text() is read only after this test or a type test.
bool carries_text(const html5::Html5Node& node) {
  return std::holds_alternative<html5::TextInfo>(node.data);
}

// Elements with these tags get no finer diff: diff_element keeps them whole when nothing in them
// changed and otherwise has them rebuilt.
bool raw_text_tag(html5::TagId t) {
  switch (t) {
    case html5::tag::title:
    case html5::tag::style:
    case html5::tag::script:
    case html5::tag::noscript:
    case html5::tag::iframe:
    case html5::tag::textarea:
    case html5::tag::noframes:
    case html5::tag::xmp:
    case html5::tag::noembed:
    case html5::tag::plaintext: return true;
    default: return false;
  }
}

// Relies on the numeric order of the tag numbers: everything up to script and the run from select
// to option counts. Renumbering the tags changes the answer.
bool document_tag(html5::TagId t) {
  return t <= html5::tag::script || t == html5::tag::body ||
         (t >= html5::tag::select && t <= html5::tag::option) || t == html5::tag::frameset;
}

// The one element an element node of the kept tree made, if exactly one.
std::optional<ElementId> single_element(const Document& doc, uint32_t node) {
  // An element node that made no live element, or several, has no single partner to change in
  // place, so callers fall back to comparing whole subtrees or to rebuilding. The bound is tested
  // first because the table may be shorter than the node list.
  if (node >= doc.node_elements.size() || doc.node_elements[node].size() != 1) return std::nullopt;
  return doc.node_elements[node].front();
}

// The text hole attached to a node of the kept tree, if any.
const Hole* text_hole_of(const Document& doc, uint32_t node) {
  if (!doc.tmpl.is_template) return nullptr;
  auto it = doc.tmpl.holes_by_node.find(node);
  if (it == doc.tmpl.holes_by_node.end()) return nullptr;
  // The first index that names a text hole wins; attribute holes and indexes past the hole list
  // are skipped. The result points into doc.tmpl.holes and is good only while that vector stays
  // unchanged.
  for (uint64_t i : it->second)
    if (i < doc.tmpl.holes.size() && doc.tmpl.holes[i].text_hole) return &doc.tmpl.holes[i];
  return nullptr;
}

// Ids 5, 6, 7 pass and 5, 7 do not. An empty list passes too, without ids[0] being read, so the
// caller tests for emptiness itself.
bool consecutive_ids(const std::vector<ElementId>& ids) {
  for (size_t k = 1; k < ids.size(); ++k)
    if (ids[k] != ids[0] + k) return false;
  return true;
}

bool diff_has_generated_child(const Document& doc, ElementId e) {
  if (e >= doc.size() || !doc.el(e).parts) return false;
  for (ElementId c : doc.el(e).parts->children)
    if (c < doc.size() && is_generated_kind(doc.el(c).kind)) return true;
  return false;
}

// The lengths of the change lists, to withdraw what a call appended.
struct DiffMark {
  // The initializer in diff_mark fills these by position, so the order here and there must stay
  // the same.
  size_t styles, retags, replacements, node_element, node_elements, texts;
};

DiffMark diff_mark(const TreeDiff& d) {
  return {d.style_changes.size(), d.retags.size(),           d.replacements.size(),
          d.node_element.size(),  d.node_elements_out.size(), d.text_changes.size()};
}

// Works by truncation: the lists are only appended to between mark and withdrawal, so cutting them
// to the old lengths removes exactly the later entries, those of nested calls included.
void withdraw_to(TreeDiff& d, const DiffMark& m) {
  d.style_changes.resize(m.styles);
  d.retags.resize(m.retags);
  d.replacements.resize(m.replacements);
  d.node_element.resize(m.node_element);
  d.node_elements_out.resize(m.node_elements);
  d.text_changes.resize(m.texts);
}

}  // namespace

std::string tag_name_text(const html5::ParseOutput& tree, std::string_view source,
                          uint32_t node) {
  const html5::ElementInfo& info = diff_node(tree, node).element();
  // Known tags take their name from the table; the others have no table entry, so their name is
  // read from the start tag in the source, and is empty when the node has no start tag text.
  if (info.tag < html5::kTagTableSize) return std::string(html5::TAG_NAMES[info.tag]);
  if (info.tag > html5::tag::none) ::zw::fatal("a parse node's tag number is below 155");
  const html5::Html5StringPiece& s = info.start_tag_text;
  if (!s.present) return "";
  const std::string_view text = s.bytes(source);
  // A piece that spans a whole tag such as <x-Foo a=1> is narrowed to the name, x-Foo, in the
  // spelling of the source. Anything else is taken as it stands.
  if (s.offset < source.size() && text.size() >= 2 && text.front() == '<' && text.back() == '>')
    return std::string(html5::source_tag_name(source, s).bytes(source));
  return std::string(text);
}

bool same_element_name(const html5::ParseOutput& a, std::string_view a_source, uint32_t a_node,
                       const html5::ParseOutput& b, std::string_view b_source, uint32_t b_node) {
  const html5::Html5Node& x = diff_node(a, a_node);
  const html5::Html5Node& y = diff_node(b, b_node);
  if (x.node_type != y.node_type || !x.is_element()) return false;
  const html5::ElementInfo& p = x.element();
  const html5::ElementInfo& q = y.element();
  if (p.tag != q.tag || p.tag_namespace != q.tag_namespace) return false;
  // All names outside the table share the number unknown, so equal numbers prove nothing there and
  // the spelled names decide. That comparison is case-sensitive: x-Foo and x-foo count as
  // different.
  return p.tag != html5::tag::unknown ||
         tag_name_text(a, a_source, a_node) == tag_name_text(b, b_source, b_node);
}

std::string vl_id_of(const html5::ParseOutput& tree, uint32_t node) {
  const html5::Html5Node& n = diff_node(tree, node);
  if (!n.is_element()) return "";
  const html5::Html5Attrs& attrs = n.element().attributes;
  if (attrs.empty()) return "";
  constexpr std::string_view kKey = "data-vl-id";
  // A shortcut for a key written as the first attribute; the loop below would find the same one.
  // An empty value gives the same answer as no attribute, so an empty key never matches anything.
  if (cut_at_nul(attrs[0].name) == kKey) return std::string(cut_at_nul(attrs[0].value));
  for (const html5::Html5Attr& a : attrs)
    if (zw::ascii_iequal(cut_at_nul(a.name), kKey)) return std::string(cut_at_nul(a.value));
  return "";
}

// Compares with an explicit stack, so deep markup does not use up the call stack. Attributes must
// agree in order as well as in value: a=1 b=2 differs from b=2 a=1.
bool same_subtree(const html5::ParseOutput& a, std::string_view a_source, uint32_t a_node,
                  const html5::ParseOutput& b, std::string_view b_source, uint32_t b_node) {
  std::vector<std::pair<uint32_t, uint32_t>> stack{{a_node, b_node}};
  while (!stack.empty()) {
    const auto [p, q] = stack.back();
    stack.pop_back();
    const html5::Html5Node& x = diff_node(a, p);
    const html5::Html5Node& y = diff_node(b, q);
    if (x.node_type != y.node_type) return false;
    if (x.is_element() || x.node_type == html5::node_type::Document) {
      if (x.is_element()) {
        if (!same_element_name(a, a_source, p, b, b_source, q)) return false;
        const html5::Html5Attrs& xa = x.element().attributes;
        const html5::Html5Attrs& ya = y.element().attributes;
        if (xa.size() != ya.size()) return false;
        for (size_t k = 0; k < xa.size(); ++k)
          if (xa[k].name != ya[k].name || xa[k].value != ya[k].value) return false;
      }
      const std::vector<uint32_t>& xc = diff_node_children(a, p);
      const std::vector<uint32_t>& yc = diff_node_children(b, q);
      if (xc.size() != yc.size()) return false;
      // The sizes were found equal just above, so each index exists on both sides and the pairs
      // stay aligned.
      for (size_t k = 0; k < xc.size(); ++k) stack.push_back({xc[k], yc[k]});
      continue;
    }
    if (!carries_text(x) || !carries_text(y) || x.text().text != y.text().text) return false;
  }
  return true;
}

// The node itself is tested as well as its descendants, and the first hit ends the walk.
bool holds_document_tags(const html5::ParseOutput& tree, uint32_t node) {
  std::vector<uint32_t> stack{node};
  while (!stack.empty()) {
    const uint32_t n = stack.back();
    stack.pop_back();
    const html5::Html5Node& x = diff_node(tree, n);
    if (x.is_element() && document_tag(x.element().tag)) return true;
    const std::vector<uint32_t>& kids = diff_node_children(tree, n);
    for (auto c = kids.rbegin(); c != kids.rend(); ++c) stack.push_back(*c);
  }
  return false;
}

TreeMeasure measure_tree(const html5::ParseOutput& tree, uint32_t node) {
  TreeMeasure m;
  std::vector<std::pair<uint32_t, int32_t>> stack{{node, 0}};
  while (!stack.empty()) {
    const auto [n, depth] = stack.back();
    stack.pop_back();
    const html5::Html5Node& x = diff_node(tree, n);
    int32_t below = depth;
    if (x.is_element()) {
      if (m.count == INT32_MAX || depth == INT32_MAX) ::zw::fatal("a tree measure within i32");
      ++m.count;
      m.depth = std::max(m.depth, depth);
      // Only elements add a level. Starting from the document node, html is therefore still at
      // depth 0 and body at 1; text nodes are neither counted nor deepen anything.
      below = depth + 1;
    }
    for (uint32_t c : diff_node_children(tree, n)) stack.push_back({c, below});
  }
  return m;
}

std::vector<ElementId> elements_of_node(const Document& doc, uint32_t node) {
  // A text hole keeps its own list of current elements, which takes precedence over what the node
  // table says. A node beyond the table gives an empty list.
  if (const Hole* h = text_hole_of(doc, node)) return h->elements;
  std::vector<ElementId> out;
  if (node < doc.node_elements.size())
    for (size_t k = 0; k < doc.node_elements[node].size(); ++k)
      out.push_back(doc.node_elements[node][k]);
  return out;
}

// Every return of kDiffRebuild comes before the first append to a change list, so a caller can
// mark the child for rebuilding without withdrawing anything. After kDiffGiveUp entries may
// remain.
int32_t diff_element(TreeDiff& d, uint32_t old_node, uint32_t new_node, ElementId element,
                     bool in_select) {
  const html5::ElementInfo& o = diff_node(d.old_tree, old_node).element();
  const html5::ElementInfo& n = diff_node(d.new_tree, new_node).element();
  // 1. The attribute holes of the old node.
  std::vector<const Hole*> holes;
  // In a template the live value of an attribute can sit in a hole instead of the kept tree. Text
  // holes are left out, as they concern the content of text nodes.
  if (d.doc.tmpl.is_template) {
    auto it = d.doc.tmpl.holes_by_node.find(old_node);
    if (it != d.doc.tmpl.holes_by_node.end())
      for (uint64_t i : it->second)
        if (i < d.doc.tmpl.holes.size() && !d.doc.tmpl.holes[i].text_hole)
          holes.push_back(&d.doc.tmpl.holes[i]);
  }
  // 2. The attributes position by position.
  bool other = o.attributes.size() != n.attributes.size();
  std::optional<size_t> style_at;
  for (size_t k = 0; !other && k < o.attributes.size(); ++k) {
    const html5::Html5Attr& a = o.attributes[k];
    const html5::Html5Attr& b = n.attributes[k];
    // Attributes are paired by position, so the same set in another order counts as a change and
    // goes through the retag step.
    if (cut_at_nul(a.name) != cut_at_nul(b.name)) {
      other = true;
      break;
    }
    const Hole* hole = nullptr;
    for (const Hole* h : holes)
      if (h->name == cut_at_nul(a.name)) {
        hole = h;
        break;
      }
    bool same;
    std::string_view old_value = a.value;
    if (hole != nullptr) {
      // From here on the old value is the hole's current one, which the style tests below need as
      // well.
      old_value = hole->value;
      const html5::Html5StringPiece& v = b.value_text;
      const uint64_t end = uint64_t{v.offset} + v.length;
      // Compares the raw source with its quotes. For "red" at offset 10 the length is 5 and the
      // end 15: the quotes stand at 10 and 14 and the value is the 3 bytes from 11. The length
      // test must come before the subtraction of 2, and the 64-bit end keeps the bounds test from
      // wrapping.
      same = v.present && v.length >= 2 && end <= d.new_source.size() &&
             static_cast<uint8_t>(d.new_source[v.offset]) == hole->quote &&
             static_cast<uint8_t>(d.new_source[end - 1]) == hole->quote &&
             d.new_source.substr(v.offset + 1, v.length - 2) == hole->value;
    } else {
      same = a.value == b.value;
    }
    if (same) continue;
    // Only a style difference can be handled as a value change. Any other one ends the comparison,
    // because the retag step takes over the complete new attribute set anyway.
    if (cut_at_nul(a.name) != "style") {
      other = true;
      break;
    }
    // A value with var or counter on either side is not changed in place; rebuilding this element
    // is enough, and the rest of the update goes on.
    if (mentions_var_or_counter(old_value) || mentions_var_or_counter(b.value))
      return kDiffRebuild;
    // When a selector such as [style] tests the attribute, a new value could change which rules
    // match, so the whole update is given up. The answer is remembered in the document.
    if (d.doc.style_attributes_selectable(d.cx.names)) return kDiffGiveUp;
    if (diff_has_generated_child(d.doc, element) &&
        style_change_is_width_only(old_value, cut_at_nul(b.value)))
      return kDiffGiveUp;
    style_at = k;
  }
  // 3. Raw-text elements are kept only as they were.
  if (raw_text_tag(o.tag)) {
    // Attributes and content must both be unchanged. The children are not walked, so only the
    // element itself is mapped to its new node.
    if (style_at || other) return kDiffRebuild;
    if (!same_subtree(d.old_tree, d.old_source, old_node, d.new_tree, d.new_source, new_node))
      return kDiffRebuild;
    d.node_element.push_back({new_node, element});
    return kDiffInPlace;
  }
  // 4. Another attribute changed: the element takes the new set if that reaches no other.
  if (other) {
    AttributeList attributes;
    for (const html5::Html5Attr& a : n.attributes)
      attributes.emplace_back(std::string(cut_at_nul(a.name)), std::string(cut_at_nul(a.value)));
    // The stable sort leaves equal names in source order, so the unique step keeps the first of
    // them. Cutting at a NUL can make two names equal that the parser kept apart.
    std::stable_sort(attributes.begin(), attributes.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    attributes.erase(std::unique(attributes.begin(), attributes.end(),
                                 [](const auto& x, const auto& y) { return x.first == y.first; }),
                     attributes.end());
    const std::string tag = tag_name_text(d.new_tree, d.new_source, new_node);
    // Sibling combinators and an enclosing select tighten the check, since a changed attribute
    // could then matter beyond this element. A refusal returns before the retag is recorded.
    if (!d.doc.retag_allowed(d.cx, element, tag, n.tag_namespace == html5::kNsSvg, attributes,
                             d.sibling_sensitive || in_select))
      return kDiffRebuild;
    d.retags.push_back({element, std::move(attributes)});
  }
  // 5. Then its children.
  if (!diff_children(d, old_node, new_node, element, in_select || o.tag == html5::tag::select))
    return kDiffGiveUp;
  // 6-7. A changed style attribute is noted; the element is diffed in place.
  if (style_at)
    d.style_changes.push_back({element, std::string(cut_at_nul(n.attributes[*style_at].value))});
  // Recorded after the children, so node_element lists descendants before their ancestors.
  d.node_element.push_back({new_node, element});
  return kDiffInPlace;
}

// First tries to pair the children by position, then by key, and ends with a replacement of the
// list when a child cannot be kept. Changes found inside kept children stay recorded next to that
// replacement.
bool diff_children(TreeDiff& d, uint32_t old_node, uint32_t new_node,
                   std::optional<ElementId> parent, bool in_select) {
  const std::vector<uint32_t>& O = diff_node_children(d.old_tree, old_node);
  const std::vector<uint32_t>& N = diff_node_children(d.new_tree, new_node);
  // 1. The same shape: lengths, node types, element names and keys.
  bool same_shape = O.size() == N.size();
  for (size_t i = 0; same_shape && i < O.size(); ++i) {
    const html5::Html5Node& a = diff_node(d.old_tree, O[i]);
    const html5::Html5Node& b = diff_node(d.new_tree, N[i]);
    // Differing keys break the shape even when the tags agree. Two swapped keyed paragraphs thus
    // reach the key matching and keep their elements, instead of taking over each other's content.
    same_shape = a.node_type == b.node_type &&
                 (!a.is_element() ||
                  (same_element_name(d.old_tree, d.old_source, O[i], d.new_tree, d.new_source,
                                     N[i]) &&
                   vl_id_of(d.old_tree, O[i]) == vl_id_of(d.new_tree, N[i])));
  }
  // 2. No children on either side: nothing to do.
  if (same_shape && O.empty()) return true;
  // Both vectors are indexed by new child: marked means made anew, kept holds the live elements to
  // carry over. They later become the replacement entry.
  std::vector<bool> marked(N.size(), false);
  std::vector<std::vector<ElementId>> kept(N.size());
  if (same_shape) {
    // 3. Position by position.
    const DiffMark start = diff_mark(d);
    bool element_changed = false;
    for (size_t i = 0; i < O.size(); ++i) {
      const uint32_t o = O[i], n = N[i];
      const html5::Html5Node& a = diff_node(d.old_tree, o);
      const html5::Html5Node& b = diff_node(d.new_tree, n);
      if (a.is_element()) {
        // With exactly one live element the pair can be diffed. Otherwise the child passes only if
        // its whole subtree is equal.
        if (std::optional<ElementId> e = single_element(d.doc, o)) {
          const int32_t r = diff_element(d, o, n, *e, in_select);
          if (r == kDiffGiveUp) return false;
          if (r == kDiffRebuild) marked[i] = element_changed = true;
        } else if (!same_subtree(d.old_tree, d.old_source, o, d.new_tree, d.new_source, n)) {
          marked[i] = element_changed = true;
        }
      } else if (a.node_type == html5::node_type::Text) {
        const Hole* hole = text_hole_of(d.doc, o);
        bool equal;
        if (hole != nullptr) {
          // A hole holds text in source form, so it is compared with the source text of the new
          // node and not with the decoded text.
          const html5::Html5StringPiece& s = b.text().source_text;
          equal = s.present && s.bytes(d.new_source) == hole->value;
        } else {
          equal = a.text().text == b.text().text;
        }
        std::vector<ElementId> elements = elements_of_node(d.doc, o);
        if (equal) {
          // Unchanged text still needs an entry, because the new tree has its own node numbers.
          d.node_elements_out.push_back({n, std::move(elements)});
        } else if (!in_select && !elements.empty() && consecutive_ids(elements)) {
          std::vector<std::string> texts;
          // Retexting needs a non-empty run of consecutive elements outside a select, and it can
          // still refuse. By the tests "one two" to "six ten" works in place, while "one two
          // three" has the text rebuilt.
          if (d.doc.retext_in_place(d.cx, elements, cut_at_nul(b.text().text), texts)) {
            // The element list is copied here and moved in the next line; the other order would
            // record a change without elements.
            d.text_changes.push_back({elements, std::move(texts)});
            d.node_elements_out.push_back({n, std::move(elements)});
          } else {
            marked[i] = true;
          }
        } else {
          marked[i] = true;
        }
      } else {
        if (!carries_text(a) || !carries_text(b)) ::zw::fatal("a text-like node carries text");
        if (a.text().text != b.text().text) marked[i] = true;
      }
    }
    if (std::find(marked.begin(), marked.end(), true) == marked.end()) return true;
    // A rebuilt element can alter how its siblings match, so with sibling combinators in the sheet
    // every child is rebuilt and all that this call recorded, nested changes included, is
    // withdrawn. Rebuilt text alone does not cause this.
    if (element_changed && d.sibling_sensitive) {
      withdraw_to(d, start);
      std::fill(marked.begin(), marked.end(), true);
    }
    for (size_t i = 0; i < O.size(); ++i) {
      const html5::Html5Node& a = diff_node(d.old_tree, O[i]);
      // Nodes that are neither element nor text have no live elements to carry over, so they are
      // marked once the list is replaced anyway.
      if (!a.is_element() && a.node_type != html5::node_type::Text) marked[i] = true;
      if (marked[i]) continue;
      if (a.node_type == html5::node_type::Text) {
        kept[i] = elements_of_node(d.doc, O[i]);
      } else if (std::optional<ElementId> e = single_element(d.doc, O[i])) {
        kept[i] = {*e};
      }
    }
  } else {
    // 4. Another shape: only uniquely keyed elements carry over.
    std::fill(marked.begin(), marked.end(), true);
    // With position-sensitive selectors a moved element could match other rules, so no key is
    // looked up and every child stays marked.
    if (!d.position_sensitive) {
      std::map<std::string, uint32_t> old_keys;
      std::set<std::string> duplicates;
      for (uint32_t o : O) {
        std::string key = vl_id_of(d.old_tree, o);
        if (key.empty()) continue;
        // Duplicates from both sides go into one set. With old keys a, b, b and new keys a, a, b
        // both a and b are ruled out, and all those children are rebuilt.
        if (!old_keys.emplace(key, o).second) duplicates.insert(key);
      }
      std::set<std::string> new_keys;
      for (uint32_t n : N) {
        std::string key = vl_id_of(d.new_tree, n);
        if (!key.empty() && !new_keys.insert(key).second) duplicates.insert(key);
      }
      for (size_t i = 0; i < N.size(); ++i) {
        const std::string key = vl_id_of(d.new_tree, N[i]);
        if (key.empty() || duplicates.count(key)) continue;
        auto at = old_keys.find(key);
        if (at == old_keys.end()) continue;
        const uint32_t o = at->second;
        if (!same_element_name(d.old_tree, d.old_source, o, d.new_tree, d.new_source, N[i]))
          continue;
        const std::optional<ElementId> e = single_element(d.doc, o);
        if (!e) continue;
        const int32_t r = diff_element(d, o, N[i], *e, in_select);
        if (r == kDiffGiveUp) return false;
        // A kDiffRebuild result needs no action: the child is still marked and nothing was
        // recorded for it.
        if (r == kDiffInPlace) {
          ++d.keyed_matches;
          marked[i] = false;
          kept[i] = {*e};
        }
      }
    }
  }
  // 5. The child list is replaced.
  if (!parent || in_select) return false;
  const html5::Html5Node& p = diff_node(d.old_tree, old_node);
  // The child lists of html and head are never replaced, and neither is one inside a select or
  // directly under the document node; such a change gives up the update.
  if (p.is_element() && (p.element().tag == html5::tag::html || p.element().tag == html5::tag::head))
    return false;
  // Making a script, style or other document tag anew is left to a full load, so one anywhere in a
  // rebuilt child gives up.
  for (size_t i = 0; i < N.size(); ++i)
    if (marked[i] && holds_document_tags(d.new_tree, N[i])) return false;
  std::set<ElementId> kept_set;
  for (const auto& list : kept) kept_set.insert(list.begin(), list.end());
  for (uint32_t o : O) {
    if (!diff_node(d.old_tree, o).is_element()) continue;
    const std::optional<ElementId> e = single_element(d.doc, o);
    // Old elements that carry over are skipped; the rest will disappear, and losing a document tag
    // gives up just as adding one does.
    if (e && kept_set.count(*e)) continue;
    if (holds_document_tags(d.old_tree, o)) return false;
  }
  // Replacements inside kept children were appended during their own diff, so inner ones stand
  // before this one.
  d.replacements.push_back({std::move(kept), std::move(marked), new_node, *parent});
  return true;
}

}  // namespace vellum::patch
