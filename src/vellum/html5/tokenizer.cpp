/*
 * Splits HTML text into tokens with the state machine of the HTML standard. next_token first hands
 * out characters still owed from earlier input, then tries fast paths for text runs, plain tags
 * and single characters, and otherwise calls step until one emits a token. A step looks at one
 * character under `state` and tells the loop through reconsume_ and emitted_ whether the input
 * still has to move on. Tags, attributes, comments and DOCTYPEs grow in member fields that the
 * emit functions move into the token. init has to run first, and a fast path must leave the fields
 * as the steps it replaces would.
 */
#include "vellum/html5/tokenizer.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <string>

#include "base/fatal.h"

namespace vellum::html5 {
namespace {

// Indexed by state number, so adding or reordering states means editing this table too; an entry
// left off the end would silently be 0.
constexpr uint8_t kGroups[tok_state::Count] = {
    0, 1, 2, 1, 3, 5, 4, 6, 6, 6, 2, 2, 2, 3, 3, 3, 5, 5, 5, 5, 5, 5, 5, 5,
    5, 5, 5, 5, 5, 5, 5, 5, 5, 6, 8, 8, 8, 9, 9, 9, 1, 9, 7, 11, 12, 11, 11, 11,
    11, 11, 11, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 13,
};

// CR is not listed because the input iterator hands it out as LF. The parameter is wide enough for
// -1, the end of input, which passes none of these tests.
inline bool is_ws(int32_t c) { return c == '\t' || c == '\n' || c == '\f' || c == ' '; }
inline bool is_upper(int32_t c) { return c >= 'A' && c <= 'Z'; }
inline bool is_lower(int32_t c) { return c >= 'a' && c <= 'z'; }
inline bool is_alpha(int32_t c) { return is_upper(c) || is_lower(c); }
// Values other than A to Z, including -1 and code points beyond ASCII, come back unchanged.
inline int32_t lower(int32_t c) { return is_upper(c) ? c + 32 : c; }

// A missing identifier reads as an empty one, so comparisons made through this cannot tell the two
// apart.
std::string_view opt(const std::optional<std::string>& s) {
  return s ? c_str(*s) : std::string_view();
}

}  // namespace

uint32_t tokenizer_state_group(uint32_t state) {
  // A number past the last state gives group 0 and does not read beyond the table.
  return state < tok_state::Count ? kGroups[state] : 0;
}

bool doctype_ids_equal(const DoctypePayload& d, std::string_view public_id,
                       std::string_view system_id, bool system_may_be_missing) {
  // The public identifier must match in every case; a missing one matches an empty `public_id`.
  if (opt(d.public_id) != c_str(public_id)) return false;
  if (opt(d.system_id) == c_str(system_id)) return true;
  // Reached when the system identifiers differ. The flag is needed here because a DOCTYPE without
  // a system identifier still holds an empty string, so a DOCTYPE that has a different one is
  // refused even when a missing one is allowed.
  return system_may_be_missing && !d.has_system_identifier;
}

StartTagPayload& Html5Token::start_tag_mut() {
  // A token object reused between calls keeps payloads of earlier tokens: a character token does
  // not clear `start`. The kind check keeps a caller from reading such a leftover as a current
  // tag.
  if (kind != token_kind::StartTag) {
    std::string m = "html5: a " + std::string(token_kind_name(kind)) + " token read as a start tag";
    zw::fatal(m.c_str());
  }
  return start;
}
const StartTagPayload& Html5Token::start_tag() const {
  if (kind != token_kind::StartTag) {
    std::string m = "html5: a " + std::string(token_kind_name(kind)) + " token read as a start tag";
    zw::fatal(m.c_str());
  }
  return start;
}
TagId Html5Token::end_tag() const {
  if (kind != token_kind::EndTag) {
    std::string m = "html5: a " + std::string(token_kind_name(kind)) + " token read as an end tag";
    zw::fatal(m.c_str());
  }
  // End tags share the `start` payload with start tags; emit_tag puts the tag number there for
  // both.
  return start.tag;
}
const DoctypePayload& Html5Token::doc_type() const {
  // `doctype` is filled by emit_doctype alone, so under another kind it holds an earlier DOCTYPE
  // or none.
  if (kind != token_kind::Doctype) {
    std::string m = "html5: a " + std::string(token_kind_name(kind)) + " token read as a DOCTYPE";
    zw::fatal(m.c_str());
  }
  return doctype;
}

// Sets the input, the error list, the counters and the start of the first token. `state`,
// last_start_tag and half-built tags are left as they were. The input is kept as a view, and the
// text runs in tokens point into it, so its bytes must outlive both the tokenizer and those
// tokens.
void Tokenizer::init(std::string_view input, uint32_t tab_width, Errors* errors,
                     uint32_t* step_counters) {
  // Input past the bound is not read (see `truncated()`).
  truncated_ = input.size() > kMaxInputBytes;
  input = input.substr(0, kMaxInputBytes);
  input_ = input;
  errors_ = errors;
  counters_ = step_counters;
  in_.init(input, tab_width, errors);
  token_start_ = 0;
  // Read after in_.init, which sets the position of the first character.
  token_start_pos_ = in_.pos;
}

// The result is false when reading this token met a parse error; the token is filled all the same.
// The order of the checks matters: an owed second code point comes before replayed characters, and
// both come before new input.
bool Tokenizer::next_token(Html5Token& t) {
  token_error_ = false;
  // A character reference that expands to two code points hands out the second one now.
  if (pending_ >= 0) {
    int32_t cp = pending_;
    pending_ = -1;
    bool saved = reconsume_;
    // The input already stands past the reference, so emit must not move it again. The second code
    // point's token therefore gets an empty source text, at the place where the next character
    // begins.
    reconsume_ = true;
    emit_char(t, cp);
    reconsume_ = saved;
    return true;
  }
  // Characters of an abandoned tag opening ("<", "</x") are handed out again as character data.
  if (replay_) {
    // `*replay_` is the index in temp_ of the next byte to hand out. Once it reaches the end,
    // reading goes on normally in the current state.
    if (*replay_ < temp_.size()) {
      emit_replay_byte(t);
      return true;
    }
    replay_.reset();
  }
  // Inside a CDATA section the fast paths are off, since characters there get a token kind of
  // their own.
  if (text_runs && !reconsume_ && !cdata_ && read_run(t)) return true;
  // Both readers return false without a change when the tag is not plain, so the step loop below
  // can start again from the same "<".
  if (state == tok_state::Data && in_.current == '<' && plain_tags && !reconsume_ && !cdata_ &&
      (read_plain_start_tag(t) || read_plain_end_tag(t)))
    return true;
  // Fast path: a plain printable ASCII character in the data state is its own token.
  if (state == tok_state::Data && !reconsume_ && !cdata_) {
    int32_t c = in_.current;
    // The lower bound leaves out the space, which needs the Whitespace kind. Below 0x7F the
    // character is one byte long, so the source text can end at in_.start + 1.
    if (c > ' ' && c < 0x7F && c != '&' && c != '<') {
      count_steps(1);
      t.kind = token_kind::Character;
      t.code_point = c;
      t.run_length = 1;
      t.run_whitespace = 0;
      t.chars = {};
      t.position = token_start_pos_;
      t.source_text = Html5StringPiece::of(token_start_, in_.start + 1 - token_start_);
      in_.next();
      token_start_ = in_.start;
      token_start_pos_ = in_.pos;
      return true;
    }
  }
  for (;;) {
    // Counted before the step, because the step may change `state` and the count belongs to the
    // state that took the character.
    count_steps(1);
    emitted_ = false;
    step(t);
    bool again = reconsume_;
    reconsume_ = false;
    // Tested before moving the input: emit has already moved it, or left it in place on purpose,
    // so a second move would lose a character.
    if (emitted_) return !token_error_;
    if (!again) in_.next();
  }
}

void Tokenizer::count_steps(uint32_t n) {
  if (counters_ == nullptr) return;
  uint32_t& c = counters_[state];
  // Saturates where the sum would wrap: with c at 4294967290 there is room for 5, so n = 10 pins
  // the counter at UINT32_MAX.
  c = n > UINT32_MAX - c ? UINT32_MAX : c + n;
}

// A character run in a text state: every character of it would have been a Character or
// Whitespace token of its own, emitted by the same state without a change of state, so the run
// stands for those tokens. Returns false, having read nothing, when the current character cannot
// start one.
bool Tokenizer::read_run(Html5Token& t) {
  using namespace tok_state;
  // "&" starts a character reference in these two states and is plain text in the other three.
  const bool refs = state == Data || state == Rcdata;
  if (!(refs || state == Rawtext || state == ScriptData || state == Plaintext)) return false;
  // The current character as decoded must be the input byte itself: a lone CR decodes as LF, and
  // a CR LF pair as an LF whose start is past the CR.
  auto plain = [&](int32_t c) {
    // The end of input (-1) is tested first, so input_ is not indexed there. NUL fails the last
    // test below and ends the run, as it needs an error and, in most states, a replacement.
    if (c < 0 || c >= 0x7F || static_cast<uint8_t>(input_[in_.start]) != c) return false;
    if (c == '\n' && in_.start > 0 && input_[in_.start - 1] == '\r') return false;
    if (c >= 0x20) return c != '<' && !(refs && c == '&');
    return c == '\t' || c == '\n' || c == '\f';
  };
  int32_t c = in_.current;
  if (!plain(c)) return false;
  const int32_t first = c;
  const uint64_t from = in_.start;
  // Printable characters other than the run's stoppers only move the column: they are skipped
  // in bulk, the iterator placed on the last of them as its own step would leave it, and the
  // ordinary step then decodes what follows.
  uint64_t spaces = 0;
  uint64_t after = from;  // the end of the run's last character (the next may start later)
  uint64_t n = 0, ws = 0;
  // Take "a b", a tab and "c": the first pass skips three characters with one space, the second
  // takes the tab, the third takes "c", giving n = 5 and ws = 2. The kind is then Character, since
  // not all of it is white space.
  do {
    const uint64_t i = in_.start;
    if (c >= 0x20) {
      spaces = 0;
      const uint64_t j = skip_text(refs, spaces);
      n += j - i;
      ws += spaces;
      after = j;
    } else {
      ++n;
      ++ws;  // tab, LF or FF
      after = i + 1;
    }
    // skip_text leaves the iterator on the last character it took, so one ordinary step reaches
    // the next one and decodes it.
    in_.next();
    c = in_.current;
  } while (plain(c));
  count_steps(static_cast<uint32_t>(n));  // n < 2^32: the input is bounded by kMaxInputBytes
  t.kind = ws == n ? token_kind::Whitespace : token_kind::Character;
  t.code_point = first;
  t.run_length = static_cast<uint32_t>(n);
  t.run_whitespace = static_cast<uint32_t>(ws);
  // For a single character code_point says everything, so `chars` stays empty; a reader of runs
  // has to handle both forms.
  t.chars = n > 1 ? input_.substr(from, after - from) : std::string_view();
  t.position = token_start_pos_;
  t.source_text = Html5StringPiece::of(token_start_, after - token_start_);
  // The next token may start later than `after`: in "ab" CR LF the run ends at offset 2 and the
  // next token starts at 3, which leaves the CR in neither.
  token_start_ = in_.start;
  token_start_pos_ = in_.pos;
  return true;
}

namespace {

// Takes a raw byte, so bytes of multi-byte characters fail here and send the tag to the ordinary
// steps.
bool is_ascii_alnum(uint8_t b) { return (b >= '0' && b <= '9') || is_alpha(b); }
bool is_plain_attribute_name_byte(uint8_t b) {
  return is_ascii_alnum(b) || b == '-' || b == '_' || b == ':' || b == '.';
}

}  // namespace

// A start tag of the usual shape read in one pass, at the "<" in the data state: a name of ASCII
// letters and digits, then at most kPlainAttributes attributes written name="value" after one or
// more spaces (names of ASCII letters, digits, "-", "_", ":" and "."; values of printable ASCII
// without '"' or "&"; names all different), then spaces and ">". Every character of such a tag is
// printable ASCII, so each moves the column by one, and no step of it records an error: the
// token, the attributes' texts and positions and the tokenizer's fields are set as the states'
// steps would set them. Returns false, having changed nothing, for any other input.
bool Tokenizer::read_plain_start_tag(Html5Token& t) {
  // A ninth attribute falls back to the steps. Up to eight, finish_attribute_name compares names
  // one by one as well, so neither way leaves entries in attr_names_.
  constexpr size_t kPlainAttributes = 8;
  // The name is the half-open range from name_from to name_to; the other two are the offsets of
  // the quotes themselves. 32 bits are enough because the input is cut at kMaxInputBytes.
  struct Span {
    uint32_t name_from, name_to, quote_open, quote_close;
  };
  const auto* b = reinterpret_cast<const uint8_t*>(input_.data());
  const uint64_t n = input_.size();
  const uint64_t lt = in_.start;
  uint64_t i = lt + 1;
  if (i >= n || !is_alpha(b[i])) return false;
  const uint64_t name_from = i;
  while (i < n && is_ascii_alnum(b[i])) ++i;
  const uint64_t name_to = i;
  Span spans[kPlainAttributes];
  size_t count = 0;
  for (;;) {
    // Up to the counters below, nothing but local variables is written, which is what makes
    // returning false at any of these points free of side effects.
    if (i >= n) return false;
    if (b[i] == '>') break;
    if (b[i] != ' ') return false;
    while (i < n && b[i] == ' ') ++i;
    if (i >= n) return false;
    if (b[i] == '>') break;
    // The count is tested before the slot is taken, which keeps spans[count++] inside the array.
    if (count == kPlainAttributes || !is_plain_attribute_name_byte(b[i])) return false;
    Span& sp = spans[count++];
    sp.name_from = static_cast<uint32_t>(i);
    while (i < n && is_plain_attribute_name_byte(b[i])) ++i;
    sp.name_to = static_cast<uint32_t>(i);
    // The subtraction cannot wrap because i is at most n. It makes sure that both the "=" and the
    // quote can be read.
    if (n - i < 2 || b[i] != '=' || b[i + 1] != '"') return false;
    i += 1;
    sp.quote_open = static_cast<uint32_t>(i);
    // Tabs and line breaks are refused because they would break the rule of one column per byte,
    // "&" because it may need decoding. "<" and ">" are ordinary characters inside quotes.
    for (++i; i < n && b[i] != '"'; ++i)
      if (b[i] < 0x20 || b[i] >= 0x7F || b[i] == '&') return false;
    if (i >= n) return false;
    sp.quote_close = static_cast<uint32_t>(i);
    ++i;
  }
  // Names compare folded to lower case; a repeated one is an error the states record.
  auto same_name = [b](const Span& x, const Span& y) {
    if (x.name_to - x.name_from != y.name_to - y.name_from) return false;
    for (uint32_t k = 0; k < x.name_to - x.name_from; ++k)
      if (lower(b[x.name_from + k]) != lower(b[y.name_from + k])) return false;
    return true;
  };
  // Comparing pairs is cheap at this size: eight names need at most 28 comparisons.
  for (size_t x = 1; x < count; ++x)
    for (size_t y = 0; y < x; ++y)
      if (same_name(spans[x], spans[y])) return false;

  // The steps each state would take: "<" in the data state, the name's first letter in the tag
  // open state and the rest of it with the character after it in the tag name state; then per
  // attribute the first space after the name or value in the state before it, further spaces
  // and the name's first character in the before-attribute-name state, the rest of the name
  // with the "=" in the attribute name state, the opening quote in the before-value state, the
  // value with its closing quote in the quoted-value state; at the end the ">" in the state
  // after the last space (or the state before it when none).
  if (counters_ != nullptr) {
    using namespace tok_state;
    // Saturates like count_steps, but takes the state as an argument because `state` stays at Data
    // throughout this function.
    auto add = [this](uint32_t st, uint64_t k) {
      uint32_t& c = counters_[st];
      c = k > UINT32_MAX - c ? UINT32_MAX : c + static_cast<uint32_t>(k);
    };
    // For a tag named a with the attribute b="c" and no extra spaces, 9 bytes long: Data 1,
    // TagOpen 1, TagName 0 and then 1 for the space, BeforeAttributeName 3 - 2 = 1, AttributeName
    // 1, BeforeAttributeValue 1, the quoted value 7 - 5 = 2, and 1 for the ">". That adds up to 9,
    // one step per byte.
    add(Data, 1);
    add(TagOpen, 1);
    add(TagName, name_to - name_from - 1);
    uint32_t before = TagName;  // the state that takes the next character
    uint64_t at = name_to;
    for (size_t k = 0; k < count; ++k) {
      const Span& sp = spans[k];
      add(before, 1);
      add(BeforeAttributeName, sp.name_from - at);
      add(AttributeName, sp.name_to - sp.name_from);
      add(BeforeAttributeValue, 1);
      add(AttributeValueDoubleQuoted, sp.quote_close - sp.quote_open);
      before = AfterAttributeValueQuoted;
      at = sp.quote_close + 1;
    }
    add(before, 1);
    // Spaces before the ">" shift the last step: the first space goes to `before`, the other
    // spaces and the ">" to this state.
    if (i > at) add(BeforeAttributeName, i - at);
  }
  // The "<" step, then the tag's fields as its states leave them.
  start_buffer();
  temp_.push_back('<');
  const SourcePos base = in_.pos;
  // Offset and column grow by the same amount and the line stays, which holds because the tag
  // contains no tab, line break or multi-byte character.
  auto pos_at = [&](uint64_t k) {
    SourcePos p = base;
    p.offset += static_cast<uint32_t>(k - lt);
    p.column += static_cast<uint32_t>(k - lt);
    return p;
  };
  auto lowered = [b](std::string& out, uint64_t from, uint64_t to) {
    out.resize(to - from);
    for (uint64_t k = from; k < to; ++k) out[k - from] = static_cast<char>(lower(b[k]));
  };
  is_start_tag_ = true;
  drop_next_value_ = false;
  self_closing_ = false;
  attrs_.clear();
  if (!attr_names_.empty()) attr_names_.clear();  // clearing wipes every bucket
  lowered(tag_buffer_, name_from, name_to);
  // Looked up from the folded name, as finish_tag_name does, so capitals in the source give the
  // same tag number.
  tag_ = html5_tagn_enum(tag_buffer_);
  tag_buffer_.clear();
  tag_source_offset_ = name_from;
  tag_start_pos_ = pos_at(name_from);
  for (size_t k = 0; k < count; ++k) {
    const Span& sp = spans[k];
    Html5Attr& a = attrs_.emplace_back();
    lowered(a.name, sp.name_from, sp.name_to);
    a.name_text = Html5StringPiece::of(sp.name_from, sp.name_to - sp.name_from);
    a.name_start = pos_at(sp.name_from);
    a.name_end = pos_at(sp.name_to);
    a.value.assign(input_.data() + sp.quote_open + 1, sp.quote_close - sp.quote_open - 1);
    // The text piece covers both quotes while `value` does not: quotes at offsets 5 and 7 give a
    // piece of 3 bytes and a value of 1.
    a.value_text = Html5StringPiece::of(sp.quote_open, sp.quote_close + 1 - sp.quote_open);
    a.value_start = pos_at(sp.quote_open);
    a.value_end = pos_at(sp.quote_close);
    // finish_attribute_value leaves these two on the closing quote, so they are left there here
    // too.
    tag_source_offset_ = sp.quote_close;
    tag_start_pos_ = a.value_end;
  }
  // On the ">", whose step emits the tag.
  move_over_plain(i);
  emitted_ = false;
  emit_tag(t);
  return true;
}

namespace {

// The offset of the first byte from `i` on (before `end`) that is not printable ASCII, or is "<",
// or "&" when `refs`; `spaces` grows by the number of spaces before it. Sixteen bytes at a time.
uint64_t scan_text(const uint8_t* b, uint64_t i, uint64_t end, bool refs, uint64_t& spaces) {
#if defined(__SSE2__)
  const __m128i below = _mm_set1_epi8(0x20);
  const __m128i del = _mm_set1_epi8(0x7F);
  const __m128i lt = _mm_set1_epi8('<');
  // Without `refs` this repeats the test for "<", so the loop needs no second form for text where
  // "&" is ordinary.
  const __m128i amp = _mm_set1_epi8(refs ? '&' : '<');
  const __m128i space = _mm_set1_epi8(' ');
  // Sixteen bytes are loaded only when that many are left, so the load stays inside the input.
  while (end - i >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
    // Bytes from 0x80 on are negative as signed bytes, so "below 0x20" takes them too.
    const __m128i stop = _mm_or_si128(_mm_or_si128(_mm_cmplt_epi8(v, below), _mm_cmpeq_epi8(v, del)),
                                      _mm_or_si128(_mm_cmpeq_epi8(v, lt), _mm_cmpeq_epi8(v, amp)));
    const auto stops = static_cast<uint32_t>(_mm_movemask_epi8(stop));
    const auto blanks = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, space)));
    if (stops != 0) {
      // The lowest set bit is the first stopper. For "ab cd<" it is bit 5; the mask 31 keeps the
      // blank at bit 2, so one space is added and i + 5 returned. Blanks behind the stopper belong
      // to later text and must not be counted.
      const int k = __builtin_ctz(stops);
      spaces += static_cast<uint64_t>(__builtin_popcount(blanks & ((1u << k) - 1)));
      return i + static_cast<uint64_t>(k);
    }
    spaces += static_cast<uint64_t>(__builtin_popcount(blanks));
    i += 16;
  }
#endif
  // Takes the last bytes, fewer than sixteen, or the whole text where SSE2 is absent. It has to
  // stop at the same bytes as the vector loop, or results would depend on the length.
  for (; i < end; ++i) {
    const uint8_t c = b[i];
    if (c < 0x20 || c >= 0x7F || c == '<' || (refs && c == '&')) break;
    spaces += c == ' ';
  }
  return i;
}

}  // namespace

// skip_plain for a text run: the characters kept are printable ASCII other than "<" and, when
// `refs`, "&"; `spaces` grows by the spaces among them.
uint64_t Tokenizer::skip_text(bool refs, uint64_t& spaces) {
  const int32_t c = in_.current;
  const uint64_t i = in_.start;
  // The decoded character must equal the raw byte; if it does not, or is a stopper, the start is
  // returned and `spaces` stays as it was.
  if (c < 0x20 || c >= 0x7F || static_cast<uint8_t>(input_[i]) != c || c == '<' || (refs && c == '&'))
    return i;
  // The current character is counted here because the scan starts one past it.
  spaces += c == ' ';
  const uint64_t j =
      scan_text(reinterpret_cast<const uint8_t*>(input_.data()), i + 1, input_.size(), refs, spaces);
  // With a single character the iterator is already in the right place.
  if (j - 1 > i) move_over_plain(j - 1);
  return j;
}

// An end tag "</" name ">" with a name of ASCII letters and digits, read in one pass at the "<" in
// the data state, as read_plain_start_tag reads start tags. Returns false, having changed
// nothing, for any other input.
bool Tokenizer::read_plain_end_tag(Html5Token& t) {
  const auto* b = reinterpret_cast<const uint8_t*>(input_.data());
  const uint64_t n = input_.size();
  const uint64_t lt = in_.start;
  // Four bytes is the shortest such tag, with a one-letter name; the test also covers the reads at
  // lt + 1 and lt + 2.
  if (n - lt < 4 || b[lt + 1] != '/' || !is_alpha(b[lt + 2])) return false;
  const uint64_t name_from = lt + 2;
  uint64_t i = name_from + 1;
  while (i < n && is_ascii_alnum(b[i])) ++i;
  // A space before the ">" is enough to leave the tag to the steps.
  if (i >= n || b[i] != '>') return false;
  // Steps: "<" in the data state, "/" in the tag open state, the name's first letter in the end
  // tag open state, the rest of it and the ">" in the tag name state.
  if (counters_ != nullptr) {
    using namespace tok_state;
    for (uint32_t st : {Data, TagOpen, EndTagOpen}) {
      uint32_t& c = counters_[st];
      if (c != UINT32_MAX) ++c;
    }
    uint32_t& c = counters_[TagName];
    // The name's first letter went to EndTagOpen, but the ">" counts here, so the sum is the
    // name's length: 3 for div.
    const uint64_t k = i - name_from;
    c = k > UINT32_MAX - c ? UINT32_MAX : c + static_cast<uint32_t>(k);
  }
  start_buffer();
  temp_.push_back('<');
  temp_.push_back('/');
  const auto skip = static_cast<uint32_t>(name_from - lt);
  is_start_tag_ = false;
  drop_next_value_ = false;
  self_closing_ = false;
  // Attributes left from a tag cut off earlier must not reach this one.
  attrs_.clear();
  if (!attr_names_.empty()) attr_names_.clear();
  tag_buffer_.resize(i - name_from);
  for (uint64_t k = name_from; k < i; ++k) tag_buffer_[k - name_from] = static_cast<char>(lower(b[k]));
  tag_ = html5_tagn_enum(tag_buffer_);
  tag_buffer_.clear();
  tag_source_offset_ = name_from;
  tag_start_pos_ = in_.pos;
  // Two bytes on from the "<", to the name's first letter; "</" holds nothing that changes the
  // line.
  tag_start_pos_.offset += skip;
  tag_start_pos_.column += skip;
  // On the ">", whose step emits the tag.
  move_over_plain(i);
  emitted_ = false;
  emit_tag(t);
  return true;
}

// Places the iterator on the byte at `to`, past printable ASCII characters only from the current
// one on, as stepping over them one at a time would: each moves the column by one.
void Tokenizer::move_over_plain(uint64_t to) {
  // `to` may not lie before the current character, or the unsigned difference would wrap.
  const auto skip = static_cast<uint32_t>(to - in_.start);
  in_.start = to;
  in_.pos.offset += skip;
  in_.pos.column += skip;
  in_.current = static_cast<uint8_t>(input_[to]);
  // The byte at `to` is ASCII and so one byte wide; the iterator's next step starts from that
  // width.
  in_.width = 1;
}

// Places the iterator on the last of the printable ASCII characters, from the current one on,
// that `keep` accepts, as stepping over them one at a time would (each moves the column by one),
// and returns the offset just past them: the current offset when the current character is not
// one of them.
template <typename Keep>
uint64_t Tokenizer::skip_plain(Keep keep) {
  const int32_t c = in_.current;
  const uint64_t i = in_.start;
  // `keep` sees printable ASCII only, so the callers' tests need not list tabs, line breaks, NUL
  // or the end of input.
  if (c < 0x20 || c >= 0x7F || static_cast<uint8_t>(input_[i]) != c || !keep(c)) return i;
  const auto* bytes = reinterpret_cast<const uint8_t*>(input_.data());
  uint64_t j = i + 1;
  while (j < input_.size() && bytes[j] >= 0x20 && bytes[j] < 0x7F && keep(bytes[j])) ++j;
  if (j - 1 > i) move_over_plain(j - 1);
  return j;
}

// The characters `skip_plain` passes, each of which the current state would take in a step of
// its own without error or change of state: the steps are counted, and the step loop moves on
// from the last as after a single character. Empty when the current character is not one.
template <typename Keep>
std::string_view Tokenizer::take_plain(Keep keep) {
  const uint64_t i = in_.start;
  const uint64_t j = skip_plain(keep);
  // The step loop has already counted one step for the current character, so a run of 5 adds 4.
  // The count goes to `state`, which must not have changed yet.
  if (j > i + 1) count_steps(static_cast<uint32_t>(j - 1 - i));
  return input_.substr(i, j - i);
}

// Appends ASCII text to the tag buffer, folded to lower case.
void Tokenizer::append_lower(std::string_view ascii) {
  const size_t at = tag_buffer_.size();
  tag_buffer_.append(ascii);
  // Starts at the old length, since what the buffer held before is folded already.
  for (size_t i = at; i < tag_buffer_.size(); ++i)
    tag_buffer_[i] = static_cast<char>(lower(static_cast<uint8_t>(tag_buffer_[i])));
}

// The record carries the group of the current state, so the steps call this before they change
// `state`. token_error_ is set even when nothing is stored, which keeps next_token's result the
// same with or without an error list.
void Tokenizer::error(HtmlErrorKind kind) {
  token_error_ = true;
  if (errors_ == nullptr || !errors_->accepts()) return;
  errors_->add(HtmlError{1, in_.start, TokenizerDetail{in_.current, tokenizer_state_group(state)},
                         kind, in_.pos});
}

// End of input inside a tag: the tag is dropped, and the end of input is reconsumed in the data
// state, where it becomes the end-of-file token.
void Tokenizer::eof_in_tag(HtmlErrorKind kind) {
  error(kind);
  // Attributes gathered so far go with the tag; no token comes from it.
  attrs_.clear();
  tag_buffer_.clear();
  state = tok_state::Data;
  reconsume_ = true;
}

// End of input inside a DOCTYPE: the DOCTYPE is emitted with its force-quirks flag on, and the
// end of input is reconsumed in the data state.
void Tokenizer::eof_in_doctype(Html5Token& t) {
  error(html_error::EofInDoctype);
  doctype_.force_quirks = true;
  state = tok_state::Data;
  // Set before emitting, so that emit leaves the input at its end and the next call finds it there
  // and returns the end-of-file token.
  reconsume_ = true;
  emit_doctype(t);
}

Html5StringPiece Tokenizer::span_to_input(uint64_t from) const {
  uint64_t to = in_.start;
  // When the current character is the LF of a CR LF pair, the CR before it is left out: for "ab"
  // CR LF read from offset 0, in_.start is 3 and the span ends at 2. A start at or past the end
  // gives an empty piece.
  if (to > from && to <= input_.size() && input_[to - 1] == '\r') --to;
  return Html5StringPiece::of(from, to > from ? to - from : 0);
}

void Tokenizer::emit(Html5Token& t, TokenKind kind) {
  t.kind = kind;
  t.run_length = 1;
  t.run_whitespace = 0;
  t.chars = {};
  // Moving first makes the source text include the current character. With reconsume_ set the text
  // ends before that character, which then begins the next token.
  if (!reconsume_) in_.next();
  t.position = token_start_pos_;
  t.source_text = span_to_input(token_start_);
  // Each token starts where the one before stopped reading, so bytes that yield no token would
  // fall into the next one unless a step moves these fields.
  token_start_ = in_.start;
  token_start_pos_ = in_.pos;
  emitted_ = true;
}

// The kind follows from the code point alone, apart from CDATA. A NUL that a state has replaced
// with U+FFFD is therefore an ordinary Character.
void Tokenizer::emit_char(Html5Token& t, int32_t cp) {
  TokenKind k;
  // In a CDATA section, NUL and the end of input still get their own kinds, as 0 and -1 fail the
  // test.
  if (cdata_ && cp > 0) k = token_kind::Cdata;
  else if (cp == '\t' || cp == '\n' || cp == '\f' || cp == '\r' || cp == ' ') k = token_kind::Whitespace;
  else if (cp == 0) k = token_kind::Null;
  else if (cp == -1) k = token_kind::Eof;
  else k = token_kind::Character;
  t.code_point = cp;
  emit(t, k);
}

void Tokenizer::emit_replay_byte(Html5Token& t) {
  int32_t cp = static_cast<uint8_t>(temp_[*replay_]);
  *replay_ += 1;
  // Saved and restored because the flag here serves this one byte, while the caller may have a use
  // of its own for it.
  bool saved = reconsume_;
  reconsume_ = false;  // a replayed byte always moves the input on
  emit_char(t, cp);
  reconsume_ = saved;
}

// Must run with the iterator on the "<" that may open a tag. From then on, each state that passes
// over a character that may have to come back as text adds it to temp_, in the case it was
// written.
void Tokenizer::start_buffer() {
  in_.set_mark();
  temp_.clear();
  script_buffer_.clear();
}

// Emits the characters from the mark up to the current character again, as characters.
void Tokenizer::replay(Html5Token& t) {
  // Back to the mark, so each byte gets its true position. In RCDATA, "</x1" fails at the "1":
  // temp_ holds "</x", this call emits "<", the next two calls emit "/" and "x", and the "1" is
  // then read afresh. Callers set `state` first, since reading goes on there.
  in_.reset();
  replay_ = 0;
  emit_replay_byte(t);
  reconsume_ = true;  // the input already moved; the loop must not advance it again
}

// Clears everything an earlier tag may have left, also one dropped at the end of input, then
// stores the name's first letter. The letter is passed in because the caller has already looked at
// it.
void Tokenizer::new_tag(bool start, int32_t c) {
  is_start_tag_ = start;
  tag_buffer_.clear();
  tag_source_offset_ = in_.start;
  tag_start_pos_ = in_.pos;
  tag_buffer_.push_back(static_cast<char>(lower(c)));
  attrs_.clear();
  if (!attr_names_.empty()) attr_names_.clear();  // clearing wipes every bucket
  drop_next_value_ = false;
  self_closing_ = false;
  // The real number is set by finish_tag_name, when the whole name is known.
  tag_ = tag::unknown;
}

void Tokenizer::append_tag(int32_t c) {
  // An empty buffer marks the first character of a name, whose place becomes the start of the
  // name's source text.
  if (tag_buffer_.empty()) {
    tag_source_offset_ = in_.start;
    tag_start_pos_ = in_.pos;
  }
  if (c == 0) {
    error(html_error::UnexpectedNullCharacter);
    append_codepoint(0xFFFD, tag_buffer_);
  } else {
    // Folding touches A to Z only; other letters keep their case, as HTML names require.
    append_codepoint(lower(c), tag_buffer_);
  }
}

void Tokenizer::finish_tag_name() {
  tag_ = html5_tagn_enum(tag_buffer_);
  // The buffer is freed for attributes. A name without a tag number can afterwards be read only
  // from the source text.
  tag_buffer_.clear();
}

void Tokenizer::start_attribute(int32_t c) {
  // Clearing first makes append_tag take the current character as the start of the name.
  tag_buffer_.clear();
  append_tag(c);
}

void Tokenizer::finish_attribute_name() {
  // A repeated name without a value leaves the flag set, and it must not swallow the value of the
  // next attribute.
  drop_next_value_ = false;
  // Names never hold a zero byte here (U+0000 became U+FFFD), so they compare whole.
  std::string_view name = tag_buffer_;
  int64_t earlier = -1;
  constexpr size_t kScanLimit = 8;
  // Few attributes are compared directly. From the ninth name on, a map from name to index takes
  // over, so a tag with thousands of attributes does not cost a full scan for each.
  if (attrs_.size() < kScanLimit) {
    for (size_t i = 0; i < attrs_.size(); ++i) {
      if (attrs_[i].name == name) {
        earlier = static_cast<int64_t>(i);
        break;
      }
    }
  } else {
    // Filled on first use from the attributes stored so far; an empty map means it was not needed
    // yet in this tag.
    if (attr_names_.empty())
      for (size_t i = 0; i < attrs_.size(); ++i)
        attr_names_.emplace(c_str(attrs_[i].name), static_cast<uint32_t>(i));
    auto it = attr_names_.find(std::string(name));
    if (it != attr_names_.end()) earlier = it->second;
  }
  if (earlier >= 0) {
    token_error_ = true;
    if (errors_ != nullptr && errors_->accepts()) {
      // Reported at the start of the repeated name, with the index of the attribute that stays and
      // the number stored so far.
      errors_->add(HtmlError{1, tag_source_offset_,
                             DuplicateAttributeDetail{std::string(name),
                                                      static_cast<uint32_t>(earlier),
                                                      static_cast<uint32_t>(attrs_.size())},
                             html_error::DuplicateAttribute, tag_start_pos_});
    }
    // The first attribute of a name wins. The second one's name is dropped now, its value later
    // through the flag.
    tag_buffer_.clear();
    drop_next_value_ = true;
    return;
  }
  Html5Attr a;
  // `name` is a view of this buffer and may not be used after the move; the clear below puts the
  // moved-from string back into a known state.
  a.name = std::move(tag_buffer_);
  a.name_text = span_to_input(tag_source_offset_);
  // An attribute without a value points at its own name; finish_attribute_value replaces this when
  // a value comes.
  a.value_text = a.name_text;
  a.name_start = tag_start_pos_;
  a.name_end = in_.pos;
  if (attrs_.size() >= kScanLimit) {
    if (attr_names_.empty())
      for (size_t i = 0; i < attrs_.size(); ++i)
        attr_names_.emplace(c_str(attrs_[i].name), static_cast<uint32_t>(i));
    // Once the map is in use, each new name has to be entered with the index it is about to get,
    // or a later repeat would go unnoticed.
    attr_names_.emplace(c_str(a.name), static_cast<uint32_t>(attrs_.size()));
  }
  attrs_.push_back(std::move(a));
  tag_buffer_.clear();
}

// `end_offset` is the end of the value's source text: one past the closing quote for quoted
// values, the current character for unquoted ones. The start was noted at the opening quote or the
// first character.
void Tokenizer::finish_attribute_value(uint64_t end_offset) {
  // Without this, the value of a repeated attribute would overwrite that of the last stored one,
  // which may have a different name.
  if (drop_next_value_) {
    drop_next_value_ = false;
  } else if (!attrs_.empty()) {
    Html5Attr& a = attrs_.back();
    a.value = std::move(tag_buffer_);
    uint64_t to = end_offset;
    // An unquoted value that ends at a CR LF pair must not take in the CR.
    if (to > tag_source_offset_ && input_[to - 1] == '\r') --to;
    a.value_text = Html5StringPiece::of(tag_source_offset_, to > tag_source_offset_ ? to - tag_source_offset_ : 0);
    a.value_start = tag_start_pos_;
    a.value_end = in_.pos;
  }
  tag_buffer_.clear();
  tag_source_offset_ = in_.start;
  tag_start_pos_ = in_.pos;
}

bool Tokenizer::appropriate_end_tag() const {
  // Text states close only on the end tag of the element that opened them. Before any start tag,
  // last_start_tag is none and no end tag qualifies.
  return last_start_tag != tag::none && last_start_tag == html5_tagn_enum(tag_buffer_);
}

void Tokenizer::emit_tag(Html5Token& t) {
  if (is_start_tag_) {
    // The token gets an exactly sized list (it ends up in the element); the tokenizer keeps its
    // buffer's capacity for the next tag.
    t.start.attributes.assign(std::make_move_iterator(attrs_.begin()),
                              std::make_move_iterator(attrs_.end()));
    t.start.tag = tag_;
    t.start.self_closing = self_closing_;
    // This is what appropriate_end_tag compares with later; end tags leave it alone.
    last_start_tag = tag_;
    emit(t, token_kind::StartTag);
  } else {
    // Attributes and a slash on an end tag are read like those of a start tag, then dropped.
    t.start.attributes.clear();
    t.start.tag = tag_;
    t.start.self_closing = false;
    emit(t, token_kind::EndTag);
  }
  // The elements have been moved from for a start tag, so they must go before the next tag begins.
  attrs_.clear();
  if (!attr_names_.empty()) attr_names_.clear();  // clearing wipes every bucket
  tag_buffer_.clear();
}

void Tokenizer::emit_doctype(Html5Token& t) {
  t.doctype = std::move(doctype_);
  // A moved-from optional still counts as set, so the payload is replaced as a whole.
  doctype_ = DoctypePayload{};
  emit(t, token_kind::Doctype);
}

void Tokenizer::emit_comment(Html5Token& t) {
  t.comment = std::move(comment_);
  // The next comment appends to this string and needs it empty.
  comment_.clear();
  temp_.clear();
  emit(t, token_kind::Comment);
}

// Handles one character and reports through fields. A step that sets neither reconsume_ nor
// emitted_ makes the loop advance; reconsume_ alone gives the same character to the new state; a
// token emitted with reconsume_ set leaves the character for the next call.
void Tokenizer::step(Html5Token& t) {
  using namespace tok_state;
  const int32_t c = in_.current;
  switch (state) {
    case Data:
      if (c == '&') {
        state = CharRefInData;
        // The reference state needs the iterator on the "&" itself.
        reconsume_ = true;
      } else if (c == '<') {
        start_buffer();
        temp_.push_back('<');
        state = TagOpen;
      } else if (c == 0) {
        error(html_error::UnexpectedNullCharacter);
        // NUL stays U+0000 in the data state and becomes a Null token; the other text states turn
        // it into U+FFFD.
        emit_char(t, 0);
      } else {
        emit_char(t, c);
      }
      return;

    case CharRefInData:
    case CharRefInRcdata: {
      uint32_t back = state == CharRefInData ? Data : Rcdata;
      CharRefResult r;
      // errors_ is dereferenced, so init needs an error list whenever the input can hold "&" in
      // such text.
      bool ok = consume_char_ref(in_, *errors_, ' ', false, r);
      if (!ok) token_error_ = true;
      state = back;
      if (r.first >= 0) {
        // The reader has moved past the reference, so emit must not advance. A second code point
        // waits in pending_ for the next call, because one call yields one token.
        reconsume_ = true;
        emit_char(t, r.first);
        if (r.second >= 0) pending_ = r.second;
      } else {
        // No reference was found: the "&" is text, and since reconsume_ is off emit steps past it.
        emit_char(t, '&');
      }
      return;
    }

    case Rcdata:
      if (c == '&') {
        state = CharRefInRcdata;
        reconsume_ = true;
      } else if (c == '<') {
        start_buffer();
        temp_.push_back('<');
        state = RcdataLessThan;
      } else if (c == 0) {
        error(html_error::UnexpectedNullCharacter);
        emit_char(t, 0xFFFD);
      } else {
        emit_char(t, c);
      }
      return;

    case Rawtext:
    case ScriptData:
      if (c == '<') {
        start_buffer();
        temp_.push_back('<');
        state = state == Rawtext ? RawtextLessThan : ScriptDataLessThan;
      } else if (c == 0) {
        error(html_error::UnexpectedNullCharacter);
        emit_char(t, 0xFFFD);
      } else {
        emit_char(t, c);
      }
      return;

    // No branch here changes `state`, so plain text runs to the end of input.
    case Plaintext:
      if (c == 0) {
        error(html_error::UnexpectedNullCharacter);
        emit_char(t, 0xFFFD);
      } else {
        emit_char(t, c);
      }
      return;

    case TagOpen:
      if (c == '!') {
        state = MarkupDeclarationOpen;
      } else if (c == '/') {
        temp_.push_back('/');
        state = EndTagOpen;
      } else if (is_alpha(c)) {
        // The "<" is in temp_, but the name is not added: from here a tag can no longer turn back
        // into text.
        new_tag(true, c);
        state = TagName;
      } else if (c == '?') {
        error(html_error::UnexpectedQuestionMarkInsteadOfTagName);
        comment_.clear();
        state = BogusComment;
        // The "?" is read again so that it becomes the first character of the comment.
        reconsume_ = true;
      } else {
        error(html_error::InvalidFirstCharacterOfTagName);
        state = Data;
        // "<3" gives the text "<" and then "3", which the data state reads as usual.
        replay(t);
      }
      return;

    case EndTagOpen:
      if (is_alpha(c)) {
        new_tag(false, c);
        state = TagName;
      } else if (c == '>') {
        error(html_error::MissingEndTagName);
        state = Data;
        // "</>" yields no token. The token start moves past it, so the next token's source text
        // does not include it, and reconsume_ keeps the loop from skipping one more character.
        in_.next();
        token_start_ = in_.start;
        token_start_pos_ = in_.pos;
        reconsume_ = true;
      } else if (c == -1) {
        error(html_error::EofBeforeTagName);
        state = Data;
        // Input that ends in "</" yields these two characters as text, then the end-of-file token.
        replay(t);
      } else {
        error(html_error::InvalidFirstCharacterOfEndTagName);
        comment_.clear();
        state = BogusComment;
        // The character after "</" belongs to the comment: "</3" starts a comment with "3".
        reconsume_ = true;
      }
      return;

    case TagName:
      if (is_ws(c)) {
        finish_tag_name();
        state = BeforeAttributeName;
      } else if (c == '/') {
        finish_tag_name();
        state = SelfClosingStartTag;
      } else if (c == '>') {
        finish_tag_name();
        state = Data;
        emit_tag(t);
      } else if (c == -1) {
        eof_in_tag(html_error::EofInTagName);
      } else {
        if (tag_buffer_.empty()) {
          tag_source_offset_ = in_.start;
          tag_start_pos_ = in_.pos;
        }
        // The three excluded characters end the name. Other white space is not printable, so
        // take_plain stops there by itself.
        std::string_view run =
            take_plain([](int32_t b) { return b != ' ' && b != '/' && b != '>'; });
        // The run is empty for NUL and for characters outside printable ASCII; append_tag takes
        // those one at a time. The call after it then adds nothing.
        if (run.empty()) append_tag(c);
        append_lower(run);
      }
      return;

    case RcdataLessThan:
    case RawtextLessThan:
    case ScriptDataLessThan: {
      uint32_t text = state == RcdataLessThan ? Rcdata : state == RawtextLessThan ? Rawtext : ScriptData;
      if (c == '/') {
        temp_.push_back('/');
        state = state == RcdataLessThan ? RcdataEndTagOpen
                : state == RawtextLessThan ? RawtextEndTagOpen : ScriptDataEndTagOpen;
      } else if (state == ScriptDataLessThan && c == '!') {
        // Both characters of "<!" go out as script text, and the dash states then look at what
        // follows.
        temp_.push_back('!');
        in_.next();
        state = ScriptDataEscapeStart;
        replay(t);
      } else {
        state = text;
        replay(t);
      }
      return;
    }

    case RcdataEndTagOpen:
    case RawtextEndTagOpen:
    case ScriptDataEndTagOpen:
    case ScriptDataEscapedEndTagOpen: {
      uint32_t text = state == RcdataEndTagOpen ? Rcdata
                      : state == RawtextEndTagOpen ? Rawtext
                      : state == ScriptDataEndTagOpen ? ScriptData : ScriptDataEscaped;
      if (is_alpha(c)) {
        new_tag(false, c);
        // temp_ keeps the letter as written, since it may be replayed as text; new_tag has stored
        // the folded one.
        temp_.push_back(static_cast<char>(c));
        // This relies on the numbering: each of the four name states must come directly after its
        // open state.
        state = state + 1;  // the matching end tag name state
      } else {
        state = text;
        replay(t);
      }
      return;
    }

    case RcdataEndTagName:
    case RawtextEndTagName:
    case ScriptDataEndTagName:
    case ScriptDataEscapedEndTagName: {
      uint32_t text = state == RcdataEndTagName ? Rcdata
                      : state == RawtextEndTagName ? Rawtext
                      : state == ScriptDataEndTagName ? ScriptData : ScriptDataEscaped;
      // Worked out before finish_tag_name empties the buffer it reads.
      bool appropriate = appropriate_end_tag();
      if (is_ws(c) && appropriate) {
        finish_tag_name();
        state = BeforeAttributeName;
      } else if (c == '/' && appropriate) {
        finish_tag_name();
        state = SelfClosingStartTag;
      } else if (c == '>' && appropriate) {
        finish_tag_name();
        state = Data;
        emit_tag(t);
      } else if (is_alpha(c)) {
        tag_buffer_.push_back(static_cast<char>(lower(c)));
        temp_.push_back(static_cast<char>(c));
      } else {
        // Also reached by a space, "/" or ">" after a name that does not fit. In a textarea,
        // "</b>" comes out as the text "</b", with the ">" read next as text.
        tag_buffer_.clear();
        state = text;
        replay(t);
      }
      return;
    }

    case ScriptDataEscapeStart:
      // Escaped script text needs "<!--": each dash is emitted as text and moves one state on. The
      // second leads straight to the state after two dashes, so a ">" right behind it returns to
      // plain script data.
      if (c == '-') {
        state = ScriptDataEscapeStartDash;
        emit_char(t, '-');
      } else {
        state = ScriptData;
        reconsume_ = true;
      }
      return;

    case ScriptDataEscapeStartDash:
      if (c == '-') {
        state = ScriptDataEscapedDashDash;
        emit_char(t, '-');
      } else {
        state = ScriptData;
        reconsume_ = true;
      }
      return;

    case ScriptDataEscaped:
      if (c == '-') {
        state = ScriptDataEscapedDash;
        emit_char(t, '-');
      } else if (c == '<') {
        start_buffer();
        temp_.push_back('<');
        state = ScriptDataEscapedLessThan;
      } else if (c == 0) {
        error(html_error::UnexpectedNullCharacter);
        emit_char(t, 0xFFFD);
      } else if (c == -1) {
        error(html_error::EofInEscapedScriptData);
        // The end of input is emitted from this state directly; the flag keeps the iterator on it.
        reconsume_ = true;
        emit_char(t, -1);
      } else {
        emit_char(t, c);
      }
      return;

    case ScriptDataEscapedDash:
    case ScriptDataEscapedDashDash:
      if (c == '-') {
        // Further dashes stay in this state, so "--->" closes the escaped text as "-->" does.
        state = ScriptDataEscapedDashDash;
        emit_char(t, '-');
      } else if (c == '<') {
        start_buffer();
        temp_.push_back('<');
        state = ScriptDataEscapedLessThan;
      } else if (c == '>' && state == ScriptDataEscapedDashDash) {
        state = ScriptData;
        emit_char(t, '>');
      } else if (c == 0) {
        error(html_error::UnexpectedNullCharacter);
        state = ScriptDataEscaped;
        emit_char(t, 0xFFFD);
      } else if (c == -1) {
        error(html_error::EofInEscapedScriptData);
        state = Data;
        // Nothing is emitted in this step; the data state then turns the end of input into the
        // end-of-file token.
        reconsume_ = true;
      } else {
        state = ScriptDataEscaped;
        emit_char(t, c);
      }
      return;

    case ScriptDataEscapedLessThan:
      if (c == '/') {
        temp_.push_back('/');
        state = ScriptDataEscapedEndTagOpen;
      } else if (is_alpha(c)) {
        script_buffer_.clear();
        // The name is gathered in lower case for the comparison with "script", while temp_ keeps
        // the written letter for the replay.
        script_buffer_.push_back(static_cast<char>(lower(c)));
        temp_.push_back(static_cast<char>(c));
        in_.next();
        state = ScriptDataDoubleEscapeStart;
        replay(t);
      } else {
        state = ScriptDataEscaped;
        replay(t);
      }
      return;

    case ScriptDataDoubleEscapeStart:
    case ScriptDataDoubleEscapeEnd:
      if (is_ws(c) || c == '/' || c == '>') {
        // Inside "<!--", a start tag named script moves to the double escaped text, where the
        // matching end tag leads back to the escaped text and does not end the script. Names such
        // as scripts fail the comparison.
        bool is_script = script_buffer_ == "script";
        if (state == ScriptDataDoubleEscapeStart)
          state = is_script ? ScriptDataDoubleEscaped : ScriptDataEscaped;
        else
          state = is_script ? ScriptDataEscaped : ScriptDataDoubleEscaped;
        emit_char(t, c);
      } else if (is_alpha(c)) {
        script_buffer_.push_back(static_cast<char>(lower(c)));
        emit_char(t, c);
      } else {
        // Another character cannot continue the name; it is read again in the state that applies
        // without a match.
        state = state == ScriptDataDoubleEscapeStart ? ScriptDataEscaped : ScriptDataDoubleEscaped;
        reconsume_ = true;
      }
      return;

    case ScriptDataDoubleEscaped:
    case ScriptDataDoubleEscapedDash:
    case ScriptDataDoubleEscapedDashDash:
      if (c == '-') {
        state = state == ScriptDataDoubleEscaped ? ScriptDataDoubleEscapedDash
                                                 : ScriptDataDoubleEscapedDashDash;
        emit_char(t, '-');
      } else if (c == '<') {
        state = ScriptDataDoubleEscapedLessThan;
        // Emitted at once and without a mark, as no real end tag can begin in double escaped text.
        emit_char(t, '<');
      } else if (c == '>' && state == ScriptDataDoubleEscapedDashDash) {
        state = ScriptData;
        emit_char(t, '>');
      } else if (c == 0) {
        error(html_error::UnexpectedNullCharacter);
        state = ScriptDataDoubleEscaped;
        emit_char(t, 0xFFFD);
      } else if (c == -1) {
        error(html_error::EofInEscapedScriptData);
        state = Data;
        reconsume_ = true;
      } else {
        state = ScriptDataDoubleEscaped;
        emit_char(t, c);
      }
      return;

    case ScriptDataDoubleEscapedLessThan:
      if (c == '/') {
        // The name after "</" is gathered from scratch, free of letters from the opening name.
        script_buffer_.clear();
        state = ScriptDataDoubleEscapeEnd;
        emit_char(t, '/');
      } else {
        state = ScriptDataDoubleEscaped;
        reconsume_ = true;
      }
      return;

    case BeforeAttributeName:
    case AfterAttributeName:
      if (is_ws(c)) return;
      if (c == '/') {
        state = SelfClosingStartTag;
      } else if (c == '=' && state == AfterAttributeName) {
        state = BeforeAttributeValue;
      } else if (c == '>') {
        state = Data;
        emit_tag(t);
      } else if (c == -1) {
        eof_in_tag(html_error::EofInAttributeName);
      } else {
        if (c == '"' || c == '\'' || c == '<' || c == '=')
          error(html_error::UnexpectedCharacterInAttributeName);
        start_attribute(c);
        state = AttributeName;
      }
      return;

    case AttributeName:
      if (is_ws(c)) {
        // Each way out of the name except the end of input runs this, as it is what stores the
        // attribute and finds repeats.
        finish_attribute_name();
        state = AfterAttributeName;
      } else if (c == '/') {
        finish_attribute_name();
        state = SelfClosingStartTag;
      } else if (c == '=') {
        finish_attribute_name();
        state = BeforeAttributeValue;
      } else if (c == '>') {
        finish_attribute_name();
        state = Data;
        emit_tag(t);
      } else if (c == -1) {
        eof_in_tag(html_error::EofInAttributeName);
      } else {
        // The quotes and "<" do stay in the name, but are left out of the run because each has to
        // record an error.
        std::string_view run = take_plain([](int32_t b) {
          return b != ' ' && b != '/' && b != '=' && b != '>' && b != '"' && b != '\'' && b != '<';
        });
        if (!run.empty()) {
          append_lower(run);
        } else {
          if (c == '"' || c == '\'' || c == '<')
            error(html_error::UnexpectedCharacterInAttributeName);
          append_tag(c);
        }
      }
      return;

    case BeforeAttributeValue:
      if (is_ws(c)) return;
      if (c == '"' || c == '\'') {
        tag_buffer_.clear();
        // The start is noted at the quote, so the value's source text includes it.
        tag_source_offset_ = in_.start;
        tag_start_pos_ = in_.pos;
        state = c == '"' ? AttributeValueDoubleQuoted : AttributeValueSingleQuoted;
      } else if (c == '&') {
        // The empty buffer tells the reference state that the value starts at this "&".
        tag_buffer_.clear();
        state = AttributeValueUnquoted;
        reconsume_ = true;
      } else if (c == '>') {
        error(html_error::MissingAttributeValue);
        tag_buffer_.clear();
        // The attribute stays, with an empty value. The flag of a repeated name is cleared because
        // no value follows to use it up.
        drop_next_value_ = false;
        state = Data;
        emit_tag(t);
      } else if (c == -1) {
        eof_in_tag(html_error::EofInUnquotedAttributeValue);
      } else {
        if (c == '<' || c == '=' || c == '`')
          error(html_error::UnexpectedCharacterInUnquotedAttributeValue);
        tag_buffer_.clear();
        // The unquoted value state jumps here as well, so the first and later characters are added
        // in one way. Unlike names, values keep their case.
        append_tag_value:
        if (tag_buffer_.empty()) {
          tag_source_offset_ = in_.start;
          tag_start_pos_ = in_.pos;
        }
        if (c == 0) {
          error(html_error::UnexpectedNullCharacter);
          append_codepoint(0xFFFD, tag_buffer_);
        } else {
          append_codepoint(c, tag_buffer_);
        }
        state = AttributeValueUnquoted;
      }
      return;

    case AttributeValueDoubleQuoted:
    case AttributeValueSingleQuoted: {
      int32_t quote = state == AttributeValueDoubleQuoted ? '"' : '\'';
      if (c == quote) {
        // One past the quote, so that the closing quote is part of the source text.
        finish_attribute_value(in_.start + 1);
        state = AfterAttributeValueQuoted;
      } else if (c == '&') {
        // Three value states share the reference state; this records which one to return to.
        value_state_ = state;
        state = CharRefInAttributeValue;
        reconsume_ = true;
      } else if (c == 0) {
        error(html_error::UnexpectedNullCharacter);
        append_codepoint(0xFFFD, tag_buffer_);
      } else if (c == -1) {
        eof_in_tag(quote == '"' ? html_error::EofInDoubleQuotedAttributeValue
                                : html_error::EofInSingleQuotedAttributeValue);
      } else {
        // Runs may hold ">" and "<", which mean nothing between quotes.
        std::string_view run = take_plain([quote](int32_t b) { return b != quote && b != '&'; });
        if (run.empty()) append_codepoint(c, tag_buffer_);
        else tag_buffer_.append(run);
      }
      return;
    }

    case AttributeValueUnquoted:
      if (is_ws(c)) {
        // The white space itself is not part of the value, so the end is the current offset.
        finish_attribute_value(in_.start);
        state = BeforeAttributeName;
      } else if (c == '&') {
        value_state_ = state;
        state = CharRefInAttributeValue;
        reconsume_ = true;
      } else if (c == '>') {
        finish_attribute_value(in_.start);
        state = Data;
        emit_tag(t);
      } else if (c == -1) {
        eof_in_tag(html_error::EofInUnquotedAttributeValue);
      } else {
        // These are errors, yet the characters are kept. A "/" is kept without an error, so in
        // a=b/> the value is "b/" and the tag is not self-closing.
        if (c == '"' || c == '\'' || c == '<' || c == '=' || c == '`')
          error(html_error::UnexpectedCharacterInUnquotedAttributeValue);
        goto append_tag_value;
      }
      return;

    case CharRefInAttributeValue: {
      int32_t allowed = value_state_ == AttributeValueDoubleQuoted   ? '"'
                        : value_state_ == AttributeValueSingleQuoted ? '\''
                                                                     : '>';
      bool unquoted = value_state_ == AttributeValueUnquoted;
      // A quoted value noted its start at the quote. An unquoted one that begins with a reference
      // has no start yet, and the buffer will no longer be empty afterwards.
      if (unquoted && tag_buffer_.empty()) {
        tag_source_offset_ = in_.start;
        tag_start_pos_ = in_.pos;
      }
      CharRefResult r;
      consume_char_ref(in_, *errors_, allowed, true, r);
      if (r.first >= 0) {
        // Both code points go into the value together, so pending_ is not used here.
        append_codepoint(r.first, tag_buffer_);
        if (r.second >= 0) append_codepoint(r.second, tag_buffer_);
        reconsume_ = true;
      } else {
        // The "&" is kept as it is, and the loop moves past it.
        tag_buffer_.push_back('&');
      }
      state = value_state_;
      return;
    }

    case AfterAttributeValueQuoted:
      if (is_ws(c)) {
        state = BeforeAttributeName;
      } else if (c == '/') {
        state = SelfClosingStartTag;
      } else if (c == '>') {
        state = Data;
        emit_tag(t);
      } else if (c == -1) {
        eof_in_tag(html_error::EofAfterAttributeValue);
      } else {
        error(html_error::MissingWhitespaceBetweenAttributes);
        // Reading goes on as if a space stood there: a="b"c gives two attributes.
        state = BeforeAttributeName;
        reconsume_ = true;
      }
      return;

    case SelfClosingStartTag:
      if (c == '>') {
        // Counts only when the ">" follows the slash directly; a slash anywhere else is an error
        // and is skipped.
        self_closing_ = true;
        state = Data;
        emit_tag(t);
      } else if (c == -1) {
        eof_in_tag(html_error::EofAfterSolidusInTag);
      } else {
        error(html_error::UnexpectedSolidusInTag);
        state = BeforeAttributeName;
        reconsume_ = true;
      }
      return;

    case BogusComment:
      if (c == '>') {
        state = Data;
        emit_comment(t);
      } else if (c == -1) {
        state = Data;
        // The comment goes out now, and the end of input becomes the next token.
        reconsume_ = true;
        emit_comment(t);
      } else {
        append_codepoint(c == 0 ? 0xFFFD : c, comment_);
      }
      return;

    case MarkupDeclarationOpen:
      // On a match the iterator already stands behind the matched text, which is why the branches
      // set reconsume_.
      if (in_.maybe_consume_match("--", true)) {
        comment_.clear();
        temp_.clear();
        state = CommentStart;
        reconsume_ = true;
      } else if (in_.maybe_consume_match("DOCTYPE", false)) {
        doctype_ = DoctypePayload{};
        // Set to empty strings, so a name or identifier exists even if none is written; the two
        // has_ flags tell whether an identifier was.
        doctype_.name = std::string();
        doctype_.public_id = std::string();
        doctype_.system_id = std::string();
        state = Doctype;
        reconsume_ = true;
      } else if (foreign_content && in_.maybe_consume_match("[CDATA[", true)) {
        // From here on emit_char marks characters as Cdata, and next_token leaves out its fast
        // paths.
        cdata_ = true;
        state = CdataSection;
        reconsume_ = true;
      } else {
        error(html_error::IncorrectlyOpenedComment);
        comment_.clear();
        temp_.clear();
        state = BogusComment;
        reconsume_ = true;
      }
      return;

    case CommentStart:
      if (c == '-') {
        state = CommentStartDash;
      } else if (c == 0) {
        error(html_error::UnexpectedNullCharacter);
        append_codepoint(0xFFFD, comment_);
        state = Comment;
      } else if (c == '>') {
        // A ">" straight after the opening closes an empty comment.
        error(html_error::UnexpectedCharacterInComment);
        state = Data;
        emit_comment(t);
      } else if (c == -1) {
        error(html_error::EofInComment);
        state = Data;
        reconsume_ = true;
        emit_comment(t);
      } else {
        append_codepoint(c, comment_);
        state = Comment;
      }
      return;

    case CommentStartDash:
    case CommentEndDash:
      // The dash that led here is not in comment_ yet. It is added once the next character shows
      // that the comment goes on: "a-b" passes through here and keeps its dash.
      if (c == '-') {
        state = CommentEnd;
      } else if (c == 0) {
        error(html_error::UnexpectedNullCharacter);
        comment_.push_back('-');
        append_codepoint(0xFFFD, comment_);
        state = Comment;
      } else if (c == '>' && state == CommentStartDash) {
        error(html_error::UnexpectedCharacterInComment);
        state = Data;
        emit_comment(t);
      } else if (c == -1) {
        // The dash held back is lost at the end of input: a comment cut off after "a-" has the
        // text "a".
        error(html_error::EofInComment);
        state = Data;
        reconsume_ = true;
        emit_comment(t);
      } else {
        comment_.push_back('-');
        append_codepoint(c, comment_);
        state = Comment;
      }
      return;

    case Comment:
      if (c == '-') {
        state = CommentEndDash;
      } else if (c == 0) {
        error(html_error::UnexpectedNullCharacter);
        append_codepoint(0xFFFD, comment_);
      } else if (c == -1) {
        error(html_error::EofInComment);
        state = Data;
        reconsume_ = true;
        emit_comment(t);
      } else {
        // Only a dash can lead towards the end of a comment, so the run may hold everything else
        // that is printable.
        std::string_view run = take_plain([](int32_t b) { return b != '-'; });
        if (run.empty()) append_codepoint(c, comment_);
        else comment_.append(run);
      }
      return;

    case CommentEnd:
      if (c == '>') {
        state = Data;
        emit_comment(t);
      } else if (c == 0) {
        error(html_error::UnexpectedNullCharacter);
        comment_ += "--";
        append_codepoint(0xFFFD, comment_);
        state = Comment;
      } else if (c == '!') {
        error(html_error::ExclamationMarkAfterDoubleDash);
        state = CommentEndBang;
      } else if (c == '-') {
        error(html_error::DashAfterDoubleDash);
        // One dash goes into the text and two stay held back, so "a" followed by "--->" gives the
        // comment "a-".
        comment_.push_back('-');
      } else if (c == -1) {
        error(html_error::EofInComment);
        state = Data;
        reconsume_ = true;
        emit_comment(t);
      } else {
        error(html_error::UnexpectedCharacterInComment);
        // The two dashes did not end the comment and become part of its text, ahead of the current
        // character.
        comment_ += "--";
        append_codepoint(c, comment_);
        state = Comment;
      }
      return;

    case CommentEndBang:
      if (c == '-') {
        // "--!" turns out to be text, while the current dash is held back as the possible first of
        // a new pair.
        comment_ += "--!";
        state = CommentEndDash;
      } else if (c == '>') {
        state = Data;
        emit_comment(t);
      } else if (c == 0) {
        error(html_error::UnexpectedNullCharacter);
        comment_ += "--!";
        append_codepoint(0xFFFD, comment_);
        state = Comment;
      } else if (c == -1) {
        error(html_error::EofAfterCommentEndBang);
        state = Data;
        reconsume_ = true;
        emit_comment(t);
      } else {
        comment_ += "--!";
        append_codepoint(c, comment_);
        state = Comment;
      }
      return;

    case Doctype:
      if (is_ws(c)) {
        state = BeforeDoctypeName;
      } else if (c == -1) {
        eof_in_doctype(t);
      } else {
        error(html_error::MissingWhitespaceBeforeDoctypeName);
        // Holds only if no name follows: the first character of a name turns the flag off again.
        doctype_.force_quirks = true;
        state = BeforeDoctypeName;
        reconsume_ = true;
      }
      return;

    case BeforeDoctypeName:
      if (is_ws(c)) return;
      if (c == 0) {
        error(html_error::UnexpectedNullCharacter);
        doctype_.force_quirks = true;
        doctype_.name = std::string();
        append_codepoint(0xFFFD, *doctype_.name);
        state = DoctypeName;
      } else if (c == '>') {
        error(html_error::MissingDoctypeNameOrPublicIdentifier);
        doctype_.force_quirks = true;
        // A DOCTYPE without a name goes out with the empty string it was set up with.
        state = Data;
        emit_doctype(t);
      } else if (c == -1) {
        eof_in_doctype(t);
      } else {
        // Clears what a missing space set: DOCTYPEhtml, written as one word, ends up with the flag
        // off.
        doctype_.force_quirks = false;
        doctype_.name = std::string();
        append_codepoint(lower(c), *doctype_.name);
        state = DoctypeName;
      }
      return;

    case DoctypeName:
      if (is_ws(c)) {
        state = AfterDoctypeName;
      } else if (c == '>') {
        state = Data;
        emit_doctype(t);
      } else if (c == 0) {
        error(html_error::UnexpectedNullCharacter);
        append_codepoint(0xFFFD, *doctype_.name);
      } else if (c == -1) {
        eof_in_doctype(t);
      } else {
        doctype_.force_quirks = false;
        append_codepoint(lower(c), *doctype_.name);
      }
      return;

    case AfterDoctypeName:
      if (is_ws(c)) return;
      if (c == '>') {
        state = Data;
        emit_doctype(t);
      } else if (c == -1) {
        // Tried at the first character after the white space; a match leaves the iterator behind
        // the keyword.
        eof_in_doctype(t);
      } else if (in_.maybe_consume_match("PUBLIC", false)) {
        state = AfterDoctypePublicKeyword;
        reconsume_ = true;
      } else if (in_.maybe_consume_match("SYSTEM", false)) {
        state = AfterDoctypeSystemKeyword;
        reconsume_ = true;
      } else {
        error(html_error::InvalidCharacterSequenceAfterDoctypeName);
        doctype_.force_quirks = true;
        state = BogusDoctype;
      }
      return;

    case AfterDoctypePublicKeyword:
    case BeforeDoctypePublicIdentifier:
    case AfterDoctypeSystemKeyword:
    case BeforeDoctypeSystemIdentifier: {
      // Four states share this code: `pub` picks the identifier to fill, and `keyword` is true
      // directly after the keyword, where a space is still due.
      bool pub = state == AfterDoctypePublicKeyword || state == BeforeDoctypePublicIdentifier;
      bool keyword = state == AfterDoctypePublicKeyword || state == AfterDoctypeSystemKeyword;
      if (is_ws(c)) {
        if (keyword) state = pub ? BeforeDoctypePublicIdentifier : BeforeDoctypeSystemIdentifier;
      } else if (c == '"' || c == '\'') {
        // A missing space is an error but does no harm to the identifier, which is read as usual.
        if (keyword) error(html_error::UnexpectedCharacterInDoctype);
        if (pub) {
          doctype_.public_id = std::string();
          doctype_.has_public_identifier = true;
          state = c == '"' ? DoctypePublicIdentifierDoubleQuoted : DoctypePublicIdentifierSingleQuoted;
        } else {
          doctype_.system_id = std::string();
          doctype_.has_system_identifier = true;
          state = c == '"' ? DoctypeSystemIdentifierDoubleQuoted : DoctypeSystemIdentifierSingleQuoted;
        }
      } else if (c == '>') {
        error(pub && keyword ? html_error::MissingDoctypeNameOrPublicIdentifier
                             : html_error::AbruptDoctypeIdentifier);
        // PUBLIC or SYSTEM without an identifier turns on quirks, whether or not a space followed
        // the keyword.
        doctype_.force_quirks = true;
        state = Data;
        emit_doctype(t);
      } else if (c == -1) {
        eof_in_doctype(t);
      } else {
        error(html_error::UnexpectedCharacterInDoctype);
        doctype_.force_quirks = true;
        state = BogusDoctype;
      }
      return;
    }

    case DoctypePublicIdentifierDoubleQuoted:
    case DoctypePublicIdentifierSingleQuoted:
    case DoctypeSystemIdentifierDoubleQuoted:
    case DoctypeSystemIdentifierSingleQuoted: {
      bool pub = state == DoctypePublicIdentifierDoubleQuoted ||
                 state == DoctypePublicIdentifierSingleQuoted;
      int32_t quote = (state == DoctypePublicIdentifierDoubleQuoted ||
                       state == DoctypeSystemIdentifierDoubleQuoted) ? '"' : '\'';
      // The optional is set on each way into these four states, so it can be dereferenced.
      std::string& field = pub ? *doctype_.public_id : *doctype_.system_id;
      if (c == quote) {
        state = pub ? AfterDoctypePublicIdentifier : AfterDoctypeSystemIdentifier;
      } else if (c == 0) {
        error(html_error::UnexpectedNullCharacter);
        append_codepoint(0xFFFD, field);
      } else if (c == '>') {
        // A ">" ends the DOCTYPE even between quotes: "a>b" leaves the identifier "a" and turns on
        // quirks.
        error(html_error::AbruptDoctypeIdentifier);
        doctype_.force_quirks = true;
        state = Data;
        emit_doctype(t);
      } else if (c == -1) {
        eof_in_doctype(t);
      } else {
        append_codepoint(c, field);
      }
      return;
    }

    case AfterDoctypePublicIdentifier:
    case BetweenDoctypePublicAndSystemIdentifiers: {
      bool after = state == AfterDoctypePublicIdentifier;
      if (is_ws(c)) {
        state = BetweenDoctypePublicAndSystemIdentifiers;
      } else if (c == '>') {
        // A public identifier alone is accepted without an error, and has_system_identifier stays
        // off.
        state = Data;
        emit_doctype(t);
      } else if (c == '"' || c == '\'') {
        // Two identifiers without a space between them are an error, but the second is still read
        // as the system identifier.
        if (after) error(html_error::UnexpectedCharacterInDoctype);
        doctype_.system_id = std::string();
        doctype_.has_system_identifier = true;
        state = c == '"' ? DoctypeSystemIdentifierDoubleQuoted : DoctypeSystemIdentifierSingleQuoted;
      } else if (c == -1) {
        eof_in_doctype(t);
      } else {
        error(html_error::UnexpectedCharacterInDoctype);
        doctype_.force_quirks = true;
        state = BogusDoctype;
      }
      return;
    }

    case AfterDoctypeSystemIdentifier:
      if (is_ws(c)) return;
      if (c == '>') {
        state = Data;
        emit_doctype(t);
      } else if (c == -1) {
        eof_in_doctype(t);
      } else {
        error(html_error::UnexpectedCharacterInDoctype);
        // Extra text after the system identifier does not turn on force_quirks, unlike the other
        // three ways into this state.
        state = BogusDoctype;
      }
      return;

    case BogusDoctype:
      // Everything up to the ">" is skipped, and the DOCTYPE goes out with what was gathered
      // before.
      if (c == '>') {
        state = Data;
        emit_doctype(t);
      } else if (c == -1) {
        state = Data;
        reconsume_ = true;
        emit_doctype(t);
      }
      return;

    case CdataSection:
      // The end of input is tested first, so no match is tried there. It closes the section
      // without an error.
      if (c == -1 || in_.maybe_consume_match("]]>", true)) {
        cdata_ = false;
        state = Data;
        reconsume_ = true;
        // The closing "]]>" belongs to no token, so the next one starts after it.
        token_start_ = in_.start;
        token_start_pos_ = in_.pos;
      } else {
        emit_char(t, c);
      }
      return;

    default:
      // An unknown state number falls back to the data state, which gets the same character.
      state = Data;
      reconsume_ = true;
      return;
  }
}

}  // namespace vellum::html5
