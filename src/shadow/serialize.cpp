/*
 * Turns the node tree into one HTML string. Document::serialize writes the doctype and the html
 * element itself, then hands each child to serialize_node, which walks the subtree and sends text,
 * attribute values, inline styles and style sheets through the writer that suits each. The text is
 * built in html_, and the returned reference points at that member, so the next call overwrites
 * it. A stopped document gives a fixed page without reading a node; a frozen one is written as
 * usual, with the badge inserted into the finished head and body text.
 */
#include <string>
#include <string_view>

#include "css/rewrite.h"
#include "css/text.h"
#include "shadow/document.h"
#include "shadow/escape.h"

namespace zwidget_shadow {

namespace {

// The style sheet of the frozen badge.
constexpr std::string_view kBadge =
    "[data-zw-frozen=fatal] body{opacity:.85}[data-zw-badge]{position:fixed;right:6px;"
    "bottom:6px;z-index:2147483647;font:11px/1.3 -apple-system,system-ui,sans-serif;color:#fff;"
    "background:rgba(60,60,60,.75);padding:2px 7px;border-radius:9px}";
// Pins the length of the sheet, so an edit to kBadge has to change this number too.
static_assert(kBadge.size() == 235);

// Elements whose content is never written: script and template everywhere, and the HTML
// elements whose content the parser reads as raw or plain text (a plaintext element would
// swallow the rest of the page, the badge included).
bool dropped_element(const Node& n) {
  // Tested before the svg check, so a script or template inside an svg subtree is dropped as well.
  if (n.tag == "script" || n.tag == "template") return true;
  if (n.svg) return false;
  return n.tag == "plaintext" || n.tag == "xmp" || n.tag == "iframe" || n.tag == "noembed" ||
         n.tag == "noframes" || n.tag == "noscript";
}

bool void_element(std::string_view tag) {
  constexpr std::string_view kVoid[] = {"br",    "hr",   "col",  "img",   "wbr",   "area",  "base",
                                        "link",  "meta", "embed", "input", "param", "track",
                                        "source"};
  for (const auto v : kVoid) {
    if (tag == v) return true;
  }
  return false;
}

void write_id(int64_t id, std::string& out) {
  out += " data-zwid=\"";
  out += std::to_string(id);
  out += '"';
}

// The last match is the right one: serialize_node writes the element's own end tag last, after all
// its content. Without a match the text stays as it is.
void insert_before_last(std::string& text, std::string_view marker, std::string_view piece) {
  const size_t at = text.rfind(marker);
  if (at != std::string::npos) text.insert(at, piece);
}

}  // namespace

// For text between tags only: quotes pass unchanged, so an attribute value needs escape_attr. Each
// character is replaced once, so the "&" of a written "&lt;" is not escaped again.
void escape_text(std::string_view text, std::string& out) {
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
}

void escape_attr(std::string_view text, std::string& out) {
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      case '<': out += "&lt;"; break;
      default: out += c;
    }
  }
}

// The parser decodes no entities inside a style element, so escape_text would corrupt the sheet;
// "<" is defused by means of CSS instead.
void Document::write_style_text(std::string_view css, std::string& out) const {
  // 1. The colour scheme decided.
  const std::string text = zwidget_css::resolve_light_dark(rewrite_color_scheme(css), dark);
  // 2. Nothing in it can end the element or open a comment.
  const std::string_view t = text;
  for (size_t i = 0; i < t.size();) {
    const size_t end = zwidget_css::skip_opaque(t, i);
    if (end > i) {
      for (size_t k = i; k < end; ++k) {
        if (t[k] == '<') {
          // The space ends the hex escape. Without it a following hex digit would be read as part
          // of it, as in "<a", which would become the single escape "\3ca".
          out += "\\3c ";
        } else if (!(t[k] == '\\' && k + 1 < end && t[k + 1] == '<')) {
          // The backslash of a "\<" pair is left out, because "\<" would otherwise become "\\3c ",
          // an escaped backslash followed by plain text.
          out += t[k];
        }
      }
      i = end;
      continue;
    }
    if (t.substr(i, 4) == "<!--") {
      i += 4;
      continue;
    }
    out += t[i];
    // "</style" becomes "< /style" and no longer ends the element, while "<=" in a range such as
    // "width<=400px" stays whole.
    if (t[i] == '<' && i + 1 < t.size() && t[i + 1] != '=') out += ' ';
    ++i;
  }
}

void Document::serialize_node(uint32_t top, int top_depth, const StyleContext& context,
                              std::string& out) const {
  // Iterative: a frame per open element, its end tag written when its children are done.
  struct Frame {
    uint32_t slot;
    int depth;
    // Index of the next child to start; once it equals the number of children only the end tag is
    // left.
    size_t next;
  };
  std::vector<Frame> open;
  // Pushes a frame only for an element whose end tag is still to come. Text, comments, left-out
  // elements, void elements and style elements are finished, or skipped, inside this call.
  auto start = [&](uint32_t slot, int depth) {
    const Node& n = get(slot);
    // 1. Text writes its data; a comment nothing.
    if (n.kind == NodeKind::Text) {
      escape_text(n.data, out);
      return;
    }
    if (n.kind == NodeKind::Comment) return;
    // 2. Left out with the subtree.
    if (depth > kMaxSerialisedDepth || dropped_element(n) || !zwidget_css::is_tag_name(n.tag)) {
      return;
    }
    // 3-4. The start tag with the node's id.
    out += '<';
    out += n.tag;
    if (n.id != 0) write_id(n.id, out);
    // 5. A canvas shows its pixels through its address.
    bool canvas_address = false;
    // The address holds id and size, such as "zw-canvas:7/300x150". A canvas without state keeps
    // its own src, width and height attributes.
    if (n.tag == "canvas" && !n.svg) {
      if (const zwidget_canvas::Canvas* state = canvas(n.id)) {
        canvas_address = true;
        out += " src=\"zw-canvas:";
        out += std::to_string(static_cast<int32_t>(state->id()));
        out += '/';
        out += std::to_string(static_cast<int32_t>(state->width()));
        out += 'x';
        out += std::to_string(static_cast<int32_t>(state->height()));
        out += '"';
      }
    }
    // 6-7. Attributes.
    const bool edited = context.edited != 0 && n.id == context.edited;
    bool style = !n.styles.empty() || (n.id != 0 && context.animated.count(n.id) > 0) || edited;
    for (const auto& [name, value] : n.attrs) {
      // The entry only asks for a style attribute; its value is not read, since write_style takes
      // the declarations from n.styles. The result can be an empty style attribute.
      if (name == "style") {
        style = true;
        continue;
      }
      // HTML ignores the case of attribute names, so "STYLE" or "Data-Zwid" would repeat an
      // attribute written here by the document itself.
      if (zwidget_css::iequals(name, "data-zwid") || zwidget_css::iequals(name, "data-vl-id") ||
          zwidget_css::iequals(name, "style")) {
        continue;
      }
      if (canvas_address && (zwidget_css::iequals(name, "height") ||
                             zwidget_css::iequals(name, "width") || zwidget_css::iequals(name, "src"))) {
        continue;
      }
      if (!zwidget_css::is_attribute_name(name)) continue;
      // write_style makes the edited field's text transparent; the placeholder is left out so that
      // it does not show either.
      if (edited && name == "placeholder") continue;
      out += ' ';
      out += name;
      out += "=\"";
      escape_attr(value, out);
      out += '"';
    }
    // 8-9. The style attribute, then the end of the start tag.
    if (style) {
      out += " style=\"";
      write_style(slot, context, out);
      out += '"';
    }
    out += '>';
    // 10. Content and end tag.
    if (!n.svg && void_element(n.tag)) return;
    // The sheet comes from n.data. No frame is pushed, so children of a style element are not
    // written.
    if (n.tag == "style") {
      write_style_text(n.data, out);
      out += "</style>";
      return;
    }
    if (n.tag == "textarea") {
      // The parser drops one newline directly after the textarea start tag. Data "\na" is
      // therefore written as "\n\na" and reads back as "\na".
      if (!n.data.empty() && n.data.front() == '\n') out += '\n';
      escape_text(n.data, out);
    }
    open.push_back({slot, depth, 0});
  };
  start(top, top_depth);
  while (!open.empty()) {
    Frame& frame = open.back();
    const Node& n = get(frame.slot);
    if (frame.next < n.children.size()) {
      const uint32_t child = n.children[frame.next++];
      // start may push to open and move its frames, so frame must not be used after this call;
      // next was advanced and depth is read before it.
      start(child, frame.depth + 1);
      continue;
    }
    out += "</";
    out += n.tag;
    out += '>';
    open.pop_back();
  }
}

const std::string& Document::serialize(const StyleContext& context) {
  // clear keeps the capacity, so later renders of similar size need no new allocation.
  html_.clear();
  std::string& out = html_;
  if (stopped) {
    out += "<!DOCTYPE html><html data-zw-frozen=\"fatal\"><head><style>";
    out += kBadge;
    out += "</style></head><body><div data-zw-badge=\"fatal\">";
    escape_text(frozen_text, out);
    out += "</div></body></html>";
    return out;
  }
  const Node& html = get(kHtmlSlot);
  // 1-3. The doctype and html's start tag with its id and frozen state.
  out += "<!DOCTYPE html><html";
  if (html.id != 0) write_id(html.id, out);
  if (frozen) {
    out += " data-zw-frozen=\"";
    // The first rule of kBadge matches "fatal" only, so a paused page keeps its full opacity.
    out += fatal ? "fatal" : "paused";
    out += '"';
  }
  // 4. html's attributes, by the attribute rule.
  for (const auto& [name, value] : html.attrs) {
    // Unlike in serialize_node, a style entry alone brings no style attribute here; declarations,
    // root_vars or a running animation do.
    if (name == "style" || zwidget_css::iequals(name, "data-zwid") ||
        zwidget_css::iequals(name, "data-vl-id") || zwidget_css::iequals(name, "style") ||
        !zwidget_css::is_attribute_name(name)) {
      continue;
    }
    out += ' ';
    out += name;
    out += "=\"";
    escape_attr(value, out);
    out += '"';
  }
  // 5-6. html's style attribute.
  if (!html.styles.empty() || !root_vars.empty() ||
      (html.id != 0 && context.animated.count(html.id) > 0)) {
    out += " style=\"";
    write_style(kHtmlSlot, context, out);
    out += '"';
  }
  out += '>';
  // 7. The children; a frozen document shows its badge.
  for (const uint32_t child : html.children) {
    // Head and body are written to scratch strings first, so that the search for the end tag
    // covers just that element. If one of them is not a child of html, its piece is not written.
    if (frozen && child == kHeadSlot) {
      head_scratch_.clear();
      serialize_node(child, 2, context, head_scratch_);
      std::string piece = "<style>";
      piece += kBadge;
      piece += "</style>";
      // Placed last in head, the badge rules follow the sheets there and win over them at equal
      // specificity and importance.
      insert_before_last(head_scratch_, "</head>", piece);
      out += head_scratch_;
    } else if (frozen && child == kBodySlot) {
      body_scratch_.clear();
      serialize_node(child, 2, context, body_scratch_);
      std::string piece = "<div data-zw-badge=\"";
      piece += fatal ? "fatal" : "paused";
      piece += "\">";
      // The piece goes into finished markup, so the text must be escaped here.
      escape_text(frozen_text, piece);
      piece += "</div>";
      insert_before_last(body_scratch_, "</body>", piece);
      out += body_scratch_;
    } else {
      serialize_node(child, 2, context, out);
    }
  }
  // 8. Close the document.
  out += "</html>";
  return out;
}

// The first call decides: a later one changes neither text nor severity, even if it is fatal. The
// fields are set before the host is told, so on_frozen already finds the document frozen.
void Document::freeze(std::string_view text, bool is_fatal, DocumentHost& host) {
  if (frozen) return;
  frozen = true;
  frozen_text = std::string(text);
  fatal = is_fatal;
  host.on_frozen();
}

}  // namespace zwidget_shadow
