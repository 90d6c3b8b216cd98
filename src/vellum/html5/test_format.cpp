/*
 * Prints parsed trees and token streams as text for a sink the caller supplies. Tree printing
 * walks the nodes recursively, writing one line or more per printed node; token printing pulls
 * tokens from a Tokenizer until the end-of-file token and builds a JSON array. Both write into a
 * Writer, which passes its buffer on when a piece is full and once more when it is destroyed, so
 * the sink has all the text by the time the writing function returns. The two dump functions run
 * the same writers with a sink that appends to a string.
 */
#include "vellum/html5/test_format.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace vellum::html5 {
namespace {

// Keys are lower case because the name looked up has been folded already. An SVG name that has no
// entry here prints in lower case.
constexpr std::pair<std::string_view, std::string_view> kSvgTagNames[] = {
    {"altglyph", "altGlyph"}, {"altglyphdef", "altGlyphDef"}, {"altglyphitem", "altGlyphItem"},
    {"animatecolor", "animateColor"}, {"animatemotion", "animateMotion"},
    {"animatetransform", "animateTransform"}, {"clippath", "clipPath"}, {"feblend", "feBlend"},
    {"fecolormatrix", "feColorMatrix"}, {"fecomponenttransfer", "feComponentTransfer"},
    {"fecomposite", "feComposite"}, {"feconvolvematrix", "feConvolveMatrix"},
    {"fediffuselighting", "feDiffuseLighting"}, {"fedisplacementmap", "feDisplacementMap"},
    {"fedistantlight", "feDistantLight"}, {"fedropshadow", "feDropShadow"},
    {"feflood", "feFlood"}, {"fefunca", "feFuncA"}, {"fefuncb", "feFuncB"},
    {"fefuncg", "feFuncG"}, {"fefuncr", "feFuncR"}, {"fegaussianblur", "feGaussianBlur"},
    {"feimage", "feImage"}, {"femerge", "feMerge"}, {"femergenode", "feMergeNode"},
    {"femorphology", "feMorphology"}, {"feoffset", "feOffset"},
    {"fepointlight", "fePointLight"}, {"fespecularlighting", "feSpecularLighting"},
    {"fespotlight", "feSpotLight"}, {"fetile", "feTile"}, {"feturbulence", "feTurbulence"},
    {"foreignobject", "foreignObject"}, {"glyphref", "glyphRef"},
    {"lineargradient", "linearGradient"}, {"radialgradient", "radialGradient"},
    {"textpath", "textPath"},
};

// A written tag name as the tokenizer folds it: ASCII lower case, NUL as U+FFFD.
std::string fold_name(std::string_view s) {
  std::string out;
  for (char c : s) {
    // Bytes from 0x80 on take the last branch unchanged, so UTF-8 sequences stay whole; 'Q' (81)
    // becomes 'q' (113).
    if (c >= 'A' && c <= 'Z') out.push_back(static_cast<char>(c + 32));
    else if (c == '\0') out += "\xEF\xBF\xBD";
    else out.push_back(c);
  }
  return out;
}

// Output gathered in a buffer and handed to the sink in pieces of about 64 KB, so printing a
// large tree or token list needs no memory in proportion to it.
class Writer {
 public:
  explicit Writer(const TextSink& sink) : sink_(sink) {}
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;
  // The last piece leaves here, which lets the writing functions return from any point without a
  // flush of their own.
  ~Writer() { flush(); }
  std::string& buf() { return buf_; }
  // Tested between whole lines or tokens, so a piece can exceed kPiece: a 200 KB text node goes
  // out in one piece.
  void maybe_flush() {
    if (buf_.size() >= kPiece) flush();
  }
  void flush() {
    // An empty buffer is not sent. The view given to the sink is good for that call alone, since
    // the buffer is cleared right after.
    if (!buf_.empty()) sink_(buf_);
    buf_.clear();
  }

 private:
  static constexpr size_t kPiece = 64 * 1024;
  // Held by reference: the sink must outlive the Writer.
  const TextSink& sink_;
  std::string buf_;
};

// A text with line breaks is written as it is, so its further lines carry neither the "| " prefix
// nor the indent.
void line(Writer& w, int indent, std::string_view text) {
  std::string& out = w.buf();
  out += "| ";
  out.append(static_cast<size_t>(indent), ' ');
  out += text;
  out += '\n';
  w.maybe_flush();
}

// Recursion goes as deep as the tree. Attribute lines sit two columns deeper than their element,
// and so do the children, except in a template.
void dump_node(const ParseOutput& o, std::string_view input, uint32_t n, int indent, Writer& out) {
  const Html5Node& x = o.nodes[n];
  switch (x.node_type) {
    case node_type::Element:
    case node_type::Template: {
      const ElementInfo& e = x.element();
      line(out, indent, "<" + element_display_name(o, input, n) + ">");
      std::vector<std::pair<std::string, std::string>> attrs;
      for (const Html5Attr& a : e.attributes) {
        std::string name;
        if (a.attr_namespace == kAttrXlink) name = "xlink ";
        else if (a.attr_namespace == kAttrXml) name = "xml ";
        else if (a.attr_namespace == kAttrXmlns) name = "xmlns ";
        name += a.name;
        attrs.emplace_back(std::move(name), a.value);
      }
      // Sorting comes after the prefixes are added, so "xlink href" sorts under x and the output
      // does not depend on the order in the source.
      std::sort(attrs.begin(), attrs.end());
      for (const auto& [name, value] : attrs) line(out, indent + 2, name + "=\"" + value + "\"");
      int child_indent = indent + 2;
      // Template children hang below a "content" line: for a template at indent 0, "content" is at
      // 2 and the children are at 4.
      if (x.node_type == node_type::Template) {
        line(out, indent + 2, "content");
        child_indent = indent + 4;
      }
      for (uint32_t c : e.children) dump_node(o, input, c, child_indent, out);
      return;
    }
    case node_type::Text:
    case node_type::Cdata:
    case node_type::Whitespace:
      line(out, indent, "\"" + x.text().text + "\"");
      return;
    case node_type::Comment:
      line(out, indent, "<!-- " + x.text().text + " -->");
      return;
    default: return;
  }
}

// The JSON escape of `s`, without quotes.
void json_escape(std::string& out, std::string_view s) {
  for (char ch : s) {
    // As a signed char, a byte from 0x80 on would be negative, pass the test for control
    // characters and index `hex` out of range.
    auto c = static_cast<uint8_t>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '\f': out += "\\f"; break;
      default:
        if (c < 0x20) {
          static const char* hex = "0123456789ABCDEF";
          out += "\\u00";
          out += hex[c >> 4];
          out += hex[c & 15];
        } else {
          out += ch;
        }
    }
  }
}

void json_string(std::string& out, std::string_view s) {
  out += '"';
  json_escape(out, s);
  out += '"';
}

}  // namespace

std::string element_display_name(const ParseOutput& o, std::string_view input, uint32_t n) {
  const ElementInfo& e = o.nodes[n].element();
  std::string name;
  // Tags outside the table have no name to look up by number, so theirs is read back from the
  // source text of the start tag.
  if (e.tag < kTagTableSize) name = std::string(tag_name(e.tag));
  else name = fold_name(source_tag_name(input, e.start_tag_text).bytes(input));
  if (e.tag_namespace == kNsSvg) {
    // The loop may run on after a match: each replacement holds a capital and so equals none of
    // the later keys.
    for (const auto& [lower, mixed] : kSvgTagNames)
      if (name == lower) name = std::string(mixed);
    return "svg " + name;
  }
  if (e.tag_namespace == kNsMathml) return "math " + name;
  return name;
}

void write_tree(const ParseOutput& o, std::string_view input, bool fragment,
                const TextSink& sink) {
  Writer out(sink);
  if (fragment) {
    // The root itself is not printed; its children start at indent 0. Without a root the output is
    // empty.
    if (o.root)
      for (uint32_t c : o.nodes[*o.root].element().children) dump_node(o, input, c, 0, out);
    return;
  }
  const DocumentInfo& d = o.nodes[0].document();
  // Either identifier being non-empty prints both, the absent one as "": a system identifier x
  // alone gives "" "x" after the name.
  auto print_doctype = [&] {
    std::string dt = "<!DOCTYPE " + d.name.value_or("");
    if (!d.public_id.value_or("").empty() || !d.system_id.value_or("").empty())
      dt += " \"" + d.public_id.value_or("") + "\" \"" + d.system_id.value_or("") + "\"";
    line(out, 0, dt + ">");
  };
  for (size_t i = 0; i < d.children.size(); ++i) {
    // The DOCTYPE is not among the children; its index names the child it goes before, so index 1
    // prints it after the first child.
    if (d.doctype_seen && i == d.doctype_child_index) print_doctype();
    dump_node(o, input, d.children[i], 0, out);
  }
  // Covers a DOCTYPE after the last child or in a document without children, which the loop does
  // not reach.
  if (d.doctype_seen && d.doctype_child_index >= d.children.size()) print_doctype();
}

std::string dump_tree(const ParseOutput& o, std::string_view input, bool fragment) {
  std::string out;
  write_tree(o, input, fragment, [&out](std::string_view piece) { out += piece; });
  return out;
}

bool write_tokens_json(std::string_view input, uint32_t initial_state, TagId last_start_tag,
                       const TextSink& sink) {
  // The token list never shows errors: keep none, so junk input costs no memory per error.
  Errors errors(0);
  Tokenizer tok;
  // A real Errors object is passed although it keeps nothing, because the tokenizer's character
  // reference states dereference the pointer.
  tok.init(input, 8, &errors, nullptr);
  tok.state = initial_state;
  tok.last_start_tag = last_start_tag;
  // The tokenizer opens a CDATA section only with this flag set, so input that starts inside one
  // can also open another later.
  if (initial_state == tok_state::CdataSection) tok.foreign_content = true;
  Writer w(sink);
  std::string& out = w.buf();
  out += '[';
  bool first = true;
  bool in_chars = false;  // inside the string of a "Character" token: runs are merged
  std::string utf8;
  auto sep = [&] {
    if (!first) out += ',';
    first = false;
  };
  // Has to run before another kind of token or the closing bracket is written, or that text would
  // land inside the open string.
  auto close_chars = [&] {
    if (!in_chars) return;
    out += "\"]";
    in_chars = false;
  };
  Html5Token t;
  // The bound ends the loop even if no end-of-file token comes: 10 bytes of input allow 56 passes.
  for (size_t guard = 0; guard < input.size() * 4 + 16; ++guard) {
    w.maybe_flush();
    tok.next_token(t);
    switch (t.kind) {
      case token_kind::Whitespace:
      case token_kind::Character:
      case token_kind::Cdata:
      case token_kind::Null:
        if (!in_chars) {
          sep();
          out += "[\"Character\",\"";
          in_chars = true;
        }
        utf8.clear();
        // One code point is printed per token, so this loop relies on text runs being off in the
        // tokenizer.
        append_codepoint(t.code_point, utf8);
        json_escape(out, utf8);
        continue;
      case token_kind::Eof: close_chars(); out += ']'; return !tok.truncated();
      default: break;
    }
    close_chars();
    sep();
    if (t.kind == token_kind::StartTag || t.kind == token_kind::EndTag) {
      std::string name = fold_name(source_tag_name(input, t.source_text).bytes(input));
      out += t.kind == token_kind::StartTag ? "[\"StartTag\"," : "[\"EndTag\",";
      json_string(out, name);
      if (t.kind == token_kind::StartTag) {
        out += ",{";
        bool f = true;
        // Attributes keep the token's order here, unlike the sorted lines of the tree format.
        for (const Html5Attr& a : t.start.attributes) {
          if (!f) out += ',';
          f = false;
          json_string(out, a.name);
          out += ':';
          json_string(out, a.value);
        }
        out += '}';
        if (t.start.self_closing) out += ",true";
      }
      out += ']';
    } else if (t.kind == token_kind::Comment) {
      out += "[\"Comment\",";
      json_string(out, t.comment);
      out += ']';
    } else if (t.kind == token_kind::Doctype) {
      const DoctypePayload& d = t.doctype;
      out += "[\"DOCTYPE\",";
      // A DOCTYPE name is never empty once read, so the empty name is the missing one.
      if (d.name && !d.name->empty()) json_string(out, *d.name);
      else out += "null";
      out += ',';
      // The flag decides and not the optional, which the tokenizer presets to an empty string:
      // absent gives null, written but empty gives "".
      if (d.has_public_identifier) json_string(out, d.public_id.value_or(""));
      else out += "null";
      out += ',';
      if (d.has_system_identifier) json_string(out, d.system_id.value_or(""));
      else out += "null";
      // The last field says whether the DOCTYPE is correct, the inverse of force_quirks.
      out += d.force_quirks ? ",false]" : ",true]";
    }
  }
  close_chars();
  out += ']';
  return !tok.truncated();
}

std::string dump_tokens_json(std::string_view input, uint32_t initial_state,
                             TagId last_start_tag) {
  std::string out;
  // The result is dropped here; a caller that must know about cut input calls write_tokens_json.
  write_tokens_json(input, initial_state, last_start_tag,
                    [&out](std::string_view piece) { out += piece; });
  return out;
}

}  // namespace vellum::html5
