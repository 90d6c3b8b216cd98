// Generated content: the children of ::before and ::after elements made from the `content`
// value of the blocks that style them (texts, spaces, quote marks, counters, attribute values
// and images), within the document's content budget.
//
// A generation is worked out first as a list of pieces and only then made into elements. When
// the pieces equal the element's current children (kinds and texts), the children are kept:
// restyles after every hover then make no records at all. Children that a generation replaces
// are retired and reused once the render tree that may still show them has been rebuilt.
#include "vellum/document/el_before_after.h"

#include <algorithm>
#include <cctype>

#include "vellum/css/css_parser.h"
#include "vellum/css/css_tokenizer.h"
#include "vellum/css/utf8_strings.h"
#include "vellum/style/property_ids.h"
#include "vellum/style/style.h"
#include "vellum/text/html.h"

namespace vellum {

namespace {

constexpr std::string_view kTrimSet = " \n\r\t\f";

bool is_content_space(char c) {
  return c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == ' ';
}

bool is_ascii_alnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::string lowcase(std::string_view s) { return html::lowcase(s); }

}  // namespace

std::string hex_escape_text(std::string_view chars) {
  // A "0x" prefix before a hexadecimal digit is skipped.
  if (chars.size() >= 3 && chars[0] == '0' && (chars[1] == 'x' || chars[1] == 'X') &&
      std::isxdigit(static_cast<unsigned char>(chars[2])))
    chars.remove_prefix(2);
  uint32_t code = 0;
  for (char c : chars) {
    uint32_t d;
    if (c >= '0' && c <= '9') d = static_cast<uint32_t>(c - '0');
    else if (c >= 'a' && c <= 'f') d = static_cast<uint32_t>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') d = static_cast<uint32_t>(c - 'A' + 10);
    else break;
    code = code * 16 + d;  // wraps as a 32-bit code point does
  }
  std::string out;
  utf8_strings::append_scalar_value(out, code);
  return std::string(cut_at_nul(out));
}

void GeneratedPlan::add_text(std::string_view text, bool escapes) {
  std::string word;
  std::string escape;  // the characters after a pending backslash
  bool pending = false;
  auto end_escape = [&] {
    if (!pending) return;
    word += hex_escape_text(escape);
    escape.clear();
    pending = false;
  };
  for (char c : text) {
    // 1. A backslash ends a pending escape and starts another.
    if (escapes && c == '\\') {
      end_escape();
      pending = true;
      continue;
    }
    // 2. An escape takes up to four letters or digits (letters past f included).
    if (escapes && pending && escape.size() <= 3 && is_ascii_alnum(c)) {
      escape.push_back(c);
      continue;
    }
    // 3. Any other byte ends it.
    end_escape();
    // 4. Words gather.
    if (!is_content_space(c)) {
      word.push_back(c);
      continue;
    }
    // 5. A space ends the word and is a piece of its own.
    if (!word.empty()) pieces.push_back({GeneratedPiece::Kind::Text, std::move(word)});
    word.clear();
    pieces.push_back({GeneratedPiece::Kind::Space, std::string(1, c)});
  }
  // 6. What is left.
  end_escape();
  if (!word.empty()) pieces.push_back({GeneratedPiece::Kind::Text, std::move(word)});
}

void GeneratedPlan::add_quote(Document& doc, Names& names, ElementId id, bool open) {
  // 1. The nearest ancestor's declared quotes.
  const ElementId parent = doc.el(id).parent;
  std::string quotes;
  bool found = false;
  for (ElementId at = parent; at != kNoElement && !found; at = doc.el(at).parent) {
    std::string q = html::trim(doc.raw_declaration(names, at, "quotes"), kTrimSet);
    if (q == "none") return;
    if (q.empty() || q == "unset" || q == "inherit") continue;
    quotes = std::move(q);
    found = true;
  }
  // 2. The quoted strings of the text.
  std::vector<std::string> strings;
  for (size_t i = 0; i < quotes.size();) {
    const char q = quotes[i];
    if (q != '"' && q != '\'') {
      ++i;
      continue;
    }
    const size_t close = quotes.find(q, i + 1);
    if (close == std::string::npos) break;
    strings.push_back(quotes.substr(i + 1, close - i - 1));
    i = close + 1;
  }
  // 3. Fewer than two strings: the default marks.
  if (strings.size() < 2)
    strings = {"\xE2\x80\x9C", "\xE2\x80\x9D", "\xE2\x80\x98", "\xE2\x80\x99"};
  // 4. The nesting depth: q elements above the parent.
  size_t depth = 0;
  if (parent != kNoElement) {
    const StringId q = names.id("q");
    for (ElementId at = doc.el(parent).parent; at != kNoElement; at = doc.el(at).parent)
      if (doc.el(at).is_tag() && doc.el(at).tag == q) ++depth;
  }
  // 5. The mark of that level, escapes decoded.
  const size_t pairs = strings.size() / 2;
  const size_t index = 2 * std::min(depth, pairs - 1) + (open ? 0 : 1);
  add_text(strings[index], true);
}

void GeneratedPlan::add_value(Document& doc, Names& names, ElementId id, const CssToken& v) {
  if (v.is(CssTokenType::String)) {
    add_text(v.str.view(), false);
    return;
  }
  if (v.is(CssTokenType::Ident)) {
    const std::string word = v.ident();
    if (word == "open-quote") add_quote(doc, names, id, true);
    else if (word == "close-quote") add_quote(doc, names, id, false);
    return;
  }
  if (std::optional<std::string> url = style::parse_url(v)) {
    std::string u = html::trim(*url, kTrimSet);
    if (!u.empty()) pieces.push_back({GeneratedPiece::Kind::Image, std::move(u)});
    return;
  }
  if (!v.is(CssTokenType::CvFunction)) return;
  const std::string name = lowcase(v.str.view());
  const std::string args = css_tokenizer::get_repr(v.value, 0, -1, false);
  if (name == "attr") {
    const std::string attr(cut_at_nul(lowcase(html::trim(args, kTrimSet))));
    const ElementId parent = doc.el(id).parent;
    if (parent == kNoElement) return;
    if (std::optional<std::string_view> value = doc.get_attr(parent, attr)) add_text(*value, false);
  } else if (name == "counter") {
    add_text(doc.get_counter_value(names, id, args), true);
  } else if (name == "counters") {
    const std::vector<std::string> parts = trim_all(html::split_string(args, ",", "", "\""));
    add_text(doc.get_counters_value(names, id, parts), true);
  }
}

void GeneratedPlan::interpret(Document& doc, Names& names, ElementId id, std::string_view text) {
  if (text == "none" || text == "normal" || text == "no-open-quote" || text == "no-close-quote")
    return;
  if (text == "open-quote" || text == "close-quote") {
    add_quote(doc, names, id, text == "open-quote");
    return;
  }
  const CssTokens values =
      css_parser::normalize(text, css_parser::kComponentize | css_parser::kRemoveWhitespace);
  for (const CssToken& v : values) {
    if (doc.content_limit_hit) break;
    add_value(doc, names, id, v);
  }
}

bool Document::append_generated(Env env, ElementId id, ElementId child, uint64_t charge) {
  if (!take_generated(env, charge)) return false;
  TagParts& parts = *el(id).parts;
  if (!std::holds_alternative<GeneratedData>(parts.kind_data)) parts.kind_data = GeneratedData{};
  GeneratedData& g = std::get<GeneratedData>(parts.kind_data);
  g.pieces += 1;
  g.bytes += charge;
  el(child).parent = id;
  parts.children.push_back(child);
  return true;
}

namespace {

// Whether the element's children are exactly the planned pieces.
bool same_children(const Document& doc, ElementId id, const GeneratedPlan& plan) {
  const std::vector<ElementId>& kids = doc.el(id).parts->children;
  if (kids.size() != plan.pieces.size()) return false;
  for (size_t i = 0; i < kids.size(); ++i) {
    const ElementData& k = doc.el(kids[i]);
    const GeneratedPiece& p = plan.pieces[i];
    switch (p.kind) {
      case GeneratedPiece::Kind::Text:
        if (k.kind != ElementKind::text || k.text != cut_at_nul(p.text)) return false;
        break;
      case GeneratedPiece::Kind::Space:
        if (k.kind != ElementKind::whitespace || k.text != p.text) return false;
        break;
      case GeneratedPiece::Kind::Image: {
        if (k.kind != ElementKind::image) return false;
        const auto* image = std::get_if<ImageData>(&k.parts->kind_data);
        if (image == nullptr || image->source != cut_at_nul(p.text)) return false;
        break;
      }
    }
  }
  return true;
}

}  // namespace

void Document::before_after_add_style(StyleCx& cx, ElementId id, const Style& block) {
  Env env = cx.env();
  TagParts* parts = el(id).parts;
  // 1. An empty block begins a styling pass.
  if (parts->style.empty()) {
    GeneratedData fresh;
    if (const auto* g = std::get_if<GeneratedData>(&parts->kind_data)) fresh = *g;
    fresh.applies = 0;
    parts->kind_data = fresh;
  }
  // 2. Applied as to any tag element.
  html_tag_add_style(cx, id, block);
  // 3. The block's own content text.
  const ParsedValue* content = block.find(props::content);
  if (content == nullptr || !content->is(ParsedValueKind::Text)) return;
  if (!std::holds_alternative<GeneratedData>(parts->kind_data)) parts->kind_data = GeneratedData{};
  GeneratedData& record = std::get<GeneratedData>(parts->kind_data);
  if (record.applies >= kMaxGenerations || content->text_value().empty()) return;
  // 4. A generation of this pass.
  record.applies += 1;
  // 5. The pieces.
  GeneratedPlan plan;
  if (!content_limit_hit) plan.interpret(*this, cx.names, id, content->text_value());
  if (plan.pieces.empty()) return;  // 7. Nothing generated: the children stay.
  if (same_children(*this, id, plan)) return;  // the same children: kept as they are
  const GeneratedData old = record;
  std::vector<ElementId> set_aside = std::move(parts->children);
  parts->children.clear();
  record.pieces = 0;
  record.bytes = 0;
  for (const GeneratedPiece& p : plan.pieces) {
    if (p.kind == GeneratedPiece::Kind::Image) {
      const ElementId img = new_generated_record(ElementKind::image);
      set_attr(cx.names, img, "src", p.text);
      set_attr(cx.names, img, "style", "display:inline-block");
      set_tag_name(cx.names, img, "img");
      if (!append_generated(env, id, img, p.text.size())) {
        free_generated_record(img);
        break;
      }
      parse_attributes(env, img);
      flush_declarations(cx);
      continue;
    }
    const ElementId leaf = new_generated_record(p.kind == GeneratedPiece::Kind::Space
                                                    ? ElementKind::whitespace
                                                    : ElementKind::text);
    el(leaf).text = cut_at_nul(p.text);
    if (!append_generated(env, id, leaf, p.text.size())) {
      free_generated_record(leaf);
      break;
    }
  }
  GeneratedData& now = std::get<GeneratedData>(el(id).parts->kind_data);
  if (!el(id).parts->children.empty()) {
    // 6. The new children replace the old ones, whose charge is returned.
    release_generated(old.pieces, old.bytes);
    for (ElementId k : set_aside) retire_generated(env, k);
  } else {
    // 7. Every piece was refused: the old children come back.
    el(id).parts->children = std::move(set_aside);
    now.pieces = old.pieces;
    now.bytes = old.bytes;
  }
}

void Document::retire_generated(Env env, ElementId id) {
  ElementData& e = el(id);
  // A retired record keeps no host object.
  if (e.line_breaker != 0) env.container.release_breaker(e.line_breaker);
  e.line_breaker = 0;
  e.parent = kNoElement;
  if (e.parts) {
    std::vector<ElementId> kids = std::move(e.parts->children);
    e.parts->children.clear();
    // Generated children are leaves and images: the recursion is at most two deep.
    for (ElementId k : kids)
      if (el(k).parent == id) retire_generated(env, k);
  }
  retired_generated.push_back(id);
}

}  // namespace vellum
