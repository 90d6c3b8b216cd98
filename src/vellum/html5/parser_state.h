/*
 * Declares the single object that carries one parse: a tokenizer, the node arena, and the stacks
 * and flags that the insertion modes share. The current token sits in token_, and mode_ records
 * which rules are in force, so the handlers take almost no arguments and communicate through these
 * fields. Nodes are named by their index in nodes_ throughout, including in open_, afe_ and the
 * head, form and context fields. A change to open_ also concerns open_flags_ and the cached error
 * links, which describe the same stack.
 */
#pragma once
// The tree builder's state and primitives, shared by the parse entry, the insertion modes, the
// foreign-content rules and the adoption agency. Internal to the html5 module.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "vellum/html5/parser.h"
#include "vellum/html5/tokenizer.h"

namespace vellum::html5 {

using InsertionMode = uint32_t;
namespace mode {
// The order is part of the statistics layout: a mode's value is its block number in Reached.
// InTable is 8, so its counters start at 9 × 8 = 72; AfterAfterFrameset is 22, which leaves block
// 23 for foreign content. Moving or inserting a mode shifts the counters.
enum : InsertionMode {
  Initial, BeforeHtml, BeforeHead, InHead, InHeadNoscript, AfterHead, InBody, Text, InTable,
  InTableText, InCaption, InColumnGroup, InTableBody, InRow, InCell, InSelect, InSelectInTable,
  InTemplate, AfterBody, InFrameset, AfterFrameset, AfterAfterBody, AfterAfterFrameset,
};
}

// Stands in afe_ between node indices and has the same value as kNoNode. An entry must be compared
// with it before being used to index nodes_.
inline constexpr uint32_t kMarker = UINT32_MAX;

// ASCII lower case copy.
std::string fold_lower(std::string_view s);

// A set of elements: one byte per tag, one bit per namespace.
struct ElementSet {
  // The size, 155, gives tag::unknown and tag::none a byte too, so a lookup needs no range check.
  // Bit 0 is HTML, bit 1 SVG and bit 2 MathML: a byte of 5 puts the tag in the set for HTML and
  // MathML but not for SVG.
  uint8_t bits[tag::none + 1] = {};
};

namespace sets {
extern const ElementSet default_scope, list_item_scope, button_scope, table_scope, select_scope,
    implied_end, thorough_implied_end, special, foster_targets, mathml_text_integration,
    breakout;
}

class Parser {
 public:
  Parser(const ParseOptions& options, std::string_view input);
  ParseOutput run();

  // ----- Node arena -----
  Html5Node& node(uint32_t n) { return nodes_[n]; }
  ElementInfo& el(uint32_t n) { return nodes_[n].element_mut(); }
  // std::get throws when the node holds no ElementInfo, so this and ns_of need a node known to be
  // an element; is_html and in_set test is_element() first.
  TagId tag_of(uint32_t n) const { return std::get<ElementInfo>(nodes_[n].data).tag; }
  TagNamespace ns_of(uint32_t n) const {
    return std::get<ElementInfo>(nodes_[n].data).tag_namespace;
  }
  // The namespace counts as well as the tag: a title element inside SVG has the tag number of the
  // HTML one but does not match here.
  bool is_html(uint32_t n, TagId t) const {
    return nodes_[n].is_element() && tag_of(n) == t && ns_of(n) == kNsHtml;
  }
  // Accepts any node, and text or the document is in no set. The shift brings the namespace's bit
  // to the bottom: for a byte of 5, MathML gives 5 >> 2 = 1, a member, and SVG gives 5 >> 1 = 2,
  // whose low bit is 0.
  bool in_set(uint32_t n, const ElementSet& s) const {
    if (!nodes_[n].is_element()) return false;
    return (s.bits[tag_of(n)] >> ns_of(n)) & 1;
  }
  std::vector<uint32_t>& children(uint32_t n);
  void append_node(uint32_t parent, uint32_t n);
  void insert_node(uint32_t n, uint32_t parent, uint64_t index);
  void remove_from_parent(uint32_t n);

  // ----- Making nodes -----
  uint32_t create_element_from_token(TagNamespace ns);
  uint32_t insert_element_from_token();
  uint32_t insert_element_of_tag(TagId t, ParseFlags reason);
  uint32_t insert_foreign_element(TagNamespace ns);
  void insert_raw_text_element(uint32_t tokenizer_state);
  uint32_t clone_element(uint32_t n, ParseFlags reason);
  void append_comment(uint32_t parent);
  void record_end_of_element(uint32_t n);

  // ----- Pending text -----
  void insert_text_token(int32_t cp);
  void flush_pending_text();

  // ----- Stack of open elements -----
  uint32_t current_node() const { return open_.empty() ? kNoNode : open_.back(); }
  uint32_t adjusted_current_node() const;
  void push(uint32_t n);
  uint32_t pop();
  void pop_until(TagNamespace ns, TagId t);
  void pop_until_one_of_html(std::initializer_list<TagId> tags);
  void remove_from_stack(uint32_t n);
  // The emptiness test must come first, because back() on an empty vector is undefined.
  bool current_is(TagId t) const { return !open_.empty() && is_html(open_.back(), t); }
  bool current_in(const ElementSet& s) const { return !open_.empty() && in_set(open_.back(), s); }
  bool has_in_scope(std::initializer_list<TagId> targets, const ElementSet& boundary,
                    bool inverted = false) const;
  bool in_scope(TagId t) const { return has_in_scope({t}, sets::default_scope); }
  bool on_stack(uint32_t n) const;
  void mark_open(uint32_t n, bool open);
  void merge_attributes_into(uint32_t target);
  int64_t stack_index(uint32_t n) const;
  bool template_on_stack() const;
  void generate_implied_end_tags(TagId except = tag::none);
  void generate_all_implied_end_tags_thoroughly();
  bool close_element(TagNamespace ns, TagId t);
  void close_p_if_in_button_scope();
  void close_list_item();
  void clear_stack_back_to(std::initializer_list<TagId> context);
  void close_the_cell();
  bool close_the_table();
  void close_the_select();
  bool node_in_default_scope(uint32_t n) const;

  // ----- Insertion -----
  struct Place {
    uint32_t parent;
    uint64_t index;  // kNoIndex: append
  };
  Place appropriate_place(uint32_t override_target = kNoNode) const;
  void insert_at(const Place& p, uint32_t n);

  // ----- Modes -----
  void reset_insertion_mode();
  bool dispatch();
  bool runs_take_effect_at_once() const;
  // The mode is an argument and is not read from mode_, so the rules of one mode can be applied
  // while mode_ names another, as the HTML standard often requires.
  void handle(InsertionMode m);
  void count_reached(uint32_t index, uint32_t n) {
    // The test subtracts because c + n could wrap. With c at 4294967290 and n = 10, the room left
    // is 5, so the counter stops at 4294967295.
    uint32_t& c = reached_[index];
    c = n > UINT32_MAX - c ? UINT32_MAX : c + n;
  }
  void foreign_content();

  // The modes.
  void initial();
  void before_html();
  void before_head();
  void in_head();
  void in_head_noscript();
  void after_head();
  void in_body();
  void text();
  void in_table();
  void in_table_text();
  void in_caption();
  void in_column_group();
  void in_table_body();
  void in_row();
  void in_cell();
  void in_select();
  void in_select_in_table();
  void in_template();
  void after_body();
  void in_frameset();
  void after_frameset();
  void after_after_body();
  void after_after_frameset();
  void in_body_start_tag();
  void in_body_end_tag();
  void in_body_any_other_end_tag();

  // ----- Active formatting elements -----
  void push_active_formatting(uint32_t n);
  void push_marker() { afe_.push_back(kMarker); }
  void clear_afe_to_last_marker();
  void reconstruct_afe();
  int64_t afe_index(uint32_t n) const;
  void adoption_agency(TagId t);

  // ----- Foreign content -----
  bool is_mathml_text_integration_point(uint32_t n) const;
  bool is_html_integration_point(uint32_t n) const;
  void adjust_mathml_attributes();
  void adjust_svg_attributes();
  void adjust_foreign_attributes();
  std::string_view element_source_name(uint32_t n) const;

  // ----- Errors -----
  void parse_error();
  void set_document_mode_from_doctype();
  bool doctype_is_error() const;

  // ----- Token helpers -----
  TokenKind kind() const { return token_.kind; }
  bool start_is(TagId t) const { return token_.kind == token_kind::StartTag && token_.start.tag == t; }
  bool end_is(TagId t) const { return token_.kind == token_kind::EndTag && token_.start.tag == t; }
  // Does not check the kind. The tag is meaningful for start and end tags, which share the start
  // record, so callers must know that they have one of them.
  TagId tok_tag() const { return token_.start.tag; }
  bool is_char_token() const {
    return token_.kind == token_kind::Whitespace || token_.kind == token_kind::Character ||
           token_.kind == token_kind::Cdata || token_.kind == token_kind::Null;
  }
  void acknowledge() { self_closing_acknowledged_ = true; }

  // State (see the data model of the parse entry).
  Tokenizer tokenizer_;
  // Indices stay valid when this vector grows, but references from node(), el() or children() do
  // not; fetch them again after making a node.
  std::vector<Html5Node> nodes_;
  // A view, not a copy: the markup given to the constructor must outlive the parser.
  std::string_view input_;
  // For this and the next three fields kNoNode means absent. Zero could not serve, since node 0 is
  // the document.
  uint32_t root_ = kNoNode;
  uint32_t head_element_ = kNoNode;
  uint32_t form_element_ = kNoNode;
  uint32_t context_element_ = kNoNode;
  std::vector<uint32_t> open_;
  std::vector<uint32_t> open_links_;  // the chain link of open_[k], valid for k < links_valid_
  size_t links_valid_ = 0;
  // Links point downward, so chains with the same lower elements can share them: html, body, p and
  // html, body, div fit in four links instead of six.
  std::vector<OpenElementLink> links_;
  // Lowers the valid prefix and never raises it: with five valid links, k = 2 keeps links 0 and 1,
  // while k = 7 changes nothing. Everything above k goes too, because each link reaches the ones
  // beneath it.
  void invalidate_links_from(size_t k) {
    if (links_valid_ > k) links_valid_ = k;
  }
  uint32_t top_open_link();
  // Indexed by node number, not by stack position, so it has to be kept in step with open_.
  std::vector<uint8_t> open_flags_;  // by node: on the stack of open elements
  std::unordered_map<uint32_t, std::unordered_set<std::string>> merge_index_;
  std::vector<uint32_t> afe_;
  std::vector<InsertionMode> template_modes_;
  std::string pending_text_;
  // Needed because offset 0 is a real start position, so a zero in pending_text_start_ cannot mean
  // that none is recorded.
  bool pending_text_has_start_ = false;
  uint64_t pending_text_start_ = 0;
  SourcePos pending_text_position_;
  NodeType pending_text_type_ = node_type::Whitespace;
  uint64_t clone_cost_ = 0;
  InsertionMode mode_ = mode::Initial;
  InsertionMode saved_mode_ = mode::Initial;
  bool reprocess_ = false;
  bool self_closing_acknowledged_ = true;
  bool frameset_ok_ = true;
  bool skip_next_newline_ = false;
  bool foster_parenting_ = false;
  bool body_end_seen_ = false;
  bool html_end_seen_ = false;
  Html5Token token_;
  Errors errors_;
  Reached reached_{};
  ParseOptions options_;
  bool limit_hit_ = false;
  bool token_seen_ = false;
  bool rule_error_ = false;
};

}  // namespace vellum::html5
