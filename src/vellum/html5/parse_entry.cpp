// The parse loop, the tree construction dispatcher, the rules for foreign content and the
// document mode of a DOCTYPE.

#include <iterator>
#include <string>

#include "base/fatal.h"
#include "vellum/html5/parser.h"
#include "vellum/html5/parser_state.h"

namespace vellum::html5 {

// A Parser serves one parse: run() moves the nodes, errors and links out of it.
ParseOutput html5_parse_with_options(const ParseOptions& options, std::string_view input) {
  Parser p(options, input);
  return p.run();
}

Parser::Parser(const ParseOptions& options, std::string_view input)
    : input_(input.substr(0, kMaxInputBytes)), errors_(options.error_limit), options_(options) {
  // Input past the bound is not read; the parse says so like any other limit.
  limit_hit_ = input.size() > kMaxInputBytes;
  // Points the parameter at the shortened text, so that the reservation and the tokenizer below
  // cannot see bytes past the bound.
  input = input_;
  // Only an allocation estimate of one node per 24 bytes: 2400 bytes reserve 116 nodes, and the
  // vector can still grow.
  nodes_.reserve(input.size() / 24 + 16);
  Html5Node doc;
  doc.node_type = node_type::Document;
  doc.flags = parse_flags::ByParser;
  doc.data = DocumentBox(DocumentInfo{});
  // The document has to be the first node, because the DOCTYPE handling and the end of run() reach
  // it as nodes_[0].
  nodes_.push_back(std::move(doc));
  // A tab width of zero or less counts as 1.
  uint32_t tab = options.tab_width < 1 ? 1u : static_cast<uint32_t>(options.tab_width);
  // The tokenizer receives the address of errors_ and a position inside reached_, so tokenizer and
  // tree construction report into the same storage.
  tokenizer_.init(input, tab, &errors_, reached_.data() + kReachedTokenizerBase);
}

// Runs in three phases: optional fragment setup, the token loop, then closing the stack and moving
// the results out. Both a limit and an early stop leave the loop by break, so a partial tree still
// goes through the closing phase.
ParseOutput Parser::run() {
  // The HTML fragment parsing algorithm: a context element that is not in the tree, the
  // tokenizer state its tag calls for, an implied html root and the insertion mode the context
  // resets to.
  if (options_.context_tag != tag::none) {
    Html5Node ctx;
    ctx.node_type = node_type::Element;
    ElementInfo e;
    e.tag = options_.context_tag;
    e.tag_namespace = options_.context_namespace;
    ctx.data = std::move(e);
    nodes_.push_back(std::move(ctx));
    // The context node is kept by index only. It is stored in nodes_ but not pushed on the open
    // element stack here.
    context_element_ = static_cast<uint32_t>(nodes_.size() - 1);
    // Only HTML contexts change the tokenizer state: a title context in the SVG namespace keeps
    // the initial state, while an HTML title reads as Rcdata.
    if (options_.context_namespace == kNsHtml) {
      switch (options_.context_tag) {
        case tag::title:
        case tag::textarea: tokenizer_.state = tok_state::Rcdata; break;
        case tag::style:
        case tag::xmp:
        case tag::iframe:
        case tag::noembed:
        case tag::noframes: tokenizer_.state = tok_state::Rawtext; break;
        case tag::script: tokenizer_.state = tok_state::ScriptData; break;
        case tag::plaintext: tokenizer_.state = tok_state::Plaintext; break;
        default: break;
      }
    }
    root_ = insert_element_of_tag(tag::html, parse_flags::Implied);
    if (options_.context_tag == tag::template_ && options_.context_namespace == kNsHtml)
      template_modes_.push_back(mode::InTemplate);
    // Comes after the root and the template mode are in place, since resetting the mode, as the
    // HTML standard defines it, looks at the open elements and the current template mode.
    reset_insertion_mode();
  }

  // The tree-construction dispatcher: one token at a time, handed to the current insertion mode
  // (or to the foreign-content rules), until the end-of-file token or a limit.
  bool noted_error = false;
  for (;;) {
    // A handler sets reprocess_ to have the same token dispatched again. It is cleared before the
    // dispatch so that the handler can set it once more.
    if (reprocess_) {
      reprocess_ = false;
    } else {
      if (pending_text_.empty()) {
        // The second bound grows with the input: for 1000 bytes, clone_cost_ may reach 1000 plus
        // kCloneCostAllowance. Both limits are tested only before a new token is read and while no
        // text is pending.
        if (open_.size() > kMaxOpenElements || clone_cost_ > input_.size() + kCloneCostAllowance) {
          limit_hit_ = true;
          break;
        }
      }
      uint32_t cur = current_node();
      // Both tokenizer settings depend on the open elements and the insertion mode, which the
      // previous token may have changed, so they are set again before every read.
      tokenizer_.foreign_content = cur != kNoNode && ns_of(cur) != kNsHtml;
      tokenizer_.text_runs = runs_take_effect_at_once();
      if (!tokenizer_.next_token(token_)) noted_error = true;
    }
    token_seen_ = true;
    // Only a self-closing start tag begins unacknowledged; a rule that accepts the self-closing
    // form has to acknowledge it, or the check after the dispatch reports it.
    self_closing_acknowledged_ =
        !(token_.kind == token_kind::StartTag && token_.start.self_closing);
    // Only the token directly after the start tag can be the dropped newline. Any other token
    // clears the flag and is handled normally.
    if (skip_next_newline_ && token_.kind == token_kind::Whitespace && token_.code_point == '\n') {
      skip_next_newline_ = false;
      continue;
    }
    skip_next_newline_ = false;
    // Noted before the dispatch, so the end tag counts whatever the rules then do with it. The
    // closing phase uses these flags to decide about ImplicitEnd.
    if (end_is(tag::body)) body_end_seen_ = true;
    if (end_is(tag::html)) html_end_seen_ = true;
    if (!dispatch()) noted_error = true;
    // A token handed on to another mode is checked once, after its last handling.
    if (!self_closing_acknowledged_ && !reprocess_) {
      // At the error limit parse_error() adds no record, and without the size comparison an
      // earlier error would be given the wrong kind. Restoring rule_error_ keeps this report from
      // counting as a failure of the rule itself.
      size_t before = errors_.list().size();
      bool saved = rule_error_;
      parse_error();
      rule_error_ = saved;
      if (errors_.list().size() > before)
        errors_.list().back().kind = html_error::UnacknowledgedSelfClosingTag;
      self_closing_acknowledged_ = true;
    }
    // An end-of-file token may pass through several modes; the loop ends only when none of them
    // asks for it again.
    if (token_.kind == token_kind::Eof && !reprocess_) break;
    // noted_error is never cleared, so an error from the tokenizer or from a rule ends the loop
    // here, after the token that showed it has been dispatched.
    if (options_.stop_after_error && noted_error) break;
  }

  // Stop parsing: pop every element still open; those the input never closed are marked as
  // implicitly ended.
  flush_pending_text();
  while (!open_.empty()) {
    // The index is taken before the pop because the node stays in nodes_ and is flagged
    // afterwards.
    uint32_t n = open_.back();
    pop();
    bool html = ns_of(n) == kNsHtml;
    if (html && tag_of(n) == tag::body && body_end_seen_) continue;
    if (html && tag_of(n) == tag::html && html_end_seen_) continue;
    nodes_[n].flags |= parse_flags::ImplicitEnd;
  }
  // A document without a DOCTYPE reports empty name and identifiers.
  DocumentInfo& d = nodes_[0].document_mut();
  if (!d.name) d.name = std::string();
  if (!d.public_id) d.public_id = std::string();
  if (!d.system_id) d.system_id = std::string();
  // Hand the tree, the errors and the statistics to the caller.
  ParseOutput out;
  if (root_ != kNoNode) out.root = root_;
  out.nodes = std::move(nodes_);
  out.errors = errors_.take();
  out.reached = reached_;
  out.limit_hit = limit_hit_;
  out.open_element_links = std::move(links_);
  return out;
}

// ----- Dispatcher -----

bool Parser::is_mathml_text_integration_point(uint32_t n) const {
  return in_set(n, sets::mathml_text_integration);
}

// The three SVG elements qualify by tag alone. A MathML annotation-xml qualifies only by its
// encoding attribute, whose value is compared without regard to case, so TEXT/HTML counts too.
bool Parser::is_html_integration_point(uint32_t n) const {
  if (!nodes_[n].is_element()) return false;
  TagId t = tag_of(n);
  TagNamespace ns = ns_of(n);
  if (ns == kNsSvg) return t == tag::foreignobject || t == tag::desc || t == tag::title;
  if (ns == kNsMathml && t == tag::annotation_xml) {
    const Html5Attrs& a = std::get<ElementInfo>(nodes_[n].data).attributes;
    return attribute_value_equals(a, "encoding", "text/html") ||
           attribute_value_equals(a, "encoding", "application/xhtml+xml");
  }
  return false;
}

// Character runs are handed over only where the HTML rules apply and the insertion mode handles
// each character of the run alike and without effect on the next: "in body" (reconstruct the
// active formatting elements, which is done after the first; insert the character; a non-space
// character clears frameset-ok) and "text" (insert the character). A newline that a <pre>,
// <listing> or <textarea> start tag drops must come alone.
bool Parser::runs_take_effect_at_once() const {
  if (skip_next_newline_ || (mode_ != mode::InBody && mode_ != mode::Text)) return false;
  // With no open element the HTML rules apply, the same answer dispatch() gives for that case.
  uint32_t acn = adjusted_current_node();
  return acn == kNoNode || ns_of(acn) == kNsHtml;
}

// Chooses between the HTML rules and the foreign rules for one token and returns false when a rule
// reported an error. rule_error_ is reset here, so the result covers this dispatch only.
bool Parser::dispatch() {
  rule_error_ = false;
  uint32_t acn = adjusted_current_node();
  TokenKind k = token_.kind;
  bool text_like = k == token_kind::Character || k == token_kind::Whitespace || k == token_kind::Null;
  // At an integration point, start tags and text use the HTML rules, but end tags and comments
  // stay with the foreign rules. In a MathML text integration point a b start tag is HTML while
  // mglyph and malignmark remain foreign. End of file always goes to the HTML rules.
  bool html_rules =
      acn == kNoNode || ns_of(acn) == kNsHtml ||
      (is_mathml_text_integration_point(acn) &&
       ((k == token_kind::StartTag && tok_tag() != tag::mglyph && tok_tag() != tag::malignmark) ||
        text_like)) ||
      (ns_of(acn) == kNsMathml && tag_of(acn) == tag::annotation_xml && start_is(tag::svg)) ||
      (is_html_integration_point(acn) && (k == token_kind::StartTag || text_like)) ||
      k == token_kind::Eof;
  // Cross-checks the promise made by runs_take_effect_at_once() before the token was read.
  // Elsewhere a run would be treated as one character, so a mismatch is fatal.
  if (token_.run_length > 1 && !(html_rules && (mode_ == mode::InBody || mode_ == mode::Text)))
    zw::fatal("html5: a character run reached a rule that takes single characters");
  if (html_rules) handle(mode_);
  else foreign_content();
  return !rule_error_;
}

// ----- Foreign content -----

std::string_view Parser::element_source_name(uint32_t n) const {
  // The name keeps its source spelling and is a view into input_. An element whose start tag text
  // is not present gives an empty name.
  const ElementInfo& e = std::get<ElementInfo>(nodes_[n].data);
  return source_tag_name(input_, e.start_tag_text).bytes(input_);
}

namespace {
// Unlike strcasecmp in this namespace, this compares the whole slices and does not stop at a zero
// byte.
bool equal_name_i(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    uint8_t x = static_cast<uint8_t>(a[i]), y = static_cast<uint8_t>(b[i]);
    if (x >= 'A' && x <= 'Z') x += 32;
    if (y >= 'A' && y <= 'Z') y += 32;
    if (x != y) return false;
  }
  return true;
}

// The entries are the spellings to store; matching ignores case, so a token's viewbox becomes
// viewBox.
constexpr std::string_view kSvgAttributeNames[] = {
    "attributeName", "attributeType", "baseFrequency", "baseProfile", "calcMode",
    "clipPathUnits", "contentScriptType", "contentStyleType", "diffuseConstant", "edgeMode",
    "filterRes", "filterUnits", "glyphRef", "gradientTransform", "gradientUnits", "kernelMatrix",
    "kernelUnitLength", "keyPoints", "keySplines", "keyTimes", "lengthAdjust",
    "limitingConeAngle", "markerHeight", "markerUnits", "markerWidth", "maskContentUnits",
    "maskUnits", "numOctaves", "pathLength", "patternContentUnits", "patternTransform",
    "patternUnits", "pointsAtX", "pointsAtY", "pointsAtZ", "preserveAlpha",
    "preserveAspectRatio", "primitiveUnits", "refX", "refY", "repeatCount", "repeatDur",
    "requiredExtensions", "requiredFeatures", "specularConstant", "specularExponent",
    "spreadMethod", "startOffset", "stdDeviation", "stitchTiles", "surfaceScale",
    "systemLanguage", "tableValues", "targetX", "targetY", "textLength", "viewBox", "viewTarget",
    "xChannelSelector", "yChannelSelector", "zoomAndPan",
};

// Maps a name as written to the local name and namespace to store: xlink:href becomes href in
// kAttrXlink. The xmlns row keeps its name and only gains a namespace.
struct ForeignAttr {
  std::string_view written, local;
  AttrNamespace ns;
};
constexpr ForeignAttr kForeignAttributeReplacements[] = {
    {"xlink:actuate", "actuate", kAttrXlink}, {"xlink:arcrole", "arcrole", kAttrXlink},
    {"xlink:href", "href", kAttrXlink},       {"xlink:role", "role", kAttrXlink},
    {"xlink:show", "show", kAttrXlink},       {"xlink:title", "title", kAttrXlink},
    {"xlink:type", "type", kAttrXlink},       {"xml:lang", "lang", kAttrXml},
    {"xml:space", "space", kAttrXml},         {"xmlns", "xmlns", kAttrXmlns},
    {"xmlns:xlink", "xlink", kAttrXmlns},
};
}  // namespace

// The pointer leads into the token's own attributes, so the new name is carried into the element
// inserted afterwards.
void Parser::adjust_mathml_attributes() {
  if (Html5Attr* a = html5_get_attribute(token_.start.attributes, "definitionurl"))
    a->name = "definitionURL";
}

void Parser::adjust_svg_attributes() {
  Html5Attrs& attrs = token_.start.attributes;
  if (attrs.empty()) return;
  // For each row, the first attribute whose name is the row's lower-case name (as the
  // case-insensitive lookup finds it) takes the mixed-case name. One pass over the attributes.
  constexpr size_t kRows = std::size(kSvgAttributeNames);
  bool done[kRows] = {};
  for (Html5Attr& a : attrs) {
    std::string_view name = c_str(a.name);
    for (size_t r = 0; r < kRows; ++r) {
      // The length test rejects most rows before any characters are compared.
      if (done[r] || name.size() != kSvgAttributeNames[r].size()) continue;
      if (!strcasecmp(name, kSvgAttributeNames[r])) continue;
      // The row is used up even if the attribute already has a namespace and keeps its name, so a
      // later duplicate is not renamed in its place.
      done[r] = true;
      if (a.attr_namespace == kAttrNone) a.name = std::string(kSvgAttributeNames[r]);
      // Leaving the loop is required as well as quicker: name is a view of the string that was
      // just replaced.
      break;
    }
  }
}

void Parser::adjust_foreign_attributes() {
  Html5Attrs& attrs = token_.start.attributes;
  if (attrs.empty()) return;
  for (const ForeignAttr& f : kForeignAttributeReplacements) {
    if (Html5Attr* a = html5_get_attribute(attrs, f.written)) {
      // An attribute that already has a namespace keeps both its name and that namespace.
      if (a->attr_namespace != kAttrNone) continue;
      a->name = std::string(f.local);
      a->attr_namespace = f.ns;
    }
  }
}

// Handles text, comments and DOCTYPEs directly, then tags in three steps: those that leave foreign
// content, other start tags, and other end tags. The two handle(mode_) calls pass the token to the
// HTML rules within the same dispatch, without going through reprocess_.
void Parser::foreign_content() {
  constexpr uint32_t kForeignBlock = 23;
  // The slot is the block times 9 plus the token kind, so this block starts at 207 and a kind must
  // be below 9 to stay inside it. The counter stops at its maximum instead of wrapping to zero.
  uint32_t& counter = reached_[kForeignBlock * 9 + token_.kind];
  if (counter != UINT32_MAX) ++counter;
  switch (token_.kind) {
    case token_kind::Null:
      parse_error();
      // The zero character is stored as U+FFFD. Like whitespace, and unlike other characters, it
      // leaves frameset_ok_ unchanged.
      token_.code_point = 0xFFFD;
      insert_text_token(0xFFFD);
      return;
    case token_kind::Whitespace:
      insert_text_token(token_.code_point);
      return;
    case token_kind::Character:
    case token_kind::Cdata:
      insert_text_token(token_.code_point);
      frameset_ok_ = false;
      return;
    case token_kind::Comment:
      append_comment(current_node());
      return;
    case token_kind::Doctype:
      // The DOCTYPE is reported and dropped; the document mode does not change.
      parse_error();
      return;
    default:
      break;
  }
  bool breakout = false;
  if (token_.kind == token_kind::StartTag) {
    TagId t = tok_tag();
    breakout = (sets::breakout.bits[t] & 1) != 0;
    // For font the attributes decide and replace the answer from the set. Presence is enough, so a
    // color attribute with an empty value also breaks out.
    if (t == tag::font) {
      const Html5Attrs& a = token_.start.attributes;
      breakout = html5_get_attribute(a, "color") || html5_get_attribute(a, "face") ||
                 html5_get_attribute(a, "size");
    }
  } else if (token_.kind == token_kind::EndTag) {
    breakout = tok_tag() == tag::br || tok_tag() == tag::p;
  }
  if (breakout) {
    parse_error();
    // Pops up to the nearest HTML element or integration point, which stays open. With svg and g
    // open inside body, a p end tag pops g and svg, and the HTML rules then see body as the
    // current node.
    while (!open_.empty()) {
      uint32_t c = current_node();
      if (is_mathml_text_integration_point(c) || is_html_integration_point(c) ||
          ns_of(c) == kNsHtml)
        break;
      pop();
    }
    handle(mode_);
    return;
  }
  if (token_.kind == token_kind::StartTag) {
    // Uses the adjusted current node, so that in a fragment parse the new element can take the
    // namespace of the context element instead of that of the implied html root.
    TagNamespace ns = ns_of(adjusted_current_node());
    if (ns == kNsMathml) adjust_mathml_attributes();
    else if (ns == kNsSvg) adjust_svg_attributes();
    // All adjustments edit the token, so they must be finished before the element is created from
    // it.
    adjust_foreign_attributes();
    insert_foreign_element(ns);
    // The element was just pushed and can have no content, so it is popped at once. Acknowledging
    // it prevents the error that run() would otherwise report.
    if (token_.start.self_closing) {
      pop();
      acknowledge();
    }
    return;
  }
  if (token_.kind == token_kind::EndTag) {
    std::string_view name = source_tag_name(input_, token_.source_text).bytes(input_);
    // Needs at least one open element, since the subtraction would wrap on an empty stack.
    size_t i = open_.size() - 1;
    uint32_t n = open_[i];
    // Only the current node is checked for the error, so a mismatch is reported once however far
    // the search below goes.
    if (!equal_name_i(element_source_name(n), name)) parse_error();
    // Walks down the stack for an element of the same name. With svg, g and path open, a g end tag
    // reports an error, moves down one, then pops path and g. The bottom element is never closed
    // here; if it is the only one open, the tag is ignored.
    while (i > 0) {
      if (equal_name_i(element_source_name(n), name)) {
        while (!open_.empty()) {
          uint32_t x = pop();
          if (x == n) break;
        }
        return;
      }
      --i;
      n = open_[i];
      // An HTML element ends the foreign part of the stack, so the insertion mode decides about
      // the tag before any name below this point is compared.
      if (ns_of(n) == kNsHtml) {
        handle(mode_);
        return;
      }
    }
  }
}

// ----- Document mode -----

namespace {

// Compared as prefixes, which leaves the language after the last slashes free: the HTML 3.2 Final
// row matches an identifier ending in EN. The closing slashes matter, since they keep the plain
// IETF HTML row from matching the 2.0 identifiers.
constexpr std::string_view kQuirksModePublicIdPrefixes[] = {
    "+//Silmaril//dtd html Pro v0r11 19970101//",
    "-//AS//DTD HTML 3.0 asWedit + extensions//",
    "-//AdvaSoft Ltd//DTD HTML 3.0 asWedit + extensions//",
    "-//IETF//DTD HTML 2.0 Level 1//",
    "-//IETF//DTD HTML 2.0 Level 2//",
    "-//IETF//DTD HTML 2.0 Strict Level 1//",
    "-//IETF//DTD HTML 2.0 Strict Level 2//",
    "-//IETF//DTD HTML 2.0 Strict//",
    "-//IETF//DTD HTML 2.0//",
    "-//IETF//DTD HTML 2.1E//",
    "-//IETF//DTD HTML 3.0//",
    "-//IETF//DTD HTML 3.2 Final//",
    "-//IETF//DTD HTML 3.2//",
    "-//IETF//DTD HTML 3//",
    "-//IETF//DTD HTML Level 0//",
    "-//IETF//DTD HTML Level 1//",
    "-//IETF//DTD HTML Level 2//",
    "-//IETF//DTD HTML Level 3//",
    "-//IETF//DTD HTML Strict Level 0//",
    "-//IETF//DTD HTML Strict Level 1//",
    "-//IETF//DTD HTML Strict Level 2//",
    "-//IETF//DTD HTML Strict Level 3//",
    "-//IETF//DTD HTML Strict//",
    "-//IETF//DTD HTML//",
    "-//Metrius//DTD Metrius Presentational//",
    "-//Microsoft//DTD Internet Explorer 2.0 HTML Strict//",
    "-//Microsoft//DTD Internet Explorer 2.0 HTML//",
    "-//Microsoft//DTD Internet Explorer 2.0 Tables//",
    "-//Microsoft//DTD Internet Explorer 3.0 HTML Strict//",
    "-//Microsoft//DTD Internet Explorer 3.0 HTML//",
    "-//Microsoft//DTD Internet Explorer 3.0 Tables//",
    "-//Netscape Comm. Corp.//DTD HTML//",
    "-//Netscape Comm. Corp.//DTD Strict HTML//",
    "-//O'Reilly and Associates//DTD HTML 2.0//",
    "-//O'Reilly and Associates//DTD HTML Extended 1.0//",
    "-//O'Reilly and Associates//DTD HTML Extended Relaxed 1.0//",
    "-//SQ//DTD HTML 2.0 HoTMetaL + extensions//",
    "-//SoftQuad Software//DTD HoTMetaL PRO 6.0::19990601::extensions to HTML 4.0//",
    "-//SoftQuad//DTD HoTMetaL PRO 4.0::19971010::extensions to HTML 4.0//",
    "-//Spyglass//DTD HTML 2.0 Extended//",
    "-//Sun Microsystems Corp.//DTD HotJava HTML//",
    "-//Sun Microsystems Corp.//DTD HotJava Strict HTML//",
    "-//W3C//DTD HTML 3 1995-03-24//",
    "-//W3C//DTD HTML 3.2 Draft//",
    "-//W3C//DTD HTML 3.2 Final//",
    "-//W3C//DTD HTML 3.2//",
    "-//W3C//DTD HTML 3.2S Draft//",
    "-//W3C//DTD HTML 4.0 Frameset//",
    "-//W3C//DTD HTML 4.0 Transitional//",
    "-//W3C//DTD HTML Experimental 19960712//",
    "-//W3C//DTD HTML Experimental 970421//",
    "-//W3C//DTD W3 HTML//",
    "-//W3O//DTD W3 HTML 3.0//",
    "-//WebTechs//DTD Mozilla HTML 2.0//",
    "-//WebTechs//DTD Mozilla HTML//",
};
// These are compared as whole strings, so an identifier with further text after an entry does not
// match.
constexpr std::string_view kQuirksModePublicIdExactMatches[] = {
    "-//W3O//DTD W3 HTML Strict 3.0//EN//", "-/W3C/DTD HTML 4.0 Transitional/EN", "HTML"};
constexpr std::string_view kQuirksModeSystemIdExactMatches[] = {
    "http://www.ibm.com/data/dtd/v11/ibmxhtml1-transitional.dtd"};
constexpr std::string_view kLimitedQuirksPublicIdPrefixes[] = {
    "-//W3C//DTD XHTML 1.0 Frameset//", "-//W3C//DTD XHTML 1.0 Transitional//"};
// The system identifier decides for these: without one the mode is 1, with one it is 2.
constexpr std::string_view kLimitedQuirksRequiresSystemIdPublicIdPrefixes[] = {
    "-//W3C//DTD HTML 4.01 Frameset//", "-//W3C//DTD HTML 4.01 Transitional//"};

template <size_t N>
bool in_list(std::string_view s, const std::string_view (&list)[N], bool exact) {
  // The array length comes from the type, so the count follows the table when rows are added.
  return name_in_list(s, list, N, exact);
}

// Absent and empty strings both come back empty, so callers that must tell them apart use the has_
// flags. The view points into the optional's string, which must outlive it.
std::string_view opt(const std::optional<std::string>& s) {
  return s ? c_str(*s) : std::string_view();
}

}  // namespace

void Parser::set_document_mode_from_doctype() {
  const DoctypePayload& d = token_.doc_type();
  std::string_view pub = opt(d.public_id), sys = opt(d.system_id);
  DocumentMode m = 0;
  if (d.force_quirks || opt(d.name) != "html" || in_list(pub, kQuirksModePublicIdPrefixes, false) ||
      in_list(pub, kQuirksModePublicIdExactMatches, true) ||
      in_list(sys, kQuirksModeSystemIdExactMatches, true) ||
      (in_list(pub, kLimitedQuirksRequiresSystemIdPublicIdPrefixes, false) &&
       !d.has_system_identifier)) {
    m = 1;
  } else if (in_list(pub, kLimitedQuirksPublicIdPrefixes, false) ||
             (in_list(pub, kLimitedQuirksRequiresSystemIdPublicIdPrefixes, false) &&
              d.has_system_identifier)) {
    m = 2;
  }
  nodes_[0].document_mut().document_mode = m;
}

bool Parser::doctype_is_error() const {
  const DoctypePayload& d = token_.doc_type();
  // The comparison is case-sensitive, so the name must already be in lower case here.
  if (opt(d.name) != "html") return true;
  // Accepts the short form with no identifiers, and the one with only the system identifier
  // about:legacy-compat.
  if (!d.has_public_identifier &&
      (!d.has_system_identifier || opt(d.system_id) == "about:legacy-compat"))
    return false;
  // Apart from the short forms above, only these four pairs of public and system identifiers are
  // accepted. A DOCTYPE can be an error and still leave the document mode at 0, since the two
  // decisions are made separately.
  if (doctype_ids_equal(d, "-//W3C//DTD HTML 4.0//EN", "http://www.w3.org/TR/REC-html40/strict.dtd", true) ||
      doctype_ids_equal(d, "-//W3C//DTD HTML 4.01//EN", "http://www.w3.org/TR/html4/strict.dtd", true) ||
      doctype_ids_equal(d, "-//W3C//DTD XHTML 1.0 Strict//EN", "http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd", false) ||
      doctype_ids_equal(d, "-//W3C//DTD XHTML 1.1//EN", "http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd", false))
    return false;
  return true;
}

}  // namespace vellum::html5
