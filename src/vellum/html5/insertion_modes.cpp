// The rules of the 23 insertion modes (HTML content, scripting disabled).

#include "vellum/html5/parser_state.h"

namespace vellum::html5 {
namespace {

// Also used with insertion modes by the select start tag, so those values must convert to TagId.
bool is_one_of(TagId t, std::initializer_list<TagId> tags) {
  for (TagId x : tags)
    if (x == t) return true;
  return false;
}

// Elements that may stay open at a body end tag or at the end of the input without an error.
bool allowed_open_at_end(TagId t) {
  // Tests the tag alone. Callers check for the HTML namespace first, since a foreign element can
  // share a tag name.
  return is_one_of(t, {tag::dd, tag::dt, tag::li, tag::optgroup, tag::option, tag::p, tag::rb,
                       tag::rp, tag::rt, tag::rtc, tag::tbody, tag::td, tag::tfoot, tag::th,
                       tag::thead, tag::tr, tag::body, tag::html});
}

}  // namespace

// Runs the rules of mode m on the current token without touching mode_. Handlers call it to borrow
// the rules of another mode, and the borrowed rules still see the borrower's mode_. Code that
// saves or tests mode_ depends on this. A borrowed call is counted again under the mode it
// borrows.
void Parser::handle(InsertionMode m) {
  // Values beyond the last mode are clamped, which keeps the counter index in range and sends them
  // to the default branch below.
  uint32_t block = m > mode::AfterAfterFrameset ? mode::AfterAfterFrameset : m;
  // One token may stand for a run of characters: a run of 5 with 2 white-space characters adds 2
  // to the Whitespace count and 3 to the Character count.
  if (token_.run_length > 1) {
    // A run counts as the character and white-space tokens it stands for.
    count_reached(block * 9 + token_kind::Whitespace, token_.run_whitespace);
    count_reached(block * 9 + token_kind::Character, token_.run_length - token_.run_whitespace);
  } else {
    // Nine counters per mode: block 2 with kind 3 uses index 21. A tenth token kind would spill
    // into the counters of the next mode unless the factor changes here and above.
    count_reached(block * 9 + token_.kind, 1);
  }
  switch (block) {
    case mode::Initial: initial(); break;
    case mode::BeforeHtml: before_html(); break;
    case mode::BeforeHead: before_head(); break;
    case mode::InHead: in_head(); break;
    case mode::InHeadNoscript: in_head_noscript(); break;
    case mode::AfterHead: after_head(); break;
    case mode::InBody: in_body(); break;
    case mode::Text: text(); break;
    case mode::InTable: in_table(); break;
    case mode::InTableText: in_table_text(); break;
    case mode::InCaption: in_caption(); break;
    case mode::InColumnGroup: in_column_group(); break;
    case mode::InTableBody: in_table_body(); break;
    case mode::InRow: in_row(); break;
    case mode::InCell: in_cell(); break;
    case mode::InSelect: in_select(); break;
    case mode::InSelectInTable: in_select_in_table(); break;
    case mode::InTemplate: in_template(); break;
    case mode::AfterBody: after_body(); break;
    case mode::InFrameset: in_frameset(); break;
    case mode::AfterFrameset: after_frameset(); break;
    case mode::AfterAfterBody: after_after_body(); break;
    default: after_after_frameset(); break;
  }
}

// The "initial" insertion mode.
void Parser::initial() {
  switch (kind()) {
    case token_kind::Whitespace: return;
    // Node 0 is the document itself, so a comment ahead of the root element becomes a child of the
    // document.
    case token_kind::Comment: append_comment(0); return;
    case token_kind::Doctype: {
      DocumentInfo& d = nodes_[0].document_mut();
      const DoctypePayload& p = token_.doc_type();
      d.name = p.name;
      d.public_id = p.public_id;
      d.system_id = p.system_id;
      d.doctype_seen = true;
      // The doctype is not added to the children. Its place is kept as the number of children
      // before it, so one earlier comment gives index 1.
      d.doctype_child_index = static_cast<uint32_t>(d.children.size());
      set_document_mode_from_doctype();
      mode_ = mode::BeforeHtml;
      // A faulty doctype is reported, but its names and the document mode derived from it are
      // kept.
      if (doctype_is_error()) parse_error();
      return;
    }
    default:
      parse_error();
      // Mode 1 is the value that the table start tag tests for when it decides whether an open p
      // element is closed first.
      nodes_[0].document_mut().document_mode = 1;
      mode_ = mode::BeforeHtml;
      // Asks for the same token to run again under the new mode; without it the token would be
      // lost. A document that starts with <p> passes through here, gets an implied html, head and
      // body in turn, and reaches the in body rules still holding that tag.
      reprocess_ = true;
      return;
  }
}

// The "before html" insertion mode.
void Parser::before_html() {
  switch (kind()) {
    case token_kind::Doctype: parse_error(); return;
    case token_kind::Comment: append_comment(0); return;
    case token_kind::Whitespace: return;
    case token_kind::StartTag:
      if (tok_tag() == tag::html) {
        // While the html element is being inserted, root_ says that there is no root. It takes the
        // new node only once the insertion has returned.
        root_ = kNoNode;
        uint32_t n = insert_element_from_token();
        root_ = n;
        mode_ = mode::BeforeHead;
        return;
      }
      break;
    case token_kind::EndTag:
      // These four end tags go on to create the missing html element, and the rest are dropped. A
      // leading </div> leaves no trace, while </br> builds the document and is looked at again.
      if (!is_one_of(tok_tag(), {tag::head, tag::body, tag::html, tag::br})) {
        parse_error();
        return;
      }
      break;
    default: break;
  }
  // This element starts without attributes. If an <html> tag arrives later, in_body_start_tag
  // merges its attributes into the existing element.
  root_ = insert_element_of_tag(tag::html, parse_flags::Implied);
  mode_ = mode::BeforeHead;
  reprocess_ = true;
}

// The "before head" insertion mode.
void Parser::before_head() {
  switch (kind()) {
    case token_kind::Whitespace: return;
    case token_kind::Comment: append_comment(current_node()); return;
    case token_kind::Doctype: parse_error(); return;
    case token_kind::StartTag:
      if (tok_tag() == tag::html) {
        // The in body rules insert no second html element for this tag, and mode_ stays as it is,
        // so the head is still awaited.
        handle(mode::InBody);
        return;
      }
      if (tok_tag() == tag::head) {
        // The node is remembered because after_head puts the head back on the stack when head
        // content arrives late.
        head_element_ = insert_element_from_token();
        mode_ = mode::InHead;
        return;
      }
      break;
    case token_kind::EndTag:
      if (!is_one_of(tok_tag(), {tag::head, tag::body, tag::html, tag::br})) {
        parse_error();
        return;
      }
      break;
    default: break;
  }
  // Anything not settled above gets an implied head. If the token does not belong in a head
  // either, in_head closes it again at once.
  head_element_ = insert_element_of_tag(tag::head, parse_flags::Implied);
  mode_ = mode::InHead;
  reprocess_ = true;
}

// The "in head" insertion mode.
void Parser::in_head() {
  switch (kind()) {
    case token_kind::Whitespace: insert_text_token(token_.code_point); return;
    case token_kind::Comment: append_comment(current_node()); return;
    case token_kind::Doctype: parse_error(); return;
    case token_kind::StartTag:
      switch (tok_tag()) {
        case tag::html: handle(mode::InBody); return;
        case tag::base:
        case tag::basefont:
        case tag::bgsound:
        case tag::link:
        case tag::meta:
          // These elements have no content, so they are popped right after insertion; otherwise
          // whatever follows would nest inside them. acknowledge() accepts a trailing slash as in
          // <meta/>.
          insert_element_from_token();
          pop();
          acknowledge();
          return;
        // The argument is the tokenizer state for the content. Rcdata still decodes character
        // references, which Rawtext and ScriptData leave as plain text.
        case tag::title: insert_raw_text_element(tok_state::Rcdata); return;
        // With scripting disabled the content is real markup, so it is parsed under a mode of its
        // own and not read as raw text.
        case tag::noscript:
          insert_element_from_token();
          mode_ = mode::InHeadNoscript;
          return;
        case tag::noframes:
        case tag::style: insert_raw_text_element(tok_state::Rawtext); return;
        case tag::script: insert_raw_text_element(tok_state::ScriptData); return;
        case tag::template_:
          insert_element_from_token();
          // The marker keeps formatting elements from outside the template from being reopened
          // inside it. The end tag below removes what was added since, together with the marker.
          push_marker();
          frameset_ok_ = false;
          mode_ = mode::InTemplate;
          // The top of template_modes_ follows the mode used for the innermost template's content,
          // so it is pushed along with the change of mode_.
          template_modes_.push_back(mode::InTemplate);
          return;
        case tag::head: parse_error(); return;
        default: break;
      }
      break;
    case token_kind::EndTag:
      switch (tok_tag()) {
        case tag::head:
          pop();
          mode_ = mode::AfterHead;
          return;
        // These three end tags close the head and are then run again in the after head mode. End
        // tags not named in this switch are ignored.
        case tag::body:
        case tag::html:
        case tag::br: break;
        case tag::template_:
          // Many modes hand </template> to this branch. Without an open template the tag is
          // ignored, which protects the stack from being emptied by pop_until.
          if (!template_on_stack()) {
            parse_error();
            return;
          }
          generate_all_implied_end_tags_thoroughly();
          if (!current_is(tag::template_)) parse_error();
          pop_until(kNsHtml, tag::template_);
          clear_afe_to_last_marker();
          if (!template_modes_.empty()) template_modes_.pop_back();
          // Has to come last: the new mode is derived from the open elements and the remaining
          // template modes, so both must have dropped this template already.
          reset_insertion_mode();
          return;
        default: parse_error(); return;
      }
      break;
    default: break;
  }
  // Closes the head for a token that does not belong in it. Modes that borrow these rules pass
  // only tokens handled above, since this pop would remove their own current node.
  pop();
  mode_ = mode::AfterHead;
  reprocess_ = true;
}

// The "in head noscript" insertion mode.
void Parser::in_head_noscript() {
  switch (kind()) {
    case token_kind::Doctype: parse_error(); return;
    case token_kind::Whitespace:
    // Content allowed here is treated as in the head, but the current node is the noscript
    // element, so it ends up inside that element.
    case token_kind::Comment: handle(mode::InHead); return;
    case token_kind::StartTag:
      switch (tok_tag()) {
        case tag::html: handle(mode::InBody); return;
        case tag::basefont:
        case tag::bgsound:
        case tag::link:
        case tag::meta:
        case tag::noframes:
        case tag::style: handle(mode::InHead); return;
        case tag::head:
        case tag::noscript: parse_error(); return;
        default: break;
      }
      break;
    case token_kind::EndTag:
      if (tok_tag() == tag::noscript) {
        pop();
        mode_ = mode::InHead;
        return;
      }
      // Of the remaining end tags only </br> closes the noscript element; the others are ignored.
      if (tok_tag() != tag::br) {
        parse_error();
        return;
      }
      break;
    default: break;
  }
  // Leaves the noscript element and tries the token again as head content. A <p> found here closes
  // the noscript element, then the head, and lands in the body.
  parse_error();
  pop();
  mode_ = mode::InHead;
  reprocess_ = true;
}

// The "after head" insertion mode.
void Parser::after_head() {
  switch (kind()) {
    case token_kind::Whitespace: insert_text_token(token_.code_point); return;
    case token_kind::Comment: append_comment(current_node()); return;
    case token_kind::Doctype: parse_error(); return;
    case token_kind::StartTag:
      switch (tok_tag()) {
        case tag::html: handle(mode::InBody); return;
        case tag::body:
          insert_element_from_token();
          // An explicit body tag means that a later <frameset> may not replace the body. The
          // implied body at the end of this method leaves the flag as it was.
          frameset_ok_ = false;
          mode_ = mode::InBody;
          return;
        case tag::frameset:
          insert_element_from_token();
          mode_ = mode::InFrameset;
          return;
        case tag::base:
        case tag::basefont:
        case tag::bgsound:
        case tag::link:
        case tag::meta:
        case tag::noframes:
        case tag::script:
        case tag::style:
        case tag::template_:
        case tag::title: {
          parse_error();
          uint32_t head = head_element_;
          // Text read before this tag belongs after the head, not inside it.
          flush_pending_text();
          // For </head><title> the head goes back on the stack for the length of one call, so the
          // title is inserted into it.
          push(head);
          handle(mode::InHead);
          // Removed by node and not popped, because a title, script, style or template may have
          // left its own element open above the head.
          remove_from_stack(head);
          return;
        }
        case tag::head: parse_error(); return;
        default: break;
      }
      break;
    case token_kind::EndTag:
      switch (tok_tag()) {
        case tag::template_: handle(mode::InHead); return;
        case tag::body:
        case tag::html:
        case tag::br: break;
        default: parse_error(); return;
      }
      break;
    default: break;
  }
  // An implied body for any other content; the token then runs again under the in body rules.
  insert_element_of_tag(tag::body, parse_flags::Implied);
  mode_ = mode::InBody;
  reprocess_ = true;
}

// The "in body" insertion mode.
void Parser::in_body() {
  switch (kind()) {
    case token_kind::Null: parse_error(); return;
    case token_kind::Whitespace:
      // Formatting elements that were closed from outside are opened again before text goes in. In
      // <p><b>x</p>y the y therefore gets a new b element.
      reconstruct_afe();
      insert_text_token(token_.code_point);
      return;
    case token_kind::Character:
    case token_kind::Cdata:
      reconstruct_afe();
      insert_text_token(token_.code_point);
      // Visible text rules out a later frameset, whereas the white-space case above leaves the
      // flag alone.
      frameset_ok_ = false;
      return;
    case token_kind::Comment: append_comment(current_node()); return;
    case token_kind::Doctype: parse_error(); return;
    case token_kind::StartTag: in_body_start_tag(); return;
    case token_kind::EndTag: in_body_end_tag(); return;
    case token_kind::Eof: {
      // With a template still open, its rules close it first and ask for the end of input to be
      // processed again.
      if (!template_modes_.empty()) {
        handle(mode::InTemplate);
        return;
      }
      // Reports one error at most, however many elements were left open.
      for (uint32_t n : open_) {
        if (ns_of(n) != kNsHtml || !allowed_open_at_end(tag_of(n))) {
          parse_error();
          break;
        }
      }
      return;
    }
    default: return;
  }
}

// Most cases follow one pattern: close what the new element may not sit in, reopen formatting
// elements, insert, then adjust flags or modes. The order matters, because the insertion uses
// whatever node is current at that moment.
void Parser::in_body_start_tag() {
  TagId t = tok_tag();
  switch (t) {
    case tag::html: {
      parse_error();
      // A repeated <html> tag adds no element. Its attributes go to the existing one, unless a
      // template is open, in which case the tag is ignored.
      if (template_on_stack()) return;
      uint32_t target = open_.empty() ? root_ : open_.front();
      if (target == kNoNode) return;
      merge_attributes_into(target);
      return;
    }
    case tag::base:
    case tag::basefont:
    case tag::bgsound:
    case tag::link:
    case tag::meta:
    case tag::noframes:
    case tag::script:
    case tag::style:
    case tag::template_:
    case tag::title: handle(mode::InHead); return;
    case tag::body: {
      parse_error();
      // With a body open it is the second entry, right above html. The check fails when a fragment
      // is parsed without one, and then there is nothing to merge into.
      if (open_.size() < 2 || !is_html(open_[1], tag::body) || template_on_stack()) return;
      frameset_ok_ = false;
      merge_attributes_into(open_[1]);
      return;
    }
    case tag::frameset: {
      parse_error();
      // A frameset may take the place of the body only while frameset_ok_ still holds, that is,
      // before visible text or one of the elements that clear it.
      if (open_.size() < 2 || !is_html(open_[1], tag::body) || !frameset_ok_) return;
      // Saved now because the pops below remove it from the stack. They leave html alone on the
      // stack, the body is detached together with its content, and the frameset then goes in under
      // html.
      uint32_t body = open_[1];
      while (open_.size() > 1) pop();
      clear_afe_to_last_marker();
      remove_from_parent(body);
      insert_element_from_token();
      mode_ = mode::InFrameset;
      return;
    }
    case tag::address: case tag::article: case tag::aside: case tag::blockquote:
    case tag::center: case tag::details: case tag::dialog: case tag::dir: case tag::div:
    case tag::dl: case tag::fieldset: case tag::figcaption: case tag::figure: case tag::footer:
    case tag::header: case tag::hgroup: case tag::main: case tag::menu: case tag::nav:
    case tag::ol: case tag::p: case tag::search: case tag::section: case tag::summary:
    case tag::ul:
      // A p element cannot hold these blocks, so in <p>a<div>b the p ends before the div begins
      // and the two become siblings.
      close_p_if_in_button_scope();
      insert_element_from_token();
      return;
    case tag::h1: case tag::h2: case tag::h3: case tag::h4: case tag::h5: case tag::h6:
      close_p_if_in_button_scope();
      // Only the current node is examined: <h1>a<h2> closes the h1 and reports an error, while
      // <h1><span><h2> nests the second heading.
      if (current_node() != kNoNode && ns_of(current_node()) == kNsHtml &&
          is_one_of(tag_of(current_node()), {tag::h1, tag::h2, tag::h3, tag::h4, tag::h5, tag::h6})) {
        parse_error();
        pop();
      }
      insert_element_from_token();
      return;
    case tag::pre:
    case tag::listing:
      close_p_if_in_button_scope();
      insert_element_from_token();
      // A newline directly after the start tag is not part of the content, so the flag asks for it
      // to be dropped.
      skip_next_newline_ = true;
      frameset_ok_ = false;
      return;
    case tag::form: {
      bool tmpl = template_on_stack();
      // Outside templates one form may be open at a time, and a nested <form> tag is ignored.
      // Inside a template form_element_ is neither consulted nor set.
      if (form_element_ != kNoNode && !tmpl) {
        parse_error();
        return;
      }
      close_p_if_in_button_scope();
      uint32_t n = insert_element_from_token();
      if (!tmpl) form_element_ = n;
      return;
    }
    case tag::li:
    case tag::dd:
    case tag::dt:
      // Ends an earlier item that is still open, so <li>a<li>b gives two siblings instead of a
      // nested pair.
      close_list_item();
      close_p_if_in_button_scope();
      insert_element_from_token();
      return;
    case tag::plaintext:
      close_p_if_in_button_scope();
      insert_element_from_token();
      // HTML defines no way out of this tokenizer state, so the rest of the input becomes text.
      tokenizer_.state = tok_state::Plaintext;
      return;
    case tag::button:
      // Buttons do not nest: an open one is closed through its whole content before the new one
      // starts.
      if (in_scope(tag::button)) {
        parse_error();
        generate_implied_end_tags();
        pop_until(kNsHtml, tag::button);
      }
      reconstruct_afe();
      insert_element_from_token();
      frameset_ok_ = false;
      return;
    case tag::a: {
      // Searches the active formatting list from its newest entry back to the last marker. A link
      // that was opened outside the current cell, caption or object is thus not affected.
      for (size_t i = afe_.size(); i-- > 0;) {
        uint32_t e = afe_[i];
        if (e == kMarker) break;
        if (is_html(e, tag::a)) {
          parse_error();
          adoption_agency(tag::a);
          // The index is looked up again because the adoption agency may have changed the list. A
          // negative result means that the entry is already gone. Taking the element off both
          // lists makes <a>1<a>2 two sibling links.
          int64_t k = afe_index(e);
          if (k >= 0) afe_.erase(afe_.begin() + k);
          remove_from_stack(e);
          break;
        }
      }
      reconstruct_afe();
      // Inserted and also recorded as active formatting, so that it can be opened again after
      // being closed from outside.
      push_active_formatting(insert_element_from_token());
      return;
    }
    case tag::b: case tag::big: case tag::code: case tag::em: case tag::font: case tag::i:
    case tag::s: case tag::small: case tag::strike: case tag::strong: case tag::tt: case tag::u:
      reconstruct_afe();
      push_active_formatting(insert_element_from_token());
      return;
    case tag::nobr:
      reconstruct_afe();
      // Tested after the reconstruction, which may itself have put a nobr element back on the
      // stack. The second reconstruction reopens what the adoption agency closed.
      if (in_scope(tag::nobr)) {
        parse_error();
        adoption_agency(tag::nobr);
        reconstruct_afe();
      }
      push_active_formatting(insert_element_from_token());
      return;
    case tag::applet:
    case tag::marquee:
    case tag::object:
      reconstruct_afe();
      insert_element_from_token();
      // Formatting opened inside must not continue after the element ends. The matching end tag
      // clears the list back to this marker.
      push_marker();
      frameset_ok_ = false;
      return;
    case tag::table:
      // In document mode 1 the p stays open and <p><table> puts the table inside it; in other
      // modes the p is closed first.
      if (nodes_[0].document().document_mode != 1) close_p_if_in_button_scope();
      insert_element_from_token();
      frameset_ok_ = false;
      mode_ = mode::InTable;
      return;
    case tag::area: case tag::br: case tag::embed: case tag::img: case tag::keygen: case tag::wbr:
      reconstruct_afe();
      insert_element_from_token();
      pop();
      acknowledge();
      frameset_ok_ = false;
      return;
    case tag::image: {
      parse_error();
      reconstruct_afe();
      // Renamed before the insertion, so the element is created as img. The flag set afterwards
      // records which tag it came from.
      token_.start.tag = tag::img;
      uint32_t n = insert_element_from_token();
      nodes_[n].flags |= parse_flags::FromImage;
      pop();
      acknowledge();
      frameset_ok_ = false;
      return;
    }
    case tag::input: {
      bool hidden = attribute_value_equals(token_.start.attributes, "type", "hidden");
      reconstruct_afe();
      insert_element_from_token();
      pop();
      acknowledge();
      // A hidden input displays nothing, so it does not stand in the way of a later frameset.
      if (!hidden) frameset_ok_ = false;
      return;
    }
    case tag::param:
    case tag::source:
    case tag::track:
      // Unlike img or br, these neither reopen formatting elements nor clear frameset_ok_.
      insert_element_from_token();
      pop();
      acknowledge();
      return;
    case tag::hr:
      close_p_if_in_button_scope();
      insert_element_from_token();
      pop();
      acknowledge();
      frameset_ok_ = false;
      return;
    case tag::isindex:
      reconstruct_afe();
      insert_element_from_token();
      if (token_.start.self_closing) {
        pop();
        acknowledge();
      }
      return;
    case tag::textarea:
      insert_element_from_token();
      skip_next_newline_ = true;
      tokenizer_.state = tok_state::Rcdata;
      // text() goes back to this mode at the end tag. It is the mode the parser was really in,
      // such as InCell when the in body rules were borrowed, so parsing resumes in the cell.
      saved_mode_ = mode_;
      frameset_ok_ = false;
      mode_ = mode::Text;
      return;
    case tag::xmp:
      close_p_if_in_button_scope();
      reconstruct_afe();
      frameset_ok_ = false;
      insert_raw_text_element(tok_state::Rawtext);
      return;
    case tag::iframe:
      frameset_ok_ = false;
      insert_raw_text_element(tok_state::Rawtext);
      return;
    case tag::noembed: insert_raw_text_element(tok_state::Rawtext); return;
    case tag::select:
      reconstruct_afe();
      insert_element_from_token();
      frameset_ok_ = false;
      // mode_ is still the mode of the borrower here. A select in a table cell sees InCell and
      // gets the variant in which table tags close the select.
      mode_ = is_one_of(mode_, {mode::InTable, mode::InCaption, mode::InTableBody, mode::InRow,
                                mode::InCell})
                  ? mode::InSelectInTable
                  : mode::InSelect;
      return;
    case tag::optgroup:
    case tag::option:
      // An open option is closed only when it is the current node, so <option>a<option>b gives
      // siblings.
      if (current_is(tag::option)) pop();
      reconstruct_afe();
      insert_element_from_token();
      return;
    case tag::rb:
    case tag::rtc:
      if (in_scope(tag::ruby)) {
        generate_implied_end_tags();
        if (!current_is(tag::ruby)) parse_error();
      }
      insert_element_from_token();
      return;
    case tag::rp:
    case tag::rt:
      if (in_scope(tag::ruby)) {
        // An open rtc is left alone, because rt and rp may be its children; the rb and rtc case
        // above closes it.
        generate_implied_end_tags(tag::rtc);
        if (!current_is(tag::ruby) && !current_is(tag::rtc)) parse_error();
      }
      insert_element_from_token();
      return;
    case tag::math:
    case tag::svg: {
      reconstruct_afe();
      // The adjustments work on the attributes of the token, so they must come before the
      // insertion. SVG needs its mixed-case names restored, as in viewbox to viewBox.
      if (t == tag::math) adjust_mathml_attributes();
      else adjust_svg_attributes();
      adjust_foreign_attributes();
      insert_foreign_element(t == tag::math ? kNsMathml : kNsSvg);
      // A slash really closes a foreign element: <svg/> takes no content, whereas <div/> stays
      // open.
      if (token_.start.self_closing) {
        pop();
        acknowledge();
      }
      return;
    }
    // Outside a table these tags are dropped but their content is kept, so <div><td>x puts the x
    // directly into the div.
    case tag::caption: case tag::col: case tag::colgroup: case tag::frame: case tag::head:
    case tag::tbody: case tag::td: case tag::tfoot: case tag::th: case tag::thead: case tag::tr:
      parse_error();
      return;
    default:
      reconstruct_afe();
      insert_element_from_token();
      return;
  }
}

void Parser::in_body_end_tag() {
  TagId t = tok_tag();
  switch (t) {
    case tag::template_: handle(mode::InHead); return;
    case tag::body:
    case tag::html: {
      if (!in_scope(tag::body)) {
        parse_error();
        return;
      }
      for (uint32_t n : open_) {
        if (ns_of(n) != kNsHtml || !allowed_open_at_end(tag_of(n))) {
          parse_error();
          break;
        }
      }
      if (t == tag::body) {
        // The end position is recorded, but the body stays on the stack. after_body relies on this
        // when stray content after </body> has to go back into it.
        if (open_.size() >= 2 && is_html(open_[1], tag::body)) record_end_of_element(open_[1]);
        mode_ = mode::AfterBody;
      } else {
        mode_ = mode::AfterBody;
        // </html> first acts as </body>, then runs again in the after body mode, which records the
        // end of the root.
        reprocess_ = true;
      }
      return;
    }
    case tag::address: case tag::article: case tag::aside: case tag::blockquote:
    case tag::button: case tag::center: case tag::details: case tag::dialog: case tag::dir:
    case tag::div: case tag::dl: case tag::fieldset: case tag::figcaption: case tag::figure:
    case tag::footer: case tag::header: case tag::hgroup: case tag::listing: case tag::main:
    case tag::menu: case tag::nav: case tag::ol: case tag::pre: case tag::search:
    case tag::section: case tag::summary: case tag::ul:
      // For <div><p>x</div> the implied end tags close the p, the div becomes current and no error
      // arises. For <div><span>x</div> the span is not implied, so an error is reported and both
      // are popped.
      if (!in_scope(t)) {
        parse_error();
        return;
      }
      generate_implied_end_tags();
      if (!current_is(t)) parse_error();
      pop_until(kNsHtml, t);
      return;
    case tag::form:
      if (!template_on_stack()) {
        uint32_t node = form_element_;
        // Cleared before the checks, so a new form can start even when this end tag turns out to
        // have nothing to close.
        form_element_ = kNoNode;
        if (node == kNoNode || !node_in_default_scope(node)) {
          parse_error();
          return;
        }
        generate_implied_end_tags();
        if (current_node() != node) parse_error();
        // If other elements are open above the form, only the form leaves the stack. After
        // <form><div></form> the div remains the current node and goes on taking content.
        if (current_node() == node) pop();
        else remove_from_stack(node);
      } else {
        if (!in_scope(tag::form)) {
          parse_error();
          return;
        }
        generate_implied_end_tags();
        if (!current_is(tag::form)) parse_error();
        pop_until(kNsHtml, tag::form);
      }
      return;
    case tag::p:
      if (!has_in_scope({tag::p}, sets::button_scope)) {
        parse_error();
        // A </p> without an open p creates an empty one. On the second pass the tag finds that
        // element in scope and closes it.
        insert_element_of_tag(tag::p, parse_flags::ConvertedFromEndTag);
        reprocess_ = true;
        return;
      }
      close_element(kNsHtml, tag::p);
      return;
    case tag::li:
      // List item scope ends at an enclosing list, so </li> directly inside a nested ul does not
      // close the item around that ul.
      if (!has_in_scope({tag::li}, sets::list_item_scope)) {
        parse_error();
        return;
      }
      // li is excluded from the implied end tags, so that the item itself is still there for the
      // check below.
      generate_implied_end_tags(tag::li);
      if (!current_is(tag::li)) parse_error();
      pop_until(kNsHtml, tag::li);
      return;
    case tag::dd:
    case tag::dt:
      if (!in_scope(t)) {
        parse_error();
        return;
      }
      generate_implied_end_tags(t);
      if (!current_is(t)) parse_error();
      pop_until(kNsHtml, t);
      return;
    case tag::h1: case tag::h2: case tag::h3: case tag::h4: case tag::h5: case tag::h6:
      // Any heading end tag closes any open heading: <h1>a</h2> ends the h1 and reports an error
      // for the mismatch.
      if (!has_in_scope({tag::h1, tag::h2, tag::h3, tag::h4, tag::h5, tag::h6}, sets::default_scope)) {
        parse_error();
        return;
      }
      generate_implied_end_tags();
      if (!current_is(t)) parse_error();
      pop_until_one_of_html({tag::h1, tag::h2, tag::h3, tag::h4, tag::h5, tag::h6});
      return;
    case tag::a: case tag::b: case tag::big: case tag::code: case tag::em: case tag::font:
    case tag::i: case tag::nobr: case tag::s: case tag::small: case tag::strike:
    case tag::strong: case tag::tt: case tag::u:
      // Handles tags closed in the wrong order. In <b>1<i>2</b>3</i> the b ends after the 2, and
      // the 3 stays in italics through a new i element.
      adoption_agency(t);
      return;
    case tag::applet:
    case tag::marquee:
    case tag::object:
      if (!in_scope(t)) {
        parse_error();
        return;
      }
      generate_implied_end_tags();
      if (!current_is(t)) parse_error();
      pop_until(kNsHtml, t);
      // Drops the marker set by the start tag and the formatting entries recorded since then.
      clear_afe_to_last_marker();
      return;
    case tag::br: {
      parse_error();
      reconstruct_afe();
      // </br> is treated as <br>, with a flag that records its origin.
      insert_element_of_tag(tag::br, parse_flags::ConvertedFromEndTag);
      pop();
      return;
    }
    default: in_body_any_other_end_tag(); return;
  }
}

void Parser::in_body_any_other_end_tag() {
  TagId t = tok_tag();
  // Walks from the current node outward. A match closes that element and what is open inside it; a
  // special element ends the search, so in <span><div></span> the tag is ignored and the span
  // stays open.
  for (size_t i = open_.size(); i-- > 0;) {
    uint32_t n = open_[i];
    if (ns_of(n) == kNsHtml && tag_of(n) == t) {
      generate_implied_end_tags(t);
      while (!open_.empty()) {
        uint32_t x = pop();
        if (x == n) break;
      }
      return;
    }
    if (in_set(n, sets::special)) {
      parse_error();
      return;
    }
  }
}

// The "text" insertion mode.
void Parser::text() {
  if (is_char_token()) {
    insert_text_token(token_.code_point);
    return;
  }
  if (kind() == token_kind::Eof) {
    // The input ended inside raw text. The element is closed and the end of input is processed
    // again under the mode that was active before it.
    parse_error();
    pop();
    mode_ = saved_mode_;
    reprocess_ = true;
    return;
  }
  // No name check is needed: by the HTML tokenizer rules, an end tag comes out of these states
  // only when it matches the element that was opened.
  if (kind() == token_kind::EndTag) {
    pop();
    mode_ = saved_mode_;
  }
}

// The "in table" insertion mode.
void Parser::in_table() {
  switch (kind()) {
    case token_kind::Whitespace:
    case token_kind::Character:
    case token_kind::Cdata:
      // Earlier text is written out first, so that pending_text_ then holds nothing but the run
      // that begins inside the table.
      flush_pending_text();
      // This is mode_ and not InTable, because the table body and row modes borrow these rules and
      // have to be resumed afterwards. text() uses the same field; the two do not collide, since
      // in_table_text restores the mode before a tag is handled.
      saved_mode_ = mode_;
      mode_ = mode::InTableText;
      reprocess_ = true;
      return;
    case token_kind::Comment: append_comment(current_node()); return;
    case token_kind::Doctype: parse_error(); return;
    case token_kind::StartTag:
      switch (tok_tag()) {
        case tag::caption:
          // Pops down to the table so that the new part becomes its direct child. Naming template
          // and html keeps the pops from going past the boundary of a template or a fragment.
          clear_stack_back_to({tag::table, tag::template_, tag::html});
          push_marker();
          insert_element_from_token();
          mode_ = mode::InCaption;
          return;
        case tag::colgroup:
          clear_stack_back_to({tag::table, tag::template_, tag::html});
          insert_element_from_token();
          mode_ = mode::InColumnGroup;
          return;
        case tag::col:
          clear_stack_back_to({tag::table, tag::template_, tag::html});
          // A col directly in a table gets an implied colgroup around it, and the tag then runs
          // again in that group's mode.
          insert_element_of_tag(tag::colgroup, parse_flags::Implied);
          mode_ = mode::InColumnGroup;
          reprocess_ = true;
          return;
        case tag::tbody:
        case tag::tfoot:
        case tag::thead:
          clear_stack_back_to({tag::table, tag::template_, tag::html});
          insert_element_from_token();
          mode_ = mode::InTableBody;
          return;
        case tag::td:
        case tag::th:
        case tag::tr:
          clear_stack_back_to({tag::table, tag::template_, tag::html});
          // For <table><td> this adds the tbody, in_table_body adds the tr, and in_row finally
          // inserts the cell. The same tag is processed three times.
          insert_element_of_tag(tag::tbody, parse_flags::Implied);
          mode_ = mode::InTableBody;
          reprocess_ = true;
          return;
        case tag::table:
          parse_error();
          // A nested <table> tag ends the open table and is then processed as a new one. If no
          // table could be closed, the tag is ignored.
          if (close_the_table()) reprocess_ = true;
          return;
        case tag::style:
        case tag::script:
        case tag::template_: handle(mode::InHead); return;
        case tag::input:
          // A visible input is misplaced content and goes to the foster parenting step at the end;
          // a hidden one may stay in the table.
          if (!attribute_value_equals(token_.start.attributes, "type", "hidden")) break;
          parse_error();
          insert_element_from_token();
          pop();
          acknowledge();
          return;
        case tag::form:
          parse_error();
          if (template_on_stack() || form_element_ != kNoNode) return;
          // The form is popped at once and stays empty, but remembering it makes a second <form>
          // tag be ignored until </form> clears the field.
          form_element_ = insert_element_from_token();
          pop();
          return;
        default: break;
      }
      break;
    case token_kind::EndTag:
      switch (tok_tag()) {
        case tag::table:
          if (!close_the_table()) parse_error();
          return;
        case tag::body: case tag::caption: case tag::col: case tag::colgroup: case tag::html:
        case tag::tbody: case tag::td: case tag::tfoot: case tag::th: case tag::thead:
        case tag::tr:
          parse_error();
          return;
        case tag::template_: handle(mode::InHead); return;
        default: break;
      }
      break;
    case token_kind::Eof: handle(mode::InBody); return;
    default: break;
  }
  parse_error();
  // Misplaced content is put in front of the table: <table><div>x places the div before it. The
  // flag must cover this single call only, or later insertions would be moved as well.
  foster_parenting_ = true;
  handle(mode::InBody);
  foster_parenting_ = false;
}

// The "in table text" insertion mode.
void Parser::in_table_text() {
  if (kind() == token_kind::Null) {
    parse_error();
    return;
  }
  if (kind() == token_kind::Whitespace || kind() == token_kind::Character ||
      kind() == token_kind::Cdata) {
    // Character tokens gather in pending_text_ until another kind of token arrives, because where
    // they go depends on the complete run.
    insert_text_token(token_.code_point);
    return;
  }
  // One visible character decides for the whole run: " \n" stays in the table, while " x " is
  // moved out together with its spaces.
  bool non_ws = false;
  for (char c : pending_text_) {
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f') {
      non_ws = true;
      break;
    }
  }
  if (non_ws) {
    foster_parenting_ = true;
    // The reopened formatting elements have to be foster parented like the text, so the flag is
    // set before them.
    reconstruct_afe();
    flush_pending_text();
    foster_parenting_ = false;
  } else {
    flush_pending_text();
  }
  // Returns to the mode that in_table saved and handles there the token that ended the run.
  mode_ = saved_mode_;
  reprocess_ = true;
}

// The "in caption" insertion mode.
void Parser::in_caption() {
  TokenKind k = kind();
  TagId t = tok_tag();
  if (k == token_kind::EndTag && t == tag::caption) {
    if (!has_in_scope({tag::caption}, sets::table_scope)) {
      parse_error();
      return;
    }
    generate_implied_end_tags();
    if (!current_is(tag::caption)) parse_error();
    pop_until(kNsHtml, tag::caption);
    clear_afe_to_last_marker();
    mode_ = mode::InTable;
    return;
  }
  // A table part or </table> ends the caption implicitly, and the token is then processed by the
  // in table rules.
  if ((k == token_kind::StartTag &&
       is_one_of(t, {tag::caption, tag::col, tag::colgroup, tag::tbody, tag::td, tag::tfoot,
                     tag::th, tag::thead, tag::tr})) ||
      (k == token_kind::EndTag && t == tag::table)) {
    // Without a caption in table scope, as can happen for a fragment, the tag is ignored, since
    // pop_until would have nothing to stop at.
    if (!has_in_scope({tag::caption}, sets::table_scope)) {
      parse_error();
      return;
    }
    pop_until(kNsHtml, tag::caption);
    clear_afe_to_last_marker();
    mode_ = mode::InTable;
    reprocess_ = true;
    return;
  }
  if (k == token_kind::EndTag &&
      is_one_of(t, {tag::body, tag::col, tag::colgroup, tag::html, tag::tbody, tag::td,
                    tag::tfoot, tag::th, tag::thead, tag::tr})) {
    parse_error();
    return;
  }
  // Other content follows the body rules while mode_ remains InCaption.
  handle(mode::InBody);
}

// The "in column group" insertion mode.
void Parser::in_column_group() {
  switch (kind()) {
    case token_kind::Whitespace: insert_text_token(token_.code_point); return;
    case token_kind::Comment: append_comment(current_node()); return;
    case token_kind::Doctype: parse_error(); return;
    case token_kind::StartTag:
      if (tok_tag() == tag::html) {
        handle(mode::InBody);
        return;
      }
      if (tok_tag() == tag::col) {
        insert_element_from_token();
        pop();
        acknowledge();
        return;
      }
      if (tok_tag() == tag::template_) {
        handle(mode::InHead);
        return;
      }
      break;
    case token_kind::EndTag:
      if (tok_tag() == tag::colgroup) {
        // The current node may be a template instead of a colgroup, in which case there is nothing
        // to close and the tag is ignored.
        if (!current_is(tag::colgroup)) {
          parse_error();
          return;
        }
        pop();
        mode_ = mode::InTable;
        return;
      }
      if (tok_tag() == tag::col) {
        parse_error();
        return;
      }
      if (tok_tag() == tag::template_) {
        handle(mode::InHead);
        return;
      }
      break;
    case token_kind::Eof: handle(mode::InBody); return;
    default: break;
  }
  // Other tokens end the group and go back to the table rules. When the current node is not a
  // colgroup they are dropped, so a template holding a col does not lose its own element.
  if (!current_is(tag::colgroup)) {
    parse_error();
    return;
  }
  pop();
  mode_ = mode::InTable;
  reprocess_ = true;
}

// The "in table body" insertion mode.
void Parser::in_table_body() {
  TokenKind k = kind();
  TagId t = tok_tag();
  if (k == token_kind::StartTag && t == tag::tr) {
    clear_stack_back_to({tag::tbody, tag::tfoot, tag::thead, tag::template_, tag::html});
    insert_element_from_token();
    mode_ = mode::InRow;
    return;
  }
  if (k == token_kind::StartTag && (t == tag::th || t == tag::td)) {
    // A cell without a row is reported, gets an implied tr, and is processed again by in_row.
    parse_error();
    clear_stack_back_to({tag::tbody, tag::tfoot, tag::thead, tag::template_, tag::html});
    insert_element_of_tag(tag::tr, parse_flags::Implied);
    mode_ = mode::InRow;
    reprocess_ = true;
    return;
  }
  if (k == token_kind::EndTag && is_one_of(t, {tag::tbody, tag::tfoot, tag::thead})) {
    // The scope test uses the tag itself, so </thead> inside a tbody is ignored instead of closing
    // the tbody.
    if (!has_in_scope({t}, sets::table_scope)) {
      parse_error();
      return;
    }
    clear_stack_back_to({tag::tbody, tag::tfoot, tag::thead, tag::template_, tag::html});
    pop();
    mode_ = mode::InTable;
    return;
  }
  if ((k == token_kind::StartTag &&
       is_one_of(t, {tag::caption, tag::col, tag::colgroup, tag::tbody, tag::tfoot, tag::thead})) ||
      (k == token_kind::EndTag && t == tag::table)) {
    // Here any of the three sections will do, because the token only requires that the open one
    // ends. A <tbody> after a tbody closes it and is then inserted by in_table.
    if (!has_in_scope({tag::tbody, tag::thead, tag::tfoot}, sets::table_scope)) {
      parse_error();
      return;
    }
    clear_stack_back_to({tag::tbody, tag::tfoot, tag::thead, tag::template_, tag::html});
    pop();
    mode_ = mode::InTable;
    reprocess_ = true;
    return;
  }
  if (k == token_kind::EndTag &&
      is_one_of(t, {tag::body, tag::caption, tag::col, tag::colgroup, tag::html, tag::td,
                    tag::th, tag::tr})) {
    parse_error();
    return;
  }
  // Text and misplaced content go to the table rules, which save InTableBody as the mode to return
  // to.
  handle(mode::InTable);
}

// The "in row" insertion mode.
void Parser::in_row() {
  TokenKind k = kind();
  TagId t = tok_tag();
  if (k == token_kind::StartTag && (t == tag::th || t == tag::td)) {
    clear_stack_back_to({tag::tr, tag::template_, tag::html});
    insert_element_from_token();
    mode_ = mode::InCell;
    // The marker confines formatting elements to the cell; in_cell clears back to it when the cell
    // ends.
    push_marker();
    return;
  }
  if (k == token_kind::EndTag && t == tag::tr) {
    if (!has_in_scope({tag::tr}, sets::table_scope)) {
      parse_error();
      return;
    }
    clear_stack_back_to({tag::tr, tag::template_, tag::html});
    pop();
    mode_ = mode::InTableBody;
    return;
  }
  if ((k == token_kind::StartTag &&
       is_one_of(t, {tag::caption, tag::col, tag::colgroup, tag::tbody, tag::tfoot, tag::thead,
                     tag::tr})) ||
      (k == token_kind::EndTag && t == tag::table)) {
    if (!has_in_scope({tag::tr}, sets::table_scope)) {
      parse_error();
      return;
    }
    clear_stack_back_to({tag::tr, tag::template_, tag::html});
    pop();
    mode_ = mode::InTableBody;
    // Tokens climb outward one level at a time. </table> in a row pops the tr here, then the tbody
    // in in_table_body, and then closes the table in in_table.
    reprocess_ = true;
    return;
  }
  if (k == token_kind::EndTag && is_one_of(t, {tag::tbody, tag::tfoot, tag::thead})) {
    if (!has_in_scope({t}, sets::table_scope)) {
      parse_error();
      return;
    }
    // The section named by the tag is open but no row is, so there is nothing to close and the
    // token is dropped without an error.
    if (!has_in_scope({tag::tr}, sets::table_scope)) return;
    clear_stack_back_to({tag::tr, tag::template_, tag::html});
    pop();
    mode_ = mode::InTableBody;
    reprocess_ = true;
    return;
  }
  if (k == token_kind::EndTag &&
      is_one_of(t, {tag::body, tag::caption, tag::col, tag::colgroup, tag::html, tag::td, tag::th})) {
    parse_error();
    return;
  }
  handle(mode::InTable);
}

// The "in cell" insertion mode.
void Parser::in_cell() {
  TokenKind k = kind();
  TagId t = tok_tag();
  if (k == token_kind::EndTag && (t == tag::td || t == tag::th)) {
    // The tag must match the kind of cell: </th> in a td is ignored when no th is in table scope.
    if (!has_in_scope({t}, sets::table_scope)) {
      parse_error();
      return;
    }
    generate_implied_end_tags();
    if (!current_is(t)) parse_error();
    pop_until(kNsHtml, t);
    clear_afe_to_last_marker();
    mode_ = mode::InRow;
    return;
  }
  if (k == token_kind::StartTag &&
      is_one_of(t, {tag::caption, tag::col, tag::colgroup, tag::tbody, tag::td, tag::tfoot,
                    tag::th, tag::thead, tag::tr})) {
    if (!has_in_scope({tag::td, tag::th}, sets::table_scope)) {
      parse_error();
      return;
    }
    // mode_ is not set here, so close_the_cell() has to move it away from InCell; otherwise the
    // token would come straight back to this method.
    close_the_cell();
    reprocess_ = true;
    return;
  }
  if (k == token_kind::EndTag &&
      is_one_of(t, {tag::body, tag::caption, tag::col, tag::colgroup, tag::html})) {
    parse_error();
    return;
  }
  if (k == token_kind::EndTag &&
      is_one_of(t, {tag::table, tag::tbody, tag::tfoot, tag::thead, tag::tr})) {
    // An end tag for a part that is not open must not end the cell: </tfoot> inside a tbody is
    // ignored.
    if (!has_in_scope({t}, sets::table_scope)) {
      parse_error();
      return;
    }
    close_the_cell();
    reprocess_ = true;
    return;
  }
  handle(mode::InBody);
}

// The "in select" insertion mode.
void Parser::in_select() {
  switch (kind()) {
    case token_kind::Null: parse_error(); return;
    case token_kind::Whitespace:
    case token_kind::Character:
    // Text goes in without reopening formatting elements, so a b that is active outside the select
    // has no effect in it.
    case token_kind::Cdata: insert_text_token(token_.code_point); return;
    case token_kind::Comment: append_comment(current_node()); return;
    case token_kind::Doctype: parse_error(); return;
    case token_kind::StartTag:
      switch (tok_tag()) {
        case tag::html: handle(mode::InBody); return;
        case tag::option:
          if (current_is(tag::option)) pop();
          insert_element_from_token();
          return;
        case tag::optgroup:
          // The option goes first because it sits inside the optgroup; only after that pop can the
          // group be the current node.
          if (current_is(tag::option)) pop();
          if (current_is(tag::optgroup)) pop();
          insert_element_from_token();
          return;
        case tag::hr:
          if (current_is(tag::option)) pop();
          if (current_is(tag::optgroup)) pop();
          insert_element_from_token();
          pop();
          acknowledge();
          return;
        case tag::select:
          parse_error();
          // A <select> tag inside a select acts as its end tag. It is not processed again, so no
          // second select appears.
          if (!has_in_scope({tag::select}, sets::select_scope, true)) return;
          close_the_select();
          return;
        case tag::input:
        case tag::keygen:
        case tag::textarea:
          parse_error();
          if (!has_in_scope({tag::select}, sets::select_scope, true)) return;
          close_the_select();
          // These controls cannot live in a select, so it is closed and the tag is then inserted
          // after it.
          reprocess_ = true;
          return;
        case tag::script:
        case tag::template_: handle(mode::InHead); return;
        default: break;
      }
      break;
    case token_kind::EndTag:
      switch (tok_tag()) {
        case tag::optgroup:
          // An open option directly inside the group is closed along with it. The size check
          // guards the look at the second entry from the top.
          if (current_is(tag::option) && open_.size() >= 2 &&
              is_html(open_[open_.size() - 2], tag::optgroup))
            pop();
          if (current_is(tag::optgroup)) pop();
          else parse_error();
          return;
        case tag::option:
          if (current_is(tag::option)) pop();
          else parse_error();
          return;
        case tag::select:
          if (!has_in_scope({tag::select}, sets::select_scope, true)) {
            parse_error();
            return;
          }
          close_the_select();
          return;
        case tag::template_: handle(mode::InHead); return;
        default: break;
      }
      break;
    case token_kind::Eof: handle(mode::InBody); return;
    default: break;
  }
  // Other tags are dropped while their text is kept: <select><b>x leaves just the x.
  parse_error();
}

// The "in select in table" insertion mode.
void Parser::in_select_in_table() {
  TokenKind k = kind();
  TagId t = tok_tag();
  bool table_tag = is_one_of(t, {tag::caption, tag::table, tag::tbody, tag::tfoot, tag::thead,
                                 tag::tr, tag::td, tag::th});
  if (k == token_kind::StartTag && table_tag) {
    parse_error();
    // A table tag ends the select and then takes effect in the table around it.
    close_the_select();
    reprocess_ = true;
    return;
  }
  if (k == token_kind::EndTag && table_tag) {
    parse_error();
    // An end tag closes the select only if it names an element that is open in the table;
    // otherwise the select goes on.
    if (!has_in_scope({t}, sets::table_scope)) return;
    close_the_select();
    reprocess_ = true;
    return;
  }
  handle(mode::InSelect);
}

// The "in template" insertion mode.
void Parser::in_template() {
  // Replaces the top of template_modes_ and sets mode_ to the same value, so a later reset of the
  // insertion mode finds the choice made here. The token then runs again under that mode.
  auto switch_to = [&](InsertionMode m) {
    if (!template_modes_.empty()) template_modes_.pop_back();
    template_modes_.push_back(m);
    mode_ = m;
    reprocess_ = true;
  };
  switch (kind()) {
    case token_kind::Whitespace:
    case token_kind::Character:
    case token_kind::Cdata:
    case token_kind::Null:
    case token_kind::Comment:
    case token_kind::Doctype: handle(mode::InBody); return;
    case token_kind::StartTag:
      // The first tag that is not plain head content decides how the template is parsed.
      // <template><td> switches to the row rules, so the cell needs no table around it.
      switch (tok_tag()) {
        case tag::base: case tag::basefont: case tag::bgsound: case tag::link: case tag::meta:
        case tag::noframes: case tag::script: case tag::style: case tag::template_:
        case tag::title:
          handle(mode::InHead);
          return;
        case tag::caption: case tag::colgroup: case tag::tbody: case tag::tfoot:
        case tag::thead:
          switch_to(mode::InTable);
          return;
        case tag::col: switch_to(mode::InColumnGroup); return;
        case tag::tr: switch_to(mode::InTableBody); return;
        case tag::td:
        case tag::th: switch_to(mode::InRow); return;
        default: switch_to(mode::InBody); return;
      }
    case token_kind::EndTag:
      if (tok_tag() == tag::template_) {
        handle(mode::InHead);
        return;
      }
      parse_error();
      return;
    case token_kind::Eof:
      // Each pass closes one template and asks for the end of input again. Nested templates thus
      // unwind one by one until none is on the stack, which ends the processing here.
      if (!template_on_stack()) return;
      parse_error();
      pop_until(kNsHtml, tag::template_);
      clear_afe_to_last_marker();
      if (!template_modes_.empty()) template_modes_.pop_back();
      reset_insertion_mode();
      reprocess_ = true;
      return;
    default: return;
  }
}

// The "after body" insertion mode.
void Parser::after_body() {
  switch (kind()) {
    // White space after </body> still goes into the body, and the mode does not change.
    case token_kind::Whitespace: handle(mode::InBody); return;
    // A comment here belongs to the html element, after the body, or to the document when there is
    // no root.
    case token_kind::Comment: append_comment(root_ != kNoNode ? root_ : 0); return;
    case token_kind::Doctype: parse_error(); return;
    case token_kind::StartTag:
      if (tok_tag() == tag::html) {
        handle(mode::InBody);
        return;
      }
      break;
    case token_kind::EndTag:
      if (tok_tag() == tag::html) {
        // When a fragment is parsed, </html> has nothing to end, so it is reported and ignored.
        if (context_element_ != kNoNode) {
          parse_error();
          return;
        }
        if (root_ != kNoNode) record_end_of_element(root_);
        mode_ = mode::AfterAfterBody;
        return;
      }
      break;
    case token_kind::Eof: return;
    default: break;
  }
  // Other content after </body> returns to the body, which is still on the stack, so <p> here
  // becomes one more child of it.
  parse_error();
  mode_ = mode::InBody;
  reprocess_ = true;
}

// The "in frameset" insertion mode.
void Parser::in_frameset() {
  switch (kind()) {
    case token_kind::Whitespace: insert_text_token(token_.code_point); return;
    case token_kind::Comment: append_comment(current_node()); return;
    case token_kind::Doctype: parse_error(); return;
    case token_kind::StartTag:
      switch (tok_tag()) {
        case tag::html: handle(mode::InBody); return;
        case tag::frameset: insert_element_from_token(); return;
        case tag::frame:
          insert_element_from_token();
          pop();
          acknowledge();
          return;
        case tag::noframes: handle(mode::InHead); return;
        default: break;
      }
      break;
    case token_kind::EndTag:
      if (tok_tag() == tag::frameset) {
        // With only the root open there is no frameset to close.
        if (open_.size() <= 1 || current_is(tag::html)) {
          parse_error();
          return;
        }
        pop();
        // The mode changes when the outermost frameset ends. If another one is current after the
        // pop, or a fragment is being parsed, the parser stays in this mode.
        if (context_element_ == kNoNode && !current_is(tag::frameset))
          mode_ = mode::AfterFrameset;
        return;
      }
      break;
    case token_kind::Eof:
      // Only html may be open at the end; an unclosed frameset is reported.
      if (!(open_.size() == 1 && current_is(tag::html))) parse_error();
      return;
    default: break;
  }
  // Visible text and other tags have no place in a frameset and are dropped.
  parse_error();
}

// The "after frameset" insertion mode.
void Parser::after_frameset() {
  switch (kind()) {
    case token_kind::Whitespace: insert_text_token(token_.code_point); return;
    case token_kind::Comment: append_comment(current_node()); return;
    case token_kind::Doctype: parse_error(); return;
    case token_kind::StartTag:
      if (tok_tag() == tag::html) {
        handle(mode::InBody);
        return;
      }
      if (tok_tag() == tag::noframes) {
        handle(mode::InHead);
        return;
      }
      break;
    case token_kind::EndTag:
      if (tok_tag() == tag::html) {
        mode_ = mode::AfterAfterFrameset;
        return;
      }
      break;
    case token_kind::Eof: return;
    default: break;
  }
  // In contrast to after_body, stray content does not change the mode: there is no body to return
  // to, so the token is discarded.
  parse_error();
}

// The "after after body" insertion mode.
void Parser::after_after_body() {
  switch (kind()) {
    // Both the body and the root have ended, so the comment becomes a child of the document.
    case token_kind::Comment: append_comment(0); return;
    case token_kind::Doctype:
    case token_kind::Whitespace: handle(mode::InBody); return;
    case token_kind::StartTag:
      if (tok_tag() == tag::html) {
        handle(mode::InBody);
        return;
      }
      break;
    case token_kind::Eof: return;
    default: break;
  }
  // Content after </html> is reported and goes back into the body, just as in after_body.
  parse_error();
  mode_ = mode::InBody;
  reprocess_ = true;
}

// The "after after frameset" insertion mode.
void Parser::after_after_frameset() {
  switch (kind()) {
    case token_kind::Comment: append_comment(0); return;
    case token_kind::Doctype:
    case token_kind::Whitespace: handle(mode::InBody); return;
    case token_kind::StartTag:
      if (tok_tag() == tag::html) {
        handle(mode::InBody);
        return;
      }
      if (tok_tag() == tag::noframes) {
        // A noframes element is still accepted at this point and read as raw text by the head
        // rules.
        handle(mode::InHead);
        return;
      }
      break;
    case token_kind::Eof: return;
    default: break;
  }
  // The token is dropped and the mode is kept, so later comments still reach the document.
  parse_error();
}

}  // namespace vellum::html5
