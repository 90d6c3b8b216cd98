// The element and box dumps of vellum-dump and of the tests that compare documents.
#include "vellum/page_dump/page_dump.h"

#include <cstdio>
#include <vector>

#include "vellum/style/css_properties.h"

namespace vellum::page_dump {

// Bytes are read as unsigned, so those from 0x80 up, as in UTF-8 text, are not mistaken for
// control bytes and pass through unchanged. Byte 0x01 comes out as the four characters \x01.
std::string quoted(std::string_view s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\x%02x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

std::string number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
  // Zeros go first, then a bare point: 12.50 becomes 12.5, while 100.00 becomes "100." and then
  // 100, because the point stops the loop before it reaches the whole digits.
  std::string s = buf;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  // A small negative such as -0.001 is printed as -0.00 and cut to -0, which has to read the same
  // as zero when dumps are compared.
  return s == "-0" ? "0" : s;
}

namespace {

// Appends to out. A record without parts is a leaf and shows its text; a record with parts shows
// its text only when it is a script.
void element_line(const Document& doc, const Names& names, ElementId i, bool styles, bool ids,
                  std::string_view indent, std::string& out) {
  const ElementData& e = doc.el(i);
  out += indent;
  out += element_kind_name(e.kind);
  if (e.parts) {
    out += " <" + doc.get_tag_name(names, i) + ">";
    for (const auto& [n, v] : e.parts->attributes) out += " " + n + "=" + quoted(v);
    // Ids of names that are not built in follow the order of interning, so the same page can give
    // different numbers; they are left out when ids is false.
    if (ids && !e.parts->class_ids.empty()) {
      out += " classes";
      for (StringId c : e.parts->class_ids) out += " " + std::to_string(c);
    }
    if (e.kind == ElementKind::script) out += " text=" + quoted(e.text);
  } else {
    out += " " + quoted(e.text);
  }
  if (ids)
    if (auto p = e.parent_id()) out += " parent=" + std::to_string(*p);
  out += '\n';
  if (styles && e.is_tag()) {
    out += indent;
    out += "  " + css_properties::describe_box(e.parts->css) + "\n";
  }
}

}  // namespace

std::string elements(const Document& doc, const Names& names, bool styles, bool ids) {
  std::string out;
  if (ids) {
    // Goes through the records by number, so one that cannot be reached from the root is listed
    // too; the walk below would miss it.
    for (ElementId i = 0; i < doc.size(); ++i) {
      out += std::to_string(i);
      out += ' ';
      element_line(doc, names, i, styles, true, "", out);
    }
    return out;
  }
  // Document order from the root, with an explicit stack.
  struct Entry {
    ElementId id;
    size_t depth;
  };
  std::vector<Entry> stack;
  if (doc.root) stack.push_back({*doc.root, 0});
  while (!stack.empty()) {
    // Copied because pop_back would leave a reference dangling. Children are pushed last to first,
    // so the first child is popped next and its whole subtree is written before its sibling.
    const Entry at = stack.back();
    stack.pop_back();
    element_line(doc, names, at.id, styles, false, std::string(at.depth * 2, ' '), out);
    if (const TagParts* parts = doc.el(at.id).parts)
      for (size_t k = parts->children.size(); k-- > 0;)
        stack.push_back({parts->children[k], at.depth + 1});
  }
  return out;
}

std::string boxes(Document& doc, layout::Layout& lx, const Names& names, bool ids) {
  namespace vl = layout;
  std::string out;
  struct Entry {
    vl::RenderItemId id;
    int depth;
  };
  std::vector<Entry> stack;
  if (lx.st.root_render_item) stack.push_back({*lx.st.root_render_item, 0});
  while (!stack.empty()) {
    const Entry e = stack.back();
    stack.pop_back();
    const vl::RenderItem& r = lx.it(e.id);
    out.append(static_cast<size_t>(e.depth) * 2, ' ');
    out += vl::render_item_kind_name(r.kind);
    if (ids) out += " " + std::to_string(r.element);
    const ElementData& el = doc.el(r.element);
    if (el.parts) out += " <" + doc.get_tag_name(names, r.element) + ">";
    else out += " " + quoted(r.text_data && r.text_data->is_piece ? r.text_data->piece_text : el.text);
    if (r.skip) out += " skip";
    const Position p = lx.get_placement(e.id);
    out += " " + number(p.x) + " " + number(p.y) + " " + number(p.width) + " " + number(p.height);
    out += " m " + number(r.margins.left) + " " + number(r.margins.right) + " " +
           number(r.margins.top) + " " + number(r.margins.bottom) + "\n";
    // A copy, so that the text pieces can follow the children without changing the render tree.
    // Boxes that are no longer alive are dropped before the push, so they are not looked up later.
    std::vector<vl::RenderItemId> kids = r.children;
    if (r.text_data) kids.insert(kids.end(), r.text_data->pieces.begin(), r.text_data->pieces.end());
    for (size_t k = kids.size(); k-- > 0;)
      if (lx.st.tree.alive(kids[k])) stack.push_back({kids[k], e.depth + 1});
  }
  // Written even when there is no root box, so an empty tree still gives one line.
  out += "size: " + number(lx.st.document_width) + " " + number(lx.st.document_height) + "\n";
  return out;
}

}  // namespace vellum::page_dump
