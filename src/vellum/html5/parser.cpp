/*
 * Holds the building blocks with which the parser turns tokens into a tree. Nodes live in one
 * arena, nodes_, and refer to each other by index, with index 0 for the document. An insertion
 * takes its data from token_, flushes the pending text, asks appropriate_place where to go, links
 * the node there and pushes it on the stack of open elements. That stack, the list of active
 * formatting elements, the open flags and the error links are shared by nearly all the methods and
 * must change together. Text has to be flushed before the stack or the tree changes, or it lands
 * in the wrong node.
 */
#include "vellum/html5/parser.h"

#include <algorithm>
#include <unordered_map>
#include <string>

#include "base/fatal.h"
#include "vellum/html5/parser_state.h"

namespace vellum::html5 {

// ----- Element sets -----

namespace {

// A tag counts together with its namespace, so the HTML title and the SVG title are different
// members.
struct Member {
  TagId tag;
  TagNamespace ns;
};

// The set has one byte per tag and one bit per namespace in it. Adding H(tag::title) and
// S(tag::title) sets two bits of the same byte, and a repeated member changes nothing, since the
// bits are combined with OR. The namespace number must be below 8 or the cast drops its bit.
constexpr ElementSet make_set(std::initializer_list<Member> members) {
  ElementSet s{};
  for (const Member& m : members) s.bits[m.tag] |= static_cast<uint8_t>(1u << m.ns);
  return s;
}

constexpr Member H(TagId t) { return {t, kNsHtml}; }
constexpr Member M(TagId t) { return {t, kNsMathml}; }
constexpr Member S(TagId t) { return {t, kNsSvg}; }

// A macro rather than a set, because its members are spliced into the braces of three different
// sets below.
#define DEFAULT_SCOPE                                                                        \
  H(tag::html), H(tag::template_), H(tag::object), H(tag::table), H(tag::caption), H(tag::td), \
      H(tag::th), H(tag::applet), H(tag::marquee), M(tag::mi), M(tag::mo), M(tag::mn),       \
      M(tag::ms), M(tag::mtext), M(tag::annotation_xml), S(tag::title), S(tag::foreignobject), \
      S(tag::desc)

#define IMPLIED_END                                                                        \
  H(tag::p), H(tag::li), H(tag::dt), H(tag::dd), H(tag::rt), H(tag::rp), H(tag::optgroup), \
      H(tag::option), H(tag::rb), H(tag::rtc)

}  // namespace

namespace sets {
const ElementSet default_scope = make_set({DEFAULT_SCOPE});
const ElementSet list_item_scope = make_set({DEFAULT_SCOPE, H(tag::ol), H(tag::ul)});
const ElementSet button_scope = make_set({DEFAULT_SCOPE, H(tag::button)});
// Cells, rows and captions are not boundaries here, so a search for a table or a cell looks
// through them and ends at the nearest table, template or html.
const ElementSet table_scope = make_set({H(tag::html), H(tag::template_), H(tag::table)});
// The reverse of the other scopes: these are the elements a search may pass, and everything else
// stops it. It therefore belongs with the inverted form of has_in_scope.
const ElementSet select_scope = make_set({H(tag::optgroup), H(tag::option)});
const ElementSet implied_end = make_set({IMPLIED_END});
// Adds the table parts to the ordinary list, so that generate_all_implied_end_tags_thoroughly can
// also pop open rows, cells and row groups.
const ElementSet thorough_implied_end =
    make_set({IMPLIED_END, H(tag::caption), H(tag::colgroup), H(tag::tbody), H(tag::thead),
              H(tag::tfoot), H(tag::tr), H(tag::td), H(tag::th)});
// Two algorithms here depend on this set: close_list_item ends its search at most of these
// elements, and adoption_agency picks its furthest block from them. Adding a tag changes how
// misnested markup is rearranged.
const ElementSet special = make_set({
    H(tag::html), H(tag::head), H(tag::title), H(tag::base), H(tag::link), H(tag::meta),
    H(tag::style), H(tag::script), H(tag::noscript), H(tag::template_), H(tag::body),
    H(tag::article), H(tag::section), H(tag::nav), H(tag::aside), H(tag::h1), H(tag::h2),
    H(tag::h3), H(tag::h4), H(tag::h5), H(tag::h6), H(tag::hgroup), H(tag::header),
    H(tag::footer), H(tag::address), H(tag::p), H(tag::hr), H(tag::pre), H(tag::blockquote),
    H(tag::ol), H(tag::ul), H(tag::li), H(tag::dl), H(tag::dt), H(tag::dd), H(tag::figure),
    H(tag::figcaption), H(tag::div), H(tag::br), H(tag::wbr), H(tag::img), H(tag::iframe),
    H(tag::embed), H(tag::object), H(tag::param), H(tag::area), H(tag::table), H(tag::caption),
    H(tag::colgroup), H(tag::col), H(tag::tbody), H(tag::thead), H(tag::tfoot), H(tag::tr),
    H(tag::td), H(tag::th), H(tag::form), H(tag::fieldset), H(tag::input), H(tag::button),
    H(tag::select), H(tag::textarea), H(tag::details), H(tag::summary), H(tag::menu),
    H(tag::applet), H(tag::bgsound), H(tag::dir), H(tag::frame), H(tag::frameset),
    H(tag::noframes), H(tag::listing), H(tag::xmp), H(tag::noembed), H(tag::plaintext),
    H(tag::basefont), H(tag::center), H(tag::marquee), M(tag::mi), M(tag::mo), M(tag::mn),
    M(tag::ms), M(tag::mtext), M(tag::annotation_xml), S(tag::foreignobject), S(tag::desc),
});
// Content may not sit directly in these elements while foster parenting is on; appropriate_place
// sends it elsewhere when one of them is the target.
const ElementSet foster_targets =
    make_set({H(tag::table), H(tag::tbody), H(tag::thead), H(tag::tfoot), H(tag::tr)});
const ElementSet mathml_text_integration =
    make_set({M(tag::mi), M(tag::mo), M(tag::mn), M(tag::ms), M(tag::mtext)});
const ElementSet breakout = make_set({
    H(tag::b), H(tag::big), H(tag::blockquote), H(tag::body), H(tag::br), H(tag::center),
    H(tag::code), H(tag::dd), H(tag::div), H(tag::dl), H(tag::dt), H(tag::em), H(tag::embed),
    H(tag::h1), H(tag::h2), H(tag::h3), H(tag::h4), H(tag::h5), H(tag::h6), H(tag::head),
    H(tag::hr), H(tag::i), H(tag::img), H(tag::li), H(tag::listing), H(tag::menu), H(tag::meta),
    H(tag::nobr), H(tag::ol), H(tag::p), H(tag::pre), H(tag::ruby), H(tag::s), H(tag::small),
    H(tag::span), H(tag::strong), H(tag::strike), H(tag::sub), H(tag::sup), H(tag::table),
    H(tag::tt), H(tag::u), H(tag::ul), H(tag::var),
});
}  // namespace sets

// ----- Node accessors -----

namespace {
// The text in what follows the word "node" directly, so it has to begin with a space. Being marked
// noreturn lets the accessors go on to std::get without another branch.
[[noreturn]] void wrong_kind(NodeType t, const char* what) {
  std::string m = "html5: a " + std::string(node_type_name(t)) + " node" + what;
  zw::fatal(m.c_str());
}
}  // namespace

// The kind is checked before std::get, so a wrong call stops with a message naming the node's kind
// instead of throwing std::bad_variant_access.
const ElementInfo& Html5Node::element() const {
  if (!is_element()) wrong_kind(node_type, " read as an element");
  return std::get<ElementInfo>(data);
}
ElementInfo& Html5Node::element_mut() {
  if (!is_element()) wrong_kind(node_type, " read as an element");
  return std::get<ElementInfo>(data);
}
const TextInfo& Html5Node::text() const {
  // A range test, which relies on the kinds that hold a TextInfo being numbered without a gap from
  // Text to Whitespace. A new text kind has to be placed between those two.
  if (node_type < node_type::Text || node_type > node_type::Whitespace)
    wrong_kind(node_type, " read as text");
  return std::get<TextInfo>(data);
}
const DocumentInfo& Html5Node::document() const {
  const DocumentInfo* d = nullptr;
  if (node_type == node_type::Document) d = std::get<DocumentBox>(data).get();
  // Catches both a node of another kind and a document node whose box is empty.
  if (d == nullptr) wrong_kind(node_type, " read as the document");
  return *d;
}
DocumentInfo& Html5Node::document_mut() {
  DocumentInfo* d = nullptr;
  if (node_type == node_type::Document) d = std::get<DocumentBox>(data).get();
  if (d == nullptr) wrong_kind(node_type, " read as the document");
  return *d;
}

// Follows the chain from the innermost element outwards and then reverses it, so the root comes
// first: links p, body, html give html, body, p. UINT32_MAX ends the chain and also stands for an
// empty stack, and a link outside the table ends the walk too.
std::vector<TagId> ParseOutput::open_tags(const ParserDetail& d) const {
  std::vector<TagId> out;
  for (uint32_t l = d.open_chain; l != UINT32_MAX && l < open_element_links.size();
       l = open_element_links[l].below)
    out.push_back(open_element_links[l].tag);
  std::reverse(out.begin(), out.end());
  return out;
}

// Folds ASCII letters only and ignores the locale; bytes of multi-byte UTF-8 characters pass
// through unchanged.
std::string fold_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

// Gives the target those attributes of the current token that it does not have yet; a value
// already present wins. The folded names are kept per target, so a long run of repeated tags does
// not rescan the whole list each time.
void Parser::merge_attributes_into(uint32_t target) {
  Html5Attrs& into = el(target).attributes;
  auto& index = merge_index_[target];
  // A size that differs means the index is new or was dropped, so it is rebuilt from the list.
  if (index.size() != into.size()) {
    index.clear();
    for (const Html5Attr& a : into) index.insert(fold_lower(c_str(a.name)));
  }
  for (Html5Attr& a : token_.start.attributes) {
    std::string key = fold_lower(c_str(a.name));
    // The insertion fails for a name the target has, and also for one that came earlier in the
    // same token, so the first occurrence is kept.
    if (index.insert(key).second) into.push_back(std::move(a));
  }
  // Keep the index in step with the list (names that fold together count once).
  if (index.size() != into.size()) index.clear();
  token_.start.attributes.clear();
}

// ----- Arena and tree -----

std::vector<uint32_t>& Parser::children(uint32_t n) {
  // Documents keep their children in the boxed DocumentInfo, elements in their ElementInfo. Asking
  // a text or comment node is fatal.
  Html5Node& x = nodes_[n];
  if (x.node_type == node_type::Document) return x.document_mut().children;
  if (x.is_element()) return std::get<ElementInfo>(x.data).children;
  zw::fatal("html5: children asked of a node that cannot have any");
}

// The first child of a node gets room for kFirstChildren: the allocator's smallest block holds
// as many, and most parents have a few children, each of which would otherwise move the list.
constexpr size_t kFirstChildren = 6;

// The node must not be in another list, as nothing is unlinked here. Its index is taken before the
// push, when the size equals the slot it will get.
void Parser::append_node(uint32_t parent, uint32_t n) {
  auto& c = children(parent);
  if (c.capacity() == 0) c.reserve(kFirstChildren);
  nodes_[n].parent = parent;
  nodes_[n].index_in_parent = c.size();
  c.push_back(n);
}

// With kNoIndex, or an index at or past the end, the node goes last. Otherwise the later siblings
// shift and are renumbered: putting n at 1 in [a, b, c] gives [a, n, b, c] with n = 1, b = 2 and c
// = 3.
void Parser::insert_node(uint32_t n, uint32_t parent, uint64_t index) {
  auto& c = children(parent);
  if (index == kNoIndex || index >= c.size()) {
    append_node(parent, n);
    return;
  }
  c.insert(c.begin() + static_cast<std::ptrdiff_t>(index), n);
  nodes_[n].parent = parent;
  for (size_t i = index; i < c.size(); ++i) nodes_[c[i]].index_in_parent = i;
}

void Parser::remove_from_parent(uint32_t n) {
  uint32_t parent = nodes_[n].parent;
  if (parent == kNoNode) return;
  auto& c = children(parent);
  uint64_t idx = nodes_[n].index_in_parent;
  // The stored index is tried first and trusted only if the slot really holds n; if not, the list
  // is searched.
  if (idx >= c.size() || c[idx] != n) {
    auto it = std::find(c.begin(), c.end(), n);
    ZW_ASSERT(it != c.end(), "a node in its parent's children");
    idx = static_cast<uint64_t>(it - c.begin());
  }
  c.erase(c.begin() + static_cast<std::ptrdiff_t>(idx));
  for (size_t i = idx; i < c.size(); ++i) nodes_[c[i]].index_in_parent = i;
  nodes_[n].parent = kNoNode;
  nodes_[n].index_in_parent = kNoIndex;
}

// ----- Making nodes -----

uint32_t Parser::create_element_from_token(TagNamespace ns) {
  // Built in its place in the arena: a node moved in would be moved twice and dropped once.
  Html5Node& x = nodes_.emplace_back();
  // Only an HTML template becomes a Template node; the same tag in SVG or MathML stays an ordinary
  // element.
  bool tmpl = token_.start.tag == tag::template_ && ns == kNsHtml;
  x.node_type = tmpl ? node_type::Template : node_type::Element;
  ElementInfo& e = x.data.emplace<ElementInfo>();
  e.tag = token_.start.tag;
  e.tag_namespace = ns;
  // The token loses its attributes here, so later code must read them from the node, and a second
  // element made from the same token would have none.
  e.attributes = std::move(token_.start.attributes);
  token_.start.attributes.clear();
  e.start_tag_text = token_.source_text;
  e.start_position = token_.position;
  return static_cast<uint32_t>(nodes_.size() - 1);
}

uint32_t Parser::insert_element_from_token() {
  uint32_t n = create_element_from_token(kNsHtml);
  // Flushing comes before the place is computed. Under foster parenting the text is inserted in
  // front of the table, which shifts the table's index, so a place taken earlier would put the
  // element before the text.
  flush_pending_text();
  insert_at(appropriate_place(), n);
  push(n);
  return n;
}

// Makes an element that has no start tag in the input. It is flagged ByParser along with the
// caller's reason, gets no start tag text, and takes its position from the current token if one
// has been read.
uint32_t Parser::insert_element_of_tag(TagId t, ParseFlags reason) {
  Html5Node& x = nodes_.emplace_back();
  x.node_type = node_type::Element;
  x.flags = reason | parse_flags::ByParser;
  ElementInfo& e = x.data.emplace<ElementInfo>();
  e.tag = t;
  e.tag_namespace = kNsHtml;
  if (token_seen_) e.start_position = token_.position;
  uint32_t n = static_cast<uint32_t>(nodes_.size() - 1);
  flush_pending_text();
  insert_at(appropriate_place(), n);
  push(n);
  return n;
}

uint32_t Parser::insert_foreign_element(TagNamespace ns) {
  uint32_t n = create_element_from_token(ns);
  flush_pending_text();
  insert_at(appropriate_place(), n);
  push(n);
  // Indexed by the namespace number, so the order must match: HTML 0, SVG 1, MathML 2.
  static constexpr std::string_view kNsUri[] = {"http://www.w3.org/1999/xhtml",
                                                "http://www.w3.org/2000/svg",
                                                "http://www.w3.org/1998/Math/MathML"};
  const Html5Attrs& attrs = el(n).attributes;
  const Html5Attr* x = html5_get_attribute(attrs, "xmlns");
  // A wrong namespace declaration is only reported; the element stays in the namespace the caller
  // chose. As it has been pushed by now, the error's list of open elements includes it.
  if (x != nullptr && x->value != kNsUri[ns]) parse_error();
  const Html5Attr* xl = html5_get_attribute(attrs, "xmlns:xlink");
  if (xl != nullptr && xl->value != "http://www.w3.org/1999/xlink") parse_error();
  return n;
}

// The tokenizer has to switch before it reads the next token, or the element's content would be
// split into tags. There is one slot for the mode to return to, so calling this while already in
// Text mode would lose the outer mode.
void Parser::insert_raw_text_element(uint32_t tokenizer_state) {
  insert_element_from_token();
  tokenizer_.state = tokenizer_state;
  saved_mode_ = mode_;
  mode_ = mode::Text;
}

// The copy has tags, attributes and positions but no parent and no children; the caller links it.
// It joins the arena last, after everything has been read through src.
uint32_t Parser::clone_element(uint32_t n, ParseFlags reason) {
  Html5Node x;
  x.node_type = nodes_[n].node_type;
  // Other flags are inherited, so a clone of a reconstructed element still says Reconstructed.
  // ImplicitEnd is dropped because the clone has not been closed yet.
  x.flags = (nodes_[n].flags & ~(parse_flags::ByParser | parse_flags::ImplicitEnd)) |
            parse_flags::ByParser | reason;
  const ElementInfo& src = std::get<ElementInfo>(nodes_[n].data);
  ElementInfo e;
  e.start_tag_text = src.start_tag_text;
  e.end_tag_text = src.end_tag_text;
  e.attributes = src.attributes;
  e.tag = src.tag;
  e.tag_namespace = src.tag_namespace;
  e.start_position = src.start_position;
  e.end_position = src.end_position;
  // A running total over all clones: a source with a 40-byte start tag adds 168, one without start
  // tag text adds 128.
  clone_cost_ += 128 + (src.start_tag_text.present ? src.start_tag_text.length : 0);
  x.data = std::move(e);
  nodes_.push_back(std::move(x));
  return static_cast<uint32_t>(nodes_.size() - 1);
}

// The caller names the parent, so foster parenting does not apply to comments. Flushing first
// keeps earlier text in front of the comment.
void Parser::append_comment(uint32_t parent) {
  flush_pending_text();
  Html5Node& x = nodes_.emplace_back();
  x.node_type = node_type::Comment;
  TextInfo& t = x.data.emplace<TextInfo>();
  t.text = std::move(token_.comment);
  token_.comment.clear();
  t.source_text = token_.source_text;
  t.start_position = token_.position;
  append_node(parent, static_cast<uint32_t>(nodes_.size() - 1));
}

// The position is that of the token that caused the close, even when that token is not an end tag;
// in that case the end tag text is left empty.
void Parser::record_end_of_element(uint32_t n) {
  ElementInfo& e = el(n);
  e.end_position = token_.position;
  e.end_tag_text = token_.kind == token_kind::EndTag ? token_.source_text : Html5StringPiece{};
}

// ----- Pending text -----

void Parser::insert_text_token(int32_t cp) {
  // The first piece of a run fixes where the text node starts; later pieces only add characters.
  if (pending_text_.empty()) {
    pending_text_has_start_ = token_.source_text.present != 0;
    pending_text_start_ = token_.source_text.offset;
    pending_text_position_ = token_.position;
  }
  if (token_.run_length > 1) pending_text_.append(token_.chars);
  else append_codepoint(cp, pending_text_);
  // After a flush the type is Whitespace, and a whitespace token leaves it as it is. One ordinary
  // character is therefore enough to make the whole run a Text node, whatever whitespace surrounds
  // it.
  if (token_.kind == token_kind::Character) pending_text_type_ = node_type::Text;
  else if (token_.kind == token_kind::Cdata) pending_text_type_ = node_type::Cdata;
}

void Parser::flush_pending_text() {
  if (pending_text_.empty()) return;
  Place p = appropriate_place();
  // Parent 0 is the document, which takes no text, so the run is discarded.
  if (p.parent != 0) {
    Html5Node& x = nodes_.emplace_back();
    x.node_type = pending_text_type_;
    TextInfo& t = x.data.emplace<TextInfo>();
    uint64_t from = pending_text_has_start_ ? pending_text_start_ : 0;
    // The source piece ends where the current token begins, or at the end of the input if that
    // token has no source. A run starting at 10 before a token at 25 covers 15 bytes, which can
    // differ from the length of the decoded text.
    uint64_t to = token_.source_text.present ? token_.source_text.offset : input_.size();
    t.source_text = Html5StringPiece::of(from, to > from ? to - from : 0);
    // An exact copy: the node keeps no spare capacity, and the pending buffer keeps its own
    // for the next run.
    t.text.assign(pending_text_);
    t.start_position = pending_text_position_;
    insert_at(p, static_cast<uint32_t>(nodes_.size() - 1));
  }
  pending_text_.clear();
  pending_text_type_ = node_type::Whitespace;
}

// ----- Stack -----

uint32_t Parser::adjusted_current_node() const {
  // In fragment parsing, with just the root open, the context element stands in for it.
  if (context_element_ != kNoNode && open_.size() == 1) return context_element_;
  return current_node();
}

void Parser::push(uint32_t n) {
  open_.push_back(n);
  mark_open(n, true);
}

uint32_t Parser::pop() {
  // Must come first, while the element about to be closed is still the one that receives the text.
  flush_pending_text();
  if (open_.empty()) return kNoNode;
  uint32_t n = open_.back();
  open_.pop_back();
  mark_open(n, false);
  invalidate_links_from(open_.size());
  bool html = ns_of(n) == kNsHtml;
  // Once the end tag of body or html has been seen, popping the element later leaves its flags and
  // end fields alone.
  if ((html && tag_of(n) == tag::body && body_end_seen_) ||
      (html && tag_of(n) == tag::html && html_end_seen_))
    return n;
  // When </div> closes an open p and then the div, the p is marked as implicitly ended and the div
  // is not.
  if (!(token_.kind == token_kind::EndTag && token_.start.tag == tag_of(n) && html))
    nodes_[n].flags |= parse_flags::ImplicitEnd;
  record_end_of_element(n);
  return n;
}

// Removes the matching element as well. With no match the whole stack is emptied, so callers
// should first make sure the element is open.
void Parser::pop_until(TagNamespace ns, TagId t) {
  while (!open_.empty()) {
    uint32_t n = pop();
    if (tag_of(n) == t && ns_of(n) == ns) return;
  }
}

void Parser::pop_until_one_of_html(std::initializer_list<TagId> tags) {
  while (!open_.empty()) {
    uint32_t n = pop();
    if (ns_of(n) != kNsHtml) continue;
    for (TagId t : tags)
      if (tag_of(n) == t) return;
  }
}

void Parser::remove_from_stack(uint32_t n) {
  int64_t i = stack_index(n);
  if (i < 0) return;
  // Only taking away the current node changes where pending text would go, so only then is it
  // flushed. Unlike pop, this records no end for the element.
  if (static_cast<size_t>(i) + 1 == open_.size()) flush_pending_text();
  size_t idx = static_cast<size_t>(i);
  open_.erase(open_.begin() + static_cast<std::ptrdiff_t>(idx));
  mark_open(n, false);
  invalidate_links_from(idx);
}

// Walks from the current node outwards. An element is compared with the targets before the
// boundary is tested, so a table is found in table scope although table is itself a boundary.
bool Parser::has_in_scope(std::initializer_list<TagId> targets, const ElementSet& boundary,
                          bool inverted) const {
  for (size_t i = open_.size(); i-- > 0;) {
    uint32_t n = open_[i];
    if (ns_of(n) == kNsHtml) {
      for (TagId t : targets)
        if (tag_of(n) == t) return true;
    }
    bool member = in_set(n, boundary);
    if (inverted ? !member : member) return false;
  }
  return false;
}

// The flags can be shorter than the arena; a node past their end has never been opened. This
// avoids a stack search for each entry in reconstruct_afe.
bool Parser::on_stack(uint32_t n) const { return n < open_flags_.size() && open_flags_[n] != 0; }

void Parser::mark_open(uint32_t n, bool open) {
  if (n >= open_flags_.size()) open_flags_.resize(nodes_.size() > n ? nodes_.size() : n + 1, 0);
  open_flags_[n] = open ? 1 : 0;
}

int64_t Parser::stack_index(uint32_t n) const {
  for (size_t i = open_.size(); i-- > 0;)
    if (open_[i] == n) return static_cast<int64_t>(i);
  return -1;
}

bool Parser::template_on_stack() const {
  for (uint32_t n : open_)
    if (is_html(n, tag::template_)) return true;
  return false;
}

// With an exception given, popping stops at that tag: closing an li that holds an open p pops the
// p and leaves the li for the caller.
void Parser::generate_implied_end_tags(TagId except) {
  while (current_in(sets::implied_end) &&
         !(except != tag::none && current_is(except)))
    pop();
}

void Parser::generate_all_implied_end_tags_thoroughly() {
  while (current_in(sets::thorough_implied_end)) pop();
}

// Returns false if something other than the target was still open after the implied ends, as with
// <p><b></p>, where the b is current. The target is popped either way, along with all that is
// inside it.
bool Parser::close_element(TagNamespace ns, TagId t) {
  generate_implied_end_tags(t);
  bool ok = true;
  uint32_t cur = current_node();
  if (cur == kNoNode || tag_of(cur) != t || ns_of(cur) != ns) {
    parse_error();
    ok = false;
  }
  pop_until(ns, t);
  return ok;
}

void Parser::close_p_if_in_button_scope() {
  if (has_in_scope({tag::p}, sets::button_scope)) close_element(kNsHtml, tag::p);
}

// For a new li, an open li is closed, and for dd or dt, either of those two. In <li><div><li> the
// search passes the div and closes the first li; in <li><ul><li> it stops at the ul, so the inner
// list nests.
void Parser::close_list_item() {
  frameset_ok_ = false;
  TagId t = tok_tag();
  for (size_t i = open_.size(); i-- > 0;) {
    uint32_t n = open_[i];
    if (t == tag::li ? is_html(n, tag::li) : (is_html(n, tag::dd) || is_html(n, tag::dt))) {
      close_element(kNsHtml, tag_of(n));
      return;
    }
    if (in_set(n, sets::special) && !is_html(n, tag::address) && !is_html(n, tag::div) &&
        !is_html(n, tag::p))
      return;
  }
}

// Leaves the matching element itself open and reports no error. A foreign element with the same
// tag does not count as a match.
void Parser::clear_stack_back_to(std::initializer_list<TagId> context) {
  for (;;) {
    uint32_t cur = current_node();
    if (cur == kNoNode) return;
    if (ns_of(cur) == kNsHtml)
      for (TagId t : context)
        if (tag_of(cur) == t) return;
    pop();
  }
}

void Parser::close_the_cell() {
  // Assumes that a td or th is open; th is taken without a test when no td is in table scope.
  TagId t = has_in_scope({tag::td}, sets::table_scope) ? tag::td : tag::th;
  generate_implied_end_tags();
  if (!current_is(t)) parse_error();
  pop_until(kNsHtml, t);
  // Formatting elements opened inside the cell are forgotten, so they are not reconstructed in the
  // next one.
  clear_afe_to_last_marker();
  mode_ = mode::InRow;
}

bool Parser::close_the_table() {
  if (!has_in_scope({tag::table}, sets::table_scope)) return false;
  pop_until(kNsHtml, tag::table);
  reset_insertion_mode();
  return true;
}

void Parser::close_the_select() {
  pop_until(kNsHtml, tag::select);
  reset_insertion_mode();
}

// Compares the node itself rather than its tag, so another open element with the same tag does not
// count.
bool Parser::node_in_default_scope(uint32_t target) const {
  if (target == kNoNode || open_.empty()) return false;
  for (size_t i = open_.size(); i-- > 0;) {
    uint32_t n = open_[i];
    if (n == target) return true;
    if (in_set(n, sets::default_scope)) return false;
  }
  return false;
}

// ----- Appropriate place for inserting -----

Parser::Place Parser::appropriate_place(uint32_t override_target) const {
  uint32_t target = override_target != kNoNode ? override_target
                    : (root_ != kNoNode && !open_.empty()) ? current_node()
                                                           : 0;
  // The usual case is the end of the target's children. For the rest, take html, body, table, tr
  // with foster parenting on: text arriving in the tr goes into body, directly in front of the
  // table.
  if (!foster_parenting_ || !in_set(target, sets::foster_targets)) return {target, kNoIndex};
  int64_t last_template = -1, last_table = -1;
  for (size_t i = open_.size(); i-- > 0;) {
    if (last_template < 0 && is_html(open_[i], tag::template_)) last_template = static_cast<int64_t>(i);
    if (last_table < 0 && is_html(open_[i], tag::table)) last_table = static_cast<int64_t>(i);
  }
  // A template opened inside the innermost table, or without any table, receives the content
  // itself.
  if (last_template >= 0 && (last_table < 0 || last_template > last_table))
    return {open_[static_cast<size_t>(last_template)], kNoIndex};
  if (last_table < 0) return {open_.front(), kNoIndex};
  uint32_t table = open_[static_cast<size_t>(last_table)];
  if (nodes_[table].parent != kNoNode) return {nodes_[table].parent, nodes_[table].index_in_parent};
  // The table has been detached from the tree, so the element below it on the stack, its opener's
  // side, takes the content.
  return {open_[static_cast<size_t>(last_table) - 1], kNoIndex};
}

void Parser::insert_at(const Place& p, uint32_t n) { insert_node(n, p.parent, p.index); }

// ----- Reset the insertion mode appropriately -----

void Parser::reset_insertion_mode() {
  // Looks from the innermost element outwards for the first one that decides the mode. At the
  // bottom of the stack the fragment's context element, if there is one, replaces the root.
  for (size_t i = open_.size(); i-- > 0;) {
    bool last = i == 0;
    uint32_t n = open_[i];
    if (last && context_element_ != kNoNode) n = context_element_;
    if (ns_of(n) != kNsHtml) {
      if (last) {
        mode_ = mode::InBody;
        return;
      }
      continue;
    }
    switch (tag_of(n)) {
      case tag::select:
        if (!last) {
          // Checks the ancestors from i - 1 down to 1 and leaves out the root at 0. A template met
          // before a table hides that table.
          for (size_t j = i; j-- > 1;) {
            uint32_t a = open_[j];
            if (is_html(a, tag::template_)) break;
            if (is_html(a, tag::table)) {
              mode_ = mode::InSelectInTable;
              return;
            }
          }
        }
        mode_ = mode::InSelect;
        return;
      case tag::td:
      case tag::th:
        // A cell that is merely the fragment's context is not on the stack and cannot be closed,
        // so the mode falls through to InBody.
        if (!last) {
          mode_ = mode::InCell;
          return;
        }
        break;
      case tag::tr: mode_ = mode::InRow; return;
      case tag::tbody:
      case tag::thead:
      case tag::tfoot: mode_ = mode::InTableBody; return;
      case tag::caption: mode_ = mode::InCaption; return;
      case tag::colgroup: mode_ = mode::InColumnGroup; return;
      case tag::table: mode_ = mode::InTable; return;
      case tag::template_:
        if (!template_modes_.empty()) mode_ = template_modes_.back();
        return;
      case tag::head:
        if (!last) {
          mode_ = mode::InHead;
          return;
        }
        break;
      case tag::body: mode_ = mode::InBody; return;
      case tag::frameset: mode_ = mode::InFrameset; return;
      case tag::html: mode_ = head_element_ == kNoNode ? mode::BeforeHead : mode::AfterHead; return;
      default: break;
    }
    if (last) {
      mode_ = mode::InBody;
      return;
    }
  }
}

// ----- Errors -----

void Parser::parse_error() {
  // Set even when the error list takes no more records, so code that only asks whether a rule
  // failed still gets the right answer.
  rule_error_ = true;
  if (!errors_.accepts()) return;
  ParserDetail d;
  d.token_kind = token_.kind;
  d.tag = (token_.kind == token_kind::StartTag || token_.kind == token_kind::EndTag)
              ? token_.start.tag : tag::unknown;
  d.insertion_mode = mode_;
  d.open_chain = top_open_link();
  d.open_count = static_cast<uint32_t>(open_.size());
  errors_.add(HtmlError{token_.source_text.present, token_.source_text.offset, d,
                        html_error::TreeConstruction, token_.position});
}

// The chain links of the stack are built only when an error needs them, and only for the
// entries that changed since the last error, so a record costs O(1) amortised at any depth.
uint32_t Parser::top_open_link() {
  if (open_.empty()) return UINT32_MAX;
  open_links_.resize(open_.size());
  // Links are only ever added, so older error records keep their own chains. With html, body, p
  // linked as 0, 1, 2, replacing p by div adds link 3 pointing to 1, while the older record still
  // reads 2, 1, 0. This requires every change below the top to call invalidate_links_from.
  for (size_t k = links_valid_; k < open_.size(); ++k) {
    uint32_t below = k == 0 ? UINT32_MAX : open_links_[k - 1];
    links_.push_back(OpenElementLink{tag_of(open_[k]), below});
    open_links_[k] = static_cast<uint32_t>(links_.size() - 1);
  }
  links_valid_ = open_.size();
  return open_links_.back();
}

// ----- Active formatting elements -----

int64_t Parser::afe_index(uint32_t n) const {
  for (size_t i = afe_.size(); i-- > 0;)
    if (afe_[i] == n) return static_cast<int64_t>(i);
  return -1;
}

void Parser::push_active_formatting(uint32_t n) {
  // Noah's Ark clause.
  const ElementInfo& ne = std::get<ElementInfo>(nodes_[n].data);
  // Long attribute lists are looked up through a map, so a comparison stays linear.
  std::unordered_map<std::string, std::string_view> by_name;
  if (ne.attributes.size() > 8) {
    for (const Html5Attr& a : ne.attributes) by_name.emplace(fold_lower(c_str(a.name)), c_str(a.value));
  }
  int matches = 0;
  size_t earliest = 0;
  for (size_t i = afe_.size(); i-- > 0;) {
    uint32_t e = afe_[i];
    if (e == kMarker) break;
    const ElementInfo& ee = std::get<ElementInfo>(nodes_[e].data);
    if (ee.tag != ne.tag || ee.tag_namespace != ne.tag_namespace) continue;
    // With equal counts and no repeated names, checking one list against the other is enough.
    if (ee.attributes.size() != ne.attributes.size()) continue;
    bool same = true;
    for (const Html5Attr& a : ee.attributes) {
      if (!by_name.empty()) {
        auto it = by_name.find(fold_lower(c_str(a.name)));
        if (it == by_name.end() || it->second != c_str(a.value)) {
          same = false;
          break;
        }
        continue;
      }
      const Html5Attr* b = html5_get_attribute(ne.attributes, a.name);
      if (b == nullptr || c_str(b->value) != c_str(a.value)) {
        same = false;
        break;
      }
    }
    if (!same) continue;
    ++matches;
    // The walk goes backwards, so the last match seen is the oldest one.
    earliest = i;
  }
  // At most three equal entries stay after the last marker: a fourth identical <b> pushes out the
  // first.
  if (matches >= 3) afe_.erase(afe_.begin() + static_cast<std::ptrdiff_t>(earliest));
  afe_.push_back(n);
}

// Removes the marker too; without a marker the list ends up empty.
void Parser::clear_afe_to_last_marker() {
  while (!afe_.empty()) {
    uint32_t e = afe_.back();
    afe_.pop_back();
    if (e == kMarker) return;
  }
}

void Parser::reconstruct_afe() {
  if (afe_.empty()) return;
  uint32_t last = afe_.back();
  // Entries are opened and closed in order, so if the last one is open or is a marker there is
  // nothing to rebuild.
  if (last == kMarker || on_stack(last)) return;
  size_t i = afe_.size() - 1;
  while (i > 0 && afe_[i - 1] != kMarker && !on_stack(afe_[i - 1])) --i;
  // Each clone is pushed before the next is placed, so they nest as before: after <p><b><i>x</p>,
  // following text gets a new b with a new i inside it. Storing the clone in the list keeps later
  // end tags working on the open copy.
  for (; i < afe_.size(); ++i) {
    uint32_t clone = clone_element(afe_[i], parse_flags::Reconstructed);
    insert_at(appropriate_place(), clone);
    push(clone);
    afe_[i] = clone;
  }
}

// The adoption agency algorithm, run for the end tag of a formatting element (a, b, nobr, ...).
void Parser::adoption_agency(TagId t) {
  // If the current node is an HTML element with the subject's tag and is not in the list of
  // active formatting elements, pop it and stop.
  uint32_t cur = current_node();
  if (cur != kNoNode && is_html(cur, t) && afe_index(cur) < 0) {
    pop();
    return;
  }
  // Outer loop, run at most eight times.
  for (int outer = 0; outer < 8; ++outer) {
    // The formatting element: the last entry of the list, after the last marker, with the
    // subject's tag. None: act as for any other end tag.
    int64_t fe_afe = -1;
    for (size_t i = afe_.size(); i-- > 0;) {
      if (afe_[i] == kMarker) break;
      if (is_html(afe_[i], t)) {
        fe_afe = static_cast<int64_t>(i);
        break;
      }
    }
    if (fe_afe < 0) {
      in_body_any_other_end_tag();
      return;
    }
    uint32_t fe = afe_[static_cast<size_t>(fe_afe)];
    // A formatting element no longer on the stack of open elements: parse error; remove it
    // from the list and stop.
    int64_t fe_stack = stack_index(fe);
    if (fe_stack < 0) {
      parse_error();
      afe_.erase(afe_.begin() + fe_afe);
      return;
    }
    // On the stack but not in scope: parse error; stop.
    if (!has_in_scope({t}, sets::default_scope)) {
      parse_error();
      return;
    }
    // Not the current node: parse error (and go on).
    if (fe != current_node()) parse_error();
    // The furthest block: the topmost special element below the formatting element on the
    // stack. None: pop up to and including the formatting element, drop it from the list, stop.
    int64_t fb_stack = -1;
    // In <b>1<p>2</b>3</p> the stack is html, body, b, p: the formatting element is b, the
    // furthest block is p and the common ancestor is body. The p moves into body with a clone of b
    // around "2"; the next round pops that clone, so "3" lands in p outside any b.
    for (size_t i = static_cast<size_t>(fe_stack) + 1; i < open_.size(); ++i) {
      if (in_set(open_[i], sets::special)) {
        fb_stack = static_cast<int64_t>(i);
        break;
      }
    }
    if (fb_stack < 0) {
      while (!open_.empty()) {
        uint32_t n = pop();
        if (n == fe) break;
      }
      int64_t k = afe_index(fe);
      if (k >= 0) afe_.erase(afe_.begin() + k);
      return;
    }
    uint32_t fb = open_[static_cast<size_t>(fb_stack)];
    // Text read so far belongs where it was read, before the tree is rearranged.
    flush_pending_text();
    // The common ancestor is the element just above the formatting element on the stack; the
    // bookmark marks the formatting element's place in the list.
    uint32_t common_ancestor = open_[static_cast<size_t>(fe_stack) - 1];
    int64_t bookmark = afe_index(fe);
    // Inner loop: walk up the stack from the furthest block; elements that are not (or, after
    // three rounds, no longer) formatting elements leave the stack, the others are replaced by
    // clones that adopt the last node.
    uint32_t node = fb, last_node = fb;
    int64_t node_idx = fb_stack;
    for (int counter = 1;; ++counter) {
      // Stepping down still works after a removal, because taking out an entry shifts only those
      // above it.
      node_idx -= 1;
      node = open_[static_cast<size_t>(node_idx)];
      if (node == fe) break;
      int64_t ni = afe_index(node);
      if (counter > 3 && ni >= 0) {
        afe_.erase(afe_.begin() + ni);
        // Erasing an earlier entry moves the bookmark's target one place down.
        if (ni < bookmark) --bookmark;
        ni = -1;
      }
      if (ni < 0) {
        remove_from_stack(node);
        continue;
      }
      uint32_t clone = clone_element(node, parse_flags::AdoptionAgencyCloned);
      // The clone takes over both the list slot and the stack slot of the node it replaces, so
      // neither order changes.
      afe_[static_cast<size_t>(ni)] = clone;
      open_[static_cast<size_t>(node_idx)] = clone;
      mark_open(node, false);
      mark_open(clone, true);
      invalidate_links_from(static_cast<size_t>(node_idx));
      node = clone;
      // Only the clone nearest the furthest block sets the bookmark, so the formatting element's
      // own clone will follow it in the list.
      if (last_node == fb) bookmark = ni + 1;
      remove_from_parent(last_node);
      nodes_[last_node].flags |= parse_flags::AdoptionAgencyMoved;
      append_node(node, last_node);
      last_node = node;
    }
    // Insert the last node at the appropriate place for the common ancestor.
    remove_from_parent(last_node);
    nodes_[last_node].flags |= parse_flags::AdoptionAgencyMoved;
    // If the common ancestor is a table part and foster parenting is on, the subtree goes in front
    // of the table instead.
    insert_at(appropriate_place(common_ancestor), last_node);
    // A clone of the formatting element takes the furthest block's children and becomes its
    // only child.
    uint32_t clone = clone_element(fe, parse_flags::AdoptionAgencyCloned);
    nodes_[fe].flags |= parse_flags::ImplicitEnd;
    {
      auto& fbc = children(fb);
      std::vector<uint32_t> moved = std::move(fbc);
      fbc.clear();
      // The list moves as a whole, so each child keeps its position and only the parent needs
      // rewriting.
      for (uint32_t c : moved) nodes_[c].parent = clone;
      std::get<ElementInfo>(nodes_[clone].data).children = std::move(moved);
    }
    append_node(fb, clone);
    // The clone replaces the formatting element in the list, at the bookmark.
    int64_t fi = afe_index(fe);
    if (fi >= 0) {
      afe_.erase(afe_.begin() + fi);
      // For the list [b, i] with i cloned, the bookmark is 2; erasing b makes it 1, and the
      // insertion gives i, b, both as clones.
      if (fi < bookmark) --bookmark;
    }
    if (bookmark < 0) bookmark = 0;
    // Keeps the insertion point within the list, as an iterator past the end would be undefined
    // behaviour.
    if (bookmark > static_cast<int64_t>(afe_.size())) bookmark = static_cast<int64_t>(afe_.size());
    afe_.insert(afe_.begin() + bookmark, clone);
    // On the stack, the formatting element goes and the clone follows the furthest block.
    remove_from_stack(fe);
    // Looked up again, because elements removed in the inner loop and the formatting element
    // itself have shifted the furthest block since fb_stack was taken.
    int64_t fbi = stack_index(fb);
    open_.insert(open_.begin() + fbi + 1, clone);
    mark_open(clone, true);
    invalidate_links_from(static_cast<size_t>(fbi) + 1);
  }
}

}  // namespace vellum::html5
