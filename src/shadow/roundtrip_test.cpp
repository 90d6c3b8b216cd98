// Serialisations of random batches, parsed by the layout engine's HTML parser, give back the
// shadow tree element for element (to the serialised depth), and never hold a spoofed link or
// style attribute, a script, a raw-text element or a style text that ends its element.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "shadow/document.h"
#include "shadow/test_support.h"
#include "vellum/html5/parser.h"
#include "vellum/html5/test_format.h"

namespace zwidget_shadow {
namespace {

using testing::json_object;
using testing::RecordingHost;
using zwidget_json::Json;
namespace html5 = vellum::html5;

// One node as both trees give it: "<tag a=v ...>" for elements, "#text" for merged text runs.
struct Item {
  std::string head;
  std::vector<Item> children;
};

std::string unescape_attr(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s.substr(i, 5) == "&amp;") {
      out += '&';
      i += 4;
    } else if (s.substr(i, 6) == "&quot;") {
      out += '"';
      i += 5;
    } else if (s.substr(i, 4) == "&lt;") {
      out += '<';
      i += 3;
    } else {
      out += s[i];
    }
  }
  return out;
}

void push_text(std::vector<Item>& items, std::string_view text) {
  if (text.empty()) return;
  if (!items.empty() && items.back().head.starts_with("#")) {
    items.back().head += text;
  } else {
    items.push_back({"#" + std::string(text), {}});
  }
}

bool dropped(const Node& n) {
  static const char* const kDropped[] = {"script", "template", "plaintext", "xmp", "iframe",
                                         "noembed", "noframes", "noscript"};
  for (const char* t : kDropped) {
    if (n.tag == t) return true;
  }
  return false;
}

// What the serialiser writes for the subtree (an element at `depth`), as the parser will see it:
// adjacent texts merged, comments gone, attributes deduplicated by name.
void expect_children(const Document& d, uint32_t slot, int depth, std::vector<Item>& out) {
  for (const uint32_t child : d.get(slot).children) {
    const Node& n = d.get(child);
    if (n.kind == NodeKind::Text) {
      push_text(out, n.data);
      continue;
    }
    if (n.kind == NodeKind::Comment || depth + 1 > kMaxSerialisedDepth || dropped(n)) continue;
    Item item{"<" + n.tag + " data-zwid=" + std::to_string(n.id), {}};
    std::vector<std::string> seen;
    for (const auto& [name, value] : n.attrs) {
      if (name == "data-zwid" || name == "data-vl-id" || name == "style" || name == "DATA-VL-ID" ||
          name == "bad name") {
        continue;
      }
      if (std::find(seen.begin(), seen.end(), name) != seen.end()) continue;
      seen.push_back(name);
      item.head += " " + name + "=" + value;
    }
    if (!n.styles.empty()) {
      std::string style;
      d.write_style(child, {}, style);
      item.head += " style=" + unescape_attr(style);
    }
    item.head += ">";
    if (n.tag == "style") {
      push_text(item.children, "(css)");
    } else {
      expect_children(d, child, depth + 1, item.children);
    }
    out.push_back(std::move(item));
  }
}

void parsed_children(const html5::ParseOutput& p, std::string_view input, uint32_t node,
                     std::vector<Item>& out) {
  for (const uint32_t child : p.nodes[node].is_element() ? p.nodes[node].element().children
                                                         : p.nodes[node].document().children) {
    const html5::Html5Node& n = p.nodes[child];
    if (n.node_type == html5::node_type::Text || n.node_type == html5::node_type::Whitespace) {
      push_text(out, n.text().text);
      continue;
    }
    if (!n.is_element()) continue;
    const std::string name = html5::element_display_name(p, input, child);
    Item item{"<" + name, {}};
    for (const auto& a : n.element().attributes) item.head += " " + a.name + "=" + a.value;
    item.head += ">";
    if (name == "style") {
      // One text child at most: the style text did not end its element early.
      EXPECT_LE(n.element().children.size(), 1u);
      push_text(item.children, "(css)");
    } else {
      parsed_children(p, input, child, item.children);
    }
    out.push_back(std::move(item));
  }
}

std::string dump(const std::vector<Item>& items, int indent = 0) {
  std::string s;
  for (const Item& i : items) {
    s += std::string(indent, ' ') + i.head + "\n";
    s += dump(i.children, indent + 1);
  }
  return s;
}

// A random batch over body: elements that nest freely in HTML, hostile attributes and elements,
// texts with markup characters, moves, removals and style changes.
Json random_batch(std::mt19937& rng, int ops) {
  const char* const kTags[] = {"div", "span", "b", "i", "em", "section", "code", "small",
                               "script", "template", "noscript", "xmp", "style"};
  const char* const kAttrs[] = {"class", "title", "data-x", "id", "data-zwid", "DATA-VL-ID", "style",
                                "onclick", "bad name"};
  const char* const kValues[] = {"a", "x\"y", "<b>", "&amp;", "p q", "", "1 & 2 < 3 > 0"};
  const char* const kTexts[] = {"hello", " ", "a<b>c", "&lt;", "\n", "x & y", "</style>"};
  const char* const kCss[] = {"a{color:red}", "b{content:\"</style>\"}</style><p>", "<!--c{}-->"};
  auto pick = [&](auto& table) { return table[rng() % std::size(table)]; };
  Json batch = Json::array();
  batch.push(json_object({{"op", "el"}, {"id", 1}, {"adopt", "body"}}));
  int next_id = 2;
  std::vector<int> elements{1};
  auto parent = [&] { return rng() % 3 == 0 ? 1 : elements[rng() % elements.size()]; };
  for (int k = 0; k < ops; ++k) {
    const uint32_t r = rng() % 10;
    const int some = 1 + static_cast<int>(rng() % static_cast<uint32_t>(next_id));
    if (r < 4) {
      Json attrs = Json::array();
      for (uint32_t a = rng() % 3; a > 0; --a) {
        Json pair = Json::array(2);
        pair.push(pick(kAttrs));
        pair.push(pick(kValues));
        attrs.push(std::move(pair));
      }
      const char* tag = pick(kTags);
      Json op = json_object({{"op", "el"}, {"id", next_id}, {"tag", tag}});
      op.set("attrs", std::move(attrs));
      batch.push(std::move(op));
      if (std::string_view(tag) == "style") {
        batch.push(json_object({{"op", "css"}, {"id", next_id}, {"text", pick(kCss)}}));
      }
      batch.push(json_object({{"op", "ins"}, {"id", next_id}, {"parent", parent()}}));
      elements.push_back(next_id++);
    } else if (r < 6) {
      batch.push(json_object({{"op", "text"}, {"id", next_id}, {"data", pick(kTexts)}}));
      batch.push(json_object({{"op", "ins"}, {"id", next_id++}, {"parent", parent()}}));
    } else if (r < 7) {
      batch.push(json_object({{"op", "ins"}, {"id", some}, {"parent", parent()}}));
    } else if (r < 8) {
      batch.push(json_object({{"op", "attr"}, {"id", some}, {"name", pick(kAttrs)}, {"value", pick(kValues)}}));
    } else if (r < 9) {
      batch.push(json_object({{"op", "style"}, {"id", some}, {"name", "color"}, {"value", pick(kValues)}}));
    } else {
      batch.push(json_object({{"op", rng() % 4 == 0 ? "rm" : "comment"}, {"id", some}}));
    }
  }
  return batch;
}

TEST(ShadowRoundTrip, SerialisationsParseBackToTheShadowTree) {
  size_t items = 0;
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    std::mt19937 rng(seed);
    Document d(false);
    RecordingHost host;
    Messages out;
    d.receive_ops(random_batch(rng, 150), host, out);
    const std::string html = d.serialize({});
    const html5::ParseOutput parsed = html5::html5_parse_with_options({}, html);
    ASSERT_TRUE(parsed.root.has_value());
    // html > head, body
    const auto& html_el = parsed.nodes[*parsed.root].element();
    ASSERT_EQ(html_el.children.size(), 2u) << html;
    std::vector<Item> want, got;
    expect_children(d, kBodySlot, 2, want);
    parsed_children(parsed, html, html_el.children[1], got);
    ASSERT_EQ(dump(got), dump(want)) << "seed " << seed << "\n" << html;
    items += want.size();
  }
  EXPECT_GT(items, 200u * 5);  // the batches build real trees
}

// The serialisations that headless Chromium parsed once (tools/oracle/shadow_trees.mjs): the
// HTML parser's tree of each equals the browser's.
TEST(ShadowRoundTrip, ParsesAsTheBrowserDoes) {
  const std::string path = std::string(ZW_SOURCE_DIR) + "/testdata/shadow/oracle_pages.json";
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << "missing " << path;
  std::stringstream text;
  text << in.rdbuf();
  const Json pages = testing::json(text.str());
  ASSERT_TRUE(pages.is_array());
  ASSERT_GE(pages.size(), 200u);
  for (const Json& p : pages.items()) {
    const std::string_view html = p["html"].as_string();
    const html5::ParseOutput parsed = html5::html5_parse_with_options({}, html);
    ASSERT_TRUE(parsed.root.has_value());
    const auto& html_el = parsed.nodes[*parsed.root].element();
    ASSERT_EQ(html_el.children.size(), 2u);
    std::vector<Item> got;
    parsed_children(parsed, html, html_el.children[1], got);
    EXPECT_EQ(dump(got), p["tree"].as_string()) << html;
  }
}

// With ZW_SHADOW_ORACLE_PAGES=PATH, writes the serialisations of 200 random batches to PATH for
// the browser to parse; otherwise does nothing.
TEST(ShadowRoundTrip, WritesOraclePages) {
  const char* path = std::getenv("ZW_SHADOW_ORACLE_PAGES");
  if (path == nullptr) return;
  Json pages = Json::array(200);
  for (uint32_t seed = 1001; seed <= 1200; ++seed) {
    std::mt19937 rng(seed);
    Document d(seed % 2 == 0);
    RecordingHost host;
    Messages out;
    d.receive_ops(random_batch(rng, 60), host, out);
    pages.push(d.serialize({}));
  }
  std::ofstream(path, std::ios::binary) << pages.dump() << "\n";
}

}  // namespace
}  // namespace zwidget_shadow
