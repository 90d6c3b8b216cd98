// Building the element tree of a document from the HTML parser's output.
#include <array>

#include "base/fatal.h"
#include "vellum/document/document.h"
#include "vellum/html5/mod.h"

namespace vellum {

namespace {

// The interned ids of the parser's tags 0 to 152, so that building takes no interner lock for
// them. Built-in names have the same ids in every interner; a tag outside them is interned.
struct TagIds {
  std::array<std::optional<StringId>, html5::kTagTableSize> ids;
  std::array<ElementKind, html5::kTagTableSize> kinds;
  TagIds() {
    Names builtin;
    for (uint32_t t = 0; t < html5::kTagTableSize; ++t) {
      std::optional<StringId> id = builtin.find_id(html5::TAG_NAMES[t]);
      if (id && *id < kBuiltinNameCount) ids[t] = id;
      kinds[t] = kind_of_tag(html5::TAG_NAMES[t]);
    }
  }
};
const TagIds& tag_ids() {
  static const TagIds ids;
  return ids;
}

using Attrs = std::vector<std::pair<std::string, std::string>>;

// Attributes of a node as a map sorted by name (a later equal name replaces the value). Names
// are folded A to Z like every attribute name the document stores.
Attrs collect_attributes(const html5::Html5Attrs& attrs) {
  Attrs out;
  out.reserve(attrs.size());
  for (const html5::Html5Attr& a : attrs) {
    std::string name(cut_at_nul(a.name));
    for (char& c : name)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    std::string_view value = cut_at_nul(a.value);
    auto it = std::lower_bound(out.begin(), out.end(), name,
                               [](const auto& p, const std::string& n) { return p.first < n; });
    if (it != out.end() && it->first == name) it->second = value;
    else out.emplace(it, std::move(name), std::string(value));
  }
  return out;
}

}  // namespace

Document Document::build(std::string_view markup, Env env) {
  // 1. An empty document holding the markup.
  Document doc;
  doc.source.assign(markup);
  // 2. Parse; nothing reads the parse errors, so none are kept.
  html5::ParseOptions options;
  options.error_limit = 0;
  html5::ParseOutput parse = html5::html5_parse_with_options(options, doc.source);
  // 3. A parse cut short by the parser's limits is reported once.
  if (parse.limit_hit) {
    env.container.limit_exceeded("elements");
    doc.limit_hit = true;
  }
  // 4. Quirks mode of the document node.
  if (parse.document < parse.nodes.size() &&
      parse.nodes[parse.document].node_type == html5::node_type::Document)
    doc.quirks = static_cast<uint8_t>(parse.nodes[parse.document].document().document_mode);
  // 5. Walk from the root node.
  doc.building = true;
  doc.node_elements.assign(parse.nodes.size(), {});
  std::vector<ElementId> out;
  if (parse.root && *parse.root < parse.nodes.size())
    doc.create_node(env, parse, *parse.root, out, true, true);
  doc.building = false;
  // 6. Keep the parse tree for template and update code.
  doc.parse_tree = std::move(parse);
  if (!out.empty()) doc.built_root = out.back();
  return doc;
}

bool Document::take_leaf(Env env) {
  // Leaves escape the tag limits; a cap keeps hostile markup from making tens of millions.
  if (leaves < kMaxLeaves) {
    ++leaves;
    return true;
  }
  if (!leaf_limit_hit) {
    leaf_limit_hit = true;
    limit_hit = true;
    env.container.limit_exceeded("elements");
  }
  return false;
}

void Document::make_text_node(Env env, std::string_view text, bool split,
                              std::vector<ElementId>& out) {
  auto leaf = [&](std::string_view piece, bool is_space) {
    if (take_leaf(env)) out.push_back(new_text(piece, is_space));
  };
  if (split) env.container.split_text(text, leaf);
  else leaf(text, false);
}

void Document::create_node(Env env, const html5::ParseOutput& parse, uint32_t start,
                           std::vector<ElementId>& out, bool split_text, bool as_element) {
  // The walk keeps its own stack: one frame per open element whose children are being made.
  // A frame's children wait in `pending` above the frame's base until the element is complete;
  // then they are offered to it in order, with room for all of them made at once. A transparent
  // root hands its children to `out` at once.
  struct Frame {
    uint32_t node;
    size_t next_child;
    size_t base;   // where the frame's children begin in `pending`
    ElementId id;  // kNoElement: children go to `out`
    bool split;
  };
  std::vector<Frame> stack;
  std::vector<ElementId> made;
  std::vector<ElementId> pending;

  // Hands the ids a child node made to the frame on top (or to `out` when none).
  auto deliver = [&](std::vector<ElementId>& ids) {
    std::vector<ElementId>& to = stack.empty() || stack.back().id == kNoElement ? out : pending;
    to.insert(to.end(), ids.begin(), ids.end());
    ids.clear();
  };

  // Makes the elements of one node; an element node that survives pushes a frame.
  auto visit = [&](uint32_t index, bool split, bool element) {
    if (index >= parse.nodes.size()) return;
    const html5::Html5Node& node = parse.nodes[index];
    switch (node.node_type) {
      case html5::node_type::Text: {
        made.clear();
        make_text_node(env, cut_at_nul(node.text().text), split, made);
        if (building && !made.empty()) {
          ZW_ASSERT(made.back() - made.front() + 1 == made.size(),
                    "the leaves of one text node have consecutive ids");
          node_elements[index] = {made.front(), static_cast<uint32_t>(made.size())};
        }
        deliver(made);
        return;
      }
      case html5::node_type::Whitespace: {
        made.clear();
        std::string_view text = cut_at_nul(node.text().text);
        for (size_t i = 0; i < text.size() && take_leaf(env); ++i)
          made.push_back(new_leaf(text.substr(i, 1), true));
        deliver(made);
        return;
      }
      case html5::node_type::Comment:
      case html5::node_type::Cdata: {
        if (!take_leaf(env)) return;
        ElementId id = new_element(node.node_type == html5::node_type::Comment
                                       ? ElementKind::comment
                                       : ElementKind::cdata);
        set_data(id, node.text().text);
        made.assign(1, id);
        deliver(made);
        return;
      }
      case html5::node_type::Element: break;
      default: return;  // the document node, templates (their content never becomes elements)
    }
    const html5::ElementInfo& info = node.element();
    if (!element) {
      stack.push_back({index, 0, pending.size(), kNoElement, split});
      return;
    }
    // Tag name: the table's name, or the name as written in the markup.
    ZW_ASSERT(info.tag <= html5::tag::none, "a parse node's tag number is below 155");
    // (The table's names are lower case already; a written name is folded.)
    std::string_view name;
    std::string written;
    if (info.tag < html5::kTagTableSize) {
      name = html5::TAG_NAMES[info.tag];
    } else if (info.start_tag_text.present) {
      written = cut_at_nul(html5::source_tag_name(source, info.start_tag_text).bytes(source));
      for (char& c : written)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      name = written;
    }
    if (name.empty()) return;
    // Limits: the element is dropped with its subtree.
    if (depth >= kMaxTagDepth || element_count >= kMaxTagElements) {
      env.container.limit_exceeded(depth >= kMaxTagDepth ? "depth" : "elements");
      limit_hit = true;
      return;
    }
    if (!env.container.accept_element(name, info.tag_namespace == html5::kNsSvg, index)) return;
    std::optional<StringId> known;
    ElementKind kind = ElementKind::generic;
    if (info.tag < html5::kTagTableSize) {
      known = tag_ids().ids[info.tag];
      kind = tag_ids().kinds[info.tag];
    } else {
      kind = kind_of_tag(name);
    }
    ElementId id =
        create_parsed_element(env, name, kind, known, collect_attributes(info.attributes));
    element_count += 1;
    if (building) node_elements[index] = {id, 1};
    depth += 1;
    // Script text stays in one piece.
    stack.push_back({index, 0, pending.size(), id, name == "script" ? false : split});
  };

  visit(start, split_text, as_element);
  while (!stack.empty()) {
    Frame& f = stack.back();
    const auto& children = parse.nodes[f.node].element().children;
    if (f.next_child < children.size()) {
      uint32_t child = children[f.next_child++];
      visit(child, f.split, true);
      continue;
    }
    Frame done = f;
    stack.pop_back();
    if (done.id == kNoElement) continue;
    depth -= 1;
    // The children in order; a refused child (a row offered straight to a table) stays
    // unlinked.
    ElementData& e = el(done.id);
    if (e.is_tag()) e.parts->children.reserve(pending.size() - done.base);
    for (size_t i = done.base; i < pending.size(); ++i) append_child(done.id, pending[i]);
    pending.resize(done.base);
    made.assign(1, done.id);
    deliver(made);
  }
}

ElementId Document::create_element(Env env, std::string_view tag_name, const Attrs& attributes) {
  std::string_view name = cut_at_nul(tag_name);
  // Tags the parser knows take their built-in id without the interner's lock.
  html5::TagId t = html5::html5_tagn_enum(name);
  std::optional<StringId> known;
  if (t < html5::kTagTableSize && html5::TAG_NAMES[t] == name) known = tag_ids().ids[t];
  ElementId id = create_parsed_element(env, name, kind_of_tag(name), known, {});
  for (const auto& [n, v] : attributes) set_attr(env.names, id, n, v);
  return id;
}

ElementId Document::create_parsed_element(Env env, std::string_view name, ElementKind kind,
                                          std::optional<StringId> tag, Attrs&& attributes) {
  ElementId id = new_element(kind);
  if (tag) el(id).tag = *tag;
  else set_tag_name(env.names, id, name);
  ElementData& e = el(id);
  if (attributes.empty() || !e.is_tag()) return id;
  // The map is what set_attr would build one name at a time; only id and class derive more.
  e.parts->attributes = std::move(attributes);
  for (std::string_view derived : {"class", "id"})
    if (auto v = get_attr(id, derived)) derive_id_class(env.names, e, derived, *v);
  return id;
}

void Document::finalize_dom(Env env, std::optional<ElementId> root_id) {
  root = root_id;
  if (!root_id) return;
  ElementData& e = el(*root_id);
  if (e.is_tag()) {
    auto& pc = e.parts->pseudo_classes;
    if (std::find(pc.begin(), pc.end(), name_ids::root) == pc.end())
      pc.push_back(name_ids::root);
  }
  parse_attributes(env, *root_id);
}

}  // namespace vellum
