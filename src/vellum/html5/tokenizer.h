#pragma once
// The HTML tokenizer: the 68 states of the tokenization stage of the W3C HTML5 Recommendation
// (2014), handing out one token per request. Every character is a token of its own (unless the
// caller asks for character runs, below); whitespace, NUL and CDATA characters have kinds of their
// own; tags carry a tag number, not a name.

#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "vellum/html5/char_ref.h"
#include "vellum/html5/mod.h"
#include "vellum/html5/utf8.h"

namespace vellum::html5 {

using TokenKind = uint32_t;
namespace token_kind {
enum : TokenKind { Doctype, StartTag, EndTag, Comment, Whitespace, Character, Cdata, Null, Eof };
inline constexpr std::string_view kNames[] = {"DOCTYPE",   "start tag", "end tag",
                                              "comment",   "whitespace", "character",
                                              "CDATA",     "NUL",        "end of file"};
}  // namespace token_kind

// The name of a token kind ("start tag"), or "unknown".
inline std::string_view token_kind_name(TokenKind k) {
  return k < std::size(token_kind::kNames) ? token_kind::kNames[k] : "unknown";
}

struct DoctypePayload {
  std::optional<std::string> name, public_id, system_id;
  bool force_quirks = false;
  bool has_public_identifier = false;
  bool has_system_identifier = false;
};

struct StartTagPayload {
  Html5Attrs attributes;
  TagId tag = tag::unknown;
  bool self_closing = false;
};

// One token. Only the payload fields of `kind` are meaningful; the accessors check the kind.
struct Html5Token {
  Html5StringPiece source_text;
  TokenKind kind = token_kind::Eof;
  SourcePos position;
  DoctypePayload doctype;
  StartTagPayload start;  // start tags; `start.tag` is also the tag of an end tag
  std::string comment;
  int32_t code_point = -1;  // Whitespace, Character, Cdata, Null (0) and Eof (-1)
  // A character run (run_length > 1): `chars` holds the run's characters, plain ASCII straight
  // from the input, of which `run_whitespace` are white space; `code_point` is the first. The
  // kind is Whitespace when every character is, else Character. Other tokens: 1, empty, 0.
  uint32_t run_length = 1;
  uint32_t run_whitespace = 0;
  std::string_view chars;

  StartTagPayload& start_tag_mut();
  const StartTagPayload& start_tag() const;
  TagId end_tag() const;
  const DoctypePayload& doc_type() const;
};

// State numbers.
namespace tok_state {
enum : uint32_t {
  Data, CharRefInData, Rcdata, CharRefInRcdata, Rawtext, ScriptData, Plaintext, TagOpen,
  EndTagOpen, TagName, RcdataLessThan, RcdataEndTagOpen, RcdataEndTagName, RawtextLessThan,
  RawtextEndTagOpen, RawtextEndTagName, ScriptDataLessThan, ScriptDataEndTagOpen,
  ScriptDataEndTagName, ScriptDataEscapeStart, ScriptDataEscapeStartDash, ScriptDataEscaped,
  ScriptDataEscapedDash, ScriptDataEscapedDashDash, ScriptDataEscapedLessThan,
  ScriptDataEscapedEndTagOpen, ScriptDataEscapedEndTagName, ScriptDataDoubleEscapeStart,
  ScriptDataDoubleEscaped, ScriptDataDoubleEscapedDash, ScriptDataDoubleEscapedDashDash,
  ScriptDataDoubleEscapedLessThan, ScriptDataDoubleEscapeEnd, BeforeAttributeName,
  AttributeName, AfterAttributeName, BeforeAttributeValue, AttributeValueDoubleQuoted,
  AttributeValueSingleQuoted, AttributeValueUnquoted, CharRefInAttributeValue,
  AfterAttributeValueQuoted, SelfClosingStartTag, BogusComment, MarkupDeclarationOpen,
  CommentStart, CommentStartDash, Comment, CommentEndDash, CommentEnd, CommentEndBang, Doctype,
  BeforeDoctypeName, DoctypeName, AfterDoctypeName, AfterDoctypePublicKeyword,
  BeforeDoctypePublicIdentifier, DoctypePublicIdentifierDoubleQuoted,
  DoctypePublicIdentifierSingleQuoted, AfterDoctypePublicIdentifier,
  BetweenDoctypePublicAndSystemIdentifiers, AfterDoctypeSystemKeyword,
  BeforeDoctypeSystemIdentifier, DoctypeSystemIdentifierDoubleQuoted,
  DoctypeSystemIdentifierSingleQuoted, AfterDoctypeSystemIdentifier, BogusDoctype, CdataSection,
  Count
};
}

// The state group recorded in tokenizer errors.
uint32_t tokenizer_state_group(uint32_t state);

// True when the payload's identifiers equal the given ones (see the DOCTYPE check).
bool doctype_ids_equal(const DoctypePayload& d, std::string_view public_id,
                       std::string_view system_id, bool system_may_be_missing);

class Tokenizer {
 public:
  // `step_counters` (68 entries) counts the steps per state; may be null.
  void init(std::string_view input, uint32_t tab_width, Errors* errors, uint32_t* step_counters);

  // Fills `token` with the next token; false when an error of this token was recorded.
  bool next_token(Html5Token& token);

  uint32_t state = tok_state::Data;
  bool foreign_content = false;
  // When set, a stretch of plain ASCII text (printable characters and white space, no "<", no
  // "&" where it starts a reference, no CR, no NUL) in the data, RCDATA, RAWTEXT, script data or
  // PLAINTEXT state is handed out as one run token. The caller sets it only where handling the
  // run at once is the same as handling its characters one by one.
  bool text_runs = false;
  // When set, start and end tags of the usual shapes in the data state are read in one pass
  // (see read_plain_start_tag and read_plain_end_tag) rather than one character per step; the
  // tokens, errors and step counts are the same either way.
  bool plain_tags = true;
  TagId last_start_tag = tag::none;

  const Utf8Iterator& input() const { return in_; }
  // True when the input was longer than kMaxInputBytes and only that much is tokenized.
  bool truncated() const { return truncated_; }

 private:
  void step(Html5Token& t);
  bool read_run(Html5Token& t);
  bool read_plain_start_tag(Html5Token& t);
  bool read_plain_end_tag(Html5Token& t);
  template <typename Keep>
  uint64_t skip_plain(Keep keep);
  uint64_t skip_text(bool refs, uint64_t& spaces);
  void move_over_plain(uint64_t to);
  template <typename Keep>
  std::string_view take_plain(Keep keep);
  void count_steps(uint32_t n);
  void error(HtmlErrorKind kind);
  void eof_in_tag(HtmlErrorKind kind);
  void eof_in_doctype(Html5Token& t);
  void emit_char(Html5Token& t, int32_t cp);
  void emit(Html5Token& t, TokenKind kind);
  void emit_tag(Html5Token& t);
  void emit_doctype(Html5Token& t);
  void emit_comment(Html5Token& t);
  void start_buffer();
  void replay(Html5Token& t);
  void emit_replay_byte(Html5Token& t);
  void new_tag(bool start, int32_t c);
  void append_tag(int32_t c);
  void append_lower(std::string_view ascii);
  void finish_tag_name();
  void start_attribute(int32_t c);
  void finish_attribute_name();
  void finish_attribute_value(uint64_t end_offset);
  bool appropriate_end_tag() const;
  Html5StringPiece span_to_input(uint64_t from) const;

  std::string_view input_;
  Errors* errors_ = nullptr;
  uint32_t* counters_ = nullptr;
  Utf8Iterator in_;
  bool reconsume_ = false;
  bool emitted_ = false;
  bool token_error_ = false;
  uint64_t token_start_ = 0;
  SourcePos token_start_pos_;
  std::string temp_;
  std::optional<uint64_t> replay_;
  std::string script_buffer_;
  int32_t pending_ = -1;
  std::string tag_buffer_;
  uint64_t tag_source_offset_ = 0;
  SourcePos tag_start_pos_;
  TagId tag_ = tag::unknown;
  Html5Attrs attrs_;
  std::unordered_map<std::string, uint32_t> attr_names_;  // name -> index, for long lists
  uint32_t value_state_ = tok_state::AttributeValueDoubleQuoted;
  bool drop_next_value_ = false;
  bool is_start_tag_ = false;
  bool self_closing_ = false;
  DoctypePayload doctype_;
  std::string comment_;
  bool cdata_ = false;
  bool truncated_ = false;
};

}  // namespace vellum::html5
