// Template documents: cutting the markup of an updatable document into segments and holes.
#include "vellum/document/templates.h"

#include <algorithm>
#include <set>

#include "vellum/document/document.h"

namespace vellum {

std::optional<std::string> Template::html() const {
  if (!is_template || segments.size() != holes.size() + 1) return std::nullopt;
  std::string out = segments[0];
  for (size_t i = 0; i < holes.size(); ++i) {
    out += holes[i].value;
    out += segments[i + 1];
  }
  return out;
}

namespace {

bool selector_name_byte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         c == '-' || c == ':' || c == '_';
}

// Names written after "[" anywhere in the markup: attributes that selectors may test.
std::set<std::string, std::less<>> attribute_selector_names(std::string_view source) {
  std::set<std::string, std::less<>> names;
  for (size_t i = source.find('['); i != std::string_view::npos; i = source.find('[', i + 1)) {
    size_t j = i + 1;
    while (j < source.size() && selector_name_byte(source[j])) ++j;
    if (j > i + 1) names.emplace(source.substr(i + 1, j - i - 1));
  }
  return names;
}

struct Candidate {
  uint64_t start, end;
  Hole hole;
};

}  // namespace

void Document::build_template() {
  // 1. Start without a template.
  std::string kept = std::move(tmpl.kept_css);
  tmpl = Template{};
  tmpl.kept_css = std::move(kept);
  element_holes.clear();
  style_holes.clear();
  // 2. The template is made from the kept parse tree.
  if (!parse_tree) return;
  const html5::ParseOutput& parse = *parse_tree;
  const std::string_view src = source;
  // 3. Attribute names that selectors in the markup may test.
  auto selector_names = attribute_selector_names(src);
  // 4. The walk, depth first in document order, with an explicit stack.
  std::vector<Candidate> candidates;
  struct Item {
    uint32_t node;
    bool skip_text;
  };
  std::vector<Item> stack{{parse.document, false}};
  auto entry = [&](uint32_t n) -> const NodeElements* {
    return n < node_elements.size() && !node_elements[n].empty() ? &node_elements[n] : nullptr;
  };
  while (!stack.empty()) {
    Item it = stack.back();
    stack.pop_back();
    if (it.node >= parse.nodes.size()) return;
    const html5::Html5Node& node = parse.nodes[it.node];
    const std::vector<uint32_t>* children = nullptr;
    bool skip_children_text = false;
    if (node.node_type == html5::node_type::Document) {
      children = &node.document().children;
    } else if (node.is_element()) {
      const NodeElements* made = entry(it.node);
      if (!made) continue;
      const html5::ElementInfo& info = node.element();
      for (const html5::Html5Attr& a : info.attributes) {
        std::string_view name = cut_at_nul(a.name);
        Hole h;
        if ((info.tag == html5::tag::img || info.tag == html5::tag::canvas) && name == "src") {
          h.src_hole = true;
        } else if (info.tag_namespace == html5::kNsSvg && info.tag != html5::tag::svg &&
                   svg_geometry_attribute(name)) {
          if (selector_names.count(name)) continue;
          h.attribute = name;
        } else if (info.tag_namespace == html5::kNsHtml && name == "class") {
          h.class_hole = true;
        } else if (name != "style") {
          continue;
        }
        // The value must be quoted inside the markup, open and close with the same quote, and
        // belong to exactly one element.
        const html5::Html5StringPiece& v = a.value_text;
        uint64_t begin = v.offset, end = uint64_t{v.offset} + v.length;
        bool placed = v.present && begin < src.size() && v.length >= 2 && end <= src.size() &&
                      (src[begin] == '\'' || src[begin] == '"') && src[end - 1] == src[begin] &&
                      made->size() == 1;
        if (!placed) {
          if (h.class_hole) continue;
          return;
        }
        h.node = it.node;
        h.name = name;
        h.quote = static_cast<uint8_t>(src[begin]);
        h.value = src.substr(begin + 1, end - begin - 2);
        h.element = made->front();
        candidates.push_back({begin + 1, end - 1, std::move(h)});
      }
      children = &info.children;
      switch (info.tag) {
        case html5::tag::title:
        case html5::tag::style:
        case html5::tag::script:
        case html5::tag::noscript: skip_children_text = true; break;
        case html5::tag::textarea: {
          const html5::Html5StringPiece& s = info.start_tag_text;
          uint64_t after = uint64_t{s.offset} + s.length;
          skip_children_text =
              s.present && after < src.size() && (src[after] == '\n' || src[after] == '\r');
          break;
        }
        default: break;
      }
    } else if (node.node_type == html5::node_type::Text) {
      if (it.skip_text) continue;
      const html5::Html5StringPiece& s = node.text().source_text;
      uint64_t end = uint64_t{s.offset} + s.length;
      const NodeElements* made = entry(it.node);
      if (!s.present || s.length == 0 || end > src.size() || !made || end >= src.size() ||
          src[end] != '<')
        return;
      Hole h;
      h.node = it.node;
      h.value = src.substr(s.offset, s.length);
      for (size_t i = 0; i < made->size(); ++i) h.elements.push_back((*made)[i]);
      h.text_hole = true;
      candidates.push_back({s.offset, end, std::move(h)});
    }
    if (children)
      for (auto c = children->rbegin(); c != children->rend(); ++c)
        stack.push_back({*c, skip_children_text});
  }
  // 6. Order by start, the walk order kept among equal starts.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) { return a.start < b.start; });
  // 7. Cut the markup; overlapping holes give no template.
  uint64_t p = 0;
  for (Candidate& c : candidates) {
    if (c.start < p) return;
    tmpl.segments.emplace_back(src.substr(p, c.start - p));
    tmpl.holes.push_back(std::move(c.hole));
    p = c.end;
  }
  tmpl.segments.emplace_back(src.substr(p));
  // 8. Holes by parse node.
  for (uint64_t i = 0; i < tmpl.holes.size(); ++i)
    tmpl.holes_by_node[*tmpl.holes[i].node].push_back(i);
  // 9. Done.
  tmpl.is_template = true;
}

Document Document::create_updatable_from_string(std::string_view markup, Env env) {
  // 1. Build.
  Document d = build(markup, env);
  // 2. The root gets its pseudo-class and its attributes parsed; no style is applied.
  if (d.built_root && d.el(*d.built_root).is_tag()) {
    auto& pc = d.el(*d.built_root).parts->pseudo_classes;
    if (std::find(pc.begin(), pc.end(), name_ids::root) == pc.end())
      pc.push_back(name_ids::root);
    d.parse_attributes(env, *d.built_root);
  }
  // 3. The template.
  d.build_template();
  return d;
}

}  // namespace vellum
